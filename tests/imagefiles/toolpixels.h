// Decodings by independent tools for the tests of the still readers: ImageMagick's raw
// samples, ffmpeg's raw frames and OpenImageIO's channels, each as plain bytes.
#pragma once
#include <cstdint>
#include <string>

#include "tests/imagefiles/formattest.h"

// ImageMagick's samples of the file (a frame like "x.psd[1]" allowed) in the channel order
// of map ("rgb", "rgba", "cmyk", "gray"), 8 or 16 bits (16-bit samples most significant byte
// first); false when the tool is missing or fails.
bool MagickSamples(const std::string& file, const char* map, int depth, int32_t* width, int32_t* height,
                   Bytes* samples);
// ffmpeg's decoding of a picture of known size into raw frames of the pixel format.
bool FfmpegSamples(const std::string& file, const char* inputFormat, const char* pixelFormat, size_t bytes,
                   Bytes* samples);
// OpenImageIO's 8-bit values of the channels ("R,G,B" or "A") as RGBA bytes (grey for one
// channel, alpha 255); stored values, not un-premultiplied.
bool OiioRgba(const std::string& file, const char* channels, int32_t* width, int32_t* height, Bytes* rgba);
bool HaveOiio(void);
