// Identifiers of the generator window's controls (GetDlgCtrlID), shared with
// the test program that drives the window from outside. A control of the
// pages or the frame is numbered by its Item (window/items.h).
#pragma once

#include "window/items.h"

namespace quill::gui::ids {

constexpr int Of(window::Item item) { return static_cast<int>(item); }

enum : int {
    kPageControl = 100,
    kPageSimple = 130,  // the panels of the pages, in the order of window::Page
    kPageDir = 131,
    kPageFiles = 132,
};

// The system-menu items that show the step pages and the settings buttons,
// and "О программе...".
inline constexpr unsigned kStepPagesCommand = 0x0100;
inline constexpr unsigned kAboutCommand = 0x0110;

// Window class and caption of the generator window.
inline constexpr const wchar_t* kWindowClass = L"QuillGeneratorWindow";
inline constexpr const wchar_t* kCaption = L"Quill";

}  // namespace quill::gui::ids
