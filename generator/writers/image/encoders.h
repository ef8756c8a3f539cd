// Canvas encoders: the three picture formats of the exercise, each written
// whole into a ByteSink.
#pragma once

#include "writers/image/canvas.h"
#include "writers/sink.h"

namespace quill {

// Windows bitmap: BITMAPFILEHEADER, BITMAPINFOHEADER (40 bytes, BI_RGB),
// 24 bits per pixel in B G R order, rows bottom-up, each padded with zero
// bytes to a multiple of four; 96 pixels per inch. The canvas holds the
// file as it stands (canvas.h).
void EncodeBmp(const Canvas& canvas, ByteSink& out);

// PNG: truecolour RGB, 8 bits per channel, no alpha, no transparent colour,
// not interlaced; chunks IHDR, IDAT (one zlib stream, cut into chunks of
// kPngChunkSize bytes, the last one shorter) and IEND. Each row gets the
// filter whose output has the smallest sum of absolute values, as libpng
// chooses.
inline constexpr std::size_t kPngChunkSize = 1 << 16;
// The filtered rows are compressed by RowDeflater (deflate.h), which looks
// for repeats of the previous byte and the previous pixel only: with the
// filters summed in one pass, 2.7 times as fast as zlib's run-length
// strategy was, for 4% fewer bytes (bench/bench_pictures, Encode/png).
void EncodePng(const Canvas& canvas, ByteSink& out);

// Baseline JFIF JPEG, Y Cb Cr with 4:2:0 chroma subsampling up to quality
// 90 and none above, the standard quantisation tables scaled for `quality`
// (1 … 100; 0 means 90, others are clamped) as the IJG library scales them,
// the standard Huffman tables. Throws std::runtime_error for a canvas
// without pixels.
inline constexpr int kJpegQuality = 89;
void EncodeJpeg(const Canvas& canvas, ByteSink& out, int quality = kJpegQuality);

}  // namespace quill
