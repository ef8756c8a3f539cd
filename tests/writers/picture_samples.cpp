// Writes sample picture files and the backgrounds into a folder, with a
// manifest (manifest.json) of what each should show, for check_pictures.py
// to verify with independent decoders and renderers.
//   picture_samples FOLDER
#include "base/files.h"
#include "base/random.h"
#include "long_texts.h"
#include "writers/image/backgrounds.h"
#include "writers/image/encoders.h"
#include "writers/image/text_draw.h"
#include "writers/picture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace quill;

std::string Json(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
            out += buffer;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string BoxJson(int x, int y, const TextCell& cell) {
    return "[" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(cell.width) + "," +
           std::to_string(cell.height) + "]";
}

// A line as the layout placed it: its text, the pen position of each
// character, the baseline and the font, for a renderer of its own to draw.
std::string LineJson(const PictureLine& line) {
    const TextCell cell = MeasureText(line.text, line.style);
    std::string pens;
    int pen = line.x;
    for (const TextCharacter& c : MeasureCharacters(line.text, line.style)) {
        pens += (pens.empty() ? "" : ",") + std::to_string(pen);
        pen += c.advance;
    }
    return "{\"role\": " + std::to_string(static_cast<int>(line.role)) + ", \"text\": " + Json(line.text) +
           ", \"box\": " + BoxJson(line.x, line.y, cell) + ", \"baseline\": " + std::to_string(line.y + cell.ascent) +
           ", \"pixels\": " + std::to_string(PointsToPixels(line.style.points)) +
           ", \"bold\": " + (line.style.bold ? "true" : "false") + ", \"pens\": [" + pens + "]}";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: picture_samples FOLDER\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    try {
        for (int n = 0; n < kBackgroundCount; ++n) {
            MemorySink sink;
            EncodeBmp(DrawBackground(n), sink);
            WriteWholeFile(dir + "background" + std::to_string(n) + ".bmp", sink.bytes());
            // A decoy and a chain file on every background, as bitmap and JPEG.
            const FragmentRequest requests[] = {{}, {"Плохой учитель преподносит истину", "", "C:\\Тренажёр\\папка\\файл.docx", 1}};
            for (int role = 0; role < 2; ++role) {
                const Canvas picture = PaintPicture(requests[role], DrawBackground(n), "quill.example");
                for (PictureFormat f : {PictureFormat::Bmp, PictureFormat::Jpeg}) {
                    MemorySink bytes;
                    EncodePicture(picture, f, bytes);
                    WriteWholeFile(dir + (role ? "chain" : "decoy") + std::to_string(n) + (f == PictureFormat::Bmp ? ".bmp" : ".jpg"),
                                   bytes.bytes());
                }
            }
        }
        // A small canvas with odd width: row padding and edge blocks.
        Canvas small(5, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                small.Set(x, y, {static_cast<std::uint8_t>(x * 60), static_cast<std::uint8_t>(y * 120), static_cast<std::uint8_t>(255 - x * 50)});
        for (PictureFormat f : {PictureFormat::Bmp, PictureFormat::Png, PictureFormat::Jpeg}) {
            MemorySink sink;
            EncodePicture(small, f, sink);
            const char* ext = f == PictureFormat::Bmp ? ".bmp" : f == PictureFormat::Png ? ".png" : ".jpg";
            WriteWholeFile(dir + "small" + ext, sink.bytes());
        }

        const std::string credit = "quill.example";
        struct Sample {
            std::string name;
            FragmentRequest request;
        };
        std::vector<Sample> samples = {
            {"decoy", {"", "", "C:\\ignored.txt", 3}},
            {"first", {"Плохой учитель преподносит истину", "", test::PathOfLength(60), 0}},
            {"middle", {"ПРОДОЛЖЕНИЕ фразы", "", "D:\\a\\b.png", 2}},
            {"last", {"конец фразы", "", "", 4}},
            // Characters from the second font, one that no font has, a tab.
            {"symbols", {"✓ готово ★ 😀 🍎 раз\tдва", "", "C:\\a\\b.png", 1}},
            // Too long for 20 points: set smaller.
            {"shrunk", {test::FragmentOfLength(400), "", test::PathOfLength(300), 1}},
        };
        // Paths and fragments of the lengths a class meets, and longer.
        for (std::size_t path : {60u, 90u, 150u, 300u})
            for (std::size_t fragment : {1u, 40u, 120u})
                samples.push_back({"long" + std::to_string(path) + "_" + std::to_string(fragment),
                                   {test::FragmentOfLength(fragment), "", test::PathOfLength(path), 1}});

        Random random(2024);
        WriterEnv env;
        env.random = &random;
        env.credit_address = credit;
        const PictureLine credit_line = LayOutPicture({}, credit).lines.back();
        std::string manifest = "{\"credit\": " + BoxJson(credit_line.x, credit_line.y, MeasureText(credit, credit_line.style)) +
                               ", \"samples\": [\n";
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const Sample& s = samples[i];
            const Random before = random;
            int number = 0;
            for (const char* ext : {".bmp", ".png", ".jpg"}) {
                random = before;  // the same background in every format
                FragmentRequest request = s.request;
                request.FileName = dir + s.name + ext;
                MemorySink sink;
                number = WritePicture(request, *PictureFormatOf(ext), env, sink);
                random = before;
                SavePicture(request, env);  // through the file path as well: must give the same bytes
                if (sink.bytes() != ReadFile(request.FileName)) {
                    std::fprintf(stderr, "%s%s: file and memory bytes differ\n", s.name.c_str(), ext);
                    return 1;
                }
            }
            std::string lines;
            for (const PictureLine& line : LayOutPicture(s.request, credit).lines)
                if (line.boxed) lines += (lines.empty() ? "" : ",\n  ") + LineJson(line);
            manifest += std::string(i ? ",\n" : "") + "{\"name\": \"" + s.name + "\", \"background\": " +
                        std::to_string(number) + ", \"fragment\": " + Json(s.request.Fragment) +
                        ", \"next\": " + Json(s.request.NextFileName) + ", \"lines\": [\n  " + lines + "]}";
        }
        manifest += "\n]}\n";
        WriteWholeFile(dir + "manifest.json", manifest);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
