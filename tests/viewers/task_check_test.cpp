// task.exe with an answer key under Wine: phrases typed as a pupil types
// them (keys only), checked against the planted hashes, the count and the
// completion code; the layout on a 1024 x 768 screen and at 144 dpi.
#include "probe.h"

#include "base/answer_check.h"

#include <gtest/gtest.h>
#include <richedit.h>

#include <fstream>
#include <sstream>

namespace quill::probe {
namespace {

constexpr std::uint64_t kCode = 123456;
const std::vector<std::wstring> kPhrases = {
    L"Плохой учитель истину преподносит, хороший - учит её находить.",
    L"Опыт – хороший учитель, но он слишком дорого берёт за свои уроки.",
    L"Все знают, что здоровье дороже всего, но никто на нём не экономит.",
    L"Мастер находить оправдания редко бывает мастером в чем-нибудь ещё.",
    L"Кто не идет вперед, тот идет назад: в природе не бывает неподвижного состояния!",
    L"Каждый мнит себя стратегом, видя бой со стороны.",
    L"Противник, указывающий на ваши ошибки полезней друга, скрывающего их.",
    L"Счастье как здоровье, если не думаешь о нём - значит оно есть.",
    L"Знать много языков – значит иметь много ключей к одному замку.",
    L"Кто хочет действовать, тот ищет возможности, кто не хочет — ищет причины.",
};

std::string Ansi(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string KeyFor(const std::vector<std::wstring>& phrases) {
    std::vector<std::string> utf8;
    for (const std::wstring& p : phrases) utf8.push_back(Narrow(p));
    return AnswerKeyText(MakeAnswerKey(kCode, utf8));
}

std::string CompletionFor(const std::vector<std::wstring>& phrases) {
    std::vector<std::string> normalised;
    for (const std::wstring& p : phrases) normalised.push_back(NormalisePhrase(Narrow(p)));
    return CompletionCode(kCode, normalised);
}

// A phrase as a careless pupil types it: capitals, "Ё" for "Е", blanks
// doubled, quotation marks and exclamation marks around it.
std::wstring Careless(std::wstring phrase) {
    CharUpperBuffW(phrase.data(), static_cast<DWORD>(phrase.size()));
    std::wstring out = L"«";
    for (wchar_t c : phrase) out += c == L'Е' ? std::wstring(L"Ё") : c == L' ' ? std::wstring(L"   ") : std::wstring(1, c);
    return out + L"»!!";
}

// The phrase with its last word another one.
std::wstring OneWordWrong(const std::wstring& phrase) {
    return phrase.substr(0, phrase.find_last_of(L' ') + 1) + L"неправильно";
}

// A started copy of task.exe with a list of `chains` first files and the key
// of the first `chains` phrases (or `key` as it is).
struct CheckCopy {
    TempFolder folder;
    std::unique_ptr<Process> process;
    HWND window = nullptr;
    HWND view = nullptr;
    std::vector<HWND> boxes, buttons, verdicts;
    HWND found = nullptr, done = nullptr;

    explicit CheckCopy(const std::string& key, std::size_t chains = kPhrases.size(), const std::wstring& exe = {}) {
        std::wstring path = exe;
        if (path.empty()) {
            path = folder.path() + L"\\Задания.exe";
            std::wstring list;
            for (std::size_t i = 0; i < chains; ++i)
                list += L"C:\\7class\\school\\my\\new\\файл " + std::to_wstring(i + 1) + L".txt\r\n";
            std::string error;
            EXPECT_TRUE(MakeCopy(L"task.exe", path, {{L"LIST", Ansi(list)}, {L"ANSWERS", key}}, &error)) << error;
        }
        process = std::make_unique<Process>(path);
        EXPECT_TRUE(process->started()) << "CreateProcessW error " << process->error();
        window = process->WaitWindow(L"TForm1", true, 10s);
        EXPECT_NE(window, nullptr) << "the task window did not appear";
        if (!window) return;
        const auto views = Children(window, L"RICHEDIT50W");
        view = views.empty() ? nullptr : views.front();
        boxes = Children(window, L"RICHEDIT50W");  // the list's view, then a box per chain
        if (!boxes.empty()) boxes.erase(boxes.begin());
        for (HWND b : Children(window, L"Button"))
            if (Text(b) == L"Проверить") buttons.push_back(b);
        // The panel's labels in creation order: per row its number and its
        // verdict, then the heading, the count and the completion line.
        const auto labels = Children(window, L"Static");
        if (labels.size() == 2 * boxes.size() + 3) {
            for (std::size_t i = 0; i < boxes.size(); ++i) verdicts.push_back(labels[2 * i + 1]);
            found = labels[labels.size() - 2];
            done = labels.back();
        }
        Sleep(200);  // let it paint
        SetForegroundWindow(window);
    }

    bool WaitText(HWND control, const std::wstring& text) const {
        return WaitFor([&] { return Text(control) == text; }, 5s);
    }
    bool WaitFocus(HWND control) const {
        return WaitFor([&] { return FocusOf(window) == control; }, 3s);
    }
    // Types `text` into row `i`, reached with Tab from wherever the focus is.
    void TypeInto(std::size_t i, const std::wstring& text) const {
        for (std::size_t k = 0; k <= boxes.size() && FocusOf(window) != boxes[i]; ++k) {
            const HWND before = FocusOf(window);
            PressKeys({VK_TAB});
            WaitFor([&] { return FocusOf(window) != before; }, 1s);
        }
        ASSERT_EQ(FocusOf(window), boxes[i]) << "Tab reaches box " << i + 1;
        PressKeys({VK_END});
        PressKeys({VK_SHIFT, VK_HOME});
        TypeText(text);
        ASSERT_TRUE(WaitFor([&] { return Text(boxes[i]) == text; }, 5s)) << Narrow(Text(boxes[i]));
    }
};

class AnswerCheck : public testing::TestWithParam<int> {};

TEST_P(AnswerCheck, PhrasesAreCheckedFromTheKeyboard) {
    const int dpi = GetParam();
    ScreenDpi screen(static_cast<DWORD>(dpi));
    CheckCopy copy(KeyFor(kPhrases));
    ASSERT_NE(copy.window, nullptr);
    ASSERT_EQ(copy.boxes.size(), 10u);
    ASSERT_EQ(copy.buttons.size(), 10u);
    ASSERT_EQ(copy.verdicts.size(), 10u);
    EXPECT_EQ(Text(copy.found), L"Найдено фраз: 0 из 10");
    EXPECT_EQ(Text(copy.done), L"");

    // Ten chains and the count show without scrolling; at 96 dpi the window
    // fits a 1024 x 768 screen with a task bar.
    const SIZE client = ClientSize(copy.window);
    for (HWND control : {copy.boxes.front(), copy.boxes.back(), copy.buttons.back(), copy.done}) {
        const RECT r = ClientRectIn(control, copy.window);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.bottom, client.cy) << "shows without scrolling";
        EXPECT_LE(r.right, client.cx);
    }
    if (dpi == 96) {
        RECT frame;
        GetWindowRect(copy.window, &frame);
        EXPECT_LE(frame.right - frame.left, 1024);
        EXPECT_LE(frame.bottom - frame.top, 768 - 40);
    }
    SaveScreenshot(copy.window, "task_check_dpi" + std::to_string(dpi) + "_before");

    // Keyboard alone: the first box has the focus, Tab and Shift+Tab go
    // from box to box.
    EXPECT_TRUE(copy.WaitFocus(copy.boxes[0]));
    PressKeys({VK_TAB});
    EXPECT_TRUE(copy.WaitFocus(copy.boxes[1]));
    PressKeys({VK_SHIFT, VK_TAB});
    EXPECT_TRUE(copy.WaitFocus(copy.boxes[0]));

    // One word wrong: refused, the text stays for correcting.
    copy.TypeInto(0, OneWordWrong(kPhrases[0]));
    PressKeys({VK_RETURN});
    EXPECT_TRUE(copy.WaitText(copy.verdicts[0], L"Неверно"));
    EXPECT_EQ(Text(copy.boxes[0]), OneWordWrong(kPhrases[0]));
    EXPECT_EQ(FocusOf(copy.window), copy.boxes[0]);
    EXPECT_EQ(Text(copy.found), L"Найдено фраз: 0 из 10");
    // Corrected, typed carelessly: the verdict goes with the change, then right.
    copy.TypeInto(0, Careless(kPhrases[0]));
    EXPECT_EQ(Text(copy.verdicts[0]), L"");
    PressKeys({VK_RETURN});
    EXPECT_TRUE(copy.WaitText(copy.verdicts[0], L"✓ Верно"));
    EXPECT_TRUE(copy.WaitText(copy.found, L"Найдено фраз: 1 из 10"));
    EXPECT_NE(GetWindowLongPtrW(copy.boxes[0], GWL_STYLE) & ES_READONLY, 0) << "found: read-only";
    EXPECT_FALSE(IsWindowEnabled(copy.buttons[0]));
    EXPECT_TRUE(copy.WaitFocus(copy.boxes[1])) << "on to the next phrase";
    EXPECT_EQ(Text(copy.done), L"");

    for (std::size_t i = 1; i < kPhrases.size(); ++i) {
        copy.TypeInto(i, i % 2 ? Careless(kPhrases[i]) : kPhrases[i]);
        PressKeys({VK_RETURN});
        EXPECT_TRUE(copy.WaitText(copy.verdicts[i], L"✓ Верно")) << "phrase " << i + 1;
    }
    EXPECT_EQ(Text(copy.found), L"Найдено фраз: 10 из 10");
    EXPECT_EQ(Narrow(Text(copy.done)), "Все фразы найдены! Код: " + CompletionFor(kPhrases));
    Sleep(200);
    SaveScreenshot(copy.window, "task_check_dpi" + std::to_string(dpi) + "_after");

    // The list stays protected: a copy command leaves the clipboard alone.
    const std::wstring sentinel = L"буфер обмена до теста";
    ASSERT_TRUE(SetClipboardText(sentinel));
    SendMessageW(copy.view, EM_SETSEL, 0, -1);
    SendMessageW(copy.view, WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(), sentinel);
}

INSTANTIATE_TEST_SUITE_P(Screens, AnswerCheck, testing::Values(96, 144),
                         [](const testing::TestParamInfo<int>& param_info) {
                             return "Dpi" + std::to_string(param_info.param);
                         });

// The mouse works too: "Проверить" checks its own row.
TEST(AnswerCheckButtons, CheckTheirOwnRow) {
    CheckCopy copy(KeyFor({kPhrases[0], kPhrases[1]}), 2);
    ASSERT_EQ(copy.boxes.size(), 2u);
    copy.TypeInto(1, kPhrases[1]);
    RECT r;
    GetWindowRect(copy.buttons[1], &r);
    ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2}, false);
    EXPECT_TRUE(copy.WaitText(copy.verdicts[1], L"✓ Верно"));
    EXPECT_EQ(Text(copy.verdicts[0]), L"");
    EXPECT_TRUE(copy.WaitFocus(copy.boxes[0])) << "the phrase not found yet";
    EXPECT_EQ(Text(copy.found), L"Найдено фраз: 1 из 2");
}

