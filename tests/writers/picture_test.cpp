#include "writers/picture.h"

#include "base/errors.h"
#include "base/files.h"
#include "base/text.h"
#include "support/temp_dir.h"
#include "writers/dispatch.h"
#include "writers/image/backgrounds.h"
#include "writers/image/encoders.h"
#include "writers/image/text_draw.h"
#include "long_texts.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif
#include <zlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace quill {
namespace {

constexpr Rgb kBlue{10, 20, 200};
const Canvas& Blue() {
    static const Canvas canvas(kBackgroundWidth, kBackgroundHeight, kBlue);
    return canvas;
}

std::string Encoded(const Canvas& canvas, PictureFormat format) {
    MemorySink sink;
    EncodePicture(canvas, format, sink);
    return sink.Take();
}

TEST(PictureText, PointsBecomePixelsAt96PerInch) {
    EXPECT_EQ(PointsToPixels(30), 40);
    EXPECT_EQ(PointsToPixels(20), 27);
    EXPECT_EQ(PointsToPixels(8), 11);
    // The cell is as high as the font's line, whatever the letters.
    EXPECT_EQ(MeasureText("ш", {20, false, {}}).height, MeasureText("ЙЁgj", {20, true, {}}).height);
    EXPECT_EQ(MeasureText("", {30, true, {}}).width, 0);
    EXPECT_GT(MeasureText("ЭТО", {30, true, {}}).width, MeasureText("ЭТО", {20, true, {}}).width);
}

TEST(PictureEncoders, BitmapOfTwoByTwoPixels) {
    Canvas canvas(2, 2);
    canvas.Set(0, 0, {1, 2, 3});
    canvas.Set(1, 0, {4, 5, 6});
    canvas.Set(0, 1, {7, 8, 9});
    canvas.Set(1, 1, {10, 11, 12});
    const std::string expected =
        std::string("BM\x46\0\0\0\0\0\0\0\x36\0\0\0", 14) +                               // file header, 70 bytes
        std::string("\x28\0\0\0\x02\0\0\0\x02\0\0\0\x01\0\x18\0\0\0\0\0\x10\0\0\0", 24) +  // 40-byte info, 24 bpp
        std::string("\xC4\x0E\0\0\xC4\x0E\0\0\0\0\0\0\0\0\0\0", 16) +                       // 96 dpi, no palette
        std::string("\x09\x08\x07\x0C\x0B\x0A\0\0", 8) +                                  // bottom row first, B G R, padded
        std::string("\x03\x02\x01\x06\x05\x04\0\0", 8);
    EXPECT_EQ(Encoded(canvas, PictureFormat::Bmp), expected);
}

TEST(PictureEncoders, PngHeaderIsTruecolourWithoutAlphaOrInterlace) {
    const std::string png = Encoded(Canvas(3, 2), PictureFormat::Png);
    const std::string head("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x03\0\0\0\x02\x08\x02\0\0\0", 29);
    EXPECT_EQ(png.substr(0, 29), head);
    EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
}

// The backgrounds are drawn with integers only: the same pixels in every build.
TEST(PictureBackgrounds, SamePixelsOnEveryPlatform) {
    const std::uint32_t expected[kBackgroundCount] = {
        4188654007u, 3955361011u, 799268421u, 969600582u, 3304224427u, 2069584354u,
        1099648790u, 551198544u, 1676595617u, 3030288338u, 1230848975u, 1710817145u,
    };
    for (int n = 0; n < kBackgroundCount; ++n) {
        const Canvas canvas = DrawBackground(n);
        ASSERT_EQ(canvas.width, 1000);
        ASSERT_EQ(canvas.height, 500);
        const std::vector<std::uint8_t> rgb = canvas.RgbPixels();
        const auto crc = static_cast<std::uint32_t>(crc32(0, rgb.data(), static_cast<uInt>(rgb.size())));
        EXPECT_EQ(crc, expected[n]) << "background " << n << " (" << BackgroundName(n) << ")";
    }
}

struct PictureFixture : ::testing::Test {
    Random random{9};
    WriterEnv env;
    PictureFixture() {
        env.random = &random;
        env.credit_address = "quill.example";
    }
};

TEST_F(PictureFixture, EveryBackgroundTurnsUpAndEachCallDrawsOneNumber) {
    std::map<int, int> seen;
    for (int i = 0; i < 600; ++i) {
        Random expected = random;
        const int drawn = expected(kBackgroundCount);
        MemorySink sink;
        ASSERT_EQ(WritePicture({}, PictureFormat::Jpeg, env, sink), drawn);
        ASSERT_EQ(random(1000000), expected(1000000)) << "the writer drew more than the background";
        ++seen[drawn];
    }
    ASSERT_EQ(seen.size(), 12u);
    for (const auto& [number, count] : seen) EXPECT_GT(count, 20) << number;  // 50 expected
}

TEST_F(PictureFixture, DecoysFromTheCacheEqualFreshPictures) {
    for (PictureFormat format : {PictureFormat::Bmp, PictureFormat::Png, PictureFormat::Jpeg}) {
        for (const char* credit : {"quill.example", "school.example"}) {
            env.credit_address = credit;
            for (int call = 0; call < 2; ++call) {  // the second comes from the cache
                const Random before = random;
                MemorySink sink;
                const int number = WritePicture({"", "", "C:\\next.txt", 2}, format, env, sink);
                random = before;
                EXPECT_EQ(sink.bytes(), Encoded(PaintPicture({}, DrawBackground(number), credit), format)) << credit;
            }
        }
    }
}

// A phrase's pictures made ahead come out as if made at their turn: when the
// writers before them draw what the dispatch table says, and when a draw
// nobody foresaw moves the background (the writer then makes it itself).
TEST_F(PictureFixture, PicturesMadeAheadEqualPicturesMadeAtTheirTurn) {
    for (const bool foreseen : {true, false}) {
        SCOPED_TRACE(foreseen ? "as foreseen" : "an extra draw");
        test::TempDir dir;
        const std::vector<FragmentRequest> requests = {
            {"один", dir / "a.htm", dir / "b.png", 0},
            {"два", dir / "b.png", dir / "c.docx", 1},
            {"три", dir / "c.docx", dir / "d.jpg", 2},
            {"четыре", dir / "d.jpg", "", 3},
        };
        std::vector<FileOfKind> files;
        for (const FragmentRequest& request : requests) files.push_back({ExtensionOf(request.FileName), request});
        PrepareFragmentFiles(files, env);
        const Random start = random;
        if (!foreseen) random(7);
        for (const FragmentRequest& request : requests) SaveFragmentFile(request, env);

        // The same draws again, each picture made fresh on the background it drew.
        Random again = start;
        if (!foreseen) again(7);
        again(4);  // the web page's background and heading
        again(5);
        const int b = again(kBackgroundCount);
        again(3);  // the document
        const int d = again(kBackgroundCount);
        EXPECT_EQ(random(1000000), again(1000000)) << "the writers drew otherwise";
        EXPECT_EQ(ReadFile(requests[1].FileName),
                  Encoded(PaintPicture(requests[1], DrawBackground(b), "quill.example"), PictureFormat::Png));
        EXPECT_EQ(ReadFile(requests[3].FileName),
                  Encoded(PaintPicture(requests[3], DrawBackground(d), "quill.example"), PictureFormat::Jpeg));
    }
}

// The preparing thread and a writer asking for the same items at once (in
// the opposite order, so they meet mid-way) both get what one thread makes.
TEST(PictureCacheThreads, ItemsMadeOnTwoThreadsEqualFreshOnes) {
    PictureCache cache("quill.example");
    cache.PrepareAll();
    cache.PrepareAll();  // a second start does nothing
    for (int n = kBackgroundCount - 1; n >= 0; --n) {
        SCOPED_TRACE(n);
        const Canvas fresh = DrawBackground(n);
        EXPECT_EQ(cache.DecoyCanvas(n).bytes, PaintPicture({}, fresh, "quill.example").bytes);
        for (PictureFormat format : {PictureFormat::Bmp, PictureFormat::Png, PictureFormat::Jpeg})
            EXPECT_EQ(cache.Decoy(n, format), Encoded(PaintPicture({}, fresh, "quill.example"), format));
    }
}

// Dropping a cache whose thread has just started stops and joins it.
TEST(PictureCacheThreads, ACacheDroppedWhilePreparingStopsItsThread) {
    for (int i = 0; i < 3; ++i) {
        auto cache = std::make_unique<PictureCache>("quill.example");
        cache->PrepareAll();
        cache.reset();
    }
}

// Pixels of the rectangle that differ from the background.
int ChangedPixels(const Canvas& canvas, int x0, int y0, int x1, int y1) {
    int changed = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) changed += canvas.At(x, y) != kBlue;
    return changed;
}

