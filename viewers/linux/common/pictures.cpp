#include "common/pictures.h"

#include <initializer_list>

namespace quill::viewers {
namespace {

struct Point {
    double x, y;
};

void SetColour(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

Rgb Hex(unsigned rgb) {
    return {(rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

void RoundedRectangle(cairo_t* cr, double left, double top, double right, double bottom, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, right - radius, top + radius, radius, -G_PI / 2, 0);
    cairo_arc(cr, right - radius, bottom - radius, radius, 0, G_PI / 2);
    cairo_arc(cr, left + radius, bottom - radius, radius, G_PI / 2, G_PI);
    cairo_arc(cr, left + radius, top + radius, radius, G_PI, 3 * G_PI / 2);
    cairo_close_path(cr);
}

void Lines(cairo_t* cr, std::initializer_list<Point> points) {
    bool first = true;
    for (const Point& p : points) {
        if (first) cairo_move_to(cr, p.x, p.y);
        else cairo_line_to(cr, p.x, p.y);
        first = false;
    }
}

// A transparent size x size surface and a context drawing black lines of
// width 2 on it.
cairo_surface_t* Glyph(int size, void (*draw)(cairo_t* cr)) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 2);
    draw(cr);
    cairo_destroy(cr);
    return surface;
}

}  // namespace

cairo_surface_t* CheckMarkGlyph(Rgb colour) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    cairo_t* cr = cairo_create(surface);
    SetColour(cr, colour);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Lines(cr, {{2.5, 8.5}, {6.5, 12.5}, {13.5, 3.5}});
    cairo_stroke(cr);
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* SpeechBubbleGlyph() {
    return Glyph(32, [](cairo_t* cr) {
        // Round the bubble from where the tail leaves its bottom edge, then the tail.
        const double l = 4, t = 5, r = 29, b = 22, rad = 6;
        cairo_move_to(cr, 17, b);
        cairo_arc_negative(cr, r - rad, b - rad, rad, G_PI / 2, 0);
        cairo_arc_negative(cr, r - rad, t + rad, rad, 0, -G_PI / 2);
        cairo_arc_negative(cr, l + rad, t + rad, rad, -G_PI / 2, -G_PI);
        cairo_arc_negative(cr, l + rad, b - rad, rad, G_PI, G_PI / 2);
        cairo_line_to(cr, 7, 29);
        cairo_close_path(cr);
        cairo_stroke(cr);
    });
}

cairo_surface_t* ExitDoorGlyph() {
    return Glyph(32, [](cairo_t* cr) {
        Lines(cr, {{15, 5}, {27, 5}, {27, 28}, {15, 28}});  // the frame, open on its left
        Lines(cr, {{3, 16.5}, {21, 16.5}});                 // the shaft
        Lines(cr, {{15, 10}, {21.5, 16.5}, {15, 23}});      // the head
        cairo_stroke(cr);
    });
}

GtkWidget* GlyphImage(cairo_surface_t* glyph) {
    GtkWidget* image = gtk_image_new_from_surface(glyph);
    cairo_surface_destroy(glyph);
    return image;
}

void PaintMessageBubble(cairo_t* cr, double x, double y) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_set_line_width(cr, 2);
    RoundedRectangle(cr, 3, 4, 45, 36, 8);
    cairo_move_to(cr, 12, 35);
    cairo_line_to(cr, 8, 46);
    cairo_line_to(cr, 22, 35);
    cairo_close_path(cr);
    SetColour(cr, Hex(0xB0B0B0));
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);  // white over the outline where the tail joins the bubble
    SetColour(cr, Hex(0x404040));
    Lines(cr, {{21, 9}, {27, 9}, {26, 25}, {22, 25}});
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_arc(cr, 24.5, 30.5, 3.5, 0, 2 * G_PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

GdkPixbuf* ProgramIcon(int size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, size / 256.0, size / 256.0);  // drawn on a 256-unit square
    SetColour(cr, Hex(0x4A5058));
    RoundedRectangle(cr, 12, 24, 232, 208, 22);
    cairo_fill(cr);
    SetColour(cr, Hex(0xE4E7EB));
    RoundedRectangle(cr, 20, 32, 224, 200, 16);
    cairo_fill(cr);
    SetColour(cr, Hex(0x333840));
    RoundedRectangle(cr, 20, 32, 224, 78, 16);
    cairo_rectangle(cr, 20, 60, 204, 18);
    cairo_fill(cr);
    const unsigned dots[] = {0xE53935, 0x43A047, 0xFB8C00};
    for (int i = 0; i < 3; ++i) {
        SetColour(cr, Hex(dots[i]));
        cairo_arc(cr, 46 + 30 * i, 55, 10, 0, 2 * G_PI);
        cairo_fill(cr);
    }
    SetColour(cr, Hex(0xB0B6BE));
    for (const Point& line : {Point{100, 180}, Point{124, 150}, Point{148, 170}}) {
        cairo_rectangle(cr, 40, line.x, line.y - 40, 10);
        cairo_fill(cr);
    }
    const Point pointer[] = {{0, 0}, {0, 100}, {24, 78}, {40, 114}, {56, 107}, {40, 72}, {72, 72}};
    for (const Point& p : pointer) cairo_line_to(cr, 132 + p.x * 1.05, 118 + p.y * 1.05);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 18);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    SetColour(cr, Hex(0x1E66D0));
    cairo_fill(cr);
    cairo_destroy(cr);
    GdkPixbuf* icon = gdk_pixbuf_get_from_surface(surface, 0, 0, size, size);
    cairo_surface_destroy(surface);
    return icon;
}

}  // namespace quill::viewers
