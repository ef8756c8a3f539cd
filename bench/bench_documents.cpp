// How long a DOCX, an RTF and a PDF take to make in memory, and how large
// they come out; and how much the decoy cache saves on a written decoy.
#include "base/files.h"
#include "writers/document/document_writer.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using quill::document::DocumentKind;

const quill::FragmentRequest kChainFile{"Плохой учитель преподносит истину, хороший учит её находить",
                                        "C:\\Упражнение\\папка\\отчёт.docx",
                                        "C:\\Упражнение\\другая папка\\следующий файл.rtf", 1};
const quill::FragmentRequest kDecoy{"", "C:\\Упражнение\\папка\\отчёт.docx", "", 0};

void Document(benchmark::State& state, DocumentKind kind, const quill::FragmentRequest& request) {
    std::size_t size = 0;
    for (auto _ : state) {
        quill::MemorySink sink;
        quill::WriteDocument(request, kind, 1, sink);
        size = sink.bytes().size();
        benchmark::DoNotOptimize(sink.bytes().data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}

BENCHMARK_CAPTURE(Document, Docx, DocumentKind::Docx, kChainFile)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Document, Rtf, DocumentKind::Rtf, kChainFile)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Document, Pdf, DocumentKind::Pdf, kChainFile)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Document, DocxDecoy, DocumentKind::Docx, kDecoy)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Document, RtfDecoy, DocumentKind::Rtf, kDecoy)->Unit(benchmark::kMicrosecond);

// A PDF whose fragment is one word of N characters with no break in it, as
// a pasted link or a key held down gives: laying it out must take time in
// proportion to its length, not its square.
void PdfLongWord(benchmark::State& state) {
    const quill::FragmentRequest request{std::string(static_cast<std::size_t>(state.range(0)), 'W'), "x.pdf",
                                         "C:\\next.docx", 1};
    for (auto _ : state) {
        quill::MemorySink sink;
        quill::WriteDocument(request, DocumentKind::Pdf, 1, sink);
        benchmark::DoNotOptimize(sink.bytes().data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(PdfLongWord)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond)->Complexity();

// Decoys written to disk through the dispatch entry, as a run writes them:
// with the cache (the writer's own) and with it emptied before every file.
void DecoyFiles(benchmark::State& state, const char* name, bool cached) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "quill-bench-documents";
    fs::create_directories(dir);
    quill::Random random(1);
    quill::WriterEnv env;
    env.random = &random;
    const quill::FragmentRequest request{"", quill::FromPath(dir / name), "", 0};
    for (auto _ : state) {
        if (!cached) env.document_cache.clear();
        quill::SaveToDOCFile(request, env);
    }
    fs::remove_all(dir);
}

BENCHMARK_CAPTURE(DecoyFiles, DocxCached, "d.docx", true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DecoyFiles, DocxUncached, "d.docx", false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DecoyFiles, RtfCached, "d.rtf", true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DecoyFiles, RtfUncached, "d.rtf", false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DecoyFiles, PdfCached, "d.pdf", true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DecoyFiles, PdfUncached, "d.pdf", false)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
