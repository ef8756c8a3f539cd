// Memory for pictures. A run keeps some fifteen 1000 x 500 canvases alive
// (1.5 MB each: the twelve decoys and the pictures in hand) and makes and
// drops more, with their compressed files (50-400 KB) and the encoders'
// buffers. Fresh memory costs a page fault per 4 KB at its first use, some
// 370 per canvas; a fault took 10 us on the machines measured, and faults
// were a tenth of a run's time. So blocks of a canvas's size, and pieces in
// steps of 64 KB, come from pools that keep what is given back for the next
// picture and, on Linux, from regions the kernel may back with 2 MB pages.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace quill {

// A pooled block holds a 1000 x 500 bitmap file (54 + 1,500,000 bytes),
// rounded up to whole 4 KB pages.
inline constexpr std::size_t kPictureBlockBytes = 1503232;

// Memory for `bytes` bytes, aligned for any type: a pooled block when
// `bytes` is more than half a block and at most one, a pooled piece when it
// is at least 32 KB and at most half a block, else from operator new.
// Throws std::bad_alloc.
void* TakePictureMemory(std::size_t bytes);

// Gives back `memory`, which TakePictureMemory(bytes) returned. A block or
// a piece stays in its pool for the next picture; the pools live as long as
// the program.
void GivePictureMemory(void* memory, std::size_t bytes) noexcept;

// A standard allocator over TakePictureMemory, for containers of pictures.
template <typename T>
struct PictureAllocator {
    using value_type = T;
    PictureAllocator() = default;
    template <typename U>
    PictureAllocator(const PictureAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(TakePictureMemory(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { GivePictureMemory(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const PictureAllocator<U>&) const noexcept { return true; }
};

// Encoded picture files kept for a run.
using PictureString = std::basic_string<char, std::char_traits<char>, PictureAllocator<char>>;

}  // namespace quill
