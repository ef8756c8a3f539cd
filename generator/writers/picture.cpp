#include "picture.h"

#include "core/files.h"
#include "core/text.h"
#include "writers/image/encoders.h"
#include "writers/image/text_draw.h"

namespace quill {

std::optional<PictureFormat> PictureFormatOf(std::string_view extension) {
    if (extension == ".bmp") return PictureFormat::Bmp;
    if (extension == ".png") return PictureFormat::Png;
    if (extension == ".jpg") return PictureFormat::Jpeg;
    return std::nullopt;
}

const Canvas& CachedBackground(PictureCache& cache, int number) {
    std::optional<Canvas>& slot = cache.backgrounds.at(static_cast<std::size_t>(number));
    if (!slot) slot = DrawBackground(number);
    return *slot;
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

void WritePictureOn(const FragmentRequest& request, PictureFormat format, int number, WriterEnv& env, ByteSink& out) {
    if (!env.pictures) env.pictures = std::make_shared<PictureCache>();
    PictureCache& cache = *env.pictures;
    const Canvas& background = CachedBackground(cache, number);

    // A bitmap is written as fast as it is copied; only the compressed
    // formats are worth keeping.
    const bool decoy = request.Fragment.empty() && format != PictureFormat::Bmp;
    if (!decoy) {
        EncodePicture(PaintPicture(request, background, env.credit_address), format, out);
        return;
    }
    if (cache.decoy_credit != env.credit_address) {
        cache.decoys.clear();
        cache.decoy_credit = env.credit_address;
    }
    auto [slot, fresh] = cache.decoys.try_emplace({number, format});
    if (fresh) {
        try {
            MemorySink bytes;
            EncodePicture(PaintPicture(request, background, env.credit_address), format, bytes);
            slot->second = bytes.Take();
        } catch (...) {
            cache.decoys.erase(slot);
            throw;
        }
    }
    out.Write(slot->second);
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
    FileSink file(request.FileName);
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
