// The placed-source operations against Pillow's ImageChops, Place's columns, Combine's ties and
// Key In's key; Tiler's best fit and its cells over a generated sequence; Add Texture and Apply
// Canvas at their plain settings; DOF of two identical images; the whole-image blur.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "areas/areasettings.h"
#include "areas/selection.h"
#include "core/gausskernel.h"
#include "core/hooks.h"
#include "core/transfer.h"
#include "display/outline.h"
#include "opframework/opregion.h"
#include "ops/colour/blur.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/geometryops.h"
#include "services/generationstate.h"
#include "tests/mattemodel.h"
#include "tests/ops/filtertest.h"
#include "tests/ops/qvoptest.h"

namespace {

class ComposeTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        AddImagesMode = 0, SubtractOnGray = 0, CombineMode = 0, PlaceOnlyInArea = 0;
        MergeWarpToShape = MergeReflect = TextureTile = 0;
        TilerCellsX = TilerCellsY = TilerCellX = TilerCellY = 1, TilerPriority = 0, TilerScaling = 100, TilerAlign = 0;
        TextureIntensity = 100;
        CanvasRadius = 20, CanvasAmount = 10, CanvasTile = 1, CanvasTransparency = 10, CanvasEmboss = 10, CanvasGrayEmboss = 0;
        DofAperture = 20;
    }
    // The whole image of the view selected, with its centre and half sizes.
    static void SelectWhole(int32_t view)
    {
        SelectAll(view);
        ImageRecord* image = ImageOf(view);
        SelectionCentre[0] = image->Width / 2, SelectionCentre[1] = image->Height / 2;
        SelectionRadii[0] = image->Width / 2, SelectionRadii[1] = image->Height / 2;
    }
    int RunOn(int32_t opId, int32_t view)
    {
        SelectWhole(view);
        SetMask(view, [](int32_t, int32_t) { return (uint8_t)255; });
        CurrentOpId = opId;
        return RunOperationOnView(nullptr, view);
    }
    static std::string Rgb(const std::string& rgba)
    {
        std::string s;
        for (size_t i = 0; i < rgba.size(); i += 4) s += rgba.substr(i, 3);
        return s;
    }
};

// Every operation of the group runs through qvop with a second image as its source: the
// replacing ones give the image its new size, the others change its pixels.
TEST_F(ComposeTest, EveryOperationRunsThroughQvop)
{
    const int32_t w = 40, h = 30;
    std::vector<uint32_t> photo, source;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const uint32_t grain = (uint32_t)((x * 7 + y * 13) % 5) * 9;
            photo.push_back(0xFF000000u | (uint32_t)(40 + x * 4 + grain) | (uint32_t)(60 + y * 5) << 8 | 150u << 16);
            const uint32_t v = x < w / 2 ? (uint32_t)((x * 31 + y * 17) % 7) * 36 : 128;   // sharp on the left only
            source.push_back(0xFF000000u | v | (255 - v) << 8 | v << 16);
        }
    const std::string in = Temp(".pam"), second = Temp(".pam");
    ASSERT_EQ(qvoptest::WritePam(in, w, h, photo), 0);
    ASSERT_EQ(qvoptest::WritePam(second, w, h, source), 0);
    const struct {
        int32_t Op;
        const char* Name;
        const char* Arguments;
        int32_t Width, Height;
    } cases[] = {
        {3214, "Extend", "--area 9761 --set 17100=1 --set 17090=2 --set 17110=20", 40, 50},
        {3171, "Clip", "--set 13230=1 --region 5,4,24,19", 20, 16},
        {3173, "Enlarge", "--set 13550=1 --set 13530=80 --set 13540=60", 80, 60},
        {3174, "Reduce", "--set 13650=1 --set 13630=20 --set 13640=15", 20, 15},
        {3242, "SPercent", "--set 17330=1 --set 17204=50", 20, 15},
        {3243, "SPixel", "--set 17328=1 --set 17206=16", 16, 12},
        {3236, "Tiler", "--set 17303=2 --set 17304=2 --set 17307=1", w, h},
        {3254, "DOF", "", w, h},
        {3172, "Merge", "", w, h},
        {3177, "Key In", "--set 13810=128 --set 13820=127 --set 13830=128", w, h},
        {3175, "Place", "", w, h},
        {3163, "Add Images", "", w, h},
        {3202, "Multiply", "", w, h},
        {3164, "Subtract", "", w, h},
        {3165, "Combine", "", w, h},
        {3158, "Apply Canvas", "", w, h},
        {3719, "Add Texture", "", w, h},
    };
    for (const auto& c : cases) {
        const std::string out = Temp(".pam");
        qvoptest::QvopRun run = qvoptest::Qvop(c.Op, in, out, std::string(c.Arguments) + " --source " + second);
        ASSERT_EQ(run.Status, 0) << c.Name << ": " << run.Output;
        EXPECT_EQ(run.Output, "result 0\n") << c.Name;
        int32_t ow = 0, oh = 0;
        std::vector<uint32_t> result = qvoptest::ReadWords(out, &ow, &oh);
        EXPECT_EQ(ow, c.Width) << c.Name;
        EXPECT_EQ(oh, c.Height) << c.Name;
        if (ow == w && oh == h) {
            EXPECT_NE(result, photo) << c.Name;
        }
    }
}

