#include "program_file.h"

#include "base/answer_check.h"
#include "base/errors.h"
#include "base/files.h"
#include "base/messages.h"
#include "writers/code_page.h"
#include "writers/packed.h"
#include "writers/pe/pe_resources.h"
#include "writers/sink.h"

#include "embedded/chainlink_image.h"
#include "embedded/task_image.h"
#if QUILL_CARRIES_LINUX_VIEWERS
#include "embedded/linux_chainlink_image.h"
#include "embedded/linux_task_image.h"
#include "writers/elf/program_trailer.h"

#include <filesystem>
#include <system_error>
#endif

namespace quill {

// Carried compressed, inflated once on first use.
std::string_view TaskImage() {
    static const Unpacked bytes = Gunzip(embedded::task_image());
    return bytes.View();
}
std::string_view ChainlinkImage() {
    static const Unpacked bytes = Gunzip(embedded::chainlink_image());
    return bytes.View();
}

#if QUILL_CARRIES_LINUX_VIEWERS
bool CarriesLinuxViewers() { return true; }
std::string_view LinuxTaskImage() {
    static const Unpacked bytes = Gunzip(embedded::linux_task_image());
    return bytes.View();
}
std::string_view LinuxChainlinkImage() {
    static const Unpacked bytes = Gunzip(embedded::linux_chainlink_image());
    return bytes.View();
}
#else
bool CarriesLinuxViewers() { return false; }
std::string_view LinuxTaskImage() { return {}; }
std::string_view LinuxChainlinkImage() { return {}; }
#endif

const char* TaskProgramName(Target target) { return target == Target::Linux ? "Задания" : "Задания.exe"; }

#if QUILL_CARRIES_LINUX_VIEWERS
std::string LinuxTextBytes(std::string_view text) {
    for (std::string_view mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
        if (text.substr(0, mark.size()) == mark) return "\xEF\xBB\xBF" + std::string(text);
    return std::string(text);
}
#endif

namespace {

#if !QUILL_CARRIES_LINUX_VIEWERS
[[noreturn]] void RefuseLinuxProgram() { throw FileError(std::string(msg::kNoLinuxPrograms)); }
#endif

// The bytes of a Windows program with `texts` planted as resources; false
// when the planted image cannot be made. An image that cannot be read as a
// program leaves `bytes` empty: the file is a plain copy of it.
bool PlantResources(std::string_view image, const std::vector<PlantedText>& texts, const WriterEnv& env,
                    std::string& bytes) {
    pe::PeImage program;
    try {
        program = pe::ReadPeImage(image);
    } catch (const pe::PeError&) {
        return true;  // the update cannot begin
    }
    for (const PlantedText& planted : texts)
        pe::SetResource(program.resources, pe::ResourceId::Number(pe::kRtRcData), pe::ResourceId::Named(planted.name),
                        kPlantedLanguage, PlantedTextBytes(planted.text, env.code_page));
    try {
        bytes = pe::WritePeImage(program);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// The Linux programs; a build that does not carry the Linux viewers (the
// Windows ones) never writes them and leaves this code out.
// The image of a viewer for env.target; FileError when this build does
// not carry it.
std::string_view ViewerImage(std::string_view windows, std::string_view linux_image, const WriterEnv& env) {
    if (env.target == Target::Windows) return windows;
#if !QUILL_CARRIES_LINUX_VIEWERS
    RefuseLinuxProgram();
#endif
    return linux_image;
}

#if QUILL_CARRIES_LINUX_VIEWERS
// The bytes of a Linux program with `texts` planted into its trailer; false
// when they cannot be made. An image whose trailer or ELF headers cannot be
// read leaves `bytes` empty: the file is a plain copy of it.
bool PlantTrailer(std::string_view image, const std::vector<PlantedText>& texts, std::string& bytes) {
    elf::Trailer trailer;
    if (!elf::ReadTrailer(image, trailer).empty()) return true;
    const std::string_view program = image.substr(0, trailer.program_size);
    if (!elf::CheckElfProgram(program).empty()) return true;
    for (const PlantedText& planted : texts) elf::SetEntry(trailer, planted.name, LinuxTextBytes(planted.text));
    try {
        bytes = elf::AppendTrailer(program, trailer.entries);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void MakeExecutable(const std::string& path) {
    using std::filesystem::perms;
    std::error_code error;
    std::filesystem::permissions(ToPath(path),
                                 perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                                     perms::others_exec,
                                 error);
    if (error) throw FileError(msg::CannotMakeExecutable(path, msg::SystemReason(error.value())));
}
#endif

}  // namespace

void WriteCarrier(std::string_view image, const std::string& path, const std::vector<PlantedText>& texts,
                  WriterEnv& env, FileSink::Mode mode) {
    const bool linux_program = env.target == Target::Linux;
#if !QUILL_CARRIES_LINUX_VIEWERS
    if (linux_program) RefuseLinuxProgram();
#endif
    std::string bytes;  // the program with its texts; left empty, `image` goes out as it stands
    if (!texts.empty()) {
#if QUILL_CARRIES_LINUX_VIEWERS
        const bool planted = linux_program ? PlantTrailer(image, texts, bytes) : PlantResources(image, texts, env, bytes);
#else
        const bool planted = PlantResources(image, texts, env, bytes);
#endif
        if (!planted) {
            // A failed commit leaves no program behind.
            if (env.ui) env.ui->AddLog(msg::ProgramNotMade(path));
            return;
        }
    }
    FileSink file(path, mode, env.store, env.sums);
    try {
        file.Write(bytes.empty() ? image : std::string_view(bytes));
        file.Close();
#if QUILL_CARRIES_LINUX_VIEWERS
        if (linux_program && !env.store) MakeExecutable(path);
#endif
    } catch (const FileError&) {
        file.Discard();
        throw;
    }
}

void SaveProgramFile(const FragmentRequest& request, WriterEnv& env) {
    WriteProgramFile(ViewerImage(ChainlinkImage(), LinuxChainlinkImage(), env), request, env);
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

void SaveTaskProgram(const std::string& folder, const Lines& first_files, WriterEnv& env,
                     std::string_view answer_key) {
    WriteTaskProgram(ViewerImage(TaskImage(), LinuxTaskImage(), env), folder, first_files, env, answer_key);
}

void WriteTaskProgram(std::string_view task, const std::string& folder, const Lines& first_files, WriterEnv& env,
                      std::string_view answer_key) {
    std::string list;
    for (const std::string& file : first_files) list += file + "\r\n";
    std::vector<PlantedText> texts;
    if (!list.empty()) texts.push_back({"LIST", list});
    if (!answer_key.empty()) texts.push_back({kAnswerKeyName, std::string(answer_key)});
    WriteCarrier(task, WithDelim(folder) + TaskProgramName(env.target), texts, env, FileSink::Mode::Replace);
}

}  // namespace quill
