// Program carriers: the ".exe" chain files and decoys (copies of the
// fragment viewer `chainlink`) and the task program "Задания.exe" (a copy
// of the task viewer `task`), with texts planted into the copies as
// RT_RCDATA resources in language 1049 for the viewers to show.
//
// For a Linux exercise (WriterEnv::target) the copies are of the Linux
// viewers instead, executable, with the same names and texts planted as
// UTF-8 into a trailer after the program (writers/elf/program_trailer.h),
// and the task program is "Задания".
#pragma once

#include "base/text.h"
#include "writers/request.h"
#include "writers/sink.h"

#include <string>
#include <string_view>
#include <vector>

namespace quill {

// The finished viewer images the generator carries, built with it.
std::string_view TaskImage();
std::string_view ChainlinkImage();

// The Linux viewers, carried by the native Linux builds only: empty in
// builds that do not carry them (the Windows ones). The fragment viewer's
// trailer holds the five one-blank placeholders, as its Windows image does.
bool CarriesLinuxViewers();
std::string_view LinuxTaskImage();
std::string_view LinuxChainlinkImage();

// The task program's file name: "Задания.exe", or "Задания" for Linux.
const char* TaskProgramName(Target target);

constexpr std::uint16_t kPlantedLanguage = 1049;  // Russian

// One text to plant: a resource name in capitals and UTF-8 text.
struct PlantedText {
    std::string name;
    std::string text;
};

// Writes a copy of `image` to `path` in one write, as a new file or
// replacing one (`mode`; FileError when it cannot), with `texts` planted in
// their order, replacing the image's entries of the same names. For Windows
// each text is encoded by PlantedTextBytes for env.code_page and planted
// under its name, type RT_RCDATA, language 1049. For Linux each is planted
// as LinuxTextBytes into the program's trailer, and the file, plain copies
// included, is made executable (mode 0755; FileError when it cannot be).
// With nothing to plant the file is a plain copy; so it is when the image
// cannot be read as a program (or its trailer is malformed). When the
// planted image cannot be made, no file is written and env.ui logs
// "Ошибка: " and the path. A build that carries no Linux viewers refuses
// Linux programs with FileError and writes nothing.
void WriteCarrier(std::string_view image, const std::string& path, const std::vector<PlantedText>& texts,
                  WriterEnv& env, FileSink::Mode mode = FileSink::Mode::CreateNew);

// The bytes of a text planted for Linux: its UTF-8, with a UTF-8 mark in
// front only when the text itself begins like a byte-order mark, which the
// viewer would otherwise take for one. Only in builds that carry the Linux
// viewers.
std::string LinuxTextBytes(std::string_view text);

// The ".exe" writer: a copy of `chainlink` for env.target; with a non-empty
// Fragment it plants "CAPTIONFRAGMENT" (the marker word), "FRAGMENT" and,
// when NextFileName is not empty, "NEXTFILENAME". A decoy is a plain copy.
// FileError when env.target is Linux and this build carries no Linux viewers.
// The same holds for SaveTaskProgram.
void SaveProgramFile(const FragmentRequest& request, WriterEnv& env);
// The same with another image of the fragment viewer (tests, other builds).
void WriteProgramFile(std::string_view chainlink, const FragmentRequest& request, WriterEnv& env);

// Writes the task program (TaskProgramName) into `folder`, replacing it: a
// copy of `task` for env.target with "LIST" planted, every entry of
// `first_files` followed by CR LF; with an empty list a plain copy without
// "LIST". A non-empty `answer_key` (AnswerKeyText) is planted as "ANSWERS":
// the program then checks typed phrases.
void SaveTaskProgram(const std::string& folder, const Lines& first_files, WriterEnv& env,
                     std::string_view answer_key = {});
// The same with another image of the task viewer.
void WriteTaskProgram(std::string_view task, const std::string& folder, const Lines& first_files, WriterEnv& env,
                      std::string_view answer_key = {});

}  // namespace quill
