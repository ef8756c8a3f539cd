// A thin layer over the Win32 controls the generator window uses: one small
// wrapper per control, each made from a creation struct of defaults, with
// std::function handlers. No framework: a wrapper owns its HWND's handler
// and nothing else; the parent window owns the wrappers.
//
//   Widen / Narrow          UTF-8 <-> UTF-16 at the Win32 boundary
//   DpiOf, Scale            the screen scaling of a window; design pixels
//                           (96 dpi) to the window's pixels
//   CentreOnDesktop         a window's size and place at start
//   Font                    an owned HFONT (Tahoma at a point size and dpi)
//   Control                 text, enabled, visible, bounds of any control
//   Button, CheckBox, Edit, Label, SpinEdit, TabControl, Panel
//   HandleContainerMessage  routes WM_COMMAND / WM_NOTIFY / colours of
//                           children to their wrappers; every window that
//                           holds controls calls it from its window procedure
//   NextTabStop, FocusByKeyboard, ...
//                           the keyboard of a window that is not a dialog
//                           box but behaves like one
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::gui {

// UTF-16 of UTF-8 text, and back. Invalid input is converted with U+FFFD.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// A rectangle from its left, top, width and height.
RECT Bounds(int x, int y, int width, int height);

// The dots per inch `window` is shown at: GetDpiForWindow where the system
// has it (Windows 10), else the screen's LOGPIXELSY (Windows 7 and 8).
UINT DpiOf(HWND window);

// Design sizes are pixels at 96 dpi; Scale turns them into pixels at `dpi`
// (rounded to the nearest), so at 96 dpi everything stays as designed.
struct Scale {
    UINT dpi = 96;
    int operator()(int design) const { return MulDiv(design, static_cast<int>(dpi), 96); }
    RECT operator()(int x, int y, int width, int height) const {
        return Bounds((*this)(x), (*this)(y), (*this)(width), (*this)(height));
    }
};

// Sizes `window` so that its client area is width x height and centres it on
// the work area of the primary screen.
void CentreOnDesktop(HWND window, int width, int height);

// A font owned for the life of the object: `face` at `points`, made for a
// screen's dpi by Make (and made anew when the window moves to a screen of
// another dpi). `face` must outlive the font (a literal).
class Font {
public:
    Font(const wchar_t* face, int points, bool bold = false) : face_(face), points_(points), bold_(bold) {}
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    void Make(UINT dpi);
    HFONT handle() const { return font_; }

private:
    HFONT font_ = nullptr;
    const wchar_t* face_;
    int points_;
    bool bold_;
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
    // Moves the control to `bounds`, in its parent's client pixels.
    virtual void Place(RECT bounds);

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
    // Draws it with or without the thick frame of the default button (the
    // one Enter presses); a dialog moves that frame to a focused button.
    void ShowAsDefault(bool isDefault);
};

struct CheckBoxCreateArgs {
    HWND parent = nullptr;
    int id = 0;
    std::string text;
    RECT bounds{};
    HFONT font = nullptr;
};

// A check box that ticks itself when clicked or pressed with Space.
struct CheckBox : Control {
    void Create(const CheckBoxCreateArgs& args);
    bool IsChecked() const;
    void SetChecked(bool checked);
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

// A rich edit control holding plain text (see Edit::Create for why) that
// behaves as a Windows edit box: a right click offers Cut, Copy, Paste and
// Select All (Copy and Select All when read-only), a vertical scroll bar
// asked for is always shown.
struct Edit : Control {
    std::function<void()> onChange;
    void Create(const EditCreateArgs& args);
    void OnCommand(int code) override;
    // Appends text at the end and scrolls to it.
    void Append(std::string_view utf8);
    // Shows the edit box's menu at `screen` (a point in screen pixels).
    void ShowMenu(POINT screen);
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

// An integer edit with up-down arrows, held within its limits. A plain
// EDIT: it holds digits only, which every edit control lays out safely.
struct SpinEdit : Control {
    HWND upDown = nullptr;
    int min = 0, max = 100;
    void Create(const SpinEditCreateArgs& args);
    void Place(RECT bounds) override;  // bounds of the edit and its arrows together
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
    void SetTabHeight(int height);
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
// It is never closed by its controls: a multi-line edit in a dialog's
// keyboard mode sends its parent WM_CLOSE on Esc, which a panel ignores.
struct Panel : Control {
    void Create(const PanelCreateArgs& args);
};

// Gives every control inside `parent`, at any depth, the font `font`.
void SetFontOfChildren(HWND parent, HFONT font);

// Routes the messages a container gets from its children to their wrappers.
// Returns true and sets `result` when it handled `message`.
bool HandleContainerMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The keyboard of a window that is not a dialog box (IsDialogMessage puts
// edit controls in a dialog mode whose Esc closes their parent).

// The control after `from` in `order` (before it when `backwards`) that is
// shown and enabled, wrapping around; the first such control when `from`
// is not in `order`; null when none is.
HWND NextTabStop(const std::vector<HWND>& order, HWND from, bool backwards);

// Gives `control` the focus as Tab does in a dialog: a single-line edit has
// its text selected, and the focus frame is shown from now on.
void FocusByKeyboard(HWND control);

// A push button (pressed by Enter when it has the focus).
bool IsPushButton(HWND control);
// A multi-line edit (Enter starts a new line in it, Tab leaves it).
bool IsMultiLineEdit(HWND control);

// Presses `button` as a click does (its parent gets BN_CLICKED).
void PressButton(HWND button);

// The virtual key of a WM_KEYDOWN aimed at `window` or a control inside it;
// 0 for any other message.
WPARAM KeyDownFor(HWND window, const MSG& msg);

}  // namespace quill::gui
