#include "messages.h"

#include "text.h"

#include <cerrno>

namespace quill::msg {

namespace {

std::string N(long long value) { return std::to_string(value); }
std::string U(std::uint64_t value) { return std::to_string(value); }

// A name in a sentence: «name», shown.
std::string Q(std::string_view name) { return "«" + Shown(name) + "»"; }

// The length of the well-formed UTF-8 sequence at `at`, or 0.
size_t SequenceAt(std::string_view text, size_t at) {
    const auto b = static_cast<unsigned char>(text[at]);
    const size_t length = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    return IsUtf8(text.substr(at, length)) ? length : 0;
}

// Characters that change how a line reads without being seen.
bool Invisible(std::string_view sequence) {
    const auto b0 = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) return b0 < 0x20 || b0 == 0x7F;
    const auto b1 = static_cast<unsigned char>(sequence[1]);
    if (sequence.size() == 2) return b0 == 0xC2 && b1 < 0xA0;  // C1 controls
    if (sequence.size() == 3 && b0 == 0xE2) {
        const auto b2 = static_cast<unsigned char>(sequence[2]);
        const unsigned code = (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu);  // the low 12 bits of U+2xxx
        return code == 0x028 || code == 0x029 ||                    // line and paragraph separators
               (code >= 0x02A && code <= 0x02E) ||                   // direction embeddings and overrides
               (code >= 0x066 && code <= 0x069);                     // direction isolates
    }
    return false;
}

void AppendEscaped(std::string& out, std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
}

}  // namespace

std::string Shown(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        const size_t length = SequenceAt(name, i);
        if (length == 0) {
            AppendEscaped(out, name.substr(i, 1));
            ++i;
            continue;
        }
        const std::string_view sequence = name.substr(i, length);
        if (Invisible(sequence)) {
            AppendEscaped(out, sequence);
        } else {
            out += sequence;
        }
        i += length;
    }
    return out;
}

std::string SystemReason(int e) {
    switch (e) {
        case ENOENT: return "нет такого файла или каталога";
        case EACCES: return "отказано в доступе";
        case EPERM: return "операция не разрешена";
        case EEXIST: return "это имя уже занято";
        case ENOSPC: return "нет места на диске";
        case EROFS: return "диск доступен только для чтения";
        case EISDIR: return "это каталог";
        case ENOTDIR: return "часть пути — не каталог";
        case ENOTEMPTY: return "каталог не пуст";
        case ELOOP: return "на пути стоит ссылка";
        case EIO: return "ошибка ввода-вывода";
        case ENAMETOOLONG: return "слишком длинное имя";
        case EMFILE:
        case ENFILE: return "открыто слишком много файлов";
        case EBUSY: return "файл занят";
        case EXDEV: return "это другой диск";
        case EINVAL: return "недопустимое имя";
        case EFBIG: return "файл слишком велик";
        case ENOMEM: return "не хватает памяти";
#ifdef EDQUOT
        case EDQUOT: return "исчерпана квота диска";
#endif
        default: return "системная ошибка " + N(e);
    }
}

// ---- The run ---------------------------------------------------------------

std::string ForbiddenFolder(std::string_view folder) { return "Недопустимый каталог: " + Shown(folder); }
std::string NotEmptyFolder(std::string_view folder) { return "Не пустой каталог: " + Shown(folder); }
std::string PathMissing(std::string_view folder) { return "Путь " + Shown(folder) + " не существует."; }
std::string AskCreateMissing(std::string_view folder) { return PathMissing(folder) + "\r\nПопытаться создать?"; }
std::string Creating(std::string_view folder) { return "Создаём " + Shown(folder); }
std::string CreateFolderFailed(std::string_view folder) { return "Ошибка создания " + Shown(folder); }
std::string BuildingTree(std::string_view folder) { return "Создаем дерево в " + Shown(folder); }
std::string FoldersFound(std::size_t count) { return "Получили путей: " + U(count); }
std::string PhrasesHidden(int phrases, int files) {
    return "Спрятано фраз: " + N(phrases) + ", создано файлов: " + N(files);
}
std::string FilesFailed(int count) { return "Ошибок создания файла: " + N(count); }
std::string VariantCode(std::uint64_t code) { return "Код варианта: " + U(code); }
std::string OpeningFolder(std::string_view folder) { return "Открываем окно с каталогом: " + Shown(folder); }
std::string RecordNotStarted(std::string_view error) {
    return std::string(error) + " Без записи о тренажёре его нельзя будет проверить и заменить, поэтому он не создаётся.";
}
std::string RunIncomplete(std::string_view folder) {
    return "Тренажёр сделан не полностью. Когда причина устранена, восстановите его кнопкой «Проверить и "
           "восстановить» на странице «Шаг 1. Каталоги» (quillgen-cli check --repair " + Shown(folder) +
           ") или замените его новым.";
}
std::string TooManyFragments(long long fragments, long long most) {
    return "Слишком много частей фраз: " + N(fragments) + "; в одном тренажёре их может быть не больше " + N(most) +
           ". Уберите часть фраз.";
}

