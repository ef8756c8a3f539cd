#include "target_paths.h"

#include "core/chains.h"
#include "base/files.h"

namespace quill {

namespace {

constexpr std::string_view kProgramExtension = ".exe";

bool IsProgram(const std::string& plan) { return LowerCase(ExtensionOf(plan)) == kProgramExtension; }

}  // namespace

bool PlannedFileExists(const Generator& g, const std::string& plan) {
    if (g.settings.target == Target::Windows) return PathTaken(g, plan);
    if (g.made.count(LowerCase(plan))) return true;
    const auto placed = g.placed.disk_of.find(plan);
    if (placed != g.placed.disk_of.end() && g.files->EntryExists(placed->second)) return true;
    return g.files->EntryExists(plan) && !g.placed.disk_paths.count(plan);
}

std::string PlaceFile(Generator& g, const std::string& plan, const std::function<bool(const std::string&)>& reserved) {
    if (g.settings.target == Target::Windows) return plan;
    const std::string extension = IsProgram(plan) ? "" : ExtensionOf(plan);
    const std::string base = plan.substr(0, plan.size() - ExtensionOf(plan).size());
    const auto taken = [&](const std::string& path) { return g.files->EntryExists(path) || reserved(path); };
    std::string path = base + extension;
    for (int number = 100; taken(path); ++number) path = base + std::to_string(number) + extension;
    g.placed.disk_of[plan] = path;
    g.placed.disk_paths.insert(path);
    return path;
}

}  // namespace quill
