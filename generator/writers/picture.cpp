#include "picture.h"

#include "core/text.h"
#include "writers/image/encoders.h"
#include "writers/image/text_draw.h"
#include "writers/image/text_wrap.h"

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

Canvas PaintPicture(const PictureLayout& layout, const Canvas& background) {
    Canvas canvas = background;
    for (const PictureLine& line : layout.lines)
        DrawText(canvas, line.x, line.y, line.text, line.style,
                 line.boxed ? std::optional<Rgb>(kTextBoxColour) : std::nullopt);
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

const Canvas& PictureCache::Background(int number) {
    return Get(backgrounds_.at(static_cast<std::size_t>(number)), [&] { return DrawBackground(number); });
}

const std::string& PictureCache::Decoy(int number, PictureFormat format) {
    if (format == PictureFormat::Bmp) throw std::logic_error("bitmaps are not kept");
    auto& slot = decoys_.at(static_cast<std::size_t>(number))[format == PictureFormat::Png ? 0 : 1];
    return Get(slot, [&] {
        MemorySink bytes;
        EncodePicture(PaintPicture(FragmentRequest{}, Background(number), credit_), format, bytes);
        return bytes.Take();
    });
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
        for (int n = 0; n < kBackgroundCount && !stop_; ++n) Background(n);
        for (int n = 0; n < kBackgroundCount && !stop_; ++n) {
            Decoy(n, PictureFormat::Png);
            if (!stop_) Decoy(n, PictureFormat::Jpeg);
        }
    } catch (...) {
        // Whoever asks for the item that failed meets the error again.
    }
}

PictureCache& PicturesOf(WriterEnv& env) {
    if (!env.pictures || env.pictures->Credit() != env.credit_address)
        env.pictures = std::make_shared<PictureCache>(env.credit_address);
    return *env.pictures;
}

bool WritePictureOn(const FragmentRequest& request, PictureFormat format, int number, WriterEnv& env, ByteSink& out) {
    PictureCache& cache = PicturesOf(env);
    if (request.Fragment.empty() && format != PictureFormat::Bmp) {
        out.Write(cache.Decoy(number, format));
        return true;
    }
    const PictureLayout layout = LayOutPicture(request, env.credit_address);
    EncodePicture(PaintPicture(layout, cache.Background(number)), format, out);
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
    // Straight into the file: a 1.5 MB bitmap need not be gathered first.
    FileSink file(request.FileName, FileSink::Mode::CreateNew, env.store);
    bool whole = true;
    try {
        whole = WritePictureOn(request, *format, number, env, file);
        file.Close();
    } catch (...) {
        file.Discard();
        throw;
    }
    if (!whole && env.ui) env.ui->AddLog("ОШИБКА: текст не поместился на картинке: " + request.FileName);
}

}  // namespace quill
