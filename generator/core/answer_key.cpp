#include "answer_key.h"

#include "base/answer_check.h"
#include "base/messages.h"
#include "core/record.h"
#include "core/replay.h"
#include "writers/document/answer_sheet.h"
#include "writers/sink.h"

#include <ctime>
#include <string_view>

namespace quill {

Lines ChainPhrases(const Lines& phrases) {
    Lines chains;
    for (const std::string& raw : phrases) {
        const std::string line = Trim(raw);
        if (line.empty()) continue;
        const std::vector<std::string> pieces = Split(line, '|');
        if (pieces.size() < 2) continue;
        std::string whole;
        for (const std::string& piece : pieces) {
            const std::string part = Trim(piece);
            if (part.empty()) continue;
            // No blank before punctuation that starts a piece: "всего|, но".
            const bool punctuation = std::string_view(",.!?;:").find(part[0]) != std::string_view::npos;
            whole += (whole.empty() || punctuation ? "" : " ") + part;
        }
        chains.push_back(whole);
    }
    return chains;
}

namespace {

std::vector<std::string> Normalised(const Lines& phrases) {
    std::vector<std::string> out;
    for (const std::string& phrase : ChainPhrases(phrases)) out.push_back(NormalisePhrase(phrase));
    return out;
}

}  // namespace

std::string TaskAnswerKey(const Generator& g) {
    if (!g.settings.answer_check) return "";
    return AnswerKeyText(MakeAnswerKey(g.variant_code, ChainPhrases(g.settings.phrases)));
}

std::string CompletionCodeOf(std::uint64_t code, const Lines& phrases) {
    return CompletionCode(code, Normalised(phrases));
}

std::string CompletionCodeLine(std::uint64_t code, const Lines& phrases) {
    return msg::CompletionCodeLine(CompletionCodeOf(code, phrases));
}

std::string TodayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    local = *std::localtime(&now);  // the C runtime keeps its result per thread
#else
    localtime_r(&now, &local);
#endif
    char text[16];
    std::strftime(text, sizeof text, "%d.%m.%Y", &local);
    return text;
}

void SaveAnswerSheetFile(const std::string& path, std::uint64_t code, const std::string& folder,
                         const Lines& phrases, const Lines& first_files, const std::string& date,
                         bool answer_check) {
    document::AnswerSheet sheet;
    sheet.code = code;
    if (answer_check) sheet.completion_line = CompletionCodeLine(code, phrases);
    sheet.folder = folder;
    sheet.date = date;
    const Lines chains = ChainPhrases(phrases);
    for (size_t i = 0; i < first_files.size(); ++i)
        sheet.rows.push_back({first_files[i], i < chains.size() ? chains[i] : std::string()});
    MemorySink bytes;
    document::SaveAnswerSheet(sheet, bytes);
    WriteWholeFile(path, bytes.bytes());
}

bool SaveAnswerSheetOfFolder(RunUi& ui, const std::string& folder, const Lines& phrases, const std::string& path) {
    const std::string typed = Trim(folder);
    if (typed.empty()) {
        ui.AddLog(msg::kNoFolderGiven);
        return false;
    }
    const std::string canonical = CanonicalPath(typed);
    std::optional<ExerciseRecord> record;
    try {
        record = ReadRecord(canonical);
    } catch (const RecordError& e) {
        ui.AddLog(msg::RecordDamaged(WithDelim(canonical) + kRecordName, e.what()));
        return false;
    }
    if (!record) {
        ui.AddLog(msg::NoRecordShort(WithDelim(canonical)));
        return false;
    }
    try {
        // The key's chains are the replay's: believed when its record is.
        TrustTree(*record);
        const ReplayResult replay = ReplayExercise(*record, phrases, {});
        if (record->finished) TrustFiles(*record, replay);
        SaveAnswerSheetFile(path, record->code, record->folder, phrases, replay.first_files, TodayText(),
                            record->answer_check);
    } catch (const RecordError& e) {
        ui.AddLog(PhrasesCrc32(phrases) == record->phrases_crc
                      ? msg::RecordNotBelieved(WithDelim(canonical) + kRecordName, e.what())
                      : std::string(e.what()));
        return false;
    }
    ui.AddLog(msg::AnswersSaved(path));
    return true;
}

}  // namespace quill
