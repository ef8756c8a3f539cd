// The Markdown the teacher's guide is written in, read into blocks. A small
// subset; whatever lies outside it is refused with its line, so that the
// source never says more than the PDF shows:
//
//   # Title   ## Section   ### Subsection
//   A paragraph: lines up to an empty line, with **bold** and `code` spans.
//   1. A numbered step     - a list item      (more lines: indented)
//   ![Caption](pictures/window.png)           a picture, on a line of its own
//   ```                                       lines shown as they stand
//
// Anything else reads as text, "<" and ">" inside a line included.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill::guide {

// A run of text in one face. Code spans read as bold: a name to type or
// to find on the screen.
struct Span {
    std::string text;  // UTF-8
    bool bold = false;
    friend bool operator==(const Span&, const Span&) = default;
};

enum class BlockKind { Heading, Paragraph, NumberedItem, BulletItem, Picture, Code };

struct Block {
    BlockKind kind = BlockKind::Paragraph;
    int number = 0;                  // a heading's level (1 to 3), a numbered step's number
    std::vector<Span> spans;         // the text; a picture's caption
    std::string path;                // a picture's file, relative to the guide
    std::vector<std::string> lines;  // a code block's lines
    friend bool operator==(const Block&, const Block&) = default;
};

// The blocks of `text` (UTF-8, with or without its byte-order mark, LF or
// CR LF line ends). Throws std::runtime_error "line N: what is wrong" for
// anything outside the subset: deeper headings, italics, links, tables,
// quotes, nested lists, an unclosed "**", "`" or code block.
std::vector<Block> ReadMarkdown(std::string_view text);

}  // namespace quill::guide
