// Drives the fuzz target without libFuzzer: fixed inputs around the marks,
// then random byte strings from a fixed seed.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main() {
    const std::vector<std::string> seeds = {
        "", " ", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF\xF4\x90\x80\x80", "\xFF\xFE\x00\xD8",
        std::string("\xFE\xFF\x00\r\x00\n\x00\x00", 8), "\r\r\n\n\r", std::string("a\0b", 3)};
    for (const auto& s : seeds) LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    std::mt19937 random(20261216);
    const char alphabet[] = {'\r', '\n', ' ', '\0', 'A', '\xEF', '\xBB', '\xBF', '\xFF', '\xFE', '\xC3', '\x80', '\xF0'};
    for (int round = 0; round < 20000; ++round) {
        std::string input(random() % 64, '\0');
        for (auto& c : input) {
            c = random() % 2 ? alphabet[random() % sizeof(alphabet)] : static_cast<char>(random());
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    }
    return 0;
}
