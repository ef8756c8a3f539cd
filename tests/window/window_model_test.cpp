#include "window/window_model.h"

#include "base/files.h"
#include "core/build_config.h"
#include "core/settings_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>

namespace quill::window {
namespace {

using namespace std::chrono_literals;
using test::TempDir;

// A toolkit's window without a toolkit: controls are values, dialogs answer
// from a script, and the test's thread is the window's thread.
class FakeWindow final : public WindowView {
public:
    WindowModel* model = nullptr;
    std::map<Item, std::string> texts;
    std::map<Item, int> numbers;
    std::map<Item, bool> checks, enabled;
    std::string log = std::string(msg::kLogStart);
    std::vector<std::string> errors;
    std::vector<std::string> notices;
    std::vector<Page> selected;
    bool step_pages = false;
    std::optional<unsigned> close_timer;
    bool destroyed = false;
    std::deque<std::optional<std::string>> files;  // what the file dialogs answer, in turn
    std::vector<std::string> file_dialogs;         // their titles
    std::optional<std::string> folder;             // what the folder dialog answers
    std::string folder_start;
    std::vector<std::string> opened;

    // The worker's side.
    int answer = kIdYes;
    bool hold_questions = false;  // a question waits for Release()

    std::string Text(Item item) const override { return texts.count(item) ? texts.at(item) : ""; }
    void SetText(Item item, const std::string& text) override { texts[item] = text; }
    int Number(Item item, int fallback) const override { return numbers.count(item) ? numbers.at(item) : fallback; }
    void SetNumber(Item item, int value) override { numbers[item] = value; }
    bool Checked(Item item) const override { return checks.count(item) && checks.at(item); }
    void SetChecked(Item item, bool checked) override { checks[item] = checked; }

    void AppendLog(const std::string& text) override { log += text; }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    void ShowNotice(const std::string& caption, const std::string& text) override {
        notices.push_back(caption + "|" + text);
    }
    void SelectPage(Page page) override { selected.push_back(page); }
    void ShowStepPages(bool shown) override { step_pages = shown; }
    void SetWorking(bool) override {
        for (Item item : WorkItems()) enabled[item] = model->IsEnabled(item);
    }
    void StartCloseTimer(unsigned ms) override { close_timer = ms; }
    void StopCloseTimer() override { close_timer.reset(); }
    void Destroy() override { destroyed = true; }
    std::optional<std::string> ChooseFolder(const std::string& start) override {
        folder_start = start;
        return folder;
    }
    std::optional<std::string> ChooseFile(const FileChoice& choice) override {
        file_dialogs.push_back(choice.title);
        if (files.empty()) return std::nullopt;
        std::optional<std::string> path = files.front();
        files.pop_front();
        return path;
    }
    void OpenFolder(const std::string& path) override { opened.push_back(path); }

    void WakeForLog() override {}
    int Ask(const std::string& text, const std::string& caption, int) override {
        std::unique_lock<std::mutex> lock(mutex_);
        asked_.push_back(caption + "|" + text);
        if (hold_questions) {
            waiting_ = true;
            wake_.notify_all();
            wake_.wait(lock, [&] { return released_; });
            released_ = waiting_ = false;
        }
        return answer;
    }
    void WorkEnded() override {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
        wake_.notify_all();
    }