// ---- Tree and step pages -----------------------------------------------------

std::string TreeTooLarge(int width, int depth, long long most) {
    return "Слишком большое дерево: ширина " + N(width) + " и глубина " + N(depth) + " дают больше " + N(most) +
           " папок.";
}
std::string AskDeleteWithContents(std::string_view folder) {
    return "Удалить со всем содержимым каталог: " + Shown(folder);
}
std::string Deleting(std::string_view folder) { return "Удаляем " + Shown(folder); }
std::string ReadingTree(std::string_view folder) { return "Считываем дерево в " + Shown(folder); }
std::string NoSuchFolder(std::string_view folder) { return "Нет " + Shown(folder); }

// ---- Chains, decoys, programs -------------------------------------------------

std::string StepPhrase(int number, std::string_view phrase) { return N(number) + ") " + Shown(phrase); }
std::string FileCreated(std::string_view path) { return "Cоздан: " + Shown(path); }
std::string FileNotCreated(std::string_view path) { return "ОШИБКА создания: " + Shown(path); }
std::string DecoysMade(int written, int failed) {
    return "Cоздано файлов пустышек: " + N(written) + ", ошибок создания: " + N(failed);
}
std::string PictureTextCut(std::string_view path) { return "ОШИБКА: текст не поместился на картинке: " + Shown(path); }
std::string ProgramNotMade(std::string_view path) { return "Ошибка: " + Shown(path); }

// ---- Files ---------------------------------------------------------------------

std::string CannotCreateFile(std::string_view path, std::string_view reason) {
    return "Не удалось создать файл " + Q(path) + ": " + std::string(reason) + ".";
}
std::string CannotOpenFile(std::string_view path, std::string_view reason) {
    return "Не удалось открыть файл " + Q(path) + ": " + std::string(reason) + ".";
}
std::string CannotWriteFile(std::string_view path, std::string_view reason) {
    return "Не удалось записать файл " + Q(path) + ": " + std::string(reason) + ".";
}
std::string CannotReadFile(std::string_view path, std::string_view reason) {
    return "Не удалось прочитать файл " + Q(path) + ": " + std::string(reason) + ".";
}
std::string CannotMakeExecutable(std::string_view path, std::string_view reason) {
    return "Не удалось сделать файл " + Q(path) + " исполняемым: " + std::string(reason) + ".";
}
std::string InternalError(std::string_view detail) {
    return "Внутренняя ошибка генератора (сообщите разработчику): " + Shown(detail);
}

// ---- Settings and phrase files ---------------------------------------------------

std::string SettingsEncoding(std::string_view encoding, std::string_view path) {
    return "Файл настроек прочитан в кодировке " + std::string(encoding) + ": " + Shown(path);
}
std::string PhrasesEncoding(std::string_view encoding, std::string_view path) {
    return "Фразы прочитаны в кодировке " + std::string(encoding) + ": " + Shown(path);
}
std::string SettingsNulByte(long long line) {
    return "В файле настроек нулевой байт в строке " + N(line) + ": это не текстовый файл.";
}
std::string SettingsBadSeed(std::string_view value) {
    return "Seed=" + Shown(value) +
           ": код варианта — это число не длиннее 18 цифр или пустое значение (тогда код новый при каждом запуске).";
}

// ---- The record --------------------------------------------------------------------

