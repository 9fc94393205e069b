// Interop tests of the reduced renders: the same photo-like picture reduced by us and by
// ImageMagick, netpbm and Pillow. Palettes and dither patterns differ between programs, so
// the tests compare each result's mean error against the source, not pixels.
#include "display/rendercolors.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "display/outputpalette.h"
#include "display/palette.h"
#include "display/quantise.h"
#include "tests/testutil.h"

namespace {

const int32_t W = 192, H = 144;

struct Picture {
    int32_t Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;
};

bool HaveTool(const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    fclose(f);
    return true;
}

bool WritePpm(const std::string& path, const Picture& pic)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fprintf(f, "P6\n%d %d\n255\n", pic.Width, pic.Height);
    bool ok = fwrite(pic.Rgb.data(), 1, pic.Rgb.size(), f) == pic.Rgb.size();
    return fclose(f) == 0 && ok;
}

// Reads a binary PPM with maxval 255 (what every tool here writes for 8-bit input).
bool ReadPpm(const std::string& path, Picture* pic)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    int w = 0, h = 0, maxval = 0;
    bool ok = fscanf(f, "P6 %d %d %d", &w, &h, &maxval) == 3 && maxval == 255 && w > 0 && h > 0 && w <= 4096 &&
              h <= 4096 && fgetc(f) != EOF;
    if (ok) {
        pic->Width = w, pic->Height = h;
        pic->Rgb.resize((size_t)w * h * 3);
        ok = fread(pic->Rgb.data(), 1, pic->Rgb.size(), f) == pic->Rgb.size();
    }
    fclose(f);
    return ok;
}

// Smooth shading, hard edges and a little grain, as a photograph has.
Picture PhotoLike(void)
{
    Picture pic;
    pic.Width = W, pic.Height = H;
    pic.Rgb.resize((size_t)W * H * 3);
    RandomSeed(7);
    for (int32_t y = 0; y < H; y++)
        for (int32_t x = 0; x < W; x++) {
            double u = (double)x / W, v = (double)y / H;
            double r = 120 + 100 * sin(6.0 * u + 1.0) * cos(3.0 * v);
            double g = 90 + 80 * v + 40 * sin(9.0 * u * v);
            double b = 60 + 150 * u * (1 - v);
            if ((x - 120) * (x - 120) + (y - 50) * (y - 50) < 900) r = 230, g = 200, b = 40;
            if (x > 20 && x < 70 && y > 80 && y < 130) r = 30 + x, g = 60, b = 170 - y / 2;
            int grain = RandomNext() % 9 - 4;
            uint8_t* p = &pic.Rgb[((size_t)y * W + x) * 3];
            p[0] = (uint8_t)ClampInt((int32_t)r + grain, 0, 255);
            p[1] = (uint8_t)ClampInt((int32_t)g + grain, 0, 255);
            p[2] = (uint8_t)ClampInt((int32_t)b + grain, 0, 255);
        }
    return pic;
}

double MeanError(const Picture& a, const Picture& b)
{
    if (a.Rgb.size() != b.Rgb.size() || a.Rgb.empty()) return 1e9;
    double sum = 0;
    for (size_t i = 0; i < a.Rgb.size(); i++) sum += std::abs((int)a.Rgb[i] - (int)b.Rgb[i]);
    return sum / (double)a.Rgb.size();
}

int RunCommand(const std::string& command)
{
    return std::system((command + " 2>/dev/null").c_str());
}

}  // namespace

class RenderInteropTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        QuantReset();
        OutputPaletteReset();
        ASSERT_EQ(OutputPaletteAlloc(), 0);
        Source = PhotoLike();
        SourcePath = TempPath(".ppm");
        ASSERT_TRUE(WritePpm(SourcePath, Source));
    }
    void TearDown() override
    {
        remove(SourcePath.c_str());
        for (const std::string& p : Made) remove(p.c_str());
        QuantFreeTables();
        OutputPaletteFree();
        QvTest::TearDown();
    }
    std::string Temp(const char* suffix)
    {
        Made.push_back(TempPath(suffix));
        return Made.back();
    }
    // Our render of the source, expanded back to RGB through the palette planes.
    Picture Ours(int32_t code, int32_t choice, int32_t ordered, int32_t percent)
    {
        ImageRecord* im = ImageCreate(W, H, "src");
        EXPECT_EQ(ImageLock(im), 0);
        for (int32_t y = 0; y < H; y++)
            for (int32_t x = 0; x < W; x++) {
                uint8_t* p = ImagePixel(im, x, y);
                const uint8_t* s = &Source.Rgb[((size_t)y * W + x) * 3];
                p[0] = s[0], p[1] = s[1], p[2] = s[2], p[3] = 255;
            }
        ImageUnlock(im);
        uint8_t* index = RenderImageColors(im, Red, Green, Blue, code, choice, ordered, 1, percent);
        Picture out;
        if (index) {
            out.Width = W, out.Height = H;
            out.Rgb.resize((size_t)W * H * 3);
            for (int32_t i = 0; i < W * H; i++) {
                out.Rgb[i * 3] = Red[index[i]];
                out.Rgb[i * 3 + 1] = Green[index[i]];
                out.Rgb[i * 3 + 2] = Blue[index[i]];
            }
            MemFree(index);
        }
        ImageDestroy(im);
        return out;
    }
    // A 256 x 1 picture of the planes, the form -remap and pnmremap take a palette in.
    std::string PalettePicture(const uint8_t* red, const uint8_t* green, const uint8_t* blue, int n)
    {
        Picture pal;
        pal.Width = n, pal.Height = 1;
        for (int i = 0; i < n; i++) pal.Rgb.insert(pal.Rgb.end(), {red[i], green[i], blue[i]});
        std::string path = Temp(".ppm");
        EXPECT_TRUE(WritePpm(path, pal));
        return path;
    }
    Picture Tool(const std::string& command, const std::string& outPath)
    {
        Picture out;
        EXPECT_EQ(RunCommand(command), 0) << command;
        EXPECT_TRUE(ReadPpm(outPath, &out)) << command;
        return out;
    }

    Picture Source;
    std::string SourcePath;
    std::vector<std::string> Made;
    uint8_t Red[256], Green[256], Blue[256];
};

TEST_F(RenderInteropTest, ChosenPaletteWithDiffusionErrsLikeTheAdaptiveReducers)
{
    Picture ours = Ours(1, RENDER_PAL_CHOOSE, 0, 100);
    double oursError = MeanError(ours, Source);
    ASSERT_LT(oursError, 1e8);
    struct Reducer {
        const char* Tool;
        const char* Command;   // %s: source, %s: output
    } reducers[] = {
        {"/usr/bin/convert", "MAGICK_THREAD_LIMIT=1 /usr/bin/convert %s -dither FloydSteinberg -colors 256 %s"},
        {"/usr/bin/pnmquant", "/usr/bin/pnmquant -fs 256 %s > %s"},
        {"/usr/bin/python3", "/usr/bin/python3 -c \"import sys; from PIL import Image; "
                             "Image.open(sys.argv[1]).quantize(256, dither=Image.Dither.FLOYDSTEINBERG)"
                             ".convert('RGB').save(sys.argv[2])\" %s %s"},
    };
    int ran = 0;
    for (const Reducer& r : reducers) {
        if (!HaveTool(r.Tool)) continue;
        std::string out = Temp(".ppm");
        std::string command = r.Command;
        size_t at = command.find("%s");
        command.replace(at, 2, SourcePath);
        command.replace(command.find("%s", at + SourcePath.size()), 2, out);
        double toolError = MeanError(Tool(command, out), Source);
        // Our palette takes well-separated colours in scan order rather than splitting the
        // colour distribution, so it may err somewhat more than a median cut; a mean error
        // more than 1.5 times theirs plus one level would mean a broken selection or dither.
        EXPECT_LT(oursError, toolError * 1.5 + 1.0) << r.Tool << ": ours " << oursError << ", theirs " << toolError;
        printf("  256 colours, diffusion: ours %.2f, %s %.2f\n", oursError, r.Tool, toolError);
        ran++;
    }
    if (!ran) GTEST_SKIP() << "no reference reducer installed";
}