const char* ChopsScript = R"PY(
import sys
from PIL import Image, ImageChops
w, h = int(sys.argv[1]), int(sys.argv[2])
b = Image.frombytes('RGB', (w, h), open(sys.argv[3], 'rb').read())
s = Image.frombytes('RGB', (w, h), open(sys.argv[4], 'rb').read())
outs = [ImageChops.add(s, b, scale=2), ImageChops.add(s, b), ImageChops.add(s, b, offset=-127),
        ImageChops.subtract(b, s, offset=127), ImageChops.difference(s, b), ImageChops.multiply(s, b)]
for i, o in enumerate(outs):
    open(sys.argv[5] + str(i), 'wb').write(o.tobytes())
print("ok")
)PY";

TEST_F(ComposeTest, AddImagesSubtractAndMultiplyMatchImageChops)
{
    if (!HavePillow()) GTEST_SKIP() << "Pillow missing";
    const int32_t w = 17, h = 11;
    int32_t sourceView = NoiseView(w, h, 7);
    std::string b = Rgb(Pixels(ImageOf(NoiseView(w, h, 3)))), s = Rgb(Pixels(ImageOf(sourceView)));
    std::string out = Temp(".chop");
    for (int i = 0; i < 6; i++) Files.push_back(out + std::to_string(i));   // the script writes its six results
    char args[64];
    snprintf(args, sizeof args, "%d %d ", (int)w, (int)h);
    ASSERT_EQ(Python(ChopsScript, args + WriteBytes(b) + " " + WriteBytes(s) + " " + out), "ok\n");
    struct Case {
        int32_t OpId, Mode, Tolerance;
    } cases[] = {{3163, 0, 0}, {3163, 1, 0}, {3163, 2, 0}, {3164, 1, 0}, {3164, 0, 0}, {3202, 0, 1}};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const Case& c = cases[i];
        SetUp();
        int32_t view = NoiseView(w, h, 3);
        SourceImage = ImageOf(NoiseView(w, h, 7));
        AddImagesMode = c.Mode, SubtractOnGray = c.Mode;
        ASSERT_EQ(RunOn(c.OpId, view), 0);
        std::string ours = Rgb(Pixels(ImageOf(view))), theirs = FileText(out + std::to_string(i));
        ASSERT_EQ(ours.size(), theirs.size());
        int32_t worst = 0;
        for (size_t k = 0; k < ours.size(); k++) worst = std::max(worst, std::abs((uint8_t)ours[k] - (uint8_t)theirs[k]));
        EXPECT_LE(worst, c.Tolerance) << "case " << i;
    }
}

// Add Images, Subtract and Multiply, a span at a time where they can: the result from the
// pixels alone, with another source or the image as its own (read from the undo copy); undo
// gives the image back byte for byte, and so does a stop at any checked row.
int StopAtPump, PumpCalls;
int StoppingPump(void)
{
    if (++PumpCalls == StopAtPump) RequestProgressAbort();
    return 0;
}

TEST_F(ComposeTest, ArithmeticRunsAreUndoneByteForByte)
{
    struct Case {
        int32_t OpId, Mode;
        int OwnSource, Stop;   // the image is its own source; the progress call that stops the run, 0 none
    } cases[] = {{3163, 1, 0, 0}, {3163, 0, 1, 0}, {3163, 2, 1, 0}, {3164, 0, 0, 0}, {3164, 1, 1, 0}, {3202, 0, 0, 0},
                 {3163, 1, 0, 1}, {3163, 1, 0, 3}, {3164, 1, 1, 2}};
    for (const Case& c : cases) {
        SetUp();
        AddImagesMode = c.Mode, SubtractOnGray = c.Mode;
        int32_t view = NoiseView(19, 30, 3);
        ImageRecord* image = ImageOf(view);
        SourceImage = c.OwnSource ? image : ImageOf(NoiseView(19, 30, 8));
        std::string before = Pixels(image);
        // The result from the pixels alone: one to one at full mask over an opaque source.
        std::string source = Pixels(SourceImage), want = before;
        for (size_t i = 0; i < want.size(); i++) {
            if (i % 4 == 3) continue;
            const int32_t s = (uint8_t)source[i], b = (uint8_t)before[i];
            int32_t n = c.OpId == 3202 ? (int32_t)((float)s * ((float)b * 0.003921569f))
                        : c.OpId == 3164 ? (c.Mode ? b + 127 - s : std::abs(s - b))
                        : c.Mode == 0    ? (s + b) / 2
                        : c.Mode == 1    ? s + b
                                         : s + b - 127;
            want[i] = (char)std::min(255, std::max(0, n));
        }
        PumpCalls = 0, StopAtPump = c.Stop;
        int (*const pump)(void) = Host.ProgressPump;
        if (c.Stop) Host.ProgressPump = StoppingPump;
        const int rc = RunOn(c.OpId, view);
        Host.ProgressPump = pump;
        const std::string name = std::to_string(c.OpId) + " mode " + std::to_string(c.Mode) + " own " + std::to_string(c.OwnSource);
        if (c.Stop) {
            EXPECT_EQ(rc, 1) << name << " stop " << c.Stop;
            EXPECT_EQ(Pixels(image), before) << name << " stop " << c.Stop;
            continue;
        }
        ASSERT_EQ(rc, 0) << name;
        EXPECT_EQ(Pixels(image), want) << name;
        EXPECT_EQ(UndoImage(image), 0) << name;
        EXPECT_EQ(Pixels(image), before) << name;
    }
}

