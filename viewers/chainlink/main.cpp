// chainlink: the fragment viewer, written as every ".exe" chain file and
// decoy. It shows the marker word, the fragment and the next file's path
// that the generator planted into its resources; a decoy shows none.
#include "common/app.h"
#include "common/author.h"
#include "common/controls.h"
#include "common/message_ok.h"
#include "common/pictures.h"
#include "common/resource_text.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

using namespace quill::viewers;

namespace {

// Sizes and positions are pixels at 96 dpi, scaled to the window's screen.
constexpr int kClientWidth = 630;
constexpr int kClientHeight = 291;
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
    HWND BitBtn1 = nullptr;  // "Выход"
    HWND BitBtn2 = nullptr;  // "Привет"
    HWND StatusBar1 = nullptr;
    HWND tooltips = nullptr;
    GdiObject<HFONT> window_font;
    GdiObject<HFONT> label_fonts[kLabelCount];
    int label_heights[kLabelCount] = {};
    ImageList bubble;
    ImageList door;
    COLORREF title_colour = RGB(0, 128, 0);
    UINT dpi = 96;
    HWND focus = nullptr;  // the control that had the focus last: it gets it back
};

TForm1 g_form;

void PickTitleColour(TForm1& form) {
    form.title_colour = kTitleColours[Random(3)];
    InvalidateRect(form.labels[kLabel1], nullptr, TRUE);
}

// Stacks the visible labels from the top, each as wide as the window less
// its margins and as high as its text; a hidden label takes no room.
void LayoutLabels(TForm1& form) {
    RECT client;
    GetClientRect(form.hwnd, &client);
    int y = 0;
    for (int i = 0; i < kLabelCount; ++i) {
        if ((GetWindowLongPtrW(form.labels[i], GWL_STYLE) & WS_VISIBLE) == 0) continue;
        const RECT& design = kLabels[i].margins;
        const RECT m{Scaled(design.left, form.dpi), Scaled(design.top, form.dpi), Scaled(design.right, form.dpi),
                     Scaled(design.bottom, form.dpi)};
        y += m.top;
        const int width = client.right - m.left - m.right;
        MoveWindow(form.labels[i], m.left, y, width > 0 ? width : 0, form.label_heights[i], TRUE);
        y += form.label_heights[i] + m.bottom;
    }
}

// Fonts, pictures and places for the window's dpi: at creation, and again
// when the window moves to a screen of another scaling.
void ApplyDpi(TForm1& form) {
    const UINT dpi = form.dpi;
    form.window_font = CreatePixelFont(L"Tahoma", Scaled(11, dpi), false);
    for (int i = 0; i < kLabelCount; ++i) {
        form.label_fonts[i] = CreatePixelFont(L"Tahoma", Scaled(kLabels[i].char_height, dpi), kLabels[i].bold);
        SendMessageW(form.labels[i], WM_SETFONT, reinterpret_cast<WPARAM>(form.label_fonts[i].get()), TRUE);
        form.label_heights[i] = TextHeight(form.hwnd, form.label_fonts[i].get());
    }
    form.bubble = SpeechBubbleGlyph(dpi);
    form.door = ExitDoorGlyph(dpi);
    const struct {
        HWND button;
        HIMAGELIST images;
        int x;
    } buttons[] = {{form.BitBtn2, form.bubble.get(), 8}, {form.BitBtn1, form.door.get(), 520}};
    for (const auto& b : buttons) {
        SendMessageW(b.button, WM_SETFONT, reinterpret_cast<WPARAM>(form.window_font.get()), TRUE);
        SetButtonImages(b.button, b.images);
        MoveWindow(b.button, Scaled(b.x, dpi), Scaled(224, dpi), Scaled(100, dpi), Scaled(41, dpi), TRUE);
    }
    SendMessageW(form.StatusBar1, WM_SETFONT, reinterpret_cast<WPARAM>(form.window_font.get()), TRUE);
    SendMessageW(form.StatusBar1, WM_SIZE, 0, 0);
    LayoutLabels(form);
}

void CreateControls(TForm1& form) {
    form.tooltips = CreateTooltips(form.hwnd);
    for (int i = 0; i < kLabelCount; ++i) {
        const LabelLayout& layout = kLabels[i];
        LabelArgs args;
        args.parent = form.hwnd;
        args.id = kLabelIds + i;
        args.text = layout.text;
        form.labels[i] = CreateLabel(args);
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
    SetWindowTextW(form.labels[kCaptionFragment], marker.c_str());
    SetWindowTextW(form.labels[kFragment], fragment.c_str());
    SetWindowTextW(form.labels[kNext], next.c_str());
    ShowWindow(form.labels[kCaptionNext], next.empty() ? SW_HIDE : SW_SHOW);
    LayoutLabels(form);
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
            LayoutLabels(g_form);
        }
        return 0;
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wp);
        const HWND control = reinterpret_cast<HWND>(lp);
        for (int i = 0; i < kLabelCount; ++i) {
            if (control == g_form.labels[i]) {
                SetTextColor(dc, i == kLabel1 ? g_form.title_colour : kLabels[i].colour);
                break;
            }
        }
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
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
