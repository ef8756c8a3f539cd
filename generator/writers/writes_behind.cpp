#include "writes_behind.h"

#include <system_error>
#include <utility>

namespace quill {

namespace {
// Enough to keep the thread busy; few enough that a failure ends the run
// close to where it happened.
constexpr std::size_t kMostQueued = 8;
}  // namespace

WritesBehind::~WritesBehind() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void WritesBehind::Queue(std::unique_ptr<FileSink> file, std::string_view bytes, std::uint32_t crc,
                         std::shared_ptr<const void> owner, FileSums* sums) {
    std::string path = file->Path();
    {
        std::unique_lock lock(mutex_);
        RethrowFailure(lock);
        if (!worker_.joinable()) {
            try {
                worker_ = std::thread([this] { Work(); });
            } catch (const std::system_error&) {
                lock.unlock();
                try {
                    file->Write(bytes, crc);
                    file->Close();
                } catch (...) {
                    file->Discard();
                    throw;
                }
                if (sums) (*sums)[path] = {bytes.size(), crc};
                return;
            }
        }
        changed_.wait(lock, [&] { return queue_.size() < kMostQueued || failure_; });
        RethrowFailure(lock);
        if (sums) {
            sums_ = sums;
            (*sums)[path] = {bytes.size(), crc};
        }
        queue_.push_back({std::move(file), bytes, crc, std::move(owner)});
    }
    changed_.notify_all();
}

void WritesBehind::Finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.empty() && !busy_; });
    RethrowFailure(lock);
}

void WritesBehind::RethrowFailure(std::unique_lock<std::mutex>& lock) {
    if (!failure_) return;
    // The thread removes every file queued after the failed one.
    changed_.wait(lock, [&] { return queue_.empty() && !busy_; });
    if (sums_)
        for (const std::string& path : lost_) sums_->erase(path);
    lost_.clear();
    std::rethrow_exception(failure_);
}

void WritesBehind::Work() {
    for (;;) {
        Job job;
        bool drop = false;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            drop = failure_ != nullptr;
        }
        changed_.notify_all();  // room in the queue
        std::exception_ptr failed;
        if (drop) {
            job.file->Discard();
        } else {
            try {
                job.file->Write(job.bytes, job.crc);
                job.file->Close();
            } catch (...) {
                job.file->Discard();
                failed = std::current_exception();
            }
        }
        {
            std::lock_guard lock(mutex_);
            if (drop || failed) lost_.push_back(job.file->Path());
            if (failed) failure_ = failed;
            busy_ = false;
        }
        changed_.notify_all();
    }
}

}  // namespace quill
