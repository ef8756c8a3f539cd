// How long the task program takes to check one typed phrase: normalising it
// and deriving its salted hash (the stretching is the cost, chosen so that
// an old classroom PC, some ten times slower, still answers within 50 ms).
// Built twice: with the core's options, and with the viewers' -Os
// (bench_answer_check_os), the way the task program itself is built.
#include "base/answer_check.h"

#include <benchmark/benchmark.h>

namespace {

void OneCheck(benchmark::State& state) {
    const std::string typed = "Плохой учитель истину преподносит, хороший - учит её находить.";
    for (auto _ : state) {
        const quill::Sha256Digest digest = quill::PhraseDigest(quill::NormalisePhrase(typed), 123456, 1);
        benchmark::DoNotOptimize(digest.data());
    }
    state.counters["rounds"] = quill::kPhraseRounds;
}
BENCHMARK(OneCheck)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
