// One small creator per control the viewers use. Each takes a struct of
// settings whose defaults are the common case.
#pragma once

#include <windows.h>
#include <commctrl.h>

namespace quill::viewers {

// Loads the common controls (status bar, tooltips, buttons of version 6).
void InitControls();

struct ButtonArgs {
    HWND parent = nullptr;
    int id = 0;
    const wchar_t* text = L"";
    int x = 0, y = 0, width = 75, height = 25;
    HFONT font = nullptr;
    HIMAGELIST images = nullptr;  // shown left of the text; borrowed
    bool is_default = false;      // BS_DEFPUSHBUTTON
};
// A push button, a tab stop; its picture (if any) stands left of the text.
HWND CreateButton(const ButtonArgs& args);
// Sets the picture that stands left of a button's text (borrowed).
void SetButtonImages(HWND button, HIMAGELIST images);

struct LabelArgs {
    HWND parent = nullptr;
    int id = 0;
    const wchar_t* text = L"";
    HFONT font = nullptr;
    bool wrap = false;        // else one line cut at the right edge
    bool owner_draw = false;  // the parent paints it (WM_DRAWITEM)
};
// A static text; "&" is shown as it is. Takes mouse messages, so a tooltip
// can be attached.
HWND CreateLabel(const LabelArgs& args);

// A tooltip window for `parent`'s controls; AddTooltip shows `text` while
// the mouse rests on `tool`.
HWND CreateTooltips(HWND parent);
void AddTooltip(HWND tooltips, HWND parent, HWND tool, const wchar_t* text);

// A status bar along the bottom of `parent`, with a size grip and one
// simple panel; SetStatusText sets that panel's text.
HWND CreateStatusBar(HWND parent, int id, HFONT font);
void SetStatusText(HWND status_bar, const wchar_t* text);

// Height of the text line of `font` in pixels (tmHeight), as a label that
// sizes itself to its text takes.
int TextHeight(HWND window, HFONT font);

}  // namespace quill::viewers
