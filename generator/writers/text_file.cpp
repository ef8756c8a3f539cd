#include "text_file.h"

namespace quill {

void WriteUtf8Lines(ByteSink& out, const Lines& lines) {
    std::string bytes = "\xEF\xBB\xBF";
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    out.Write(bytes);
}

Lines TextFileLines(const FragmentRequest& request) {
    Lines lines = {"ЭТО ПРОСТОЙ ТЕКСТОВЫЙ ФАЙЛ.", ""};
    if (!request.Fragment.empty()) {
        lines.push_back(MarkerWord(request));
        lines.push_back(request.Fragment);
        if (!request.NextFileName.empty()) {
            lines.push_back("");
            lines.push_back("СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:");
            lines.push_back(request.NextFileName);
        }
    }
    return lines;
}

void WriteTextFile(const FragmentRequest& request, ByteSink& out) { WriteUtf8Lines(out, TextFileLines(request)); }

void SaveUtf8Lines(const std::string& path, const Lines& lines) {
    MemorySink bytes;
    WriteUtf8Lines(bytes, lines);
    WriteWholeFile(path, bytes.bytes());
}

void SaveTextFile(const FragmentRequest& request, WriterEnv& env) {
    MemorySink bytes;
    WriteTextFile(request, bytes);
    WriteNewFile(request.FileName, bytes.bytes(), env.store, env.sums);
}

void SaveVideoFile(const FragmentRequest& request, WriterEnv& env) { SaveTextFile(request, env); }

}  // namespace quill