std::string RecordLine(std::size_t line, std::string_view what) { return "строка " + U(line) + ": " + std::string(what); }
std::string RecordNoValue(std::string_view line) { return "нет значения после " + Q(line); }
std::string RecordFileFields() { return "у файла должны быть размер, контрольная сумма и путь"; }
std::string RecordBadSize(std::string_view value) { return "размер " + Q(value) + " — не число"; }
std::string RecordBadChecksum(std::string_view value) {
    return "контрольная сумма " + Q(value) + " — не восемь шестнадцатеричных цифр";
}
std::string RecordBadPath(std::string_view path) { return "путь " + Q(path) + " ведёт не внутрь тренажёра"; }
std::string RecordTwice(std::string_view path) { return "путь " + Q(path) + " указан дважды"; }
std::string RecordParentMissing(std::string_view path) { return "папка пути " + Q(path) + " не указана перед ним"; }
std::string RecordUnknownKey(std::string_view key) { return "неизвестный ключ " + Q(key); }
std::string RecordKeyAfterEntries(std::string_view key) { return "ключ " + Q(key) + " стоит после списка файлов"; }
std::string RecordKeyTwice(std::string_view key) { return "ключ " + Q(key) + " указан дважды"; }
std::string RecordBadValue(std::string_view key, std::string_view value) {
    return "недопустимое значение " + Q(value) + " ключа " + Q(key);
}
std::string RecordKeyMissing(std::string_view key) { return "нет ключа " + Q(key); }
std::string RecordTooManyFolders(long long most) {
    return "папок больше, чем " + N(most) + ": столько их не бывает при такой ширине и глубине";
}
std::string RecordTooManyFiles(long long most) { return "файлов больше, чем " + N(most) + ": столько Quill не делает"; }
std::string RecordTooLarge(std::uint64_t most_bytes) {
    return "файл больше " + U(most_bytes >> 20) + " МБ, а такой записи Quill не делает";
}
std::string RecordExtraFolder(std::string_view path) {
    return "в ней есть папка " + Q(path) + ", которой её код варианта не делает";
}
std::string RecordMissingFolder(std::string_view path) {
    return "в ней нет папки " + Q(path) + ", которую её код варианта делает";
}
std::string RecordExtraFile(std::string_view path) {
    return "в ней есть файл " + Q(path) + ", которого её код варианта не делает";
}
std::string RecordMissingFile(std::string_view path) {
    return "в ней нет файла " + Q(path) + ", который её код варианта делает";
}
std::string RecordNotBelieved(std::string_view path, std::string_view what) {
    return "Запись о тренажёре " + Q(path) + " не совпадает с тем, что делает её код варианта (" + std::string(what) +
           "): Quill не будет ничего менять по ней; проверьте каталог сами.";
}
std::string RecordDamaged(std::string_view path, std::string_view what) {
    return "Запись о тренажёре " + Q(path) + " нельзя прочитать (" + std::string(what) +
           "): Quill не будет ничего менять по ней; проверьте каталог сами.";
}
std::string NoRecord(std::string_view folder) {
    return "В каталоге нет записи о тренажёре (его сделал не Quill, или запись удалена): " + Shown(folder);
}
std::string NoRecordShort(std::string_view folder) { return "В каталоге нет записи о тренажёре: " + Shown(folder); }
std::string OtherVersion(std::string_view made_by, std::string_view running) {
    return "Тренажёр создан версией " + Shown(made_by) + ", эта программа — версия " + std::string(running) + ".";
}
std::string OtherVersionByRecord(std::string_view made_by, std::string_view running) {
    return OtherVersion(made_by, running) +
           " По тому же коду варианта она может делать другие файлы: тренажёр сверен только с записью о нём.";
}
std::string OtherVersionRefused(std::string_view made_by) {
    return "Тренажёр не тронут: восстановить или заменить его может программа версии " + Shown(made_by) +
           ". Или удалите его папку и создайте тренажёр заново.";
}

// ---- Check and repair ------------------------------------------------------------------

