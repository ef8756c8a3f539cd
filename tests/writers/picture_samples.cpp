// Writes sample picture files and the backgrounds into a folder, with a
// manifest (manifest.json) of what each should show, for check_pictures.py
// to verify with independent decoders.
//   picture_samples FOLDER
#include "core/files.h"
#include "core/random.h"
#include "writers/image/backgrounds.h"
#include "writers/image/encoders.h"
#include "writers/image/text_draw.h"
#include "writers/picture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace quill;

struct Box {
    int x, y;
    std::string text;
    TextStyle style;
};

std::string BoxJson(const Box& b) {
    const TextCell cell = MeasureText(b.text, b.style);
    return "[" + std::to_string(b.x) + "," + std::to_string(b.y) + "," + std::to_string(cell.width) + "," +
           std::to_string(cell.height) + "]";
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
        const std::string long_path = "C:\\Users\\Учитель\\Тренажёр\\папка номер один\\вложенная папка номер два\\"
                                      "ещё одна очень длинная папка\\и последняя\\файл с длинным именем.docx";
        struct Sample {
            const char* name;
            FragmentRequest request;
        };
        const Sample samples[] = {
            {"decoy", {"", "", "C:\\ignored.txt", 3}},
            {"first", {"Плохой учитель преподносит истину", "", long_path, 0}},
            {"middle", {"ПРОДОЛЖЕНИЕ фразы", "", "D:\\a\\b.png", 2}},
            {"last", {"конец фразы", "", "", 4}},
        };
        const TextStyle header{30, true, {}}, label{20, false, {}}, value{20, true, {}};
        Random random(2024);
        WriterEnv env;
        env.random = &random;
        env.credit_address = credit;
        std::string manifest = "{\"credit\": " + BoxJson({900, 480, credit, {8, false, {}}}) + ", \"samples\": [\n";
        bool first_sample = true;
        for (const Sample& s : samples) {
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
                    std::fprintf(stderr, "%s%s: file and memory bytes differ\n", s.name, ext);
                    return 1;
                }
            }
            std::vector<Box> boxes = {{50, 10, "ЭТО ГРАФИЧЕСКИЙ ФАЙЛ (ИЗОБРАЖЕНИЕ).", header}};
            if (!s.request.Fragment.empty()) {
                boxes.push_back({50, 100, MarkerWord(s.request), label});
                boxes.push_back({50, 132, s.request.Fragment, value});
                if (!s.request.NextFileName.empty()) {
                    boxes.push_back({50, 200, "СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:", label});
                    boxes.push_back({50, 232, s.request.NextFileName, value});
                }
            }
            manifest += std::string(first_sample ? "" : ",\n") + "{\"name\": \"" + s.name +
                        "\", \"background\": " + std::to_string(number) + ", \"boxes\": [";
            for (std::size_t i = 0; i < boxes.size(); ++i) manifest += (i ? "," : "") + BoxJson(boxes[i]);
            manifest += "]}";
            first_sample = false;
        }
        manifest += "\n]}\n";
        WriteWholeFile(dir + "manifest.json", manifest);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
