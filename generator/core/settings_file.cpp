#include "settings_file.h"

#include "base/files.h"
#include "base/messages.h"
#include "core/input_text.h"
#include "core/variant_code.h"
#include "writers/sink.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace quill {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlankOrControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

// Refuses text that holds a NUL, naming the line: such a file is not text
// whatever its encoding.
void CheckText(std::string_view text) {
    const size_t nul = text.find('\0');
    if (nul == std::string_view::npos) return;
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
    throw SettingsFileError(msg::SettingsNulByte(line));
}

std::string TrimRight(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && IsBlankOrControl(text[end - 1])) --end;
    return std::string(text.substr(0, end));
}

std::string TrimLeft(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size() && IsBlankOrControl(text[begin])) ++begin;
    return std::string(text.substr(begin));
}

}  // namespace

std::string CommaText(const Lines& lines) {
    if (lines.size() == 1 && lines[0].empty()) return "\"\"";
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += ',';
        const std::string& line = lines[i];
        bool quote = false;
        for (char c : line)
            if (c == '"' || c == ',' || IsBlankOrControl(c)) quote = true;
        if (!quote) {
            out += line;
            continue;
        }
        out += '"';
        for (char c : line) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

Lines ParseCommaText(std::string_view value) {
    Lines lines;
    size_t i = 0;
    const auto skip_blanks = [&] {
        while (i < value.size() && IsBlankOrControl(value[i])) ++i;
    };
    skip_blanks();
    while (i < value.size()) {
        std::string field;
        if (value[i] == '"') {
            ++i;
            while (i < value.size()) {
                if (value[i] == '"') {
                    if (i + 1 < value.size() && value[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;  // the closing quote
                    break;
                }
                field += value[i++];
            }
        } else {
            while (i < value.size() && value[i] != ',' && !IsBlankOrControl(value[i])) field += value[i++];
        }
        lines.push_back(std::move(field));
        skip_blanks();
        if (i < value.size() && value[i] == ',') {
            if (i + 1 == value.size()) lines.emplace_back();
            ++i;
            skip_blanks();
        }
    }
    return lines;
}

std::optional<int> ParseIniInteger(std::string_view value) {
    bool negative = false;
    if (!value.empty() && (value[0] == '-' || value[0] == '+')) {
        negative = value[0] == '-';
        value.remove_prefix(1);
    }
    int base = 10;
    if (!value.empty() && value[0] == '$') {
        base = 16;
        value.remove_prefix(1);
    } else if (value.size() >= 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
        base = 16;
        value.remove_prefix(2);
    }
    if (value.empty() || value[0] == '-' || value[0] == '+') return std::nullopt;
    long long magnitude = 0;
    const char* end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, magnitude, base);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    const long long number = negative ? -magnitude : magnitude;
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(number);
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
    for (const Section& s : sections) {
        if (!EqualNoCase(s.name, section)) continue;
        for (const Entry& e : s.entries)
            if (EqualNoCase(e.key, key)) return e.value;
    }
    return std::nullopt;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    Section* target = nullptr;
    for (Section& s : sections)
        if (EqualNoCase(s.name, section)) {
            target = &s;
            break;
        }
    if (!target) target = &sections.emplace_back(Section{std::string(section), {}});
    for (Entry& e : target->entries)
        if (EqualNoCase(e.key, key)) {
            e.value = value;
            return;
        }
    target->entries.push_back({std::string(key), std::string(value)});
}

IniFile ParseIni(std::string_view bytes, unsigned code_page, std::string* encoding) {
    InputText decoded = DecodeInputText(bytes, code_page);
    if (encoding) *encoding = decoded.encoding;
    CheckText(decoded.text);
    IniFile ini;
    IniFile::Section* current = nullptr;
    for (const std::string& raw : SplitLines(decoded.text)) {
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            const std::string name = Trim(std::string_view(line).substr(1, line.size() - 2));
            current = nullptr;
            for (IniFile::Section& s : ini.sections)
                if (EqualNoCase(s.name, name)) current = &s;
            if (!current) current = &ini.sections.emplace_back(IniFile::Section{name, {}});
            continue;
        }
        const size_t equals = line.find('=');
        if (!current || equals == std::string::npos) continue;
        current->entries.push_back(
            {TrimRight(std::string_view(line).substr(0, equals)), TrimLeft(std::string_view(line).substr(equals + 1))});
    }
    return ini;
}

std::string IniText(const IniFile& ini) {
    std::string out(kBom);
    for (const IniFile::Section& s : ini.sections) {
        out += "[" + s.name + "]\r\n";
        for (const IniFile::Entry& e : s.entries) out += e.key + "=" + e.value + "\r\n";
        out += "\r\n";
    }
    return out;
}

const char* TargetName(Target target) { return target == Target::Linux ? "linux" : "windows"; }

std::optional<Target> ParseTarget(std::string_view value) {
    const std::string name = LowerCase(Trim(value));
    if (name == "windows") return Target::Windows;
    if (name == "linux") return Target::Linux;
    return std::nullopt;
}

void StoreSettings(IniFile& ini, const Settings& settings) {
    ini.Set(kSettingsSection, "DirName", CommaText(settings.dir_names));
    ini.Set(kSettingsSection, "FileName", CommaText(settings.file_names));
    ini.Set(kSettingsSection, "StartDir", settings.start_dir);
    ini.Set(kSettingsSection, "Quill", settings.quill_name);
    ini.Set(kSettingsSection, "CountSubDir", std::to_string(settings.count_sub_dir.value()));
    ini.Set(kSettingsSection, "CountSubLevel", std::to_string(settings.count_sub_level.value()));
    ini.Set(kSettingsSection, "Text", CommaText(settings.phrases));
    ini.Set(kSettingsSection, "Target", TargetName(settings.target));
    ini.Set(kSettingsSection, "Seed", settings.seed ? std::to_string(*settings.seed) : std::string());
    ini.Set(kSettingsSection, "AnswerCheck", settings.answer_check ? "1" : "0");
}

void ApplySettings(const IniFile& ini, Settings& settings) {
    std::optional<std::uint64_t> seed;
    if (const auto value = ini.Get(kSettingsSection, "Seed"); value && !Trim(*value).empty()) {
        seed = ParseVariantCode(*value);
        if (!seed)
            throw SettingsFileError(msg::SettingsBadSeed(*value));
    }
    const auto list = [&](const char* key, Lines& lines) {
        lines = ParseCommaText(ini.Get(kSettingsSection, key).value_or(CommaText(lines)));
    };
    const auto text = [&](const char* key, std::string& value) {
        value = ini.Get(kSettingsSection, key).value_or(value);
    };
    const auto number = [&](const char* key, SpinValue& spin) {
        if (const auto value = ini.Get(kSettingsSection, key))
            if (const auto parsed = ParseIniInteger(*value)) spin.Set(*parsed);
    };
    list("DirName", settings.dir_names);
    list("FileName", settings.file_names);
    text("StartDir", settings.start_dir);
    text("Quill", settings.quill_name);
    number("CountSubDir", settings.count_sub_dir);
    number("CountSubLevel", settings.count_sub_level);
    list("Text", settings.phrases);
    if (const auto value = ini.Get(kSettingsSection, "Target"))
        if (const auto target = ParseTarget(*value)) settings.target = *target;
    settings.seed = seed;
    if (const auto value = ini.Get(kSettingsSection, "AnswerCheck"))
        if (const auto on = ParseIniInteger(*value)) settings.answer_check = *on != 0;
}

void SaveSettingsFile(const std::string& path, const Settings& settings, unsigned code_page) {
    IniFile ini;
    if (Exists(path)) ini = ParseIni(ReadFile(path, kMostInputBytes), code_page);
    StoreSettings(ini, settings);
    WriteWholeFile(path, IniText(ini));
}

std::string LoadSettingsFile(const std::string& path, Settings& settings, unsigned code_page) {
    std::string encoding;
    ApplySettings(ParseIni(ReadFile(path, kMostInputBytes), code_page, &encoding), settings);
    return encoding;
}

}  // namespace quill
