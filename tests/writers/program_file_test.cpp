#include "base/answer_check.h"
#include "base/errors.h"
#include "base/files.h"
#include "core/answer_key.h"
#include "core/generator.h"
#include "core/run.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"
#include "writers/code_page.h"
#include "writers/dispatch.h"
#include "writers/elf/program_trailer.h"
#include "writers/pe/pe_resources.h"
#include "writers/program_file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quill {
namespace {

using test::RecordingUi;
using test::TempDir;

const pe::ResourceId kRcData = pe::ResourceId::Number(pe::kRtRcData);

// The RT_RCDATA entries of a program file: name -> data, each name required
// to stand in language 1049 alone.
std::map<std::string, std::string> PlantedResources(const std::string& path) {
    const pe::PeImage image = pe::ReadPeImage(ReadFile(path));
    std::map<std::string, std::string> found;
    for (const pe::ResourceType& t : image.resources.types) {
        if (!(t.id == kRcData)) continue;
        for (const pe::ResourceName& n : t.names) {
            EXPECT_EQ(n.languages.size(), 1u) << n.id.ToString();
            EXPECT_EQ(n.languages.front().language, 1049) << n.id.ToString();
            found[n.id.ToString()] = n.languages.front().data;
        }
    }
    return found;
}

std::string Ansi(const std::string& text) {
    std::string bytes;
    EXPECT_TRUE(EncodeAnsi(text, 1251, bytes)) << text;
    return bytes;
}

struct ProgramFileTest : ::testing::Test {
    RecordingUi ui;
    Random random{7};
    WriterEnv env = [this] {
        WriterEnv e;
        e.random = &random;
        e.ui = &ui;
        e.code_page = 1251;
        return e;
    }();
    TempDir dir;
};

TEST_F(ProgramFileTest, DecoyIsAPlainCopyOfTheFragmentViewer) {
    for (const std::string next : {"", "C:\\next.txt"}) {
        const std::string path = dir / (next.empty() ? "decoy.exe" : "decoy2.exe");
        SaveFragmentFile({"", path, next, 0}, env);
        EXPECT_EQ(ReadFile(path), ChainlinkImage());
    }
    const auto placeholders = PlantedResources(dir / "decoy.exe");
    EXPECT_EQ(placeholders, (std::map<std::string, std::string>{
                                {"CAPTIONFRAGMENT", " "}, {"COUNT", " "}, {"FRAGMENT", " "},
                                {"INDEX", " "}, {"NEXTFILENAME", " "}}));
}

// Each chain request plants its texts in code page 1251 over the
// placeholders; what it does not plant keeps its blank.
TEST_F(ProgramFileTest, ChainFilesPlantTheirTextsOverThePlaceholders) {
    const std::string next = dir / "Папка" + kDelim + "следующий файл.docx";
    struct Case {
        FragmentRequest request;
        std::string caption, next_file;
    } cases[] = {
        {{"Мама мыла", dir / "first.exe", next, 0}, "\xCD\xC0\xD7\xC0\xCB\xCE\x3A", Ansi(next)},
        {{" раму ", dir / "middle.EXE", next, 1}, Ansi("ПРОДОЛЖЕНИЕ:"), Ansi(next)},
        {{"мылом.", dir / "last.exe", "", 2}, Ansi("ОКОНЧАНИЕ:"), " "},
        {{"только одна", dir / "only.exe", "", 0}, Ansi("НАЧАЛО:"), " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.FileName);
        SaveFragmentFile(c.request, env);
        const auto planted = PlantedResources(c.request.FileName);
        EXPECT_EQ(planted, (std::map<std::string, std::string>{{"CAPTIONFRAGMENT", c.caption},
                                                               {"COUNT", " "},
                                                               {"FRAGMENT", Ansi(c.request.Fragment)},
                                                               {"INDEX", " "},
                                                               {"NEXTFILENAME", c.next_file}}));
        for (const auto& [name, data] : planted) {
            EXPECT_NE(data.back(), '\0') << name;
            EXPECT_NE(data.rfind("\xEF\xBB\xBF", 0), 0u) << name;
        }
    }
    EXPECT_TRUE(ui.lines.empty());
}

TEST_F(ProgramFileTest, TextOutsideTheCodePageIsPlantedAsMarkedUtf8) {
    SaveProgramFile({"漢字 и буквы", dir / "utf8.exe", "", 3}, env);
    const auto planted = PlantedResources(dir / "utf8.exe");
    EXPECT_EQ(planted.at("FRAGMENT"), "\xEF\xBB\xBF" "漢字 и буквы");
    EXPECT_EQ(planted.at("CAPTIONFRAGMENT"), Ansi("ОКОНЧАНИЕ:"));
}

TEST_F(ProgramFileTest, TaskProgramCarriesTheListOfFirstFiles) {
    const Lines two = {dir / "а" + kDelim + "один.txt", dir / "б" + kDelim + "два.exe"};
    SaveTaskProgram(dir.path(), two, env);
    const std::string task = dir / "Задания.exe";
    auto planted = PlantedResources(task);
    ASSERT_EQ(planted.count("LIST"), 1u);
    EXPECT_EQ(planted["LIST"], Ansi(two[0] + "\r\n" + two[1] + "\r\n"));
    EXPECT_EQ(planted["LIST"].substr(planted["LIST"].size() - 2), "\r\n");

    // Written again, it is replaced whole: one entry now.
    SaveTaskProgram(dir.path() + kDelim, {two[1]}, env);
    planted = PlantedResources(task);
    EXPECT_EQ(planted["LIST"], Ansi(two[1] + "\r\n"));

    // No chain: the plain task viewer, without "LIST".
    SaveTaskProgram(dir.path(), {}, env);
    EXPECT_EQ(ReadFile(task), TaskImage());
    EXPECT_EQ(PlantedResources(task).count("LIST"), 0u);
}

// An exercise that checks answers: its key goes in as "ANSWERS", ASCII.
TEST_F(ProgramFileTest, TaskProgramCarriesTheAnswerKeyWhenGivenOne) {
    const std::string key = AnswerKeyText(MakeAnswerKey(12, {"Раз два", "три"}));
    SaveTaskProgram(dir.path(), {"a.txt", "b.txt"}, env, key);
    const auto planted = PlantedResources(dir / "Задания.exe");
    EXPECT_EQ(planted.at("ANSWERS"), key);
    EXPECT_EQ(planted.at("LIST"), "a.txt\r\nb.txt\r\n");
    SaveTaskProgram(dir.path(), {"a.txt"}, env);
    EXPECT_EQ(PlantedResources(dir / "Задания.exe").count("ANSWERS"), 0u);
}

// A program whose resources cannot grow: the commit fails, the file goes
// and the log says so; an image that is no program stays a plain copy.
TEST_F(ProgramFileTest, FailedUpdatesLeaveNoHalfWrittenProgram) {
    std::string image(ChainlinkImage());
    const pe::PeImage parsed = pe::ReadPeImage(image);
    const std::size_t table = parsed.pe_offset + 24 + (parsed.pe32_plus ? 240u : 224u);
    for (std::size_t i = 0; i < parsed.sections.size(); ++i)
        if (parsed.sections[i].name == ".reloc") image[table + 40 * i + 39] = 0x40;  // no longer discardable
    const std::string path = dir / "big.exe";
    WriteCarrier(image, path, {{"FRAGMENT", std::string(70000, 'x')}}, env);
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(ui.lines, (Lines{"Ошибка: " + path}));

    WriteCarrier("not a program", dir / "plain.exe", {{"FRAGMENT", "x"}}, env);
    EXPECT_EQ(ReadFile(dir / "plain.exe"), "not a program");
    EXPECT_EQ(ui.lines.size(), 1u);

    EXPECT_THROW(SaveProgramFile({"x", dir / "missing" + kDelim + "a.exe", "", 0}, env), FileError);
}

// The Linux programs: copies of the Linux viewers, executable, the texts in
// a trailer after the program.
struct LinuxProgramFileTest : ProgramFileTest {
    LinuxProgramFileTest() { env.target = Target::Linux; }
    void SetUp() override {
        if (!CarriesLinuxViewers()) GTEST_SKIP() << "this build carries no Linux viewers";
    }

    // The trailer's entries, name -> data, of a file that must be the carried
    // `image`'s program followed by a trailer, executable by everyone.
    static std::map<std::string, std::string> Planted(const std::string& path, std::string_view image) {
        const std::string file = ReadFile(path);
        elf::Trailer trailer, carried;
        EXPECT_EQ(elf::ReadTrailer(file, trailer), "") << path;
        EXPECT_EQ(elf::ReadTrailer(image, carried), "");
        EXPECT_EQ(file.substr(0, trailer.program_size), image.substr(0, carried.program_size)) << path;
        const auto mode = std::filesystem::status(ToPath(path)).permissions();
        EXPECT_EQ(mode & std::filesystem::perms::all, static_cast<std::filesystem::perms>(0755)) << path;
        std::map<std::string, std::string> found;
        for (const elf::TrailerEntry& entry : trailer.entries) found[entry.name] = entry.data;
        return found;
    }
};

// The Windows builds carry no Linux viewers: they write no Linux program.
TEST_F(ProgramFileTest, BuildsWithoutTheLinuxViewersRefuseLinuxPrograms) {
#ifndef _WIN32
    ASSERT_TRUE(CarriesLinuxViewers());  // the native build carries them
#else
    ASSERT_FALSE(CarriesLinuxViewers());
    env.target = Target::Linux;
    EXPECT_THROW(SaveProgramFile({"x", dir / "a", "", 0}, env), FileError);
    EXPECT_THROW(SaveTaskProgram(dir.path(), {"a"}, env), FileError);
    EXPECT_THROW(WriteCarrier(ChainlinkImage(), dir / "b", {}, env), FileError);
    EXPECT_FALSE(Exists(dir / "a") || Exists(dir / "Задания") || Exists(dir / "b"));
#endif
}

TEST_F(LinuxProgramFileTest, TheCarriedViewersAreWholeElfProgramsWithTrailers) {
    for (std::string_view image : {LinuxTaskImage(), LinuxChainlinkImage()}) {
        elf::Trailer trailer;
        ASSERT_EQ(elf::ReadTrailer(image, trailer), "");
        EXPECT_EQ(elf::CheckElfProgram(image.substr(0, trailer.program_size)), "");
    }
}

TEST_F(LinuxProgramFileTest, DecoyIsAnExecutableCopyOfTheFragmentViewer) {
    SaveProgramFile({"", dir / "Программа", dir / "next.txt", 0}, env);
    EXPECT_EQ(ReadFile(dir / "Программа"), LinuxChainlinkImage());
    EXPECT_EQ(Planted(dir / "Программа", LinuxChainlinkImage()),
              (std::map<std::string, std::string>{{"CAPTIONFRAGMENT", " "}, {"COUNT", " "}, {"FRAGMENT", " "},
                                                  {"INDEX", " "}, {"NEXTFILENAME", " "}}));
}

TEST_F(LinuxProgramFileTest, ChainFilesPlantTheirTextsAsUtf8OverThePlaceholders) {
    const std::string next = dir / "Папка" + kDelim + "следующий файл";
    struct Case {
        FragmentRequest request;
        std::string caption, fragment, next_file;
    } cases[] = {
        {{"Мама мыла", dir / "first", next, 0}, "НАЧАЛО:", "Мама мыла", next},
        {{" раму ", dir / "middle", next, 1}, "ПРОДОЛЖЕНИЕ:", " раму ", next},
        {{"мылом. 漢字", dir / "last", "", 2}, "ОКОНЧАНИЕ:", "мылом. 漢字", " "},
        // A text that begins like a byte-order mark gets a real one in front.
        {{"\xEF\xBB\xBFметка", dir / "marked", "", 1}, "ОКОНЧАНИЕ:", "\xEF\xBB\xBF\xEF\xBB\xBFметка", " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.FileName);
        SaveProgramFile(c.request, env);
        EXPECT_EQ(Planted(c.request.FileName, LinuxChainlinkImage()),
                  (std::map<std::string, std::string>{{"CAPTIONFRAGMENT", c.caption}, {"COUNT", " "},
                                                      {"FRAGMENT", c.fragment}, {"INDEX", " "},
                                                      {"NEXTFILENAME", c.next_file}}));
    }
    EXPECT_TRUE(ui.lines.empty());
    // A chain file is made new: an existing entry at its path is never written over.
    EXPECT_THROW(SaveProgramFile({"другой", dir / "first", "", 1}, env), FileError);
    EXPECT_EQ(Planted(dir / "first", LinuxChainlinkImage()).at("FRAGMENT"), "Мама мыла");
}

#ifndef _WIN32  // LinuxTextBytes is in the builds that carry the Linux viewers, the native ones
TEST_F(LinuxProgramFileTest, LinuxTextBytesMarkOnlyTextsThatLookMarked) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"НАЧАЛО:", "НАЧАЛО:"},
        {"\xEF\xBB\xBFx", "\xEF\xBB\xBF\xEF\xBB\xBFx"},
        {"\xFF\xFEx", "\xEF\xBB\xBF\xFF\xFEx"},
        {"\xFE\xFFx", "\xEF\xBB\xBF\xFE\xFFx"},
        {"\xEF\xBB", "\xEF\xBB"},
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(LinuxTextBytes(text), bytes) << text;
}
#endif

TEST_F(LinuxProgramFileTest, TaskProgramIsZadaniyaWithoutExtension) {
    const Lines two = {dir / "а" + kDelim + "один.txt", dir / "б" + kDelim + "два"};
    SaveTaskProgram(dir.path(), two, env);
    const std::string task = dir / "Задания";
    EXPECT_EQ(Planted(task, LinuxTaskImage()),
              (std::map<std::string, std::string>{{"LIST", two[0] + "\r\n" + two[1] + "\r\n"}}));
    EXPECT_FALSE(Exists(dir / "Задания.exe"));

    SaveTaskProgram(dir.path(), {two[1]}, env);
    EXPECT_EQ(Planted(task, LinuxTaskImage()), (std::map<std::string, std::string>{{"LIST", two[1] + "\r\n"}}));

    SaveTaskProgram(dir.path(), {}, env);
    EXPECT_EQ(ReadFile(task), LinuxTaskImage());
    EXPECT_TRUE(Planted(task, LinuxTaskImage()).empty());

    const std::string key = AnswerKeyText(MakeAnswerKey(12, {"Раз два"}));
    SaveTaskProgram(dir.path(), {two[1]}, env, key);
    EXPECT_EQ(Planted(task, LinuxTaskImage()),
              (std::map<std::string, std::string>{{"LIST", two[1] + "\r\n"}, {"ANSWERS", key}}));
}

// An image that is no whole ELF program, or whose trailer is damaged, stays a
// plain (executable) copy, as a Windows image that is no program does.
TEST_F(LinuxProgramFileTest, ImagesThatCannotBePlantedStayPlainCopies) {
    std::string damaged(LinuxChainlinkImage());
    damaged[damaged.size() - 16] = 9;  // the trailer's entry count
    const std::string cut = std::string(LinuxChainlinkImage().substr(0, 2000));
    int n = 0;
    for (const std::string& image : {std::string("not a program"), damaged, cut}) {
        const std::string path = dir / ("plain" + std::to_string(++n));
        WriteCarrier(image, path, {{"FRAGMENT", "x"}}, env);
        EXPECT_EQ(ReadFile(path), image);
        const auto mode = std::filesystem::status(ToPath(path)).permissions();
        EXPECT_EQ(mode & std::filesystem::perms::all, static_cast<std::filesystem::perms>(0755));
    }
    EXPECT_TRUE(ui.lines.empty());
    EXPECT_THROW(SaveProgramFile({"x", dir / "missing" + kDelim + "a", "", 0}, env), FileError);
}

TEST(ProgramFileRun, OneClickRunWritesTheTaskProgram) {
    for (const Lines& phrases : {Lines{"Раз|два|три", "четыре|пять"}, Lines{}}) {
        RecordingUi ui;
        Generator g{ui, 5};
        g.env.code_page = 1251;
        g.settings.phrases = phrases;
        TempDir dir;
        ASSERT_EQ(RunOneClick(g, dir.path()), RunOutcome::Finished);
        const std::string task = dir / "Задания.exe";
        if (phrases.empty()) {
            EXPECT_EQ(ReadFile(task), TaskImage());
            continue;
        }
        ASSERT_EQ(g.SLTextBegin.size(), 2u);
        EXPECT_EQ(PlantedResources(task).at("LIST"), Ansi(g.SLTextBegin[0] + "\r\n" + g.SLTextBegin[1] + "\r\n"));
        EXPECT_EQ(PlantedResources(task).count("ANSWERS"), 0u);
    }
}

// The bytes of a text as a program could hold it: UTF-8, UTF-16 little-endian
// and, where it can be encoded, windows-1251.
std::vector<std::string> Encodings(const std::string& text) {
    std::vector<std::string> out{text};
    std::string utf16;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        char32_t c = length == 1 ? b : b & (0xFFu >> (length + 1));
        for (size_t k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        i += length;
        std::u16string units = c < 0x10000 ? std::u16string(1, static_cast<char16_t>(c))
                                           : std::u16string{static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
                                                            static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
        for (char16_t u : units) {
            utf16 += static_cast<char>(u & 0xFF);
            utf16 += static_cast<char>(u >> 8);
        }
    }
    out.push_back(utf16);
    std::string ansi;
    if (EncodeAnsi(text, 1251, ansi)) out.push_back(ansi);
    return out;
}

// An exercise whose task program checks answers gives nothing away in its
// programs: the task program holds no phrase and no fragment, and a chain
// program only the fragment it shows, in no encoding, for both systems.
TEST(ProgramFileRun, NoProgramOfACheckingExerciseHoldsAnotherText) {
    std::vector<Target> targets{Target::Windows};
    if (CarriesLinuxViewers()) targets.push_back(Target::Linux);
    for (const Target target : targets) {
        SCOPED_TRACE(target == Target::Linux ? "Linux" : "Windows");
        RecordingUi ui;
        Generator g{ui, 31};
        g.env.code_page = 1251;
        g.settings.target = target;
        g.settings.answer_check = true;
        g.settings.count_sub_dir.Set(3);
        g.settings.count_sub_level.Set(2);
        TempDir dir;
        ASSERT_EQ(RunOneClick(g, dir / "ex"), RunOutcome::Finished) << ui.Log();

        // What may not be found: every fragment (with the program it belongs
        // to) and every phrase, as written and as the key prints it.
        std::map<std::string, std::string> fragment_of;  // chain file -> its fragment
        std::vector<std::string> texts;
        for (const std::string& line : g.SLAnswer) {
            const size_t dash = line.find("] - [");
            if (line.empty() || line[0] != '[' || dash == std::string::npos) continue;
            const std::string fragment = line.substr(1, dash - 1);
            fragment_of[line.substr(dash + 5, line.size() - dash - 6)] = fragment;
            texts.push_back(fragment);
        }
        ASSERT_EQ(texts.size(), 50u);
        for (const std::string& phrase : g.settings.phrases) texts.push_back(Trim(phrase));
        for (const std::string& phrase : ChainPhrases(g.settings.phrases)) {
            texts.push_back(phrase);
            texts.push_back(NormalisePhrase(phrase));
        }

        int programs = 0;
        for (const WalkItem& item : WalkFolder(dir / "ex")) {
            if (item.kind != WalkItem::Kind::File) continue;
            const std::string path = JoinRelative(dir / "ex", item.path);
            const std::string bytes = ReadFile(path);
            if (bytes.rfind("MZ", 0) != 0 && bytes.rfind("\x7F" "ELF", 0) != 0) continue;
            ++programs;
            const auto own = fragment_of.find(path);
            for (const std::string& text : texts) {
                if (own != fragment_of.end() && text == own->second) continue;
                for (const std::string& encoded : Encodings(text))
                    EXPECT_EQ(bytes.find(encoded), std::string::npos) << item.path << " holds \"" << text << "\"";
            }
        }
        EXPECT_GT(programs, 10);

        // The task program carries the key of these phrases instead.
        const std::string task = WithDelim(dir / "ex") + TaskProgramName(target);
        const std::string key = AnswerKeyText(MakeAnswerKey(31, ChainPhrases(g.settings.phrases)));
        if (target == Target::Windows) {
            EXPECT_EQ(PlantedResources(task).at("ANSWERS"), key);
        } else {
            elf::Trailer trailer;
            ASSERT_EQ(elf::ReadTrailer(ReadFile(task), trailer), "");
            ASSERT_NE(elf::FindEntry(trailer, "ANSWERS"), nullptr);
            EXPECT_EQ(*elf::FindEntry(trailer, "ANSWERS"), key);
        }
    }
}

}  // namespace
}  // namespace quill
