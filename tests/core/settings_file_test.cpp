#include "base/errors.h"
#include "base/files.h"
#include "core/settings_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

using test::TempDir;
using namespace std::string_literals;

TEST(CommaText, ListsAndValuesBothWays) {
    struct Case {
        Lines lines;
        std::string text;
    };
    const Case cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"a", "b"}, "a,b"},
        {{"a b"}, "\"a b\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"x,y", "z"}, "\"x,y\",z"},
        {{"a", ""}, "a,"},
        {{"", "a"}, ",a"},
        {{"", ""}, ","},
        {{"tab\there"}, "\"tab\there\""},
        {{"Раз|два", "три"}, "Раз|два,три"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommaText(c.lines), c.text) << c.text;
        EXPECT_EQ(ParseCommaText(c.text), c.lines) << c.text;
    }
}

TEST(CommaText, ValuesWrittenByHand) {
    struct Case {
        std::string text;
        Lines lines;
    };
    const Case cases[] = {
        {"a b", {"a", "b"}},             // an unquoted blank splits
        {"  a ,  b  ", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"\"open", {"open"}},            // no closing quote: to the end
        {"\"a\"b", {"a", "b"}},          // text after a closing quote is a field of its own
        {"\"\"\"\"", {"\""}},
        {"   ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseCommaText(c.text), c.lines) << c.text;
}

TEST(IniInteger, DecimalAndHexadecimal) {
    struct Case {
        std::string text;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"50", 50},   {"0x0A", 10}, {"0X0a", 10},  {"$A", 10},         {"$ff", 255},       {"-3", -3},
        {"abc", {}},  {"", {}},     {"$", {}},     {"0x", {}},         {"1e3", {}},        {"+5", 5},
        {"--1", {}},  {"+-1", {}}, {"$-1", {}},  {"7 x", {}},   {"99999999999", {}}, {"0x80000000", {}}, {"-2147483648", -2147483647 - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseIniInteger(c.text), c.value) << c.text;
}

// The file a new save writes with the default settings, byte for byte.
TEST(SettingsFile, DefaultsAreWrittenExactlyAndReadBackUnchanged) {
    IniFile ini;
    StoreSettings(ini, Settings{});
    const std::string text = IniText(ini);
    const std::string head =
        "\xEF\xBB\xBF[Quill]\r\n"
        "DirName=school,home,doc,old,new,day,my,my2,friend,music,work,inf,temp,help,games,good,system,25\r\n"
        "FileName=new,proba,my,next,aaa,abc\r\n"
        "StartDir=C:\\\r\n"
        "Quill=QuillTest\r\n"
        "CountSubDir=7\r\n"
        "CountSubLevel=4\r\n"
        "Text=\"Плохой учитель| истину| преподносит,| хороший |- учит её находить.\",\"Опыт –|";
    EXPECT_EQ(text.substr(0, head.size()), head);
    const std::string tail =
        ",\"Кто хочет| действовать, тот| ищет возможности|, кто не хочет — |ищет причины.\"\r\n"
        "Target=windows\r\nSeed=\r\nAnswerCheck=0\r\n\r\n";
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    Settings changed;
    changed.dir_names = {"x"};
    changed.file_names = {};
    changed.phrases = {"a b", ""};
    changed.start_dir = "D:\\";
    changed.quill_name = "Other";
    changed.count_sub_dir.Set(2);
    changed.count_sub_level.Set(9);
    ApplySettings(ParseIni(text, 1251), changed);
    const Settings defaults;
    EXPECT_EQ(changed.dir_names, defaults.dir_names);
    EXPECT_EQ(changed.file_names, defaults.file_names);
    EXPECT_EQ(changed.phrases, defaults.phrases);
    EXPECT_EQ(changed.start_dir, defaults.start_dir);
    EXPECT_EQ(changed.quill_name, defaults.quill_name);
    EXPECT_EQ(changed.count_sub_dir.value(), 7);
    EXPECT_EQ(changed.count_sub_level.value(), 4);
}

TEST(SettingsFile, PhraseWithAQuoteRoundTrips) {
    Settings settings;
    settings.phrases = {"Он сказал: \"да|нет\"", "plain"};
    IniFile ini;
    StoreSettings(ini, settings);
    EXPECT_EQ(ini.Get("Quill", "Text"), "\"Он сказал: \"\"да|нет\"\"\",plain");
    Settings loaded;
    ApplySettings(ParseIni(IniText(ini), 1251), loaded);
    EXPECT_EQ(loaded.phrases, settings.phrases);
}

// Files written by hand: what each key makes of the controls. The starting
// values are width 3, depth 5, the default lists.
TEST(SettingsFile, LoadingFilesWrittenByHand) {
    struct Case {
        const char* what;
        std::string file;
        int width, depth;
        Lines phrases;  // empty: the defaults
        std::string quill_name = "QuillTest";
    };
    const Case cases[] = {
        {"hexadecimal 0x", "[Quill]\nCountSubDir=0x0A\n", 10, 5, {}},
        {"hexadecimal $", "[Quill]\nCountSubDir=$A\n", 10, 5, {}},
        {"unreadable keeps", "[Quill]\nCountSubDir=abc\nCountSubLevel=\n", 3, 5, {}},
        {"clipped up", "[Quill]\nCountSubDir=50\nCountSubLevel=0\n", 10, 1, {}},
        {"section in other case", "[quill]\ncountsubdir=2\nTEXT=a b\n", 2, 5, {"a", "b"}},
        {"blanks around = and the header", "  [ Quill ]  \r\n CountSubLevel  =  6 \r\n", 3, 6, {}},
        {"other sections do not count", "[Other]\nCountSubDir=9\n[Quill]\nQuill=Моя\n", 3, 5, {}, "Моя"},
        {"keys before any section do not count", "CountSubDir=9\n[Quill]\n", 3, 5, {}},
        {"comments", "[Quill]\n;CountSubDir=9\n  ; Quill=x\n", 3, 5, {}},
        {"the value keeps its quotes and its =", "[Quill]\nQuill=\"a=b\"\n", 3, 5, {}, "\"a=b\""},
        {"a header repeated continues the section", "[Quill]\nCountSubDir=4\n[X]\n[QUILL]\nCountSubLevel=8\n", 4, 8, {}},
        {"empty file", "", 3, 5, {}},
        {"byte-order mark", "\xEF\xBB\xBF[Quill]\r\nCountSubDir=1\r\n", 1, 5, {}},
        {"a sign", "[Quill]\nCountSubDir=+5\n", 5, 5, {}},
        {"saved by Notepad in ANSI", "[Quill]\r\nQuill=\xCC\xEE\xFF\r\n", 3, 5, {}, "Моя"},
        {"saved by Notepad in Unicode", "\xFF\xFE[\0Q\0u\0i\0l\0l\0]\0\n\0Q\0u\0i\0l\0l\0=\0\x1C\x04>\x04O\x04"s, 3, 5, {},
         "Моя"},
    };
    for (const Case& c : cases) {
        Settings s;
        s.count_sub_dir.Set(3);
        s.count_sub_level.Set(5);
        ApplySettings(ParseIni(c.file, 1251), s);
        EXPECT_EQ(s.count_sub_dir.value(), c.width) << c.what;
        EXPECT_EQ(s.count_sub_level.value(), c.depth) << c.what;
        EXPECT_EQ(s.phrases, c.phrases.empty() ? Settings::DefaultPhrases() : c.phrases) << c.what;
        EXPECT_EQ(s.quill_name, c.quill_name) << c.what;
        EXPECT_EQ(s.dir_names, Settings::DefaultDirNames()) << c.what;
    }
}

// The key "Target": which system the exercise is made for.
TEST(SettingsFile, TargetKey) {
    struct Case {
        std::string file;
        Target loaded;
    };
    const Case cases[] = {
        {"[Quill]\nTarget=linux\n", Target::Linux},
        {"[Quill]\ntarget= Linux \n", Target::Linux},
        {"[Quill]\nTarget=WINDOWS\n", Target::Windows},
        {"[Quill]\nTarget=mac\n", Target::Linux},  // unknown: the current target stays
        {"[Quill]\nTarget=\n", Target::Linux},
        {"[Quill]\n", Target::Linux},
    };
    for (const Case& c : cases) {
        Settings s;
        s.target = Target::Linux;
        ApplySettings(ParseIni(c.file, 1251), s);
        EXPECT_EQ(s.target, c.loaded) << c.file;
    }
    Settings saved;
    saved.target = Target::Linux;
    IniFile ini;
    StoreSettings(ini, saved);
    EXPECT_EQ(ini.Get("Quill", "Target"), "linux");
    Settings back;
    ApplySettings(ParseIni(IniText(ini), 1251), back);
    EXPECT_EQ(back.target, Target::Linux);
}

// The key "AnswerCheck": whether the task program checks typed phrases.
TEST(SettingsFile, AnswerCheckKey) {
    const std::pair<std::string, bool> cases[] = {
        {"[Quill]\nAnswerCheck=1\n", true},  {"[Quill]\nanswercheck = 0\n", false},
        {"[Quill]\nAnswerCheck=yes\n", true},  // unreadable: the current setting stays
        {"[Quill]\nAnswerCheck=\n", true},     {"[Quill]\n", true},
        {"[Quill]\nAnswerCheck=2\n", true},
    };
    for (const auto& [file, on] : cases) {
        Settings s;
        s.answer_check = true;
        ApplySettings(ParseIni(file, 1251), s);
        EXPECT_EQ(s.answer_check, on) << file;
    }
    for (bool on : {false, true}) {
        Settings saved;
        saved.answer_check = on;
        IniFile ini;
        StoreSettings(ini, saved);
        EXPECT_EQ(ini.Get("Quill", "AnswerCheck"), on ? "1" : "0");
        Settings back;
        back.answer_check = !on;
        ApplySettings(ParseIni(IniText(ini), 1251), back);
        EXPECT_EQ(back.answer_check, on);
    }
}

TEST(SettingsFile, ANulByteIsRefusedWithTheLine) {
    for (const std::string& bytes : {"[Quill]\nQuill=a\0b\n"s, "\xFF\xFE[\0\n\0\0\0"s}) {
        try {
            ParseIni(bytes, 1251);
            ADD_FAILURE() << bytes;
        } catch (const SettingsFileError& e) {
            EXPECT_EQ(std::string(e.what()), "В файле настроек нулевой байт в строке 2: это не текстовый файл.");
        }
    }
}

TEST(SettingsFile, TheEncodingReadIsReported) {
    TempDir dir;
    const std::string path = dir / "notepad.ini";
    test::WriteFileBytes(path, "[Quill]\r\nQuill=\xCC\xEE\xFF\r\n");
    Settings loaded;
    EXPECT_EQ(LoadSettingsFile(path, loaded, 1251), "windows-1251");
    EXPECT_EQ(loaded.quill_name, "Моя");
    // Saved again, the file is UTF-8 and keeps what it held.
    SaveSettingsFile(path, loaded, 1251);
    EXPECT_EQ(LoadSettingsFile(path, loaded, 1251), "UTF-8");
    EXPECT_EQ(loaded.quill_name, "Моя");
}

TEST(SettingsFile, SavingOverAFileKeepsItsOtherSectionsAndKeys) {
    TempDir dir;
    const std::string path = dir / "настройки.ini";
    test::WriteFileBytes(path,
                         "[Before]\nA=1\n\n[quill]\nCountSubLevel=9\nMine=kept\nDirName=old\n[After]\nB=2\n");
    Settings settings;
    settings.dir_names = {"one", "two"};
    SaveSettingsFile(path, settings);
    EXPECT_EQ(ReadFile(path),
              "\xEF\xBB\xBF[Before]\r\nA=1\r\n\r\n"
              "[quill]\r\nCountSubLevel=4\r\nMine=kept\r\nDirName=one,two\r\n"
              "FileName=new,proba,my,next,aaa,abc\r\nStartDir=C:\\\r\nQuill=QuillTest\r\nCountSubDir=7\r\nText=" +
                  CommaText(Settings::DefaultPhrases()) +
                  "\r\nTarget=windows\r\nSeed=\r\nAnswerCheck=0\r\n\r\n"
                  "[After]\r\nB=2\r\n\r\n");

    Settings loaded;
    LoadSettingsFile(path, loaded);
    EXPECT_EQ(loaded.dir_names, settings.dir_names);
}

TEST(SettingsFile, FileErrorsAndNonTextFilesLeaveTheDiskAsItWas) {
    TempDir dir;
    Settings settings;
    EXPECT_THROW(LoadSettingsFile(dir / "missing.ini", settings), FileError);
    EXPECT_THROW(SaveSettingsFile(dir / "no" + kDelim + "such.ini", settings), FileError);
    const std::string binary = dir / "picture.ini";
    const std::string png = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s;
    test::WriteFileBytes(binary, png);
    EXPECT_THROW(SaveSettingsFile(binary, settings), SettingsFileError);
    EXPECT_EQ(ReadFile(binary), png);
}

}  // namespace
}  // namespace quill
