// Calls of ImageMagick, ffmpeg and OpenImageIO that decode a fixture for comparison.
#include "tests/imagefiles/toolpixels.h"

#include <cstdio>

// Returns false when a tool is missing or fails, or when the byte count is off; samples may
// already be filled by then, so use them only on true.
bool MagickSamples(const std::string& file, const char* map, int depth, int32_t* width, int32_t* height,
                   Bytes* samples)
{
    if (!HaveTool("/usr/bin/convert") || !HaveTool("/usr/bin/identify")) return false;
    std::string raw = TempPath(".raw");
    FILE* pipe = popen(("/usr/bin/identify -format '%w %h' '" + file + "' 2>/dev/null").c_str(), "r");
    if (!pipe) return false;
    int got = fscanf(pipe, "%d %d", width, height);
    pclose(pipe);
    // MSB puts the high byte of 16-bit samples first, whatever the host's byte order.
    std::string command = "/usr/bin/convert '" + file + "' -depth " + std::to_string(depth) + " -endian MSB " +
                          map + ":'" + raw + "'";
    int rc = RunTool(command);
    *samples = ReadBytes(raw);
    remove(raw.c_str());
    // "gray" is one channel despite its four letters; other maps have one letter per channel. 10 x
    // 4 "rgb" at depth 16 expects 10 * 4 * 3 * 2 = 240 bytes.
    size_t channels = std::string(map) == "gray" ? 1 : std::string(map).size();
    size_t expected = (size_t)*width * *height * channels * (depth / 8);
    return got == 2 && rc == 0 && samples->size() == expected;
}

// Raw video has no header to give its size, so the caller passes the expected byte count.
bool FfmpegSamples(const std::string& file, const char* inputFormat, const char* pixelFormat, size_t bytes,
                   Bytes* samples)
{
    if (!HaveTool("/usr/bin/ffmpeg")) return false;
    std::string raw = TempPath(".raw");
    // With a null inputFormat, ffmpeg detects the format itself.
    std::string input = inputFormat ? std::string("-f ") + inputFormat + " " : std::string();
    int rc = RunTool("/usr/bin/ffmpeg -y -loglevel error " + input + "-i '" + file + "' -f rawvideo -pix_fmt " +
                     pixelFormat + " '" + raw + "'");
    *samples = ReadBytes(raw);
    remove(raw.c_str());
    return rc == 0 && samples->size() == bytes;
}

bool HaveOiio(void)
{
    return HaveTool("/usr/bin/oiiotool");
}

bool OiioRgba(const std::string& file, const char* channels, int32_t* width, int32_t* height, Bytes* rgba)
{
    if (!HaveOiio()) return false;
    std::string png = TempPath(".png");
    int rc = RunTool("/usr/bin/oiiotool '" + file + "' --ch " + channels + " -d uint8 -o '" + png + "'");
    // The PNG carries the dimensions; if oiiotool fails, the outputs stay untouched.
    bool ok = rc == 0 && PillowRgba(png, width, height, rgba);
    remove(png.c_str());
    return ok;
}