std::string CheckHeading(std::uint64_t code, std::string_view folder) {
    return "Тренажёр с кодом варианта " + U(code) + ": " + Shown(folder);
}
std::string CannotOpenFolder(std::string_view folder, std::string_view reason) {
    return "Не удалось открыть каталог " + Q(folder) + ": " + std::string(reason) + ".";
}
std::string ExerciseMoved(std::string_view made_in, std::string_view lies_in) {
    return "Тренажёр перенесён: он сделан в " + Shown(made_in) + ", а лежит в " + Shown(lies_in) +
           ", и пути в его файлах ведут в прежний каталог. Верните его на место или сделайте новый.";
}
std::string OtherBuildsBytes(std::string_view path) {
    return "Эта версия генератора делает файл " + Q(path) +
           " иначе, чем та, что сделала тренажёр: файлы сверены с записью о нём, записать их заново нельзя.";
}
std::string InTheWay(std::string_view path, bool folder_wanted, FoundKind found) {
    const char* what = found == FoundKind::File ? "файл" : found == FoundKind::Folder ? "папка" : "ссылка или не обычный файл";
    return std::string(folder_wanted ? "Вместо папки: " : "Вместо файла: ") + Shown(path) + " (там " + what + ")";
}
std::string RenamedFolder(std::string_view from, std::string_view to) {
    return "Переименована папка: " + Shown(from) + " → " + Shown(to);
}
std::string MovedFolder(std::string_view from, std::string_view to) {
    return "Перемещена папка: " + Shown(from) + " → " + Shown(to);
}
std::string MissingFolder(std::string_view path, long long files_inside) {
    return "Нет папки: " + Shown(path) + (files_inside > 0 ? " (с файлами в ней: " + N(files_inside) + ")" : "");
}
std::string MissingFile(std::string_view path) { return "Нет файла: " + Shown(path); }
std::string ChangedFile(std::string_view path) { return "Изменён файл: " + Shown(path); }
std::string RenamedFile(std::string_view from, std::string_view to) {
    return "Переименован файл: " + Shown(from) + " → " + Shown(to);
}
std::string MovedFile(std::string_view from, std::string_view to) {
    return "Перемещён файл: " + Shown(from) + " → " + Shown(to);
}
std::string AddedFolder(std::string_view path, long long files_inside) {
    return "Добавлена папка: " + Shown(path) + (files_inside > 0 ? " (с файлами в ней: " + N(files_inside) + ")" : "");
}
std::string NotExecutable(std::string_view path) { return "Программа перестала быть исполняемой: " + Shown(path); }
std::string AddedFile(std::string_view path) { return "Добавлен файл: " + Shown(path); }
std::string ChangeCount(std::size_t count) { return "Изменений: " + U(count); }
std::string AsideFolderName(std::string_view folder, int number) {
    return std::string(folder) + (number <= 1 ? " (добавлено учениками)" : " (добавлено учениками " + N(number) + ")");
}
std::string ExerciseElsewhere(std::string_view made_in, std::string_view lies_in) {
    return "Тренажёр сделан в каталоге " + Shown(made_in) + ", а лежит в " + Shown(lies_in) +
           ": его файлы называют пути того каталога. Верните его на место, чтобы восстановить.";
}
std::string FolderMade(std::string_view path) { return "Создана папка: " + Shown(path); }
std::string FolderNotMade(std::string_view path, std::string_view reason) {
    return "Не удалось создать папку " + Shown(path) + ": " + std::string(reason) + " (в ней ничего не восстановлено)";
}
std::string FolderPutBack(std::string_view from, std::string_view to) {
    return "Папка возвращена на место: " + Shown(from) + " → " + Shown(to);
}
std::string FolderNotPutBack(std::string_view path, std::string_view reason) {
    return "Не удалось вернуть папку " + Shown(path) + ": " + std::string(reason) + " (в ней ничего не восстановлено)";
}
std::string PutBack(std::string_view from, std::string_view to) {
    return "Возвращён на место: " + Shown(from) + " → " + Shown(to);
}
std::string NotPutBack(std::string_view path, std::string_view reason) {
    return "Не удалось вернуть " + Shown(path) + ": " + std::string(reason);
}
std::string SetAside(std::string_view path, std::string_view to) { return "Отложено: " + Shown(path) + " → " + Shown(to); }
std::string NotSetAside(std::string_view path, std::string_view reason) {
    return "Не удалось отложить " + Shown(path) + ": " + std::string(reason);
}
std::string FileRestored(std::string_view path) { return "Восстановлен файл: " + Shown(path); }
std::string FileNotRestored(std::string_view path, std::string_view reason) {
    return "Не удалось восстановить файл " + Shown(path) + ": " + std::string(reason);
}
namespace {
// "… в папке X (всего: N): reason", the top of the exercise named as such.
std::string SeveralIn(std::string_view what, std::string_view folder, long long count, std::string_view reason) {
    return std::string(what) + (folder.empty() ? " в каталоге тренажёра" : " в папке " + Shown(folder)) +
           " (всего: " + N(count) + "): " + std::string(reason);
}
}  // namespace
std::string NotSetAsideIn(std::string_view folder, long long count, std::string_view reason) {
    return SeveralIn("Не удалось отложить файлы", folder, count, reason);
}
std::string NotPutBackIn(std::string_view folder, long long count, std::string_view reason) {
    return SeveralIn("Не удалось вернуть на место файлы", folder, count, reason);
}
std::string FilesNotRestoredIn(std::string_view folder, long long count, std::string_view reason) {
    return SeveralIn("Не удалось восстановить файлы", folder, count, reason);
}
std::string ExecutablesNotRestoredIn(std::string_view folder, long long count, std::string_view reason) {
    return SeveralIn("Не удалось сделать исполняемыми программы", folder, count, reason);
}
std::string NotDeletedIn(std::string_view folder, long long count, std::string_view reason) {
    return SeveralIn("Не удалось удалить файлы и папки", folder, count, reason);
}
std::string ExecutableRestored(std::string_view path) { return "Программа снова исполняемая: " + Shown(path); }
std::string ExecutableNotRestored(std::string_view path, std::string_view reason) {
    return "Не удалось сделать программу исполняемой: " + Shown(path) + ": " + std::string(reason);
}

