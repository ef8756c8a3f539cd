// The keyboard of a window that is not a dialog box but behaves like one
// (IsDialogMessage would put its edit boxes in a mode whose Esc closes their
// parent): Tab and Shift+Tab go through the tab stops, Enter presses the
// focused push button or the default one, Esc does nothing, and the focus
// comes back where it was when the window is active again.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace quill::gui {

class DialogKeyboard {
public:
    // `tabStops` gives the controls in the order Tab visits them (hidden and
    // disabled ones are skipped, so one list serves every page);
    // `defaultButton` is the button Enter presses when no push button has
    // the focus.
    DialogKeyboard(std::function<std::vector<HWND>()> tabStops, std::function<HWND()> defaultButton)
        : tabStops_(std::move(tabStops)), defaultButton_(std::move(defaultButton)) {}

    // Once the controls of `window` exist: the focus is to start on `first`.
    void Start(HWND window, HWND first);
    // For a message about to be dispatched: true when it used the message.
    bool TranslateKey(const MSG& msg);
    // After each message: notes which control has the focus (it gets the
    // focus back later), and draws a focused push button as the default one.
    void TrackFocus();
    // Gives the focus back to the control that had it, or to the next tab
    // stop when that one is hidden or disabled now.
    void RestoreFocus();
    // The page of the focused control went away: the focus moves to a tab stop shown.
    void PageGone();
    // Runs `change`, which enables or disables controls as work starts
    // (`working`) or ends. A focused button that work disables hands the
    // focus to the next tab stop meanwhile and gets it back when work ends,
    // unless the user moved on.
    void AroundWork(bool working, const std::function<void()>& change);

private:
    std::function<std::vector<HWND>()> tabStops_;
    std::function<HWND()> defaultButton_;
    HWND window_ = nullptr;
    HWND focus_ = nullptr;   // the control that had the focus last
    HWND framed_ = nullptr;  // the button drawn as the default one
    // When work disabled the focused button: that button, and where the focus went.
    HWND focusBeforeWork_ = nullptr, focusDuringWork_ = nullptr;
};

}  // namespace quill::gui
