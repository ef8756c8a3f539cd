#include "picture.h"

#include "base/messages.h"
#include "base/text.h"
#include "writers/image/encoders.h"
#include "writers/image/text_draw.h"
#include "writers/image/text_wrap.h"
#include "writers/kept_for_next.h"
#include "writers/writes_behind.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace quill {

std::optional<PictureFormat> PictureFormatOf(std::string_view extension) {
    if (extension == ".bmp") return PictureFormat::Bmp;
    if (extension == ".png") return PictureFormat::Png;
    if (extension == ".jpg") return PictureFormat::Jpeg;
    return std::nullopt;
}

namespace {

constexpr int kLeft = 50;          // where every text but the credit starts
constexpr int kWrapWidth = 900;    // a wrapped line keeps 50 pixels from the right edge as from the left
constexpr int kLineGap = 1;        // between two boxes of one group
constexpr int kGroupGap = 36;      // added between the fragment and the label

// The lines of `text` at `style`'s size: the text whole when it fits
// between kLeft and the right edge, else wrapped.
std::vector<std::string_view> LinesOf(std::string_view text, const TextStyle& style, LineBreaks breaks) {
    if (kLeft + MeasureText(text, style).width <= kBackgroundWidth) return {text};
    return WrapText(text, style, kWrapWidth, breaks);
}

}  // namespace

PictureLayout LayOutPicture(const FragmentRequest& request, std::string_view credit) {
    constexpr Rgb kBlack{0, 0, 0};
    PictureLayout layout;
    layout.lines.push_back({PictureText::Header, "ЭТО ГРАФИЧЕСКИЙ ФАЙЛ (ИЗОБРАЖЕНИЕ).", kLeft, 10, {30, true, kBlack}});
    if (!request.Fragment.empty()) {
        struct Group {
            PictureText role;
            std::string_view text;
            bool bold;
            LineBreaks breaks;
            int gap_before;
            TextStyle style{};
            int pitch = 0;  // from the top of one line's box to the next
            std::vector<std::string_view> lines{};
        };
        std::vector<Group> groups = {{PictureText::Marker, MarkerWord(request), false, LineBreaks::Words, 0},
                                     {PictureText::Fragment, request.Fragment, true, LineBreaks::Words, 0}};
        if (!request.NextFileName.empty()) {
            groups.push_back({PictureText::Label, "СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:", false, LineBreaks::Words, kGroupGap});
            groups.push_back({PictureText::NextPath, request.NextFileName, true, LineBreaks::PathDelimiters, 0});
        }
        // Where the last box ends.
        const auto bottom = [&] {
            int y = 100;
            for (const Group& group : groups) y += group.gap_before + static_cast<int>(group.lines.size()) * group.pitch;
            return y - kLineGap;
        };
        for (int points = kTextPoints; points >= kSmallestPoints; --points) {
            for (Group& group : groups) {
                group.style = {points, group.bold, kBlack};
                group.pitch = MeasureText("", group.style).height + kLineGap;
                group.lines = LinesOf(group.text, group.style, group.breaks);
            }
            layout.points = points;
            if (bottom() <= kTextsBottom) break;
        }
        if (bottom() > kTextsBottom) {
            // Even the floor is too large: the fragment gives up its last
            // lines first, so that the path, the link to the next file, stays.
            layout.cut = true;
            Group& fragment = groups[1];
            const int excess = bottom() - kTextsBottom;
            const auto drop = std::min(fragment.lines.size(), static_cast<std::size_t>((excess + fragment.pitch - 1) / fragment.pitch));
            fragment.lines.resize(fragment.lines.size() - drop);
        }
        int y = 100;
        for (const Group& group : groups) {
            y += group.gap_before;
            for (std::string_view line : group.lines) {
                if (y + group.pitch - kLineGap > kTextsBottom) break;  // only a path too long for any picture
                layout.lines.push_back({group.role, std::string(line), kLeft, y, group.style});
                y += group.pitch;
            }
        }
    }
    // White with a thin black shadow, on no box.
    layout.lines.push_back({PictureText::Credit, std::string(credit), 901, 481, {8, false, kBlack}, false});
    layout.lines.push_back({PictureText::Credit, std::string(credit), 900, 480, {8, false, {255, 255, 255}}, false});
    return layout;
}

