// Working memory that outlives one use: an encoder's tables and buffers,
// a compressor's stream. Making them afresh for every file costs fresh
// memory, zeroed and faulted in each time.
#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace quill {

// An encoder's working memory, kept for the next file: taken from a list
// shared by all threads (or made by `make`) and given back when this goes.
// Not one per thread: a thread's own objects with destructors are not safe
// with MinGW's threads, which free them in the wrong order at thread exit.
template <typename T>
class KeptForNext {
public:
    template <typename Make>
    explicit KeptForNext(Make make) {
        {
            std::lock_guard lock(Mutex());
            if (!List().empty()) {
                item_ = std::move(List().back());
                List().pop_back();
            }
        }
        if (!item_) item_ = make();
    }
    ~KeptForNext() {
        std::lock_guard lock(Mutex());
        try {
            List().push_back(std::move(item_));
        } catch (...) {
            // No room to keep it: it goes now.
        }
    }
    KeptForNext(const KeptForNext&) = delete;
    KeptForNext& operator=(const KeptForNext&) = delete;

    T& operator*() { return *item_; }
    T* operator->() { return item_.get(); }

private:
    // Never destroyed: an encoder may still give its memory back after main.
    static std::mutex& Mutex() {
        static auto* mutex = new std::mutex;
        return *mutex;
    }
    static std::vector<std::unique_ptr<T>>& List() {
        static auto* list = new std::vector<std::unique_ptr<T>>;
        return *list;
    }
    std::unique_ptr<T> item_;
};

}  // namespace quill
