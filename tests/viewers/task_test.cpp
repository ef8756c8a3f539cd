// task.exe under Wine: copies with "LIST" planted by the system's resource
// functions, read back through the window, the rich view and its pixels.
#include "probe.h"

#include <gtest/gtest.h>
#include <richedit.h>

namespace quill::probe {
namespace {

// Compared character for character with the view's first paragraph.
const std::wstring kInstruction =
    L"Для выполнения задания выберите из списка один из файлов. Это будет первый файл в цепочке. О нахождении "
    L"следующих частей вы будете узнавать, последовательно находя и открывая требуемые файлы.";
const std::wstring kClosing = L"Запишите имя первого файла цепочки и вперед!";
// In the 0xRRGGBB order of CapturePixels, not the reversed byte order of a COLORREF.
constexpr unsigned kNavy = 0x000080;
constexpr unsigned kPurple = 0x800080;
constexpr int kCloseId = 101;  // menu "Файл" > "Выход"
constexpr int kAboutId = 102;  // menu "Справка" > "О программе..."

// The paragraphs the view should hold for these list lines.
std::vector<std::wstring> Document(const std::vector<std::wstring>& list) {
    // Three paragraphs come before the list and two after it, so list line i sits at index 3 + i.
    // The tests below rely on these positions; a two-line list gives 7 paragraphs.
    std::vector<std::wstring> doc{kInstruction, L"", L"Варианты заданий:"};
    for (std::size_t i = 0; i < list.size(); ++i) doc.push_back(std::to_wstring(i + 1) + L") " + list[i]);
    doc.push_back(L"");
    doc.push_back(kClosing);
    return doc;
}

// The view's paragraphs, whatever line breaks WM_GETTEXT gives them.
std::vector<std::wstring> Paragraphs(HWND view) {
    const std::wstring text = Text(view);
    std::vector<std::wstring> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t i = text.find_first_of(L"\r\n", start);
        out.push_back(text.substr(start, i == std::wstring::npos ? std::wstring::npos : i - start));
        if (i == std::wstring::npos) break;
        // A CR LF pair counts as one break. In "A\r\nB" the break is found at 1 and the next
        // paragraph starts at 3; a lone CR or LF moves on by one. Two breaks in a row give an
        // empty paragraph, and so does a break at the end.
        start = i + ((text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ? 2 : 1);
    }
    return out;
}

// A started copy of task.exe named `file_name` with `plants` applied.
struct TaskCopy {
    // Declared before `process` so that it is destroyed after it: the program has to end before
    // its exe can be deleted.
    TempFolder folder;
    std::wstring path;
    std::unique_ptr<Process> process;
    HWND window = nullptr;
    HWND view = nullptr;