namespace {

void Draw(Canvas& canvas, const PictureLine& line) {
    DrawText(canvas, line.x, line.y, line.text, line.style, line.boxed ? std::optional<Rgb>(kTextBoxColour) : std::nullopt);
}

bool OnDecoys(PictureText role) { return role == PictureText::Header || role == PictureText::Credit; }

}  // namespace

Canvas PaintPicture(const PictureLayout& layout, const Canvas& background) {
    Canvas canvas = background;
    for (const PictureLine& line : layout.lines) Draw(canvas, line);
    return canvas;
}

Canvas PaintOnDecoy(const PictureLayout& layout, const Canvas& decoy) {
    Canvas canvas = decoy;
    for (const PictureLine& line : layout.lines)
        if (!OnDecoys(line.role)) Draw(canvas, line);
    return canvas;
}

Canvas PaintPicture(const FragmentRequest& request, const Canvas& background, std::string_view credit) {
    return PaintPicture(LayOutPicture(request, credit), background);
}

void EncodePicture(const Canvas& canvas, PictureFormat format, ByteSink& out) {
    switch (format) {
        case PictureFormat::Bmp: EncodeBmp(canvas, out); break;
        case PictureFormat::Png: EncodePng(canvas, out); break;
        case PictureFormat::Jpeg: EncodeJpeg(canvas, out); break;
    }
}

namespace {

// Collects encoded bytes into a string.
struct EncodedSink final : ByteSink {
    PictureString& bytes;
    explicit EncodedSink(PictureString& into) : bytes(into) {}
    void Write(const void* data, std::size_t size) override { bytes.append(static_cast<const char*>(data), size); }
    using ByteSink::Write;
};

// A compressed picture's bytes are gathered in memory kept for the next
// picture, then copied once into a string of their size: a string grown
// picture by picture took fresh memory at every doubling, a page fault per
// 4 KB, and that was a twentieth of a run.
struct EncodedScratch {
    PictureString bytes;
};

PictureString Encoded(const Canvas& canvas, PictureFormat format) {
    if (format == PictureFormat::Bmp) return PictureString(canvas.File());  // the canvas is the file
    KeptForNext<EncodedScratch> kept([] { return std::make_unique<EncodedScratch>(); });
    PictureString& scratch = kept->bytes;
    scratch.clear();
    EncodedSink sink(scratch);
    EncodePicture(canvas, format, sink);
    return PictureString(scratch.data(), scratch.size());
}

}  // namespace

PictureCache::PictureCache(std::string credit) : credit_(std::move(credit)) {}

PictureCache::~PictureCache() {
    stop_ = true;
    if (preparing_.joinable()) preparing_.join();
}

template <typename T, typename Make>
const T& PictureCache::Get(Slot<T>& slot, Make make) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return slot.state != Slot<T>::kMaking; });
    if (slot.state == Slot<T>::kReady) return slot.value;
    slot.state = Slot<T>::kMaking;
    lock.unlock();
    T value;
    try {
        value = make();
    } catch (...) {
        lock.lock();
        slot.state = Slot<T>::kEmpty;
        changed_.notify_all();
        throw;
    }
    lock.lock();
    slot.value = std::move(value);
    slot.state = Slot<T>::kReady;
    changed_.notify_all();
    return slot.value;
}

const Canvas& PictureCache::DecoyCanvas(int number) { return DecoyPicture(number).canvas; }

