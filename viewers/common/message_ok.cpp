#include "common/message_ok.h"

#include "common/app.h"
#include "common/controls.h"
#include "common/pictures.h"

namespace quill::viewers {
namespace {

// Design of the box, in pixels at 96 dpi, scaled to the screen it shows on.
constexpr int kClientWidth = 343;
constexpr int kClientHeight = 117;
constexpr int kPanelHeight = 40;
constexpr RECT kImage{10, 3, 10 + 48, kClientHeight - kPanelHeight - 3};  // the strip the picture is centred in
constexpr RECT kText{kImage.right + 3 + 10, 10, kClientWidth - 10, kClientHeight - kPanelHeight - 10};

RECT ScaledRect(const RECT& design, UINT dpi) {
    return RECT{Scaled(design.left, dpi), Scaled(design.top, dpi), Scaled(design.right, dpi),
                Scaled(design.bottom, dpi)};
}
constexpr int kOkId = IDOK;
constexpr int kTextId = 100;
constexpr UINT_PTR kTimerId = 1;

// The state of one shown box: TMessageOKForm.
struct TMessageOKForm {
    HWND hwnd = nullptr;
    HWND Text = nullptr;
    HWND BitBtn1 = nullptr;
    GdiObject<HFONT> font;
    ImageList glyphs;
    int t = 30;               // the seconds counter
    int modal_result = 0;     // 0 while shown
    UINT dpi = 96;
    int extra = 0;            // pixels added below the design height for a message taller than the label
};

void EndModal(TMessageOKForm* form, int result) {
    if (form->modal_result == 0) form->modal_result = result;
}

void Timer1Timer(TMessageOKForm* form) {
    if (form->t > 0) {
        --form->t;
        return;
    }
    KillTimer(form->hwnd, kTimerId);
    EndModal(form, 2);
}

void PaintText(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const int length = GetWindowTextLengthW(item.hwndItem);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(item.hwndItem, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    const UINT flags = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
    RECT measured = r;
    DrawTextW(dc, text.c_str(), length, &measured, flags | DT_CALCRECT);
    // Centred vertically; a text taller than the label is cut at its bottom.
    const int spare = (r.bottom - r.top) - (measured.bottom - measured.top);
    RECT out = r;
    if (spare > 0) out.top += spare / 2;
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    DrawTextW(dc, text.c_str(), length, &out, flags);
    SelectObject(dc, old);
}

LRESULT CALLBACK BoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* form = reinterpret_cast<TMessageOKForm*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        form = static_cast<TMessageOKForm*>(cs->lpCreateParams);
        form->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        break;
    }
    case WM_TIMER:
        if (form && wp == kTimerId) Timer1Timer(form);
        return 0;
    case WM_COMMAND:
        if (form && LOWORD(wp) == kOkId && HIWORD(wp) == BN_CLICKED) EndModal(form, 1);
        return 0;
    case WM_CLOSE:
        if (form) EndModal(form, 2);
        return 0;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        if (item->CtlID == kTextId) {
            PaintText(*item);
            return TRUE;
        }
        break;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        const UINT dpi = form ? form->dpi : 96;
        RECT panel{0, client.bottom - Scaled(kPanelHeight, dpi), client.right, client.bottom};
        FillRect(dc, &panel, GetSysColorBrush(COLOR_BTNFACE));
        RECT image = ScaledRect(kImage, dpi);
        if (form) image.bottom += form->extra;
        PaintMessageBubble(dc, image.left, image.top + (image.bottom - image.top - Scaled(48, dpi)) / 2, dpi);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void RegisterBoxClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = BoxProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kMessageOKClass;
    registered = RegisterClassExW(&wc) != 0;
}

void PlaceBox(HWND box, HWND owner, UINT dpi, int extra) {
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(box, GWL_STYLE));
    const DWORD ex_style = static_cast<DWORD>(GetWindowLongPtrW(box, GWL_EXSTYLE));
    RECT r{0, 0, Scaled(kClientWidth, dpi), Scaled(kClientHeight, dpi) + extra};
    AdjustWindowRectEx(&r, style, FALSE, ex_style);
    RECT around{};
    if (!owner || !GetWindowRect(owner, &around)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &around, 0);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    SetWindowPos(box, nullptr, around.left + (around.right - around.left - w) / 2,
                 around.top + (around.bottom - around.top - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// FormCreate and the settings of the form resource.
bool CreateBox(TMessageOKForm* form, HWND owner) {
    RegisterBoxClass();
    // The owner's screen; the box shows over it.
    const UINT dpi = DpiOf(owner);
    form->dpi = dpi;
    form->font = CreatePixelFont(L"Tahoma", Scaled(11, dpi), false);
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    if (!CreateWindowExW(WS_EX_DLGMODALFRAME, kMessageOKClass, L"Сообщение", style, 0, 0, 0, 0, owner, nullptr,
                         GetModuleHandleW(nullptr), form)) {
        return false;
    }
    HWND hwnd = form->hwnd;
    PlaceBox(hwnd, owner, dpi, 0);
    LabelArgs text;
    text.parent = hwnd;
    text.id = kTextId;
    text.font = form->font.get();
    text.owner_draw = true;
    form->Text = CreateLabel(text);
    const RECT text_at = ScaledRect(kText, dpi);
    MoveWindow(form->Text, text_at.left, text_at.top, text_at.right - text_at.left, text_at.bottom - text_at.top,
               FALSE);
    form->glyphs = CheckMarkGlyphs(dpi);
    ButtonArgs ok;
    ok.parent = hwnd;
    ok.id = kOkId;
    ok.text = L"OK";
    ok.x = Scaled(240, dpi);
    ok.y = Scaled(kClientHeight - kPanelHeight + 8, dpi);
    ok.width = Scaled(93, dpi);
    ok.height = Scaled(25, dpi);
    ok.font = form->font.get();
    ok.images = form->glyphs.get();
    ok.is_default = true;
    form->BitBtn1 = CreateButton(ok);
    form->t = 30;
    SetTimer(hwnd, kTimerId, 1000, nullptr);
    return true;
}

// A message taller than the label, as GDI measures it wrapped to the
// label's width, makes the label and the box as much taller; the button
// strip moves down with the bottom.
void FitMessage(TMessageOKForm* form, const std::wstring& message, HWND owner) {
    RECT text = ScaledRect(kText, form->dpi);
    RECT measured{0, 0, text.right - text.left, 0};
    HDC dc = GetDC(form->Text);
    HGDIOBJ old = SelectObject(dc, form->font.get());
    DrawTextW(dc, message.c_str(), static_cast<int>(message.size()), &measured,
              DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(form->Text, dc);
    const int extra = measured.bottom - (text.bottom - text.top);
    if (extra <= 0) return;
    form->extra = extra;
    MoveWindow(form->Text, text.left, text.top, text.right - text.left, text.bottom - text.top + extra, FALSE);
    RECT ok;
    GetWindowRect(form->BitBtn1, &ok);
    MapWindowPoints(nullptr, form->hwnd, reinterpret_cast<POINT*>(&ok), 2);
    MoveWindow(form->BitBtn1, ok.left, ok.top + extra, ok.right - ok.left, ok.bottom - ok.top, FALSE);
    PlaceBox(form->hwnd, owner, form->dpi, extra);
}

bool IsEnter(const MSG& msg, HWND box) {
    return msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && (msg.hwnd == box || IsChild(box, msg.hwnd));
}

}  // namespace

int MessageOK(const std::wstring& caption, const std::wstring& message, int seconds, HWND owner) {
    TMessageOKForm form;
    if (!CreateBox(&form, owner)) return 2;
    SetWindowTextW(form.hwnd, caption.c_str());
    SetWindowTextW(form.Text, message.c_str());
    FitMessage(&form, message, owner);
    form.t = seconds;

    const bool owner_was_enabled = owner && IsWindowEnabled(owner);
    if (owner_was_enabled) EnableWindow(owner, FALSE);
    ShowWindow(form.hwnd, SW_SHOW);
    SetFocus(form.BitBtn1);
    MSG msg;
    while (form.modal_result == 0) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            EndModal(&form, 2);
            break;
        }
        if (IsEnter(msg, form.hwnd)) {
            EndModal(&form, 1);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Give the owner back its input before the box goes, so it is reactivated.
    if (owner_was_enabled) EnableWindow(owner, TRUE);
    KillTimer(form.hwnd, kTimerId);
    DestroyWindow(form.hwnd);
    if (owner) SetActiveWindow(owner);
    return form.modal_result;
}

}  // namespace quill::viewers
