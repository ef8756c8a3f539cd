#include "window/work.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

// A window stand-in: counts its wake-ups and answers questions.
class TestUi final : public QueuedUi {
public:
    TestUi() : QueuedUi("QuillSimple") {}
    int wakes = 0;
    std::vector<std::string> asked;  // caption|text|flags

private:
    void Wake() override { ++wakes; }
    int Ask(std::string_view text, std::string_view caption, int flags) override {
        asked.push_back(std::string(caption) + "|" + std::string(text) + "|" + std::to_string(flags));
        return kIdYes;
    }
};

// The log a window gets from its worker: lines, dots and folders to open in
// their order, with one wake-up for all that waits.
TEST(QueuedUi, DeliversTheLogInOrderWithOneWakeUpPerBatch) {
    TestUi ui;
    ui.AddLog("Сохраняем файлы ");
    ui.AddLogText(".");
    ui.AddLogText(".");
    ui.AddLog("two\r\nlines");
    ui.AddLog("");
    ui.OpenFolder("/ex/");
    ui.AddLog("after");
    EXPECT_EQ(ui.wakes, 1);

    std::vector<std::string> appended, opened;
    const auto deliver = [&] {
        ui.Deliver(
            "\r\n", [&](const std::string& text) { appended.push_back(text); },
            [&](const std::string& path) { opened.push_back(path); });
    };
    deliver();
    EXPECT_EQ(appended, (std::vector<std::string>{"\r\nСохраняем файлы ..\r\ntwo\r\nlines\r\n", "\r\nafter"}));
    EXPECT_EQ(opened, std::vector<std::string>{"/ex/"});

    appended.clear();
    deliver();  // nothing waits
    EXPECT_TRUE(appended.empty());
    ui.AddLogText(".");
    EXPECT_EQ(ui.wakes, 2);
}

TEST(QueuedUi, QuestionsAndNoticesGoToTheWindow) {
    TestUi ui;
    EXPECT_EQ(ui.AskBox("Попытаться создать?", "Внимание", kBoxYesNo | kBoxIconInformation), kIdYes);
    ui.ShowMessage("Нет списка путей!");
    EXPECT_EQ(ui.asked, (std::vector<std::string>{"Внимание|Попытаться создать?|68", "QuillSimple|Нет списка путей!|0"}));
    EXPECT_FALSE(ui.StopRequested());
    ui.stop = true;
    EXPECT_TRUE(ui.StopRequested());
}

}  // namespace
}  // namespace quill
