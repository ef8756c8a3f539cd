// task: the task viewer, written into every exercise as "Задания.exe". It
// shows the instruction and the numbered list of first files that the
// generator planted as the resource "LIST", in a read-only rich view from
// which nothing can be copied. A copy that carries an answer key also lets
// the pupil check each chain's phrase (task/check_panel.h): the window is
// then wider, the panel stands below the list, and the whole scrolls when
// the screen is too low.
#include "common/app.h"
#include "common/author.h"
#include "common/controls.h"
#include "common/gdi_wrap.h"
#include "common/message_ok.h"
#include "common/resource_text.h"
#include "common/text_decode.h"
#include "task/check_panel.h"

#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <string>
#include <vector>

using namespace quill::viewers;

namespace {

// Pixels at 96 dpi, scaled to the window's screen.
constexpr int kClientWidth = 784;
constexpr int kClientHeight = 441;
constexpr int kCheckingClientWidth = 980;  // room for two columns of boxes, within a 1024-pixel screen
constexpr int kMargin = 5;  // the view's text margins
constexpr int miClose = 101;
constexpr int miAbout = 102;
constexpr int kViewId = 200;

// Text styles of the document, addressed by number as in the style sheet.
struct TextStyle {
    const wchar_t* face;
    int points;
    bool bold;
    bool auto_colour;  // the system's window-text colour
    COLORREF colour;
};
constexpr TextStyle kTextStyles[] = {
    {L"Arial", 16, false, true, 0},                    // 0 "Normal text"
    {L"Arial", 20, true, false, RGB(0, 0, 128)},       // 1 "Heading" (not used by the text)
    {L"Consolas", 16, true, false, RGB(0, 0, 128)},    // 2 "Text1": list lines 1, 3, 5, ...
    {L"Consolas", 16, true, false, RGB(128, 0, 128)},  // 3 "Text2": list lines 2, 4, 6, ...
};

struct TForm1 {
    HWND hwnd = nullptr;
    HWND rve = nullptr;
    bool has_paragraph = false;
    UINT dpi = 96;
    std::vector<std::u16string> list;  // the lines of "LIST"
    int wrapped_width = -1;             // the text width the document was built for
    int wanted_height = 0;              // the view's height that shows the whole document (EN_REQUESTRESIZE)
    // With an answer key: the check panel, the window's scroll position and
    // the control that had the focus last (it gets it back).
    bool checking = false;
    CheckPanel check;
    int scroll = 0;
    bool arranging = false;
    HWND focus = nullptr;
};

TForm1 g_form;

// AddNL: appends a paragraph holding `text` in text style `style`.
void AddNL(TForm1& form, const std::wstring& text, int style) {
    const TextStyle& s = kTextStyles[style];
    const LRESULT end = GetWindowTextLengthW(form.rve);
    SendMessageW(form.rve, EM_SETSEL, static_cast<WPARAM>(end), end);
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_COLOR | CFM_ITALIC | CFM_UNDERLINE | CFM_CHARSET;
    cf.dwEffects = (s.bold ? CFE_BOLD : 0) | (s.auto_colour ? CFE_AUTOCOLOR : 0);
    cf.yHeight = s.points * 20;
    cf.crTextColor = s.colour;
    cf.bCharSet = DEFAULT_CHARSET;
    lstrcpynW(cf.szFaceName, s.face, LF_FACESIZE);
    std::wstring paragraph = form.has_paragraph ? L"\r" + text : text;
    SendMessageW(form.rve, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    SendMessageW(form.rve, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(paragraph.c_str()));
    form.has_paragraph = true;
}

// The width the view lays its text out in: inside its margins.
int TextWidth(const TForm1& form) {
    RECT r{};
    SendMessageW(form.rve, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r.right - r.left;
}

// A list line as the view shows it: a path wider than the view breaks
// after a delimiter (the view's own wrapping would break it at the blanks
// inside a folder name), each piece a paragraph of its own.
void AddListLine(TForm1& form, const std::wstring& text, int style) {
    const TextStyle& s = kTextStyles[style];
    const GdiObject<HFONT> font = CreatePixelFont(s.face, MulDiv(s.points, static_cast<int>(form.dpi), 72), s.bold);
    for (const TextLine& line : WrapToWidth(font.get(), text, form.wrapped_width, Wrap::Path))
        AddNL(form, text.substr(line.begin, line.end - line.begin), style);
}

// The document for the view's present width, from the top.
void BuildDocument(TForm1& form) {
    form.wrapped_width = TextWidth(form);
    SetWindowTextW(form.rve, L"");
    form.has_paragraph = false;
    AddNL(form,
          L"Для выполнения задания выберите из списка один из файлов. Это будет первый файл в цепочке. "
          L"О нахождении следующих частей вы будете узнавать, последовательно находя и открывая "
          L"требуемые файлы.",
          0);
    AddNL(form, L"", 0);
    AddNL(form, L"Варианты заданий:", 0);
    for (std::size_t i = 0; i < form.list.size(); ++i) {
        // The line is an argument of the pattern, so a "%" in it stays as it is.
        AddListLine(form, Decimal(i + 1) + L") " + ToWide(form.list[i]), i % 2 == 0 ? 2 : 3);
    }
    AddNL(form, L"", 0);
    AddNL(form, L"Запишите имя первого файла цепочки и вперед!", 0);
    SendMessageW(form.rve, EM_SETSEL, 0, 0);  // shown from the top
    SendMessageW(form.rve, EM_SCROLLCARET, 0, 0);
}

// FormShow: reads the list and builds the document, before the window is
// first shown.
void FormShow(TForm1& form) {
    const std::wstring list = ReadResourceText(L"LIST");
    if (!list.empty()) form.list = SplitLines(FromWide(list));
    BuildDocument(form);
}

// With an answer key: the view is as tall as its document and the panel
// stands below it; what the client area cannot hold scrolls, with the
// window's scroll bar. Returns the height all of it needs.
int ArrangeChecking(TForm1& form) {
    if (form.arranging) return 0;
    form.arranging = true;
    int needed = 0;
    for (int pass = 0; pass < 3; ++pass) {  // a scroll bar that comes or goes changes the width once more
        RECT client;
        GetClientRect(form.hwnd, &client);
        RECT view;
        GetWindowRect(form.rve, &view);
        MoveWindow(form.rve, 0, -form.scroll, client.right, view.bottom - view.top, FALSE);
        if (TextWidth(form) != form.wrapped_width) BuildDocument(form);
        form.wanted_height = 0;
        SendMessageW(form.rve, EM_REQUESTRESIZE, 0, 0);
        MoveWindow(form.rve, 0, -form.scroll, client.right, form.wanted_height, TRUE);
        needed = PlaceCheckPanel(form.check, form.wanted_height - form.scroll, client.right, form.dpi) + form.scroll;
        if (SettleScrollBar(form.hwnd, needed, client.bottom, form.scroll, client.right)) break;
    }
    form.arranging = false;
    return needed;
}

void ScrollTo(TForm1& form, int position) {
    if (MoveScrollBar(form.hwnd, position, form.scroll)) ArrangeChecking(form);
}

// Scrolls so that `control` shows whole, when the focus comes to it.
void ScrollIntoView(TForm1& form, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, form.hwnd, reinterpret_cast<POINT*>(&r), 2);
    RECT client;
    GetClientRect(form.hwnd, &client);
    if (r.top < 0) ScrollTo(form, form.scroll + r.top);
    else if (r.bottom > client.bottom) ScrollTo(form, form.scroll + r.bottom - client.bottom);
}

// The window as tall as its document needs at the design size, up to the
// work area, so that the closing line shows without scrolling; where the
// document fits, the design size.
void FitWindow(TForm1& form) {
    if (form.checking) {
        const int width = Scaled(kCheckingClientWidth, form.dpi);
        CentreOnDesktop(form.hwnd, width, Scaled(kClientHeight, form.dpi));
        CentreOnDesktop(form.hwnd, width, ArrangeChecking(form));
        ArrangeChecking(form);
        return;
    }
    // Twice: the view's scroll bar, there while the document was taller
    // than the view, narrowed it, and the document is built anew without.
    for (int pass = 0; pass < 2; ++pass) {
        form.wanted_height = 0;
        SendMessageW(form.rve, EM_REQUESTRESIZE, 0, 0);
        const int design = Scaled(kClientHeight, form.dpi);
        CentreOnDesktop(form.hwnd, Scaled(kClientWidth, form.dpi),
                        form.wanted_height > design ? form.wanted_height : design);
    }
}

bool IsCopyKey(WPARAM key) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    return (ctrl && (key == 'C' || key == 'X' || key == VK_INSERT)) || (shift && key == VK_DELETE);
}

// The view lets the mouse select but nothing leave: copy commands, copy
// keys and the context menu are swallowed (dragging is off by ES_NOOLEDRAGDROP);
// a right click removes the selection.
LRESULT CALLBACK ViewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    switch (msg) {
    case WM_COPY:
    case WM_CUT:
    case WM_CONTEXTMENU:
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (IsCopyKey(wp)) return 0;
        break;
    case WM_CHAR:
        if (wp == 3 || wp == 24) return 0;  // Ctrl+C, Ctrl+X as characters
        break;
    case WM_RBUTTONDOWN: {
        SendMessageW(hwnd, EM_SETSEL, static_cast<WPARAM>(-1), 0);
        return 0;
    }
    case WM_RBUTTONUP:
        return 0;
    case WM_MOUSEWHEEL:
        // Beside the check panel the view shows its whole document: the window scrolls.
        if (g_form.checking) return SendMessageW(GetParent(hwnd), msg, wp, lp);
        break;
    default:
        break;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

void CreateView(TForm1& form) {
    // Beside the check panel the view is as tall as its document: it never scrolls itself.
    const DWORD style = WS_CHILD | WS_VISIBLE | (form.checking ? 0 : WS_VSCROLL | ES_AUTOVSCROLL) | ES_MULTILINE |
                        ES_READONLY | ES_NOOLEDRAGDROP | ES_NOHIDESEL;
    form.rve = CreateWindowExW(0, MSFTEDIT_CLASS, L"", style, 0, 0, kClientWidth, kClientHeight, form.hwnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kViewId)),
                               GetModuleHandleW(nullptr), nullptr);
    if (!form.rve) return;
    SendMessageW(form.rve, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_WINDOW)));
    const int margin = Scaled(kMargin, form.dpi);
    SendMessageW(form.rve, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
    SendMessageW(form.rve, EM_SETTEXTMODE, TM_RICHTEXT, 0);
    SendMessageW(form.rve, EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
    SetWindowSubclass(form.rve, ViewProc, 1, 0);
}

HMENU CreateMainMenu() {
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, miClose, L"Выход");
    HMENU help = CreatePopupMenu();
    AppendMenuW(help, MF_STRING, miAbout, L"О программе...");
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"Файл");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"Справка");
    return bar;
}