TEST_F(ComposeTest, PlaceCentresOddAndEvenSources)
{
    struct Case {
        int32_t Width;
        std::vector<int32_t> Columns;   // source column written at cx - 2 ..
    } cases[] = {{5, {1, 2, 3, 4, 4}}, {4, {0, 1, 2, 3}}};
    for (const Case& c : cases) {
        SetUp();
        int32_t view = MakeView(20, 10, [](int32_t, int32_t) { return 0xFF000000u; });
        SourceImage = ImageOf(MakeView(c.Width, 3, [](int32_t x, int32_t) { return 0xFF000000u | (uint32_t)(x * 10 + 1); }));
        ASSERT_EQ(RunOn(3175, view), 0);
        ImageRecord* image = ImageOf(view);
        EXPECT_EQ(At(image, 7, 5) & 0xFF, 0u);
        for (size_t k = 0; k < c.Columns.size(); k++)
            EXPECT_EQ(At(image, 8 + (int32_t)k, 5), 0xFF000000u | (uint32_t)(c.Columns[k] * 10 + 1))
                << c.Width << " column " << k;
        EXPECT_EQ(At(image, 8 + (int32_t)c.Columns.size(), 5) & 0xFF, 0u);
        EXPECT_EQ(SelectionBox[0], 8);
        EXPECT_EQ(SelectionBox[2], 8 + (int32_t)c.Columns.size() - 1);
    }
}

// Place of a half-transparent source through a mask of every level onto an opaque picture,
// with and without alpha: every pixel stays opaque (the union of an opaque pixel with any
// coverage is opaque), its colour Matte's mix at the level alpha x mask / 255.
TEST_F(ComposeTest, PlaceOfAHalfTransparentSourceKeepsAnOpaquePictureOpaque)
{
    constexpr uint32_t under = 0xFF1E140Au, over = 0x803264C8u;   // (10, 20, 30), (200, 100, 50, 128)
    for (int16_t alpha = 0; alpha <= 1; alpha++) {
        SetUp();
        CoreHooks.TargetIsOpaque = [] { return ActionImage && !ActionImage->HasAlpha ? 1 : 0; };
        int32_t view = MakeView(16, 16, [](int32_t, int32_t) { return under; }, alpha);
        SourceImage = ImageOf(MakeView(16, 16, [](int32_t, int32_t) { return over; }, 1));
        PlaceOnlyInArea = 1;
        SelectWhole(view);
        SetMask(view, [](int32_t x, int32_t y) { return (uint8_t)(y * 16 + x); });
        CurrentOpId = 3175;
        ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
        ImageRecord* image = ImageOf(view);
        for (int32_t y = 0; y < 16; y++)
            for (int32_t x = 0; x < 16; x++) {
                const int level = y * 16 + x;
                const uint32_t got = At(image, x, y);
                EXPECT_EQ(got >> 24, 255u) << "alpha " << alpha << " mask level " << level;
                EXPECT_EQ(got, mattemodel::Matte(under, over, 128 * level / 255))
                    << "alpha " << alpha << " mask level " << level;
            }
    }
}

// Merge's rows by integer arithmetic: four source rows over ten image rows are repeated, never
// blended; with Tile the rows repeat, Reflect turning every second block over, and Reflect
// without Tile changes nothing.
TEST_F(ComposeTest, MergeRowsRepeatTileAndReflect)
{
    struct Case {
        int32_t Tile, Reflect;
        int32_t Rows[10];   // the source row each image row takes
    } cases[] = {{0, 0, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3}},
                 {0, 1, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3}},
                 {1, 0, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}},
                 {1, 1, {0, 1, 2, 3, 3, 2, 1, 0, 0, 1}}};
    const uint32_t under = 0xFF102030u;
    for (const Case& c : cases) {
        SetUp();
        int32_t view = MakeView(6, 10, [](int32_t, int32_t) { return under; });
        // Each source row one colour across its columns, so only the row shows.
        SourceImage = ImageOf(MakeView(6, 4, [](int32_t, int32_t y) { return 0xFF000000u | (uint32_t)(y * 60 + 20); }));
        TextureTile = c.Tile, MergeReflect = c.Reflect;
        ASSERT_EQ(RunOn(3172, view), 0);
        ImageRecord* image = ImageOf(view);
        for (int32_t y = 0; y < 10; y++)
            for (int32_t x : {0, 3, 5})
                EXPECT_EQ(At(image, x, y), 0xFF000000u | (uint32_t)(c.Rows[y] * 60 + 20))
                    << "tile " << c.Tile << " reflect " << c.Reflect << " at " << x << "," << y;
    }
}