TEST(PicturePaint, TextsStandOnPaleBoxesAtTheirPlaces) {
    const Canvas canvas = PaintPicture({"фраза", "", "C:\\a.txt", 0}, Blue(), "quill.example");
    struct Box {
        int x, y;
        const char* text;
        TextStyle style;
    };
    const Box boxes[] = {
        {50, 10, "ЭТО ГРАФИЧЕСКИЙ ФАЙЛ (ИЗОБРАЖЕНИЕ).", {30, true, {}}},
        {50, 100, "НАЧАЛО:", {20, false, {}}},
        {50, 132, "фраза", {20, true, {}}},
        {50, 200, "СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:", {20, false, {}}},
        {50, 232, "C:\\a.txt", {20, true, {}}},
    };
    for (const Box& b : boxes) {
        const TextCell cell = MeasureText(b.text, b.style);
        int bare = 0;
        for (int y = b.y; y < b.y + cell.height; ++y)
            for (int x = b.x; x < b.x + cell.width; ++x) {
                const Rgb p = canvas.At(x, y);
                bare += p == kTextBoxColour;
                // A glyph pixel mixes black into the box colour: red and green stay equal.
                ASSERT_EQ(p.r, p.g) << b.text << " at " << x << "," << y;
            }
        EXPECT_GT(bare, cell.width * cell.height / 2) << b.text;
        EXPECT_EQ(canvas.At(b.x - 1, b.y), kBlue) << b.text;                         // left of the box
        EXPECT_EQ(canvas.At(b.x + cell.width, b.y + 1), kBlue) << b.text;            // right of it
        EXPECT_EQ(canvas.At(b.x + 2, b.y + cell.height), kBlue) << b.text;           // below it
        EXPECT_EQ(canvas.At(b.x + cell.width - 1, b.y), kTextBoxColour) << b.text;  // its top-right pixel
    }
}

