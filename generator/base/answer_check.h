// Checking a pupil's phrase in the task program, which carries no phrase:
// only a salted, stretched hash of each chain's phrase. The generator makes
// the hashes and the viewers compare against them with this same code, so
// both normalise and hash alike. Portable, without exceptions.
//
//   NormalisePhrase        the form a typed phrase and its answer are compared in
//   PhraseDigest           the hash of a normalised phrase for one chain
//   CompletionCode         the four digits shown when every phrase is found
//   AnswerKey              what the task program carries: AnswerKeyText /
//                          ParseAnswerKey, its planted text both ways
#pragma once

#include "base/sha256.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// The name of the task program's planted answer key.
inline constexpr const char* kAnswerKeyName = "ANSWERS";

// PBKDF2 rounds of one phrase: a check takes a few milliseconds here and
// stays well under a tenth of a second on an old classroom PC, while a
// word list tried against the planted hashes costs as many checks.
inline constexpr std::uint32_t kPhraseRounds = 10000;

// The phrase in the form answers are compared in: lower case (LowerCase),
// "ё" as "е", punctuation, quotation marks, dashes and invisible format
// characters dropped, every run of white space (spaces, tabs, line breaks,
// no-break spaces) one blank, none at the ends. "Привет, мир!" and
// "привет  мир" both give "привет мир". Malformed UTF-8 bytes stay.
std::string NormalisePhrase(std::string_view phrase);

// The hash of a normalised phrase as chain `chain` (from 1) of the exercise
// of variant code `code`: PBKDF2-HMAC-SHA-256 of the phrase, salted with
// "<code>:<chain>", kPhraseRounds rounds, 32 bytes.
Sha256Digest PhraseDigest(std::string_view normalised, std::uint64_t code, int chain);

// The completion code of an exercise: four decimal digits ("0042") from the
// variant code and every chain's normalised phrase in order. Without the
// phrases it cannot be had, so the task program finds it only once all of
// them are typed right.
std::string CompletionCode(std::uint64_t code, const std::vector<std::string>& normalised);

// The task program's answer key: the variant code and one digest per chain.
struct AnswerKey {
    std::uint64_t code = 0;
    std::vector<Sha256Digest> digests;  // chain 1 first
};

// The key for these phrases (normalised here) of the exercise of `code`.
AnswerKey MakeAnswerKey(std::uint64_t code, const std::vector<std::string>& phrases);

// The planted text: the code in decimal, then one line of 64 lower-case
// hexadecimal digits per chain, every line ending in CR LF. ASCII, so it
// reads the same in any code page.
std::string AnswerKeyText(const AnswerKey& key);

// Reads a planted text (line breaks CR LF, LF or CR, blanks at line ends
// ignored). Returns "" and fills `out`, or says what is wrong and leaves
// `out` empty.
std::string ParseAnswerKey(std::string_view text, AnswerKey& out);

}  // namespace quill
