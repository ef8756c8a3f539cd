#include "writers/document/model.h"

namespace quill::document {

const StyleSheet& RVStyle1() {
    static const StyleSheet sheet = [] {
        StyleSheet s;
        s.text_styles = {
            {"Normal text", "Arial", 16, false, kTeal, true},
            {"Normal Bold", "Arial", 16, true, kWindowText, true},
            {"Heading", "Arial", 24, true, kGreen, true},
            {"Font Style", "Arial", 16, false, kWindowText, true},
        };
        s.para_styles = {{"Paragraph Style", Alignment::Left}, {"Centered", Alignment::Center}};
        return s;
    }();
    return sheet;
}

void CopyStyles(const StyleSheet& source, StyleSheet& target) {
    target.text_styles.clear();
    target.para_styles.clear();
    target.list_styles.clear();
    target.text_styles = source.text_styles;
    target.para_styles = source.para_styles;
    target.list_styles = source.list_styles;
}

void AddNL(Document& document, std::string text, int text_style, int para_style) {
    document.paragraphs.push_back({std::move(text), text_style, para_style});
}

DocumentKind KindOf(std::string_view extension) {
    if (extension == ".docx") return DocumentKind::Docx;
    if (extension == ".rtf") return DocumentKind::Rtf;
    if (extension == ".pdf") return DocumentKind::Pdf;
    return DocumentKind::Other;
}

Document BuildDocument(const FragmentRequest& request, DocumentKind kind, int heading_colour) {
    Document document;
    CopyStyles(RVStyle1(), document.styles);
    document.styles.text_styles[kHeading].colour = kHeadingColours[heading_colour];

    std::string header, explanation;
    switch (kind) {
        case DocumentKind::Docx: header = "ЭТО ТЕКСТОВЫЙ ДОКУМЕНТ WORD."; break;
        case DocumentKind::Rtf:
            header = "ЭТО RTF-ФАЙЛ (RICH TEXT FORMAT).";
            explanation = "В отличии от обычного текстового документа он поддерживает форматирование (оформление) текста.";
            break;
        case DocumentKind::Pdf:
            header = "ЭТО PDF-ФАЙЛ (PORTABLE DOCUMENT FORMAT).";
            explanation = "Он предназначен для распространения документов в электронном виде.";
            break;
        case DocumentKind::Other: break;
    }

    AddNL(document, header, kHeading, 0);
    if (!explanation.empty()) AddNL(document, explanation, kPlainText, 0);
    AddNL(document, "", kNormalText, 0);
    if (!request.Fragment.empty()) {
        AddNL(document, MarkerWord(request), kNormalText, 0);
        AddNL(document, request.Fragment, kNormalBold, 0);
        if (!request.NextFileName.empty()) {
            AddNL(document, "", kNormalText, 0);
            AddNL(document, "СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ", kNormalText, 0);
            document.paragraphs.back().keep_with_next = true;
            AddNL(document, request.NextFileName, kNormalBold, 0);
            document.paragraphs.back().path = true;
        }
    }
    return document;
}

}  // namespace quill::document
