#include "wingui.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <charconv>
#include <vector>

namespace quill::gui {

std::wstring Widen(std::string_view utf8) {
    // The conversion call rejects a source length of 0, so empty text returns before it.
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    // The first call has no output buffer and only measures. The source length is passed
    // explicitly, so no terminator is counted and the result fits the string exactly: "д" is 2
    // bytes in and 1 unit out.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring out(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), length);
    return out;
}

std::string Narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int size = static_cast<int>(utf16.size());
    // Measures first and converts second, as Widen does. The last two arguments have to be null
    // for CP_UTF8, otherwise the call fails.
    const int length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}

// A RECT holds edges, not sizes: Bounds(10, 20, 100, 30) gives {10, 20, 110, 50}. Place and
// CreateControl subtract the edges again to get the width and height.
RECT Bounds(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

UINT DpiOf(HWND window) {
    // Looked up at run time: Windows 7 and 8 have no GetDpiForWindow.
    using GetDpiForWindowProc = UINT(WINAPI*)(HWND);
    // Looked up once, on the first call, and kept. The cast through void (*)() avoids a compiler
    // warning about converting between unlike function types.
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    // A null window, or a result of 0 for a handle that is not valid, falls through to the dpi of
    // the screen.
    if (getDpiForWindow && window) {
        if (const UINT dpi = getDpiForWindow(window)) return dpi;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

void CentreOnDesktop(HWND window, int width, int height) {
    RECT frame = Bounds(0, 0, width, height);
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(window, nullptr, work.left + (work.right - work.left - w) / 2,
                 work.top + (work.bottom - work.top - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetFontOfChildren(HWND parent, HFONT font) {
    struct Refont {
        static BOOL CALLBACK Child(HWND child, LPARAM font) {
            SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
            return TRUE;
        }
    };
    EnumChildWindows(parent, Refont::Child, reinterpret_cast<LPARAM>(font));
}

// The old font is deleted before the new one is made, so a handle taken from handle() earlier is
// dead after this call. Controls that used it need SetFont with the new handle.
void Font::Make(UINT dpi) {
    if (font_) DeleteObject(font_);
    // A negative height asks for the height of the characters, without the internal leading that a
    // positive cell height includes. A point is 1/72 inch: 9 points give -12 at 96 dpi and -18 at
    // 144 dpi.
    const int height = -MulDiv(points_, static_cast<int>(dpi), 72);
    font_ = CreateFontW(height, 0, 0, 0, bold_ ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, face_);
}

// WM_SETFONT does not pass ownership to a control, so this object has to outlive the windows that
// draw with its font.
Font::~Font() {
    if (font_) DeleteObject(font_);
}

std::string Control::Text() const {
    const int length = GetWindowTextLengthW(hwnd);
    // One unit more than the length, for the terminator GetWindowTextW writes. The reported length
    // can be larger than the real one, so the string is cut afterwards to what was copied.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return Narrow(text);
}

void Control::SetText(std::string_view utf8) { SetWindowTextW(hwnd, Widen(utf8).c_str()); }
void Control::SetEnabled(bool enabled) { EnableWindow(hwnd, enabled ? TRUE : FALSE); }
bool Control::IsEnabled() const { return IsWindowEnabled(hwnd) != FALSE; }
void Control::SetVisible(bool visible) { ShowWindow(hwnd, visible ? SW_SHOW : SW_HIDE); }
void Control::SetFont(HFONT font) { SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

void Control::Place(RECT bounds) {
    MoveWindow(hwnd, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
}

// For a child window the menu argument carries the control's id. The wrapper is attached after
// CreateWindowExW returns, so notifications sent during creation find no wrapper and are not
// routed.
void Control::CreateControl(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND parent, int id,
                            std::string_view text, RECT bounds, HFONT font) {
    hwnd = CreateWindowExW(exStyle, windowClass, Widen(text).c_str(), style | WS_CHILD | WS_VISIBLE, bounds.left,
                           bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    // This slot belongs to the wrapper from here on: storing anything else in it would make
    // WrapperOf return a wrong pointer.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (font) SetFont(font);
}

void Button::Create(const ButtonCreateArgs& args) {
    CreateControl(L"BUTTON", WS_TABSTOP | (args.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0, args.parent,
                  args.id, args.text, args.bounds, args.font);
}

void Button::OnCommand(int code) {
    // Other notification codes are dropped. The test of onClick matters because calling an empty
    // std::function throws.
    if (code == BN_CLICKED && onClick) onClick();
}

// Changes the button type in the window's style. IsPushButton accepts both types, so moving the
// default frame does not affect it.
void Button::ShowAsDefault(bool isDefault) {
    SendMessageW(hwnd, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void CheckBox::Create(const CheckBoxCreateArgs& args) {
    CreateControl(L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0, args.parent, args.id, args.text, args.bounds, args.font);
}

bool CheckBox::IsChecked() const { return SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void CheckBox::SetChecked(bool checked) { SendMessageW(hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0); }

namespace {

// The edit box's menu, on a right click or the menu key.
LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    if (message == WM_CONTEXTMENU) {
        // The coordinates are signed 16-bit values, negative on a monitor to the left of or above
        // the primary one: 0xFF38 has to become -200, not 65336.
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (lParam == -1) {  // from the keyboard: at the caret
            // GetCaretPos answers in client coordinates, so the point is converted to screen
            // pixels, which ShowMenu expects. Without a caret position the menu opens at the top
            // left corner of the edit.
            if (!GetCaretPos(&at)) at = POINT{0, 0};
            ClientToScreen(hwnd, &at);
        }
        SetFocus(hwnd);
        // `data` is the Edit that Edit::Create passed to SetWindowSubclass.
        reinterpret_cast<Edit*>(data)->ShowMenu(at);
        return 0;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

// Loads a system DLL by its full path in the system folder: by name alone
// Windows looks in the program's own folder first, where anyone who can
// write there could put a DLL of that name.
static HMODULE LoadSystemLibrary(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // 0 means failure, and MAX_PATH or more is the size that would have been needed; in both cases
    // the buffer holds no usable path.
    if (length == 0 || length >= MAX_PATH) return nullptr;
    return LoadLibraryW((std::wstring(folder, length) + L"\\" + name).c_str());
}

void Edit::Create(const EditCreateArgs& args) {
    // A rich edit, not a plain EDIT: Wine's plain edit control (Wine 8.0)
    // crashes laying out Cyrillic text in which a "д", "е", "ж" or "з"
    // begins a run of letters, as in "(папку) для" (Uniscribe's mark-to-mark
    // positioning); the rich edit does not. On Windows both behave alike.
    static const HMODULE richEdit = LoadSystemLibrary(L"msftedit.dll");
    (void)richEdit;
    // A multi-line box scrolls down and takes Enter as a new line; a single-line box scrolls
    // sideways as text is typed.
    DWORD style = WS_TABSTOP | ES_LEFT;
    if (args.multiLine) style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    else style |= ES_AUTOHSCROLL;
    if (args.readOnly) style |= ES_READONLY;
    if (args.vScroll) style |= WS_VSCROLL | ES_DISABLENOSCROLL;  // shown even while all text fits
    if (args.numbersOnly) style |= ES_NUMBER;
    // Created empty on purpose: a rich edit refuses EM_SETTEXTMODE once it holds text, so the text
    // follows after the mode is set. The window class exists only once msftedit.dll is loaded,
    // which is why the load comes first.
    CreateControl(MSFTEDIT_CLASS, style, args.border ? WS_EX_CLIENTEDGE : 0, args.parent, args.id, "", args.bounds,
                  args.font);
    SendMessageW(hwnd, EM_SETTEXTMODE, TM_PLAINTEXT, 0);  // pasted text comes in plain
    SendMessageW(hwnd, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);    // a long run log holds much text
    // Without a border the box takes the colour of the surrounding window and looks like part of
    // it.
    if (!args.border) SendMessageW(hwnd, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_BTNFACE)));
    // Set before the event mask, so the initial text does not run onChange.
    SetText(args.text);
    // A rich edit reports no changes until its event mask asks for them; without this line
    // OnCommand would get no EN_CHANGE.
    SendMessageW(hwnd, EM_SETEVENTMASK, 0, ENM_CHANGE);
    SetWindowSubclass(hwnd, EditProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

// Builds the menu afresh for each showing from the present selection, clipboard and style.
// TPM_RETURNCMD makes TrackPopupMenu return the chosen id instead of posting a command; the ids
// start at 1 because 0 means the menu was dismissed.
void Edit::ShowMenu(POINT screen) {
    enum : UINT { kCut = 1, kCopy, kPaste, kSelectAll };
    const bool readOnly = (GetWindowLongPtrW(hwnd, GWL_STYLE) & ES_READONLY) != 0;
    DWORD start = 0, end = 0;
    SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Code page 1200 is UTF-16, and a paragraph break counts as one character here, so the length
    // can be compared with the positions from EM_GETSEL.
    GETTEXTLENGTHEX lengthOf{GTL_NUMCHARS | GTL_PRECISE, 1200};
    const auto length = static_cast<DWORD>(
        SendMessageW(hwnd, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&lengthOf), 0));
    const bool selected = start != end;
    HMENU menu = CreatePopupMenu();
    const auto add = [menu](UINT id, const wchar_t* text, bool enabled) {
        AppendMenuW(menu, MF_STRING | (enabled ? 0u : MF_GRAYED), id, text);
    };
    if (!readOnly) add(kCut, L"Вы&резать", selected);
    add(kCopy, L"&Копировать", selected);
    if (!readOnly) add(kPaste, L"Вст&авить", IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // Greyed for an empty box and when everything is selected already. The test is >= because a
    // rich edit can count its final paragraph mark into the selection: 10 characters may be
    // selected as 0 to 11.
    add(kSelectAll, L"Выделить &все", length > 0 && !(start == 0 && end >= length));
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen.x, screen.y, 0, hwnd, nullptr));
    DestroyMenu(menu);
    switch (chosen) {
        case kCut: SendMessageW(hwnd, WM_CUT, 0, 0); break;
        case kCopy: SendMessageW(hwnd, WM_COPY, 0, 0); break;
        case kPaste: SendMessageW(hwnd, WM_PASTE, 0, 0); break;
        case kSelectAll: SendMessageW(hwnd, EM_SETSEL, 0, -1); break;
        default: break;
    }
}

void Edit::OnCommand(int code) {
    if (code == EN_CHANGE && onChange) onChange();
}

void Edit::Append(std::string_view utf8) {
    const std::wstring text = Widen(utf8);
    GETTEXTLENGTHEX length{GTL_NUMCHARS | GTL_PRECISE, 1200};
    const LRESULT end = SendMessageW(hwnd, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
    // Drawn once, when the window next paints: a rich edit otherwise draws
    // after the new text and again after the scroll, which under Wine took
    // 40 to 75 ms of the window's thread per batch of the log. (Turning
    // drawing back on shows a control, so a hidden one is left as it is.)
    const bool shown = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
    if (shown) SendMessageW(hwnd, WM_SETREDRAW, FALSE, 0);
    // An empty selection at the end turns the replacement below into an insertion. A selection the
    // user had made is lost by this.
    SendMessageW(hwnd, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(hwnd, WM_VSCROLL, SB_BOTTOM, 0);
    if (shown) {
        SendMessageW(hwnd, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(hwnd, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
    }
}

void Label::Create(const LabelCreateArgs& args) {
    // SS_NOPREFIX shows an "&" as it is instead of underlining the next letter.
    CreateControl(L"STATIC", (args.alignRight ? SS_RIGHT : SS_LEFT) | SS_NOPREFIX, 0, args.parent, args.id,
                  args.text, args.bounds, args.font);
    // Read by HandleContainerMessage each time the label asks for its colours.
    textColor = args.color;
}

void SpinEdit::Create(const SpinEditCreateArgs& args) {
    // The limits are stored first because the clamping below uses them; std::clamp needs min to be
    // no greater than max.
    min = args.min;
    max = args.max;
    CreateControl(L"EDIT", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL | ES_NUMBER, WS_EX_CLIENTEDGE, args.parent, args.id,
                  std::to_string(std::clamp(args.value, min, max)), args.bounds, args.font);
    // UDS_SETBUDDYINT lets the arrows write their position into the edit. UDS_NOTHOUSANDS keeps
    // 1000 free of a separator, at which the parsing in Value would stop and return the fallback.
    // The size is 0 because attaching to the edit sets it.
    upDown = CreateWindowExW(0, UPDOWN_CLASSW, L"",
                             WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                             0, 0, 0, 0, args.parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(hwnd), 0);
    // The range comes before the position, because the control clips a position to the range it
    // has at that moment.
    SendMessageW(upDown, UDM_SETRANGE32, static_cast<WPARAM>(min), max);
    SendMessageW(upDown, UDM_SETPOS32, 0, std::clamp(args.value, min, max));
}

void SpinEdit::Place(RECT bounds) {
    Control::Place(bounds);
    // The arrows take their place at the edit's right edge again, and the
    // edit gives up their width.
    SendMessageW(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(hwnd), 0);
}

int SpinEdit::Value(int fallback) const {
    const std::string text = Text();
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number: "" and "12a" give the fallback, as does a number too big
    // for long long. With limits 0 to 100, "500" gives 100. Parsing as long long lets 3000000000
    // be clipped instead of overflowing an int.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return fallback;
    return static_cast<int>(std::clamp<long long>(value, min, max));
}

void SpinEdit::SetValue(int value) {
    // The position is where the next click on the arrows continues from. The text is written as
    // well, so the edit shows the number even when the position did not change.
    SendMessageW(upDown, UDM_SETPOS32, 0, std::clamp(value, min, max));
    SetText(std::to_string(std::clamp(value, min, max)));
}

void TabControl::Create(const TabControlCreateArgs& args) {
    // WS_CLIPSIBLINGS keeps the tab control from painting over pages that lie on it as children of
    // the same parent.
    CreateControl(WC_TABCONTROLW, WS_CLIPSIBLINGS | WS_TABSTOP, 0, args.parent, args.id, "", args.bounds, args.font);
    if (args.tabHeight > 0) SetTabHeight(args.tabHeight);
}

void TabControl::SetTabHeight(int height) { SendMessageW(hwnd, TCM_SETITEMSIZE, 0, MAKELPARAM(0, height)); }

LRESULT TabControl::OnNotify(NMHDR* header) {
    // Windows sends TCN_SELCHANGE when the user changes tabs, not for TCM_SETCURSEL, which is why
    // Select runs the handler itself.
    if (header->code == static_cast<UINT>(TCN_SELCHANGE) && onSelectionChanged) onSelectionChanged();
    return 0;
}

void TabControl::AddTab(std::string_view text, LPARAM tag) {
    // The structure wants a writable pointer, so the text needs a named buffer that lives through
    // the call; the control makes its own copy.
    std::wstring wide = Widen(text);
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = wide.data();
    item.lParam = tag;
    SendMessageW(hwnd, TCM_INSERTITEMW, static_cast<WPARAM>(Count()), reinterpret_cast<LPARAM>(&item));
}

// Deletes from the end, so the indexes of the tabs still to go do not shift: with 3 tabs,
// RemoveTabsFrom(1) deletes 2 and then 1.
void TabControl::RemoveTabsFrom(int index) {
    while (Count() > index) SendMessageW(hwnd, TCM_DELETEITEM, static_cast<WPARAM>(Count() - 1), 0);
}

int TabControl::Count() const { return static_cast<int>(SendMessageW(hwnd, TCM_GETITEMCOUNT, 0, 0)); }
// -1 when no tab is selected.
int TabControl::Selected() const { return static_cast<int>(SendMessageW(hwnd, TCM_GETCURSEL, 0, 0)); }

void TabControl::Select(int index) {
    SendMessageW(hwnd, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (onSelectionChanged) onSelectionChanged();
}

LPARAM TabControl::TagOf(int index) const {
    // Zeroed first, so an index without a tab gives the tag 0.
    TCITEMW item{};
    item.mask = TCIF_PARAM;
    SendMessageW(hwnd, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return item.lParam;
}

RECT TabControl::PageBounds() const {
    RECT rect;
    GetWindowRect(hwnd, &rect);
    // The RECT is converted as its two corner points. TCM_ADJUSTRECT with FALSE then shrinks the
    // control's rectangle to the area inside it that is left for a page.
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&rect), 2);
    SendMessageW(hwnd, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

namespace {

LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (HandleContainerMessage(hwnd, message, wParam, lParam, result)) return result;
    if (message == WM_CLOSE) return 0;  // a page is never closed, least of all by Esc in a box on it
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The static initialiser registers the class on the first call and not again. Panel::Create gets
// the name through here, so registration comes before the first panel.
const wchar_t* PanelClass() {
    static const wchar_t* name = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = PanelProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = L"QuillPanel";
        RegisterClassExW(&wc);
        return L"QuillPanel";
    }();
    return name;
}

// Null for a command without a control, such as one from a menu, and for a window whose slot was
// not filled, such as the arrows of a SpinEdit. A filled slot is taken to hold a Control.
Control* WrapperOf(HWND child) {
    return child ? reinterpret_cast<Control*>(GetWindowLongPtrW(child, GWLP_USERDATA)) : nullptr;
}

}  // namespace

void Panel::Create(const PanelCreateArgs& args) {
    // WS_EX_CONTROLPARENT marks the panel as a holder of controls, so Tab navigation looks inside
    // it.
    CreateControl(PanelClass(), WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, args.parent, args.id, "",
                  args.bounds, nullptr);
}

// False means the message was not handled, and the caller passes it on to DefWindowProcW, as
// PanelProc does.
bool HandleContainerMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    (void)hwnd;
    switch (message) {
        case WM_COMMAND:
            if (Control* control = WrapperOf(reinterpret_cast<HWND>(lParam))) {
                control->OnCommand(HIWORD(wParam));
                result = 0;
                return true;
            }
            return false;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (Control* control = WrapperOf(header->hwndFrom)) {
                result = control->OnNotify(header);
                return true;
            }
            return false;
        }
        case WM_CTLCOLORSTATIC: {
            Control* control = WrapperOf(reinterpret_cast<HWND>(lParam));
            HDC dc = reinterpret_cast<HDC>(wParam);
            if (control && control->textColor != CLR_INVALID) SetTextColor(dc, control->textColor);
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            // A system brush, shared by the whole process, so nobody deletes it.
            result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
            return true;
        }
        default:
            return false;
    }
}

bool HasClass(HWND control, const wchar_t* name) {
    // If the name cannot be read the buffer stays empty and nothing matches. The comparison
    // ignores case because window class names do.
    wchar_t found[64] = {};
    GetClassNameW(control, found, 64);
    return lstrcmpiW(found, name) == 0;
}

bool IsPushButton(HWND control) {
    if (!control || !HasClass(control, L"Button")) return false;
    // Check boxes, radio buttons and group boxes share the class "Button"; the type bits of the
    // style tell them apart.
    const auto type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

bool IsMultiLineEdit(HWND control) {
    return control && (HasClass(control, L"Edit") || HasClass(control, MSFTEDIT_CLASS)) &&
           (GetWindowLongPtrW(control, GWL_STYLE) & ES_MULTILINE) != 0;
}

HWND NextTabStop(const std::vector<HWND>& order, HWND from, bool backwards) {
    const int count = static_cast<int>(order.size());
    const auto found = std::find(order.begin(), order.end(), from);
    // Not in the order: forwards starts at the first, backwards at the last.
    int at = found != order.end() ? static_cast<int>(found - order.begin()) : (backwards ? 0 : count - 1);
    // Visits each entry once and ends on the starting control, which is therefore returned when no
    // other is usable. Backwards adds count - 1 instead of subtracting 1, so the index stays
    // positive: from 0 of 4 it goes to (0 + 3) % 4 = 3. An empty order skips the loop, and with it
    // the division by 0.
    for (int step = 0; step < count; ++step) {
        at = (at + (backwards ? count - 1 : 1)) % count;
        HWND candidate = order[static_cast<size_t>(at)];
        if (candidate && IsWindowVisible(candidate) && IsWindowEnabled(candidate)) return candidate;
    }
    return nullptr;
}

void FocusByKeyboard(HWND control) {
    SetFocus(control);
    const bool edit = HasClass(control, L"Edit") || HasClass(control, MSFTEDIT_CLASS);
    if (edit && !IsMultiLineEdit(control)) SendMessageW(control, EM_SETSEL, 0, -1);
    // The keyboard is in use: show focus frames (Windows hides them until then).
    SendMessageW(GetAncestor(control, GA_ROOT), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

void PressButton(HWND button) {
    // The same message a real click sends, so it reaches Button::OnCommand through the parent's
    // HandleContainerMessage.
    SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

WPARAM KeyDownFor(HWND window, const MSG& msg) {
    if (msg.message != WM_KEYDOWN) return 0;
    // 0 can stand for "nothing" because no virtual key has that code.
    return msg.hwnd == window || IsChild(window, msg.hwnd) ? msg.wParam : 0;
}

}  // namespace quill::gui
