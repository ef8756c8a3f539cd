// Drives the real generator window from outside, as a teacher would: finds
// it, reads its controls, types into them, presses buttons and answers its
// questions (FindWindowW, EnumChildWindows, WM_GETTEXT, WM_SETTEXT, BM_CLICK).
// Every wait is bounded. Prints what it checks; exits 0 when all held.
//
//   window_driver list
//   window_driver initial
//   window_driver run FOLDER MARKER LOG      a run to its end and the close
//   window_driver refusals FORBIDDEN NONEMPTY
//   window_driver settings INI
//   window_driver steps PARENT
//   window_driver close
//   window_driver browse FOLDER
//   window_driver close-during-run FOLDER
//   window_driver keys MISSING NONEMPTY      Tab, Enter, Esc and the focus
//   window_driver menus                      the edit boxes' right-click menus
//   window_driver about VERSION              "О программе..." names the version (left open)
//   window_driver close-about                its OK
//   window_driver dpi N                      the layout at N dots per inch
//   window_driver worker-fails               a window whose work thread cannot start
#include "control_ids.h"
#include "support/send_input.h"
#include "support/wide_text.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace ids = quill::gui::ids;
using quill::window::Item;
using Clock = std::chrono::steady_clock;

namespace {

int failures = 0;

using quill::test::ClickAt;
using quill::test::Narrow;
using quill::test::PressKeys;
using quill::test::Widen;

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    std::fflush(stdout);
    if (!ok) ++failures;
}

std::wstring TextOf(HWND hwnd) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return L"<hung>";
    std::wstring text(length + 1, L'\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 5000,
                        &got);
    text.resize(got);
    return text;
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[128] = {};
    GetClassNameW(hwnd, name, 128);
    return name;
}

// Waits up to `seconds` for `done` to hold, checking every `poll_ms`.
template <typename F>
bool WaitFor(double seconds, F done, int poll_ms = 100) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(poll_ms));
    }
    return done();
}

HWND Control(HWND window, int id);

// The generator window once it is shown with all its controls.
HWND FindGenerator(double seconds) {
    HWND found = nullptr;
    WaitFor(seconds, [&] {
        found = FindWindowW(ids::kWindowClass, ids::kCaption);
        return found && IsWindowVisible(found) && Control(found, ids::Of(Item::Log));
    });
    return found && IsWindowVisible(found) ? found : nullptr;
}

