#include "keyboard.h"

#include "wingui.h"

namespace quill::gui {

void DialogKeyboard::Start(HWND window, HWND first) {
    window_ = window;
    focus_ = first;
    framed_ = defaultButton_();
}

bool DialogKeyboard::TranslateKey(const MSG& msg) {
    const WPARAM key = KeyDownFor(window_, msg);
    if (key != VK_ESCAPE && key != VK_TAB && key != VK_RETURN) return false;
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;  // Ctrl+Tab: a tab in a list
    HWND focus = GetFocus();
    switch (key) {
        case VK_ESCAPE:
            return true;  // closes nothing, loses nothing
        case VK_TAB:
            if (HWND next = NextTabStop(tabStops_(), focus, GetKeyState(VK_SHIFT) < 0)) FocusByKeyboard(next);
            return true;
        default: {  // VK_RETURN
            if (IsMultiLineEdit(focus)) return false;  // a new line in a list
            HWND button = IsPushButton(focus) ? focus : defaultButton_();
            if (IsWindowVisible(button) && IsWindowEnabled(button)) PressButton(button);
            return true;
        }
    }
}

void DialogKeyboard::TrackFocus() {
    HWND focus = GetFocus();
    if (!focus || focus == focus_ || !IsChild(window_, focus)) return;
    focus_ = focus;
    // As in a dialog: a focused push button is the one Enter presses, and
    // shows it; elsewhere the default button does.
    HWND framed = IsPushButton(focus) ? focus : defaultButton_();
    if (framed == framed_) return;
    SendMessageW(framed_, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    SendMessageW(framed, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    framed_ = framed;
}

void DialogKeyboard::RestoreFocus() {
    HWND target = focus_;
    if (!target || !IsWindowVisible(target) || !IsWindowEnabled(target)) target = NextTabStop(tabStops_(), target, false);
    if (target) SetFocus(target);
    TrackFocus();
}

void DialogKeyboard::PageGone() {
    HWND focus = GetFocus();
    if (focus && IsChild(window_, focus) && !IsWindowVisible(focus)) {
        focus_ = nullptr;
        RestoreFocus();
    }
}

void DialogKeyboard::AroundWork(bool working, const std::function<void()>& change) {
    const HWND focused = focus_;
    change();
    if (working) {
        // A disabled button loses the focus: the next tab stop takes it meanwhile.
        if (focused && !IsWindowEnabled(focused)) {
            if (GetActiveWindow() == window_) RestoreFocus();
            focusBeforeWork_ = focused;
            focusDuringWork_ = focus_;
        }
        return;
    }
    if (focusBeforeWork_ && focus_ == focusDuringWork_) focus_ = focusBeforeWork_;
    focusBeforeWork_ = focusDuringWork_ = nullptr;
    if (GetActiveWindow() == window_) RestoreFocus();
}

}  // namespace quill::gui
