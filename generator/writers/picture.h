// Picture files (".bmp", ".png", ".jpg"): a 1000 x 500 picture of one of the
// twelve backgrounds with the header, and for a chain file the marker word,
// the fragment and the next path, each on a pale box, and the credit in the
// lower right corner; encoded by the file's extension.
#pragma once

#include "writers/image/backgrounds.h"
#include "writers/image/canvas.h"
#include "writers/request.h"
#include "writers/sink.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quill {

enum class PictureFormat { Bmp, Png, Jpeg };

// The format for a lower-cased extension (".bmp", ".png", ".jpg"), or none.
std::optional<PictureFormat> PictureFormatOf(std::string_view extension);

inline constexpr Rgb kTextBoxColour{255, 255, 230};  // the pale cream box behind each text

// The twelve backgrounds, each drawn on first use, and decoy pictures
// already encoded: a decoy depends only on its background, its format and
// the credit, so a run encodes each at most once.
struct PictureCache {
    std::array<std::optional<Canvas>, kBackgroundCount> backgrounds;
    std::map<std::pair<int, PictureFormat>, std::string> decoys;  // by (background, format)
    std::string decoy_credit;  // the credit the decoys were drawn with
};

// The background `number` (0 … 11), drawn once per cache.
const Canvas& CachedBackground(PictureCache& cache, int number);

// Paints `request` onto a copy of background `background` with the credit
// `credit`: the texts at their places, sizes, weights and colours.
Canvas PaintPicture(const FragmentRequest& request, const Canvas& background, std::string_view credit);

// Encodes `canvas` in `format` into `out`.
void EncodePicture(const Canvas& canvas, PictureFormat format, ByteSink& out);

// The bytes of the picture file for `request` in `format` on background
// `background` (0 … 11). Keeps backgrounds and encoded decoys in
// `env.pictures`, made when missing.
void WritePictureOn(const FragmentRequest& request, PictureFormat format, int background, WriterEnv& env, ByteSink& out);

// The same with the background drawn from `env.random` (Random(12), the only
// number drawn). Returns the background number.
int WritePicture(const FragmentRequest& request, PictureFormat format, WriterEnv& env, ByteSink& out);

// Writes `request.FileName` in the format its extension names, creating or
// replacing it; the background is drawn before the file is created. Throws
// FileError; a file left half-written by an error is removed, so that it
// is not taken for a finished one. Any other extension writes nothing.
void SavePicture(const FragmentRequest& request, WriterEnv& env);

}  // namespace quill
