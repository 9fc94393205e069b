// The compositor beside independent tools: full-opacity layers in the separable modes
// against ImageMagick's -compose and libvips' composite2, and the glow's mask growth against
// ImageMagick's diamond dilation. Skipped where a tool is missing.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "layers/composite.h"
#include "layers/layermodes.h"
#include "tests/layers/layerfixture.h"

using LayerInteropTest = LayerTest;

// One size for all pictures, masks and matrices. The writers put it in their headers and ReadPnm
// refuses any other, so a tool that crops or enlarges fails the comparison.
enum { IW = 96, IH = 64 };

// Inside single quotes the shell takes a path as one literal word, spaces included, provided the
// path has no single quote itself.
static std::string Quote(const std::string& s)
{
    return "'" + s + "'";
}

// bench/ holds the permissive policy file for the reference tool.
static std::string MagickPrefix(void)
{
    std::string policy = SourceDir() + "/bench";
    // An assignment written before a command holds for that command alone. The trailing space lets
    // callers append their arguments directly.
    return "MAGICK_CONFIGURE_PATH=" + Quote(policy) + " /usr/bin/convert -limit thread 1 ";
}

// Three channels give a binary P6 file, one channel a P5. The bytes must number IW * IH *
// channels, row by row, since that is what the header promises.
static bool WritePnm(const std::string& path, const std::vector<uint8_t>& bytes, int channels)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fprintf(f, "P%d\n%d %d\n255\n", channels == 3 ? 6 : 5, IW, IH);
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that it runs even after a short write; its own result counts too,
    // because buffered bytes may fail to reach the disk only then.
    return fclose(f) == 0 && ok;
}

// The next number of a PNM header, past blanks and "#" comment lines; -1 at the end.
static int HeaderNumber(FILE* f)
{
    // Reading a number also consumes the one character after it. After the last header number that
    // is the single blank before the pixels, so the file then stands at the first pixel byte.
    int c = fgetc(f);
    while (c == '#' || c == ' ' || c == '\n' || c == '\r' || c == '\t') {
        if (c == '#')
            while (c != '\n' && c != EOF) c = fgetc(f);
        c = fgetc(f);
    }
    int v = -1;
    // The -1 marks that no digit has been seen: "96" goes from -1 to 9 to 96, while a missing
    // number stays -1 and fails the caller's comparison.
    for (; c >= '0' && c <= '9'; c = fgetc(f)) v = (v < 0 ? 0 : v * 10) + (c - '0');
    return v;
}

// An 8-bit P5 or P6 file of the test size; empty when it is something else.
static std::vector<uint8_t> ReadPnm(const std::string& path, int channels)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    bool typeOk = fgetc(f) == 'P' && fgetc(f) == (channels == 3 ? '6' : '5');
    // Separate declarators are evaluated left to right, which keeps the header's order of width,
    // height and maximum.
    int w = HeaderNumber(f), h = HeaderNumber(f), maxval = HeaderNumber(f);
    if (typeOk && w == IW && h == IH && maxval == 255) {
        bytes.resize((size_t)IW * IH * channels);
        // A truncated file gives an empty vector, which the callers' comparisons then reject.
        if (fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    }
    fclose(f);
    return bytes;
}

// Two busy opaque pictures that reach both ends of every channel.
static uint8_t Channel(int x, int y, int c, int which)
{
    // A fixed hash of position, channel and picture, so each run compares the same pixels. The
    // products stay near 25 million at most and cannot overflow an int.
    unsigned h = (unsigned)(x * 7919 + y * 104729 + c * 1299709 + which * 15485863);
    h ^= h >> 11;
    h *= 2654435761u;
    // Picture 0 ramps down the rows and picture 1 across the columns. Dividing by the size less
    // one makes the last step land on 255: 95 * 255 / 95.
    int ramp = which ? (x * 255 / (IW - 1)) : (y * 255 / (IH - 1));
    // One hash bit picks the ramp or eight other hash bits, so smooth values and noise alternate
    // irregularly.
    return (uint8_t)((h >> 24) & 1 ? ramp : (h >> 16) & 255);
}