    // A constructor cannot use the ASSERT macros, which return from the function, so failures are
    // recorded and the work goes on. Tests therefore have to check `window` or `view` themselves
    // before using it.
    explicit TaskCopy(const std::vector<Plant>& plants, const std::wstring& file_name = L"Задания.exe",
                      bool wait_window = true) {
        path = folder.path() + L"\\" + file_name;
        std::string error;
        EXPECT_TRUE(MakeCopy(L"task.exe", path, plants, &error)) << error;
        process = std::make_unique<Process>(path);
        EXPECT_TRUE(process->started()) << "CreateProcessW error " << process->error();
        // For copies that show something else before their main window; `window` and `view` then
        // stay null.
        if (!wait_window) return;
        window = process->WaitWindow(L"TForm1", true, 10s);
        EXPECT_NE(window, nullptr) << "the task window did not appear";
        if (window) {
            const auto views = Children(window, L"RICHEDIT50W");
            view = views.empty() ? nullptr : views.front();
        }
        Sleep(200);  // let it paint before the pixels are read
    }
};

// The y of each paragraph's first line in the view and the height of a line.
struct ParagraphBand {
    int top = 0;
    int bottom = 0;
};
// Each band runs from the top of its paragraph to the top of the next, so the lines of a wrapped
// paragraph all fall within it. The tops are in the view's client coordinates, which match a
// capture made with client_only.
std::vector<ParagraphBand> Bands(HWND view, const std::vector<std::wstring>& paragraphs) {
    std::vector<ParagraphBand> bands;
    LONG offset = 0;  // the view counts one character for each paragraph break
    for (const auto& p : paragraphs) {
        POINTL at{};
        // The rich edit control takes the address of the point in wParam and the character index
        // in lParam, hence the last argument.
        SendWithRemoteBuffer(view, EM_POSFROMCHAR, 0, offset, &at, sizeof(at), true);
        bands.push_back({static_cast<int>(at.y), 0});
        // Paragraphs of lengths 5, 0 and 3 start at offsets 0, 6 and 7.
        offset += static_cast<LONG>(p.size()) + 1;
    }
    for (std::size_t i = 0; i + 1 < bands.size(); ++i) bands[i].bottom = bands[i + 1].top;
    // The last paragraph has no follower to end it, so a fixed height of 30 pixels is used.
    if (!bands.empty()) bands.back().bottom = bands.back().top + 30;
    return bands;
}

// The first conversion only measures, the second fills the buffer. The length is passed
// explicitly, so no terminating null ends up in the result; an empty text gives an empty string.
std::string Cp1251(const std::wstring& text) {
    const int n = WideCharToMultiByte(1251, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(1251, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

struct ListCase {
    const char* name;
    std::string bytes;  // "LIST" as planted
    WORD language;
    std::vector<std::wstring> lines;  // the list lines shown
};
// A failing case names its row, not its bytes.
void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

class TaskList : public testing::TestWithParam<ListCase> {};

TEST_P(TaskList, ShowsNumberedLinesInAlternatingColours) {
    const ListCase& c = GetParam();
    TaskCopy copy({{L"LIST", c.bytes, c.language}});
    ASSERT_NE(copy.view, nullptr);
    EXPECT_EQ(Text(copy.window), L"Задание");
    EXPECT_TRUE(copy.process->Windows(L"#32770", true).empty()) << "no message for a planted list";
    const auto expected = Document(c.lines);
    const auto shown = Paragraphs(copy.view);
    // Fatal, because the band indices below are valid only if the paragraphs are the expected
    // ones.
    ASSERT_EQ(shown, expected);

    int width = 0, height = 0;
    const auto pixels = CapturePixels(copy.view, true, &width, &height);
    const auto bands = Bands(copy.view, shown);
    // Paragraph 2 is "Варианты заданий:", normal text: neither list colour.
    EXPECT_EQ(CountColour(pixels, width, bands[2].top, bands[2].bottom, kNavy), 0);
    EXPECT_EQ(CountColour(pixels, width, bands[2].top, bands[2].bottom, kPurple), 0);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        const ParagraphBand& band = bands[3 + i];
        // Pixels below the client area were not captured, so a band cut off there could not be
        // judged.
        if (band.bottom > height) break;  // below the visible part
        const int navy = CountColour(pixels, width, band.top, band.bottom, kNavy);
        const int purple = CountColour(pixels, width, band.top, band.bottom, kPurple);
        // i counts from 0, so the lines shown as 1, 3, 5 are navy and 2, 4, 6 purple. A blank list
        // line still has its number drawn, which gives it pixels to count.
        if (i % 2 == 0) {
            // One exact pixel is enough: smoothed glyph edges have shades in between, which
            // CountColour does not count.
            EXPECT_GT(navy, 0) << "line " << i + 1 << " in navy";
            EXPECT_EQ(purple, 0) << "line " << i + 1;
        } else {
            EXPECT_GT(purple, 0) << "line " << i + 1 << " in purple";
            EXPECT_EQ(navy, 0) << "line " << i + 1;
        }
    }
}

// Writes the byte order mark and then two bytes for each wchar_t: "A" becomes FF FE 41 00, or FE
// FF 00 41 in big endian. The zero bytes survive because the std::string carries its length.
std::string Utf16(const std::wstring& text, bool big_endian) {
    std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t c : text) {
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        out += big_endian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

const std::wstring kPathA = L"C:\\Тренажер\\Папка 1\\Файл.txt";
const std::wstring kPathB = L"C:\\Тренажер\\Папка 2\\Рисунок 12.png";

// The expected lines pin down how the text is cut. Blanks are trimmed from the ends of the whole
// text, not of each line: "\r\n  A \r\nB \r\n C  \r\n\r\n" keeps the space after A and B and the
// one before C. A blank line inside the list keeps its number, while a text of nothing but blanks
// gives no lines and no message.
INSTANTIATE_TEST_SUITE_P(
    Lists, TaskList,
    testing::Values(
        ListCase{"ThreeLinesCrLf", "A\r\nB\r\nC\r\n", 1049, {L"A", L"B", L"C"}},
        ListCase{"CrLfThenLfThenCr", "A\r\nB\nC\r", 1049, {L"A", L"B", L"C"}},
        ListCase{"BlankLineKeepsItsNumber", "A\r\n\r\nC\r\nD\r\n", 1049, {L"A", L"", L"C", L"D"}},
        ListCase{"OuterBlanksTrimmedInnerKept", "\r\n  A \r\nB \r\n C  \r\n\r\n", 1049, {L"A ", L"B ", L" C"}},
        ListCase{"PercentShownAsIs", "50% %d %s\r\n", 1049, {L"50% %d %s"}},
        ListCase{"AnsiCodePage", Cp1251(kPathA + L"\r\n" + kPathB + L"\r\n"), 1049, {kPathA, kPathB}},
        ListCase{"Utf8Mark", "\xEF\xBB\xBF" + Narrow(kPathA + L"\r\n"), 1049, {kPathA}},
        ListCase{"Utf16LittleEndianMark", Utf16(kPathA + L"\r\n" + kPathB, false), 1049, {kPathA, kPathB}},
        ListCase{"Utf16BigEndianMark", Utf16(kPathB + L"\r\n", true), 1049, {kPathB}},
        ListCase{"OtherLanguage", "A\r\nB\r\n", 1033, {L"A", L"B"}},
        ListCase{"OnlyBlanksShowsNoLines", " \r\n \r\n", 1049, {}}),
    [](const testing::TestParamInfo<ListCase>& param_info) { return std::string(param_info.param.name); });

TEST(Task, ListLinesAreBoldConsolas16AndTheRestArial) {
    // The bytes planted below carry no mark, so reading them correctly depends on the ANSI code
    // page being 1251.
    ASSERT_EQ(GetACP(), 1251u) << "the tests run with LC_ALL=ru_RU.UTF-8";
    TaskCopy copy({{L"LIST", Cp1251(kPathA + L"\r\n" + kPathB + L"\r\n" + kPathA + L"\r\n")}});
    ASSERT_NE(copy.view, nullptr);
    SaveScreenshot(copy.window, "task_list");
    const auto shown = Paragraphs(copy.view);
    LONG offset = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // EM_SETSEL takes plain numbers, so it can be sent directly; the format query after it
        // fills a structure and needs the remote buffer.
        SendMessageW(copy.view, EM_SETSEL, static_cast<WPARAM>(offset), offset + static_cast<LPARAM>(shown[i].size()));
        CHARFORMAT2W cf{};
        cf.cbSize = sizeof(cf);
        SendWithRemoteBuffer(copy.view, EM_GETCHARFORMAT, SCF_SELECTION, 0, &cf, sizeof(cf));
        // The three planted lines take paragraphs 3, 4 and 5.
        const bool list_line = i >= 3 && i < 6;
        // An empty paragraph has no characters whose font could be checked.
        if (!shown[i].empty()) {
            EXPECT_STREQ(cf.szFaceName, list_line ? L"Consolas" : L"Arial") << "paragraph " << i;
            EXPECT_EQ((cf.dwEffects & CFE_BOLD) != 0, list_line) << "paragraph " << i;
            // yHeight is in twentieths of a point: 16 * 20 = 320.
            EXPECT_EQ(cf.yHeight, 320) << "16 pt, paragraph " << i;
        }
        offset += static_cast<LONG>(shown[i].size()) + 1;
    }
}

class TaskLongList : public testing::TestWithParam<int> {};

// First files deep in the teacher's documents, wider than the view: each
// breaks after its delimiters (every piece but the last ends with one), each
// piece a paragraph of its own; the window grows so that the closing line
// shows without scrolling, and stays within the work area.
TEST_P(TaskLongList, BreaksAfterDelimitersAndShowsTheClosingLine) {
    const int dpi = GetParam();
    // Has to stand before the copy, which reads the scaling as it starts; being declared first, it
    // also outlives the copy.
    ScreenDpi screen(static_cast<DWORD>(dpi));
    const std::wstring deep =
        L"C:\\Users\\Учитель\\Documents\\Информатика 7Б класс\\Урок 12 Файловая система компьютера\\упражнение";
    std::vector<std::wstring> list;
    std::wstring planted;
    for (int i = 1; i <= 4; ++i) {
        list.push_back(deep + L"\\папка " + std::to_wstring(i) + L"\\файл " + std::to_wstring(i) + L".txt");
        planted += list.back() + L"\r\n";
    }
    TaskCopy copy({{L"LIST", Cp1251(planted)}});
    ASSERT_NE(copy.view, nullptr);
    const auto shown = Paragraphs(copy.view);
    ASSERT_GE(shown.size(), 8u);
    std::vector<std::wstring> lines;  // the list lines, their pieces joined again
    // Leaves out the three paragraphs before the list and the blank and closing ones after it.
    for (std::size_t i = 3; i + 2 < shown.size(); ++i) {
        // The number the next list line would have. With one line collected so far, a paragraph
        // starting with "2) " opens the second, and anything else continues the first.
        const std::wstring number = std::to_wstring(lines.size() + 1) + L") ";
        if (shown[i].rfind(number, 0) == 0) {
            lines.push_back(shown[i]);
        } else {
            ASSERT_FALSE(lines.empty()) << "paragraph " << i;
            // Checked before joining, while the end of the previous piece can still be seen.
            EXPECT_EQ(lines.back().back(), L'\\') << "a piece ends inside a name: " << Narrow(lines.back());
            lines.back() += shown[i];
        }
    }
    // Makes sure that wrapping took place; with unbroken lines the check on the pieces above would
    // never have run.
    EXPECT_GT(shown.size(), Document(list).size()) << "the lines wrap";
    ASSERT_EQ(lines.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(lines[i], std::to_wstring(i + 1) + L") " + list[i]);
    EXPECT_EQ(shown.back(), kClosing);

    // For "A" and "B" the sum is -1 + 2 + 2 = 3, and the decrement gives 2, the index of B after A
    // and one break.
    LONG last = -1;  // the closing line's last character: each paragraph break counts one
    for (const auto& p : shown) last += static_cast<LONG>(p.size()) + 1;
    --last;
    POINTL at{};
    SendWithRemoteBuffer(copy.view, EM_POSFROMCHAR, 0, last, &at, sizeof(at), true);
    // An estimate of the line height, the font's pixel size plus a quarter: at 96 dpi 21 * 5 / 4 =
    // 26, at 144 dpi 32 * 5 / 4 = 40. EM_POSFROMCHAR gives the top of the character, so this is
    // added to reach the bottom of the line.
    const int line = MulDiv(16, dpi, 72) * 5 / 4;
    EXPECT_GE(at.y, 0);
    EXPECT_LE(at.y + line, ClientSize(copy.view).cy) << "the closing line shows without scrolling";
    RECT frame, work;
    GetWindowRect(copy.window, &frame);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_LE(frame.bottom - frame.top, work.bottom - work.top);
    // The width follows the scaling alone, 1176 at 144 dpi; making room for the wrapped lines must
    // not widen the window.
    EXPECT_EQ(ClientSize(copy.window).cx, MulDiv(784, dpi, 96));
    SaveScreenshot(copy.window, "task_long_dpi" + std::to_string(dpi));
}

INSTANTIATE_TEST_SUITE_P(Screens, TaskLongList, testing::Values(96, 144),
                         [](const testing::TestParamInfo<int>& param_info) {
                             return "Dpi" + std::to_string(param_info.param);
                         });

TEST(Task, MissingListShowsTheNotFoundMessageThenTheDocumentWithoutLines) {
    // Without waiting, since the main window is not expected until the message has been answered.
    TaskCopy copy({}, L"Задания.exe", false);
    const PlainBox box = WaitPlainBox(*copy.process, 10s);
    ASSERT_NE(box.hwnd, nullptr) << "no not-found message";
    EXPECT_EQ(box.caption, L"Задания") << "the program's title, from its file name";
    EXPECT_EQ(box.text, L"Не найден LIST");
    EXPECT_TRUE(copy.process->Windows(L"TForm1", true).empty()) << "the message comes before the window shows";
    // Does what pressing OK would do. It is posted, so the test does not wait inside the box's own
    // handling.
    PostMessageW(box.hwnd, WM_COMMAND, IDOK, 0);
    HWND window = copy.process->WaitWindow(L"TForm1", true, 10s);
    ASSERT_NE(window, nullptr);
    const auto views = Children(window, L"RICHEDIT50W");
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(Paragraphs(views.front()), Document({}));
}

TEST(Task, ViewFillsTheWindowAndRewrapsWhenResized) {
    TaskCopy copy({{L"LIST", "A\r\n"}});
    ASSERT_NE(copy.view, nullptr);
    const SIZE client = ClientSize(copy.window);
    // The client size at 96 dpi, the base from which the scaled tests calculate theirs.
    EXPECT_EQ(client.cx, 784);
    EXPECT_EQ(client.cy, 441);
    const RECT view = ClientRectIn(copy.view, copy.window);
    EXPECT_EQ(view.left, 0);
    EXPECT_EQ(view.top, 0);
    EXPECT_EQ(view.right, 784);
    EXPECT_EQ(view.bottom, 441);
    EXPECT_EQ(GetWindowLongPtrW(copy.view, GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), 0) << "no border";
    const auto wide_lines = SendMessageW(copy.view, EM_GETLINECOUNT, 0, 0);
    RECT r;
    GetWindowRect(copy.window, &r);
    // SWP_NOMOVE makes the two zeros for the position count for nothing. 400 is the outer width,
    // so the view has to end up narrower than that.
    SetWindowPos(copy.window, nullptr, 0, 0, 400, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    // The result is not used: the check after it repeats the comparison and reports both counts if
    // the wait ran out.
    WaitFor([&] { return SendMessageW(copy.view, EM_GETLINECOUNT, 0, 0) > wide_lines; }, 3s);
    EXPECT_GT(SendMessageW(copy.view, EM_GETLINECOUNT, 0, 0), wide_lines) << "narrower: the instruction wraps more";
    EXPECT_LT(ClientRectIn(copy.view, copy.window).right, 400) << "the view follows the window";
    SetWindowPos(copy.window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    WaitFor([&] { return SendMessageW(copy.view, EM_GETLINECOUNT, 0, 0) == wide_lines; }, 3s);
    // Back at the old width the count must be the old one, so the wrapping depends on the width
    // and not on earlier sizes.
    EXPECT_EQ(SendMessageW(copy.view, EM_GETLINECOUNT, 0, 0), wide_lines);
}

class TaskScaled : public testing::TestWithParam<int> {};

// At 120, 144 and 192 dpi the window is scaled from its size at 96 dpi.
TEST_P(TaskScaled, ToTheScreen) {
    const int dpi = GetParam();
    ScreenDpi screen(static_cast<DWORD>(dpi));
    TaskCopy copy({{L"LIST", Cp1251(kPathA + L"\r\n" + kPathB + L"\r\n")}});
    ASSERT_NE(copy.view, nullptr);
    const SIZE client = ClientSize(copy.window);
    EXPECT_EQ(client.cx, MulDiv(784, dpi, 96));
    // MulDiv rounds to the nearest whole number: 441 gives 551 at 120 dpi (551.25), 662 at 144
    // (661.5) and 882 at 192.
    EXPECT_EQ(client.cy, MulDiv(441, dpi, 96));
    EXPECT_EQ(Paragraphs(copy.view), Document({kPathA, kPathB}));
    SaveScreenshot(copy.window, "task_dpi" + std::to_string(dpi));
}

INSTANTIATE_TEST_SUITE_P(Screens, TaskScaled, testing::Values(120, 144, 192),
                         [](const testing::TestParamInfo<int>& param_info) {
                             return "Dpi" + std::to_string(param_info.param);
                         });

// Selection with the mouse works; every way of copying leaves the clipboard alone.
TEST(Task, NothingCanBeCopiedFromTheView) {
    TaskCopy copy({{L"LIST", Cp1251(L"Секрет\r\n")}});
    ASSERT_NE(copy.view, nullptr);
    // Put on the clipboard beforehand, so that any copy made by the view would show as a changed
    // text.
    const std::wstring sentinel = L"буфер обмена до теста";
    ASSERT_TRUE(SetClipboardText(sentinel));

    RECT r;
    GetWindowRect(copy.view, &r);
    POINT inside{r.left + 40, r.top + 12};
    CHARRANGE sel{};
    // Synthetic input reaches the view only once it is in front; a drag that
    // went elsewhere is tried again, a few times at most.
    for (int attempt = 0; attempt < 3 && sel.cpMax <= sel.cpMin; ++attempt) {
        SetForegroundWindow(copy.window);
        SetFocus(copy.view);
        SetCursorPos(inside.x, inside.y);
        Sleep(100);
        INPUT step{};
        step.type = INPUT_MOUSE;
        step.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        SendInput(1, &step, sizeof(INPUT));
        Sleep(50);
        step.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        // Absolute mouse positions run from 0 to 65535 across the primary screen, whatever its
        // size: on a screen 1920 wide, x = 400 becomes 13653.
        step.mi.dx = (r.left + 300) * 65535 / GetSystemMetrics(SM_CXSCREEN);
        step.mi.dy = (r.top + 12) * 65535 / GetSystemMetrics(SM_CYSCREEN);
        SendInput(1, &step, sizeof(INPUT));
        Sleep(50);
        step.mi = {};
        step.mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(1, &step, sizeof(INPUT));
        // Input from SendInput is handled by the viewer in its own time, so the selection is
        // polled instead of read once.
        WaitFor(
            [&] {
                SendWithRemoteBuffer(copy.view, EM_EXGETSEL, 0, 0, &sel, sizeof(sel));
                return sel.cpMax > sel.cpMin;
            },
            2s);
    }
    EXPECT_GT(sel.cpMax, sel.cpMin) << "a mouse drag selects text";

    // Keys reach the view: Ctrl+A selects everything.
    PressKeys({VK_CONTROL, 'A'});
    WaitFor(
        [&] {
            SendWithRemoteBuffer(copy.view, EM_EXGETSEL, 0, 0, &sel, sizeof(sel));
            // The short drag above stays within one line; more than 100 characters from position 0
            // shows that Ctrl+A itself arrived, which gives the copy keys below their meaning.
            return sel.cpMin == 0 && sel.cpMax > 100;
        },
        3s);
    EXPECT_EQ(sel.cpMin, 0);
    EXPECT_GT(sel.cpMax, 100) << "Ctrl+A selected the document";
    // Tries the message first, then both key pairs for copying and both for cutting. The cuts
    // would also alter the document, which the paragraph check below would reveal.
    SendMessageW(copy.view, WM_COPY, 0, 0);
    PressKeys({VK_CONTROL, 'C'});
    PressKeys({VK_CONTROL, VK_INSERT});
    PressKeys({VK_SHIFT, VK_DELETE});
    PressKeys({VK_CONTROL, 'X'});
    // There is no event to poll for when nothing should happen, so a fixed time is given for a
    // wrong copy to show up.
    Sleep(300);
    EXPECT_EQ(ClipboardText(), sentinel);
    EXPECT_EQ(Paragraphs(copy.view), Document({L"Секрет"})) << "read-only";

    ClickAt(inside, true);
    Sleep(300);
    SendWithRemoteBuffer(copy.view, EM_EXGETSEL, 0, 0, &sel, sizeof(sel));
    EXPECT_EQ(sel.cpMin, sel.cpMax) << "a right click removes the selection";
    // #32768 is the window class of system menus.
    EXPECT_TRUE(copy.process->Windows(L"#32768", true).empty()) << "no context menu";
    EXPECT_EQ(ClipboardText(), sentinel);
}

TEST(Task, AboutBoxShowsItsTextAndClosesOnOk) {
    TaskCopy copy({{L"LIST", "A\r\n"}});
    ASSERT_NE(copy.window, nullptr);
    // Posted, because a sent command might not return until the modal box is closed.
    PostMessageW(copy.window, WM_COMMAND, kAboutId, 0);
    HWND box = copy.process->WaitWindow(L"TMessageOKForm", true, 5s);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(box), L"О программе");
    const auto statics = Children(box, L"Static");
    ASSERT_FALSE(statics.empty());
    const std::wstring text = Text(statics.back());
    const std::wstring start = L"Это файл с заданиями по теме файловая система.\r\n"
                               L"Необходимо собрать ключевую фразу из частей в разных файлах.\r\nАвтор: ";
    // Only the fixed beginning is compared; of the credit that follows, just the last character is
    // checked.
    EXPECT_EQ(text.substr(0, start.size()), start);
    EXPECT_EQ(text.back(), L')') << "the credit ends in the web address in parentheses";
    // A modal box disables its owner, and the owner must be usable again once the box is gone.
    EXPECT_FALSE(IsWindowEnabled(copy.window)) << "modal";
    PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }, 3s));
    EXPECT_TRUE(IsWindowEnabled(copy.window));
}

struct ExitCase {
    const char* name;
    UINT message;
    WPARAM wparam;
};
// A failing case names its row, not its bytes.
void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class TaskExit : public testing::TestWithParam<ExitCase> {};

// A question on closing would keep the program running past the 5 seconds and fail the test. The
// Process destructor still ends the program in that case.
TEST_P(TaskExit, EndsTheProgramWithoutAQuestion) {
    TaskCopy copy({{L"LIST", "A\r\n"}});
    ASSERT_NE(copy.window, nullptr);
    PostMessageW(copy.window, GetParam().message, GetParam().wparam, 0);
    EXPECT_TRUE(copy.process->WaitExit(5s));
}

// The close box and Alt+F4 both arrive as WM_SYSCOMMAND with SC_CLOSE, so one row stands for the
// two; plain WM_CLOSE is what other programs send.
INSTANTIATE_TEST_SUITE_P(Ways, TaskExit,
                         testing::Values(ExitCase{"MenuExit", WM_COMMAND, kCloseId},
                                         ExitCase{"CloseBoxOrAltF4", WM_SYSCOMMAND, SC_CLOSE},
                                         ExitCase{"Close", WM_CLOSE, 0}),
                         [](const testing::TestParamInfo<ExitCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace quill::probe
