// chainlink.exe under Wine: copies planted as the generator plants chain
// files (and left alone as decoys), read back through the windows.
#include "probe.h"

#include <gtest/gtest.h>
#include <commctrl.h>

namespace quill::probe {
namespace {

constexpr int kExitMenuId = 101;   // "Файл" > "Выход"
constexpr int kAboutMenuId = 102;  // "Справка" > "О программе..."
constexpr unsigned kTitleColours[] = {0x008000, 0x800000, 0x000080};  // green, maroon, navy
const std::wstring kTitle = L"ЭТО ИСПОЛНЯЕМЫЙ ФАЙЛ (ПРОГРАММА).";
const std::wstring kNextPath = L"C:\\Тренажер\\Папка 3\\Вложенная\\Файл 12.docx";

std::string Ansi(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// What the generator plants into the copy of a chain file.
std::vector<Plant> ChainPlants(const std::wstring& marker, const std::wstring& fragment, const std::wstring& next) {
    std::vector<Plant> plants{{L"CAPTIONFRAGMENT", Ansi(marker)}, {L"FRAGMENT", Ansi(fragment)}};
    if (!next.empty()) plants.push_back({L"NEXTFILENAME", Ansi(next)});
    return plants;
}

// The line height (tmHeight) of Tahoma at a character height, as this system draws it.
int LineHeight(int char_height, bool bold) {
    HFONT font = CreateFontW(-char_height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                             L"Tahoma");
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return tm.tmHeight;
}

enum LabelIndex { kLabel1, kCaptionFragment, kFragment, kCaptionNext, kNext };

// A started copy of chainlink.exe, in a sub-folder, under `file_name`.
struct ChainCopy {
    TempFolder folder;
    std::wstring path;
    std::unique_ptr<Process> process;
    HWND window = nullptr;
    std::vector<HWND> labels;
    HWND status = nullptr;

    ChainCopy(const std::vector<Plant>& plants, const std::wstring& file_name, bool wait_window = true,
              bool keep_existing = true) {
        path = folder.path() + L"\\Папка 1\\" + file_name;
        std::string error;
        EXPECT_TRUE(MakeCopy(L"chainlink.exe", path, plants, &error, keep_existing)) << error;
        process = std::make_unique<Process>(path);
        EXPECT_TRUE(process->started()) << "CreateProcessW error " << process->error();
        if (wait_window) Attach();
    }

    void Attach() {
        window = process->WaitWindow(L"TForm1", true, 10s);
        EXPECT_NE(window, nullptr) << "the chainlink window did not appear";
        if (!window) return;
        labels = Children(window, L"Static");
        const auto bars = Children(window, L"msctls_statusbar32");
        status = bars.empty() ? nullptr : bars.front();
        Sleep(200);  // let it paint before the pixels are read
    }

    // The one title colour found in Label1's pixels; 0xFFFFFFFF when none or several.
    unsigned TitleColour() const {
        int w = 0, h = 0;
        const auto pixels = CapturePixels(labels[kLabel1], true, &w, &h);
        unsigned found = 0xFFFFFFFFu;
        int kinds = 0;
        for (unsigned c : kTitleColours) {
            if (CountColour(pixels, w, 0, h, c) > 20) {
                found = c;
                ++kinds;
            }
        }
        if (CountColour(pixels, w, 0, h, 0x000000) > 0) return 0;  // black: wrong
        return kinds == 1 ? found : 0xFFFFFFFFu;
    }
};

// The window at `dpi`: its client area, and the labels stacked from the top
// with their margins, each as high as its text, Next moving up when
// CaptionNext is hidden; all scaled from their sizes at 96 dpi. With
// Windows' Tahoma the tops at 96 dpi are 10, 63, 94, 137 and 168; Wine's
// Tahoma is a little lower.
void ExpectLayout(const ChainCopy& copy, int dpi, bool next_shown) {
    const auto scaled = [dpi](int design) { return MulDiv(design, dpi, 96); };
    const SIZE client = ClientSize(copy.window);
    EXPECT_EQ(client.cx, scaled(630));
    EXPECT_EQ(client.cy, scaled(291));
    const int heights[] = {LineHeight(scaled(27), true), LineHeight(scaled(21), false), LineHeight(scaled(21), true),
                           LineHeight(scaled(21), false), LineHeight(scaled(21), true)};
    const int margin_top[] = {10, 10, 3, 15, 3};
    const int margin_bottom[] = {10, 3, 3, 3, 3};
    int y = 0;
    for (int i = 0; i < 5; ++i) {
        if (i == kCaptionNext && !next_shown) continue;
        y += scaled(margin_top[i]);
        const RECT r = ClientRectIn(copy.labels[i], copy.window);
        EXPECT_EQ(r.top, y) << "label " << i;
        EXPECT_EQ(r.bottom - r.top, heights[i]) << "label " << i;
        EXPECT_EQ(r.left, scaled(10)) << "label " << i;
        EXPECT_EQ(r.right, client.cx - scaled(10)) << "label " << i;
        y += heights[i] + scaled(margin_bottom[i]);
    }
}

struct ChainCase {
    const char* name;
    std::vector<Plant> plants;
    std::wstring file_name;
    std::wstring marker, fragment, next;  // what the labels show
};
// A failing case names its row, not its bytes.
void PrintTo(const ChainCase& c, std::ostream* out) { *out << c.name; }

class ChainlinkShows : public testing::TestWithParam<ChainCase> {};

TEST_P(ChainlinkShows, PlantedTextsCaptionStatusAndLayout) {
    ASSERT_EQ(GetACP(), 1251u) << "the tests run with LC_ALL=ru_RU.UTF-8";
    const ChainCase& c = GetParam();
    ChainCopy copy(c.plants, c.file_name);
    ASSERT_NE(copy.window, nullptr);
    ASSERT_EQ(copy.labels.size(), 5u);
    EXPECT_TRUE(copy.process->Windows(L"#32770", true).empty()) << "no message: every copy has its placeholders";
    EXPECT_EQ(Text(copy.window), c.file_name);
    EXPECT_EQ(StatusSimpleText(copy.status), L"Вы запустили файл: " + copy.path);
    EXPECT_EQ(Text(copy.labels[kLabel1]), kTitle);
    EXPECT_EQ(Text(copy.labels[kCaptionFragment]), c.marker);
    EXPECT_EQ(Text(copy.labels[kFragment]), c.fragment);
    EXPECT_EQ(Text(copy.labels[kCaptionNext]), L"СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:");
    EXPECT_EQ(Text(copy.labels[kNext]), c.next);
    EXPECT_EQ(IsShown(copy.labels[kCaptionNext]), !c.next.empty());
    EXPECT_NE(copy.TitleColour(), 0xFFFFFFFFu) << "exactly one of green, maroon, navy";
    EXPECT_NE(copy.TitleColour(), 0u) << "never black";

    ExpectLayout(copy, 96, !c.next.empty());
    if (std::string(c.name) == "FirstFragment") SaveScreenshot(copy.window, "chainlink_first");
    if (std::string(c.name) == "Decoy") SaveScreenshot(copy.window, "chainlink_decoy");
}

INSTANTIATE_TEST_SUITE_P(
    Copies, ChainlinkShows,
    testing::Values(
        ChainCase{"FirstFragment", ChainPlants(L"НАЧАЛО:", L"Мама мыла", kNextPath), L"Программа 3.exe",
                  L"НАЧАЛО:", L"Мама мыла", kNextPath},
        ChainCase{"MiddleFragment", ChainPlants(L"ПРОДОЛЖЕНИЕ:", L"раму 100%", kNextPath), L"setup.exe",
                  L"ПРОДОЛЖЕНИЕ:", L"раму 100%", kNextPath},
        ChainCase{"LastFragment", ChainPlants(L"ОКОНЧАНИЕ:", L"и окно.", L""), L"Игра.exe", L"ОКОНЧАНИЕ:",
                  L"и окно.", L""},
        ChainCase{"Decoy", {}, L"Калькулятор 7.exe", L"", L"", L""},
        ChainCase{"FragmentTrimmedAtItsEndsOnly",
                  ChainPlants(L"НАЧАЛО:", L" \r\n\t Tom & Jerry  \r\n", kNextPath), L"a.exe", L"НАЧАЛО:",
                  L"Tom & Jerry", kNextPath},
        ChainCase{"Utf8MarkedTexts",
                  {{L"CAPTIONFRAGMENT", "\xEF\xBB\xBF" + Narrow(L"ОКОНЧАНИЕ:")},
                   {L"FRAGMENT", "\xEF\xBB\xBF" + Narrow(L"Ёлка €")}},
                  L"b.exe", L"ОКОНЧАНИЕ:", L"Ёлка €", L""}),
    [](const testing::TestParamInfo<ChainCase>& param_info) { return std::string(param_info.param.name); });

TEST(Chainlink, MissingResourcesShowOneMessageEachInReadingOrder) {
    // A damaged copy: only three of the five placeholders are left.
    ChainCopy copy({{L"CAPTIONFRAGMENT", " "}, {L"COUNT", " "}, {L"INDEX", " "}}, L"damaged.exe", false, false);
    for (const wchar_t* name : {L"FRAGMENT", L"NEXTFILENAME"}) {
        const PlainBox box = WaitPlainBox(*copy.process, 10s);
        ASSERT_NE(box.hwnd, nullptr) << "no message for " << Narrow(name);
        EXPECT_EQ(box.caption, L"chainlink");
        EXPECT_EQ(box.text, std::wstring(L"Не найден ") + name);
        EXPECT_TRUE(copy.process->Windows(L"TForm1", true).empty()) << "before the window shows";
        PostMessageW(box.hwnd, WM_COMMAND, IDOK, 0);
        WaitFor([&] { return !IsWindow(box.hwnd); }, 3s);
    }
    copy.Attach();
    ASSERT_EQ(copy.labels.size(), 5u);
    EXPECT_EQ(Text(copy.labels[kFragment]), L"");
    EXPECT_EQ(Text(copy.labels[kNext]), L"");
    EXPECT_FALSE(IsShown(copy.labels[kCaptionNext]));
}

// The width of `text` in Tahoma at a character height, as this system draws it.
int TextWidth(const std::wstring& text, int char_height, bool bold) {
    HFONT font = CreateFontW(-char_height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                             L"Tahoma");
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return size.cx;
}

// A next path wider than the window, shown at `dpi`: on as many lines as
// it needs at least, the buttons as far below it as below the labels at
// the design size, the window as much taller, everything inside it, and
// no ink at the label's right edge (nothing cut there).
void ExpectWrappedNext(HWND window, HWND label, const std::wstring& next, int dpi) {
    const auto scaled = [dpi](int design) { return MulDiv(design, dpi, 96); };
    const RECT n = ClientRectIn(label, window);
    const SIZE client = ClientSize(window);
    const int line = LineHeight(scaled(21), true);
    const int lines = (n.bottom - n.top) / line;
    EXPECT_EQ(n.bottom - n.top, lines * line) << "whole lines";
    EXPECT_GE(lines, (TextWidth(next, scaled(21), true) + (n.right - n.left) - 1) / (n.right - n.left));
    EXPECT_GT(lines, 1);
    EXPECT_EQ(n.right, client.cx - scaled(10));
    for (const wchar_t* text : {L"Привет", L"Выход"}) {
        const RECT b = ClientRectIn(ChildWithText(window, text), window);
        EXPECT_EQ(b.top, n.bottom + scaled(3) + scaled(28)) << Narrow(text);
        EXPECT_EQ(b.bottom - b.top, scaled(41)) << Narrow(text);
        EXPECT_EQ(client.cy, scaled(291) + b.top - scaled(224)) << "the window grew by as much";
    }
    int w = 0, h = 0;
    const auto pixels = CapturePixels(label, true, &w, &h);
    int edge = 0;  // dark pixels in the label's last column
    for (int y = 0; y < h; ++y) {
        const unsigned px = pixels[static_cast<std::size_t>(y * w + w - 1)];
        edge += ((px >> 16) & 0xFF) < 0x80 && ((px >> 8) & 0xFF) < 0x80 && (px & 0xFF) < 0x80 ? 1 : 0;
    }
    EXPECT_EQ(edge, 0) << "ink at the right edge of the next path";
}

// Every .exe under `folder` but the task program whose "NEXTFILENAME" names
// a file, with that path: the chain programs of an exercise that lead on.
void FindChainPrograms(const std::wstring& folder, std::vector<std::pair<std::wstring, std::wstring>>& found) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = data.cFileName;
        const std::wstring path = folder + L"\\" + name;
        if (name == L"." || name == L"..") continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            FindChainPrograms(path, found);
            continue;
        }
        if (name.size() < 4 || name.substr(name.size() - 4) != L".exe" || name == L"Задания.exe") continue;
        HMODULE image = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        if (!image) continue;
        if (HRSRC entry = FindResourceW(image, L"NEXTFILENAME", MAKEINTRESOURCEW(10))) {
            const char* bytes = static_cast<const char*>(LockResource(LoadResource(image, entry)));
            const int size = static_cast<int>(SizeofResource(image, entry));
            std::wstring next(static_cast<std::size_t>(size), L'\0');
            next.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, bytes, size, next.data(), size)));
            if (next.find_first_not_of(L" \r\n") != std::wstring::npos) found.emplace_back(path, next);
        }
        FreeLibrary(image);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

