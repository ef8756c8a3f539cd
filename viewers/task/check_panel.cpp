#include "task/check_panel.h"

#include "common/controls.h"
#include "common/gdi_wrap.h"
#include "common/resource_text.h"
#include "common/text_decode.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <cstring>

namespace quill::viewers {
namespace {

// Pixels at 96 dpi, scaled to the window's screen.
constexpr int kMargin = 10;
constexpr int kGap = 8;          // between the view and the panel, columns and lines
constexpr int kRowGap = 6;       // between rows, and between a row's parts
constexpr int kNumberWidth = 32;
constexpr int kButtonWidth = 100;
constexpr int kVerdictWidth = 84;
constexpr int kFoundWidth = 230;
constexpr int kIds = 400;        // the rows' controls: kIds + 4 * row + part

constexpr COLORREF kNavy = RGB(0, 0, 128);     // the list's odd lines
constexpr COLORREF kPurple = RGB(128, 0, 128); // and even ones
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kRed = RGB(192, 0, 0);

const wchar_t kHeading[] = L"Впишите найденную фразу и нажмите Enter или «Проверить». "
                           L"Регистр букв и знаки препинания не важны.";

HWND Control(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int id) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

std::wstring TextOf(HWND control) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

int Columns(const CheckPanel& panel) { return panel.rows.size() > 1 ? 2 : 1; }
int RowsPerColumn(const CheckPanel& panel) { return (static_cast<int>(panel.rows.size()) + 1) / Columns(panel); }

void ShowCounts(CheckPanel& panel) {
    std::vector<std::string> found;
    for (const CheckRow& row : panel.rows)
        if (row.state == CheckRow::State::Right) found.push_back(row.normalised);
    const std::wstring count = L"Найдено фраз: " + Decimal(found.size()) + L" из " + Decimal(panel.rows.size());
    SetWindowTextW(panel.found, count.c_str());
    if (found.size() != panel.rows.size()) return;
    const std::string code = CompletionCode(panel.key.code, found);
    SetWindowTextW(panel.done, (L"Все фразы найдены! Код: " + std::wstring(code.begin(), code.end())).c_str());
}

}  // namespace

bool LoadAnswerKey(CheckPanel& panel) {
    const std::wstring name(kAnswerKeyName, kAnswerKeyName + std::strlen(kAnswerKeyName));
    if (!HasResource(name.c_str())) return false;
    const std::string text = EncodeUtf8(FromWide(ReadResourceText(name.c_str())));
    return ParseAnswerKey(text, panel.key).empty() && !panel.key.digests.empty();
}

void CreateCheckPanel(CheckPanel& panel, HWND parent) {
    panel.rows.resize(panel.key.digests.size());
    for (std::size_t i = 0; i < panel.rows.size(); ++i) {
        CheckRow& row = panel.rows[i];
        const int id = kIds + 4 * static_cast<int>(i);
        row.number = Control(parent, L"STATIC", (Decimal(i + 1) + L")").c_str(), SS_NOPREFIX, id);
        // A rich edit as the list above is, in plain text: under Wine the
        // plain edit control faults on "ее" in its default font.
        row.box = Control(parent, MSFTEDIT_CLASS, L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, id + 1);
        SendMessageW(row.box, EM_SETTEXTMODE, TM_PLAINTEXT, 0);
        SendMessageW(row.box, EM_SETEVENTMASK, 0, ENM_CHANGE);
        row.button = Control(parent, L"BUTTON", L"Проверить", BS_PUSHBUTTON, id + 2);
        row.verdict = Control(parent, L"STATIC", L"", SS_OWNERDRAW, id + 3);
    }
    panel.heading = Control(parent, L"STATIC", kHeading, SS_NOPREFIX | SS_LEFT, kIds - 3);
    panel.found = Control(parent, L"STATIC", L"", SS_NOPREFIX, kIds - 2);
    panel.done = Control(parent, L"STATIC", L"", SS_NOPREFIX, kIds - 1);
    ShowCounts(panel);
}

void ApplyCheckPanelDpi(CheckPanel& panel, HWND parent, UINT dpi) {
    panel.font = CreatePixelFont(L"Tahoma", Scaled(15, dpi), false);
    panel.done_font = CreatePixelFont(L"Arial", Scaled(21, dpi), true);
    panel.tick = CheckMarkGlyphs(dpi);
    panel.row_height = TextHeight(parent, panel.font.get()) + Scaled(8, dpi);
    panel.done_height = TextHeight(parent, panel.done_font.get());
    const auto set_font = [](HWND control, HFONT font) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    };
    for (const CheckRow& row : panel.rows)
        for (HWND control : {row.number, row.box, row.button, row.verdict}) set_font(control, panel.font.get());
    set_font(panel.heading, panel.font.get());
    set_font(panel.found, panel.font.get());
    set_font(panel.done, panel.done_font.get());
}