// ---- Replace ----------------------------------------------------------------------------

std::string AskReplace(std::uint64_t code, int pupil_files, int kept_files) {
    std::string text = "В каталоге уже есть тренажёр (код варианта " + U(code) + "). Удалить его и создать новый?";
    if (pupil_files > 0) text += "\r\nФайлов, добавленных учениками: " + N(pupil_files);
    if (kept_files > 0) text += "\r\nИзменённых файлов (они будут сохранены в папке рядом): " + N(kept_files);
    return text;
}
std::string DeletingOldExercise(std::uint64_t code) { return "Удаляем прежний тренажёр (код варианта " + U(code) + ")"; }
std::string ForeignAtTop(std::string_view name, std::string_view folder) {
    return "В каталоге есть " + Q(name) + ", которого не было в тренажёре; проверьте его кнопкой «Проверить и "
           "восстановить» на странице «Шаг 1. Каталоги» (quillgen-cli check " + Shown(folder) + ").";
}
std::string KeptAside(std::string_view path, std::string_view to) {
    return "Изменённый файл сохранён: " + Shown(path) + " → " + Shown(to);
}
std::string NotDeleted(std::string_view path, std::string_view reason) {
    return "Не удалось удалить " + Shown(path) + ": " + std::string(reason);
}
std::string ReplaceIncomplete(std::string_view folder) {
    return "Прежний тренажёр удалён не полностью, запись о нём оставлена: устраните причину и создайте тренажёр "
           "в этом каталоге снова (quillgen-cli --replace " + Shown(folder) + ").";
}

// ---- Answers -------------------------------------------------------------------------------

std::string AnswersSaved(std::string_view path) { return "Ответы сохранены: " + Shown(path); }
std::string CompletionCodeLine(std::string_view code) { return "Код «Все фразы найдены»: " + std::string(code); }

// ---- Command line --------------------------------------------------------------------------

