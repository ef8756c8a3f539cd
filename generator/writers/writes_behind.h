// Files whose bytes the run keeps anyway (the decoy pictures: some 120 MB of
// bitmaps in a default exercise), written by two threads of their own, so
// that copying them into the system goes on beside the run's next files and
// on both cores, instead of one core copying alone at the end of a run.
//
// The caller creates each file, so a path that cannot be made fails where it
// always did. A write that fails (a full disk) ends the run at the next
// Queue() or at Finish(), with its error; the files queued after it are
// removed, written or not, as if the run had ended at the failed one.
#pragma once

#include "writers/sink.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quill {

class WritesBehind {
public:
    WritesBehind() = default;
    // Waits for the files queued; an error of theirs goes unreported.
    ~WritesBehind();
    WritesBehind(const WritesBehind&) = delete;
    WritesBehind& operator=(const WritesBehind&) = delete;

    // Writes `bytes`, whose CRC-32 is `crc`, to `file` (created, nothing
    // written, opened without sums) and closes it, on the writing thread;
    // `owner` keeps the bytes alive until then. Enters the file's size and
    // CRC into `sums` (when set) at once, as closing the file would. Waits
    // while a few files are queued already. Throws the error of a queued
    // file that failed; with no thread to spare, writes the file now.
    void Queue(std::unique_ptr<FileSink> file, std::string_view bytes, std::uint32_t crc,
               std::shared_ptr<const void> owner, FileSums* sums);

    // Waits for every queued file. Throws the error of the first that
    // failed, after taking the failed and the removed files out of the sums.
    void Finish();

private:
    struct Job {
        std::uint64_t number = 0;  // in the order queued
        std::unique_ptr<FileSink> file;
        std::string_view bytes;
        std::uint32_t crc = 0;
        std::shared_ptr<const void> owner;
    };
    void Work();  // a writing thread
    // Throws the failure, if any, once the files after it are removed.
    void RethrowFailure(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::uint64_t queued_ = 0;  // files queued so far
    int busy_ = 0;              // threads writing a job taken off the queue
    bool stop_ = false;
    std::exception_ptr failure_;
    std::uint64_t failed_number_ = 0;
    // Files written, and files removed or failed, by their numbers; looked
    // at only after a failure.
    std::vector<std::pair<std::uint64_t, std::string>> written_, lost_;
    FileSums* sums_ = nullptr;
    std::vector<std::thread> workers_;
};

}  // namespace quill