// More chains than the screen holds: the window stays within the work area
// and scrolls to the box the focus comes to.
TEST(AnswerCheckMany, ScrollToTheBoxWithTheFocus) {
    std::vector<std::wstring> phrases;
    for (int i = 0; i < 60; ++i) phrases.push_back(L"фраза " + std::to_wstring(i + 1));
    CheckCopy copy(KeyFor(phrases), phrases.size());
    ASSERT_EQ(copy.boxes.size(), 60u);
    RECT frame, work;
    GetWindowRect(copy.window, &frame);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_LE(frame.bottom - frame.top, work.bottom - work.top);
    EXPECT_NE(GetWindowLongPtrW(copy.window, GWL_STYLE) & WS_VSCROLL, 0) << "a scroll bar";
    PressKeys({VK_SHIFT, VK_TAB});  // round to the last box
    ASSERT_TRUE(copy.WaitFocus(copy.boxes.back()));
    EXPECT_TRUE(WaitFor([&] { return ClientRectIn(copy.boxes.back(), copy.window).bottom <= ClientSize(copy.window).cy; },
                        3s))
        << "scrolled into sight";
    EXPECT_LT(ClientRectIn(copy.view, copy.window).top, 0) << "the list scrolled up";
}

// A key that cannot be read is no key: the list alone, as without one.
TEST(AnswerCheckDamaged, KeyShowsTheListAlone) {
    CheckCopy copy("123\r\nnot a digest\r\n", 2);
    ASSERT_NE(copy.window, nullptr);
    EXPECT_TRUE(copy.boxes.empty());
    EXPECT_EQ(ClientSize(copy.window).cx, 784);
    EXPECT_TRUE(copy.process->Windows(L"#32770", true).empty()) << "no message";
}

