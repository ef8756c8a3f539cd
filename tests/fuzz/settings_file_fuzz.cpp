// Fuzz target of the settings-file reader: any bytes either load or are
// refused with SettingsFileError (read as UTF-8, UTF-16 or windows-1251),
// and what loads writes back to the same file.
#include "core/settings_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    quill::IniFile ini;
    try {
        ini = quill::ParseIni(bytes, 1251);
    } catch (const quill::SettingsFileError&) {
        return 0;
    }
    quill::Settings settings;
    try {
        quill::ApplySettings(ini, settings);
    } catch (const quill::SettingsFileError&) {
        // Only a Seed that is not a variant code is refused.
        if (!ini.Get(quill::kSettingsSection, "Seed")) std::abort();
    }

    // Written and read again, a file gives back the same sections and keys.
    const quill::IniFile again = quill::ParseIni(quill::IniText(ini), 1251);
    if (again.sections.size() != ini.sections.size()) std::abort();
    for (std::size_t s = 0; s < ini.sections.size(); ++s) {
        if (again.sections[s].name != ini.sections[s].name) std::abort();
        if (again.sections[s].entries.size() != ini.sections[s].entries.size()) std::abort();
        for (std::size_t e = 0; e < ini.sections[s].entries.size(); ++e)
            if (again.sections[s].entries[e].key != ini.sections[s].entries[e].key ||
                again.sections[s].entries[e].value != ini.sections[s].entries[e].value)
                std::abort();
    }
    // Any list survives its own comma text.
    const quill::Lines lines = quill::SplitLines(bytes);
    if (quill::ParseCommaText(quill::CommaText(lines)) != lines) std::abort();
    return 0;
}