int PlaceCheckPanel(const CheckPanel& panel, int top, int width, UINT dpi) {
    const int margin = Scaled(kMargin, dpi), gap = Scaled(kGap, dpi), row_gap = Scaled(kRowGap, dpi);
    const int inner = width - 2 * margin > 0 ? width - 2 * margin : 0;
    int y = top + gap;
    const int heading_lines = static_cast<int>(WrapToWidth(panel.font.get(), kHeading, inner, Wrap::Words).size());
    const int line = TextHeight(panel.heading, panel.font.get());
    MoveWindow(panel.heading, margin, y, inner, heading_lines * line, TRUE);
    y += heading_lines * line + gap;

    const int columns = Columns(panel), per_column = RowsPerColumn(panel);
    const int column_width = (inner - (columns - 1) * gap) / columns;
    const int number = Scaled(kNumberWidth, dpi), button = Scaled(kButtonWidth, dpi);
    const int verdict = Scaled(kVerdictWidth, dpi);
    int box = column_width - number - button - verdict - 2 * row_gap;
    if (box < Scaled(60, dpi)) box = Scaled(60, dpi);
    const int text_offset = (panel.row_height - line) / 2;  // labels level with the boxes' text
    for (std::size_t i = 0; i < panel.rows.size(); ++i) {
        const CheckRow& row = panel.rows[i];
        const int column = static_cast<int>(i) / per_column, place = static_cast<int>(i) % per_column;
        const int x = margin + column * (column_width + gap);
        const int row_y = y + place * (panel.row_height + row_gap);
        MoveWindow(row.number, x, row_y + text_offset, number, line, TRUE);
        MoveWindow(row.box, x + number, row_y, box, panel.row_height, TRUE);
        // The text in the middle of its box, as an edit control has it.
        RECT inside{Scaled(3, dpi), text_offset - 1, box - Scaled(3, dpi), panel.row_height - 2};
        SendMessageW(row.box, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&inside));
        MoveWindow(row.button, x + number + box + row_gap, row_y, button, panel.row_height, TRUE);
        MoveWindow(row.verdict, x + number + box + button + 2 * row_gap, row_y, verdict, panel.row_height, TRUE);
    }
    y += per_column * (panel.row_height + row_gap) - row_gap + gap;
    const int status = panel.done_height > line ? panel.done_height : line;
    MoveWindow(panel.found, margin, y + (status - line) / 2, Scaled(kFoundWidth, dpi), line, TRUE);
    MoveWindow(panel.done, margin + Scaled(kFoundWidth, dpi), y, inner - Scaled(kFoundWidth, dpi), status, TRUE);
    return y + status + margin;
}

int RowOf(const CheckPanel& panel, HWND control) {
    for (std::size_t i = 0; i < panel.rows.size(); ++i)
        if (panel.rows[i].box == control || panel.rows[i].button == control) return static_cast<int>(i);
    return -1;
}

