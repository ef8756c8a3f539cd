// Hiding the phrases: every phrase becomes a chain of files, each naming the
// next, in random folders of the tree, of kinds chosen by a per-phrase plan.
#pragma once

#include "core/generator.h"

#include <functional>
#include <string>
#include <vector>

namespace quill {

// Who runs a pass: the two callers differ only in their log lines.
enum class Caller { OneClick, StepPage };

struct ChainCounts {
    int phrases = 0;  // phrases hidden
    int written = 0;  // chain files that exist after writing
    int failed = 0;   // chain files that do not
};

// Shuffles in place: every position is exchanged with one drawn uniformly
// (when the two texts differ). Lists of fewer than 2 entries stay.
void ShuffleList(Lines& list, Random& random);

// The extensions (without dot) of the files of a phrase on line `line_index`:
// a shuffled group that depends on the line, then the fixed tail png, txt,
// exe, htm, jpg, docx. Draws the picture kind (Random(3)) and the shuffle.
Lines ExtensionPlan(int line_index, Random& random);

// A path for a new file: folder, delimiter, name, ".", extension; while
// `taken` says yes, the name gets a drawn number 0 … 99 before the dot. After
// 1000 draws without a free path the first free number from 100 up is used.
std::string ChooseFreePath(const std::string& folder, const std::string& name, const std::string& extension,
                           Random& random, const std::function<bool(const std::string&)>& taken);

// True when a new file may not be made at `path`: an entry of any kind is
// there (EntryExists: file, folder, link, dangling link), or g.made holds
// the path in some letter case.
bool PathTaken(const Generator& g, const std::string& path);

// True when the file at `path` was made: a sink of this run closed it whole
// (g.sums, so the disk is not asked again), or the run's file questions
// find it there (a replay's answer book).
bool FileMade(const Generator& g, const std::string& path);

// The file names chain files and decoys are named from: the settings' list,
// or the default names when that list is empty (an empty name would give
// hidden files such as ".png").
const Lines& FileNamesToUse(const Generator& g);

// Logs that the default file names are used, when the settings' list is empty.
void LogFileNamesToUse(Generator& g);

// The fragments the chain pass makes files of: those of every line that is
// cut into at least two pieces.
long long FragmentCount(const Lines& phrases);

// A one-click run hides at most this many fragments, so that a run, and the
// record of what it made, stay bounded as its tree is: with ten decoys per
// chain file that is at most 22,001 files. The default phrases have 50, and
// 400 phrases of five pieces is more than a class reads in a lesson.
inline constexpr long long kMostFragments = 2000;

// The most files a one-click run makes: every fragment's file, ten decoys for
// each, and the task program.
inline constexpr long long kMostRunFiles = 11 * kMostFragments + 1;

// Runs the pass over g.settings.phrases: cuts, plans, names and writes every
// chain, filling g.SLTextBegin and g.SLAnswer (the caller empties them
// first); when the task program checks answers, SLAnswer begins with the
// completion code's line and an empty line. g.SLDirs must hold at least one folder. Log lines as `caller` has
// them. Writer errors (FileError) pass on. Ends early, between two files,
// when g.ui.StopRequested().
ChainCounts HidePhrases(Generator& g, Caller caller);

}  // namespace quill
