#include "options.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(CommandLine, GoodCommandLines) {
    std::string error;
    auto run = ParseCommandLine({"--yes", "--seed", "12", "--phrases", "p.txt", "--answers", "key", "--settings", "s.ini", "/tmp/ex"}, error);
    ASSERT_TRUE(run) << error;
    EXPECT_EQ(run->command, CliOptions::Command::Run);
    EXPECT_TRUE(run->yes);
    EXPECT_EQ(run->seed, 12u);
    EXPECT_EQ(run->phrases_file, "p.txt");
    EXPECT_EQ(run->answers_dir, "key");
    EXPECT_EQ(run->settings_file, "s.ini");
    EXPECT_EQ(run->folder, "/tmp/ex");
    EXPECT_FALSE(run->code_page);
    EXPECT_FALSE(run->target);
    EXPECT_FALSE(run->answer_check);
    EXPECT_TRUE(ParseCommandLine({"--answer-check", "x"}, error)->answer_check);
    EXPECT_EQ(ParseCommandLine({"--target", "linux", "x"}, error)->target, Target::Linux);
    EXPECT_EQ(ParseCommandLine({"--target", "Windows", "x"}, error)->target, Target::Windows);
    EXPECT_EQ(ParseCommandLine({"--codepage", "1252", "x"}, error)->code_page, 1252u);
    EXPECT_EQ(ParseCommandLine({"write-file", "a.exe", "--codepage", "1251"}, error)->code_page, 1251u);

    auto write = ParseCommandLine({"write-file", "x.pdf", "--fragment", "a b", "--next", "n.txt", "--index", "1"}, error);
    ASSERT_TRUE(write) << error;
    EXPECT_EQ(write->command, CliOptions::Command::WriteFile);
    EXPECT_EQ(write->path, "x.pdf");
    EXPECT_EQ(write->fragment, "a b");
    EXPECT_EQ(write->next, "n.txt");
    EXPECT_EQ(write->index, 1);

    // "--" ends the options: what follows is the folder, even "-x" or "--help".
    EXPECT_EQ(ParseCommandLine({"--yes", "--", "-x"}, error)->folder, "-x");
    EXPECT_EQ(ParseCommandLine({"--", "--help"}, error)->folder, "--help");
    EXPECT_EQ(ParseCommandLine({"--yes", "--", "FOLDER"}, error)->folder, "FOLDER");

    const auto replace = ParseCommandLine({"--replace", "ex"}, error);
    EXPECT_TRUE(replace->replace);
    EXPECT_FALSE(replace->yes);
    EXPECT_FALSE(ParseCommandLine({"--yes", "ex"}, error)->replace);
    auto check = ParseCommandLine({"check", "--repair", "--settings", "s.ini", "ex"}, error);
    ASSERT_TRUE(check) << error;
    EXPECT_EQ(check->command, CliOptions::Command::Check);
    EXPECT_TRUE(check->repair);
    EXPECT_EQ(check->settings_file, "s.ini");
    EXPECT_EQ(check->folder, "ex");

    EXPECT_EQ(ParseCommandLine({"--help"}, error)->command, CliOptions::Command::Help);
    EXPECT_EQ(ParseCommandLine({"x", "--version"}, error)->command, CliOptions::Command::Version);
}

TEST(CommandLine, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{}, "не указан КАТАЛОГ"},
        {{"a", "b"}, "указано больше одного КАТАЛОГА"},
        {{"--seed"}, "после --seed нужно значение"},
        {{"--seed", "-1", "x"}, "после --seed нужно целое неотрицательное число, а не «-1»"},
        {{"--seed", "12abc", "x"}, "после --seed нужно целое неотрицательное число, а не «12abc»"},
        {{"--frobnicate", "x"}, "неизвестный параметр --frobnicate"},
        {{"--fragment", "a", "x"}, "неизвестный параметр --fragment"},
        {{"write-file"}, "write-file: не указан ПУТЬ"},
        {{"check"}, "check: не указан КАТАЛОГ"},
        {{"check", "--replace", "ex"}, "неизвестный параметр --replace"},
        {{"check", "--answers", "key", "ex"}, "неизвестный параметр --answers"},
        {{"--repair", "ex"}, "неизвестный параметр --repair"},
        {{"write-file", "a.txt", "--index", "x"}, "после --index нужно целое неотрицательное число, а не «x»"},
        {{"write-file", "a.txt", "--yes"}, "неизвестный параметр --yes"},
        {{"--settings"}, "после --settings нужно значение"},
        {{"write-file", "a.txt", "--settings", "s.ini"}, "неизвестный параметр --settings"},
        {{"--codepage", "12345", "x"}, "--codepage: кодовая страница «12345» здесь неизвестна"},
        {{"--codepage", "cp1251", "x"}, "--codepage: кодовая страница «cp1251» здесь неизвестна"},
        {{"--target", "astra", "x"}, "после --target нужно windows или linux, а не «astra»"},
        {{"--target"}, "после --target нужно значение"},
        {{"write-file", "a.exe", "--target", "linux"}, "неизвестный параметр --target"},
        {{"check", "--answer-check", "ex"}, "неизвестный параметр --answer-check"},
        {{"--answers", "", "x"}, "после --answers нужен каталог, а не пустое значение"},
        {{"--phrases", "", "x"}, "после --phrases нужен файл, а не пустое значение"},
        {{"--", "a", "--"}, "указано больше одного КАТАЛОГА"},
        {{"--yes", "--"}, "не указан КАТАЛОГ"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace quill
