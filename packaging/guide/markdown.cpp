#include "markdown.h"

#include <cctype>
#include <stdexcept>

namespace quill::guide {

namespace {

[[noreturn]] void Refuse(std::size_t line, const std::string& what) {
    throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

std::vector<std::string> SplitLines(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::size_t Indent(const std::string& line) {
    std::size_t n = 0;
    while (n < line.size() && (line[n] == ' ' || line[n] == '\t')) ++n;
    return n;
}

bool IsBlank(const std::string& line) { return Indent(line) == line.size(); }

void AddSpan(std::vector<Span>& spans, std::string text, bool bold) {
    if (text.empty()) return;
    if (!spans.empty() && spans.back().bold == bold)
        spans.back().text += text;
    else
        spans.push_back({std::move(text), bold});
}

// The spans of one block's text: "**" switches bold on and off, `code` is
// bold as it stands, "\" before a punctuation mark takes it as it is.
std::vector<Span> ReadSpans(const std::string& text, std::size_t line) {
    std::vector<Span> spans;
    std::string run;
    bool bold = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size() && std::ispunct(static_cast<unsigned char>(text[i + 1]))) {
            run += text[++i];
        } else if (c == '*') {
            if (i + 1 >= text.size() || text[i + 1] != '*') Refuse(line, "a single \"*\" (italics) is not supported");
            AddSpan(spans, std::move(run), bold);
            run.clear();
            bold = !bold;
            ++i;
        } else if (c == '`') {
            const std::size_t end = text.find('`', i + 1);
            if (end == std::string::npos) Refuse(line, "a \"`\" is not closed");
            AddSpan(spans, std::move(run), bold);
            run.clear();
            AddSpan(spans, text.substr(i + 1, end - i - 1), true);
            i = end;
        } else if (c == ']' && i + 1 < text.size() && text[i + 1] == '(') {
            Refuse(line, "links are not supported");
        } else {
            run += c;
        }
    }
    if (bold) Refuse(line, "a \"**\" is not closed");
    AddSpan(spans, std::move(run), bold);
    return spans;
}

// Appends a line's text to a block's, one blank between lines, blanks
// inside a line kept to one.
void AppendText(std::string& text, std::string_view line) {
    for (char c : line) {
        const bool blank = c == ' ' || c == '\t';
        if (blank && (text.empty() || text.back() == ' ')) continue;
        text += blank ? ' ' : c;
    }
    if (!text.empty() && text.back() != ' ') text += ' ';
}

// "12. text": the number and where the text begins, or 0.
std::size_t NumberedItem(const std::string& line, int& number) {
    std::size_t i = 0;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    if (i == 0 || i > 3 || i + 1 >= line.size() || line[i] != '.' || line[i + 1] != ' ') return 0;
    number = std::stoi(line.substr(0, i));
    return i + 2;
}

}  // namespace

std::vector<Block> ReadMarkdown(std::string_view source) {
    const std::vector<std::string> lines = SplitLines(source);
    std::vector<Block> blocks;
    std::string text;            // the open block's text, still to be read into spans
    std::size_t open_line = 0;   // the line the open block began on; 0: none open
    bool in_code = false;
    const auto close = [&] {
        if (open_line == 0) return;
        while (!text.empty() && text.back() == ' ') text.pop_back();
        blocks.back().spans = ReadSpans(text, open_line);
        text.clear();
        open_line = 0;
    };
    const auto open = [&](std::size_t line, BlockKind kind, int number, std::string_view first) {
        close();
        blocks.push_back({kind, number, {}, {}, {}});
        open_line = line;
        AppendText(text, first);
    };

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t n = i + 1;
        const std::string& line = lines[i];
        if (in_code) {
            if (line == "```")
                in_code = false;
            else
                blocks.back().lines.push_back(line);
            continue;
        }
        if (IsBlank(line)) {
            close();
            continue;
        }
        const std::size_t indent = Indent(line);
        const std::string body = line.substr(indent);
        int number = 0;
        const bool list_marker = body.rfind("- ", 0) == 0 || NumberedItem(body, number) != 0;
        if (indent > 0) {
            const bool in_item = open_line != 0 && (blocks.back().kind == BlockKind::NumberedItem ||
                                                    blocks.back().kind == BlockKind::BulletItem);
            if (in_item && list_marker) Refuse(n, "lists inside lists are not supported");
            if (open_line == 0) Refuse(n, "an indented line begins no block (use ``` for lines shown as they stand)");
            AppendText(text, body);
            continue;
        }
        if (line.rfind("```", 0) == 0) {
            if (line != "```") Refuse(n, "a code block takes no language name");
            close();
            blocks.push_back({BlockKind::Code, 0, {}, {}, {}});
            in_code = true;
        } else if (line[0] == '#') {
            const std::size_t level = line.find_first_not_of('#');
            if (level == std::string::npos || line[level] != ' ') Refuse(n, "a heading needs a blank after its \"#\"");
            if (level > 3) Refuse(n, "headings go three levels deep at most");
            open(n, BlockKind::Heading, static_cast<int>(level), line.substr(level + 1));
            close();
        } else if (line.rfind("![", 0) == 0) {
            const std::size_t middle = line.find("](");
            if (middle == std::string::npos || line.back() != ')' || middle + 2 >= line.size() - 1)
                Refuse(n, "a picture is written ![caption](file) on a line of its own");
            open(n, BlockKind::Picture, 0, line.substr(2, middle - 2));
            blocks.back().path = line.substr(middle + 2, line.size() - middle - 3);
            close();
        } else if (line.rfind("- ", 0) == 0) {
            open(n, BlockKind::BulletItem, 0, line.substr(2));
        } else if (const std::size_t start = NumberedItem(line, number); start != 0) {
            open(n, BlockKind::NumberedItem, number, line.substr(start));
        } else if (line[0] == '>' || line[0] == '|') {
            Refuse(n, "quotes and tables are not supported");
        } else if (line.find_first_not_of('-') == std::string::npos || line.find_first_not_of('=') == std::string::npos ||
                   line.rfind("* ", 0) == 0 || line.rfind("+ ", 0) == 0) {
            Refuse(n, "rules, underlined headings and \"*\" or \"+\" list items are not supported");
        } else if (open_line != 0) {
            AppendText(text, line);  // the block goes on (a list item's text too)
        } else {
            open(n, BlockKind::Paragraph, 0, line);
        }
    }
    if (in_code) Refuse(lines.size(), "a code block is not closed");
    close();
    return blocks;
}

}  // namespace quill::guide
