// The system's dialogs the generator window shows, and the file manager.
#pragma once

#include <windows.h>

#include "window/pages.h"

#include <optional>
#include <string>
#include <string_view>

namespace quill::gui {

// The folder dialog with the status line `title`, starting at `start` and
// centred on `owner`: the chosen folder, or nothing on Cancel.
std::optional<std::string> ChooseFolder(HWND owner, const std::string& start, std::string_view title);

// The save or open dialog `choice` describes: the chosen file, or nothing on Cancel.
std::optional<std::string> ChooseFile(HWND owner, const window::FileChoice& choice);

// The shell opens a folder window for `path`, on a thread of its own; its
// result is not looked at.
void OpenInFileManager(const std::string& path);

}  // namespace quill::gui
