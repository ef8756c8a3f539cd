#include "picture_memory.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quill {

namespace {

// Address space for this many blocks is reserved once; a run needs about
// forty. Only what is touched takes memory.
constexpr std::size_t kRegionBlocks = 64;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Smaller pieces (compressed pictures, encoders' buffers) come in sizes of
// whole 64 KB steps from a region of their own, each size with its own list.
constexpr std::size_t kPieceStep = std::size_t{64} << 10;
constexpr std::size_t kPieceSizes = (kPictureBlockBytes / 2 + kPieceStep - 1) / kPieceStep;
constexpr std::size_t kPieceRegionBytes = std::size_t{48} << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // every block its own, so that the sanitizer sees overruns
#else
constexpr bool kPooled = true;
#endif

// A region of address space reserved once and handed out front to back,
// which the kernel may back with 2 MB pages; null when it cannot be had.
class Region {
public:
    explicit Region(std::size_t bytes) : bytes_(bytes) {}
    // The next `size` bytes, or null when the region is full.
    void* Next(std::size_t size) {
        if (!reserved_) Reserve();
        if (!start_ || bytes_ - used_ < size) return nullptr;
        void* p = start_ + used_;
        used_ += size;
        return p;
    }
    bool Holds(const void* p) const {
        const char* c = static_cast<const char*>(p);
        return start_ && c >= start_ && c < start_ + bytes_;
    }

private:
    void Reserve() {
        reserved_ = true;
#if defined(__linux__)
        void* map = mmap(nullptr, bytes_ + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                         -1, 0);
        if (map == MAP_FAILED) return;
        // Start on a 2 MB boundary so that whole huge pages fit.
        const auto address = reinterpret_cast<std::uintptr_t>(map);
        start_ = reinterpret_cast<char*>((address + kHugePage - 1) & ~(kHugePage - 1));
        madvise(start_, bytes_, MADV_HUGEPAGE);  // a hint; without it, small pages
#endif
    }

    std::size_t bytes_;
    bool reserved_ = false;
    char* start_ = nullptr;
    std::size_t used_ = 0;
};

// Memory of one size kept for the next use, from a region while it lasts,
// then from operator new.
class Pool {
public:
    Pool(Region& region, std::size_t size) : region_(region), size_(size) {}
    // Call with the pools' mutex held.
    void* Take() {
        if (!free_.empty()) {
            void* p = free_.back();
            free_.pop_back();
            return p;
        }
        if (void* p = region_.Next(size_)) return p;
        return ::operator new(size_);
    }
    void Give(void* p) {
        try {
            free_.push_back(p);
        } catch (const std::bad_alloc&) {
            if (!region_.Holds(p)) ::operator delete(p);
        }
    }

private:
    Region& region_;
    std::size_t size_;
    std::vector<void*> free_;
};

class Pools {
public:
    Pools() : blocks_(block_region_, kPictureBlockBytes) {
        for (std::size_t k = 0; k < kPieceSizes; ++k) pieces_.emplace_back(piece_region_, (k + 1) * kPieceStep);
    }
    // The pool for `bytes`, or null when they are not pooled.
    Pool* For(std::size_t bytes) {
        if (!kPooled || bytes < kPieceStep / 2 || bytes > kPictureBlockBytes) return nullptr;
        if (bytes > kPictureBlockBytes / 2) return &blocks_;
        return &pieces_[(bytes - 1) / kPieceStep];
    }
    std::mutex mutex;

private:
    Region block_region_{kRegionBlocks * kPictureBlockBytes};
    Region piece_region_{kPieceRegionBytes};
    Pool blocks_;
    std::vector<Pool> pieces_;
};

// Never destroyed: a picture held by a static may be given back after main.
Pools& ThePools() {
    static Pools* pools = new Pools;
    return *pools;
}

}  // namespace

void* TakePictureMemory(std::size_t bytes) {
    Pools& pools = ThePools();
    if (Pool* pool = pools.For(bytes)) {
        std::lock_guard lock(pools.mutex);
        return pool->Take();
    }
    return ::operator new(bytes);
}

void GivePictureMemory(void* memory, std::size_t bytes) noexcept {
    if (!memory) return;
    Pools& pools = ThePools();
    if (Pool* pool = pools.For(bytes)) {
        std::lock_guard lock(pools.mutex);
        pool->Give(memory);
    } else {
        ::operator delete(memory);
    }
}

}  // namespace quill
