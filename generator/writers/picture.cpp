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

void WritePictureOn(const FragmentRequest& request, PictureFormat format, int number, WriterEnv& env, ByteSink& out) {
    PictureCache& cache = PicturesOf(env);
    if (request.Fragment.empty() && format != PictureFormat::Bmp) {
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
    // Straight into the file: a 1.5 MB bitmap need not be gathered first.
    FileSink file(request.FileName, FileSink::Mode::CreateNew, env.store);
    try {
        WritePictureOn(request, *format, number, env, file);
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
