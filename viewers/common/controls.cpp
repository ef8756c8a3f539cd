#include "common/controls.h"

namespace quill::viewers {
namespace {

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

void SetFont(HWND control, HFONT font) {
    if (control && font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

}  // namespace

void InitControls() {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
}

HWND CreateButton(const ButtonArgs& args) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (args.is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND button = CreateWindowExW(0, L"BUTTON", args.text, style, args.x, args.y, args.width, args.height,
                                  args.parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.id)),
                                  Instance(), nullptr);
    SetFont(button, args.font);
    if (button && args.images) SetButtonImages(button, args.images);
    return button;
}

void SetButtonImages(HWND button, HIMAGELIST images) {
    BUTTON_IMAGELIST list{};
    list.himl = images;
    list.margin = RECT{4, 0, 0, 0};
    list.uAlign = BUTTON_IMAGELIST_ALIGN_LEFT;
    SendMessageW(button, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list));
}

HWND CreateLabel(const LabelArgs& args) {
    DWORD style = WS_CHILD | WS_VISIBLE | SS_NOPREFIX | SS_NOTIFY;
    style |= args.owner_draw ? SS_OWNERDRAW : (args.wrap ? SS_LEFT : SS_LEFTNOWORDWRAP);
    HWND label = CreateWindowExW(0, L"STATIC", args.text, style, 0, 0, 0, 0, args.parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.id)), Instance(), nullptr);
    SetFont(label, args.font);
    return label;
}

HWND CreateTooltips(HWND parent) {
    return CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr,
                           Instance(), nullptr);
}

void AddTooltip(HWND tooltips, HWND parent, HWND tool, const wchar_t* text) {
    if (!tooltips || !tool) return;
    TTTOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = parent;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = const_cast<wchar_t*>(text);
    SendMessageW(tooltips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

HWND CreateStatusBar(HWND parent, int id, HFONT font) {
    HWND bar = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0,
                               parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
    SetFont(bar, font);
    SendMessageW(bar, SB_SIMPLE, TRUE, 0);
    return bar;
}

void SetStatusText(HWND status_bar, const wchar_t* text) {
    SendMessageW(status_bar, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(text));
}

int TextHeight(HWND window, HFONT font) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return tm.tmHeight;
}

}  // namespace quill::viewers
