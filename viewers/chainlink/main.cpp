// chainlink: the fragment viewer, written as every ".exe" chain file and
// decoy. It shows the marker word, the fragment and the next file's path
// that the generator planted into its resources; a decoy shows none.
#include "common/app.h"
#include "common/author.h"
#include "common/controls.h"
#include "common/gdi_wrap.h"
#include "common/message_ok.h"
#include "common/pictures.h"
#include "common/resource_text.h"

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

using namespace quill::viewers;

namespace {

// Sizes and positions are pixels at 96 dpi, scaled to the window's screen.
constexpr int kClientWidth = 630;
constexpr int kClientHeight = 291;
constexpr int kButtonTop = 224;
constexpr int kButtonHeight = 41;
constexpr int kButtonGap = 28;  // from the labels' end (196 at the design size) down to the buttons
constexpr int N3 = 101;  // "Выход"
constexpr int N4 = 102;  // "О программе..."
constexpr int kBitBtn1 = 201;
constexpr int kBitBtn2 = 202;
constexpr int kStatusBar = 203;
constexpr int kLabelIds = 300;

// The five labels, top-aligned one below another in this order.
enum LabelIndex { kLabel1, kCaptionFragment, kFragment, kCaptionNext, kNext, kLabelCount };

struct LabelLayout {
    RECT margins;  // left, top, right, bottom
    int char_height;
    bool bold;
    COLORREF colour;       // Label1's is picked at random
    const wchar_t* hint;   // null: none
    const wchar_t* text;   // design caption
};

constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr LabelLayout kLabels[kLabelCount] = {
    {{10, 10, 10, 10}, 27, true, RGB(0, 128, 0), L"Прикладные программы называют приложениями",
     L"ЭТО ИСПОЛНЯЕМЫЙ ФАЙЛ (ПРОГРАММА)."},
    {{10, 10, 10, 3}, 21, false, kNavy, nullptr, L""},
    {{10, 3, 10, 3}, 21, true, RGB(0, 0, 0), L"Запишите фрагмент", L""},
    {{10, 15, 10, 3}, 21, false, kNavy, nullptr, L"СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:"},
    {{10, 3, 10, 3}, 21, true, RGB(0, 0, 0), L"Откройте следующий файл", L""},
};

// Title colours: Random(3) picks one.
constexpr COLORREF kTitleColours[] = {RGB(0, 128, 0), RGB(128, 0, 0), RGB(0, 0, 128)};

struct TForm1 {
    HWND hwnd = nullptr;
    HWND labels[kLabelCount] = {};
    std::wstring texts[kLabelCount];               // the captions, whole
    std::vector<TextLine> lines[kLabelCount];      // as they are shown, wrapped to the label's width
    HWND BitBtn1 = nullptr;  // "Выход"
    HWND BitBtn2 = nullptr;  // "Привет"
    HWND StatusBar1 = nullptr;
    HWND tooltips = nullptr;
    GdiObject<HFONT> window_font;
    GdiObject<HFONT> label_fonts[kLabelCount];
    int line_heights[kLabelCount] = {};
    ImageList bubble;
    ImageList door;
    COLORREF title_colour = RGB(0, 128, 0);
    UINT dpi = 96;
    int scroll = 0;          // how far the labels and buttons are scrolled up
    bool arranging = false;  // in Arrange: the scroll bar coming or going resizes the window
    HWND focus = nullptr;    // the control that had the focus last: it gets it back
};

TForm1 g_form;

void PickTitleColour(TForm1& form) {
    form.title_colour = kTitleColours[Random(3)];
    InvalidateRect(form.labels[kLabel1], nullptr, TRUE);
}

void SetLabelText(TForm1& form, int i, std::wstring text) {
    SetWindowTextW(form.labels[i], text.c_str());
    form.texts[i] = std::move(text);
}

// Stacks the visible labels from the top, each as wide as the client area
// less its margins and as high as its text wrapped to that width (the next
// path after its delimiters, the others between words); a hidden label
// takes no room. The buttons keep their place unless the labels reach down
// to them; then they stand as far below the labels as at the design size.
// Everything is moved up by the scroll position. Returns the height all of
// it needs: the buttons' bottom.
int PlaceControls(TForm1& form, int width) {
    const UINT dpi = form.dpi;
    int y = 0;
    for (int i = 0; i < kLabelCount; ++i) {
        if ((GetWindowLongPtrW(form.labels[i], GWL_STYLE) & WS_VISIBLE) == 0) continue;
        const RECT& design = kLabels[i].margins;
        const RECT m{Scaled(design.left, dpi), Scaled(design.top, dpi), Scaled(design.right, dpi),
                     Scaled(design.bottom, dpi)};
        y += m.top;
        const int label_width = width - m.left - m.right > 0 ? width - m.left - m.right : 0;
        form.lines[i] = WrapToWidth(form.label_fonts[i].get(), form.texts[i], label_width,
                                    i == kNext ? Wrap::Path : Wrap::Words);
        const int height = form.line_heights[i] * static_cast<int>(form.lines[i].size());
        MoveWindow(form.labels[i], m.left, y - form.scroll, label_width, height, TRUE);
        InvalidateRect(form.labels[i], nullptr, TRUE);
        y += height + m.bottom;
    }
    int top = y + Scaled(kButtonGap, dpi);
    if (top < Scaled(kButtonTop, dpi)) top = Scaled(kButtonTop, dpi);
    const int xs[] = {8, 520};
    const HWND buttons[] = {form.BitBtn2, form.BitBtn1};
    for (int b = 0; b < 2; ++b)
        MoveWindow(buttons[b], Scaled(xs[b], dpi), top - form.scroll, Scaled(100, dpi), Scaled(kButtonHeight, dpi), TRUE);
    return top + Scaled(kButtonHeight, dpi);
}

// Lays the window out for its client area: what does not fit above the
// status bar scrolls, with the window's scroll bar.
void Arrange(TForm1& form) {
    if (form.arranging) return;
    form.arranging = true;
    for (int pass = 0; pass < 3; ++pass) {  // a scroll bar that comes or goes changes the width once more
        RECT client;
        GetClientRect(form.hwnd, &client);
        RECT bar;
        GetWindowRect(form.StatusBar1, &bar);
        const int view = client.bottom - (bar.bottom - bar.top);
        const int needed = PlaceControls(form, client.right);
        if (SettleScrollBar(form.hwnd, needed, view, form.scroll, client.right)) break;
    }
    form.arranging = false;
}

void ScrollTo(TForm1& form, int position) {
    if (!MoveScrollBar(form.hwnd, position, form.scroll)) return;
    RECT client;
    GetClientRect(form.hwnd, &client);
    PlaceControls(form, client.right);
}

// The window as tall as its labels need at the design width, so that
// nothing scrolls unless the work area is too low: where they fit, the
// design size.
void FitWindow(TForm1& form) {
    const UINT dpi = form.dpi;
    const int needed = PlaceControls(form, Scaled(kClientWidth, dpi));
    const int extra = needed - (Scaled(kButtonTop, dpi) + Scaled(kButtonHeight, dpi));
    CentreOnDesktop(form.hwnd, Scaled(kClientWidth, dpi), Scaled(kClientHeight, dpi) + (extra > 0 ? extra : 0));
}

void PaintLabel(const TForm1& form, int i, const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    FillRect(dc, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(dc, form.label_fonts[i].get());
    SetTextColor(dc, i == kLabel1 ? form.title_colour : kLabels[i].colour);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    RECT line = item.rcItem;
    for (const TextLine& shown : form.lines[i]) {
        DrawTextW(dc, form.texts[i].c_str() + shown.begin, static_cast<int>(shown.end - shown.begin), &line,
                  DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX);
        line.top += form.line_heights[i];
    }
    SelectObject(dc, old);
}

// Fonts, pictures and places for the window's dpi: at creation, and again
// when the window moves to a screen of another scaling.
void ApplyDpi(TForm1& form) {
    const UINT dpi = form.dpi;
    form.window_font = CreatePixelFont(L"Tahoma", Scaled(11, dpi), false);
    for (int i = 0; i < kLabelCount; ++i) {
        form.label_fonts[i] = CreatePixelFont(L"Tahoma", Scaled(kLabels[i].char_height, dpi), kLabels[i].bold);
        SendMessageW(form.labels[i], WM_SETFONT, reinterpret_cast<WPARAM>(form.label_fonts[i].get()), TRUE);
        form.line_heights[i] = TextHeight(form.hwnd, form.label_fonts[i].get());
    }
    form.bubble = SpeechBubbleGlyph(dpi);
    form.door = ExitDoorGlyph(dpi);
    SendMessageW(form.BitBtn2, WM_SETFONT, reinterpret_cast<WPARAM>(form.window_font.get()), TRUE);
    SendMessageW(form.BitBtn1, WM_SETFONT, reinterpret_cast<WPARAM>(form.window_font.get()), TRUE);
    SetButtonImages(form.BitBtn2, form.bubble.get());
    SetButtonImages(form.BitBtn1, form.door.get());
    SendMessageW(form.StatusBar1, WM_SETFONT, reinterpret_cast<WPARAM>(form.window_font.get()), TRUE);
    SendMessageW(form.StatusBar1, WM_SIZE, 0, 0);
    Arrange(form);
}

void CreateControls(TForm1& form) {
    form.tooltips = CreateTooltips(form.hwnd);
    for (int i = 0; i < kLabelCount; ++i) {
        const LabelLayout& layout = kLabels[i];
        LabelArgs args;
        args.parent = form.hwnd;
        args.id = kLabelIds + i;
        args.text = layout.text;
        args.owner_draw = true;  // painted line by line (PaintLabel)
        form.labels[i] = CreateLabel(args);
        form.texts[i] = layout.text;
        if (layout.hint) AddTooltip(form.tooltips, form.hwnd, form.labels[i], layout.hint);
    }
    ButtonArgs hello;  // BitBtn2, first in the tab order
    hello.parent = form.hwnd;
    hello.id = kBitBtn2;
    hello.text = L"Привет";
    form.BitBtn2 = CreateButton(hello);
    ButtonArgs exit = hello;
    exit.id = kBitBtn1;
    exit.text = L"Выход";
    form.BitBtn1 = CreateButton(exit);
    form.StatusBar1 = CreateStatusBar(form.hwnd, kStatusBar, nullptr);
    ApplyDpi(form);
}

// FormShow: fills the window in before it is first shown.
void FormShow(TForm1& form) {
    const std::wstring exe = ExePath();
    SetWindowTextW(form.hwnd, FileNameOf(exe).c_str());
    PickTitleColour(form);
    const std::wstring marker = ReadResourceText(L"CAPTIONFRAGMENT");
    const std::wstring fragment = ReadResourceText(L"FRAGMENT");
    const std::wstring next = ReadResourceText(L"NEXTFILENAME");
    SetLabelText(form, kCaptionFragment, marker);
    SetLabelText(form, kFragment, fragment);
    SetLabelText(form, kNext, next);
    ShowWindow(form.labels[kCaptionNext], next.empty() ? SW_HIDE : SW_SHOW);
    const std::wstring status = L"Вы запустили файл: " + exe;
    SetStatusText(form.StatusBar1, status.c_str());
}

void BitBtn2Click(TForm1& form) {
    MessageOK(L"Сообщение", L"Привет!", 10, form.hwnd);
    PickTitleColour(form);
}

void N4Click(TForm1& form) {
    std::wstring text = L"Это просто пример программы.\r\n"
                        L"Файлы программ имеют расширение \".exe\"\r\n";
    text += kAuthorCredit;
    MessageOK(L"О программе", text, 10, form.hwnd);
}

HMENU CreateMainMenu() {
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, N3, L"Выход");
    HMENU help = CreatePopupMenu();
    AppendMenuW(help, MF_STRING, N4, L"О программе...");
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"Файл");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"Справка");
    return bar;
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_DPICHANGED: {  // moved to a screen of another scaling
        g_form.dpi = HIWORD(wp);
        const RECT* r = reinterpret_cast<const RECT*>(lp);
        SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        ApplyDpi(g_form);
        return 0;
    }
    case WM_ACTIVATE:
        // Active again (after a message box, Alt+Tab or a restore): the
        // focus goes back to the button that had it, not to the window.
        if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp) && g_form.focus) {
            SetFocus(g_form.focus);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        if (g_form.focus) SetFocus(g_form.focus);
        return 0;
    case WM_SIZE:
        if (g_form.StatusBar1) {
            SendMessageW(g_form.StatusBar1, WM_SIZE, 0, 0);
            Arrange(g_form);
        }
        return 0;
    case WM_VSCROLL:
        ScrollTo(g_form, ScrollRequest(hwnd, wp, Scaled(25, g_form.dpi)));
        return 0;
    case WM_MOUSEWHEEL:
        ScrollTo(g_form, g_form.scroll - GET_WHEEL_DELTA_WPARAM(wp) * 3 * Scaled(25, g_form.dpi) / WHEEL_DELTA);
        return 0;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        const int i = static_cast<int>(item->CtlID) - kLabelIds;
        if (i < 0 || i >= kLabelCount) break;
        PaintLabel(g_form, i, *item);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case N3:
        case kBitBtn1:
            DestroyWindow(hwnd);  // BitBtn1Click and N3Click: close without asking
            break;
        case kBitBtn2:
            BitBtn2Click(g_form);
            break;
        case N4:
            N4Click(g_form);
            break;
        default:
            break;
        }
        return 0;
    case WM_CLOSE:  // FormCloseQuery: always lets the window close
        DestroyWindow(hwnd);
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

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    InitControls();
    SetApplicationTitle(L"chainlink");
    const wchar_t* form_class = RegisterFormClass(instance, FormProc, COLOR_BTNFACE);
    if (!form_class) return 1;
    g_form.hwnd = CreateWindowExW(WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, form_class, L"Form1",
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, CreateMainMenu(), instance, nullptr);
    if (!g_form.hwnd) return 1;
    SetApplicationMainWindow(g_form.hwnd);
    g_form.dpi = DpiOf(g_form.hwnd);
    CentreOnDesktop(g_form.hwnd, Scaled(kClientWidth, g_form.dpi), Scaled(kClientHeight, g_form.dpi));
    CreateControls(g_form);
    FormShow(g_form);
    FitWindow(g_form);
    g_form.focus = g_form.BitBtn2;  // "Привет" has the focus at start
    ShowWindow(g_form.hwnd, show);
    UpdateWindow(g_form.hwnd);
    SetFocus(g_form.BitBtn2);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Enter presses the focused button (neither button is a default one).
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN &&
            (msg.hwnd == g_form.BitBtn1 || msg.hwnd == g_form.BitBtn2)) {
            SendMessageW(g_form.hwnd, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(msg.hwnd), BN_CLICKED),
                         reinterpret_cast<LPARAM>(msg.hwnd));
            continue;
        }
        if (!IsDialogMessageW(g_form.hwnd, &msg)) {  // Tab between the buttons
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        HWND focus = GetFocus();
        if (focus && IsChild(g_form.hwnd, focus)) g_form.focus = focus;
    }
    return static_cast<int>(msg.wParam);
}
