// Arithmetic that decides a file's bytes gives the same result in every build.
//
// The 32-bit Windows build computes in the x87 unit, which rounds results to
// 64-bit significands and keeps them so between operations; the other builds
// round every float or double operation to its declared type (SSE). While a
// guard lives, the x87 unit rounds each operation to the given type's
// precision, so additions, multiplications, divisions and square roots give
// the SSE builds' results. Where the type's arithmetic is not done in the
// x87 unit, the guard does nothing.
//
// What the guard does depends on how the including file is compiled, so
// every file keeps its own copy (an unnamed namespace).
#pragma once

namespace quill {
namespace {

#if defined(__i386__) || defined(__x86_64__)
#define QUILL_HAS_X87 1
#if defined(__SSE_MATH__)
constexpr bool kFloatOnX87 = false;
#else
constexpr bool kFloatOnX87 = true;
#endif
#if defined(__SSE2_MATH__)
constexpr bool kDoubleOnX87 = false;
#else
constexpr bool kDoubleOnX87 = true;
#endif
#else
constexpr bool kFloatOnX87 = false;
constexpr bool kDoubleOnX87 = false;
#endif

enum class Precision { Float, Double };

class DeclaredPrecision {
public:
    explicit DeclaredPrecision(Precision precision) {
        if (!(precision == Precision::Float ? kFloatOnX87 : kDoubleOnX87)) return;
#ifdef QUILL_HAS_X87
        __asm__ volatile("fnstcw %0" : "=m"(saved_));
        // Precision control, bits 8 and 9: 00 rounds to a 24-bit significand, 10 to a 53-bit one.
        const auto control =
            static_cast<unsigned short>((saved_ & ~0x300u) | (precision == Precision::Float ? 0x000u : 0x200u));
        __asm__ volatile("fldcw %0" : : "m"(control));
        restore_ = true;
#endif
    }
    ~DeclaredPrecision() {
#ifdef QUILL_HAS_X87
        if (restore_) __asm__ volatile("fldcw %0" : : "m"(saved_));
#endif
    }
    DeclaredPrecision(const DeclaredPrecision&) = delete;
    DeclaredPrecision& operator=(const DeclaredPrecision&) = delete;

private:
    unsigned short saved_ = 0;
    bool restore_ = false;
};

#undef QUILL_HAS_X87

}  // namespace
}  // namespace quill
