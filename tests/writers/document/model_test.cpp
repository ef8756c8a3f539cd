#include "writers/document/document_writer.h"
#include "writers/document/docx.h"
#include "writers/document/model.h"

#include "base/errors.h"
#include "base/files.h"
#include "base/text.h"
#include "support/temp_dir.h"
#include "writers/dispatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <stdexcept>
#include <set>

namespace quill::document {
namespace {

TEST(StyleSheet, SharedSheetHoldsTheFourTextAndTwoParagraphStyles) {
    const StyleSheet& sheet = RVStyle1();
    ASSERT_EQ(sheet.text_styles.size(), 4u);
    const struct {
        const char* name;
        int size;
        bool bold;
        Rgb colour;
    } expected[] = {
        {"Normal text", 16, false, kTeal},
        {"Normal Bold", 16, true, kWindowText},
        {"Heading", 24, true, kGreen},
        {nullptr, 16, false, kWindowText},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const TextStyle& style = sheet.text_styles[i];
        if (expected[i].name) {
            EXPECT_EQ(style.name, expected[i].name);
        }
        EXPECT_EQ(style.font, "Arial") << i;
        EXPECT_EQ(style.size, expected[i].size) << i;
        EXPECT_EQ(style.bold, expected[i].bold) << i;
        EXPECT_EQ(style.colour, expected[i].colour) << i;
        EXPECT_TRUE(style.unicode) << i;
    }
    ASSERT_EQ(sheet.para_styles.size(), 2u);
    EXPECT_EQ(sheet.para_styles[0].alignment, Alignment::Left);
    EXPECT_EQ(sheet.para_styles[1].name, "Centered");
    EXPECT_EQ(sheet.para_styles[1].alignment, Alignment::Center);
    EXPECT_TRUE(sheet.list_styles.empty());
}

TEST(StyleSheet, CopyStylesReplacesEveryCollectionOfTheTarget) {
    StyleSheet target;
    target.text_styles = {{"old", "Courier", 9, false, kNavy, false}};
    target.para_styles = {{"old", Alignment::Center}, {"older", Alignment::Center}, {"oldest", Alignment::Left}};
    target.list_styles = {{"bullets"}};
    CopyStyles(RVStyle1(), target);
    EXPECT_EQ(target, RVStyle1());
}

struct Expected {
    std::string text;
    int style;
};

TEST(BuildDocument, ParagraphsByKindAndRole) {
    const std::string docx = "ЭТО ТЕКСТОВЫЙ ДОКУМЕНТ WORD.";
    const std::string rtf = "ЭТО RTF-ФАЙЛ (RICH TEXT FORMAT).";
    const std::string rtf_note = "В отличии от обычного текстового документа он поддерживает форматирование (оформление) текста.";
    const std::string pdf = "ЭТО PDF-ФАЙЛ (PORTABLE DOCUMENT FORMAT).";
    const std::string pdf_note = "Он предназначен для распространения документов в электронном виде.";
    const std::string next = "C:\\Упражнение\\а\\б.rtf";
    const std::vector<Expected> fragment_tail = {
        {"ПРОДОЛЖЕНИЕ:", 0}, {"истину", 1}, {"", 0}, {"СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ", 0}, {next, 1}};
    struct Case {
        const char* what;
        FragmentRequest request;
        DocumentKind kind;
        std::vector<Expected> paragraphs;
    };
    auto with = [](std::vector<Expected> head, const std::vector<Expected>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const Case cases[] = {
        {"docx decoy", {"", "a.docx", "", 0}, DocumentKind::Docx, {{docx, 2}, {"", 0}}},
        {"docx decoy with a next name", {"", "a.docx", next, 3}, DocumentKind::Docx, {{docx, 2}, {"", 0}}},
        {"rtf decoy", {"", "a.rtf", "", 0}, DocumentKind::Rtf, {{rtf, 2}, {rtf_note, 3}, {"", 0}}},
        {"pdf decoy", {"", "a.pdf", "", 0}, DocumentKind::Pdf, {{pdf, 2}, {pdf_note, 3}, {"", 0}}},
        {"docx middle", {"истину", "a.docx", next, 2}, DocumentKind::Docx, with({{docx, 2}, {"", 0}}, fragment_tail)},
        {"rtf middle", {"истину", "a.rtf", next, 2}, DocumentKind::Rtf,
         with({{rtf, 2}, {rtf_note, 3}, {"", 0}}, fragment_tail)},
        {"pdf first without next", {"истину", "a.pdf", "", 0}, DocumentKind::Pdf,
         {{pdf, 2}, {pdf_note, 3}, {"", 0}, {"НАЧАЛО:", 0}, {"истину", 1}}},
        {"docx last", {"истину", "a.docx", "", 4}, DocumentKind::Docx,
         {{docx, 2}, {"", 0}, {"ОКОНЧАНИЕ:", 0}, {"истину", 1}}},
        {"other kind", {"истину", "a.doc", "", 4}, DocumentKind::Other,
         {{"", 2}, {"", 0}, {"ОКОНЧАНИЕ:", 0}, {"истину", 1}}},
    };
    for (const Case& c : cases) {
        const Document document = BuildDocument(c.request, c.kind, 1);
        ASSERT_EQ(document.paragraphs.size(), c.paragraphs.size()) << c.what;
        for (std::size_t i = 0; i < c.paragraphs.size(); ++i) {
            EXPECT_EQ(document.paragraphs[i].text, c.paragraphs[i].text) << c.what << " #" << i;
            EXPECT_EQ(document.paragraphs[i].text_style, c.paragraphs[i].style) << c.what << " #" << i;
            EXPECT_EQ(document.paragraphs[i].para_style, 0) << c.what << " #" << i;
        }
        EXPECT_EQ(document.styles.text_styles[kHeading].colour, kMaroon) << c.what;
    }
}

TEST(KindOf, OnlyTheThreeLowerCaseExtensions) {
    EXPECT_EQ(KindOf(".docx"), DocumentKind::Docx);
    EXPECT_EQ(KindOf(".rtf"), DocumentKind::Rtf);
    EXPECT_EQ(KindOf(".pdf"), DocumentKind::Pdf);
    for (const char* other : {".doc", ".DOCX", "", ".rtf2", "docx"}) EXPECT_EQ(KindOf(other), DocumentKind::Other) << other;
}

struct WriterFixture : ::testing::Test {
    Random random{2024};
    WriterEnv env;
    test::TempDir dir;
    WriterFixture() { env.random = &random; }
    // The heading colour the writer will draw next.
    int NextColour() const {
        Random copy = random;
        return copy(3);
    }
    static std::string Bytes(const FragmentRequest& request, DocumentKind kind, int colour) {
        MemorySink sink;
        WriteDocument(request, kind, colour, sink);
        return sink.Take();
    }
};

// Each document draws its own heading colour; decoys come from the cache
// once made, and cached bytes are those a fresh document would have.
TEST_F(WriterFixture, EveryDocumentHasItsOwnHeadingColourAndTheSharedSheetStaysGreen) {
    const struct {
        const char* name;
        DocumentKind kind;
    } kinds[] = {{"a.docx", DocumentKind::Docx}, {"a.rtf", DocumentKind::Rtf}, {"a.pdf", DocumentKind::Pdf}};
    std::set<int> colours;
    for (int round = 0; round < 12; ++round) {
        for (const auto& k : kinds) {
            // Chain files and decoys are new files: each request has its own name.
            const std::string prefix = std::to_string(round);
            for (const FragmentRequest& request : {FragmentRequest{"", dir / (prefix + "d" + k.name), "", 0},
                                                   FragmentRequest{"истину", dir / (prefix + k.name), "next.rtf", 1}}) {
                const int colour = NextColour();
                colours.insert(colour);
                SaveToDOCFile(request, env);
                ASSERT_EQ(ReadFile(request.FileName), Bytes(request, k.kind, colour)) << k.name << " round " << round;
            }
        }
    }
    EXPECT_EQ(colours, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(env.document_cache.size(), 9u);  // three kinds × three colours of decoys
    EXPECT_EQ(RVStyle1().text_styles[kHeading].colour, kGreen);
}

TEST_F(WriterFixture, TheSameDocumentGivesTheSameBytes) {
    const FragmentRequest request{"истину", "a.docx", "b.pdf", 1};
    for (DocumentKind kind : {DocumentKind::Docx, DocumentKind::Rtf, DocumentKind::Pdf})
        EXPECT_EQ(Bytes(request, kind, 2), Bytes(request, kind, 2));
}

TEST_F(WriterFixture, DispatchReachesAllThreeInAnyCaseAndSavesNothingElse) {
    const struct {
        const char* name;
        bool written;
    } cases[] = {{"a.docx", true}, {"b.RTF", true}, {"c.Pdf", true}, {"d.doc", false}, {"e.docm", false}};
    for (const auto& c : cases) {
        SaveFragmentFile({"x", dir / c.name, "", 1}, env);
        EXPECT_EQ(Exists(dir / c.name), c.written) << c.name;
    }
}

// Chain files and decoys are made new: a file already there stays as it was.
TEST_F(WriterFixture, AnExistingFileIsNeverWrittenOver) {
    for (const char* name : {"a.docx", "a.rtf", "a.pdf"}) {
        test::WriteFileBytes(dir / name, std::string(300000, 'x'));
        for (const char* fragment : {"", "истину"}) SaveToDOCFile({fragment, dir / name, "", 0}, env);
        EXPECT_EQ(ReadFile(dir / name), std::string(300000, 'x')) << name;
    }
}

// The writer never raises: a failed file is simply not there afterwards,
// and a folder standing where the file should go is left alone.
TEST_F(WriterFixture, AFileThatCannotBeWrittenRaisesNothingAndIsMissing) {
    for (const char* name : {"a.docx", "a.rtf", "a.pdf"}) {
        for (const std::string& path : {dir / "missing" + kDelim + name, dir / name}) {
            const bool folder = path == dir / name;
            if (folder) std::filesystem::create_directory(ToPath(path));
            for (const char* fragment : {"", "истину"}) {  // fresh and cached decoys, chain files
                EXPECT_NO_THROW(SaveToDOCFile({fragment, path, "", 1}, env)) << path;
                EXPECT_EQ(Exists(path), folder) << path;
                if (folder) {
                    EXPECT_TRUE(std::filesystem::is_directory(ToPath(path))) << path;
                }
            }
        }
    }
}

// Whatever fails while a document is made (zlib, a font, memory, the file)
// stays inside the writer: a DOCX or PDF is missing afterwards, an RTF
// holds what was written before the failure.
TEST_F(WriterFixture, NoErrorOfAnyKindLeavesTheWriter) {
    struct Failure {
        const char* what;
        DocumentWriter write;
    };
    const Failure failures[] = {
        {"zlib", [](const FragmentRequest&, DocumentKind, int, ByteSink& out) {
             out.Write("{\\rtf1 half");
             throw std::runtime_error("compress2 failed");
         }},
        {"memory", [](const FragmentRequest&, DocumentKind, int, ByteSink& out) {
             out.Write("{\\rtf1 half");
             throw std::bad_alloc();
         }},
        {"a font", [](const FragmentRequest&, DocumentKind, int, ByteSink& out) {
             out.Write("{\\rtf1 half");
             throw std::runtime_error("not a TrueType font");
         }},
        {"the file", [](const FragmentRequest&, DocumentKind, int, ByteSink& out) {
             out.Write("{\\rtf1 half");
             throw FileError("the disk is full");
         }},
    };
    for (const Failure& failure : failures) {
        for (const char* name : {"a.docx", "a.pdf", "a.rtf"}) {
            const std::string path = dir / name;
            std::filesystem::remove(ToPath(path));
            EXPECT_NO_THROW(SaveToDOCFileWith({"истину", path, "b.rtf", 1}, env, failure.write)) << failure.what;
            if (std::string(name) == "a.rtf") {
                EXPECT_EQ(ReadFile(path), "{\\rtf1 half") << failure.what;
            } else {
                EXPECT_FALSE(Exists(path)) << failure.what << " " << name;
            }
        }
    }
    EXPECT_TRUE(env.document_cache.empty());
}

TEST(EscapeXml, MarkupIsEscapedAndCharactersXmlForbidsAreDropped) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c'"},
        {"Плохой\tучитель", "Плохой\tучитель"},
        {std::string("x\x01y\x1Fz\rw\n", 9), "xyzw"},
        {"bad \xFF\xC0\x80 bytes", "bad \uFFFD\uFFFD\uFFFD bytes"},
        {"emoji 😀, replacement \uFFFD, not characters \uFFFE\uFFFF", "emoji 😀, replacement \uFFFD, not characters "},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeXml(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace quill::document
