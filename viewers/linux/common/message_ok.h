// MessageOK: the viewers' timed message box.
//
// A 343 x 117 modal box, white above a grey button strip: a 48 x 48 speech
// bubble on the left, the word-wrapped message right of it, and an OK button
// with a check mark. It closes by itself when its countdown runs out.
#pragma once

#include <gtk/gtk.h>

namespace quill::viewers {

// Shows the box over `owner` (centred on it, or on the screen when it is
// null), which takes no input meanwhile, and returns when the box has
// closed: 1 when OK was pressed (click, Enter or Space), 2 when the
// countdown, the title bar's close button or Escape ended it. The countdown
// starts at `seconds` and ticks every 1000 ms: a tick finding it above 0
// decrements it, the first tick finding it at 0 or below closes the box, so
// N seconds close it on the (N + 1)-th tick. A message taller than the
// label, in the desktop's font, makes the box taller.
int MessageOK(const char* caption, const char* message, int seconds, GtkWindow* owner);

}  // namespace quill::viewers
