// The task program's answer check, shown below the list when the copy
// carries an answer key ("ANSWERS"): per chain a box for the phrase, a
// button "Проверить" and the verdict; the count of phrases found; and the
// completion code once all are found. The key holds only salted hashes
// (base/answer_check.h): a typed phrase is hashed and compared. Progress
// lives in memory only: nothing is written on the pupil's PC.
#pragma once

#include "base/answer_check.h"
#include "common/app.h"
#include "common/pictures.h"

#include <windows.h>

#include <string>
#include <vector>

namespace quill::viewers {

struct CheckRow {
    HWND number = nullptr;   // "1)", in the colour of its list line
    HWND box = nullptr;      // the phrase as typed: a one-line rich edit in plain text
    HWND button = nullptr;   // "Проверить"
    HWND verdict = nullptr;  // "✓ Верно" or "Неверно", painted by the panel
    enum class State { Unchecked, Right, Wrong } state = State::Unchecked;
    std::string normalised;  // the phrase found, once it is right
};

struct CheckPanel {
    AnswerKey key;
    std::vector<CheckRow> rows;
    HWND heading = nullptr;  // how to check
    HWND found = nullptr;    // "Найдено фраз: N из M"
    HWND done = nullptr;     // "Все фразы найдены! Код: NNNN"
    GdiObject<HFONT> font, done_font;
    ImageList tick;
    int row_height = 0;      // of a box, at the window's dpi
    int done_height = 0;
};

// Reads the copy's answer key into `panel`: true when it carries one with
// at least one chain (a damaged key counts as none).
bool LoadAnswerKey(CheckPanel& panel);

// Creates the panel's controls in `parent`, chain by chain in the tab order,
// the boxes first after whatever `parent` holds already.
void CreateCheckPanel(CheckPanel& panel, HWND parent);

// Fonts and pictures for `dpi`: at creation and after a change of screen.
void ApplyCheckPanelDpi(CheckPanel& panel, HWND parent, UINT dpi);

// Lays the panel out from `top` across `width` (two columns of rows) and
// returns its bottom: the height of everything above plus its own.
int PlaceCheckPanel(const CheckPanel& panel, int top, int width, UINT dpi);

// The row whose box or button `control` is; -1 for none.
int RowOf(const CheckPanel& panel, HWND control);

// Checks the phrase in row `i`'s box: a right one marks the row found
// (read-only, its button off) and moves the focus to the next box not yet
// found; a wrong one says so and keeps the text. An empty box is left as it
// is. When the last phrase is found, the completion code is shown.
void CheckRowPhrase(CheckPanel& panel, int i);

// A box's text changed: a "Неверно" beside it no longer speaks of it.
void BoxChanged(CheckPanel& panel, int i);

// Moves the focus from `from` to the next box (previous with `backwards`),
// round the rows; true when `from` was a box of the panel.
bool TabBetweenBoxes(const CheckPanel& panel, HWND from, bool backwards);

// The panel's colours and pictures: WM_CTLCOLORSTATIC for its labels (null
// when `label` is none of them) and WM_DRAWITEM for the verdicts (false
// when the item is none of them).
HBRUSH ColourLabel(const CheckPanel& panel, HWND label, HDC dc);
bool PaintVerdict(const CheckPanel& panel, const DRAWITEMSTRUCT& item, UINT dpi);

}  // namespace quill::viewers
