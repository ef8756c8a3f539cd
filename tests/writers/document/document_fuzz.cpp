// Fuzz target for the document writers' handling of outside text: the
// fragment and the next path come from the user and may be any bytes.
// Every writer must take them without a fault, and the DOCX text must stay
// well-formed XML characters.
//
// Built with clang and -fsanitize=fuzzer (define QUILL_LIBFUZZER) it is a
// libFuzzer target; otherwise the main below runs a fixed set of tricky
// inputs and a seeded stream of random ones, so CTest can run it.
#include "writers/document/docx.h"
#include "writers/document/document_writer.h"
#include "writers/document/rtf.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % (bytes.size() + 1);
    const quill::FragmentRequest request{bytes.substr(0, cut), "a.docx", bytes.substr(cut), static_cast<int>(size % 3)};
    using quill::document::DocumentKind;
    for (DocumentKind kind : {DocumentKind::Docx, DocumentKind::Rtf, DocumentKind::Pdf}) {
        quill::MemorySink sink;
        quill::WriteDocument(request, kind, static_cast<int>(size % 3), sink);
        if (sink.bytes().empty()) std::abort();
    }
    for (unsigned char c : quill::document::EscapeXml(bytes))
        if (c < 0x20 && c != '\t') std::abort();
    for (unsigned char c : quill::document::EscapeRtf(bytes))
        if (c < 0x20 || c >= 0x80) std::abort();  // RTF body text is 7-bit and on one line
    return 0;
}

#ifndef QUILL_LIBFUZZER
int main() {
    const std::string tricky[] = {
        "", "\\", "{}", "}{\\par", std::string("\0\x01\r\n\t", 5), "\xFF\xFE", "\xC0\x80", "\xED\xA0\x80",
        "\xF4\x90\x80\x80", "😀😀", "<w:t>&amp;", std::string(3000, 'W'), std::string(2000, ' '), "Ёё№«»—€",
    };
    for (const std::string& input : tricky)
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    std::mt19937 engine(20261216);
    for (int round = 0; round < 300; ++round) {
        std::string input(engine() % 400, '\0');
        // Mostly Cyrillic and ASCII bytes, with a share of anything at all.
        const char* const pieces[] = {"Ж", "ё", " ", "a", "\\", "{", "😀", "\xD0", "\x80"};
        std::string text;
        while (text.size() < input.size()) {
            if (engine() % 4 == 0) text += static_cast<char>(engine() % 256);
            else text += pieces[engine() % 9];
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    std::puts("document fuzz inputs passed");
    return 0;
}
#endif