// Warp to Shape fits each source row to the mask's extent in that image row: the source's
// first column lands on the row's first selected pixel and its last on the last.
TEST_F(ComposeTest, MergeWarpToShapeFitsEachRowToTheMask)
{
    const uint32_t under = 0xFF000000u, red = 0xFF0000FFu, blue = 0xFFFF0000u;
    int32_t view = MakeView(20, 6, [](int32_t, int32_t) { return under; });
    SourceImage = ImageOf(MakeView(5, 6, [](int32_t x, int32_t) { return x == 0 ? red : x == 4 ? blue : 0xFF00FF00u; }));
    MergeWarpToShape = 1;
    SelectWhole(view);
    // Row y selects columns 2 + y .. 17 - y.
    SetMask(view, [](int32_t x, int32_t y) { return (uint8_t)(x >= 2 + y && x <= 17 - y ? 255 : 0); });
    CurrentOpId = 3172;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    ImageRecord* image = ImageOf(view);
    for (int32_t y = 0; y < 6; y++) {
        EXPECT_EQ(At(image, 1 + y, y), under) << y;
        EXPECT_EQ(At(image, 2 + y, y), red) << y;
        EXPECT_EQ(At(image, 17 - y, y), blue) << y;
        EXPECT_EQ(At(image, 18 - y, y), under) << y;
    }
}

TEST_F(ComposeTest, CombineKeepsTiesInBothModes)
{
    for (int32_t mode = 0; mode <= 1; mode++) {
        SetUp();
        CombineMode = mode;
        // Sums: image 30 + 30 + 30 everywhere; source 90 (tie), 120 (lighter) or 60 (darker) by column.
        int32_t view = MakeView(3, 3, [](int32_t, int32_t) { return 0xFF1E1E1Eu; });
        SourceImage = ImageOf(MakeView(3, 3, [](int32_t x, int32_t) {
            return x == 0 ? 0xFF1E1E1Eu : x == 1 ? 0xFF282828u : 0xFF141414u;
        }));
        ASSERT_EQ(RunOn(3165, view), 0);
        ImageRecord* image = ImageOf(view);
        EXPECT_EQ(At(image, 0, 1), 0xFF1E1E1Eu);
        EXPECT_EQ(At(image, 1, 1), mode ? 0xFF1E1E1Eu : 0xFF282828u);
        EXPECT_EQ(At(image, 2, 1), mode ? 0xFF141414u : 0xFF1E1E1Eu);
    }
}

TEST_F(ComposeTest, KeyInLeavesTheKeyColourAndReplacesTheRest)
{
    KeyColor[0] = 0, KeyColor[1] = 0, KeyColor[2] = 255;
    KeyRgbRange[0] = KeyRgbRange[1] = KeyRgbRange[2] = 20;
    KeyInOnSource = 1, KeyInInverse = 0, KeyInSoftReplace = 1;
    int32_t view = MakeView(8, 8, [](int32_t, int32_t) { return 0xFF808080u; });
    SourceImage = ImageOf(MakeView(8, 8, [](int32_t x, int32_t) { return x < 4 ? 0xFFFF0000u : 0xFF00FF00u; }));
    ASSERT_EQ(RunOn(3177, view), 0);
    ImageRecord* image = ImageOf(view);
    EXPECT_EQ(At(image, 1, 4), 0xFF808080u);   // the key colour: unchanged
    EXPECT_EQ(At(image, 6, 4), 0xFF00FF00u);   // far from it: replaced
}

TEST_F(ComposeTest, TilerBestFitCentresAWideSourceThirteenRowsDown)
{
    int32_t w = 0, h = 0;
    TilerBestFit(200, 100, 50, 50, &w, &h);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 25);
    int32_t view = MakeView(100, 100, [](int32_t, int32_t) { return 0xFF000000u; });
    SourceImage = ImageOf(MakeView(200, 100, [](int32_t, int32_t) { return 0xFFFFFFFFu; }));
    TilerCellsX = TilerCellsY = 2, TilerAlign = 1;
    ASSERT_EQ(RunOn(3236, view), 0);
    ImageRecord* image = ImageOf(view);
    const uint32_t tile = 0xFFFFFFFFu;   // opaque at full level: the tile's own pixel
    EXPECT_EQ(At(image, 0, 12), 0xFF000000u);
    EXPECT_EQ(At(image, 0, 13), tile);
    EXPECT_EQ(At(image, 49, 37), tile);
    EXPECT_EQ(At(image, 49, 38), 0xFF000000u);
    EXPECT_EQ(At(image, 50, 20), 0xFF000000u);   // never into the next cell
}

