#include "web_page.h"

#include "base/text.h"
#include "writers/text_file.h"

namespace quill {

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

void WriteWebPage(const FragmentRequest& request, WriterEnv& env, ByteSink& out) {
    const auto backgrounds = Split("Azure,MintCream,LightCyan,LightYellow", ',');
    const auto headings = Split("DarkRed,Maroon,Green,Navy,Purple", ',');
    const std::string& background = backgrounds[static_cast<size_t>((*env.random)(4))];
    const std::string& heading = headings[static_cast<size_t>((*env.random)(5))];

    Lines lines = {
        "<!DOCTYPE html>",
        "<html>",
        "<head>",
        "<meta charset=\"UTF-8\">",
        "<title>" + EscapeHtml(FileNameOf(request.FileName)) + "</title>",
        "<meta name=\"description\" content=\"Сайт учителя информатики " + EscapeHtml(env.credit_address) + "\">",
        "<style type=\"text/css\">",
        "body { font-family: Arial, Verdana; font-size: 18pt; }",
        Format("body { background-color: %s; }", {background}),
        Format("h1 { color: %s; }", {heading}),
        "h1 { text-shadow: 1px 1px 2px #555555; }",
        "</style>",
        "<body oncopy=\"return false;\">",
        "<h1>ЭТО ВЕБ-СТРАНИЦА.</h1>",
    };
    if (!request.Fragment.empty()) {
        lines.push_back(std::string("<p>") + MarkerWord(request) + "<br>");
        lines.push_back("<b>" + EscapeHtml(request.Fragment) + "</b></p>");
        if (!request.NextFileName.empty()) {
            lines.push_back("<p>СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:<br>");
            lines.push_back("<b>" + EscapeHtml(request.NextFileName) + "</b></p>");
        }
    }
    lines.push_back("</body>");
    lines.push_back("</html>");
    WriteUtf8Lines(out, lines);
}

void SaveWebPage(const FragmentRequest& request, WriterEnv& env) {
    MemorySink page;
    WriteWebPage(request, env, page);
    WriteNewFile(request.FileName, page.bytes(), env.store, env.sums);
}

}  // namespace quill
