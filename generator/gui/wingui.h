// A thin layer over the Win32 controls the generator window uses: one small
// wrapper per control, each made from a creation struct of defaults, with
// std::function handlers. No framework: a wrapper owns its HWND's handler
// and nothing else; the parent window owns the wrappers.
//
//   Widen / Narrow          UTF-8 <-> UTF-16 at the Win32 boundary
//   Font                    an owned HFONT (Tahoma at a point size)
//   Control                 text, enabled, visible, bounds of any control
//   Button, Edit, Label, SpinEdit, TabControl, Panel
//   HandleContainerMessage  routes WM_COMMAND / WM_NOTIFY / colours of
//                           children to their wrappers; every window that
//                           holds controls calls it from its window procedure
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace quill::gui {

// UTF-16 of UTF-8 text, and back. Invalid input is converted with U+FFFD.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// A rectangle from its left, top, width and height.
RECT Bounds(int x, int y, int width, int height);

// A font owned for the life of the object.
class Font {
public:
    Font() = default;
    // `face` at `points` on the screen's resolution; bold when asked.
    Font(const wchar_t* face, int points, bool bold = false);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    HFONT handle() const { return font_; }

private:
    HFONT font_ = nullptr;
};

// What every wrapper has. The control's GWLP_USERDATA points at its wrapper,
// so the container can route notifications to it.
struct Control {
    HWND hwnd = nullptr;
    COLORREF textColor = CLR_INVALID;  // CLR_INVALID: the system's colour

    Control() = default;
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Called by HandleContainerMessage with the notification code of
    // WM_COMMAND (HIWORD of wParam) or WM_NOTIFY.
    virtual void OnCommand(int code) { (void)code; }
    virtual LRESULT OnNotify(NMHDR* header) { (void)header; return 0; }

    std::string Text() const;
    void SetText(std::string_view utf8);
    void SetEnabled(bool enabled);
    bool IsEnabled() const;
    void SetVisible(bool visible);
    void SetFont(HFONT font);

protected:
    // Creates the window of the control and attaches this wrapper to it.
    void CreateControl(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND parent, int id,
                       std::string_view text, RECT bounds, HFONT font);
};

struct ButtonCreateArgs {
    HWND parent = nullptr;
    int id = 0;
    std::string text;
    RECT bounds{};
    HFONT font = nullptr;
    bool isDefault = false;
};

struct Button : Control {
    std::function<void()> onClick;
    void Create(const ButtonCreateArgs& args);
    void OnCommand(int code) override;
};

struct EditCreateArgs {
    HWND parent = nullptr;
    int id = 0;
    std::string text;
    RECT bounds{};
    HFONT font = nullptr;
    bool multiLine = false;
    bool readOnly = false;
    bool border = true;
    bool vScroll = false;
    bool numbersOnly = false;
};

// A rich edit control holding plain text (see Edit::Create for why).
struct Edit : Control {
    std::function<void()> onChange;
    void Create(const EditCreateArgs& args);
    void OnCommand(int code) override;
    // Appends text at the end and scrolls to it.
    void Append(std::string_view utf8);
};

struct LabelCreateArgs {
    HWND parent = nullptr;
    int id = 0;
    std::string text;
    RECT bounds{};
    HFONT font = nullptr;
    bool alignRight = false;
    COLORREF color = CLR_INVALID;
};

struct Label : Control {
    void Create(const LabelCreateArgs& args);
};

struct SpinEditCreateArgs {
    HWND parent = nullptr;
    int id = 0;
    RECT bounds{};  // of the edit and its arrows together
    HFONT font = nullptr;
    int min = 0, max = 100, value = 0;
};

// An integer edit with up-down arrows, held within its limits.
struct SpinEdit : Control {
    HWND upDown = nullptr;
    int min = 0, max = 100;
    void Create(const SpinEditCreateArgs& args);
    // The number typed, clipped to the limits; `fallback` when the edit does
    // not hold a number.
    int Value(int fallback) const;
    // Shows `value` clipped to the limits.
    void SetValue(int value);
};

struct TabControlCreateArgs {
    HWND parent = nullptr;
    int id = 0;
    RECT bounds{};
    HFONT font = nullptr;
    int tabHeight = 0;  // 0: the system's
};

struct TabControl : Control {
    std::function<void()> onSelectionChanged;
    void Create(const TabControlCreateArgs& args);
    LRESULT OnNotify(NMHDR* header) override;
    // Adds a tab at the end; `tag` comes back from TagOf.
    void AddTab(std::string_view text, LPARAM tag);
    void RemoveTabsFrom(int index);
    int Count() const;
    int Selected() const;
    void Select(int index);  // also runs onSelectionChanged
    LPARAM TagOf(int index) const;
    // The area below the tabs in the parent's coordinates.
    RECT PageBounds() const;
};

struct PanelCreateArgs {
    HWND parent = nullptr;
    int id = 0;
    RECT bounds{};
};

// A plain child window that holds controls (one page of the tab control).
struct Panel : Control {
    void Create(const PanelCreateArgs& args);
};

// Routes the messages a container gets from its children to their wrappers.
// Returns true and sets `result` when it handled `message`.
bool HandleContainerMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

}  // namespace quill::gui
