// Picture files (".bmp", ".png", ".jpg"): a 1000 x 500 picture of one of the
// twelve backgrounds with the header, and for a chain file the marker word,
// the fragment and the next path, each on a pale box, and the credit in the
// lower right corner; encoded by the file's extension.
#pragma once

#include "writers/image/backgrounds.h"
#include "writers/image/canvas.h"
#include "writers/image/text_draw.h"
#include "writers/request.h"
#include "writers/sink.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quill {

enum class PictureFormat { Bmp, Png, Jpeg };

// The format for a lower-cased extension (".bmp", ".png", ".jpg"), or none.
std::optional<PictureFormat> PictureFormatOf(std::string_view extension);

inline constexpr Rgb kTextBoxColour{255, 255, 230};  // the pale cream box behind each text

// The twelve backgrounds and the encoded decoy pictures for one credit. A
// decoy depends only on its background, its format and the credit, so each
// item is made once, by whichever thread asks for it first: a writer, or the
// thread PrepareAll starts. Bitmaps are not kept: one is written as fast as
// it is copied.
class PictureCache {
public:
    explicit PictureCache(std::string credit);
    ~PictureCache();  // stops the preparing thread and waits for it
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    const std::string& Credit() const { return credit_; }

    // Background `number` (0 … 11), drawn on first use.
    const Canvas& Background(int number);

    // The encoded decoy on background `number` in `format` (PNG or JPEG),
    // made on first use.
    const std::string& Decoy(int number, PictureFormat format);

    // Starts a thread that makes every background, then every decoy, so that
    // a run finds them ready; the writers make any item it has not reached
    // yet themselves. Does nothing when started before. An error stops the
    // thread quietly: the writer that asks for the item meets it again.
    void PrepareAll();

private:
    template <typename T>
    struct Slot {
        enum { kEmpty, kMaking, kReady } state = kEmpty;
        T value{};
    };
    // Returns slot's value, made by `make` unless ready or being made by
    // the other thread, in which case it waits.
    template <typename T, typename Make>
    const T& Get(Slot<T>& slot, Make make);
    void Prepare();  // the preparing thread's work

    std::string credit_;
    std::array<Slot<Canvas>, kBackgroundCount> backgrounds_;
    std::array<std::array<Slot<std::string>, 2>, kBackgroundCount> decoys_;  // PNG, JPEG
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<bool> stop_{false};
    std::thread preparing_;
};

// The cache of `env`, made for `env.credit_address` when missing or made
// for another credit.
PictureCache& PicturesOf(WriterEnv& env);

// What a line of a picture shows.
enum class PictureText { Header, Marker, Fragment, Label, NextPath, Credit };

// One line of text on a picture.
struct PictureLine {
    PictureText role = PictureText::Header;
    std::string text;  // UTF-8
    int x = 0, y = 0;  // the top-left corner of its cell
    TextStyle style;
    bool boxed = true;  // stands on a pale box; the credit does not
};

inline constexpr int kTextPoints = 20;      // the marker, fragment, label and path, when they fit
// 12 points (16 pixels, a printed page's body text): still read on a
// classroom screen; smaller, Cyrillic like "ш" and "щ" runs together.
inline constexpr int kSmallestPoints = 12;
inline constexpr int kTextsBottom = 480;    // the boxes end above the credit

// Where the texts of `request` go. The header stands at (50, 10) in 30 pt
// bold. A fragment's marker word starts at (50, 100) in 20 pt, the fragment
// (bold) follows, then 36 pixels lower "СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:" and the
// next path (bold), each line one pixel below the one before. A text that
// fits between x = 50 and the right edge stays on one line; a longer one is
// wrapped to 900 pixels, a path after its delimiters, a fragment between
// words, anything else between characters, and what follows moves down by
// the lines added. When the last box would end below kTextsBottom, all four
// texts are set a point smaller, down to kSmallestPoints; when they still
// do not fit there, the fragment's last lines are left out (and only if
// the path alone is too long, its last lines) and `cut` is set. Last come the credit's
// shadow (black, one pixel right of and below) and the credit (white), in
// 8 pt at (900, 480), without boxes.
struct PictureLayout {
    std::vector<PictureLine> lines;  // in the order they are drawn
    int points = kTextPoints;        // the size of the marker, fragment, label and path
    bool cut = false;                // some lines left out
};
PictureLayout LayOutPicture(const FragmentRequest& request, std::string_view credit);

// Draws `layout` onto a copy of `background`.
Canvas PaintPicture(const PictureLayout& layout, const Canvas& background);

// The same for the layout of `request` with the credit `credit`.
Canvas PaintPicture(const FragmentRequest& request, const Canvas& background, std::string_view credit);

// Encodes `canvas` in `format` into `out`.
void EncodePicture(const Canvas& canvas, PictureFormat format, ByteSink& out);

// The bytes of the picture file for `request` in `format` on background
// `background` (0 … 11), from the cache of `env`. Returns false when texts
// had to be cut (PictureLayout::cut).
bool WritePictureOn(const FragmentRequest& request, PictureFormat format, int background, WriterEnv& env, ByteSink& out);

// The same with the background drawn from `env.random` (Random(12), the only
// number drawn). Returns the background number.
int WritePicture(const FragmentRequest& request, PictureFormat format, WriterEnv& env, ByteSink& out);

// Writes `request.FileName` in the format its extension names, as a new
// file; the background is drawn before the file is created. Throws
// FileError (also when an entry is already there, which stays as it was);
// a file left half-written by an error is removed, so that it
// is not taken for a finished one. Any other extension writes nothing. A
// picture whose texts had to be cut is written, and env.ui logs
// "ОШИБКА: текст не поместился на картинке: " with its path.
void SavePicture(const FragmentRequest& request, WriterEnv& env);

}  // namespace quill
