// The printable answer key of a run: "Ответы.pdf" from the phrases and the
// chains' first files (see writers/document/answer_sheet.h).
#pragma once

#include "base/text.h"
#include "base/ui.h"
#include "core/generator.h"

#include <cstdint>
#include <string>

namespace quill {

// The file name of the printable key.
inline constexpr const char* kAnswerSheetName = "Ответы.pdf";

// The phrases that became chains, in order, each as a whole: the lines of
// `phrases` that the chain pass hides (trimmed, cut at "|" into at least two
// pieces), the pieces trimmed and joined by a blank (none before a piece
// that starts with punctuation).
Lines ChainPhrases(const Lines& phrases);

// What the task program of `g`'s exercise carries to check typed phrases
// (AnswerKeyText of its chains' phrases), or "" when g's settings do not
// check answers.
std::string TaskAnswerKey(const Generator& g);

// The completion code of an exercise of variant code `code` whose phrases
// are `phrases` (their chains, ChainPhrases): what the task program shows
// once every phrase is typed right.
std::string CompletionCodeOf(std::uint64_t code, const Lines& phrases);

// The line that gives it in "Ответы.txt" and "Ответы.pdf":
// "Код «Все фразы найдены»: NNNN".
std::string CompletionCodeLine(std::uint64_t code, const Lines& phrases);

// Today's date as the key prints it: "DD.MM.YYYY", local time.
std::string TodayText();

// Writes the key of an exercise into the file `path` (replacing it): the
// code, the completion code when the task program checks answers, the
// folder, `date`, and per chain its first file (from `first_files`) and its
// phrase (ChainPhrases of `phrases`). Throws FileError.
void SaveAnswerSheetFile(const std::string& path, std::uint64_t code, const std::string& folder,
                         const Lines& phrases, const Lines& first_files, const std::string& date,
                         bool answer_check = false);

// The key of the exercise that a record describes in `folder`, its chains
// found by replaying its run with `phrases` (ReplayExercise), written to
// `path` with today's date. Logs what it did or why it could not (no record,
// other phrases); true when the key was written. Throws FileError.
bool SaveAnswerSheetOfFolder(RunUi& ui, const std::string& folder, const Lines& phrases, const std::string& path);

}  // namespace quill