// Undo keeps the current cell only, and gives the image back byte for byte.
TEST_F(ComposeTest, TilerUndoKeepsItsCellAndGivesTheImageBack)
{
    int32_t view = MakeView(41, 30, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 5 + y * 3); });
    ImageRecord* image = ImageOf(view);
    SourceImage = ImageOf(MakeView(7, 9, [](int32_t x, int32_t y) { return 0xFF00FF00u | (uint32_t)(x * y); }));
    TilerCellsX = 2, TilerCellsY = 3, TilerCellX = 2, TilerCellY = 3, TilerPriority = 1;
    const std::string before = Pixels(image);
    ASSERT_EQ(RunOn(3236, view), 0);
    ASSERT_NE(Pixels(image), before);
    ImageRecord* level = UndoStack[0];
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->OriginX, 20);
    EXPECT_EQ(level->OriginY, 20);
    EXPECT_EQ(level->Width, 20);
    EXPECT_EQ(level->Height, 10);
    ASSERT_EQ(UndoImage(image), 0);
    EXPECT_EQ(Pixels(image), before);
}

TEST_F(ComposeTest, TilerFillsTheCellsRowByRowWhileGenerating)
{
    int32_t view = MakeView(30, 20, [](int32_t, int32_t) { return 0xFF000000u; });
    ImageRecord* image = ImageOf(view);
    SourceImage = ImageOf(MakeView(10, 10, [](int32_t, int32_t) { return 0xFFFFFFFFu; }));
    TransitionImage = image;
    TilerCellsX = 3, TilerCellsY = 2, TilerPriority = 1;
    const int32_t want[7][2] = {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 1}};
    SequenceGenerating = 1;
    ASSERT_EQ(ImageLock(image), 0);
    for (int32_t frame = 0; frame < 7; frame++) {
        GenerateFrameIndex = frame;
        ASSERT_EQ(TilerWorker(image->Pixels, nullptr), 0);
        EXPECT_EQ(TilerCellX, want[frame][0]) << frame;
        EXPECT_EQ(TilerCellY, want[frame][1]) << frame;
    }
    ImageUnlock(image);
    SequenceGenerating = 0;
}

// HSL as the colour-model conversions describe it: integer steps, the hue in degrees, the
// saturation and lightness in percent; back to RGB without clamping, a byte each.
struct HslModel {
    int H, S, L;
};

HslModel ToHsl(int r, int g, int b)
{
    const int top = std::max(r, std::max(g, b)), low = std::min(r, std::min(g, b)), d = top - low;
    HslModel c = {0, 0, (top + low) * 100 / 510};
    if (d == 0) return c;
    c.S = c.L < 50 ? d * 100 / (top + low) : d * 100 / (510 - top - low);
    c.H = top == r ? (g - b) * 60 / d : top == g ? (b - r) * 60 / d + 120 : (r - g) * 60 / d + 240;
    if (c.H < 0) c.H += 360;
    else if (c.H > 360) c.H -= 360;
    return c;
}

void FromHsl(const HslModel& c, int rgb[3])
{
    const int m = c.L <= 50 ? (c.S + 100) * c.L / 100 : c.L + c.S - c.L * c.S / 100;
    const int v = m * 255 / 100;
    if (v <= 0) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    const int w = c.L * 510 / 100 - v, sextant = c.H / 60;
    const int t = (v - w) * (c.H - 60 * sextant) / 60, up = w + t, down = v - t;
    const int table[7][3] = {{v, up, w}, {down, v, w}, {w, v, up}, {w, down, v}, {up, w, v}, {v, w, down}, {v, up, w}};
    if (sextant < 0 || sextant > 6) return;
    for (int k = 0; k < 3; k++) rgb[k] = table[sextant][k];
}

uint32_t Rgba(int r, int g, int b, int a)
{
    return (uint32_t)(uint8_t)r | (uint32_t)(uint8_t)g << 8 | (uint32_t)(uint8_t)b << 16 | (uint32_t)(uint8_t)a << 24;
}

// The pixel combine for the modes the Tiler test uses, written from its description: the
// mode's pixel, then the mix into dest by the level and new's alpha through the alpha union
// and weight (mattemodel's float rules); Matte and Behind make the union the alpha, the others
// keep dest's, and Clear only takes the level off dest's alpha. As the program has it beyond
// the description, an opaque new pixel at full level lands exactly, and an opaque dest stays
// opaque whatever covers it.
uint32_t CombineModel(int32_t mode, uint32_t d, uint32_t n, int level, bool destOpaque)
{
    using mattemodel::Byte;
    if (destOpaque) d |= 0xFF000000u;
    const int da = Byte(d, 3), na = Byte(n, 3);
    int c[3];
    bool usesAlpha = false;
    for (int k = 0; k < 3; k++) {
        const int dv = Byte(d, k), nv = Byte(n, k);
        c[k] = mode == TRANSFER_ADDITIVE   ? std::min(255, dv + nv)
               : mode == TRANSFER_MULTIPLY ? dv * nv / 255
               : mode == TRANSFER_XOR      ? dv ^ nv
                                           : nv;
    }
    if (mode == TRANSFER_MATTE) usesAlpha = true;
    if (mode == TRANSFER_CLEAR) return (d & 0x00FFFFFFu) | (uint32_t)std::max(0, da - level) << 24;
    if (mode == TRANSFER_HUE) {
        HslModel dc = ToHsl(Byte(d, 0), Byte(d, 1), Byte(d, 2));
        dc.H = ToHsl(c[0], c[1], c[2]).H;
        FromHsl(dc, c);
    }
    if (mode == TRANSFER_BEHIND) {
        usesAlpha = true;
        for (int k = 0; k < 3; k++) c[k] = na == 0 ? Byte(d, k) : (Byte(d, k) * da + c[k] * (255 - da)) / 255;
    }
    if (level * na == 255 * 255) return Rgba(c[0], c[1], c[2], usesAlpha ? 255 : da);
    const int la = level * na, q = (la + (la >> 8)) >> 8;
    const int m = mattemodel::Union(da, q), w = mattemodel::Weight(m, q);
    int out[3];
    for (int k = 0; k < 3; k++) out[k] = Byte(d, k) + mattemodel::Mix(c[k] - Byte(d, k), w);
    return Rgba(out[0], out[1], out[2], !usesAlpha || da == 255 ? da : m);
}

