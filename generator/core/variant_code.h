// Variant codes: the seed of a run as a teacher reads it out and types it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quill {

// The codes a run draws for itself: six digits, never starting with 0.
inline constexpr std::uint64_t kFirstDrawnCode = 100000;
inline constexpr std::uint64_t kLastDrawnCode = 999999;

// Draws a new code in kFirstDrawnCode … kLastDrawnCode from the system's
// random device mixed with a high-resolution clock, so that two PCs started
// in the same second still draw different codes.
std::uint64_t DrawVariantCode();

// A code as typed: decimal digits only, blanks around allowed, at most
// 18 digits. Nothing for an empty text or any other character.
std::optional<std::uint64_t> ParseVariantCode(std::string_view text);

}  // namespace quill
