#include "common/pictures.h"

#include "common/app.h"

#include <cstdint>
#include <functional>

namespace quill::viewers {
namespace {

// Drawn over this colour, then made transparent; no glyph uses it.
constexpr COLORREF kKey = RGB(255, 0, 255);

// Makes `draw`, which draws at 96 dpi, draw at `dpi` on `dc` while it
// lives. At 96 dpi it changes nothing, so the pixels stay as designed.
class DpiTransform {
public:
    DpiTransform(HDC dc, UINT dpi) : dc_(dc) {
        if (dpi == 96) return;
        old_mode_ = SetGraphicsMode(dc, GM_ADVANCED);
        GetWorldTransform(dc, &old_);
        const float scale = static_cast<float>(dpi) / 96.0f;
        XFORM by{scale, 0, 0, scale, 0, 0};
        ModifyWorldTransform(dc, &by, MWT_LEFTMULTIPLY);
    }
    ~DpiTransform() {
        if (old_mode_ == 0) return;
        SetWorldTransform(dc_, &old_);
        SetGraphicsMode(dc_, old_mode_);
    }
    DpiTransform(const DpiTransform&) = delete;
    DpiTransform& operator=(const DpiTransform&) = delete;

private:
    HDC dc_;
    int old_mode_ = 0;
    XFORM old_{};
};

// Draws one glyph with GDI into a 32-bit bitmap whose background becomes
// transparent, and adds it to `list`. `draw` draws at 96 dpi, where the
// glyph is `design` pixels square.
void AddGlyph(HIMAGELIST list, int design, UINT dpi, const std::function<void(HDC)>& draw) {
    const int size = Scaled(design, dpi);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    GdiObject<HBITMAP> bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap.get() || !bits) return;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap.get());
    GdiObject<HBRUSH> key(CreateSolidBrush(kKey));
    RECT all{0, 0, size, size};
    FillRect(dc, &all, key.get());
    {
        DpiTransform at_dpi(dc, dpi);
        draw(dc);
    }
    GdiFlush();
    auto* px = static_cast<std::uint32_t*>(bits);
    const std::uint32_t key_bgr = 0x00FF00FF;  // magenta as the DIB stores it
    for (int i = 0; i < size * size; ++i) {
        px[i] = (px[i] & 0x00FFFFFF) == key_bgr ? 0 : (px[i] | 0xFF000000u);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    ImageList_Add(list, bitmap.get(), nullptr);
}

void DrawLines(HDC dc, COLORREF colour, int width, std::initializer_list<POINT> points) {
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, width, colour));
    HGDIOBJ old = SelectObject(dc, pen.get());
    Polyline(dc, points.begin(), static_cast<int>(points.size()));
    SelectObject(dc, old);
}

void DrawCheck(HDC dc, COLORREF colour) {
    DrawLines(dc, colour, 3, {{2, 8}, {6, 12}, {13, 3}});
}

}  // namespace

ImageList CheckMarkGlyphs(UINT dpi) {
    ImageList list(ImageList_Create(Scaled(16, dpi), Scaled(16, dpi), ILC_COLOR32, 6, 0));
    const COLORREF green = RGB(0, 150, 0);
    const COLORREF red = RGB(200, 0, 0);
    const COLORREF grey = RGB(160, 160, 160);
    // Order of BCM_SETIMAGELIST: PBS_NORMAL, HOT, PRESSED, DISABLED, DEFAULTED, STYLUSHOT.
    for (COLORREF c : {green, green, red, grey, green, green}) {
        AddGlyph(list.get(), 16, dpi, [c](HDC dc) { DrawCheck(dc, c); });
    }
    return list;
}

ImageList SpeechBubbleGlyph(UINT dpi) {
    ImageList list(ImageList_Create(Scaled(32, dpi), Scaled(32, dpi), ILC_COLOR32, 1, 0));
    AddGlyph(list.get(), 32, dpi, [](HDC dc) {
        GdiObject<HPEN> pen(CreatePen(PS_SOLID, 2, RGB(0, 0, 0)));
        HGDIOBJ old_pen = SelectObject(dc, pen.get());
        HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        RoundRect(dc, 3, 4, 30, 23, 12, 12);
        SelectObject(dc, old_brush);
        SelectObject(dc, old_pen);
        DrawLines(dc, kKey, 2, {{10, 22}, {17, 22}});  // opening for the tail
        DrawLines(dc, RGB(0, 0, 0), 2, {{9, 21}, {7, 29}, {17, 21}});
    });
    return list;
}

ImageList ExitDoorGlyph(UINT dpi) {
    ImageList list(ImageList_Create(Scaled(32, dpi), Scaled(32, dpi), ILC_COLOR32, 1, 0));
    AddGlyph(list.get(), 32, dpi, [](HDC dc) {
        DrawLines(dc, RGB(0, 0, 0), 2, {{15, 4}, {27, 4}, {27, 28}, {15, 28}});  // frame, open left
        DrawLines(dc, RGB(0, 0, 0), 2, {{3, 16}, {21, 16}});                    // shaft
        DrawLines(dc, RGB(0, 0, 0), 2, {{15, 10}, {21, 16}, {15, 22}});          // head
    });
    return list;
}

void PaintMessageBubble(HDC dc, int x, int y, UINT dpi) {
    // Drawn at 96 dpi around the origin, then moved to (x, y) and scaled.
    POINT old_origin{};
    SetViewportOrgEx(dc, x, y, &old_origin);
    DpiTransform at_dpi(dc, dpi);
    x = 0;
    y = 0;
    GdiObject<HPEN> outline(CreatePen(PS_SOLID, 2, RGB(176, 176, 176)));
    HGDIOBJ old_pen = SelectObject(dc, outline.get());
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    RoundRect(dc, x + 2, y + 3, x + 46, y + 37, 16, 16);
    const POINT tail[] = {{x + 12, y + 35}, {x + 8, y + 46}, {x + 22, y + 35}};
    Polygon(dc, tail, 3);
    // Cover the bubble's border where the tail joins it.
    GdiObject<HPEN> white(CreatePen(PS_SOLID, 2, RGB(255, 255, 255)));
    SelectObject(dc, white.get());
    MoveToEx(dc, x + 13, y + 35, nullptr);
    LineTo(dc, x + 21, y + 35);
    // The exclamation mark.
    GdiObject<HBRUSH> dark(CreateSolidBrush(RGB(64, 64, 64)));
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, dark.get());
    const POINT bar[] = {{x + 21, y + 9}, {x + 27, y + 9}, {x + 26, y + 25}, {x + 22, y + 25}};
    Polygon(dc, bar, 4);
    Ellipse(dc, x + 21, y + 27, x + 28, y + 34);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    SetViewportOrgEx(dc, old_origin.x, old_origin.y, nullptr);
}

}  // namespace quill::viewers