std::string_view Usage() {
    return "Как запускать:\n"
           "  quillgen-cli [параметры] КАТАЛОГ\n"
           "      Создаёт тренажёр в КАТАЛОГЕ (пустом или ещё не созданном) и печатает журнал.\n"
           "      --yes              создать недостающий КАТАЛОГ, не спрашивая\n"
           "      --replace          заменить тренажёр, сделанный раньше в КАТАЛОГЕ, не спрашивая\n"
           "                         (добавленное учениками в его папки удаляется тоже; каталог, где\n"
           "                         наверху лежит что-то ещё, не трогается)\n"
           "      --seed N           код варианта: тот же N и те же настройки дают тот же тренажёр\n"
           "                         (без него код новый, из шести цифр; журнал кончается им)\n"
           "      --phrases ФАЙЛ     фразы из текстового файла, по одной в строке, части через «|»\n"
           "                         (UTF-8, UTF-16 с меткой порядка байтов или кодовая страница ANSI,\n"
           "                         см. --codepage)\n"
           "      --answers КАТАЛОГ  записать «Задание.txt», «Ответы.txt» и ключ для печати «Ответы.pdf»\n"
           "                         в этот КАТАЛОГ (вне тренажёра)\n"
           "      --settings ФАЙЛ    имена папок и файлов, фразы, ширина и глубина из файла настроек,\n"
           "                         сохранённого окном (INI, раздел [Quill])\n"
           "      --codepage N       кодовая страница ANSI текстов в программах и входных файлов не в\n"
           "                         UTF-8 (по умолчанию в Windows системная, иначе 1251; вне Windows\n"
           "                         известны 1251 и 1252)\n"
           "      --target СИСТЕМА   для какой системы тренажёр: windows (по умолчанию) или linux\n"
           "                         (программы без «.exe», «Задания»); код варианта даёт один и тот же\n"
           "                         тренажёр для обеих. Тренажёры для linux делает только сборка для Linux\n"
           "      --answer-check     программа заданий проверяет фразы, которые вписывают ученики (в ней\n"
           "                         только их хеши с солью), и, когда все верны, показывает код, который\n"
           "                         печатают ключи ответов (то же, что AnswerCheck=1 в файле настроек)\n"
           "      --                 конец параметров: дальше идёт КАТАЛОГ\n"
           "  quillgen-cli check [--repair] [--settings ФАЙЛ | --phrases ФАЙЛ] [--codepage N] КАТАЛОГ\n"
           "      Сравнивает тренажёр с записью о нём и перечисляет, что изменилось.\n"
           "      С --repair возвращает его таким, каким его сделал код варианта: недостающие и изменённые\n"
           "      файлы записываются заново, перемещённые возвращаются на место, добавленное учениками\n"
           "      переносится в папку рядом с ним. Фразы, если они не те, что по умолчанию, нужны те же,\n"
           "      что при создании.\n"
           "      Код завершения: 0 ничего не изменилось (или всё восстановлено), 1 есть изменения (или\n"
           "      восстановлено не всё), 2 записи нет, её нельзя прочитать или ей нельзя верить, или фразы\n"
           "      не те.\n"
           "  quillgen-cli write-file ПУТЬ [--fragment ТЕКСТ] [--next ПУТЬ] [--index N] [--seed N] [--codepage N]\n"
           "      Записывает один файл цепочки или пустышку того вида, который называет расширение\n"
           "      (заменяя файл).\n"
           "  quillgen-cli --help | --version\n"
           "Код завершения: 0 готово, 1 остановлено раньше или файл не записан, 2 ошибка в командной\n"
           "строке или входной файл нельзя прочитать.\n";
}

std::string CliError(std::string_view what) { return "quillgen-cli: " + std::string(what); }
std::string OptionNeedsValue(std::string_view option) { return "после " + std::string(option) + " нужно значение"; }
std::string OptionNeedsNumber(std::string_view option, std::string_view value) {
    return "после " + std::string(option) + " нужно целое неотрицательное число, а не " + Q(value);
}
std::string OptionNeedsTarget(std::string_view value) { return "после --target нужно windows или linux, а не " + Q(value); }
std::string OptionEmptyFolder(std::string_view option) {
    return "после " + std::string(option) + " нужен каталог, а не пустое значение";
}
std::string OptionEmptyFile(std::string_view option) {
    return "после " + std::string(option) + " нужен файл, а не пустое значение";
}
std::string UnknownCodePage(std::string_view value) { return "--codepage: кодовая страница " + Q(value) + " здесь неизвестна"; }
std::string UnknownOption(std::string_view option) { return "неизвестный параметр " + Shown(option); }
std::string NoWriterFor(std::string_view extension, std::string_view path) {
    return "Файлов с расширением " + Q(extension) + " Quill не пишет: " + Shown(path);
}
std::string FileNotWritten(std::string_view path) { return "Файл не записан: " + Shown(path); }
std::string AnswersInsideExercise(std::string_view answers) {
    return "Ответы должны лежать вне каталога тренажёра: " + Shown(answers);
}
std::string NoLinuxTarget(bool from_command_line) {
    return std::string(from_command_line ? "--target linux" : "Target=linux в файле настроек") +
           ": в сборке для Windows нет программ для Linux (а при копировании из Windows они потеряли бы "
           "признак исполняемого файла); делайте тренажёры для Linux с quillgen-cli в Linux" +
           (from_command_line ? "" : " или укажите --target windows");
}

std::string BadVariantCode(std::string_view typed) {
    return "Код варианта — число (до 18 цифр), или пусто для нового кода: " + Shown(typed);
}
std::string WorkNotStarted(std::string_view reason) { return "Не удалось начать работу: " + std::string(reason); }
std::string About(std::string_view version, std::string_view author_credit) {
    return "Quill, версия " + std::string(version) +
           "\nГенератор тренажёра к уроку «Файловая система компьютера».\n" + std::string(author_credit) +
           "\nСвободная программа (лицензия MIT): её можно копировать на все компьютеры школы.";
}

}  // namespace quill::msg
