#include "picture.h"

#include "core/files.h"
#include "core/text.h"
#include "writers/image/encoders.h"
#include "writers/image/text_draw.h"

#include <stdexcept>
#include <system_error>

namespace quill {

std::optional<PictureFormat> PictureFormatOf(std::string_view extension) {
    if (extension == ".bmp") return PictureFormat::Bmp;
    if (extension == ".png") return PictureFormat::Png;
    if (extension == ".jpg") return PictureFormat::Jpeg;
    return std::nullopt;
}

Canvas PaintPicture(const FragmentRequest& request, const Canvas& background, std::string_view credit) {
    Canvas canvas = background;
    constexpr Rgb kBlack{0, 0, 0};
    const TextStyle header{30, true, kBlack}, label{20, false, kBlack}, value{20, true, kBlack};
    DrawText(canvas, 50, 10, "ЭТО ГРАФИЧЕСКИЙ ФАЙЛ (ИЗОБРАЖЕНИЕ).", header, kTextBoxColour);
    if (!request.Fragment.empty()) {
        DrawText(canvas, 50, 100, MarkerWord(request), label, kTextBoxColour);
        DrawText(canvas, 50, 132, request.Fragment, value, kTextBoxColour);
        if (!request.NextFileName.empty()) {
            DrawText(canvas, 50, 200, "СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:", label, kTextBoxColour);
            DrawText(canvas, 50, 232, request.NextFileName, value, kTextBoxColour);
        }
    }
    // White with a thin black shadow, on no box.
    DrawText(canvas, 901, 481, credit, {8, false, kBlack});
    DrawText(canvas, 900, 480, credit, {8, false, {255, 255, 255}});
    return canvas;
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
    const DecoySet& set = Get(decoys_.at(static_cast<std::size_t>(number)), [&] {
        const Canvas decoy = PaintPicture(FragmentRequest{}, Background(number), credit_);
        DecoySet encoded;
        for (PictureFormat each : {PictureFormat::Bmp, PictureFormat::Png, PictureFormat::Jpeg}) {
            MemorySink bytes;
            EncodePicture(decoy, each, bytes);
            encoded[static_cast<std::size_t>(each)] = bytes.Take();
        }
        return encoded;
    });
    return set[static_cast<std::size_t>(format)];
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

void PicturesAhead::Start(const FragmentRequest& request, PictureFormat format, int number,
                          std::shared_ptr<PictureCache> cache) {
    jobs_.erase(request.FileName);
    // A thread that cannot start throws std::system_error: the writer then makes the picture itself.
    std::future<std::string> bytes =
        std::async(std::launch::async, [request, format, number, cache = std::move(cache)] {
            return PictureBytes(request, format, number, *cache);
        });
    jobs_.emplace(request.FileName, Job{request, format, number, std::move(bytes)});
}

std::optional<std::string> PicturesAhead::Take(const FragmentRequest& request, PictureFormat format, int number) {
    const auto found = jobs_.find(request.FileName);
    if (found == jobs_.end()) return std::nullopt;
    Job job = std::move(found->second);
    jobs_.erase(found);
    const FragmentRequest& made = job.request;
    if (made.Fragment != request.Fragment || made.NextFileName != request.NextFileName ||
        made.Index != request.Index || job.format != format || job.number != number)
        return std::nullopt;
    return job.bytes.get();
}

std::string PictureBytes(const FragmentRequest& request, PictureFormat format, int number, PictureCache& cache) {
    if (request.Fragment.empty()) return cache.Decoy(number, format);
    MemorySink bytes;
    EncodePicture(PaintPicture(request, cache.Background(number), cache.Credit()), format, bytes);
    return bytes.Take();
}

void WritePictureOn(const FragmentRequest& request, PictureFormat format, int number, WriterEnv& env, ByteSink& out) {
    PictureCache& cache = PicturesOf(env);
    if (request.Fragment.empty()) {
        out.Write(cache.Decoy(number, format));
        return;
    }
    EncodePicture(PaintPicture(request, cache.Background(number), env.credit_address), format, out);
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
    std::optional<std::string> ready;
    if (env.pictures_ahead) ready = env.pictures_ahead->Take(request, *format, number);
    FileSink file(request.FileName);
    try {
        // A decoy's bytes are ready in the cache; other pictures go straight
        // into the file, a 1.5 MB bitmap need not be gathered first.
        if (ready) file.Write(*ready);
        else WritePictureOn(request, *format, number, env, file);
        file.Close();
    } catch (...) {
        try {
            file.Close();
        } catch (...) {
        }
        RemoveFile(request.FileName);
        throw;
    }
}

}  // namespace quill
