#include "random.h"

#include <chrono>

namespace quill {

namespace {
std::seed_seq SeedFrom(std::uint64_t seed) {
    return std::seed_seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
}
}  // namespace

Random::Random()
    : Random(static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count())) {}

Random::Random(std::uint64_t seed) {
    auto seq = SeedFrom(seed);
    engine_.seed(seq);
}

int Random::operator()(int n) {
    if (n <= 0) return 0;
    // Multiply-shift maps 32 random bits onto 0 … n − 1 without a library
    // distribution, whose results differ between standard libraries.
    const std::uint64_t bits = engine_();
    return static_cast<int>((bits * static_cast<std::uint64_t>(n)) >> 32);
}

}  // namespace quill