const PictureCache::Painted& PictureCache::DecoyPicture(int number) {
    const auto make = [this](int n) {
        // Drawn straight onto the background, which nothing else needs.
        Painted painted{DrawBackground(n)};
        for (const PictureLine& line : LayOutPicture(FragmentRequest{}, credit_).lines) Draw(painted.canvas, line);
        painted.crc = Crc32(painted.canvas.File());
        return painted;
    };
    return Made(painted_, number, make);
}

template <typename T, typename Make>
const T& PictureCache::Made(std::array<Slot<T>, kBackgroundCount>& slots, int number, Make make) {
    auto& slot = slots.at(static_cast<std::size_t>(number));
    const auto being_made = [&] {
        std::lock_guard lock(mutex_);
        return slot.state == Slot<T>::kMaking;
    };
    while (!stop_ && being_made() && MakeAnUnbegun(slots, make)) {
    }
    return Get(slot, [&] { return make(number); });
}

template <typename T, typename Make>
bool PictureCache::MakeAnUnbegun(std::array<Slot<T>, kBackgroundCount>& slots, Make make) {
    std::unique_lock lock(mutex_);
    // The preparing thread goes up from the first; this goes down from the last.
    int number = kBackgroundCount - 1;
    while (number >= 0 && slots[static_cast<std::size_t>(number)].state != Slot<T>::kEmpty) --number;
    if (number < 0) return false;
    auto& slot = slots[static_cast<std::size_t>(number)];
    slot.state = Slot<T>::kMaking;
    lock.unlock();
    T made;
    try {
        made = make(number);
    } catch (...) {
        // Whoever needs this item meets the error again.
        lock.lock();
        slot.state = Slot<T>::kEmpty;
        changed_.notify_all();
        return false;
    }
    lock.lock();
    slot.value = std::move(made);
    slot.state = Slot<T>::kReady;
    changed_.notify_all();
    return true;
}

PictureCache::Encodings PictureCache::MakeEncodings(int number) {
    const Canvas& decoy = DecoyCanvas(number);
    Encodings encoded;
    for (PictureFormat each : {PictureFormat::Png, PictureFormat::Jpeg}) {
        const auto i = static_cast<std::size_t>(each);
        encoded.bytes[i] = Encoded(decoy, each);
        encoded.crc[i] = Crc32(encoded.bytes[i]);
    }
    return encoded;
}

const PictureCache::Encodings& PictureCache::EncodedDecoys(int number) {
    return Made(encoded_, number, [this](int n) { return MakeEncodings(n); });
}

std::string_view PictureCache::Decoy(int number, PictureFormat format) {
    if (format == PictureFormat::Bmp) return DecoyCanvas(number).File();
    return EncodedDecoys(number).bytes[static_cast<std::size_t>(format)];
}

std::uint32_t PictureCache::DecoyCrc(int number, PictureFormat format) {
    if (format == PictureFormat::Bmp) return DecoyPicture(number).crc;
    return EncodedDecoys(number).crc[static_cast<std::size_t>(format)];
}

void PictureCache::PrepareAll() {
    if (preparing_.joinable()) return;
    try {
        preparing_ = std::thread([this] { Prepare(); });
    } catch (const std::system_error&) {
        // No thread to spare: the writers make every item as they need it.
    }
}

void PictureCache::Prepare() {
    try {
        for (int n = 0; n < kBackgroundCount && !stop_; ++n) DecoyCanvas(n);
        for (int n = 0; n < kBackgroundCount && !stop_; ++n) Decoy(n, PictureFormat::Png);
    } catch (...) {
        // Whoever asks for the item that failed meets the error again.
    }
}

PictureCache& PicturesOf(WriterEnv& env) {
    if (!env.pictures || env.pictures->Credit() != env.credit_address)
        env.pictures = std::make_shared<PictureCache>(env.credit_address);
    return *env.pictures;
}

PicturesAhead::~PicturesAhead() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    queued_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void PicturesAhead::Start(const FragmentRequest& request, PictureFormat format, int number,
                          std::shared_ptr<PictureCache> cache) {
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    auto job = std::make_shared<Job>(Job{request, format, number, std::move(cache)});
    std::future<PictureFile> file = job->promise.get_future();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
    }
    queued_.notify_one();
    jobs_.insert_or_assign(request.FileName, std::make_pair(std::move(job), std::move(file)));
}

