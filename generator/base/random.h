// Random numbers of the generator.
//
// One source per program run, seeded once (from the clock, or from a seed the
// user gives for a reproducible exercise) and never reseeded. The sequence for
// a seed is the same on every platform: it depends on nothing but this file.
#pragma once

#include <cstdint>
#include <random>

namespace quill {

class Random {
public:
    // Seeds from a high-resolution clock.
    Random();
    // Seeds with `seed`: the same seed gives the same sequence.
    explicit Random(std::uint64_t seed);

    // A uniform integer in 0 … n − 1 for n ≥ 1, and 0 for n ≤ 0.
    int operator()(int n);

private:
    std::mt19937 engine_;
};

}  // namespace quill
