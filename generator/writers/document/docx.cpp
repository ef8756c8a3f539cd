#include "writers/document/docx.h"

#include "writers/document/unicode.h"
#include "writers/document/zip.h"

#include <cstdio>

namespace quill::document {

namespace {

constexpr std::string_view kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
constexpr std::string_view kWordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

std::string Hex(const Rgb& c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", c.r, c.g, c.b);
    return buffer;
}

// Run properties in the schema's order: rFonts, b, bCs, color, sz, szCs, lang.
std::string RunProperties(const TextStyle& style) {
    const std::string font = EscapeXml(style.font);
    std::string xml = "<w:rPr><w:rFonts w:ascii=\"" + font + "\" w:hAnsi=\"" + font + "\" w:cs=\"" + font + "\"/>";
    if (style.bold) xml += "<w:b/><w:bCs/>";
    xml += "<w:color w:val=\"" + Hex(style.colour) + "\"/>";
    const std::string half_points = std::to_string(style.size * 2);
    xml += "<w:sz w:val=\"" + half_points + "\"/><w:szCs w:val=\"" + half_points + "\"/>";
    xml += "<w:lang w:val=\"ru-RU\"/></w:rPr>";
    return xml;
}

std::string ContentTypes() {
    return std::string(kXmlHead) +
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/word/document.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
           "<Override PartName=\"/word/styles.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
           "<Override PartName=\"/docProps/core.xml\" "
           "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
           "<Override PartName=\"/docProps/app.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
           "</Types>";
}

std::string PackageRelationships() {
    return std::string(kXmlHead) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
           "Target=\"word/document.xml\"/>"
           "<Relationship Id=\"rId2\" "
           "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
           "Target=\"docProps/core.xml\"/>"
           "<Relationship Id=\"rId3\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\" "
           "Target=\"docProps/app.xml\"/>"
           "</Relationships>";
}

std::string DocumentRelationships() {
    return std::string(kXmlHead) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
           "Target=\"styles.xml\"/>"
           "</Relationships>";
}

// Document defaults (Arial, Russian) and the Normal paragraph style with no
// spacing, so that paragraphs stand line under line as in the editor.
std::string StylesPart() {
    return std::string(kXmlHead) + "<w:styles xmlns:w=\"" + std::string(kWordNs) +
           "\">"
           "<w:docDefaults><w:rPrDefault><w:rPr>"
           "<w:rFonts w:ascii=\"Arial\" w:eastAsia=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>"
           "<w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/>"
           "<w:lang w:val=\"ru-RU\" w:eastAsia=\"en-US\" w:bidi=\"ar-SA\"/>"
           "</w:rPr></w:rPrDefault>"
           "<w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>"
           "</w:docDefaults>"
           "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:qFormat/></w:style>"
           "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
           "<w:name w:val=\"Default Paragraph Font\"/><w:uiPriority w:val=\"1\"/><w:semiHidden/><w:unhideWhenUsed/></w:style>"
           "</w:styles>";
}

std::string CoreProperties() {
    return std::string(kXmlHead) +
           "<cp:coreProperties "
           "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
           "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<dc:language>ru-RU</dc:language>"
           "</cp:coreProperties>";
}

std::string AppProperties() {
    return std::string(kXmlHead) +
           "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
           "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
           "<Application>Quill</Application></Properties>";
}

}  // namespace

std::string EscapeXml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : DecodeUtf8(text)) {
        switch (c) {
            case U'&': out += "&amp;"; break;
            case U'<': out += "&lt;"; break;
            case U'>': out += "&gt;"; break;
            case U'"': out += "&quot;"; break;
            default:
                if ((c < 0x20 && c != U'\t') || c == 0xFFFE || c == 0xFFFF) break;
                AppendUtf8(out, c);
        }
    }
    return out;
}

std::string DocxDocumentPart(const Document& document) {
    std::string xml = std::string(kXmlHead) + "<w:document xmlns:w=\"" + std::string(kWordNs) + "\"><w:body>";
    for (const Paragraph& p : document.paragraphs) {
        const TextStyle& style = document.styles.text_styles.at(static_cast<std::size_t>(p.text_style));
        const std::string run_properties = RunProperties(style);
        // pPr in the schema's order: jc before the paragraph mark's rPr.
        xml += "<w:p><w:pPr><w:jc w:val=\"left\"/>" + run_properties + "</w:pPr>";
        if (!p.text.empty())
            xml += "<w:r>" + run_properties + "<w:t xml:space=\"preserve\">" + EscapeXml(p.text) + "</w:t></w:r>";
        xml += "</w:p>";
    }
    // A4 portrait, margins of 2 cm (1134 twips) on each side.
    xml += "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
           "<w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1134\" w:header=\"709\" "
           "w:footer=\"709\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
    return xml;
}

void SaveDocX(const Document& document, ByteSink& out) {
    ZipWriter zip;
    zip.Add("[Content_Types].xml", ContentTypes());
    zip.Add("_rels/.rels", PackageRelationships());
    zip.Add("word/document.xml", DocxDocumentPart(document));
    zip.Add("word/_rels/document.xml.rels", DocumentRelationships());
    zip.Add("word/styles.xml", StylesPart());
    zip.Add("docProps/core.xml", CoreProperties());
    zip.Add("docProps/app.xml", AppProperties());
    zip.Finish(out);
}

}  // namespace quill::document
