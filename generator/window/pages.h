// The generator window's pages as data: every control of the three pages,
// with its text, the setting it shows, what pressing it does and where it
// stands in each toolkit's layout. Both windows (Win32, GTK) make their
// pages from this one table: a new control is a name in items.h and a row
// in pages.cpp, and nothing in either toolkit's files.
//
//   Kind                    what a control is (Item and Page: items.h)
//   Box, Cell               its place on Windows and in a GTK grid
//   Binding, Action         the setting it shows, the work it starts
//   PageItem, PageItems     the table, in the order Tab visits it
//   FileChoice              the file dialogs the window shows
//   kCaption, ...           the window's own texts and sizes (its messages: base/messages.h)
#pragma once

#include "core/settings.h"
#include "base/text.h"
#include "window/items.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quill::window {

enum class Kind {
    Label,   // a line of text; with a counter it counts the lines of its target
    Note,    // the read-only text of several lines on the first page
    Credit,  // the author's line, grey, at the bottom right
    Edit,    // one line of text
    List,    // a list of lines, one per line
    Spin,    // an integer within the limits of its setting
    Check,   // a check box for a yes/no setting
    Button,
};

// The place of a control on Windows, in pixels at 96 dpi within its page. A
// negative x or y counts from the page's right or bottom edge, a negative
// width or height is the page's width or height less that much: the first
// page stretches with the window's frame.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

// The place of a control in its page's GTK grid (columns and rows), with
// the size it asks for (-1: its natural size) and how it fills its cell.
struct Cell {
    int col = 0, row = 0, cols = 1, rows = 1;
    int width = -1, height = -1;
    int space_above = 0;  // pixels kept free above it
    unsigned fill = 0;    // Fill flags
};
enum Fill : unsigned {
    kWide = 1,    // takes the width left over
    kTall = 2,    // takes the height left over
    kLeft = 4,    // keeps its natural width at the left of its cell
    kBottom = 8,  // at the bottom right of its cell
};

// The setting a control shows: at most one member is set.
struct Binding {
    Lines Settings::*lines = nullptr;                       // a List
    std::string Settings::*text = nullptr;                  // an Edit
    SpinValue Settings::*number = nullptr;                  // a Spin
    std::optional<std::uint64_t> Settings::*code = nullptr; // the variant code's Edit
    bool Settings::*flag = nullptr;                         // a Check
};

// What pressing a button does.
enum class Action {
    None,
    Run,          // the one-click run into Dir1
    Dirs,         // build the tree of the step pages
    ReadDir,      // read it from the disk
    Files,        // hide the phrases in the tree
    Blank,        // add the decoys
    Check,        // check the exercise in Dir1, repair it after a Yes
    SaveAnswers,  // ask for a file and save the answer key of Dir1 there
    Browse,       // the folder dialog for the edit `target`
    OpenFolder,   // the exercise folder of the last run or step, in the file manager
};

// Flags of a PageItem.
enum ItemFlag : unsigned {
    kWork = 1,      // a button that starts work or reads what work writes: disabled while work runs
    kDefault = 2,   // the page's default button: Enter in an edit of the page presses it
    kBigFont = 4,   // the path box, in a larger font on Windows
};

struct PageItem {
    Item item = Item::None;
    Page page = Page::Simple;
    Kind kind = Kind::Label;
    const char* text = "";        // of a label, button or check box; a Credit's is the build's credit
    const char* name = "";        // what a screen reader calls an edit, list or spin edit
    Action action = Action::None;
    Item target = Item::None;     // the edit a Browse fills, the list a counter counts
    const char* counter = nullptr;  // a label's text with the count of its target's lines ("%d")
    Binding binding{};
    Box box{};
    Cell cell{};
    unsigned flags = 0;           // ItemFlag
};

// Every control of the pages, page by page in the order Tab visits them.
std::span<const PageItem> PageItems();
// The row of `item`; null for the frame's controls.
const PageItem* FindItem(Item item);

// A file dialog: its kind and what it offers.
struct FileChoice {
    bool save = true;
    const char* title = "";          // where the toolkit's dialog shows a title of the program's (GTK)
    const char* filter = "";         // the name of the files it lists
    const char* pattern = "";        // and their pattern
    const char* extension = "";      // added to a name typed without one
    const char* suggested = "";      // the name offered at first, or ""
    bool confirm_overwrite = false;  // asks before replacing a file
};
extern const FileChoice kSaveSettingsChoice;
extern const FileChoice kLoadSettingsChoice;
extern const FileChoice kSaveAnswersChoice;

// The window's own texts and sizes (pixels at 96 dpi).
inline constexpr const char* kCaption = "Quill";
inline constexpr const char* kStepPagesMenuItem = "Пошаговые страницы и файл настроек";
inline constexpr const char* kBrowseTitle = "Укажите путь для создания каталога с задиниями:";
inline constexpr int kClientWidth = 741, kClientHeight = 368;
inline constexpr int kLogHeight = 113;
inline constexpr unsigned kCloseDelayMs = 10000;  // a finished run closes the window after it

}  // namespace quill::window
