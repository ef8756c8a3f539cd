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
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quill {

// A file's bytes, their CRC-32, and what keeps them alive until written.
struct BytesBehind {
    std::string_view bytes;
    std::uint32_t crc = 0;
    std::shared_ptr<const void> owner;
};

class WritesBehind {
public:
    WritesBehind() = default;
    // Waits for the files queued and enters those written into the sums; an
    // error of theirs goes unreported.
    ~WritesBehind();
    WritesBehind(const WritesBehind&) = delete;
    WritesBehind& operator=(const WritesBehind&) = delete;

    // Writes the bytes make() returns to `file` (created, nothing written,
    // opened without sums) and closes it, on the writing thread. make() runs
    // there too, so that bytes still to be made (a decoy picture another
    // thread is encoding) cost the caller no wait; what it throws fails the
    // file as a failed write would. Enters `file`'s path into `sums` (when
    // set) at once, and its size and CRC once it is written, at Finish().
    // Waits while a few files are queued already. Throws the error of a
    // queued file that failed; with no thread to spare, writes the file now.
    void Queue(std::unique_ptr<FileSink> file, std::function<BytesBehind()> make, FileSums* sums);

    // Waits for every queued file and enters the sizes and CRCs of those
    // written. Throws the error of the first that failed, after taking the
    // failed and the removed files out of the sums.
    void Finish();

private:
    struct Job {
        std::uint64_t number = 0;  // in the order queued
        std::unique_ptr<FileSink> file;
        std::function<BytesBehind()> make;
    };
    struct Written {
        std::uint64_t number = 0;
        std::string path;
        FileSum sum;
    };
    void Work();  // a writing thread
    // With the threads idle: removes the files queued after a failed one,
    // and brings the sums up to date.
    void Settle(std::unique_lock<std::mutex>& lock);
    // Enters the size and CRC of the files written into the sums.
    void EnterSums();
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
    // Files written (their sums not yet entered), and files removed or
    // failed, by their numbers.
    std::vector<Written> written_;
    std::vector<std::pair<std::uint64_t, std::string>> lost_;
    FileSums* sums_ = nullptr;
    std::vector<std::thread> workers_;
};

}  // namespace quill
