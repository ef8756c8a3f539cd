// The generator's settings: the values of the window's controls that a run
// reads, with their defaults and limits.
#pragma once

#include "base/text.h"
#include "writers/request.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace quill {

// An integer held within fixed limits: a value set outside them is clipped
// to the nearer limit.
class SpinValue {
public:
    constexpr SpinValue(int min, int max, int value) : min_(min), max_(max), value_(std::clamp(value, min, max)) {}
    constexpr int value() const { return value_; }
    constexpr int min() const { return min_; }
    constexpr int max() const { return max_; }
    constexpr void Set(int value) { value_ = std::clamp(value, min_, max_); }

private:
    int min_, max_, value_;
};

struct Settings {
    Lines dir_names = DefaultDirNames();    // mListNewDirName: folder names of the tree
    Lines file_names = DefaultFileNames();  // mListNewFileName: names of chain files and decoys
    Lines phrases = DefaultPhrases();       // mListText: phrases, cut into fragments at "|"
    SpinValue count_sub_dir{1, 10, 7};      // eCountSubDir: width of the tree
    SpinValue count_sub_level{1, 10, 4};    // eCountSubLevel: depth of the tree
    SpinValue count_blank{1, 1000, 5};      // eCountBlank: number of decoys
    std::string dir1 = "C:\\7class";        // Dir1: folder of the one-click run
    std::string start_dir = "C:\\";         // eStartDir: parent folder of the step pages
    std::string quill_name = "QuillTest";   // eQuill: folder name of the step pages
    Target target = Target::Windows;        // the system the exercise is made for
    std::optional<std::uint64_t> seed;      // "Код варианта": none = a new code each run
    bool answer_check = false;              // the task program checks typed phrases

    static Lines DefaultDirNames();
    static Lines DefaultFileNames();
    static Lines DefaultPhrases();
};

}  // namespace quill
