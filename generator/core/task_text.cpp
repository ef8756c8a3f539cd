#include "task_text.h"

#include "writers/text_file.h"

namespace quill {

Lines TaskTextLines(const Lines& first_files) {
    Lines lines = {
        "Для выполнения задания выберите из списка один из файлов.",
        "Это будет первый файл в цепочке. О нахождении следующих частей вы будете узнавать, последовательно "
        "находя и открывая требуемые файлы.",
        "",
        "Варианты заданий:",
    };
    for (size_t i = 0; i < first_files.size(); ++i)
        lines.push_back(Format("%d) %s", {std::to_string(i + 1), first_files[i]}));
    lines.push_back("");
    lines.push_back("Запишите имя первого файла цепочки и вперед!");
    return lines;
}

void SaveTaskText(const std::string& folder, const Lines& first_files) {
    SaveUtf8Lines(WithDelim(folder) + "Задание.txt", TaskTextLines(first_files));
}

void SaveAnswers(const std::string& folder, const Lines& answers) {
    SaveUtf8Lines(WithDelim(folder) + "Ответы.txt", answers);
}

}  // namespace quill
