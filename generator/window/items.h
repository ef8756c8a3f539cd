// The names of the generator window's controls and pages, by which the
// window's model, both toolkits' windows and the window's tests know them.
#pragma once

namespace quill::window {

// Every control the window's model names. The number is the control's
// identifier on Windows, by which the window's tests find it.
enum class Item : int {
    None = 0,
    // The frame around the pages (laid out by each toolkit).
    Log = 106,
    SaveIni = 107,
    LoadIni = 108,
    // "Создать файловое дерево"
    Note = 101,
    Dir1 = 102,
    Browse = 103,
    Simple = 104,
    Credit = 105,
    PathLabel = 109,
    // "Шаг 1. Каталоги"
    DirNames = 110,
    DirNamesLabel = 111,
    StartDir = 112,
    SelectStartDir = 113,
    Quill = 114,
    CountSubDir = 115,
    CountSubLevel = 116,
    DoDirs = 117,
    ReadDir = 118,
    VariantCode = 128,
    CheckRepair = 129,
    SaveAnswers = 133,
    StartDirLabel = 140,
    QuillLabel = 141,
    WidthLabel = 142,
    DepthLabel = 143,
    CodeLabel = 144,
    // "Шаг 2. Создаем файлы"
    Phrases = 120,
    PhrasesLabel = 121,
    FileNames = 122,
    FileNamesLabel = 123,
    DoFiles = 124,
    DoBlank = 125,
    CountBlank = 126,
    OpenFolder = 127,
    AnswerCheck = 134,
};

// The pages, in the order of their tabs. The first is the only one shown
// until the step pages are asked for.
enum class Page { Simple, Dir, Files };
inline constexpr int kPageCount = 3;
const char* PageTitle(Page page);  // the text of its tab

}  // namespace quill::window
