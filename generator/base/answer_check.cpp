#include "answer_check.h"

#include "base/text.h"

namespace quill {

namespace {

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Punctuation, quotation marks and dashes of the scripts a phrase is typed
// in, and characters one does not see (controls, soft hyphen, zero widths,
// direction marks, the byte-order mark).
bool IsDropped(char32_t c) {
    if (c < 0x20 || c == 0x7F) return true;
    if (c < 0x80) return std::string_view("!\"#%&'()*,-./:;?@[\\]_{}`").find(static_cast<char>(c)) != std::string_view::npos;
    switch (c) {
        case 0xA1: case 0xA7: case 0xAB: case 0xAD: case 0xB4: case 0xB6: case 0xB7: case 0xBB: case 0xBF:
        case 0x02BC:  // modifier letter apostrophe
        case 0x2212:  // minus sign, as a dash
        case 0x2060: case 0xFEFF:
            return true;
        default:
            break;
    }
    return (c >= 0x200B && c <= 0x2027) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2030 && c <= 0x205E) ||
           (c >= 0x2E00 && c <= 0x2E4F);
}

// The code point at text[i] and its length; a malformed byte stands for
// itself (length 1) and is never white space or dropped.
char32_t CodePointAt(std::string_view text, size_t i, size_t& length) {
    const auto b = static_cast<unsigned char>(text[i]);
    length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (length == 1 || i + length > text.size() || !IsUtf8(text.substr(i, length))) {
        length = 1;
        return b < 0x80 ? b : 0xFFFFFFFF;
    }
    char32_t c = b & (0xFFu >> (length + 1));
    for (size_t k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    return c;
}

constexpr char32_t kSmallYo = 0x0451;  // ё
constexpr std::string_view kSmallIe = "\xD0\xB5";  // е

std::string SaltOf(std::uint64_t code, std::string_view what) { return std::to_string(code) + ":" + std::string(what); }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string NormalisePhrase(std::string_view phrase) {
    const std::string lower = LowerCase(phrase);
    std::string out;
    bool blank = false;  // white space seen since the last character kept
    for (size_t i = 0, length = 0; i < lower.size(); i += length) {
        const char32_t c = CodePointAt(lower, i, length);
        if (IsWhiteSpace(c)) {
            blank = true;
            continue;
        }
        if (IsDropped(c)) continue;
        if (blank && !out.empty()) out += ' ';
        blank = false;
        if (c == kSmallYo)
            out += kSmallIe;
        else
            out.append(lower, i, length);
    }
    return out;
}

Sha256Digest PhraseDigest(std::string_view normalised, std::uint64_t code, int chain) {
    Sha256Digest digest;
    Pbkdf2Sha256(normalised, SaltOf(code, std::to_string(chain)), kPhraseRounds, digest.data(), digest.size());
    return digest;
}

std::string CompletionCode(std::uint64_t code, const std::vector<std::string>& normalised) {
    std::string phrases;
    for (const std::string& phrase : normalised) phrases += phrase + "\n";
    const Sha256Digest mac = HmacSha256(SaltOf(code, "completion"), phrases);
    const std::uint32_t value = std::uint32_t{mac[0]} << 24 | std::uint32_t{mac[1]} << 16 |
                                std::uint32_t{mac[2]} << 8 | std::uint32_t{mac[3]};
    std::string digits = std::to_string(value % 10000);
    return std::string(4 - digits.size(), '0') + digits;
}

AnswerKey MakeAnswerKey(std::uint64_t code, const std::vector<std::string>& phrases) {
    AnswerKey key;
    key.code = code;
    for (size_t i = 0; i < phrases.size(); ++i)
        key.digests.push_back(PhraseDigest(NormalisePhrase(phrases[i]), code, static_cast<int>(i + 1)));
    return key;
}

std::string AnswerKeyText(const AnswerKey& key) {
    static const char kHex[] = "0123456789abcdef";
    std::string text = std::to_string(key.code) + "\r\n";
    for (const Sha256Digest& digest : key.digests) {
        for (unsigned char b : digest) {
            text += kHex[b >> 4];
            text += kHex[b & 15];
        }
        text += "\r\n";
    }
    return text;
}

std::string ParseAnswerKey(std::string_view text, AnswerKey& out) {
    out = {};
    AnswerKey key;
    const Lines lines = SplitLines(text);
    if (lines.empty()) return "the answer key is empty";
    const std::string code = Trim(lines[0]);
    if (code.empty() || code.size() > 19 || code.find_first_not_of("0123456789") != std::string::npos)
        return "its first line is not a variant code";
    for (char c : code) key.code = key.code * 10 + static_cast<std::uint64_t>(c - '0');
    for (size_t n = 1; n < lines.size(); ++n) {
        const std::string line = Trim(lines[n]);
        if (line.size() != 2 * Sha256Digest().size())
            return "line " + std::to_string(n + 1) + " is not 64 hexadecimal digits";
        Sha256Digest digest;
        for (size_t i = 0; i < digest.size(); ++i) {
            const int high = HexValue(line[2 * i]), low = HexValue(line[2 * i + 1]);
            if (high < 0 || low < 0) return "line " + std::to_string(n + 1) + " is not 64 hexadecimal digits";
            digest[i] = static_cast<unsigned char>(high << 4 | low);
        }
        key.digests.push_back(digest);
    }
    out = std::move(key);
    return "";
}

}  // namespace quill
