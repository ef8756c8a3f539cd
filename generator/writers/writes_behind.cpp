#include "writes_behind.h"

#include "base/files.h"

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
    EnterSums();
}

void WritesBehind::Queue(std::unique_ptr<FileSink> file, std::function<BytesBehind()> make, FileSums* sums) {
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
            BytesBehind made;
            try {
                made = make();
                file->Write(made.bytes, made.crc);
                file->Close();
            } catch (...) {
                file->Discard();
                throw;
            }
            if (sums) (*sums)[path] = {made.bytes.size(), made.crc};
            return;
        }
        changed_.wait(lock, [&] { return queue_.size() < kMostQueued || failure_; });
        rethrow_failure(lock);
        if (sums) {
            // Entered now, so that the run knows the file is there; its
            // size and CRC follow once it is written.
            sums_ = sums;
            (*sums)[path] = {};
        }
        queue_.push_back({++queued_, std::move(file), std::move(make)});
    }
    changed_.notify_all();
}

void WritesBehind::Finish() {
    std::unique_lock lock(mutex_);
    Settle(lock);
    if (failure_) std::rethrow_exception(failure_);
}

void WritesBehind::Settle(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
    // What the other thread finished after the failed file is removed.
    if (failure_)
        for (Written& w : written_)
            if (w.number > failed_number_) {
                RemoveFile(w.path);
                lost_.emplace_back(w.number, std::move(w.path));
                w.path.clear();
            }
    EnterSums();
    if (sums_)
        for (const auto& [number, path] : lost_) sums_->erase(path);
    lost_.clear();
}

void WritesBehind::EnterSums() {
    if (sums_)
        for (const Written& w : written_)
            if (auto entry = sums_->find(w.path); !w.path.empty() && entry != sums_->end()) entry->second = w.sum;
    written_.clear();
}

void WritesBehind::RethrowFailure(std::unique_lock<std::mutex>& lock) {
    if (!failure_) return;
    Settle(lock);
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
        FileSum sum;
        if (drop) {
            job.file->Discard();
        } else {
            try {
                const BytesBehind made = job.make();
                job.file->Write(made.bytes, made.crc);
                job.file->Close();
                sum = {made.bytes.size(), made.crc};
            } catch (...) {
                job.file->Discard();
                failed = std::current_exception();
            }
        }
        job.make = nullptr;  // lets go of the bytes' owner before the next file
        {
            std::lock_guard lock(mutex_);
            if (drop || failed) lost_.emplace_back(job.number, job.file->Path());
            else written_.push_back({job.number, job.file->Path(), sum});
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
