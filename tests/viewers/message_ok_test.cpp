// The timed message box, called in this process as the viewers call it; a
// helper thread plays the user.
#include "common/message_ok.h"
#include "probe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace quill::probe {
namespace {

using viewers::kMessageOKClass;
using viewers::MessageOK;

HWND WaitBox(Millis timeout) {
    HWND box = nullptr;
    WaitFor(
        [&] {
            box = FindWindowW(kMessageOKClass, nullptr);
            return box && IsWindowVisible(box);
        },
        timeout, 10ms);
    return box;
}

struct Shown {
    int result = 0;
    double seconds = 0;  // from the call to its return
};

// Calls MessageOK on this thread while `user` acts on the box from another.
Shown Show(int seconds, const std::function<void(HWND)>& user, HWND owner = nullptr) {
    std::thread helper([&] {
        if (HWND box = WaitBox(5s)) user(box);
    });
    const auto start = std::chrono::steady_clock::now();
    Shown shown;
    shown.result = MessageOK(L"Заголовок", L"Текст сообщения", seconds, owner);
    shown.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    helper.join();
    return shown;
}

struct CountdownCase {
    const char* name;
    int seconds;
    double closes_after;  // the (N + 1)-th tick of a 1000 ms timer
};
// A failing case names its row, not its bytes.
void PrintTo(const CountdownCase& c, std::ostream* out) { *out << c.name; }

class MessageOKCountdown : public testing::TestWithParam<CountdownCase> {};

TEST_P(MessageOKCountdown, ClosesItselfOnTheTickAfterTheLastSecondAndReturnsTwo) {
    const auto c = GetParam();
    const Shown shown = Show(c.seconds, [](HWND) {});
    EXPECT_EQ(shown.result, 2);
    EXPECT_GE(shown.seconds, c.closes_after - 0.3);
    EXPECT_LT(shown.seconds, c.closes_after + 1.5);
}

INSTANTIATE_TEST_SUITE_P(Seconds, MessageOKCountdown,
                         testing::Values(CountdownCase{"Zero", 0, 1.0}, CountdownCase{"Negative", -5, 1.0},
                                         CountdownCase{"One", 1, 2.0}),
                         [](const testing::TestParamInfo<CountdownCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

struct EndCase {
    const char* name;
    int expected;
    std::function<void(HWND)> act;
};
// A failing case names its row, not its bytes.
void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class MessageOKEnds : public testing::TestWithParam<EndCase> {};

TEST_P(MessageOKEnds, ByTheUser) {
    const Shown shown = Show(20, GetParam().act);
    EXPECT_EQ(shown.result, GetParam().expected);
    EXPECT_LT(shown.seconds, 5.0);  // closed by the user, not by the countdown
    EXPECT_EQ(FindWindowW(kMessageOKClass, nullptr), nullptr) << "the window is destroyed";
}

INSTANTIATE_TEST_SUITE_P(
    Actions, MessageOKEnds,
    testing::Values(
        EndCase{"OkClicked", 1, [](HWND box) { PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0); }},
        EndCase{"EnterPressed", 1,
                [](HWND box) { PostMessageW(GetDlgItem(box, IDOK), WM_KEYDOWN, VK_RETURN, 0); }},
        EndCase{"CloseButton", 2, [](HWND box) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        EndCase{"EscapeDoesNothingThenOk", 1,
                [](HWND box) {
                    PostMessageW(GetDlgItem(box, IDOK), WM_KEYDOWN, VK_ESCAPE, 0);
                    Sleep(200);
                    if (IsWindow(box)) PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
                }}),
    [](const testing::TestParamInfo<EndCase>& param_info) { return std::string(param_info.param.name); });

// The layout of the box, its texts, and its owner being disabled while it is open.
TEST(MessageOK, LayoutTextsAndOwner) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QuillProbeOwner";
    RegisterClassW(&wc);
    HWND owner = CreateWindowExW(0, wc.lpszClassName, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 600,
                                 400, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(owner, nullptr);
    struct Seen {
        std::wstring caption, text;
        SIZE client{};
        RECT text_rect{}, ok_rect{};
        std::wstring ok_text;
        bool owner_enabled = true;
        LONG_PTR ok_style = 0;
        POINT centre{}, owner_centre{};
        unsigned top_pixel = 0, strip_pixel = 0;
    } seen;
    const std::wstring long_text = L"Первая строка\r\nВторая строка, достаточно длинная, чтобы перенестись на "
                                   L"следующую строку по ширине надписи, и ещё, и ещё, и ещё, и ещё, и ещё.";
    std::thread helper([&] {
        HWND box = WaitBox(5s);
        if (!box) return;
        Sleep(300);  // let it paint
        seen.caption = Text(box);
        seen.client = ClientSize(box);
        HWND text = nullptr;
        for (HWND w : Children(box, L"Static")) text = w;
        if (text) {
            seen.text = Text(text);
            seen.text_rect = ClientRectIn(text, box);
        }
        HWND ok = GetDlgItem(box, IDOK);
        seen.ok_text = Text(ok);
        seen.ok_rect = ClientRectIn(ok, box);
        seen.ok_style = GetWindowLongPtrW(ok, GWL_STYLE);
        seen.owner_enabled = IsWindowEnabled(owner);
        RECT b, o;
        GetWindowRect(box, &b);
        GetWindowRect(owner, &o);
        seen.centre = {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
        seen.owner_centre = {(o.left + o.right) / 2, (o.top + o.bottom) / 2};
        int w = 0, h = 0;
        const auto pixels = CapturePixels(box, true, &w, &h);
        if (w == 343 && h == 117) {
            seen.top_pixel = pixels[5 * w + 200];
            seen.strip_pixel = pixels[110 * w + 20];
        }
        SaveScreenshot(box, "message_box");
        PostMessageW(ok, BM_CLICK, 0, 0);
    });
    const int result = MessageOK(L"Заголовок", long_text, 20, owner);
    helper.join();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(seen.caption, L"Заголовок");
    EXPECT_EQ(seen.text, long_text);
    EXPECT_EQ(seen.client.cx, 343);
    EXPECT_EQ(seen.client.cy, 117);
    EXPECT_EQ(seen.text_rect.left, 71);
    EXPECT_EQ(seen.text_rect.top, 10);
    EXPECT_EQ(seen.text_rect.right - seen.text_rect.left, 262);
    EXPECT_EQ(seen.text_rect.bottom - seen.text_rect.top, 57);
    EXPECT_EQ(seen.ok_text, L"OK");
    EXPECT_EQ(seen.ok_rect.left, 240);
    EXPECT_EQ(seen.ok_rect.top, 85);
    EXPECT_EQ(seen.ok_rect.right - seen.ok_rect.left, 93);
    EXPECT_EQ(seen.ok_rect.bottom - seen.ok_rect.top, 25);
    EXPECT_EQ(seen.ok_style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_FALSE(seen.owner_enabled) << "modal: the owner takes no input while the box is open";
    EXPECT_TRUE(IsWindowEnabled(owner)) << "the owner gets its input back";
    EXPECT_NEAR(seen.centre.x, seen.owner_centre.x, 2);
    EXPECT_NEAR(seen.centre.y, seen.owner_centre.y, 2);
    EXPECT_EQ(seen.top_pixel, 0xFFFFFFu) << "white above the strip";
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(seen.strip_pixel, (unsigned(GetRValue(face)) << 16) | (unsigned(GetGValue(face)) << 8) | GetBValue(face))
        << "the button strip in the button-face colour";
    DestroyWindow(owner);
}

// A message taller than the label makes the label and the box as much
// taller, the button strip moving down with the bottom: all of it shows.
TEST(MessageOK, ATallerMessageMakesTheBoxTaller) {
    std::wstring message;
    for (int i = 1; i <= 8; ++i) message += L"Строка " + std::to_wstring(i) + (i < 8 ? L"\r\n" : L"");
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    SIZE client{};
    RECT text_rect{}, ok_rect{};
    std::thread helper([&] {
        HWND box = WaitBox(5s);
        if (!box) return;
        Sleep(300);
        client = ClientSize(box);
        for (HWND w : Children(box, L"Static")) text_rect = ClientRectIn(w, box);
        ok_rect = ClientRectIn(GetDlgItem(box, IDOK), box);
        SaveScreenshot(box, "message_box_tall");
        PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(MessageOK(L"Заголовок", message, 20, nullptr), 1);
    helper.join();
    const int extra = client.cy - 117;
    EXPECT_EQ(client.cx, 343);
    EXPECT_GE(text_rect.bottom - text_rect.top, 8 * tm.tmHeight) << "every line in the label";
    EXPECT_EQ(text_rect.bottom - text_rect.top, 57 + extra);
    EXPECT_EQ(ok_rect.top, 85 + extra);
    EXPECT_LE(ok_rect.bottom, client.cy);
}

}  // namespace
}  // namespace quill::probe
