// The teacher's two text files: the task ("Задание.txt") and the answers
// ("Ответы.txt").
#pragma once

#include "base/text.h"

#include <string>

namespace quill {

// The lines of "Задание.txt" for the chains' first files.
Lines TaskTextLines(const Lines& first_files);

// Writes "Задание.txt" into `folder`, replacing it. Throws FileError.
void SaveTaskText(const std::string& folder, const Lines& first_files);

// Writes the answer lines to "Ответы.txt" in `folder`, replacing it. Throws FileError.
void SaveAnswers(const std::string& folder, const Lines& answers);

}  // namespace quill
