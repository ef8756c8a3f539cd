// Every text the generator and its command line show a user: log lines,
// questions, notices and error messages, in Russian, in this one place.
// A name or path handed to a message is shown through Shown(), so that
// what a pupil named a file cannot break a line or hide a character.
//
// Contents:
//   Shown, SystemReason          names and the system's reasons as a user reads them
//   Captions and answers         of questions and notices
//   The run                      the one-click run from the folder to "ГОТОВО!"
//   Tree and step pages          the folder tree and the step pages' buttons
//   Chains, decoys, programs     the files of a run
//   Files                        a file that cannot be created, written or read
//   Settings and phrase files
//   The record                   the exercise's record of itself, and what is wrong with one
//   Check and repair             after the lesson
//   Replace                      the next group's exercise in the same folder
//   Answers                      the printable key
//   Command line                 quillgen-cli's usage and its errors
//   The windows                  what only the generator's windows say
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quill::msg {

// ---- Shown, SystemReason ------------------------------------------------

// A name or path as a message shows it: well-formed UTF-8 stays; a control
// character (C0, DEL, C1), a line or paragraph separator, a direction
// override and every byte that is not UTF-8 become "\xNN" per byte.
std::string Shown(std::string_view name);

// The system's reason for a failed file operation (an errno value), in
// Russian: "отказано в доступе", "нет места на диске", …
std::string SystemReason(int errno_value);

// ---- Captions and answers ------------------------------------------------

inline constexpr std::string_view kCaptionAttention = "Внимание";
inline constexpr std::string_view kCaptionAttentionBang = "Внимание!";
// The console's hint after a question: the answers it takes.
inline constexpr std::string_view kYesNoHint = "[да/Нет]";

// ---- The run -----------------------------------------------------------

inline constexpr std::string_view kLogStart = "Лог...";
inline constexpr std::string_view kStarting = "Начинаем работу... Потребуется некоторое время...";
inline constexpr std::string_view kStopped = "Остановлено.";
inline constexpr std::string_view kDone = "ГОТОВО!";
inline constexpr std::string_view kNotEmptyNotice =
    "В этом каталоге уже есть какие-то данные... Выберите или создайте пустой каталог.";
inline constexpr std::string_view kNoFolderGiven = "Не задан каталог тренажёра.";
std::string ForbiddenFolder(std::string_view folder);       // "Недопустимый каталог: …"
std::string NotEmptyFolder(std::string_view folder);        // "Не пустой каталог: …"
std::string PathMissing(std::string_view folder);           // "Путь … не существует."
std::string AskCreateMissing(std::string_view folder);      // the same and "Попытаться создать?"
std::string Creating(std::string_view folder);              // "Создаём …"
std::string CreateFolderFailed(std::string_view folder);    // "Ошибка создания …"
std::string BuildingTree(std::string_view folder);          // "Создаем дерево в …"
std::string FoldersFound(std::size_t count);                // "Получили путей: N"
inline constexpr std::string_view kNoFolderList = "Нет списка путей!";
inline constexpr std::string_view kSavingFiles = "Сохраняем файлы ";
std::string PhrasesHidden(int phrases, int files);          // "Спрятано фраз: …, создано файлов: …"
std::string FilesFailed(int count);                         // "Ошибок создания файла: N"
std::string VariantCode(std::uint64_t code);                // "Код варианта: N"
std::string OpeningFolder(std::string_view folder);         // "Открываем окно с каталогом: …"
// The run's record could not be written at its start (`error` says why):
// nothing is made.
std::string RecordNotStarted(std::string_view error);
// A run that could not write every file: its record stays unfinished.
std::string RunIncomplete(std::string_view folder);
std::string TooManyFragments(long long fragments, long long most);

// ---- Tree and step pages -------------------------------------------------

std::string TreeTooLarge(int width, int depth, long long most);
inline constexpr std::string_view kMakeTreeSmaller = "Уменьшите ширину или глубину.";
inline constexpr std::string_view kNoFolderName = "Не задано название каталога.";
std::string AskDeleteWithContents(std::string_view folder);  // "Удалить со всем содержимым каталог: …"
std::string Deleting(std::string_view folder);               // "Удаляем …"
std::string ReadingTree(std::string_view folder);            // "Считываем дерево в …"
std::string NoSuchFolder(std::string_view folder);           // "Нет …"

// ---- Chains, decoys, programs ---------------------------------------------

inline constexpr std::string_view kNoFileNames = "Список имен файлов пуст: берем имена по умолчанию.";
std::string StepPhrase(int number, std::string_view phrase);  // "N) фраза" on the step page
std::string FileCreated(std::string_view path);               // "Cоздан: …"
std::string FileNotCreated(std::string_view path);            // "ОШИБКА создания: …"
inline constexpr std::string_view kMakingDecoys = "Создаем пустышки ";
std::string DecoysMade(int written, int failed);
std::string PictureTextCut(std::string_view path);
std::string ProgramNotMade(std::string_view path);            // "Ошибка: …"
inline constexpr std::string_view kNoLinuxPrograms = "В этой сборке нет программ для Linux.";

// ---- Files ---------------------------------------------------------------

std::string CannotCreateFile(std::string_view path, std::string_view reason);
std::string CannotOpenFile(std::string_view path, std::string_view reason);
std::string CannotWriteFile(std::string_view path, std::string_view reason);
std::string CannotReadFile(std::string_view path, std::string_view reason);
std::string CannotMakeExecutable(std::string_view path, std::string_view reason);
// Reasons of a refused read: a folder, pipe, device or link; more bytes than
// such a file has.
inline constexpr std::string_view kNotARegularFile = "это не обычный файл, а папка, канал, устройство или ссылка";
inline constexpr std::string_view kTooLargeToRead = "он больше, чем бывают такие файлы";
// An error the generator did not expect (not the system's, not the user's).
std::string InternalError(std::string_view detail);
inline constexpr std::string_view kOutOfMemory = "Не хватает памяти.";

// ---- Settings and phrase files --------------------------------------------

std::string SettingsEncoding(std::string_view encoding, std::string_view path);
std::string PhrasesEncoding(std::string_view encoding, std::string_view path);
std::string SettingsNulByte(long long line);
std::string SettingsBadSeed(std::string_view value);

// ---- The record -------------------------------------------------------------

// What is wrong with a record's text, for RecordDamaged.
std::string RecordLine(std::size_t line, std::string_view what);
inline constexpr std::string_view kRecordNul = "в ней есть нулевой байт";
inline constexpr std::string_view kRecordFirstLine = "её первая строка не «quill-exercise 1»";
std::string RecordNoValue(std::string_view line);
std::string RecordFileFields();
std::string RecordBadSize(std::string_view value);
std::string RecordBadChecksum(std::string_view value);
std::string RecordBadPath(std::string_view path);
inline constexpr std::string_view kRecordListsItself = "запись называет саму себя";
std::string RecordTwice(std::string_view path);
std::string RecordParentMissing(std::string_view path);
std::string RecordUnknownKey(std::string_view key);
std::string RecordKeyAfterEntries(std::string_view key);
std::string RecordKeyTwice(std::string_view key);
std::string RecordBadValue(std::string_view key, std::string_view value);
std::string RecordKeyMissing(std::string_view key);
std::string RecordTooManyFolders(long long most);
std::string RecordTooManyFiles(long long most);
inline constexpr std::string_view kRecordUnfinishedWithEntries =
    "запись о незаконченном запуске перечисляет файлы, а такая их не перечисляет";
std::string RecordTooLarge(std::uint64_t most_bytes);
// A record that cannot be read: its path and what is wrong.
std::string RecordDamaged(std::string_view path, std::string_view what);
// What a record lists that its variant code does not make, or the other way.
std::string RecordExtraFolder(std::string_view path);
std::string RecordMissingFolder(std::string_view path);
std::string RecordExtraFile(std::string_view path);
std::string RecordMissingFile(std::string_view path);
// A record that reads but does not match what its code makes.
std::string RecordNotBelieved(std::string_view path, std::string_view what);
std::string NoRecord(std::string_view folder);
std::string NoRecordShort(std::string_view folder);
// A record written by another version than this program's.
std::string OtherVersion(std::string_view made_by, std::string_view running);  // "Тренажёр создан версией X, …"
// … one whose files this version makes otherwise: checked by its record alone,
std::string OtherVersionByRecord(std::string_view made_by, std::string_view running);
// … and neither repaired nor replaced, nothing touched.
std::string OtherVersionRefused(std::string_view made_by);

// ---- Check and repair -------------------------------------------------------

std::string CheckHeading(std::uint64_t code, std::string_view folder);  // "Тренажёр с кодом варианта N: …"
std::string CannotOpenFolder(std::string_view folder, std::string_view reason);
// Notes before the report.
std::string ExerciseMoved(std::string_view made_in, std::string_view lies_in);
inline constexpr std::string_view kRunUnfinished =
    "Запуск, которым сделан тренажёр, не закончился (его остановили, или файл не удалось записать): "
    "восстановите тренажёр (quillgen-cli check --repair) или замените его.";
inline constexpr std::string_view kOnRecordAlone =
    "Фразы не те, с которыми сделан тренажёр (загрузите его файл настроек или фраз): файлы сверены только с "
    "записью о нём, а не с тем, что делает код варианта.";
inline constexpr std::string_view kFilesUnknown =
    "Фразы не те, с которыми сделан тренажёр (загрузите его файл настроек или фраз): без них файлы "
    "незаконченного тренажёра не сверить, сверены только папки.";
std::string OtherBuildsBytes(std::string_view path);
// The lines of the report. A folder line stands for all in it.
enum class FoundKind { File, Folder, LinkOrOther };
std::string InTheWay(std::string_view path, bool folder_wanted, FoundKind found);
std::string RenamedFolder(std::string_view from, std::string_view to);
std::string MovedFolder(std::string_view from, std::string_view to);
std::string MissingFolder(std::string_view path, long long files_inside);
std::string MissingFile(std::string_view path);
std::string ChangedFile(std::string_view path);
std::string RenamedFile(std::string_view from, std::string_view to);
std::string MovedFile(std::string_view from, std::string_view to);
std::string AddedFolder(std::string_view path, long long files_inside);
std::string NotExecutable(std::string_view path);
std::string AddedFile(std::string_view path);
inline constexpr std::string_view kAllInPlace = "Всё на месте: тренажёр такой, каким его сделал код варианта.";
inline constexpr std::string_view kAllInPlaceByRecordAlone = "Всё на месте по записи о тренажёре.";
inline constexpr std::string_view kAllInPlaceByRecord =
    "Всё на месте по записи о тренажёре (сверить его с кодом варианта можно только с его фразами).";
std::string ChangeCount(std::size_t count);                 // "Изменений: N"
// The folder beside the exercise where a repair puts what pupils added.
std::string AsideFolderName(std::string_view folder, int number);
std::string ExerciseElsewhere(std::string_view made_in, std::string_view lies_in);
inline constexpr std::string_view kReplayDiffers =
    "Повтор запуска с этим кодом не даёт тех же файлов (другие настройки или другая версия генератора): "
    "восстановление невозможно.";
inline constexpr std::string_view kOtherPhrases =
    "Фразы не те, с которыми сделан тренажёр: загрузите его файл настроек или фраз.";
// The repair's lines: each step made, or not made and why.
std::string FolderMade(std::string_view path);               // "Создана папка: …"
std::string FolderNotMade(std::string_view path, std::string_view reason);
std::string FolderPutBack(std::string_view from, std::string_view to);
std::string FolderNotPutBack(std::string_view path, std::string_view reason);
std::string PutBack(std::string_view from, std::string_view to);
std::string NotPutBack(std::string_view path, std::string_view reason);
std::string SetAside(std::string_view path, std::string_view to);
std::string NotSetAside(std::string_view path, std::string_view reason);
std::string FileRestored(std::string_view path);
std::string FileNotRestored(std::string_view path, std::string_view reason);
std::string ExecutableRestored(std::string_view path);
std::string ExecutableNotRestored(std::string_view path, std::string_view reason);
// The same failure of several entries in one folder, said once.
std::string NotSetAsideIn(std::string_view folder, long long count, std::string_view reason);
std::string NotPutBackIn(std::string_view folder, long long count, std::string_view reason);
std::string FilesNotRestoredIn(std::string_view folder, long long count, std::string_view reason);
std::string ExecutablesNotRestoredIn(std::string_view folder, long long count, std::string_view reason);
inline constexpr std::string_view kAskRepair =
    "Восстановить тренажёр таким, каким его сделал код варианта?\r\nДобавленные учениками файлы будут "
    "перенесены в папку рядом с ним.";
inline constexpr std::string_view kRepairing = "Восстанавливаем...";
inline constexpr std::string_view kRepaired = "Тренажёр восстановлен.";
inline constexpr std::string_view kLeft = "Осталось:";

// ---- Replace ------------------------------------------------------------------

std::string AskReplace(std::uint64_t code, int pupil_files, int kept_files);
std::string DeletingOldExercise(std::uint64_t code);
// Why a folder is not replaced: an entry at its top that the exercise did not have.
std::string ForeignAtTop(std::string_view name, std::string_view folder);
std::string KeptAside(std::string_view path, std::string_view to);
std::string NotDeleted(std::string_view path, std::string_view reason);
std::string NotDeletedIn(std::string_view folder, long long count, std::string_view reason);
std::string ReplaceIncomplete(std::string_view folder);

// ---- Answers --------------------------------------------------------------------

std::string AnswersSaved(std::string_view path);
// The line of "Ответы.txt" and "Ответы.pdf" that gives the code a task
// program shows once every phrase is found: "Код «Все фразы найдены»: NNNN".
std::string CompletionCodeLine(std::string_view code);

// ---- Command line ---------------------------------------------------------------

// The text of --help.
std::string_view Usage();
std::string CliError(std::string_view what);                  // "quillgen-cli: …"
std::string OptionNeedsValue(std::string_view option);
std::string OptionNeedsNumber(std::string_view option, std::string_view value);
std::string OptionNeedsTarget(std::string_view value);
std::string OptionEmptyFolder(std::string_view option);
std::string OptionEmptyFile(std::string_view option);
std::string UnknownCodePage(std::string_view value);
std::string UnknownOption(std::string_view option);
inline constexpr std::string_view kWriteFileNeedsPath = "write-file: не указан ПУТЬ";
inline constexpr std::string_view kCheckNeedsFolder = "check: не указан КАТАЛОГ";
inline constexpr std::string_view kNoFolder = "не указан КАТАЛОГ";
inline constexpr std::string_view kTwoPaths = "указано больше одного ПУТИ";
inline constexpr std::string_view kTwoFolders = "указано больше одного КАТАЛОГА";
std::string NoWriterFor(std::string_view extension, std::string_view path);
std::string FileNotWritten(std::string_view path);
std::string AnswersInsideExercise(std::string_view answers);
// --target linux (or Target=linux in a settings file) given to a Windows build.
std::string NoLinuxTarget(bool from_command_line);

// ---- The windows ----------------------------------------------------------------

// The application's title: the caption of the windows' notices and error boxes.
inline constexpr std::string_view kWindowTitle = "QuillSimple";
std::string BadVariantCode(std::string_view typed);   // "Код варианта — число …: …"
std::string WorkNotStarted(std::string_view reason);  // "Не удалось начать работу: …"
// "О программе...": an item of the window's menu, and the notice it shows.
inline constexpr std::string_view kAboutMenuItem = "О программе...";
inline constexpr std::string_view kAboutCaption = "О программе Quill";
std::string About(std::string_view version, std::string_view author_credit);

}  // namespace quill::msg