TEST(PicturePaint, EachRoleShowsItsTextsOnly) {
    struct Case {
        const char* role;
        FragmentRequest request;
        bool marker, next;
    };
    const Case cases[] = {
        {"decoy", {"", "", "C:\\next.txt", 3}, false, false},
        {"last", {"конец", "", "", 4}, true, false},
        {"first without next", {"начало", "", "", 0}, true, false},
        {"middle", {"середина", "", "C:\\n.txt", 1}, true, true},
    };
    for (const Case& c : cases) {
        const Canvas canvas = PaintPicture(c.request, Blue(), "quill.example");
        EXPECT_GT(ChangedPixels(canvas, 0, 0, 1000, 60), 0) << c.role;  // the header, always
        EXPECT_EQ(ChangedPixels(canvas, 0, 60, 1000, 190) > 0, c.marker) << c.role;
        EXPECT_EQ(ChangedPixels(canvas, 0, 190, 1000, 470) > 0, c.next) << c.role;
        EXPECT_GT(ChangedPixels(canvas, 900, 480, 1000, 500), 0) << c.role;  // the credit, always
    }
    EXPECT_EQ(PaintPicture({"", "", "C:\\next.txt", 3}, Blue(), "q").bytes, PaintPicture({}, Blue(), "q").bytes);
    const Canvas last = PaintPicture({"конец", "", "", 4}, Blue(), "q");
    EXPECT_EQ(last.bytes, PaintPicture({"конец", "", "", 7}, Blue(), "q").bytes);
    EXPECT_NE(last.bytes, PaintPicture({"конец", "", "", 0}, Blue(), "q").bytes);  // "НАЧАЛО:" instead
}

// A chain picture drawn on a copy of the decoy (which has the header and the
// credit already) has the pixels of one painted on the bare background,
// also when the texts fill the picture down to the credit or are cut there.
TEST(PicturePaint, TextsOnTheDecoyEqualAPictureDrawnWhole) {
    const struct {
        const char* name;
        FragmentRequest request;
    } cases[] = {
        {"short", {"фраза", "", "C:\a.txt", 1}},
        {"first without next", {"начало", "", "", 0}},
        {"long fragment and path, wrapped", {test::FragmentOfLength(300), "", test::PathOfLength(250), 2}},
        {"down to the smallest size", {test::FragmentOfLength(900), "", test::PathOfLength(260), 3}},
        {"cut above the credit", {test::FragmentOfLength(3000), "", test::PathOfLength(260), 4}},
        {"long path alone", {"х", "", test::PathOfLength(1500), 5}},
    };
    for (int n : {0, 6, 11}) {
        const Canvas background = DrawBackground(n);
        const Canvas decoy = PaintPicture({}, background, "quill.example");
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on background " + std::to_string(n));
            const PictureLayout layout = LayOutPicture(c.request, "quill.example");
            EXPECT_TRUE(PaintOnDecoy(layout, decoy).bytes == PaintPicture(layout, background).bytes);
        }
    }
}

