#include "variant_code.h"

#include "base/text.h"

#include <chrono>
#include <random>
#include <string>

namespace quill {

std::uint64_t DrawVariantCode() {
    std::uint64_t bits = 0;
    try {
        std::random_device device;
        bits = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception&) {
        // No random device: the clock alone still varies between runs.
    }
    bits ^= static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    // A 64-bit mix (splitmix64's finaliser) spreads the clock's low bits.
    bits ^= bits >> 30;
    bits *= 0xBF58476D1CE4E5B9ull;
    bits ^= bits >> 27;
    bits *= 0x94D049BB133111EBull;
    bits ^= bits >> 31;
    return kFirstDrawnCode + bits % (kLastDrawnCode - kFirstDrawnCode + 1);
}

std::optional<std::uint64_t> ParseVariantCode(std::string_view text) {
    const std::string digits = Trim(text);
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    std::uint64_t code = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        code = code * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return code;
}

}  // namespace quill