void CheckRowPhrase(CheckPanel& panel, int i) {
    CheckRow& row = panel.rows[static_cast<std::size_t>(i)];
    if (row.state == CheckRow::State::Right) return;
    const std::string typed = NormalisePhrase(EncodeUtf8(FromWide(TextOf(row.box))));
    if (typed.empty()) return;
    if (PhraseDigest(typed, panel.key.code, i + 1) != panel.key.digests[static_cast<std::size_t>(i)]) {
        row.state = CheckRow::State::Wrong;
        SetWindowTextW(row.verdict, L"Неверно");
        InvalidateRect(row.verdict, nullptr, TRUE);
        SetFocus(row.box);
        return;
    }
    row.state = CheckRow::State::Right;
    row.normalised = typed;
    SendMessageW(row.box, EM_SETREADONLY, TRUE, 0);
    SendMessageW(row.box, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_BTNFACE)));
    SetWindowTextW(row.verdict, L"✓ Верно");
    InvalidateRect(row.verdict, nullptr, TRUE);
    ShowCounts(panel);
    // On to the next phrase not found yet; the last one keeps the focus here.
    HWND next = row.box;
    for (std::size_t k = 1; k < panel.rows.size(); ++k) {
        const CheckRow& other = panel.rows[(static_cast<std::size_t>(i) + k) % panel.rows.size()];
        if (other.state != CheckRow::State::Right) {
            next = other.box;
            break;
        }
    }
    SetFocus(next);
    EnableWindow(row.button, FALSE);
}

void BoxChanged(CheckPanel& panel, int i) {
    CheckRow& row = panel.rows[static_cast<std::size_t>(i)];
    if (row.state != CheckRow::State::Wrong) return;
    row.state = CheckRow::State::Unchecked;
    SetWindowTextW(row.verdict, L"");
    InvalidateRect(row.verdict, nullptr, TRUE);
}

bool TabBetweenBoxes(const CheckPanel& panel, HWND from, bool backwards) {
    const int n = static_cast<int>(panel.rows.size());
    for (int i = 0; i < n; ++i) {
        if (panel.rows[static_cast<std::size_t>(i)].box != from) continue;
        SetFocus(panel.rows[static_cast<std::size_t>((i + (backwards ? n - 1 : 1)) % n)].box);
        return true;
    }
    return false;
}

HBRUSH ColourLabel(const CheckPanel& panel, HWND label, HDC dc) {
    COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
    if (label == panel.done) {
        colour = kGreen;
    } else if (label != panel.heading && label != panel.found) {
        const auto row = std::find_if(panel.rows.begin(), panel.rows.end(),
                                      [&](const CheckRow& r) { return r.number == label; });
        if (row == panel.rows.end()) return nullptr;
        colour = (row - panel.rows.begin()) % 2 == 0 ? kNavy : kPurple;
    }
    SetTextColor(dc, colour);
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return GetSysColorBrush(COLOR_WINDOW);
}

bool PaintVerdict(const CheckPanel& panel, const DRAWITEMSTRUCT& item, UINT dpi) {
    const auto row = std::find_if(panel.rows.begin(), panel.rows.end(),
                                  [&](const CheckRow& r) { return r.verdict == item.hwndItem; });
    if (row == panel.rows.end()) return false;
    HDC dc = item.hDC;
    FillRect(dc, &item.rcItem, GetSysColorBrush(COLOR_WINDOW));
    if (row->state == CheckRow::State::Unchecked) return true;
    const bool right = row->state == CheckRow::State::Right;
    RECT text = item.rcItem;
    if (right) {
        // The tick is drawn, not a character: every font and system shows it.
        int size = 0, unused = 0;
        ImageList_GetIconSize(panel.tick.get(), &size, &unused);
        const int top = (item.rcItem.top + item.rcItem.bottom - size) / 2;
        ImageList_Draw(panel.tick.get(), 0, dc, text.left, top, ILD_TRANSPARENT);
        text.left += size + Scaled(4, dpi);
    }
    HGDIOBJ old = SelectObject(dc, panel.font.get());
    SetTextColor(dc, right ? kGreen : kRed);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, right ? L"Верно" : L"Неверно", -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    return true;
}

}  // namespace quill::viewers
