#include "dialogs.h"

#include "wingui.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <system_error>
#include <thread>

namespace quill::gui {

namespace {

int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED) {
        // Start at the folder of the edit, centred on the window.
        SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
        RECT owner, self;
        GetWindowRect(GetParent(dialog), &owner);
        GetWindowRect(dialog, &self);
        const int w = self.right - self.left, h = self.bottom - self.top;
        SetWindowPos(dialog, nullptr, (owner.left + owner.right - w) / 2, (owner.top + owner.bottom - h) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    }
    return 0;
}

}  // namespace

std::optional<std::string> ChooseFolder(HWND owner, const std::string& start, std::string_view title) {
    const std::wstring from = Widen(start);
    const std::wstring status = Widen(title);
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.lpszTitle = status.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
    info.lpfn = BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(from.c_str());
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    if (!chosen) return std::nullopt;
    std::optional<std::string> folder;
    wchar_t path[MAX_PATH * 4] = {};
    if (SHGetPathFromIDListEx(chosen, path, static_cast<DWORD>(std::size(path)), GPFIDL_DEFAULT)) folder = Narrow(path);
    CoTaskMemFree(chosen);
    return folder;
}

std::optional<std::string> ChooseFile(HWND owner, const window::FileChoice& choice) {
    wchar_t path[MAX_PATH * 4] = {};
    Widen(choice.suggested).copy(path, std::size(path) - 1);
    const std::wstring filter = Widen(choice.filter) + L'\0' + Widen(choice.pattern) + L'\0';
    const std::wstring extension = Widen(choice.extension);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = path;
    ofn.nMaxFile = static_cast<DWORD>(std::size(path));
    ofn.lpstrDefExt = extension.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    if (!choice.save) ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    if (choice.confirm_overwrite) ofn.Flags |= OFN_OVERWRITEPROMPT;
    const BOOL ok = choice.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!ok) return std::nullopt;
    return Narrow(path);
}

void OpenInFileManager(const std::string& path) {
    // On a thread of its own: starting the file manager kept the window's
    // thread 35 to 45 ms under Wine, with "ГОТОВО!" written but the buttons
    // still disabled. Nothing waits for it; it ends with the shell's answer.
    const auto open = [folder = Widen(path)] {
        const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        ShellExecuteW(nullptr, nullptr, folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        if (SUCCEEDED(com)) CoUninitialize();
    };
    try {
        std::thread(open).detach();
    } catch (const std::system_error&) {
        open();  // no thread to spare: the window waits instead
    }
}

}  // namespace quill::gui