class DeepExercise : public testing::TestWithParam<int> {};

// An exercise the generator made in a folder deep in the teacher's
// documents (given with --exercise): every chain program that names a next
// file shows that path whole, wrapped, in a window that grew to hold it, at
// the screen's dpi. The next-path labels are saved for OCR
// (deep_dpiN_K.png) and one window each (chainlink_deep_dpiN.png).
TEST_P(DeepExercise, EveryChainProgramShowsItsNextPathWhole) {
    if (Config().exercise_dir.empty()) GTEST_SKIP() << "no --exercise";
    const int dpi = GetParam();
    ScreenDpi screen(static_cast<DWORD>(dpi));
    std::vector<std::pair<std::wstring, std::wstring>> programs;
    FindChainPrograms(Config().exercise_dir, programs);
    ASSERT_GE(programs.size(), 3u);
    int k = 0;
    for (const auto& [path, next] : programs) {
        SCOPED_TRACE(Narrow(path));
        Process process(path);
        ASSERT_TRUE(process.started());
        HWND window = process.WaitWindow(L"TForm1", true, 10s);
        ASSERT_NE(window, nullptr);
        const auto labels = Children(window, L"Static");
        ASSERT_EQ(labels.size(), 5u);
        EXPECT_EQ(Text(labels[kNext]), next);
        Sleep(200);
        ExpectWrappedNext(window, labels[kNext], next, dpi);
        RECT frame, work;
        GetWindowRect(window, &frame);
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        EXPECT_LE(frame.bottom - frame.top, work.bottom - work.top) << "within the work area";
        SaveScreenshot(labels[kNext], "deep_dpi" + std::to_string(dpi) + "_" + std::to_string(++k));
        if (k == 1) SaveScreenshot(window, "chainlink_deep_dpi" + std::to_string(dpi));
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(process.WaitExit(5s));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, DeepExercise, testing::Values(96, 144),
                         [](const testing::TestParamInfo<int>& param_info) {
                             return "Dpi" + std::to_string(param_info.param);
                         });

TEST(Chainlink, ALongPathWrapsAfterItsDelimitersAndTheWindowGrows) {
    // A folder name too wide for a line of its own is broken between characters.
    const std::wstring long_path = L"C:\\" + std::wstring(20, L'Ш') + L"\\" + std::wstring(60, L'Щ') + L".txt";
    ChainCopy copy(ChainPlants(L"НАЧАЛО:", L"x", long_path), L"wide.exe");
    ASSERT_NE(copy.window, nullptr);
    EXPECT_EQ(Text(copy.labels[kNext]), long_path) << "the label's text is the whole path";
    ExpectWrappedNext(copy.window, copy.labels[kNext], long_path, 96);
    HWND hello = ChildWithText(copy.window, L"Привет");
    EXPECT_EQ(GetNextWindow(hello, GW_HWNDNEXT), ChildWithText(copy.window, L"Выход")) << "Привет first in the tab order";
    EXPECT_EQ(GetWindowLongPtrW(hello, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON) << "not a default button";
    const RECT before = ClientRectIn(copy.labels[kNext], copy.window);
    const int top_before = ClientRectIn(hello, copy.window).top;

    // Wider, the path takes fewer lines and the buttons come up, never above their design place.
    RECT w;
    GetWindowRect(copy.window, &w);
    SetWindowPos(copy.window, nullptr, 0, 0, 1400, w.bottom - w.top, SWP_NOMOVE | SWP_NOZORDER);
    WaitFor([&] { return ClientRectIn(copy.labels[kNext], copy.window).right > 1000; }, 3s);
    const RECT after = ClientRectIn(copy.labels[kNext], copy.window);
    EXPECT_EQ(after.right, ClientSize(copy.window).cx - 10);
    EXPECT_LT(after.bottom - after.top, before.bottom - before.top);
    EXPECT_LT(ClientRectIn(hello, copy.window).top, top_before);
    EXPECT_GE(ClientRectIn(hello, copy.window).top, 224);
    EXPECT_EQ(ClientRectIn(hello, copy.window).left, 8);
    EXPECT_EQ(ClientRectIn(ChildWithText(copy.window, L"Выход"), copy.window).left, 520);
    RECT status;
    GetWindowRect(copy.status, &status);
    EXPECT_EQ(status.right - status.left, ClientSize(copy.window).cx) << "the status bar spans the window";

    // Lower than its content, the window scrolls it.
    SetWindowPos(copy.window, nullptr, 0, 0, 640, 200, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(WaitFor([&] { return (GetWindowLongPtrW(copy.window, GWL_STYLE) & WS_VSCROLL) != 0; }, 3s))
        << "a scroll bar";
    SendMessageW(copy.window, WM_VSCROLL, SB_BOTTOM, 0);
    const RECT scrolled = ClientRectIn(hello, copy.window);
    EXPECT_LE(scrolled.bottom, ClientSize(copy.window).cy) << "the buttons scrolled into sight";
    EXPECT_LT(ClientRectIn(copy.labels[kLabel1], copy.window).top, 0) << "the title scrolled out of sight";
}

struct HintCase {
    LabelIndex label;
    const wchar_t* hint;  // null: none
};

TEST(Chainlink, HintsShowAsTooltips) {
    ChainCopy copy(ChainPlants(L"НАЧАЛО:", L"Фрагмент", kNextPath), L"hints.exe");
    ASSERT_NE(copy.window, nullptr);
    SetForegroundWindow(copy.window);
    const HintCase cases[] = {{kLabel1, L"Прикладные программы называют приложениями"},
                              {kFragment, L"Запишите фрагмент"},
                              {kNext, L"Откройте следующий файл"},
                              {kCaptionFragment, nullptr}};
    RECT client;
    GetWindowRect(copy.window, &client);
    for (const HintCase& c : cases) {
        // Away from every label first, until no tip shows.
        SetCursorPos(client.left + 300, client.top + 240);
        WaitFor([&] { return copy.process->Windows(L"tooltips_class32", true).empty(); }, 3s);
        RECT r;
        GetWindowRect(copy.labels[c.label], &r);
        SetCursorPos(r.left + 5, r.top + 4);
        Sleep(50);
        SetCursorPos(r.left + 8, r.top + 6);  // a move over the label starts the tooltip's timer
        std::wstring shown;
        const bool appeared = WaitFor(
            [&] {
                for (HWND tip : copy.process->Windows(L"tooltips_class32", true)) shown = Text(tip);
                return !shown.empty() && (c.hint == nullptr || shown == c.hint);
            },
            c.hint ? 4s : 1500ms);
        if (c.hint) {
            EXPECT_TRUE(appeared) << "label " << c.label;
            EXPECT_EQ(shown, c.hint) << "label " << c.label;
        } else {
            EXPECT_FALSE(appeared) << "label " << c.label << " showed " << Narrow(shown);
        }
    }
    SetCursorPos(0, 0);
}

// The keyboard as a user has it: "Привет" has the focus, Enter presses it,
// the focus comes back to it when the greeting closes, Tab moves on to
// "Выход" and Enter there ends the program.
TEST(Chainlink, EnterPressesTheFocusedButtonAndTheFocusComesBack) {
    ChainCopy copy(ChainPlants(L"НАЧАЛО:", L"x", kNextPath), L"keys.exe");
    ASSERT_NE(copy.window, nullptr);
    HWND hello = ChildWithText(copy.window, L"Привет");
    HWND exit = ChildWithText(copy.window, L"Выход");
    SetForegroundWindow(copy.window);
    EXPECT_TRUE(WaitFor([&] { return FocusOf(copy.window) == hello; }, 3s)) << "Привет has the focus at start";
    PressKeys({VK_RETURN});
    HWND box = copy.process->WaitWindow(L"TMessageOKForm", true, 5s);
    ASSERT_NE(box, nullptr) << "Enter on Привет shows the greeting";
    PressKeys({VK_RETURN});
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }, 3s)) << "Enter closes the greeting";
    EXPECT_TRUE(WaitFor([&] { return FocusOf(copy.window) == hello; }, 3s)) << "the focus is back on Привет";
    PressKeys({VK_RETURN});
    box = copy.process->WaitWindow(L"TMessageOKForm", true, 5s);
    EXPECT_NE(box, nullptr) << "Enter shows the greeting again";
    if (box) PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return FocusOf(copy.window) == hello; }, 3s)) << "the focus is back on Привет";
    PressKeys({VK_TAB});
    EXPECT_TRUE(WaitFor([&] { return FocusOf(copy.window) == exit; }, 3s)) << "Tab moves on to Выход";
    PressKeys({VK_RETURN});
    EXPECT_TRUE(copy.process->WaitExit(5s)) << "Enter on Выход ends the program";
}

