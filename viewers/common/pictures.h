// The viewers' small pictures, drawn by code when a window is created:
// button glyphs as image lists (transparent background) and the message
// box's speech bubble.
#pragma once

#include <windows.h>
#include <commctrl.h>

namespace quill::viewers {

// Owns an image list and destroys it. A button only borrows its list, so
// the window that owns the button keeps this alive as long as the button.
class ImageList {
public:
    ImageList() = default;
    explicit ImageList(HIMAGELIST list) : list_(list) {}
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;
    ImageList(ImageList&& other) noexcept : list_(other.list_) { other.list_ = nullptr; }
    ImageList& operator=(ImageList&& other) noexcept {
        if (this != &other) {
            if (list_) ImageList_Destroy(list_);
            list_ = other.list_;
            other.list_ = nullptr;
        }
        return *this;
    }
    ~ImageList() {
        if (list_) ImageList_Destroy(list_);
    }
    HIMAGELIST get() const { return list_; }

private:
    HIMAGELIST list_ = nullptr;
};

// The sizes below are at 96 dpi; each picture is drawn for a screen of
// `dpi`, at its size scaled to that screen.

// A 16 x 16 check mark in the six button states that BCM_SETIMAGELIST
// takes (normal, hot, pressed, disabled, default, stylus-hot): green,
// red when pressed, grey when disabled.
ImageList CheckMarkGlyphs(UINT dpi);

// 32 x 32 black line drawings on a transparent background, one image each:
// the outline of a speech bubble ("Привет"), and an arrow pointing right
// into a door frame open on its left side ("Выход").
ImageList SpeechBubbleGlyph(UINT dpi);
ImageList ExitDoorGlyph(UINT dpi);

// Paints the message box's 48 x 48 picture with its top left at (x, y): a
// white speech bubble, lightly outlined, holding a dark-grey exclamation mark.
void PaintMessageBubble(HDC dc, int x, int y, UINT dpi);

}  // namespace quill::viewers