// A control of the window by its identifier, at any depth.
HWND Control(HWND window, int id) {
    struct Search {
        int id;
        HWND found;
    } search{id, nullptr};
    struct Visit {
        static BOOL CALLBACK Child(HWND child, LPARAM data) {
            auto* s = reinterpret_cast<Search*>(data);
            if (GetDlgCtrlID(child) == s->id) {
                s->found = child;
                return FALSE;
            }
            return TRUE;
        }
    };
    EnumChildWindows(window, Visit::Child, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string Text(HWND window, int id) { return Narrow(TextOf(Control(window, id))); }

void SetText(HWND window, int id, const std::string& text) {
    const std::wstring wide = Widen(text);
    SendMessageW(Control(window, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void Click(HWND window, int id) { SendMessageW(Control(window, id), BM_CLICK, 0, 0); }
// For a button whose handler shows a modal dialog: the click must not wait for it.
void PostClick(HWND window, int id) { PostMessageW(Control(window, id), BM_CLICK, 0, 0); }

std::string Log(HWND window) { return Text(window, ids::Of(Item::Log)); }

bool LogHas(HWND window, const std::string& piece) { return Log(window).find(piece) != std::string::npos; }

// A visible message box or common dialog of the generator's process, with
// the caption given (any caption when empty).
HWND FindDialog(HWND owner, const std::wstring& caption) {
    struct Search {
        DWORD process;
        const std::wstring* caption;
        HWND found;
    } search{0, &caption, nullptr};
    GetWindowThreadProcessId(owner, &search.process);
    struct Visit {
        static BOOL CALLBACK Window(HWND hwnd, LPARAM data) {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD process = 0;
            GetWindowThreadProcessId(hwnd, &process);
            if (process != s->process || !IsWindowVisible(hwnd) || ClassOf(hwnd) != L"#32770") return TRUE;
            if (!s->caption->empty() && TextOf(hwnd) != *s->caption) return TRUE;
            s->found = hwnd;
            return FALSE;
        }
    };
    EnumWindows(Visit::Window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The text of a message box (its static with the message).
std::string DialogMessage(HWND dialog) {
    HWND text = GetDlgItem(dialog, 0xFFFF);
    return text ? Narrow(TextOf(text)) : "";
}

void PressDialogButton(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

int List(HWND window) {
    struct Visit {
        static BOOL CALLBACK Child(HWND child, LPARAM) {
            std::printf("%4d %-20s %s %s\n", GetDlgCtrlID(child), Narrow(ClassOf(child)).c_str(),
                        IsWindowVisible(child) ? "visible" : "hidden ", Narrow(TextOf(child)).substr(0, 60).c_str());
            return TRUE;
        }
    };
    EnumChildWindows(window, Visit::Child, 0);
    return 0;
}

// Lines of a text, cut at CR LF, CR or LF (a rich edit may give either).
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(line);
            line.clear();
        } else {
            line += text[i];
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? "|" : "") + lines[i];
    return out;
}

int TabCount(HWND window) {
    return static_cast<int>(SendMessageW(Control(window, ids::kPageControl), TCM_GETITEMCOUNT, 0, 0));
}

int Initial(HWND window) {
    Check(Narrow(TextOf(window)) == "Quill", "caption Quill");
    RECT client;
    GetClientRect(window, &client);
    Check(client.right == 741 && client.bottom == 368, "client area 741 x 368");
    Check(TabCount(window) == 1, "one tab");
    Check(IsWindowVisible(Control(window, ids::kPageSimple)) && !IsWindowVisible(Control(window, ids::kPageDir)) &&
              !IsWindowVisible(Control(window, ids::kPageFiles)),
          "only the page \"Создать файловое дерево\" is shown");
    Check(Text(window, ids::Of(Item::Dir1)) == "C:\\7class", "Dir1 holds C:\\7class");
    Check(Join(Lines(Text(window, ids::Of(Item::Note)))) ==
              "Генератор тренажера к уроку ФАЙЛОВАЯ СИСТЕМА КОМПЬЮТЕРА.|"
              "Требуется найти спрятанные кусочки и составить фразу.|"
              "Создайте на диске каталог (папку) для размещения  папок и файлов этого тренажера.",
          "the three-line note");
    Check(Text(window, ids::Of(Item::Log)) == "Лог...", "the log holds Лог...");
    // An edit box hides a scroll bar it does not need by clearing WS_VSCROLL.
    Check((GetWindowLongPtrW(Control(window, ids::Of(Item::Log)), GWL_STYLE) & WS_VSCROLL) != 0,
          "the log shows its vertical scroll bar while its text fits");
    Check(Text(window, ids::Of(Item::Simple)) == "Создать папки и файлы тренажера", "the run button");
    Check(!IsWindowVisible(Control(window, ids::Of(Item::SaveIni))) && !IsWindowVisible(Control(window, ids::Of(Item::LoadIni))),
          "Save and Load are invisible");
    return failures ? 1 : 0;
}

void WriteUtf8File(const std::string& path, const std::string& text) {
    HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// Every file under `folder`, as full paths.
void ListFiles(const std::wstring& folder, std::vector<std::wstring>& files) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ListFiles(folder + L"\\" + name, files);
        else files.push_back(folder + L"\\" + name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

// The number after `prefix` in the first log line that starts with it; -1 when none.
int NumberAfter(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) return std::atoi(line.c_str() + prefix.size());
    return -1;
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A run into a missing folder: the question, the log to "ГОТОВО!", the
// exercise on disk, and the window closing by itself about 10 s later.
int Run(HWND window, const std::string& folder, const std::string& marker, const std::string& log_file) {
    SetText(window, ids::Of(Item::Dir1), folder);
    Click(window, ids::Of(Item::Simple));
    Check(!IsWindowEnabled(Control(window, ids::Of(Item::Simple))), "the run button is disabled during the run");
    HWND question = nullptr;
    WaitFor(30, [&] { return (question = FindDialog(window, L"Внимание")) != nullptr; });
    Check(question != nullptr, "the question \"Внимание\" is asked");
    if (!question) return 1;
    Check(Join(Lines(DialogMessage(question))) == "Путь " + folder + "\\ не существует.|Попытаться создать?",
          "the question names the folder");
    PressDialogButton(question, IDYES);
    const auto started = Clock::now();
    // The run ends when the run button is enabled again, right after the
    // log's last lines. Its state is looked at often (the run time printed
    // is a benchmark's figure) and cheaply: reading the log this often would
    // slow the window's run.
    const HWND run_button = Control(window, ids::Of(Item::Simple));
    WaitFor(600, [&] { return IsWindowEnabled(run_button) != FALSE; }, 10);
    const auto done = Clock::now();
    const bool finished = LogHas(window, "ГОТОВО!");
    Check(finished, "the log reaches ГОТОВО!");
    std::printf("run time: %.2f s\n", std::chrono::duration<double>(done - started).count());
    WriteUtf8File(marker, "done\n");  // the test script takes its screenshot now
    if (!finished) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<std::string> log = Lines(Log(window));
    WriteUtf8File(log_file, Log(window));
    Check(log.size() > 8 && log[0] == "Лог..." && log[1] == "Путь " + folder + "\\ не существует." &&
              log[2] == "Создаём " + folder + "\\" && log[3] == "Начинаем работу... Потребуется некоторое время...",
          "the log starts as a run into a missing folder does");
    Check(log.back() == "Открываем окно с каталогом: " + folder + "\\", "the log ends with the open-folder line");
    // The variant code follows "ГОТОВО!": a new six-digit code, the field being empty.
    const auto done_at = std::find(log.begin(), log.end(), "ГОТОВО!");
    Check(done_at != log.end() && done_at + 1 != log.end() && (done_at + 1)->rfind("Код варианта: ", 0) == 0 &&
              (done_at + 1)->size() == std::string("Код варианта: ").size() + 6,
          "the variant code follows ГОТОВО!");
    Check(IsWindowEnabled(Control(window, ids::Of(Item::Simple))) != FALSE, "the run button is enabled again");

    const int written = NumberAfter(log, "Спрятано фраз: 10, создано файлов: ");
    const int decoys = NumberAfter(log, "Cоздано файлов пустышек: ");
    Check(written > 0 && decoys > 0, "the summary lines are there");
    std::vector<std::wstring> files;
    ListFiles(Widen(folder), files);
    const bool task_program = FileExists(Widen(folder + "\\Задания.exe"));
    // The exercise's record of itself: a hidden file.
    const DWORD record = GetFileAttributesW(Widen(folder + "\\.quill-exercise").c_str());
    Check(record != INVALID_FILE_ATTRIBUTES && (record & FILE_ATTRIBUTE_HIDDEN), "the record is there, hidden");
    std::printf("chain files %d, decoys %d, task program %s, files on disk %zu\n", written, decoys,
                task_program ? "yes" : "no", files.size());
    Check(static_cast<int>(files.size()) == written + decoys + (task_program ? 1 : 0) + 1,
          "every file the log counts is on disk, and no other");
    Check(!FileExists(Widen(folder + "\\Задание.txt")) && !FileExists(Widen(folder + "\\Ответы.txt")),
          "no task or answer text in the exercise");
    // The file manager shows the folder in a window named after it.
    const std::wstring leaf = Widen(folder.substr(folder.find_last_of('\\') + 1));
    Check(WaitFor(10, [&] { return FindWindowW(nullptr, leaf.c_str()) != nullptr; }),
          "the exercise folder is opened in a window of its own");

    const bool closed = WaitFor(30, [&] { return !IsWindow(window); });
    const double after = std::chrono::duration<double>(Clock::now() - done).count();
    Check(closed && after > 8.5 && after < 20.0, "the window closes by itself about 10 s after ГОТОВО! (" +
                                                     std::to_string(after) + " s)");
    return failures ? 1 : 0;
}

// A forbidden folder and a folder that is not empty: their log lines, the
// notice, and the window stays open.
int Refusals(HWND window, const std::string& forbidden, const std::string& nonempty) {
    SetText(window, ids::Of(Item::Dir1), forbidden);
    Click(window, ids::Of(Item::Simple));
    Check(WaitFor(10, [&] { return LogHas(window, "Недопустимый каталог: " + forbidden + "\\"); }),
          "a forbidden folder is refused in the log");
    Check(WaitFor(10, [&] { return IsWindowEnabled(Control(window, ids::Of(Item::Simple))) != FALSE; }),
          "the run button is enabled after the refusal");

    SetText(window, ids::Of(Item::Dir1), nonempty);
    Click(window, ids::Of(Item::Simple));
    HWND notice = nullptr;
    WaitFor(10, [&] { return (notice = FindDialog(window, L"QuillSimple")) != nullptr; });
    Check(notice != nullptr, "a notice is shown for a folder that is not empty");
    if (notice) {
        Check(DialogMessage(notice) ==
                  "В этом каталоге уже есть какие-то данные... Выберите или создайте пустой каталог.",
              "the notice's text");
        PressDialogButton(notice, IDOK);
    }
    Check(WaitFor(10, [&] { return LogHas(window, "Не пустой каталог: " + nonempty + "\\"); }),
          "the folder that is not empty is named in the log");
    Check(WaitFor(10, [&] { return IsWindowEnabled(Control(window, ids::Of(Item::Simple))) != FALSE; }),
          "the run button is enabled after the notice");
    const std::vector<std::string> log = Lines(Log(window));
    Check(log.size() == 3, "the log holds the two refusals and nothing else: " + Join(log));
    return failures ? 1 : 0;
}

// The settings file's Save or Load dialog: types `path` and presses its OK.
bool AnswerFileDialog(HWND window, const std::string& path) {
    HWND dialog = nullptr;
    WaitFor(20, [&] { return (dialog = FindDialog(window, L"")) != nullptr; });
    if (!dialog) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    HWND name = GetDlgItem(dialog, 0x47C);  // cmb13: the file-name box of the explorer-style dialog
    if (!name) name = GetDlgItem(dialog, 0x480);  // edt1
    if (!name) return false;
    const std::wstring wide = Widen(path);
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    return WaitFor(20, [&] { return !IsWindow(dialog); });
}

struct StepControls {
    std::string dir_names, file_names, phrases, start_dir, quill, width, depth;
};

StepControls ReadStepControls(HWND window) {
    return {Join(Lines(Text(window, ids::Of(Item::DirNames)))), Join(Lines(Text(window, ids::Of(Item::FileNames)))),
            Join(Lines(Text(window, ids::Of(Item::Phrases)))), Text(window, ids::Of(Item::StartDir)), Text(window, ids::Of(Item::Quill)),
            Text(window, ids::Of(Item::CountSubDir)), Text(window, ids::Of(Item::CountSubLevel))};
}

void WriteStepControls(HWND window, const StepControls& c, const char* line_break) {
    const auto lines = [&](const std::string& joined) {
        std::string out;
        for (char ch : joined) out += ch == '|' ? std::string(line_break) : std::string(1, ch);
        return out;
    };
    SetText(window, ids::Of(Item::DirNames), lines(c.dir_names));
    SetText(window, ids::Of(Item::FileNames), lines(c.file_names));
    SetText(window, ids::Of(Item::Phrases), lines(c.phrases));
    SetText(window, ids::Of(Item::StartDir), c.start_dir);
    SetText(window, ids::Of(Item::Quill), c.quill);
    SetText(window, ids::Of(Item::CountSubDir), c.width);
    SetText(window, ids::Of(Item::CountSubLevel), c.depth);
}

bool Same(const StepControls& a, const StepControls& b) {
    return a.dir_names == b.dir_names && a.file_names == b.file_names && a.start_dir == b.start_dir &&
           a.quill == b.quill && a.width == b.width && a.depth == b.depth;
}

// The switch shows the step pages; Save and Load through them give the same
// controls back. Phrases of the file cannot hold "|" here, as the lists are
// joined with it: they are compared separately.
int Settings(HWND window, const std::string& ini) {
    PostMessageW(window, WM_SYSCOMMAND, ids::kStepPagesCommand, 0);
    Check(WaitFor(10, [&] { return TabCount(window) == 3; }), "the switch shows the two step pages");
    Check(IsWindowVisible(Control(window, ids::Of(Item::SaveIni))) && IsWindowVisible(Control(window, ids::Of(Item::LoadIni))),
          "Save and Load are shown");
    Check(Text(window, ids::Of(Item::DirNamesLabel)) == "Имена каталогов [18]:" &&
              Text(window, ids::Of(Item::FileNamesLabel)) == "Список имен файлов [6]:" &&
              Text(window, ids::Of(Item::PhrasesLabel)) == "Список фраз (разделитель на фрагменты символ \"|\") [10]:",
          "the list counters show 18, 6 and 10");

    const StepControls saved{"школа|my docs|x", "f1|f2", "", "C:\\", "Мой тренажер", "3", "2"};
    WriteStepControls(window, saved, "\r\n");
    const std::string phrases = "один два\r\nСказал \"да\", потом нет";
    SetText(window, ids::Of(Item::Phrases), phrases);
    Check(Text(window, ids::Of(Item::DirNamesLabel)) == "Имена каталогов [3]:", "the counter follows the list");
    SetText(window, ids::Of(Item::VariantCode), "4321");
    const auto answer_check = [&] { return SendMessageW(Control(window, ids::Of(Item::AnswerCheck)), BM_GETCHECK, 0, 0); };
    Check(answer_check() == BST_UNCHECKED, "the task program checks no answers unless asked");
    PostClick(window, ids::Of(Item::AnswerCheck));
    Check(WaitFor(5, [&] { return answer_check() == BST_CHECKED; }), "a click ticks \"Проверка ответов в программе заданий\"");
    PostClick(window, ids::Of(Item::SaveIni));
    Check(AnswerFileDialog(window, ini), "the Save dialog takes the file name");
    Check(WaitFor(10, [&] { return FileExists(Widen(ini)); }), "the settings file is written");

    WriteStepControls(window, {"q", "z", "", "D:\\", "other", "9", "9"}, "\r\n");
    PostClick(window, ids::Of(Item::AnswerCheck));
    SetText(window, ids::Of(Item::Phrases), "zzz");
    SetText(window, ids::Of(Item::VariantCode), "");
    PostClick(window, ids::Of(Item::LoadIni));
    Check(AnswerFileDialog(window, ini), "the Load dialog takes the file name");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const StepControls loaded = ReadStepControls(window);
    Check(Same(loaded, {saved.dir_names, saved.file_names, "", saved.start_dir, saved.quill, saved.width, saved.depth}),
          "Load gives the saved controls back: " + loaded.dir_names + " / " + loaded.file_names + " / " +
              loaded.start_dir + " / " + loaded.quill + " / " + loaded.width + " / " + loaded.depth);
    Check(loaded.phrases == "один два|Сказал \"да\", потом нет", "Load gives the phrases back: " + loaded.phrases);
    Check(Text(window, ids::Of(Item::VariantCode)) == "4321", "Load gives the variant code back");
    Check(answer_check() == BST_CHECKED, "Load ticks the answer check again");
    PostClick(window, ids::Of(Item::AnswerCheck));  // the runs that follow check no answers
    Check(WaitFor(5, [&] { return answer_check() == BST_UNCHECKED; }), "and a click clears it");
    SetText(window, ids::Of(Item::VariantCode), "");
    return failures ? 1 : 0;
}

// A run with a variant code typed on the step page: the log names it after
// "ГОТОВО!". The window then closes by itself.
int CodeRun(HWND window, const std::string& folder) {
    if (TabCount(window) != 3) PostMessageW(window, WM_SYSCOMMAND, ids::kStepPagesCommand, 0);
    Check(WaitFor(10, [&] { return TabCount(window) == 3; }), "the step pages are shown");
    Check(Text(window, ids::Of(Item::VariantCode)).empty(), "the variant code field starts empty");
    SetText(window, ids::Of(Item::VariantCode), "4321");
    SetText(window, ids::Of(Item::Dir1), folder);
    PostClick(window, ids::Of(Item::Simple));
    HWND question = nullptr;
    WaitFor(30, [&] { return (question = FindDialog(window, L"Внимание")) != nullptr; });
    Check(question != nullptr, "the question to create the folder is asked");
    if (!question) return 1;
    PressDialogButton(question, IDYES);
    Check(WaitFor(600, [&] { return LogHas(window, "ГОТОВО!"); }), "the log reaches ГОТОВО!");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<std::string> log = Lines(Log(window));
    const auto done_at = std::find(log.begin(), log.end(), "ГОТОВО!");
    Check(done_at != log.end() && done_at + 2 < log.end() && *(done_at + 1) == "Код варианта: 4321" &&
              (done_at + 2)->rfind("Открываем окно с каталогом: ", 0) == 0,
          "the typed code follows ГОТОВО!, the open-folder line after it");
    return failures ? 1 : 0;
}

// After the lesson: "Проверить и восстановить" reports, asks and repairs;
// "Сохранить ответы..." writes the key; a settings file in windows-1251
// loads with a line saying so.
int CheckRepair(HWND window, const std::string& folder, const std::string& pdf, const std::string& ini) {
    PostMessageW(window, WM_SYSCOMMAND, ids::kStepPagesCommand, 0);
    Check(WaitFor(10, [&] { return TabCount(window) == 3; }), "the step pages are shown");
    Check(Text(window, ids::Of(Item::CheckRepair)) == "Проверить и восстановить" &&
              Text(window, ids::Of(Item::SaveAnswers)) == "Сохранить ответы...",
          "the two buttons of the lesson cycle");
    SetText(window, ids::Of(Item::Dir1), folder);
    PostClick(window, ids::Of(Item::CheckRepair));
    HWND question = nullptr;
    WaitFor(120, [&] { return (question = FindDialog(window, L"Внимание")) != nullptr; });
    Check(question != nullptr, "the window asks before repairing");
    if (!question) return 1;
    Check(LogHas(window, "Тренажёр с кодом варианта 4321: " + folder + "\\"), "the report names the code");
    Check(LogHas(window, "Нет файла: ") && LogHas(window, "Добавлен файл: ") && LogHas(window, "Изменений: 2"),
          "the report lists the deleted and the added file: " + Log(window));
    PressDialogButton(question, IDYES);
    Check(WaitFor(300, [&] { return LogHas(window, "Тренажёр восстановлен."); }), "the exercise is repaired: " + Log(window));
    Check(WaitFor(10, [&] { return IsWindowEnabled(Control(window, ids::Of(Item::SaveAnswers))) != FALSE; }),
          "the buttons are enabled again");

    PostClick(window, ids::Of(Item::SaveAnswers));
    Check(AnswerFileDialog(window, pdf), "the save dialog takes the key's name");
    Check(WaitFor(300, [&] { return LogHas(window, "Ответы сохранены: " + pdf); }), "the key is saved: " + Log(window));
    Check(WaitFor(10, [&] { return IsWindowEnabled(Control(window, ids::Of(Item::LoadIni))) != FALSE; }),
          "the buttons are enabled again");

    PostClick(window, ids::Of(Item::LoadIni));
    Check(AnswerFileDialog(window, ini), "the Load dialog takes the file name");
    Check(WaitFor(10, [&] { return LogHas(window, "Файл настроек прочитан в кодировке windows-1251: " + ini); }),
          "loading a windows-1251 settings file says so: " + Log(window));
    return failures ? 1 : 0;
}

// The step pages' buttons in the real window: a tree, then the files.
int Steps(HWND window, const std::string& parent) {
    if (TabCount(window) != 3) PostMessageW(window, WM_SYSCOMMAND, ids::kStepPagesCommand, 0);
    Check(WaitFor(10, [&] { return TabCount(window) == 3; }), "the step pages are shown");
    SetText(window, ids::Of(Item::StartDir), parent);
    SetText(window, ids::Of(Item::Quill), "steps");
    SetText(window, ids::Of(Item::CountSubDir), "2");
    SetText(window, ids::Of(Item::CountSubLevel), "2");
    SetText(window, ids::Of(Item::Phrases), "раз|два|три\r\nfour|five");
    Click(window, ids::Of(Item::DoDirs));
    Check(!IsWindowEnabled(Control(window, ids::Of(Item::DoFiles))), "the step buttons are disabled while a step runs");
    Check(WaitFor(60, [&] { return LogHas(window, "Получили путей: "); }), "the tree step logs its folders");
    Check(WaitFor(10, [&] {
              return SendMessageW(Control(window, ids::kPageControl), TCM_GETCURSEL, 0, 0) == 2;
          }),
          "a finished tree step brings the files page forward");
    Check(WaitFor(10, [&] { return IsWindowEnabled(Control(window, ids::Of(Item::DoFiles))) != FALSE; }),
          "the step buttons are enabled again");
    Click(window, ids::Of(Item::DoFiles));
    Check(WaitFor(60, [&] { return LogHas(window, "Спрятано фраз: 2, создано файлов: "); }), "the files step ends");
    Check(WaitFor(10, [&] { return FileExists(Widen(parent + "\\steps\\Ответы.txt")); }),
          "the files step writes the answers");
    Check(FileExists(Widen(parent + "\\steps\\Задание.txt")), "the files step writes the task text");
    Check(WaitFor(10, [&] { return Text(window, ids::Of(Item::CountBlank)) != "5"; }),
          "the files step sets the decoy count: " + Text(window, ids::Of(Item::CountBlank)));
    return failures ? 1 : 0;
}

// True when some control of `dialog` shows exactly `text`.
bool DialogShows(HWND dialog, const std::string& text) {
    struct Search {
        std::wstring text;
        bool found;
    } search{Widen(text), false};
    struct Visit {
        static BOOL CALLBACK Child(HWND child, LPARAM data) {
            auto* s = reinterpret_cast<Search*>(data);
            if (TextOf(child) == s->text) s->found = true;
            return !s->found;
        }
    };
    EnumChildWindows(dialog, Visit::Child, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The folder-browse button: the dialog starts at the trimmed folder of the
// edit; Cancel changes nothing, OK writes the chosen folder back.
int Browse(HWND window, const std::string& folder) {
    SetText(window, ids::Of(Item::Dir1), "  " + folder + "  ");
    for (const int button : {IDCANCEL, IDOK}) {
        PostClick(window, ids::Of(Item::Browse));
        HWND dialog = nullptr;
        WaitFor(20, [&] { return (dialog = FindDialog(window, L"")) != nullptr; });
        Check(dialog != nullptr, "the folder dialog opens");
        if (!dialog) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        Check(DialogShows(dialog, "Укажите путь для создания каталога с задиниями:"), "the dialog's status text");
        PressDialogButton(dialog, button);
        Check(WaitFor(20, [&] { return !IsWindow(dialog); }), "the dialog closes");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (button == IDCANCEL)
            Check(Text(window, ids::Of(Item::Dir1)) == "  " + folder + "  ", "Cancel leaves the folder as typed");
        else
            Check(Text(window, ids::Of(Item::Dir1)) == folder, "OK writes the start folder back: " + Text(window, ids::Of(Item::Dir1)));
    }
    return failures ? 1 : 0;
}

int Close(HWND window) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    Check(WaitFor(20, [&] { return !IsWindow(window); }), "the window closes");
    return failures ? 1 : 0;
}

// Closing the window while a run writes files: the run stops after the file
// in hand and the program ends normally.
int CloseDuringRun(HWND window, const std::string& folder) {
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
    SetText(window, ids::Of(Item::Dir1), folder);
    Click(window, ids::Of(Item::Simple));
    Check(WaitFor(120, [&] { return LogHas(window, "Сохраняем файлы ."); }), "the run is writing files");
    PostMessageW(window, WM_CLOSE, 0, 0);
    Check(WaitFor(60, [&] { return !IsWindow(window); }), "the window closes during the run");
    DWORD code = 1;
    if (process) {
        Check(WaitForSingleObject(process, 30000) == WAIT_OBJECT_0, "the program ends");
        GetExitCodeProcess(process, &code);
        CloseHandle(process);
    }
    Check(code == 0, "the program ends with code 0");
    return failures ? 1 : 0;
}


// The control that has the keyboard focus in the window's thread.
HWND Focused(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

bool FocusIn(HWND window, int id) {
    return WaitFor(3, [&] { return Focused(window) == Control(window, id); });
}

std::string FocusName(HWND window) {
    HWND focus = Focused(window);
    return focus ? std::to_string(GetDlgCtrlID(focus)) + " " + Narrow(ClassOf(focus)) : "none";
}

// Checks that control `id` has (or gets within a moment) the focus.
void CheckFocus(HWND window, int id, const std::string& what) {
    const bool ok = FocusIn(window, id);
    Check(ok, what + " (focus: " + FocusName(window) + ")");
}

// Keys as the user types them, to the window brought to the front.
void Keys(HWND window, std::initializer_list<WORD> keys) {
    SetForegroundWindow(window);
    PressKeys(keys);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// A click into a control, left of its middle.
void ClickInto(HWND window, int id, bool right = false) {
    SetForegroundWindow(window);
    RECT r;
    GetWindowRect(Control(window, id), &r);
    ClickAt({r.left + 12, (r.top + r.bottom) / 2}, right);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

bool DrawnAsDefault(HWND window, int id) {
    return (GetWindowLongPtrW(Control(window, id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// The question a run into a missing folder asks; answered No.
bool QuestionAskedAndDeclined(HWND window) {
    HWND question = nullptr;
    WaitFor(10, [&] { return (question = FindDialog(window, L"Внимание")) != nullptr; });
    if (!question) return false;
    PressDialogButton(question, IDNO);
    return WaitFor(10, [&] { return !IsWindow(question) && IsWindowEnabled(Control(window, ids::Of(Item::Simple))); });
}

// Esc in the note and in the log, the tab order of the first page, Enter
// and Space on its buttons and in the path box, and the focus coming back
// after a question, a notice, the folder dialog, another window and a
// minimise. Keys and clicks are the user's (SendInput).
int KeyboardAndFocus(HWND window, const std::string& missing, const std::string& nonempty) {
    CheckFocus(window, ids::Of(Item::Dir1), "the path box has the focus at start");
    Check(DrawnAsDefault(window, ids::Of(Item::Simple)), "the run button is drawn as the default button");

    for (const int box : {ids::Of(Item::Note), ids::Of(Item::Log)}) {
        ClickInto(window, box);
        CheckFocus(window, box, "a click puts the focus into box " + std::to_string(box));
        Keys(window, {VK_ESCAPE});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Check(IsWindow(window) && IsWindowVisible(Control(window, ids::kPageSimple)) &&
                  IsWindow(Control(window, ids::Of(Item::Note))) && IsWindow(Control(window, ids::Of(Item::Log))),
              "Esc in box " + std::to_string(box) + " leaves the window, the page and the boxes");
    }

    // The tab order of the page, both ways, wrapping around.
    SetText(window, ids::Of(Item::Dir1), missing);
    ClickInto(window, ids::Of(Item::Dir1));
    const struct {
        bool back;
        int to;
    } steps[] = {{false, ids::Of(Item::Browse)}, {false, ids::Of(Item::Simple)}, {false, ids::Of(Item::Log)}, {false, ids::Of(Item::Dir1)},
                 {true, ids::Of(Item::Log)},     {true, ids::Of(Item::Simple)},  {true, ids::Of(Item::Browse)}};
    for (const auto& step : steps) {
        Keys(window, step.back ? std::initializer_list<WORD>{VK_SHIFT, VK_TAB} : std::initializer_list<WORD>{VK_TAB});
        CheckFocus(window, step.to, std::string(step.back ? "Shift+Tab" : "Tab") + " moves to " +
                                        std::to_string(step.to));
    }
    Check(DrawnAsDefault(window, ids::Of(Item::Browse)) && !DrawnAsDefault(window, ids::Of(Item::Simple)),
          "a focused button is drawn as the default button instead of the run button");

    // Enter on the focused "..." opens the folder dialog; the focus comes back.
    Keys(window, {VK_RETURN});
    HWND dialog = nullptr;
    WaitFor(20, [&] { return (dialog = FindDialog(window, L"")) != nullptr; });
    Check(dialog != nullptr, "Enter on \"...\" opens the folder dialog");
    if (dialog) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        PressDialogButton(dialog, IDCANCEL);
        WaitFor(20, [&] { return !IsWindow(dialog); });
    }
    CheckFocus(window, ids::Of(Item::Browse), "the focus is back on \"...\" after the dialog");

    // Tab to the run button; Space, then Enter press it.
    for (const WORD key : {WORD{VK_SPACE}, WORD{VK_RETURN}}) {
        if (Focused(window) != Control(window, ids::Of(Item::Simple))) Keys(window, {VK_TAB});
        CheckFocus(window, ids::Of(Item::Simple), "Tab reaches the run button");
        Keys(window, {key});
        Check(QuestionAskedAndDeclined(window),
              std::string(key == VK_SPACE ? "Space" : "Enter") + " on the run button starts the run (the question)");
        CheckFocus(window, ids::Of(Item::Simple), "the focus is back on the run button after the run");
    }

    // Enter in the path box presses the run button; the focus comes back
    // after the question and after the notice.
    ClickInto(window, ids::Of(Item::Dir1));
    Keys(window, {VK_RETURN});
    Check(QuestionAskedAndDeclined(window), "Enter in the path box starts the run (the question)");
    CheckFocus(window, ids::Of(Item::Dir1), "the focus is back in the path box after the question");
    SetText(window, ids::Of(Item::Dir1), nonempty);
    Keys(window, {VK_RETURN});
    HWND notice = nullptr;
    WaitFor(10, [&] { return (notice = FindDialog(window, L"QuillSimple")) != nullptr; });
    Check(notice != nullptr, "Enter in the path box runs into the notice of a folder that is not empty");
    if (notice) PressDialogButton(notice, IDOK);
    Check(WaitFor(10, [&] { return IsWindowEnabled(Control(window, ids::Of(Item::Simple))) != FALSE; }), "the run has ended");
    CheckFocus(window, ids::Of(Item::Dir1), "the focus is back in the path box after the notice");

    // Another window in front (as Alt+Tab), and a minimise and restore.
    WNDCLASSW other{};
    other.lpfnWndProc = DefWindowProcW;
    other.hInstance = GetModuleHandleW(nullptr);
    other.lpszClassName = L"QuillDriverOther";
    RegisterClassW(&other);
    HWND front = CreateWindowW(L"QuillDriverOther", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                               nullptr, nullptr, other.hInstance, nullptr);
    SetForegroundWindow(front);
    WaitFor(3, [&] { return GetForegroundWindow() == front; });
    SetForegroundWindow(window);
    CheckFocus(window, ids::Of(Item::Dir1), "the focus is back in the path box after another window");
    DestroyWindow(front);
    PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Check(WaitFor(5, [&] { return IsIconic(window) != FALSE; }), "the window is minimised");
    PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    WaitFor(5, [&] { return !IsIconic(window); });
    SetForegroundWindow(window);
    CheckFocus(window, ids::Of(Item::Dir1), "the focus is back in the path box after a restore");
    Check(IsWindow(window) && TabCount(window) == 1, "the window is still there");
    return failures ? 1 : 0;
}

std::wstring ClipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return L"<clipboard busy>";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Right-clicks into a box and picks an item of its menu with the arrow keys
// (`down` times Down from the top, or Up once for the last item).
bool PickFromMenu(HWND window, int box, int down) {
    ClickInto(window, box, true);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    HWND menu = nullptr;
    WaitFor(5, [&] {
        menu = FindWindowW(L"#32768", nullptr);
        DWORD owner = 0;
        GetWindowThreadProcessId(menu, &owner);
        return menu && owner == process && IsWindowVisible(menu);
    });
    if (!menu) return false;
    for (int i = 0; i < down; ++i) PressKeys({VK_DOWN});
    if (down == 0) PressKeys({VK_UP});
    PressKeys({VK_RETURN});
    return WaitFor(5, [&] { return !IsWindowVisible(menu); });
}

// The selection of an edit box (EM_GETSEL's packed form).
struct Selected {
    int start, end;
};
Selected Selection(HWND window, int id) {
    const auto packed = static_cast<DWORD>(SendMessageW(Control(window, id), EM_GETSEL, 0, 0));
    return {LOWORD(packed), HIWORD(packed)};
}

// The read-only log offers Select All and Copy; the path box Cut and Paste too.
int Menus(HWND window) {
    const std::string log = Log(window);
    // The log counts one character for each line break (WM_GETTEXT gives CR LF);
    // a rich edit may select its closing paragraph mark too.
    const int length = static_cast<int>(Widen(log).size() - (Lines(log).size() - 1));
    Check(PickFromMenu(window, ids::Of(Item::Log), 0), "the log's menu opens on a right click (Select All)");
    const Selected all = Selection(window, ids::Of(Item::Log));
    Check(all.start == 0 && all.end >= length,
          "Select All selects the whole log: " + std::to_string(all.start) + " to " + std::to_string(all.end));
    Check(PickFromMenu(window, ids::Of(Item::Log), 1), "the log's menu opens again (Copy)");
    Check(Narrow(ClipboardText()) == log, "Copy puts the log on the clipboard: " + Narrow(ClipboardText()));

    const std::string path = "C:\\Мои документы\\дом";
    SetText(window, ids::Of(Item::Dir1), path);
    Check(PickFromMenu(window, ids::Of(Item::Dir1), 4), "the path box's menu opens (Select All)");
    Check(PickFromMenu(window, ids::Of(Item::Dir1), 1), "the path box's menu opens (Cut)");
    Check(Text(window, ids::Of(Item::Dir1)).empty() && Narrow(ClipboardText()) == path,
          "Cut moves the path to the clipboard: [" + Text(window, ids::Of(Item::Dir1)) + "]");
    Check(PickFromMenu(window, ids::Of(Item::Dir1), 3), "the path box's menu opens (Paste)");
    Check(Text(window, ids::Of(Item::Dir1)) == path, "Paste puts it back: " + Text(window, ids::Of(Item::Dir1)));
    return failures ? 1 : 0;
}

// The size `design` pixels (at 96 dpi) have at `dpi`.
// "О программе..." of the system menu: a notice with the version and the
// author's credit, left open for its screenshot.
int About(HWND window, const std::string& version) {
    PostMessageW(window, WM_SYSCOMMAND, ids::kAboutCommand, 0);
    HWND box = nullptr;
    Check(WaitFor(10, [&] { return (box = FindDialog(window, L"О программе Quill")) != nullptr; }),
          "\"О программе...\" shows its notice");
    const std::string text = box ? DialogMessage(box) : "";
    Check(text.find("Quill, версия " + version) != std::string::npos && text.find("Автор:") != std::string::npos,
          "it names version " + version + " and the author: " + text);
    return failures ? 1 : 0;
}

int CloseAbout(HWND window) {
    HWND box = FindDialog(window, L"О программе Quill");
    if (box) PressDialogButton(box, IDOK);
    Check(box && WaitFor(10, [&] { return !IsWindow(box); }), "OK closes \"О программе...\"");
    return failures ? 1 : 0;
}

int Scaled(int design, int dpi) { return MulDiv(design, dpi, 96); }

// The width and height `text` takes in Tahoma at `points` on a `dpi` screen.
SIZE Extent(const std::wstring& text, int points, int dpi, UINT format) {
    HFONT font = CreateFontW(-MulDiv(points, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Tahoma");
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return {r.right - r.left, r.bottom - r.top};
}

SIZE ClientSize(HWND control) {
    RECT r;
    GetClientRect(control, &r);
    return {r.right, r.bottom};
}

// At `dpi` the window is scaled: its client area, and every text of it
// fits its control (the labels of every page, the buttons, the note's three
// lines, the path).
int Dpi(HWND window, int dpi) {
    const SIZE client = ClientSize(window);
    Check(client.cx == Scaled(741, dpi) && client.cy == Scaled(368, dpi),
          "client area " + std::to_string(client.cx) + " x " + std::to_string(client.cy) + " at " +
              std::to_string(dpi) + " dpi");
    struct Visit {
        static BOOL CALLBACK Child(HWND child, LPARAM data) {
            reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
            return TRUE;
        }
    };
    std::vector<HWND> children;
    EnumChildWindows(window, Visit::Child, reinterpret_cast<LPARAM>(&children));
    int statics = 0;
    for (HWND child : children) {
        const std::wstring cls = ClassOf(child);
        const std::wstring text = TextOf(child);
        if (text.empty()) continue;
        const SIZE box = ClientSize(child);
        if (_wcsicmp(cls.c_str(), L"Static") == 0) {
            ++statics;
            const SIZE need = Extent(text, 8, dpi, DT_SINGLELINE);
            Check(need.cx <= box.cx && need.cy <= box.cy,
                  "the label \"" + Narrow(text) + "\" (" + std::to_string(need.cx) + " x " + std::to_string(need.cy) +
                      ") fits its " + std::to_string(box.cx) + " x " + std::to_string(box.cy));
        } else if (_wcsicmp(cls.c_str(), L"Button") == 0) {
            const SIZE need = Extent(text, 8, dpi, DT_SINGLELINE);
            Check(need.cx + 4 <= box.cx && need.cy + 4 <= box.cy, "the button \"" + Narrow(text) + "\" fits its text");
        }
    }
    Check(statics == 10, "every label of every page was measured: " + std::to_string(statics));

    // The note: three lines, none wrapped, the last above the bottom edge.
    HWND note = Control(window, ids::Of(Item::Note));
    const LRESULT lines = SendMessageW(note, EM_GETLINECOUNT, 0, 0);
    const LRESULT third = SendMessageW(note, EM_LINEINDEX, 2, 0);
    const auto at = static_cast<DWORD>(SendMessageW(note, EM_POSFROMCHAR, static_cast<WPARAM>(third), 0));
    const int bottom = static_cast<short>(HIWORD(at)) + Extent(L"Ag", 8, dpi, DT_SINGLELINE).cy;
    Check(lines == 3 && bottom <= ClientSize(note).cy,
          "the note's three lines fit: " + std::to_string(lines) + " lines, the last ends at " +
              std::to_string(bottom) + " of " + std::to_string(ClientSize(note).cy));
    // The path in Tahoma 10 pt, within the box's height.
    HWND path = Control(window, ids::Of(Item::Dir1));
    const auto first = static_cast<DWORD>(SendMessageW(path, EM_POSFROMCHAR, 0, 0));
    const int top = static_cast<short>(HIWORD(first));
    const int end = top + Extent(L"Ag", 10, dpi, DT_SINGLELINE).cy;
    Check(top >= 0 && end <= ClientSize(path).cy, "the path's text fits its box: " + std::to_string(top) + " to " +
                                                     std::to_string(end) + " of " +
                                                     std::to_string(ClientSize(path).cy));
    return failures ? 1 : 0;
}

// A build of the window whose work thread cannot start: the window says
// why, stays usable and closes.
int WorkerFails(HWND window) {
    for (int attempt = 1; attempt <= 2; ++attempt) {
        PostClick(window, ids::Of(Item::Simple));  // its handler shows the error box
        HWND error = nullptr;
        WaitFor(10, [&] { return (error = FindDialog(window, L"QuillSimple")) != nullptr; });
        Check(error != nullptr, "an error box says that the work did not start (" + std::to_string(attempt) + ")");
        if (!error) return 1;
        Check(DialogMessage(error).rfind("Не удалось начать работу: ", 0) == 0, "its text: " + DialogMessage(error));
        PressDialogButton(error, IDOK);
        Check(WaitFor(10, [&] { return IsWindowEnabled(Control(window, ids::Of(Item::Simple))) != FALSE; }),
              "the run button is enabled again");
    }
    return Close(window);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(Narrow(argv[i]));
    if (args.empty()) return 2;
    HWND window = FindGenerator(60);
    if (!window) {
        std::printf("FAILED: no generator window within 60 s\n");
        return 1;
    }
    const std::string& command = args[0];
    if (command == "list") return List(window);
    if (command == "initial") return Initial(window);
    if (command == "run" && args.size() == 4) return Run(window, args[1], args[2], args[3]);
    if (command == "refusals" && args.size() == 3) return Refusals(window, args[1], args[2]);
    if (command == "settings" && args.size() == 2) return Settings(window, args[1]);
    if (command == "steps" && args.size() == 2) return Steps(window, args[1]);
    if (command == "code-run" && args.size() == 2) return CodeRun(window, args[1]);
    if (command == "check-repair" && args.size() == 4) return CheckRepair(window, args[1], args[2], args[3]);
    if (command == "close" && args.size() == 1) return Close(window);
    if (command == "browse" && args.size() == 2) return Browse(window, args[1]);
    if (command == "close-during-run" && args.size() == 2) return CloseDuringRun(window, args[1]);
    if (command == "keys" && args.size() == 3) return KeyboardAndFocus(window, args[1], args[2]);
    if (command == "menus" && args.size() == 1) return Menus(window);
    if (command == "about" && args.size() == 2) return About(window, args[1]);
    if (command == "close-about" && args.size() == 1) return CloseAbout(window);
    if (command == "dpi" && args.size() == 2) return Dpi(window, std::atoi(args[1].c_str()));
    if (command == "worker-fails" && args.size() == 1) return WorkerFails(window);
    std::printf("unknown command %s\n", command.c_str());
    return 2;
}