// The tile goes in a piece of a row at a time: the bytes the transfer mode's description gives
// pixel by pixel, across pieces and the cell's edge, for channel and pixel modes, with and
// without alpha.
TEST_F(ComposeTest, TilerLaysTheTileInAsTheModeDoesPixelByPixel)
{
    const int32_t modes[] = {TRANSFER_MATTE, TRANSFER_ADDITIVE, TRANSFER_MULTIPLY, TRANSFER_HUE,
                             TRANSFER_BEHIND, TRANSFER_CLEAR, TRANSFER_XOR};
    for (int32_t mode : modes)
        for (int16_t alpha = 0; alpha <= 1; alpha++) {
            SetUp();
            // The program's entry: an image without alpha takes its stored alpha bytes as opaque.
            CoreHooks.TargetIsOpaque = [] { return ActionImage && !ActionImage->HasAlpha ? 1 : 0; };
            int32_t view = NoiseView(601, 7, 3, 1);
            ImageRecord* image = ImageOf(view);
            image->HasAlpha = alpha;
            SourceImage = ImageOf(NoiseView(530, 5, 4, 1));
            TilerCellsX = 2, TilerCellX = 2, TilerPriority = 4;   // the source's own size, cut at x = 600
            PixelTransferMode = mode;
            std::string want = Pixels(image);
            for (int32_t y = 0; y < 5; y++)
                for (int32_t x = 300; x < 600; x++) {
                    uint32_t d;
                    memcpy(&d, &want[((size_t)y * 601 + x) * 4], 4);
                    d = CombineModel(mode, d, At(SourceImage, x - 300, y), 255, alpha == 0);
                    memcpy(&want[((size_t)y * 601 + x) * 4], &d, 4);
                }
            ASSERT_EQ(RunOn(3236, view), 0);
            const std::string got = Pixels(image);
            for (size_t i = 0; i < got.size(); i += 4)
                if (memcmp(&got[i], &want[i], 4) != 0) {
                    uint32_t g, w;
                    memcpy(&g, &got[i], 4), memcpy(&w, &want[i], 4);
                    ADD_FAILURE() << "mode " << mode << " alpha " << alpha << ": first differing pixel (" << i / 4 % 601
                                  << ", " << i / 4 / 601 << ") is " << std::hex << g << ", the model gives " << w;
                    break;
                }
            TransferReset();
        }
}

TEST_F(ComposeTest, TilerKeepsOneCellOnATinyImageAndHoldsTheCurrentCell)
{
    struct Case {
        int32_t W, H, CellsX, CellX, CellY;
        int32_t WantCellsX, WantCellX, WantCellY;
    } cases[] = {{1, 1, 4, 3, 3, 1, 1, 1}, {20, 20, 4, 9, 0, 4, 4, 1}, {20, 20, 40, 2, 1, 10, 2, 1}};
    for (const Case& c : cases) {
        SetUp();
        int32_t view = MakeView(c.W, c.H, [](int32_t, int32_t) { return 0xFF000000u; });
        SourceImage = ImageOf(MakeView(8, 8, [](int32_t, int32_t) { return 0xFFFFFFFFu; }));
        TilerCellsX = c.CellsX, TilerCellX = c.CellX, TilerCellY = c.CellY, TilerPriority = 4;
        EXPECT_EQ(RunOn(3236, view), 0);
        EXPECT_EQ(TilerCellsX, c.WantCellsX);
        EXPECT_EQ(TilerCellX, c.WantCellX);
        EXPECT_EQ(TilerCellY, c.WantCellY);
    }
}

TEST_F(ComposeTest, AddTextureAtIntensityZeroRaisesEveryChannelByOne)
{
    TextureIntensity = 0;
    int32_t view = MakeView(12, 9, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 20 + y) * 0x010101u; });
    std::string before = Pixels(ImageOf(view));
    SourceImage = ImageOf(NoiseView(12, 9, 5));
    ASSERT_EQ(RunOn(3719, view), 0);
    std::string after = Pixels(ImageOf(view));
    for (size_t i = 0; i < after.size(); i++)
        EXPECT_EQ((uint8_t)after[i], i % 4 == 3 ? (uint8_t)before[i] : (uint8_t)std::min(255, (uint8_t)before[i] + 1)) << i;
}

