// The printable answer key of an exercise ("Ответы.pdf"): the variant code
// (and the completion code, when the task program checks answers), the
// exercise folder and the date, then a table of the chains (number,
// first file, whole phrase) on A4 pages with the PDF export's footer.
#pragma once

#include "writers/sink.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quill::document {

struct AnswerSheet {
    std::uint64_t code = 0;
    std::string completion_line;  // printed under the code when not empty
    std::string folder;  // the exercise folder, as the run named it
    std::string date;    // as printed, e.g. "16.12.2026"
    struct Row {
        std::string first_file;  // full path of the chain's first file
        std::string phrase;      // the whole phrase
    };
    std::vector<Row> rows;  // numbered from 1 in this order
};

// Writes the sheet as a PDF. Long paths and phrases wrap inside their cells
// (a path at its delimiters where it can); a row that would cross the bottom
// margin goes to a new page under the table's heading again. Ten rows of the
// default phrases fit one page.
void SaveAnswerSheet(const AnswerSheet& sheet, ByteSink& out);

}  // namespace quill::document
