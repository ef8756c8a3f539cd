// How long a picture file takes: painting (background copy and texts) and
// encoding per format, for a chain file on each of the twelve backgrounds,
// and a decoy once the cache holds it.
//   bench_pictures [benchmark flags]
//   bench_pictures --write-samples FOLDER   writes chainN.bmp/.png/.jpg for compare_encoders.py
#include "base/files.h"
#include "writers/image/backgrounds.h"
#include "writers/picture.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace quill;

const FragmentRequest kChain = {"Плохой учитель преподносит истину, хороший учит её находить", "",
                                "C:\\Users\\Учитель\\Тренажёр\\Папка 3\\Подпапка 7\\отчёт12.docx", 1};

const Canvas& Background(int n) {
    static const auto* backgrounds = [] {
        auto* all = new std::vector<Canvas>;
        for (int i = 0; i < kBackgroundCount; ++i) all->push_back(DrawBackground(i));
        return all;
    }();
    return (*backgrounds)[static_cast<std::size_t>(n)];
}

void Paint(benchmark::State& state) {
    const Canvas& background = Background(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(PaintPicture(kChain, background, "quill.example"));
}
BENCHMARK(Paint)->DenseRange(0, kBackgroundCount - 1)->Unit(benchmark::kMillisecond);

void Encode(benchmark::State& state, PictureFormat format) {
    const Canvas picture = PaintPicture(kChain, Background(static_cast<int>(state.range(0))), "quill.example");
    std::size_t size = 0;
    for (auto _ : state) {
        MemorySink sink;
        EncodePicture(picture, format, sink);
        size = sink.bytes().size();
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK_CAPTURE(Encode, bmp, PictureFormat::Bmp)->DenseRange(0, kBackgroundCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, png, PictureFormat::Png)->DenseRange(0, kBackgroundCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, jpg, PictureFormat::Jpeg)->DenseRange(0, kBackgroundCount - 1)->Unit(benchmark::kMillisecond);

// Laying out the texts alone: a chain file whose texts fit, one with a
// 300-character path (wrapped), and one whose fragment of N bytes is
// set smaller and cut at the smallest size.
void LayOut(benchmark::State& state, const FragmentRequest& request) {
    for (auto _ : state) benchmark::DoNotOptimize(LayOutPicture(request, "quill.example"));
}
BENCHMARK_CAPTURE(LayOut, fits, kChain)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LayOut, path300,
                  FragmentRequest{"Плохой учитель", "",
                                  "C:\\Users\\Учитель\\Documents\\Информатика 7Б\\Урок 12 Файловая система\\папка "
                                  "номер один\\вложенная папка номер два\\ещё одна очень длинная папка\\и последняя "
                                  "папка\\C:\\Users\\Учитель\\Documents\\Информатика 7Б\\Урок 12 Файловая "
                                  "система\\папка\\файл.docx",
                                  1})
    ->Unit(benchmark::kMicrosecond);
void LayOutLongFragment(benchmark::State& state) {
    std::string fragment;
    while (fragment.size() < static_cast<std::size_t>(state.range(0))) fragment += "слово ";
    const FragmentRequest request{fragment, "", "C:\\a\\b.png", 1};
    for (auto _ : state) benchmark::DoNotOptimize(LayOutPicture(request, "quill.example"));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(LayOutLongFragment)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond)->Complexity();

void DrawBackgrounds(benchmark::State& state) {
    for (auto _ : state)
        for (int n = 0; n < kBackgroundCount; ++n) benchmark::DoNotOptimize(DrawBackground(n));
}
BENCHMARK(DrawBackgrounds)->Unit(benchmark::kMillisecond);

// One background at a time, to see which of the twelve the time goes to.
void DrawOneBackground(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(DrawBackground(static_cast<int>(state.range(0))));
    state.SetLabel(BackgroundName(static_cast<int>(state.range(0))));
}
BENCHMARK(DrawOneBackground)->DenseRange(0, kBackgroundCount - 1)->Unit(benchmark::kMillisecond);

// The writer as a run calls it, decoys and chain files mixed as in a default
// exercise (ten decoys per chain file), backgrounds and decoys cached.
void WriteMixed(benchmark::State& state, PictureFormat format) {
    Random random(1);
    WriterEnv env;
    env.random = &random;
    env.credit_address = "quill.example";
    int call = 0;
    for (auto _ : state) {
        MemorySink sink;
        WritePicture(call++ % 11 == 0 ? kChain : FragmentRequest{}, format, env, sink);
    }
}
BENCHMARK_CAPTURE(WriteMixed, bmp, PictureFormat::Bmp)->Unit(benchmark::kMillisecond)->Iterations(440);
BENCHMARK_CAPTURE(WriteMixed, png, PictureFormat::Png)->Unit(benchmark::kMillisecond)->Iterations(440);
BENCHMARK_CAPTURE(WriteMixed, jpg, PictureFormat::Jpeg)->Unit(benchmark::kMillisecond)->Iterations(440);

int WriteSamples(const std::string& folder) {
    for (int n = 0; n < kBackgroundCount; ++n) {
        const Canvas picture = PaintPicture(kChain, Background(n), "quill.example");
        for (auto [format, ext] : {std::pair{PictureFormat::Bmp, ".bmp"}, {PictureFormat::Png, ".png"}, {PictureFormat::Jpeg, ".jpg"}}) {
            MemorySink sink;
            EncodePicture(picture, format, sink);
            WriteWholeFile(folder + "/chain" + std::to_string(n) + ext, sink.bytes());
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-samples") == 0) return WriteSamples(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
