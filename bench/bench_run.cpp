// Generates default exercises into a temporary folder and reports how fast
// files and bytes come out.
#include "core/files.h"
#include "core/generator.h"
#include "core/run.h"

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

}  // namespace

BENCHMARK_MAIN();
