// The viewers' small pictures, drawn with cairo when a window is made: the
// button glyphs (transparent background), the message box's speech bubble
// and the program icon.
#pragma once

#include <gtk/gtk.h>

namespace quill::viewers {

struct Rgb {
    double r, g, b;  // 0 .. 1
};

// A 16 x 16 check mark in `colour`: the OK button's glyph, green normally,
// grey when disabled, red while pressed.
cairo_surface_t* CheckMarkGlyph(Rgb colour);

// 32 x 32 black line drawings: the outline of a speech bubble ("Привет"),
// and an arrow pointing right into a door frame open on its left ("Выход").
cairo_surface_t* SpeechBubbleGlyph();
cairo_surface_t* ExitDoorGlyph();

// An image widget showing `glyph`; takes over the caller's reference.
GtkWidget* GlyphImage(cairo_surface_t* glyph);

// Paints the message box's 48 x 48 picture with its top left at (x, y): a
// white speech bubble, lightly outlined, holding a dark-grey exclamation mark.
void PaintMessageBubble(cairo_t* cr, double x, double y);

// The program icon at size x size pixels: a light grey application window
// with a dark title bar holding a red, a green and an orange dot, and a blue
// mouse pointer over its lower right corner.
GdkPixbuf* ProgramIcon(int size);

}  // namespace quill::viewers
