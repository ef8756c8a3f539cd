// Generates default exercises into a temporary folder and reports how fast
// files and bytes come out.
#include "base/files.h"
#include "core/generator.h"
#include "core/run.h"
#include "writers/code_page.h"
#include "writers/pe/pe_resources.h"
#include "writers/program_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

class SilentUi final : public quill::RunUi {
public:
    void AddLog(std::string_view) override {}
    void AddLogText(std::string_view) override {}
    int AskBox(std::string_view, std::string_view, int) override { return quill::kIdYes; }
    void ShowMessage(std::string_view) override {}
};

void DefaultExercise(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "quill-bench";
    double files = 0, bytes = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root);
        SilentUi ui;
        quill::Generator g(ui, seed++);
        state.ResumeTiming();

        quill::RunOneClick(g, quill::FromPath(root));

        state.PauseTiming();
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            ++files;
            bytes += static_cast<double>(entry.file_size());
        }
        state.ResumeTiming();
    }
    fs::remove_all(root);
    state.counters["files/s"] = benchmark::Counter(files, benchmark::Counter::kIsRate);
    state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
    state.counters["files"] = benchmark::Counter(files, benchmark::Counter::kAvgIterations);
    state.counters["MB"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(DefaultExercise)->Unit(benchmark::kMillisecond)->UseRealTime();

// Planting a chain file's three texts into the carried fragment viewer, in
// memory: read the image, set the resources, write the image.
void PlantChainFile(benchmark::State& state) {
    const std::string_view image = quill::ChainlinkImage();
    const std::string fragment(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        quill::pe::PeImage program = quill::pe::ReadPeImage(image);
        for (const char* name : {"CAPTIONFRAGMENT", "FRAGMENT", "NEXTFILENAME"})
            quill::pe::SetResource(program.resources, quill::pe::ResourceId::Number(quill::pe::kRtRcData),
                                   quill::pe::ResourceId::Named(name), quill::kPlantedLanguage,
                                   quill::PlantedTextBytes(fragment, 1251));
        benchmark::DoNotOptimize(quill::pe::WritePeImage(program));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(PlantChainFile)->Arg(40)->Arg(65536)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