void miAboutClick(TForm1& form) {
    std::wstring text = L"Это файл с заданиями по теме файловая система.\r\n"
                        L"Необходимо собрать ключевую фразу из частей в разных файлах.\r\n";
    if (form.checking) text += L"Найденную фразу можно проверить: регистр букв и знаки препинания не важны.\r\n";
    text += kAuthorCredit;
    MessageOK(L"О программе", text, 20, form.hwnd);
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_DPICHANGED: {  // moved to a screen of another scaling
        g_form.dpi = HIWORD(wp);
        const int margin = Scaled(kMargin, g_form.dpi);
        SendMessageW(g_form.rve, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
        if (g_form.checking) ApplyCheckPanelDpi(g_form.check, hwnd, g_form.dpi);
        g_form.wrapped_width = -1;  // the list lines break anew in the new font size
        const RECT* r = reinterpret_cast<const RECT*>(lp);
        SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        if (g_form.checking) {
            ArrangeChecking(g_form);
        } else if (g_form.rve) {
            MoveWindow(g_form.rve, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
            if (!g_form.list.empty() && TextWidth(g_form) != g_form.wrapped_width) BuildDocument(g_form);
        }
        return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lp);
        if (header->hwndFrom == g_form.rve && header->code == EN_REQUESTRESIZE) {
            const RECT& r = reinterpret_cast<const REQRESIZE*>(lp)->rc;
            g_form.wanted_height = r.bottom - r.top;
        }
        return 0;
    }
    case WM_SETFOCUS:
        if (g_form.checking && g_form.focus) SetFocus(g_form.focus);
        else if (g_form.rve) SetFocus(g_form.rve);
        return 0;
    case WM_VSCROLL:
        ScrollTo(g_form, ScrollRequest(hwnd, wp, Scaled(25, g_form.dpi)));
        return 0;
    case WM_MOUSEWHEEL:
        if (g_form.checking)
            ScrollTo(g_form, g_form.scroll - GET_WHEEL_DELTA_WPARAM(wp) * 3 * Scaled(25, g_form.dpi) / WHEEL_DELTA);
        return 0;
    case WM_CTLCOLORSTATIC:
        if (g_form.checking)
            if (HBRUSH brush = ColourLabel(g_form.check, reinterpret_cast<HWND>(lp), reinterpret_cast<HDC>(wp)))
                return reinterpret_cast<LRESULT>(brush);
        break;
    case WM_DRAWITEM:
        if (g_form.checking && PaintVerdict(g_form.check, *reinterpret_cast<const DRAWITEMSTRUCT*>(lp), g_form.dpi))
            return TRUE;
        break;
    case WM_COMMAND:
        if (g_form.checking && lp != 0) {  // from a control of the check panel
            const int row = RowOf(g_form.check, reinterpret_cast<HWND>(lp));
            if (row < 0) return 0;
            switch (HIWORD(wp)) {
            case BN_CLICKED: CheckRowPhrase(g_form.check, row); break;
            case EN_CHANGE: BoxChanged(g_form.check, row); break;
            case EN_SETFOCUS: ScrollIntoView(g_form, reinterpret_cast<HWND>(lp)); break;
            default: break;
            }
            return 0;
        }
        if (LOWORD(wp) == miClose) {
            DestroyWindow(hwnd);
        } else if (LOWORD(wp) == miAbout) {
            miAboutClick(g_form);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

// Loads a system DLL by its full path in the system folder: by name alone
// Windows looks in the program's own folder first, the exercise folder that
// pupils can write to.
static HMODULE LoadSystemLibrary(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    return LoadLibraryW((std::wstring(folder, length) + L"\\" + name).c_str());
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    InitControls();
    if (!LoadSystemLibrary(L"Msftedit.dll")) return 1;
    const wchar_t* form_class = RegisterFormClass(instance, FormProc, COLOR_WINDOW);
    if (!form_class) return 1;
    g_form.hwnd = CreateWindowExW(WS_EX_APPWINDOW, form_class, L"Задание", WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                                  CreateMainMenu(), instance, nullptr);
    if (!g_form.hwnd) return 1;
    SetApplicationMainWindow(g_form.hwnd);
    g_form.dpi = DpiOf(g_form.hwnd);
    CentreOnDesktop(g_form.hwnd, Scaled(kClientWidth, g_form.dpi), Scaled(kClientHeight, g_form.dpi));
    g_form.checking = LoadAnswerKey(g_form.check);
    CreateView(g_form);
    RECT client;
    GetClientRect(g_form.hwnd, &client);
    MoveWindow(g_form.rve, 0, 0, client.right, client.bottom, FALSE);
    if (g_form.checking) {
        CreateCheckPanel(g_form.check, g_form.hwnd);
        ApplyCheckPanelDpi(g_form.check, g_form.hwnd, g_form.dpi);
        g_form.focus = g_form.check.rows.front().box;
    }
    FormShow(g_form);
    FitWindow(g_form);
    ShowWindow(g_form.hwnd, show);
    UpdateWindow(g_form.hwnd);
    SetFocus(g_form.checking ? g_form.focus : g_form.rve);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // With the check panel: Enter in a box (or on its button) checks the
        // phrase, Tab and Shift+Tab go from box to box.
        if (g_form.checking && msg.message == WM_KEYDOWN && IsChild(g_form.hwnd, msg.hwnd)) {
            if (msg.wParam == VK_RETURN && RowOf(g_form.check, msg.hwnd) >= 0) {
                CheckRowPhrase(g_form.check, RowOf(g_form.check, msg.hwnd));
                continue;
            }
            if (msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
                if (!TabBetweenBoxes(g_form.check, msg.hwnd, GetKeyState(VK_SHIFT) < 0))
                    SetFocus(g_form.check.rows.front().box);
                continue;
            }
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        HWND focus = GetFocus();
        if (g_form.checking && focus && IsChild(g_form.hwnd, focus)) g_form.focus = focus;
    }
    return static_cast<int>(msg.wParam);
}
