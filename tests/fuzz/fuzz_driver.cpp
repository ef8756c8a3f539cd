// Runs a fuzz target without libFuzzer, so that every build checks it: each
// file of the seed folder as it is, then a fixed number of mutations of them
// (bytes flipped, inserted, deleted, pieces copied) from a fixed seed.
//   fuzz_driver SEED_FOLDER [ITERATIONS]
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::string Mutate(std::string s, const std::vector<std::string>& seeds, std::mt19937_64& rng) {
    const int steps = 1 + static_cast<int>(rng() % 8);
    for (int k = 0; k < steps; ++k) {
        const std::size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 5) {
            case 0: if (at < s.size()) s[at] = static_cast<char>(rng()); break;
            case 1: s.insert(at, 1, static_cast<char>(rng() % 4 == 0 ? "=[];,\"$\n"[rng() % 8] : rng())); break;
            case 2: if (at < s.size()) s.erase(at, 1 + rng() % 8); break;
            case 3: {
                const std::string& other = seeds[rng() % seeds.size()];
                if (other.empty()) break;
                const std::size_t from = rng() % other.size();
                s.insert(at, other.substr(from, 1 + rng() % 32));
                break;
            }
            default: if (at < s.size()) s.insert(at, s.substr(at, 1 + rng() % 16)); break;
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SEED_FOLDER [ITERATIONS]\n", argv[0]);
        return 2;
    }
    const long iterations = argc > 2 ? std::atol(argv[2]) : 20000;
    std::vector<std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream in(entry.path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (seeds.empty()) seeds.emplace_back();
    for (const std::string& seed : seeds) Run(seed);
    std::mt19937_64 rng(20240917);
    for (long i = 0; i < iterations; ++i) Run(Mutate(seeds[rng() % seeds.size()], seeds, rng));
    std::printf("%zu seeds, %ld mutations: no fault\n", seeds.size(), iterations);
    return 0;
}
