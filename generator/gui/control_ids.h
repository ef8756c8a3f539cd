// Identifiers of the generator window's controls (GetDlgCtrlID), shared with
// the test program that drives the window from outside.
#pragma once

namespace quill::gui::ids {

enum : int {
    kPageControl = 100,
    kNote = 101,          // Memo1
    kDir1 = 102,
    kBrowse = 103,        // Button1 "..."
    kSimple = 104,        // bbSimple
    kCredit = 105,
    kLog = 106,           // mLog
    kSaveIni = 107,       // bbSaveINI
    kLoadIni = 108,       // bbLoadINI
    kPathLabel = 109,     // "Путь к каталогу :" over Dir1
    kDirNames = 110,      // mListNewDirName
    kDirNamesLabel = 111, // Label1
    kStartDir = 112,      // eStartDir
    kSelectStartDir = 113,
    kQuill = 114,         // eQuill
    kCountSubDir = 115,
    kCountSubLevel = 116,
    kDoDirs = 117,
    kReadDir = 118,
    kPhrases = 120,       // mListText
    kPhrasesLabel = 121,  // Label3
    kFileNames = 122,     // mListNewFileName
    kFileNamesLabel = 123,// Label2
    kDoFiles = 124,
    kDoBlank = 125,
    kCountBlank = 126,
    kOpenFolder = 127,    // BitBtn1
    kVariantCode = 128,   // "Код варианта": empty for a new code each run
    kCheckRepair = 129,   // "Проверить и восстановить"
    kSaveAnswers = 133,   // "Сохранить ответы..."
    kPageSimple = 130,    // the panels of the pages
    kPageDir = 131,
    kPageFiles = 132,
};

// The system-menu item that shows the step pages and the settings buttons.
inline constexpr unsigned kStepPagesCommand = 0x0100;

// Window class and caption of the generator window.
inline constexpr const wchar_t* kWindowClass = L"QuillGeneratorWindow";
inline constexpr const wchar_t* kCaption = L"Quill";

}  // namespace quill::gui::ids
