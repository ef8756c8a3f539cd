// The values of the pages' controls and the settings they show, both ways,
// through whatever toolkit holds the controls.
//
//   Controls        what a toolkit's window reads and writes, by Item
//   ReadControls    the controls into Settings (refuses a bad variant code)
//   WriteControls   Settings into the controls
//   UpdateCounters  the labels that count the lines of their list
#pragma once

#include "window/pages.h"

#include <string>
#include <string_view>

namespace quill::window {

// The controls of a window, by Item (pages.h). A list's text has its lines
// separated by "\n" or "\r\n".
class Controls {
public:
    virtual ~Controls() = default;
    virtual std::string Text(Item item) const = 0;
    virtual void SetText(Item item, const std::string& text) = 0;
    // The number a spin edit holds, clipped to its limits; `fallback` when
    // it holds no number.
    virtual int Number(Item item, int fallback) const = 0;
    virtual void SetNumber(Item item, int value) = 0;
    virtual bool Checked(Item item) const = 0;
    virtual void SetChecked(Item item, bool checked) = 0;
};

// Sets `settings` from every control bound to one. When the variant code is
// neither empty nor a code, nothing is set and `error` says why.
bool ReadControls(const Controls& controls, Settings& settings, std::string& error);

// Shows `settings` in every control bound to one; a list's lines are joined
// by `line_break`.
void WriteControls(const Settings& settings, Controls& controls, std::string_view line_break);

// Writes the number of lines of each counted list into its label.
void UpdateCounters(Controls& controls);

}  // namespace quill::window