TEST_F(ComposeTest, ApplyCanvasAtFullTransparencyCopiesTheSourceColours)
{
    CanvasRadius = 0, CanvasEmboss = 0, CanvasTransparency = 100;
    int32_t view = NoiseView(13, 7, 2);
    int32_t sourceView = NoiseView(13, 7, 9);
    SourceImage = ImageOf(sourceView);
    ASSERT_EQ(RunOn(3158, view), 0);
    EXPECT_EQ(Rgb(Pixels(ImageOf(view))), Rgb(Pixels(ImageOf(sourceView))));
    // Nothing to do: refused with message 65.
    CanvasTransparency = 0;
    EXPECT_EQ(RunOn(3158, view), 2);
}

TEST_F(ComposeTest, ApplyCanvasHighlightTableEqualsThePerPixelSum)
{
    // The precomputed highlight and the direct one agree: tiled source smaller than the region.
    CanvasTransparency = 0, CanvasEmboss = 0, CanvasAmount = 60, CanvasRadius = 30;
    int32_t view = NoiseView(23, 17, 4);
    SourceImage = ImageOf(NoiseView(9, 6, 8));
    ASSERT_EQ(RunOn(3158, view), 0);
    std::string tabled = Pixels(ImageOf(view));
    // Reference: the same sums taken one target pixel at a time.
    SetUp();
    CanvasTransparency = 0, CanvasEmboss = 0, CanvasAmount = 60, CanvasRadius = 30;
    int32_t again = NoiseView(23, 17, 4);
    ImageRecord* source = ImageOf(NoiseView(9, 6, 8));
    ImageRecord* image = ImageOf(again);
    GaussKernelRadius = 3, GaussKernelReach = 3.0f;
    ASSERT_EQ(GaussKernelBuild(), 0);
    ImageLock(source);
    ImageLock(image);
    for (int32_t y = 0; y < 17; y++)
        for (int32_t x = 0; x < 23; x++) {
            int32_t sx = x % 9, sy = y % 6;
            int64_t sums[3];
            int64_t wsum = GaussWindowSums(source->Pixels, source->RowOffsets, 9, 6, sx, sy, sums);
            uint8_t* p = ImagePixel(image, x, y);
            const uint8_t* q = ImagePixel(source, sx, sy);
            for (int c = 0; c < 3; c++) {
                int32_t hl = 60 * (q[c] - (int32_t)(sums[c] / (wsum ? wsum : 1))) / 5;
                int32_t o = std::min(255, std::max(0, p[c] + hl));
                p[c] = (uint8_t)((o * 255 + p[c] * 0) / 255);
            }
        }
    ImageUnlock(image);
    ImageUnlock(source);
    GaussKernelFree();
    EXPECT_EQ(tabled, Pixels(image));
}

TEST_F(ComposeTest, DofOfTwoIdenticalImagesKeepsTheActionImage)
{
    int32_t view = NoiseView(20, 14, 6);
    std::string before = Pixels(ImageOf(view));
    int32_t sourceView = NoiseView(20, 14, 6);
    SourceImage = ImageOf(sourceView);
    ASSERT_EQ(RunOn(3254, view), 0);
    EXPECT_EQ(Pixels(ImageOf(view)), before);
    EXPECT_EQ(Pixels(ImageOf(sourceView)), before);   // the source has its pixels back
    // Sizes that differ: the run fails and nothing changes.
    SourceImage = ImageOf(NoiseView(10, 14, 6));
    EXPECT_NE(RunOn(3254, view), 0);
    EXPECT_EQ(Pixels(ImageOf(view)), before);
}

TEST_F(ComposeTest, DofTakesEachPixelFromTheSharperImage)
{
    // Action: detail on the left; source: detail on the right; flat elsewhere.
    auto detail = [](int32_t x, int32_t y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; };
    int32_t view = MakeView(40, 10, [&](int32_t x, int32_t y) { return x < 20 ? detail(x, y) : 0xFF808080u; });
    SourceImage = ImageOf(MakeView(40, 10, [&](int32_t x, int32_t y) { return x >= 20 ? detail(x, y) : 0xFF808080u; }));
    ASSERT_EQ(RunOn(3254, view), 0);
    ImageRecord* image = ImageOf(view);
    for (int32_t x : {2, 5, 30, 35}) EXPECT_EQ(At(image, x, 5), detail(x, 5)) << x;
}

