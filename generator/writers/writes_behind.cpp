#include "writes_behind.h"

#include "core/files.h"

#include <system_error>
#include <utility>

namespace quill {

namespace {
// Enough to keep the threads busy; few enough that a failure ends the run
// close to where it happened.
constexpr std::size_t kMostQueued = 8;
constexpr int kWriters = 2;
}  // namespace

WritesBehind::~WritesBehind() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void WritesBehind::Queue(std::unique_ptr<FileSink> file, std::string_view bytes, std::uint32_t crc,
                         std::shared_ptr<const void> owner, FileSums* sums) {
    const std::string path = file->Path();
    // A file created for the queue goes with the failure of one before it.
    const auto rethrow_failure = [&](std::unique_lock<std::mutex>& lock) {
        try {
            RethrowFailure(lock);
        } catch (...) {
            file->Discard();
            throw;
        }
    };
    {
        std::unique_lock lock(mutex_);
        rethrow_failure(lock);
        if (workers_.empty()) {
            try {
                workers_.reserve(kWriters);
                for (int i = 0; i < kWriters; ++i) workers_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                // One thread is enough; none, and the file is written now.
            }
        }
        if (workers_.empty()) {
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
        changed_.wait(lock, [&] { return queue_.size() < kMostQueued || failure_; });
        rethrow_failure(lock);
        if (sums) {
            sums_ = sums;
            (*sums)[path] = {bytes.size(), crc};
        }
        queue_.push_back({++queued_, std::move(file), bytes, crc, std::move(owner)});
    }
    changed_.notify_all();
}

void WritesBehind::Finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
    RethrowFailure(lock);
}

void WritesBehind::RethrowFailure(std::unique_lock<std::mutex>& lock) {
    if (!failure_) return;
    // The threads remove what is still queued; what the other thread
    // finished after the failed file goes here.
    changed_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
    for (const auto& [number, path] : written_)
        if (number > failed_number_) {
            RemoveFile(path);
            lost_.emplace_back(number, path);
        }
    written_.clear();
    if (sums_)
        for (const auto& [number, path] : lost_) sums_->erase(path);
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
            ++busy_;
            drop = failure_ && job.number > failed_number_;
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
            if (drop || failed) lost_.emplace_back(job.number, job.file->Path());
            else written_.emplace_back(job.number, job.file->Path());
            // The first failure in the order queued is the one the run ends with.
            if (failed && (!failure_ || job.number < failed_number_)) {
                failure_ = failed;
                failed_number_ = job.number;
            }
            --busy_;
        }
        changed_.notify_all();
    }
}

}  // namespace quill
