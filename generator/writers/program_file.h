// Program carriers: the ".exe" chain files and decoys (copies of the
// fragment viewer `chainlink`) and the task program "Задания.exe" (a copy
// of the task viewer `task`), with texts planted into the copies as
// RT_RCDATA resources in language 1049 for the viewers to show.
#pragma once

#include "core/text.h"
#include "writers/request.h"
#include "writers/sink.h"

#include <string>
#include <string_view>
#include <vector>

namespace quill {

// The finished viewer images the generator carries, built with it.
std::string_view TaskImage();
std::string_view ChainlinkImage();

constexpr std::uint16_t kPlantedLanguage = 1049;  // Russian

// One text to plant: a resource name in capitals and UTF-8 text.
struct PlantedText {
    std::string name;
    std::string text;
};

// Writes a copy of `image` to `path` in one write, as a new file or
// replacing one (`mode`; FileError when it cannot), with `texts` planted in
// their order, each encoded by PlantedTextBytes for env.code_page under its
// name, type RT_RCDATA, language 1049, replacing the image's entry of that
// name and language. With nothing to plant the file is a plain copy; so it
// is when the image cannot be read as a program. When the planted image
// cannot be made, no file is written and env.ui logs "Ошибка: " and the path.
void WriteCarrier(std::string_view image, const std::string& path, const std::vector<PlantedText>& texts,
                  WriterEnv& env, FileSink::Mode mode = FileSink::Mode::CreateNew);

// The ".exe" writer: a copy of `chainlink`; with a non-empty Fragment it
// plants "CAPTIONFRAGMENT" (the marker word), "FRAGMENT" and, when
// NextFileName is not empty, "NEXTFILENAME". A decoy is a plain copy.
void SaveProgramFile(const FragmentRequest& request, WriterEnv& env);
// The same with another image of the fragment viewer (tests, other builds).
void WriteProgramFile(std::string_view chainlink, const FragmentRequest& request, WriterEnv& env);

// Writes "Задания.exe" into `folder`, replacing it: a copy of `task` with "LIST" planted,
// every entry of `first_files` followed by CR LF; with an empty list a plain
// copy without "LIST".
void SaveTaskProgram(const std::string& folder, const Lines& first_files, WriterEnv& env);
// The same with another image of the task viewer.
void WriteTaskProgram(std::string_view task, const std::string& folder, const Lines& first_files, WriterEnv& env);

}  // namespace quill