// Every allocation of a run failed in turn: the run either gives the full result or reports
// failure with both images as they were, never a success that changed nothing.
TEST_F(ComposeTest, DofReportsFailureWhenItsWorkImagesCannotBeHad)
{
    auto detail = [](int32_t x, int32_t y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; };
    auto action = [&](int32_t x, int32_t y) { return x < 10 ? detail(x, y) : 0xFF808080u; };
    auto source = [&](int32_t x, int32_t y) { return x >= 10 ? detail(x, y) : 0xFF808080u; };
    int32_t view = MakeView(20, 6, action);
    std::string before = Pixels(ImageOf(view));
    SourceImage = ImageOf(MakeView(20, 6, source));
    std::string sourceBefore = Pixels(SourceImage);
    ASSERT_EQ(RunOn(3254, view), 0);
    std::string merged = Pixels(ImageOf(view));
    ASSERT_NE(merged, before);
    int failures = 0, k = 0;
    for (;; k++) {
        ASSERT_LT(k, 200) << "the run never got all it asked for";
        SetUp();
        view = MakeView(20, 6, action);
        SourceImage = ImageOf(MakeView(20, 6, source));
        SelectWhole(view);
        SetMask(view, [](int32_t, int32_t) { return (uint8_t)255; });
        CurrentOpId = 3254;
        MemFailAfter = k;   // allocation k and every later one fail
        int rc = RunOperationOnView(nullptr, view);
        const bool injected = MemFailAfter == 0;
        MemFailAfter = -1;
        EXPECT_EQ(Pixels(SourceImage), sourceBefore) << "allocation " << k;
        if (!injected || rc == 0) {
            EXPECT_EQ(rc, 0) << "allocation " << k;
            EXPECT_EQ(Pixels(ImageOf(view)), merged) << "allocation " << k;
            if (!injected) break;
            continue;
        }
        failures++;
        EXPECT_EQ(Pixels(ImageOf(view)), before) << "allocation " << k;
    }
    EXPECT_GT(failures, 3);   // the capture, the two work images, the mask array, the blurs' copies
    // The whole-image blur without its copy blurs nothing and says so.
    ImageRecord* image = ImageOf(NoiseView(9, 7, 3));
    std::string plain = Pixels(image);
    MemFailAfter = 0;
    EXPECT_NE(GaussianBlurImage(image, 20), 0);
    MemFailAfter = -1;
    EXPECT_EQ(Pixels(image), plain);
}

TEST_F(ComposeTest, GaussianBlurImageEqualsTheBlurOperationOverTheWholeImage)
{
    // Awkward sizes, opaque and with alpha, radii the row form serves and one beyond it, and
    // the alpha mode: whole rows at once must give what the operation gives pixel by pixel.
    struct Case {
        int32_t W, H, Alpha, Tenths, AlphaMode;
    } cases[] = {{19, 15, 1, 20, 0}, {19, 15, 1, 55, 0}, {1, 1, 0, 20, 0}, {1, 9, 1, 35, 0}, {40, 3, 0, 20, 0},
                 {33, 7, 0, 1450, 0}, {17, 11, 1, 30, 1}};
    for (const Case& c : cases) {
        SetUp();
        OpAlphaMode = c.AlphaMode;
        int32_t view = NoiseView(c.W, c.H, 12, c.Alpha);
        BlurRadius = c.Tenths;
        ASSERT_EQ(Run(3155, view), 0);   // the Blur operation, checked against scipy elsewhere
        std::string blurred = Pixels(ImageOf(view));
        ImageRecord* image = ImageOf(NoiseView(c.W, c.H, 12, c.Alpha));
        BlurRadius = 7;
        EXPECT_EQ(GaussianBlurImage(image, c.Tenths), 0);
        EXPECT_TRUE(Pixels(image) == blurred) << c.W << "x" << c.H << " radius " << c.Tenths << " alpha mode " << c.AlphaMode;
        EXPECT_EQ(BlurRadius, 7);
        EXPECT_EQ(GaussKernel, nullptr);
        OpAlphaMode = 0;
    }
}

// The blur that a plug-in asks of the host, or that DOF runs on its shots, stands apart from the
// operation under way: its region and window box stay as they are, Blur's radius too, and a
// radius of 0 (which Blur itself would refuse) leaves the picture as it is without a word.
TEST_F(ComposeTest, TheWholeImageBlurLeavesTheRunningOperationAlone)
{
    const int32_t view = NoiseView(30, 20, 5);
    ImageRecord* image = ImageOf(view);
    const OpRegionRect region = {10, 8, 12, 9};
    const int32_t box[4] = {101, 102, 103, 104};
    BlurRadius = 7;
    for (int32_t radius : {40, 0, -5}) {
        OpRegion = region;
        memcpy(WindowBox, box, sizeof box);
        const std::string before = Pixels(image);
        Recorded = HostRecord();
        EXPECT_EQ(GaussianBlurImage(image, radius), 0) << radius;
        EXPECT_TRUE(MessagesShown().empty()) << radius;
        EXPECT_TRUE(OpRegion.Left == 10 && OpRegion.Top == 8 && OpRegion.Right == 12 && OpRegion.Bottom == 9)
            << radius << ": " << OpRegion.Left << "," << OpRegion.Top << " " << OpRegion.Right << "," << OpRegion.Bottom;
        EXPECT_EQ(memcmp(WindowBox, box, sizeof box), 0) << radius;
        EXPECT_EQ(BlurRadius, 7);
        EXPECT_EQ(GaussKernel, nullptr);
        if (radius > 0) EXPECT_NE(Pixels(image), before);
        else EXPECT_EQ(Pixels(image), before) << radius;
    }
}

}   // namespace
