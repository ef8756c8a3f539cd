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
#include <deque>
#include <future>
#include <map>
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

// The twelve decoy pictures for one credit: each background with the
// header and the credit drawn, kept as a canvas (which is the decoy bitmap
// file as it stands), and encoded as PNG and JPEG. A decoy depends only on
// its background, its format and the credit, so each item is made once, by
// whichever thread asks for it first: a writer, or the thread PrepareAll
// starts. Chain pictures draw their texts on a copy of the decoy canvas.
class PictureCache {
public:
    explicit PictureCache(std::string credit);
    ~PictureCache();  // stops the preparing thread and waits for it
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    const std::string& Credit() const { return credit_; }

    // Background `number` (0 … 11) with the header and the credit drawn:
    // PaintPicture of no request on it. Made on first use; while another
    // thread makes it, the caller makes one nobody has begun, rather than
    // wait idle.
    const Canvas& DecoyCanvas(int number);

    // The decoy on background `number` in `format`: for a bitmap the decoy
    // canvas's file, else encoded on first use (with the other format).
    std::string_view Decoy(int number, PictureFormat format);
    // The CRC-32 of Decoy(number, format), taken once when it was made.
    std::uint32_t DecoyCrc(int number, PictureFormat format);

    // Starts a thread that makes every decoy canvas, then every encoded
    // decoy, so that a run finds them ready; the writers make any item it
    // has not reached yet themselves. Does nothing when started before. An
    // error stops the thread quietly: the writer that asks for the item
    // meets it again.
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
    // Item `number` of `slots`, made by make(number) on first use. While
    // another thread makes it, the caller makes one nobody has begun,
    // rather than wait idle.
    template <typename T, typename Make>
    const T& Made(std::array<Slot<T>, kBackgroundCount>& slots, int number, Make make);
    // Makes the item of `slots` with the highest number nobody has begun,
    // by make(number); false when there is none or making it failed.
    template <typename T, typename Make>
    bool MakeAnUnbegun(std::array<Slot<T>, kBackgroundCount>& slots, Make make);
    void Prepare();  // the preparing thread's work

    std::string credit_;
    struct Painted {
        Canvas canvas;
        std::uint32_t crc = 0;  // of canvas.File()
    };
    const Painted& DecoyPicture(int number);
    std::array<Slot<Painted>, kBackgroundCount> painted_;
    struct Encodings {  // indexed by PictureFormat; the bitmap's left empty
        std::array<PictureString, 3> bytes;
        std::array<std::uint32_t, 3> crc;
    };
    const Encodings& EncodedDecoys(int number);
    Encodings MakeEncodings(int number);  // encodes, caching nothing
    std::array<Slot<Encodings>, kBackgroundCount> encoded_;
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

// Draws the texts of `layout` a decoy lacks (all but the header and the
// credit) onto a copy of `decoy`, the decoy canvas of the same background:
// the same pixels as PaintPicture(layout, background), since the header
// ends above the first box and the credit starts below the last.
Canvas PaintOnDecoy(const PictureLayout& layout, const Canvas& decoy);

// The same for the layout of `request` with the credit `credit`.
Canvas PaintPicture(const FragmentRequest& request, const Canvas& background, std::string_view credit);

// The bytes of a picture file, and whether all its texts found room
// (PictureLayout::cut unset).
struct PictureFile {
    PictureString bytes;
    bool whole = true;
};

// Chain pictures made ahead of their turn, one after another on a thread of
// their own (whose memory then serves picture after picture). The chain
// pass knows every file of a phrase before it writes the first, and which
// background each picture will draw; the picture writer then takes the
// finished bytes at the picture's turn, and writes the file as it would have.
class PicturesAhead {
public:
    PicturesAhead() = default;
    ~PicturesAhead();  // drops what is waiting, finishes the picture at hand
    PicturesAhead(const PicturesAhead&) = delete;
    PicturesAhead& operator=(const PicturesAhead&) = delete;

    // Queues `request`'s picture in `format` on background `number` of
    // `cache`, replacing any earlier one for the same file. Throws
    // std::system_error when the thread cannot start.
    void Start(const FragmentRequest& request, PictureFormat format, int number, std::shared_ptr<PictureCache> cache);

    // The file made for exactly this request, format and background, waiting
    // for it if need be (and rethrowing what making it threw); none when
    // nothing like it was started. Each is taken once.
    std::optional<PictureFile> Take(const FragmentRequest& request, PictureFormat format, int number);

    // Forgets every picture not taken.
    void Clear();

private:
    struct Job {
        FragmentRequest request;
        PictureFormat format;
        int number;
        std::shared_ptr<PictureCache> cache;
        std::promise<PictureFile> promise{};
    };
    void Work();  // the thread: makes the queued pictures in order

    std::map<std::string, std::pair<std::shared_ptr<Job>, std::future<PictureFile>>> jobs_;  // by file name
    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::shared_ptr<Job>> queue_;
    bool stop_ = false;
    std::thread worker_;
};

// The encoded picture file for `request` in `format` on background `number` of `cache`.
PictureFile PictureBytes(const FragmentRequest& request, PictureFormat format, int number, PictureCache& cache);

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
// "ОШИБКА: текст не поместился на картинке: " with its path. A picture made
// ahead for this request and background (env.pictures_ahead) is written as
// it is.
void SavePicture(const FragmentRequest& request, WriterEnv& env);

}  // namespace quill
