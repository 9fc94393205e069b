// Shared helpers of the image-file tests: a fixture that starts every reader and writer
// clean, temporary files that are removed afterwards, byte-level file helpers, and the
// independent tools (Pillow, ImageMagick, netpbm, ffmpeg, pngcheck) for interop checks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/testutil.h"

struct ImageRecord;

typedef std::vector<uint8_t> Bytes;

class FormatTest : public QvTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A temporary path that TearDown removes (with the temporary file a save may have left beside it).
    std::string Temp(const char* suffix);
    std::vector<std::string> Made;
};

void WriteBytes(const std::string& path, const Bytes& bytes);
Bytes ReadBytes(const std::string& path);

// Little-endian fields appended to a byte vector.
void Put16(Bytes& b, uint32_t v);
void Put32(Bytes& b, uint32_t v);

// Loads through the dispatcher; null when it failed.
ImageRecord* LoadPath(const std::string& path);
// The RGBA bytes of an image, row 0 first.
Bytes ImageRgba(ImageRecord* image);
// How many different RGB colours the image's pixels hold (alpha left out).
size_t RgbColourCount(ImageRecord* image);
// A new image filled by pattern(x, y, rgba).
ImageRecord* MakeImage(int32_t width, int32_t height, void (*pattern)(int32_t x, int32_t y, uint8_t* rgba));

// The tool is there and executable.
bool HaveTool(const char* path);
// Runs a shell command quietly; its exit status.
int RunTool(const std::string& command);
// Decodes any file with Pillow to RGBA; false when Pillow is missing or cannot read it.
bool PillowRgba(const std::string& path, int32_t* width, int32_t* height, Bytes* rgba);
// Writes a width x height PPM with a varied pattern that independent tools start from.
void WritePatternPpm(const std::string& path, int32_t width, int32_t height);
