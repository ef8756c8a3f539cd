#include "pages.h"

namespace quill::window {

const char* PageTitle(Page page) {
    switch (page) {
        case Page::Simple: return "Создать файловое дерево";
        case Page::Dir: return "Шаг 1. Каталоги";
        case Page::Files: return "Шаг 2. Создаем файлы";
    }
    return "";
}

namespace {

constexpr PageItem kItems[] = {
    // "Создать файловое дерево": the one-click run.
    {.item = Item::Note, .page = Page::Simple, .kind = Kind::Note,
     .text = "Генератор тренажера к уроку ФАЙЛОВАЯ СИСТЕМА КОМПЬЮТЕРА.\n"
             "Требуется найти спрятанные кусочки и составить фразу.\n"
             "Создайте на диске каталог (папку) для размещения  папок и файлов этого тренажера.",
     .box = {16, 8, -32, 44}, .cell = {.col = 0, .row = 0, .cols = 2}},
    {.item = Item::PathLabel, .page = Page::Simple, .kind = Kind::Label, .text = "Путь к каталогу :",
     .box = {16, 58, 200, 14}, .cell = {.col = 0, .row = 1, .cols = 2, .space_above = 6}},
    {.item = Item::Dir1, .page = Page::Simple, .kind = Kind::Edit, .name = "Путь к каталогу",
     .binding = {.text = &Settings::dir1}, .box = {16, 74, -62, 23}, .cell = {.col = 0, .row = 2, .fill = kWide},
     .flags = kBigFont},
    {.item = Item::Browse, .page = Page::Simple, .kind = Kind::Button, .text = "...", .action = Action::Browse,
     .target = Item::Dir1, .box = {-42, 74, 26, 23}, .cell = {.col = 1, .row = 2}},
    {.item = Item::Simple, .page = Page::Simple, .kind = Kind::Button, .text = "Создать папки и файлы тренажера",
     .action = Action::Run, .box = {16, 106, 691, 44},
     .cell = {.col = 0, .row = 3, .cols = 2, .height = 44, .space_above = 8}, .flags = kWork | kDefault},
    {.item = Item::Credit, .page = Page::Simple, .kind = Kind::Credit, .box = {16, -20, -32, 14},
     .cell = {.col = 0, .row = 4, .cols = 2, .fill = kTall | kBottom}},

    // "Шаг 1. Каталоги": the tree, and the lesson cycle of the exercise in Dir1.
    {.item = Item::DirNamesLabel, .page = Page::Dir, .kind = Kind::Label, .text = "Имена каталогов:",
     .target = Item::DirNames, .counter = "Имена каталогов [%d]:", .box = {8, 6, 200, 14},
     .cell = {.col = 0, .row = 0}},
    {.item = Item::DirNames, .page = Page::Dir, .kind = Kind::List, .name = "Имена каталогов",
     .binding = {.lines = &Settings::dir_names}, .box = {8, 22, 200, 186},
     .cell = {.col = 0, .row = 1, .rows = 6, .width = 200, .height = 180, .fill = kTall}},
    {.item = Item::StartDirLabel, .page = Page::Dir, .kind = Kind::Label, .text = "Путь к каталогу :",
     .box = {224, 6, 200, 14}, .cell = {.col = 1, .row = 0, .cols = 3}},
    {.item = Item::StartDir, .page = Page::Dir, .kind = Kind::Edit, .name = "Путь к каталогу",
     .binding = {.text = &Settings::start_dir}, .box = {224, 22, 330, 22},
     .cell = {.col = 1, .row = 1, .cols = 2, .fill = kWide}},
    {.item = Item::SelectStartDir, .page = Page::Dir, .kind = Kind::Button, .text = "...", .action = Action::Browse,
     .target = Item::StartDir, .box = {558, 22, 26, 22}, .cell = {.col = 3, .row = 1, .fill = kLeft}},
    {.item = Item::QuillLabel, .page = Page::Dir, .kind = Kind::Label, .text = "Имя каталога:",
     .box = {224, 52, 200, 14}, .cell = {.col = 1, .row = 2, .cols = 2}},
    {.item = Item::Quill, .page = Page::Dir, .kind = Kind::Edit, .name = "Имя каталога",
     .binding = {.text = &Settings::quill_name}, .box = {224, 68, 330, 22}, .cell = {.col = 1, .row = 3, .cols = 2}},
    {.item = Item::WidthLabel, .page = Page::Dir, .kind = Kind::Label, .text = "Ширина:", .box = {224, 98, 80, 14},
     .cell = {.col = 1, .row = 4}},
    {.item = Item::CountSubDir, .page = Page::Dir, .kind = Kind::Spin, .name = "Ширина",
     .binding = {.number = &Settings::count_sub_dir}, .box = {224, 114, 60, 22},
     .cell = {.col = 1, .row = 5, .fill = kLeft}},
    {.item = Item::DepthLabel, .page = Page::Dir, .kind = Kind::Label, .text = "Глубина", .box = {304, 98, 80, 14},
     .cell = {.col = 2, .row = 4}},
    {.item = Item::CountSubLevel, .page = Page::Dir, .kind = Kind::Spin, .name = "Глубина",
     .binding = {.number = &Settings::count_sub_level}, .box = {304, 114, 60, 22},
     .cell = {.col = 2, .row = 5, .fill = kLeft}},
    {.item = Item::CodeLabel, .page = Page::Dir, .kind = Kind::Label, .text = "Код варианта",
     .box = {394, 98, 160, 14}, .cell = {.col = 3, .row = 2}},
    // Empty for a new code each run.
    {.item = Item::VariantCode, .page = Page::Dir, .kind = Kind::Edit, .name = "Код варианта",
     .binding = {.code = &Settings::seed}, .box = {394, 114, 160, 22}, .cell = {.col = 3, .row = 3}},
    {.item = Item::DoDirs, .page = Page::Dir, .kind = Kind::Button, .text = "Создать дерево", .action = Action::Dirs,
     .box = {224, 150, 160, 32}, .cell = {.col = 1, .row = 6, .space_above = 10}, .flags = kWork},
    {.item = Item::ReadDir, .page = Page::Dir, .kind = Kind::Button, .text = "Считать дерево",
     .action = Action::ReadDir, .box = {394, 150, 160, 32}, .cell = {.col = 2, .row = 6, .space_above = 10},
     .flags = kWork},
    {.item = Item::CheckRepair, .page = Page::Dir, .kind = Kind::Button, .text = "Проверить и восстановить",
     .action = Action::Check, .box = {564, 114, 160, 32}, .cell = {.col = 3, .row = 5}, .flags = kWork},
    {.item = Item::SaveAnswers, .page = Page::Dir, .kind = Kind::Button, .text = "Сохранить ответы...",
     .action = Action::SaveAnswers, .box = {564, 150, 160, 32}, .cell = {.col = 3, .row = 6, .space_above = 10},
     .flags = kWork},

    // "Шаг 2. Создаем файлы": the phrases, the task files and the decoys.
    {.item = Item::PhrasesLabel, .page = Page::Files, .kind = Kind::Label,
     .text = "Список фраз (разделитель на фрагменты символ \"|\"):", .target = Item::Phrases,
     .counter = "Список фраз (разделитель на фрагменты символ \"|\") [%d]:", .box = {8, 6, 500, 14},
     .cell = {.col = 0, .row = 0, .cols = 3}},
    {.item = Item::Phrases, .page = Page::Files, .kind = Kind::List, .name = "Список фраз",
     .binding = {.lines = &Settings::phrases}, .box = {8, 22, 717, 90},
     .cell = {.col = 0, .row = 1, .cols = 3, .height = 90, .fill = kWide | kTall}},
    {.item = Item::FileNamesLabel, .page = Page::Files, .kind = Kind::Label, .text = "Список имен файлов:",
     .target = Item::FileNames, .counter = "Список имен файлов [%d]:", .box = {8, 118, 200, 14},
     .cell = {.col = 0, .row = 2}},
    {.item = Item::FileNames, .page = Page::Files, .kind = Kind::List, .name = "Список имен файлов",
     .binding = {.lines = &Settings::file_names}, .box = {8, 134, 200, 74},
     .cell = {.col = 0, .row = 3, .rows = 2, .width = 200, .height = 74}},
    // Above the button that writes the task program: what it and the run put into it.
    {.item = Item::AnswerCheck, .page = Page::Files, .kind = Kind::Check,
     .text = "Проверка ответов в программе заданий", .binding = {.flag = &Settings::answer_check},
     .box = {224, 114, 300, 18}, .cell = {.col = 1, .row = 2, .cols = 2, .fill = kLeft}},
    {.item = Item::DoFiles, .page = Page::Files, .kind = Kind::Button, .text = "Создать файлы из фрагментов фраз",
     .action = Action::Files, .box = {224, 134, 250, 32}, .cell = {.col = 1, .row = 3}, .flags = kWork},
    {.item = Item::DoBlank, .page = Page::Files, .kind = Kind::Button, .text = "Создать пустышки",
     .action = Action::Blank, .box = {224, 174, 170, 32}, .cell = {.col = 1, .row = 4}, .flags = kWork},
    {.item = Item::CountBlank, .page = Page::Files, .kind = Kind::Spin, .name = "Число пустышек",
     .binding = {.number = &Settings::count_blank}, .box = {400, 179, 74, 22},
     .cell = {.col = 2, .row = 4, .fill = kLeft}},
    // Disabled while work runs: work writes the folder it opens.
    {.item = Item::OpenFolder, .page = Page::Files, .kind = Kind::Button, .text = "Открыть папку",
     .action = Action::OpenFolder, .box = {490, 134, 150, 32}, .cell = {.col = 2, .row = 3}, .flags = kWork},
};

}  // namespace

std::span<const PageItem> PageItems() { return kItems; }

const PageItem* FindItem(Item item) {
    for (const PageItem& row : kItems)
        if (row.item == item) return &row;
    return nullptr;
}

const FileChoice kSaveSettingsChoice{.save = true, .title = "Save", .filter = "INI-файл (*.ini)", .pattern = "*.ini",
                                     .extension = "ini"};
const FileChoice kLoadSettingsChoice{.save = false, .title = "Load", .filter = "INI-файл (*.ini)", .pattern = "*.ini",
                                     .extension = "ini"};
const FileChoice kSaveAnswersChoice{.save = true, .title = "Сохранить ответы", .filter = "PDF (*.pdf)",
                                    .pattern = "*.pdf", .extension = "pdf", .suggested = "Ответы.pdf",
                                    .confirm_overwrite = true};

}  // namespace quill::window