class ChainlinkScaled : public testing::TestWithParam<int> {};

// At 120, 144 and 192 dpi the window, its labels, buttons and the greeting
// box are scaled from their sizes at 96 dpi.
TEST_P(ChainlinkScaled, ToTheScreen) {
    const int dpi = GetParam();
    const auto scaled = [dpi](int design) { return MulDiv(design, dpi, 96); };
    ScreenDpi screen(static_cast<DWORD>(dpi));
    ChainCopy copy(ChainPlants(L"ПРОДОЛЖЕНИЕ:", L"раму, и раму", kNextPath), L"Программа 5.exe");
    ASSERT_NE(copy.window, nullptr);
    ASSERT_EQ(copy.labels.size(), 5u);
    ExpectLayout(copy, dpi, true);
    for (const wchar_t* text : {L"Привет", L"Выход"}) {
        const RECT r = ClientRectIn(ChildWithText(copy.window, text), copy.window);
        EXPECT_EQ(r.left, scaled(text[0] == L'П' ? 8 : 520)) << Narrow(text);
        EXPECT_EQ(r.top, scaled(224)) << Narrow(text);
        EXPECT_EQ(r.right - r.left, scaled(100)) << Narrow(text);
        EXPECT_EQ(r.bottom - r.top, scaled(41)) << Narrow(text);
    }
    SaveScreenshot(copy.window, "chainlink_dpi" + std::to_string(dpi));

    PostMessageW(ChildWithText(copy.window, L"Привет"), BM_CLICK, 0, 0);
    HWND box = copy.process->WaitWindow(L"TMessageOKForm", true, 5s);
    ASSERT_NE(box, nullptr);
    const SIZE client = ClientSize(box);
    EXPECT_EQ(client.cx, scaled(343));
    EXPECT_EQ(client.cy, scaled(117));
    const RECT ok = ClientRectIn(GetDlgItem(box, IDOK), box);
    EXPECT_EQ(ok.left, scaled(240));
    EXPECT_EQ(ok.right - ok.left, scaled(93));
    Sleep(200);
    SaveScreenshot(box, "message_box_dpi" + std::to_string(dpi));
    PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, ChainlinkScaled, testing::Values(120, 144, 192),
                         [](const testing::TestParamInfo<int>& param_info) {
                             return "Dpi" + std::to_string(param_info.param);
                         });

