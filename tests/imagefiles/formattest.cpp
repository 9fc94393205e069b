// Helpers of the image-file tests: the clean-start fixture, temporary files, byte helpers and
// the calls of the independent tools.
#include "tests/imagefiles/formattest.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "core/image.h"
#include "core/text.h"
#include "display/outputpalette.h"
#include "imagefiles/fileio.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/saveimage.h"

// SetUp and TearDown bracket each test: shared loader, file, save and palette state is reset
// first, and the paths Temp recorded in Made are deleted afterwards. The free functions exchange
// plain byte vectors, so a test can write a file with WriteBytes, load it with LoadPath and
// compare ImageRgba with PillowRgba's decoding of the same file. Images from LoadPath and
// MakeImage belong to the test, which destroys them.
void FormatTest::SetUp()
{
    QvTest::SetUp();
    LoaderReset();
    FileIoReset();
    SaveFrontEndReset();
    OutputPaletteReset();
    OutputPaletteAlloc();
    InstallHostRecorder();
}

void FormatTest::TearDown()
{
    // The result of remove is ignored, so a path the test never wrote does no harm.
    for (const std::string& path : Made) {
        remove(path.c_str());
        remove(SafeTempOf(path).c_str());
    }
    OutputPaletteReset();
    LoaderReset();
    QvTest::TearDown();
}

std::string FormatTest::Temp(const char* suffix)
{
    Made.push_back(TempPath(suffix));
    return Made.back();
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    // A failed assertion returns from this helper only; the calling test carries on.
    ASSERT_NE(f, nullptr) << path;
    // An empty vector still leaves an empty file, because fopen has created it.
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

Bytes ReadBytes(const std::string& path)
{
    Bytes bytes;
    FILE* f = fopen(path.c_str(), "rb");
    // A file that cannot be opened gives the same empty result as an empty file.
    if (!f) return bytes;
    uint8_t buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    fclose(f);
    return bytes;
}

// The low byte goes first and bits above 16 are dropped: 0x1234 is appended as 34 12.
void Put16(Bytes& b, uint32_t v)
{
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

ImageRecord* LoadPath(const std::string& path)
{
    char buffer[QV_MAX_PATH];
    snprintf(buffer, sizeof buffer, "%s", path.c_str());
    return LoadImageFile(buffer);
}

Bytes ImageRgba(ImageRecord* image)
{
    Bytes out;
    // A failed lock gives no bytes, so a comparison with real pixels fails.
    if (ImageLock(image)) return out;
    for (int32_t y = 0; y < image->Height; y++) {
        const uint8_t* row = ImagePixel(image, 0, y);
        out.insert(out.end(), row, row + (size_t)image->Width * 4);
    }
    ImageUnlock(image);
    return out;
}

size_t RgbColourCount(ImageRecord* image)
{
    Bytes rgba = ImageRgba(image);
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
    return colours.size();
}

ImageRecord* MakeImage(int32_t width, int32_t height, void (*pattern)(int32_t x, int32_t y, uint8_t* rgba))
{
    ImageRecord* image = ImageCreate(width, height, "test");
    // When the lock fails the image comes back unfilled, not null.
    if (!image || ImageLock(image)) return image;
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) pattern(x, y, ImagePixel(image, x, y));
    ImageUnlock(image);
    return image;
}

bool HaveTool(const char* path)
{
    return access(path, X_OK) == 0;
}

int RunTool(const std::string& command)
{
    // The parentheses make the redirection cover every part of a compound command.
    std::string quiet = "(" + command + ") >/dev/null 2>&1";
    int status = std::system(quiet.c_str());
    // A command ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool PillowRgba(const std::string& path, int32_t* width, int32_t* height, Bytes* rgba)
{
    if (!HaveTool("/usr/bin/python3")) return false;
    std::string raw = path + ".rgba";
    std::string command = "/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                          "im = im.convert('RGBA'); open(sys.argv[2], 'wb').write(im.tobytes()); "
                          "print(im.size[0], im.size[1])\" '" +
                          path + "' '" + raw + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    int w = 0, h = 0;
    int got = fscanf(pipe, "%d %d", &w, &h);
    // Waits for Python to exit, so the raw file is complete before it is read.
    int status = pclose(pipe);
    *rgba = ReadBytes(raw);
    remove(raw.c_str());
    *width = w;
    *height = h;
    return got == 2 && status == 0 && rgba->size() == (size_t)w * h * 4;
}

void WritePatternPpm(const std::string& path, int32_t width, int32_t height)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fprintf(f, "P6\n%d %d\n255\n", width, height);
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            // Both sides must be at least 2, or the division is by zero. At width 300, x = 150
            // gives red 127 and x = 299 gives 255.
            uint8_t rgb[3] = {(uint8_t)(x * 255 / (width - 1)), (uint8_t)(y * 255 / (height - 1)),
                              (uint8_t)((x * 7 + y * 13) & 0xFF)};
            fwrite(rgb, 1, 3, f);
        }
    fclose(f);
}