static std::vector<uint8_t> Picture(int which)
{
    std::vector<uint8_t> rgb((size_t)IW * IH * 3);
    for (int y = 0; y < IH; y++)
        for (int x = 0; x < IW; x++)
            for (int c = 0; c < 3; c++) rgb[((size_t)y * IW + x) * 3 + c] = Channel(x, y, c, which);
    return rgb;
}

static void FillLayer(ImageRecord* layer, const std::vector<uint8_t>& rgb)
{
    for (int y = 0; y < IH; y++)
        for (int x = 0; x < IW; x++) {
            const uint8_t* p = &rgb[((size_t)y * IW + x) * 3];
            SetPixel(layer, x, y, Rgba(p[0], p[1], p[2], 255));
        }
}

// The result is 0 only when the shell ran and the command ended with status 0. A program that is
// not found gives a nonzero status, which is how the tests notice that vips is missing.
static int RunQuietly(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

TEST_F(LayerInteropTest, SeparableModesAgainstImageMagickAndVips)
{
    // convert is looked for at the fixed path that MagickPrefix uses, vips through the search
    // path. Either one alone is enough to run the test.
    bool magick = access("/usr/bin/convert", X_OK) == 0, vips = RunQuietly("vips --version") == 0;
    if (!magick && !vips) GTEST_SKIP() << "neither /usr/bin/convert nor vips is installed";
    std::vector<uint8_t> base = Picture(0), top = Picture(1);
    std::string basePath = TempPath("-base.ppm"), topPath = TempPath("-top.ppm");
    ASSERT_TRUE(WritePnm(basePath, base, 3));
    ASSERT_TRUE(WritePnm(topPath, top, 3));
    // Our products of two bytes truncate where the tools round (one level), and a raised
    // channel stops one level short of the new value: together at most 2 levels apart.
    const int tolerance = 2;
    struct Case {
        int32_t Mode;
        const char* Magick;   // null: no such operator
        const char* Vips;
    } cases[] = {
        {LAYER_MODE_MULTIPLY, "Multiply", "multiply"},
        {LAYER_MODE_SCREEN, "Screen", "screen"},
        {LAYER_MODE_OVERLAY, "Overlay", "overlay"},
        {LAYER_MODE_HARD_LIGHT, "HardLight", "hard-light"},
        {LAYER_MODE_DARKEN, "Darken", "darken"},
        {LAYER_MODE_LIGHTEN, "Lighten", "lighten"},
        {LAYER_MODE_ABSOLUTE_DIFFERENCE, "Difference", "difference"},
        {LAYER_MODE_ADD, "LinearDodge", nullptr},
        {LAYER_MODE_BURN, "LinearBurn", nullptr},
    };
    std::string outPath = TempPath("-out.ppm"), vipsPath = TempPath("-out.v");
    for (const Case& c : cases) {
        ImageRecord* master = MakeMaster(IW, IH);
        // The layer added first is the nearest, so the picture under test must go in before its
        // base. Swapped, Overlay would act as Hard Light and the other way round.
        FillLayer(AddLayer(master, IW, IH, 0, c.Mode), top);
        FillLayer(AddLayer(master, IW, IH, 0, LAYER_MODE_NORMAL), base);
        Composite(master);
        for (int tool = 0; tool < 2; tool++) {
            const char* op = tool ? c.Vips : c.Magick;
            if (!op || !(tool ? vips : magick)) continue;
            // The composite may carry an alpha band, so the second vips command keeps bands 0 to
            // 2, the colours, for the PPM.
            std::string command = tool ? "VIPS_CONCURRENCY=1 vips composite2 " + Quote(basePath) + " " + Quote(topPath) +
                                             " " + Quote(vipsPath) + " " + op + " && vips extract_band " +
                                             Quote(vipsPath) + " " + Quote(outPath) + " 0 --n 3"
                                       : MagickPrefix() + Quote(basePath) + " " + Quote(topPath) + " -compose " + op +
                                             " -composite -depth 8 " + Quote(outPath);
            ASSERT_EQ(RunQuietly(command), 0) << command;
            std::vector<uint8_t> theirs = ReadPnm(outPath, 3);
            ASSERT_EQ(theirs.size(), (size_t)IW * IH * 3) << op;
            int worst = 0;
            for (int i = 0; i < IW * IH; i++) {
                // A pixel holds red in its lowest byte and alpha in its highest, so shifting by 8
                // * k matches the file's R, G, B order.
                uint32_t ours = PixelAt(master, i % IW, i / IW);
                for (int k = 0; k < 3; k++) {
                    int d = abs((int)((ours >> (8 * k)) & 255) - (int)theirs[(size_t)i * 3 + k]);
                    worst = d > worst ? d : worst;
                }
                ASSERT_EQ(ours >> 24, 255u);
            }
            EXPECT_LE(worst, tolerance) << LayerModeName(c.Mode) << " against " << (tool ? "vips " : "ImageMagick ") << op;
        }
        ImageDestroy(master);
    }
    // A file that was never written, such as the .v file without vips, just makes remove fail, and
    // that result is ignored.
    for (const std::string& path : {basePath, topPath, outPath, vipsPath}) remove(path.c_str());
}

static bool WriteMatrix(const std::string& path, const std::vector<double>& values)
{
    FILE* f = fopen(path.c_str(), "w");
    if (!f) return false;
    // The text matrix starts with its width and height. Four decimals hold sixteenths exactly, as
    // 1/16 is 0.0625.
    fprintf(f, "%d %d\n", IW, IH);
    for (int y = 0; y < IH; y++)
        for (int x = 0; x < IW; x++) fprintf(f, "%.4f%c", values[(size_t)y * IW + x], x == IW - 1 ? '\n' : ' ');
    return fclose(f) == 0;
}

// A warp layer of smooth displacements in sixteenths, all sampling inside the picture, beside
// libvips' bilinear remapping of the same picture to the same positions. Both interpolate
// linearly between the same four pixels; vips rounds where we truncate: one level apart.
TEST_F(LayerInteropTest, WarpSamplesAsBilinearRemapping)
{
    if (RunQuietly("vips --version") != 0) GTEST_SKIP() << "vips is not installed";
    std::vector<uint8_t> picture = Picture(0);
    std::vector<double> sx((size_t)IW * IH), sy((size_t)IW * IH);
    ImageRecord* master = MakeMaster(IW, IH);
    // Added before the picture, so the warp lies above it and displaces it.
    ImageRecord* warp = AddLayer(master, IW, IH, 0, LAYER_MODE_WARP);
    FillLayer(AddLayer(master, IW, IH, 0, LAYER_MODE_NORMAL), picture);
    for (int y = 0; y < IH; y++)
        for (int x = 0; x < IW; x++) {
            // Sixteenths in 0..15 on each axis, drifting by less than a pixel or two.
            int dx16 = (x * 7 + y * 3) % 40 - 20, dy16 = (x * 5 + y * 11) % 36 - 18;
            int px = x * 16 + dx16, py = y * 16 + dy16;
            // A position outside the range falls back to no shift: at x = 0, y = 0, dx16 is -20
            // and becomes 0. Up to column IW - 2 the right neighbour exists; the last column sits
            // on a whole position, where a neighbour has no weight.
            if (px < 0 || px > (IW - 2) * 16) dx16 = 0, px = x * 16;
            if (py < 0 || py > (IH - 2) * 16) dy16 = 0, py = y * 16;
            // Displacements are stored with 32768 added, so no shift is 0x8000 and a shift of 5
            // sixteenths is 0x8005. Red and green take the high and low byte of x, blue and alpha
            // those of y.
            uint32_t vx = (uint32_t)(2048 * 16 + dx16), vy = (uint32_t)(2048 * 16 + dy16);
            SetPixel(warp, x, y, (vx >> 8) | (vx & 255) << 8 | (vy >> 8) << 16 | (vy & 255) << 24);
            sx[(size_t)y * IW + x] = px / 16.0;
            sy[(size_t)y * IW + x] = py / 16.0;
        }
    Composite(master);
    std::string in = TempPath("-pic.ppm"), mx = TempPath("-x.mat"), my = TempPath("-y.mat"), vx = TempPath("-x.v"),
                vy = TempPath("-y.v"), index = TempPath("-i.v"), mapped = TempPath("-m.v"), out = TempPath("-m.ppm");
    ASSERT_TRUE(WritePnm(in, picture, 3));
    ASSERT_TRUE(WriteMatrix(mx, sx));
    ASSERT_TRUE(WriteMatrix(my, sy));
    // The two matrices become one two-band index image, x first, which mapim reads as source
    // positions. The export makes the setting hold for each command of the chain, and the cast
    // brings the result back to bytes.
    std::string command = "export VIPS_CONCURRENCY=1; vips matrixload " + Quote(mx) + " " + Quote(vx) +
                          " && vips matrixload " + Quote(my) + " " + Quote(vy) + " && vips bandjoin \"" + vx + " " +
                          vy + "\" " + Quote(index) + " && vips mapim " + Quote(in) + " " + Quote(mapped) + " " +
                          Quote(index) + " --interpolate bilinear && vips cast " + Quote(mapped) + " " + Quote(out) +
                          " uchar";
    ASSERT_EQ(RunQuietly(command), 0) << command;
    std::vector<uint8_t> theirs = ReadPnm(out, 3);
    ASSERT_EQ(theirs.size(), picture.size());
    int worst = 0;
    for (int i = 0; i < IW * IH; i++) {
        uint32_t ours = PixelAt(master, i % IW, i / IW);
        for (int k = 0; k < 3; k++) {
            int d = abs((int)((ours >> (8 * k)) & 255) - (int)theirs[(size_t)i * 3 + k]);
            worst = d > worst ? d : worst;
        }
    }
    EXPECT_LE(worst, 1);
    for (const std::string& path : {in, mx, my, vx, vy, index, mapped, out}) remove(path.c_str());
}

TEST_F(LayerInteropTest, MaskGrowthIsImageMagicksDiamondDilation)
{
    if (access("/usr/bin/convert", X_OK) != 0) GTEST_SKIP() << "/usr/bin/convert is not installed";
    std::vector<uint8_t> mask((size_t)IW * IH, 0);
    // The step depends on the position (0, 97, 200 and so on), which scatters the seeds over rows
    // and columns. The seed at 0 also tests growth at a corner.
    for (int i = 0; i < IW * IH; i += 97 + (i % 13)) mask[(size_t)i] = 255;
    // The middle row is rewritten with a seed in every ninth column. Those stay apart after one or
    // two passes and meet after five.
    for (int x = 0; x < IW; x++) mask[(size_t)(IH / 2) * IW + x] = x % 9 ? 0 : 255;
    std::string inPath = TempPath("-mask.pgm"), outPath = TempPath("-grown.pgm");
    ASSERT_TRUE(WritePnm(inPath, mask, 1));
    for (int32_t passes : {1, 2, 5}) {
        std::vector<uint8_t> ours = mask;
        // The mask grows in place, so each pass count starts from a fresh copy.
        ASSERT_EQ(ExpandMaskPlane(ours.data(), IW, IH, passes), 0);
        std::string command = MagickPrefix() + Quote(inPath) + " -morphology Dilate:" + std::to_string(passes) +
                              " Diamond -depth 8 " + Quote(outPath);
        ASSERT_EQ(RunQuietly(command), 0) << command;
        // Growth sets whole bytes, so the planes must match exactly. An unreadable result file
        // comes back empty and fails here too.
        EXPECT_EQ(ours, ReadPnm(outPath, 1)) << passes << " passes";
    }
    remove(inPath.c_str());
    remove(outPath.c_str());
}