TEST(Chainlink, GreetingClosesOnOkAndByItselfAndPicksTheTitleColourAgain) {
    ChainCopy copy(ChainPlants(L"НАЧАЛО:", L"x", kNextPath), L"hello.exe");
    ASSERT_NE(copy.window, nullptr);
    HWND hello = ChildWithText(copy.window, L"Привет");
    ASSERT_NE(hello, nullptr);

    PostMessageW(hello, BM_CLICK, 0, 0);
    HWND box = copy.process->WaitWindow(L"TMessageOKForm", true, 5s);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(box), L"Сообщение");
    EXPECT_NE(ChildWithText(box, L"Привет!"), nullptr);
    EXPECT_FALSE(IsWindowEnabled(copy.window)) << "modal";
    Sleep(200);
    SaveScreenshot(box, "chainlink_greeting");
    PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }, 3s)) << "OK closes it at once";
    EXPECT_TRUE(IsWindowEnabled(copy.window));
    Sleep(200);
    const unsigned colour = copy.TitleColour();
    EXPECT_TRUE(colour == kTitleColours[0] || colour == kTitleColours[1] || colour == kTitleColours[2]);

    // Left alone, the box closes itself on the 11th tick of its 10 seconds.
    PostMessageW(hello, BM_CLICK, 0, 0);
    box = copy.process->WaitWindow(L"TMessageOKForm", true, 5s);
    ASSERT_NE(box, nullptr);
    const auto opened = std::chrono::steady_clock::now();
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }, 14s, 100ms)) << "the countdown closes it";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
    EXPECT_GE(seconds, 10.5);
    EXPECT_TRUE(IsWindowEnabled(copy.window));
    EXPECT_FALSE(copy.process->WaitExit(0ms)) << "the program goes on";
}

