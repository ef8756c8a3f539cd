// The rich document model: a style sheet of text and paragraph styles, and a
// document made of paragraphs that each hold one text in one text style.
//
// The DOCX, RTF and PDF writers all read this model, so a document is built
// once and saved in whichever format its file name asks for.
#pragma once

#include "writers/request.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quill::document {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kTeal{0, 128, 128};
inline constexpr Rgb kGreen{0, 128, 0};
inline constexpr Rgb kMaroon{128, 0, 0};
inline constexpr Rgb kNavy{0, 0, 128};
inline constexpr Rgb kWindowText{0, 0, 0};  // the default colour of a text style

struct TextStyle {
    std::string name;
    std::string font = "Arial";
    int size = 10;  // points
    bool bold = false;
    Rgb colour = kWindowText;
    bool unicode = true;
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

enum class Alignment { Left, Center };

struct ParaStyle {
    std::string name;
    Alignment alignment = Alignment::Left;
    friend bool operator==(const ParaStyle&, const ParaStyle&) = default;
};

// A list style is carried by name only: the sheet holds none, and copying
// keeps the collection whole.
struct ListStyle {
    std::string name;
    friend bool operator==(const ListStyle&, const ListStyle&) = default;
};

struct StyleSheet {
    std::vector<TextStyle> text_styles;
    std::vector<ParaStyle> para_styles;
    std::vector<ListStyle> list_styles;
    friend bool operator==(const StyleSheet&, const StyleSheet&) = default;
};

// Numbers of the text styles of RVStyle1.
enum TextStyleNo : int { kNormalText = 0, kNormalBold = 1, kHeading = 2, kPlainText = 3 };

// The shared style sheet: four text styles ("Normal text" Arial 16 teal,
// "Normal Bold" Arial 16 bold, "Heading" Arial 24 bold green, and a plain
// Arial 16) and two paragraph styles (left, "Centered"). It is read-only:
// a document changes only its own copy.
const StyleSheet& RVStyle1();

// Empties the text, paragraph and list styles of `target`, then copies each
// collection of `source` into it, in that order.
void CopyStyles(const StyleSheet& source, StyleSheet& target);

// The heading colours a document can get, by Random(3): green, maroon, navy.
inline constexpr Rgb kHeadingColours[3] = {kGreen, kMaroon, kNavy};

struct Paragraph {
    std::string text;  // UTF-8, one line
    int text_style = 0;
    int para_style = 0;
    // How the PDF export lays it out on pages: a file path is wrapped after
    // its delimiters and hyphens, never at its blanks; a paragraph kept with
    // the next one never stands alone at the foot of a page.
    bool path = false;
    bool keep_with_next = false;
};

struct Document {
    StyleSheet styles;
    std::vector<Paragraph> paragraphs;
};

// Appends a paragraph holding `text` in the given styles.
void AddNL(Document& document, std::string text, int text_style, int para_style);

// The kinds of document a file name can ask for.
enum class DocumentKind { Docx, Rtf, Pdf, Other };

// The kind for a lower-cased extension (".docx", ".rtf", ".pdf"); any other
// gives Other.
DocumentKind KindOf(std::string_view extension);

// Builds the document of a chain file or decoy: a copy of RVStyle1 whose
// heading colour is kHeadingColours[heading_colour] (0 … 2), then the header
// and explanation of `kind`, an empty line, and for a fragment its marker
// word, the fragment and the next path; the label before the next path is
// kept with it, and the path is marked as one. A kind of Other gets an
// empty header.
Document BuildDocument(const FragmentRequest& request, DocumentKind kind, int heading_colour);

}  // namespace quill::document