std::optional<PictureFile> PicturesAhead::Take(const FragmentRequest& request, PictureFormat format, int number) {
    const auto found = jobs_.find(request.FileName);
    if (found == jobs_.end()) return std::nullopt;
    auto [job, file] = std::move(found->second);
    jobs_.erase(found);
    const FragmentRequest& made = job->request;
    if (made.Fragment != request.Fragment || made.NextFileName != request.NextFileName ||
        made.Index != request.Index || job->format != format || job->number != number)
        return std::nullopt;
    return file.get();
}

void PicturesAhead::Clear() {
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
    }
    jobs_.clear();
}

void PicturesAhead::Work() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            job->promise.set_value(PictureBytes(job->request, job->format, job->number, *job->cache));
        } catch (...) {
            job->promise.set_exception(std::current_exception());
        }
    }
}

PictureFile PictureBytes(const FragmentRequest& request, PictureFormat format, int number, PictureCache& cache) {
    if (request.Fragment.empty()) return {PictureString(cache.Decoy(number, format))};
    const PictureLayout layout = LayOutPicture(request, cache.Credit());
    return {Encoded(PaintOnDecoy(layout, cache.DecoyCanvas(number)), format), !layout.cut};
}

bool WritePictureOn(const FragmentRequest& request, PictureFormat format, int number, WriterEnv& env, ByteSink& out) {
    PictureCache& cache = PicturesOf(env);
    if (request.Fragment.empty()) {
        out.Write(cache.Decoy(number, format));
        return true;
    }
    const PictureLayout layout = LayOutPicture(request, env.credit_address);
    EncodePicture(PaintOnDecoy(layout, cache.DecoyCanvas(number)), format, out);
    return !layout.cut;
}

int WritePicture(const FragmentRequest& request, PictureFormat format, WriterEnv& env, ByteSink& out) {
    const int number = (*env.random)(kBackgroundCount);
    WritePictureOn(request, format, number, env, out);
    return number;
}

void SavePicture(const FragmentRequest& request, WriterEnv& env) {
    const std::optional<PictureFormat> format = PictureFormatOf(LowerCase(ExtensionOf(request.FileName)));
    if (!format) return;
    const int number = (*env.random)(kBackgroundCount);
    if (request.Fragment.empty() && env.writes_behind && !env.store) {
        // The writing thread takes the decoy from the cache, making it there
        // if no thread has yet: the run goes on to its next files meanwhile.
        PicturesOf(env);
        env.writes_behind->Queue(
            std::make_unique<FileSink>(request.FileName),
            [cache = env.pictures, number, format = *format] {
                return BytesBehind{cache->Decoy(number, format), cache->DecoyCrc(number, format), cache};
            },
            env.sums);
        return;
    }
    std::optional<PictureFile> ready;
    if (env.pictures_ahead) ready = env.pictures_ahead->Take(request, *format, number);
    FileSink file(request.FileName, FileSink::Mode::CreateNew, env.store, env.sums);
    bool whole = true;
    try {
        // A decoy's bytes are ready in the cache, their checksum too; other
        // pictures go straight into the file, a 1.5 MB bitmap need not be
        // gathered first.
        if (request.Fragment.empty()) {
            PictureCache& cache = PicturesOf(env);
            file.Write(cache.Decoy(number, *format), cache.DecoyCrc(number, *format));
        } else if (ready) {
            file.Write(ready->bytes);
            whole = ready->whole;
        } else {
            whole = WritePictureOn(request, *format, number, env, file);
        }
        file.Close();
    } catch (...) {
        file.Discard();
        throw;
    }
    if (!whole && env.ui) env.ui->AddLog(msg::PictureTextCut(request.FileName));
}

}  // namespace quill