TEST(Chainlink, AboutBoxShowsItsTextAndClosesOnEnter) {
    ChainCopy copy({}, L"about.exe");
    ASSERT_NE(copy.window, nullptr);
    PostMessageW(copy.window, WM_COMMAND, kAboutMenuId, 0);
    HWND box = copy.process->WaitWindow(L"TMessageOKForm", true, 5s);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(box), L"О программе");
    const auto statics = Children(box, L"Static");
    ASSERT_FALSE(statics.empty());
    const std::wstring text = Text(statics.back());
    const std::wstring start =
        L"Это просто пример программы.\r\nФайлы программ имеют расширение \".exe\"\r\nАвтор: ";
    EXPECT_EQ(text.substr(0, start.size()), start);
    EXPECT_EQ(text.back(), L')');
    PostMessageW(GetDlgItem(box, IDOK), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }, 3s));
}

struct ExitCase {
    const char* name;
    std::function<void(HWND window)> act;
};
// A failing case names its row, not its bytes.
void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class ChainlinkExit : public testing::TestWithParam<ExitCase> {};

TEST_P(ChainlinkExit, EndsTheProgramWithoutAQuestion) {
    ChainCopy copy({}, L"exit.exe");
    ASSERT_NE(copy.window, nullptr);
    GetParam().act(copy.window);
    EXPECT_TRUE(copy.process->WaitExit(5s));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ChainlinkExit,
    testing::Values(
        ExitCase{"ExitButton", [](HWND w) { PostMessageW(ChildWithText(w, L"Выход"), BM_CLICK, 0, 0); }},
        ExitCase{"MenuExit", [](HWND w) { PostMessageW(w, WM_COMMAND, kExitMenuId, 0); }},
        ExitCase{"CloseBoxOrAltF4", [](HWND w) { PostMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        ExitCase{"Close", [](HWND w) { PostMessageW(w, WM_CLOSE, 0, 0); }}),
    [](const testing::TestParamInfo<ExitCase>& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace quill::probe