// Pictures of an exercise in the default folder with the default phrases,
// where every text fits on its line: their pixels, on all twelve
// backgrounds, are those these digests were taken from, so a change to the
// layout of long texts cannot move a pixel of them.
TEST(PicturePaint, TextsThatFitKeepTheirPixels) {
    struct Case {
        const char* role;
        FragmentRequest request;
        std::uint32_t digest;
    };
    const Case cases[] = {
        {"decoy", {"", "", "", 0}, 3294511883u},
        {"first", {"Плохой учитель", "", "C:\\7class\\school\\temp\\proba12.png", 0}, 2519130180u},
        {"middle", {" ищет возможности", "", "C:\\7class\\home\\music\\games\\system\\my2\\abc57.docx", 2}, 1790779976u},
        {"middle, dash and comma", {"- учит её находить.", "", "C:\\7class\\inf\\25\\new.jpg", 3}, 1699457010u},
        {"last", {" на нём не экономит.", "", "", 4}, 1019287739u},
    };
    std::vector<uLong> crcs(std::size(cases), crc32(0, nullptr, 0));
    for (int n = 0; n < kBackgroundCount; ++n) {
        const Canvas background = DrawBackground(n);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Canvas canvas = PaintPicture(cases[i].request, background, "quill.example");
            const std::vector<std::uint8_t> rgb = canvas.RgbPixels();
            crcs[i] = crc32(crcs[i], rgb.data(), static_cast<uInt>(rgb.size()));
        }
    }
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(static_cast<std::uint32_t>(crcs[i]), cases[i].digest) << cases[i].role;
}

TEST(PicturePaint, CreditIsWhiteOverABlackShadow) {
    const Canvas canvas = PaintPicture({}, Canvas(1000, 500, {128, 128, 128}), "quill.example");
    bool white = false, black = false;
    for (int y = 480; y < 500; ++y)
        for (int x = 900; x < 1000; ++x) {
            white |= canvas.At(x, y).r > 200;
            black |= canvas.At(x, y).r < 60;
        }
    EXPECT_TRUE(white);
    EXPECT_TRUE(black);
}

struct PictureFileFixture : PictureFixture {
    test::TempDir dir;
};

TEST_F(PictureFileFixture, DispatchWritesEachFormatByItsExtension) {
    struct Case {
        const char* name;
        std::string magic;
    };
    const Case cases[] = {
        {"a.bmp", "BM"}, {"b.PNG", "\x89PNG"}, {"c.Jpg", "\xFF\xD8\xFF\xE0"}, {"d.jpeg", ""},
    };
    for (const Case& c : cases) {
        SaveFragmentFile({"x", dir / c.name, "y", 1}, env);
        if (c.magic.empty()) {
            EXPECT_FALSE(Exists(dir / c.name)) << c.name;
        } else {
            EXPECT_EQ(ReadFile(dir / c.name).substr(0, c.magic.size()), c.magic) << c.name;
        }
    }
}

TEST_F(PictureFileFixture, AFileThatCannotBeCreatedRaisesWithItsPath) {
    for (const char* name : {"a.bmp", "a.png", "a.jpg"}) {
        for (const char* fragment : {"", "x"}) {  // a cached decoy too
            const std::string path = dir / "missing" + kDelim + name;
            try {
                SavePicture({fragment, path, "", 0}, env);
                ADD_FAILURE() << "no error raised for " << path;
            } catch (const FileError& e) {
                EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            }
            EXPECT_FALSE(Exists(path));
        }
    }
}

#ifndef _WIN32
// A disk that fills up in the middle of a picture (a file-size limit on this
// process): the error names the file, and no half-written file stays behind
// to be taken for a finished one.
TEST_F(PictureFileFixture, AFileThatFailsWhileWrittenIsRemoved) {
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    rlimit small = old_limit;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    for (const char* name : {"full.bmp", "full.png", "full.jpg"}) {
        const std::string path = dir / name;
        try {
            SavePicture({"x", path, "y", 1}, env);
            ADD_FAILURE() << "no error raised for " << path;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        EXPECT_FALSE(EntryExists(path)) << name;
    }
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
}
#endif

}  // namespace
}  // namespace quill