    // The window's thread waits for the worker's end and finishes it.
    bool FinishWork() {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!wake_.wait_for(lock, 120s, [&] { return ended_; })) return false;
            ended_ = false;
        }
        model->Finish();
        return true;
    }
    bool WaitForQuestion() {
        std::unique_lock<std::mutex> lock(mutex_);
        return wake_.wait_for(lock, 60s, [&] { return waiting_; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        wake_.notify_all();
    }
    std::vector<std::string> Asked() {
        std::lock_guard<std::mutex> lock(mutex_);
        return asked_;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::string> asked_;
    bool waiting_ = false, released_ = false, ended_ = false;
};

// A window shown with a small exercise's settings.
struct Window {
    FakeWindow view;
    WindowModel model{view, "\r\n"};
    Window() {
        view.model = &model;
        model.Show();
        view.texts[Item::Phrases] = "раз|два|три\r\nfour|five";
        view.numbers[Item::CountSubDir] = 2;
        view.numbers[Item::CountSubLevel] = 2;
    }
    // Presses `item` and waits until its work has ended.
    bool Run(Item item) {
        model.Press(item);
        return model.Busy() && view.FinishWork() && !model.Busy();
    }
};

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The table both toolkits make their pages from holds together: a mistake
// here shows as a wrong control in both windows.
TEST(PageItems, EachControlIsOfTheKindItsRoleNeeds) {
    std::set<Item> seen;
    for (const PageItem& row : PageItems()) {
        SCOPED_TRACE(static_cast<int>(row.item));
        EXPECT_TRUE(seen.insert(row.item).second) << "listed twice";
        const Binding& b = row.binding;
        const int bindings = !!b.lines + !!b.text + !!b.number + !!b.code + !!b.flag;
        EXPECT_LE(bindings, 1);
        const Kind bound = b.lines                ? Kind::List
                           : b.text || b.code     ? Kind::Edit
                           : b.number             ? Kind::Spin
                           : b.flag               ? Kind::Check
                                                  : row.kind;
        EXPECT_EQ(row.kind, bound);
        EXPECT_EQ(row.kind == Kind::Button, row.action != Action::None);
        EXPECT_EQ(row.counter != nullptr, row.target != Item::None && row.kind == Kind::Label);
        const PageItem* target = FindItem(row.target);
        if (row.action == Action::Browse || row.counter) {
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(target->kind, row.counter ? Kind::List : Kind::Edit);
        }
        const bool named = row.kind == Kind::Edit || row.kind == Kind::List || row.kind == Kind::Spin;
        EXPECT_EQ(named, *row.name != 0);
    }
}

TEST(WindowModel, ShowsTheSettingsAndCountsTheListsOnTheStepPages) {
    FakeWindow view;
    WindowModel model(view, "\r\n");
    view.model = &model;
    model.settings().dir1 = "/home/teacher/7class";
    model.settings().seed = 4321;
    model.Show();
    EXPECT_EQ(view.texts[Item::Dir1], "/home/teacher/7class");
    EXPECT_EQ(view.texts[Item::FileNames], "new\r\nproba\r\nmy\r\nnext\r\naaa\r\nabc");
    EXPECT_EQ(view.texts[Item::VariantCode], "4321");
    EXPECT_EQ(view.texts[Item::Quill], "QuillTest");
    EXPECT_EQ(view.numbers[Item::CountBlank], 5);

    model.PageShown(Page::Simple);
    EXPECT_EQ(view.texts.count(Item::DirNamesLabel), 0u) << "the first page counts nothing";
    model.PageShown(Page::Files);
    EXPECT_EQ(view.texts[Item::DirNamesLabel], "Имена каталогов [18]:");
    EXPECT_EQ(view.texts[Item::PhrasesLabel], "Список фраз (разделитель на фрагменты символ \"|\") [10]:");
    EXPECT_EQ(view.texts[Item::FileNamesLabel], "Список имен файлов [6]:");
    view.texts[Item::DirNames] = "a\nb\n";  // an empty last line is not counted
    model.TextChanged(Item::DirNames);
    EXPECT_EQ(view.texts[Item::DirNamesLabel], "Имена каталогов [2]:");
}

TEST(WindowModel, TheVariantCodeIsANumberOrNothing) {
    const struct {
        const char* typed;
        std::optional<std::uint64_t> seed;
        bool refused;
    } cases[] = {
        {"", std::nullopt, false},
        {"  ", std::nullopt, false},
        {"4321", 4321, false},
        {" 17 ", 17, false},
        {"abc", 99, true},
        {"12345678901234567890", 99, true},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Window w;
        w.model.settings().seed = 99;
        w.view.texts[Item::VariantCode] = c.typed;
        w.view.texts[Item::Quill] = "other";
        const std::string ini = dir / "code.ini";
        RemoveFile(ini);
        w.view.files = {ini};
        w.model.SaveSettings();  // reads the controls first
        EXPECT_EQ(Exists(ini), !c.refused);
        EXPECT_EQ(w.model.settings().seed, c.seed);
        EXPECT_EQ(w.model.settings().quill_name, c.refused ? "QuillTest" : "other") << "all or nothing";
        const std::vector<std::string> refusal{
            std::string("Код варианта — число (до 18 цифр), или пусто для нового кода: ") + c.typed};
        EXPECT_EQ(w.view.errors, c.refused ? refusal : std::vector<std::string>{});
    }
}

TEST(WindowModel, ARefusedCodeStartsNoWork) {
    Window w;
    w.view.texts[Item::VariantCode] = "x";
    w.view.close_timer = 10000;
    w.model.Press(Item::Simple);
    EXPECT_FALSE(w.model.Busy());
    EXPECT_EQ(w.view.errors.size(), 1u);
    EXPECT_FALSE(w.view.close_timer) << "a press of the run button stops the close timer first";
}

// The lesson in the window: a run with a typed code, the key saved, the
// folder opened, the check; the window closes ten seconds after the run.
TEST(WindowModel, ARunThenTheLessonCycleOfItsFolder) {
    TempDir dir;
    Window w;
    const std::string folder = dir / "урок";
    w.view.texts[Item::Dir1] = folder;
    w.view.texts[Item::VariantCode] = "4321";
    w.model.Press(Item::Simple);
    ASSERT_TRUE(w.model.Busy());
    for (Item item : WorkItems()) EXPECT_FALSE(w.view.enabled[item]) << static_cast<int>(item);
    w.model.Press(Item::DoDirs);  // a second piece of work waits for the first
    ASSERT_TRUE(w.view.FinishWork());
    EXPECT_FALSE(w.model.Busy());
    EXPECT_EQ(w.view.Asked().size(), 1u) << "the question to create the folder";
    EXPECT_NE(w.view.log.find("\r\nГОТОВО!\r\nКод варианта: 4321\r\n"), std::string::npos) << w.view.log;
    EXPECT_EQ(w.view.opened, std::vector<std::string>{WithDelim(folder)});
    EXPECT_EQ(w.view.close_timer, kCloseDelayMs);
    EXPECT_TRUE(w.view.errors.empty());
    EXPECT_TRUE(w.view.enabled[Item::Simple] && w.view.enabled[Item::OpenFolder]);
    EXPECT_FALSE(w.view.enabled[Item::SaveIni]) << "the settings buttons follow the hidden step pages";
    EXPECT_TRUE(w.view.selected.empty());

    w.view.files = {std::nullopt};
    w.model.Press(Item::SaveAnswers);
    EXPECT_FALSE(w.model.Busy()) << "a cancelled dialog saves nothing";
    const std::string pdf = dir / "Ответы.pdf";
    w.view.files = {pdf};
    ASSERT_TRUE(w.Run(Item::SaveAnswers));
    EXPECT_EQ(w.view.file_dialogs, (std::vector<std::string>{"Сохранить ответы", "Сохранить ответы"}));
    EXPECT_TRUE(Exists(pdf));
    EXPECT_TRUE(w.view.close_timer) << "only a run stops the timer";

    ASSERT_TRUE(w.Run(Item::CheckRepair));
    EXPECT_NE(w.view.log.find("Тренажёр с кодом варианта 4321: "), std::string::npos) << w.view.log;
    EXPECT_TRUE(w.view.errors.empty());

    // A second run into the folder, its exercise not to be replaced: the window stays.
    w.view.opened.clear();
    w.view.answer = kIdNo;
    ASSERT_TRUE(w.Run(Item::Simple));
    ASSERT_GE(w.view.Asked().size(), 2u);
    EXPECT_NE(w.view.Asked()[1].find("уже есть тренажёр (код варианта 4321)"), std::string::npos);
    EXPECT_FALSE(w.view.close_timer);
    w.model.Press(Item::OpenFolder);
    EXPECT_EQ(w.view.opened, std::vector<std::string>{WithDelim(folder)}) << "the folder of the last run";
}

TEST(WindowModel, ClosingDuringWorkStopsItAndThenDestroysTheWindow) {
    TempDir dir;
    Window w;
    w.view.texts[Item::Dir1] = dir / "missing";
    w.view.hold_questions = true;
    w.model.Press(Item::Simple);
    ASSERT_TRUE(w.view.WaitForQuestion());
    EXPECT_FALSE(w.model.CloseRequested()) << "the window stays until the work has stopped";
    EXPECT_EQ(w.model.AnswerUnasked(kBoxYesNo | kBoxIconQuestion), kIdNo);
    EXPECT_EQ(w.model.AnswerUnasked(0), kIdOk);
    EXPECT_TRUE(w.model.ShowStepPages(true) == false && !w.view.step_pages) << "nothing changes under work";
    w.view.Release();  // the question was answered Yes before the close
    ASSERT_TRUE(w.view.FinishWork());
    EXPECT_TRUE(w.view.destroyed);
    EXPECT_TRUE(w.view.errors.empty());
    EXPECT_FALSE(w.view.close_timer);
}

TEST(WindowModel, AFinishedTreeStepBringsTheFilesPageForward) {
    TempDir dir;
    for (const bool shown : {true, false}) {
        Window w;
        w.model.ShowStepPages(shown);
        EXPECT_EQ(w.view.enabled.count(Item::SaveIni), 0u);
        w.view.texts[Item::StartDir] = dir.path();
        w.view.texts[Item::Quill] = shown ? "shown" : "hidden";
        ASSERT_TRUE(w.Run(Item::DoDirs));
        EXPECT_EQ(w.view.enabled[Item::SaveIni], shown);
        EXPECT_EQ(w.view.selected, shown ? std::vector<Page>{Page::Files} : std::vector<Page>{});
        w.view.selected.clear();
        w.view.texts[Item::Quill] = "missing";
        ASSERT_TRUE(w.Run(Item::ReadDir));
        EXPECT_TRUE(w.view.selected.empty()) << "no tree, no next step";
        ASSERT_TRUE(w.Run(Item::DoFiles)) << "a files step with no tree says so";
        EXPECT_EQ(w.view.Asked().back(), "QuillSimple|Нет списка путей!");
    }
}

TEST(WindowModel, TheSettingsFileSavedAndLoaded) {
    TempDir dir;
    Window w;
    w.model.MakeOnly(Target::Windows);
    const std::string saved = dir / "настройки.ini";
    w.view.files = {std::nullopt, saved};
    w.view.texts[Item::Quill] = "Мой тренажер";
    w.view.checks[Item::AnswerCheck] = true;
    w.model.SaveSettings();
    EXPECT_FALSE(Exists(saved)) << "Cancel";
    w.model.SaveSettings();
    Settings read;
    LoadSettingsFile(saved, read);
    EXPECT_EQ(read.quill_name, "Мой тренажер");
    EXPECT_EQ(read.count_sub_dir.value(), 2);
    EXPECT_TRUE(read.answer_check) << "the check box on the files page";

    // Saved elsewhere in windows-1251 for Linux: loaded, said so, made for Windows.
    const std::string other = dir / "cp1251.ini";
    test::WriteFileBytes(other,
                         "[Quill]\r\nQuill=\xd3\xf0\xee\xea\r\nTarget=linux\r\nCountSubDir=0x0A\r\nAnswerCheck=0\r\n");
    w.model.settings().target = Target::Linux;
    w.view.files = {other};
    w.model.LoadSettings();
    EXPECT_TRUE(EndsWith(w.view.log, "\r\nФайл настроек прочитан в кодировке windows-1251: " + other)) << w.view.log;
    EXPECT_EQ(w.view.texts[Item::Quill], "Урок");
    EXPECT_EQ(w.view.numbers[Item::CountSubDir], 10);
    EXPECT_FALSE(w.view.checks[Item::AnswerCheck]);
    EXPECT_EQ(w.model.settings().target, Target::Windows);

    // A file the settings cannot come from changes nothing.
    for (const std::string& bad : {dir / "missing.ini", dir / "seed.ini"}) {
        test::WriteFileBytes(dir / "seed.ini", "[Quill]\r\nQuill=x\r\nSeed=abc\r\n");
        w.view.files = {bad};
        w.view.errors.clear();
        w.model.LoadSettings();
        EXPECT_EQ(w.view.errors.size(), 1u) << bad;
        EXPECT_EQ(w.view.texts[Item::Quill], "Урок");
    }
    EXPECT_EQ(w.view.file_dialogs.front(), "Save");
    EXPECT_EQ(w.view.file_dialogs.back(), "Load");
}

TEST(WindowModel, TheFolderDialogsStartAtTheirEditAndCancelChangesNothing) {
    for (const Item button : {Item::Browse, Item::SelectStartDir}) {
        Window w;
        const Item edit = FindItem(button)->target;
        w.view.texts[edit] = "  /home/teacher/урок\t";
        w.model.Press(button);
        EXPECT_EQ(w.view.folder_start, "/home/teacher/урок");
        EXPECT_EQ(w.view.texts[edit], "  /home/teacher/урок\t");
        w.view.folder = "/home/teacher/другой";
        w.model.Press(button);
        EXPECT_EQ(w.view.texts[edit], "/home/teacher/другой");
    }
}

TEST(WindowModel, EnterInThePathBoxRunsAndElsewhereDoesNothing) {
    TempDir dir;
    Window w;
    w.view.texts[Item::Dir1] = dir / "ex";
    w.view.answer = kIdNo;
    w.model.EnterPressed(Item::StartDir);
    EXPECT_FALSE(w.model.Busy());
    w.model.EnterPressed(Item::Dir1);
    EXPECT_TRUE(w.model.Busy());
    ASSERT_TRUE(w.view.FinishWork());
    EXPECT_FALSE(FolderExists(dir / "ex")) << "No to the question: nothing was made";
}

// "О программе..." names the version the build was made as and its author.
TEST(WindowModel, AboutNamesTheVersionAndTheCredit) {
    Window w;
    w.model.About();
    ASSERT_EQ(w.view.notices.size(), 1u);
    EXPECT_EQ(w.view.notices[0].rfind("О программе Quill|Quill, версия " + std::string(kVersion) + "\n", 0), 0u);
    EXPECT_NE(w.view.notices[0].find(kAuthorCredit), std::string::npos);
}

}  // namespace
}  // namespace quill::window
