// The fonts the writers draw and embed, carried inside the generator so that
// a file comes out the same on every machine. Liberation fonts have the
// metrics of Arial and Times New Roman.
#pragma once

#include <string_view>

namespace quill::fonts {

// TrueType file bytes. Each font is carried compressed and inflated on first
// use (safe from any thread); throws std::runtime_error if that fails.
std::string_view ArialRegular();         // Liberation Sans Regular
std::string_view ArialBold();            // Liberation Sans Bold
std::string_view TimesNewRomanRegular(); // Liberation Serif Regular

// DejaVu Sans, for the characters the fonts above lack: symbols, arrows,
// dingbats, many emoticons.
std::string_view FallbackSans();

}  // namespace quill::fonts
