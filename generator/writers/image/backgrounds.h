// The twelve background pictures of the picture files, drawn by the program
// itself: landscapes and colour fields of 1000 x 500 opaque pixels. Drawing
// uses integer arithmetic only, so a picture has the same pixels on every
// machine and in every build (see BACKGROUNDS.md).
#pragma once

#include "writers/image/canvas.h"

namespace quill {

inline constexpr int kBackgroundCount = 12;
inline constexpr int kBackgroundWidth = 1000;
inline constexpr int kBackgroundHeight = 500;

// Draws background `number`, 0 … kBackgroundCount − 1 (others are taken
// modulo the count). Takes some milliseconds; callers keep the result.
Canvas DrawBackground(int number);

// A short name of each picture, for logs and benchmarks ("sunset sea", …).
const char* BackgroundName(int number);

}  // namespace quill
