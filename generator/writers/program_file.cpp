#include "program_file.h"

#include "core/errors.h"
#include "core/files.h"
#include "writers/code_page.h"
#include "writers/pe/pe_resources.h"
#include "writers/sink.h"

#include "embedded/chainlink_image.h"
#include "embedded/task_image.h"

namespace quill {

std::string_view TaskImage() { return embedded::task_image(); }
std::string_view ChainlinkImage() { return embedded::chainlink_image(); }

void WriteCarrier(std::string_view image, const std::string& path, const std::vector<PlantedText>& texts,
                  WriterEnv& env, FileSink::Mode mode) {
    std::string bytes(image);
    if (!texts.empty()) {
        pe::PeImage program;
        bool readable = true;
        try {
            program = pe::ReadPeImage(image);
        } catch (const pe::PeError&) {
            readable = false;  // the update cannot begin: the file stays a plain copy
        }
        if (readable) {
            for (const PlantedText& planted : texts)
                pe::SetResource(program.resources, pe::ResourceId::Number(pe::kRtRcData),
                                pe::ResourceId::Named(planted.name), kPlantedLanguage,
                                PlantedTextBytes(planted.text, env.code_page));
            try {
                bytes = pe::WritePeImage(program);
            } catch (const std::exception&) {
                // A failed commit leaves no program behind.
                if (env.ui) env.ui->AddLog("Ошибка: " + path);
                return;
            }
        }
    }
    FileSink file(path, mode);
    try {
        file.Write(bytes);
        file.Close();
    } catch (const FileError&) {
        file.Discard();
        throw;
    }
}

void SaveProgramFile(const FragmentRequest& request, WriterEnv& env) {
    WriteProgramFile(ChainlinkImage(), request, env);
}

void WriteProgramFile(std::string_view chainlink, const FragmentRequest& request, WriterEnv& env) {
    std::vector<PlantedText> texts;
    if (!request.Fragment.empty()) {
        texts.push_back({"CAPTIONFRAGMENT", MarkerWord(request)});
        texts.push_back({"FRAGMENT", request.Fragment});
        if (!request.NextFileName.empty()) texts.push_back({"NEXTFILENAME", request.NextFileName});
    }
    WriteCarrier(chainlink, request.FileName, texts, env);
}

void SaveTaskProgram(const std::string& folder, const Lines& first_files, WriterEnv& env) {
    WriteTaskProgram(TaskImage(), folder, first_files, env);
}

void WriteTaskProgram(std::string_view task, const std::string& folder, const Lines& first_files, WriterEnv& env) {
    std::string list;
    for (const std::string& file : first_files) list += file + "\r\n";
    std::vector<PlantedText> texts;
    if (!list.empty()) texts.push_back({"LIST", list});
    WriteCarrier(task, WithDelim(folder) + "Задания.exe", texts, env, FileSink::Mode::Replace);
}

}  // namespace quill