TEST_F(RenderInteropTest, CallerPaletteWithoutDitherMatchesNearestColours)
{
    if (!HaveTool("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick missing";
    // A palette of 256 colours spread over the cube, not aligned to our 4-level cells.
    for (int i = 0; i < 256; i++)
        Red[i] = (uint8_t)((i * 37) % 251), Green[i] = (uint8_t)((i * 91 + 13) % 253), Blue[i] = (uint8_t)((i * 53 + 7) % 241);
    std::string palette = PalettePicture(Red, Green, Blue, 256);
    Picture ours = Ours(1, RENDER_PAL_CALLER, 0, 0);
    std::string out = Temp(".ppm");
    Picture theirs = Tool("MAGICK_THREAD_LIMIT=1 /usr/bin/convert " + SourcePath + " -dither None -remap " + palette +
                              " " + out,
                          out);
    double oursError = MeanError(ours, Source), toolError = MeanError(theirs, Source);
    // Our inverse map answers per 4 x 4 x 4 cell, so a colour may get a neighbour of its
    // nearest entry; ImageMagick matches in its own way too: allow one level of mean error more.
    EXPECT_LT(oursError, toolError + 1.0) << "ours " << oursError << ", ImageMagick " << toolError;
    printf("  caller palette, no dither: ours %.2f, ImageMagick %.2f\n", oursError, toolError);
}

TEST_F(RenderInteropTest, DefaultPaletteDiffusionErrsLikeRemapWithTheSamePalette)
{
    if (!HaveTool("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick missing";
    uint8_t r[256], g[256], b[256];
    FillDefaultPalettePlanes(r, g, b);
    std::string palette = PalettePicture(r, g, b, 245);
    Picture ours = Ours(1, RENDER_PAL_DEFAULT, 0, 100);
    std::string out = Temp(".ppm");
    Picture theirs = Tool("MAGICK_THREAD_LIMIT=1 /usr/bin/convert " + SourcePath + " -dither FloydSteinberg -remap " +
                              palette + " " + out,
                          out);
    double oursError = MeanError(ours, Source), toolError = MeanError(theirs, Source);
    // Our diffusion carries half the error to one neighbour instead of Floyd-Steinberg's four
    // weights and snaps near-greys to the ramp: the same palette, a comparable error.
    EXPECT_LT(oursError, toolError * 1.5 + 1.0) << "ours " << oursError << ", ImageMagick " << toolError;
    printf("  default palette, diffusion: ours %.2f, ImageMagick %.2f\n", oursError, toolError);
}

TEST_F(RenderInteropTest, OrderedDefaultPaletteErrsLikePpmditherOnTheSameCube)
{
    if (!HaveTool("/usr/bin/ppmdither") || !HaveTool("/usr/bin/pamdepth")) GTEST_SKIP() << "netpbm missing";
    Picture ours = Ours(1, RENDER_PAL_DEFAULT, 1, 100);
    std::string out = Temp(".ppm");
    Picture theirs = Tool("/usr/bin/ppmdither -red 7 -green 8 -blue 4 " + SourcePath + " | /usr/bin/pamdepth 255 > " + out, out);
    double oursError = MeanError(ours, Source), toolError = MeanError(theirs, Source);
    // Both dither to a 7 x 8 x 4 cube with fixed threshold tables (ours adds the grey ramp):
    // the errors of the two patterns should be of the same size.
    EXPECT_LT(oursError, toolError * 1.25 + 1.0) << "ours " << oursError << ", ppmdither " << toolError;
    printf("  ordered default cube: ours %.2f, ppmdither %.2f\n", oursError, toolError);
}