TEST(AnswerCheckAbout, SaysCaseAndPunctuationDoNotMatter) {
    CheckCopy copy(KeyFor({kPhrases[0]}), 1);
    ASSERT_NE(copy.window, nullptr);
    PostMessageW(copy.window, WM_COMMAND, 102, 0);  // "Справка" > "О программе..."
    HWND box = copy.process->WaitWindow(L"TMessageOKForm", true, 5s);
    ASSERT_NE(box, nullptr);
    const auto statics = Children(box, L"Static");
    ASSERT_FALSE(statics.empty());
    EXPECT_NE(Text(statics.back()).find(L"\r\nНайденную фразу можно проверить: регистр букв и знаки препинания не "
                                        L"важны.\r\nАвтор: "),
              std::wstring::npos)
        << Narrow(Text(statics.back()));
    PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
}

// The generator's own exercise (--exercise) and what to type, from its
// answer key (--answers-script, made by answer_check_wine.py): lines
// "code NNNN", then "right|wrong <TAB> chain <TAB> text" in order.
TEST(AnswerCheckExercise, TheCodeShownIsTheAnswerKeysCode) {
    if (Config().exercise_dir.empty() || Config().answers_script.empty()) GTEST_SKIP() << "no --exercise";
    std::ifstream in(Config().answers_script.c_str(), std::ios::binary);
    ASSERT_TRUE(in) << Narrow(Config().answers_script);
    std::string code, line;
    std::vector<std::tuple<bool, std::size_t, std::wstring>> steps;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("code ", 0) == 0) {
            code = line.substr(5);
            continue;
        }
        std::istringstream fields(line);
        std::string verdict, chain, text;
        std::getline(fields, verdict, '\t');
        std::getline(fields, chain, '\t');
        std::getline(fields, text);
        steps.emplace_back(verdict == "right", std::stoul(chain) - 1, Widen(text));
    }
    ASSERT_EQ(code.size(), 4u);
    ASSERT_FALSE(steps.empty());
    CheckCopy copy("", 0, Config().exercise_dir + L"\\Задания.exe");
    ASSERT_FALSE(copy.boxes.empty());
    for (const auto& [right, chain, text] : steps) {
        SCOPED_TRACE(Narrow(text));
        copy.TypeInto(chain, text);
        PressKeys({VK_RETURN});
        EXPECT_TRUE(copy.WaitText(copy.verdicts[chain], right ? L"✓ Верно" : L"Неверно"));
    }
    EXPECT_EQ(Narrow(Text(copy.done)), "Все фразы найдены! Код: " + code);
    SaveScreenshot(copy.window, "task_check_exercise");
}

}  // namespace
}  // namespace quill::probe
