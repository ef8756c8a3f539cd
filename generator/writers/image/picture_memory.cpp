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

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // every block its own, so that the sanitizer sees overruns
#else
constexpr bool kPooled = true;
#endif

class Pool {
public:
    void* Take() {
        std::lock_guard lock(mutex_);
        if (!free_.empty()) {
            void* block = free_.back();
            free_.pop_back();
            return block;
        }
        if (void* block = FromRegion()) return block;
        return ::operator new(kPictureBlockBytes);
    }
    void Give(void* block) {
        std::lock_guard lock(mutex_);
        try {
            free_.push_back(block);
        } catch (const std::bad_alloc&) {
            if (!InRegion(block)) ::operator delete(block);
        }
    }

private:
    // The next unused block of the region, reserving the region first;
    // null when it is full or cannot be had.
    void* FromRegion() {
#if defined(__linux__)
        if (!reserved_) {
            reserved_ = true;
            const std::size_t size = kRegionBlocks * kPictureBlockBytes + kHugePage;
            void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (map == MAP_FAILED) return nullptr;
            // Start on a 2 MB boundary so that whole huge pages fit.
            const auto address = reinterpret_cast<std::uintptr_t>(map);
            region_ = reinterpret_cast<char*>((address + kHugePage - 1) & ~(kHugePage - 1));
            madvise(region_, kRegionBlocks * kPictureBlockBytes, MADV_HUGEPAGE);  // a hint; without it, small pages
        }
        if (!region_ || used_ == kRegionBlocks) return nullptr;
        return region_ + kPictureBlockBytes * used_++;
#else
        return nullptr;
#endif
    }
    bool InRegion(const void* block) const {
        const char* p = static_cast<const char*>(block);
        return region_ && p >= region_ && p < region_ + kRegionBlocks * kPictureBlockBytes;
    }

    std::mutex mutex_;
    std::vector<void*> free_;
    bool reserved_ = false;
    char* region_ = nullptr;
    std::size_t used_ = 0;
};

bool Pooled(std::size_t bytes) { return kPooled && bytes > kPictureBlockBytes / 2 && bytes <= kPictureBlockBytes; }

// Never destroyed: a picture held by a static may be given back after main.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

}  // namespace

void* TakePictureMemory(std::size_t bytes) {
    if (Pooled(bytes)) return ThePool().Take();
    return ::operator new(bytes);
}

void GivePictureMemory(void* memory, std::size_t bytes) noexcept {
    if (!memory) return;
    if (Pooled(bytes)) ThePool().Give(memory);
    else ::operator delete(memory);
}

}  // namespace quill
