#include "common/resource_text.h"

#include "common/app.h"
#include "common/text_decode.h"

#include <windows.h>

namespace quill::viewers {
namespace {

std::u16string DecodeAnsi(std::string_view bytes) {
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    if (n <= 0) return {};
    std::u16string out(static_cast<std::size_t>(n), u'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, reinterpret_cast<wchar_t*>(out.data()), n);
    return out;
}

// The resource's bytes; false when it is missing or cannot be loaded.
bool LoadOwnResource(const wchar_t* name, std::string_view* bytes) {
    HRSRC info = FindResourceW(nullptr, name, MAKEINTRESOURCEW(10));  // RT_RCDATA, any language
    if (!info) return false;
    HGLOBAL data = LoadResource(nullptr, info);
    if (!data) return false;
    const void* p = LockResource(data);
    const DWORD size = SizeofResource(nullptr, info);
    if (!p && size != 0) return false;
    *bytes = std::string_view(static_cast<const char*>(p), size);
    return true;
}

}  // namespace

bool HasResource(const wchar_t* name) { return FindResourceW(nullptr, name, MAKEINTRESOURCEW(10)) != nullptr; }

std::wstring ReadResourceText(const wchar_t* name) {
    std::string_view bytes;
    if (!LoadOwnResource(name, &bytes)) {
        std::wstring message = L"Не найден ";
        message += name;
        MessageBoxW(ApplicationMainWindow(), message.c_str(), ApplicationTitle().c_str(), MB_OK);
        return {};
    }
    return ToWide(NormaliseResourceText(DecodeResourceBytes(bytes, DecodeAnsi)));
}

}  // namespace quill::viewers
