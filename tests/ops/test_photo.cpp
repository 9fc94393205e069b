// The Photo group and the Art group's colour functions: each operation's cases through qvop with a
// full and a half mask, the settings that are no parameter rows on the workers themselves, and
// Negative, False Color and Monochrome against ImageMagick and Pillow on a photo.
#include "tests/ops/qvoptest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "services/generationstate.h"
#include "core/lists.h"
#include "core/memory.h"
#include "display/imagelist.h"
#include "display/undo.h"
#include "areas/selection.h"
#include "ops/colour/colourops.h"
#include "tests/ops/filtertest.h"
#include "tests/testutil.h"

using namespace qvoptest;

namespace {

uint32_t Rgb(int32_t r, int32_t g, int32_t b)
{
    return 0xFF000000u | (uint32_t)r | (uint32_t)g << 8 | (uint32_t)b << 16;
}

std::string Hex(uint32_t v)
{
    char s[16];
    snprintf(s, sizeof s, "%08X", v);
    return s;
}

class ColourFunctionTest : public QvTest {
protected:
    std::vector<std::string> Files;
    std::string Temp(const char* suffix)
    {
        Files.push_back(TempPath(suffix));
        return Files.back();
    }
    void TearDown() override
    {
        for (const std::string& f : Files) remove(f.c_str());
        QvTest::TearDown();
    }
};

struct Case {
    int32_t Op;
    const char* Set;   // qvop arguments
    uint32_t In, Out;  // the pixel, and its full result
};

// Each case on a 2 x 1 image: the first pixel fully selected, the second at mask 128.
TEST_F(ColourFunctionTest, PartCasesWithFullAndHalfMask)
{
    const Case cases[] = {
        {3179, "", Rgb(255, 0, 0), Rgb(77, 77, 77)},                        // 76.5 + 0.5 truncated
        {3179, "--set 15060=0", Rgb(255, 0, 0), Rgb(85, 85, 85)},
        {3179, "", Rgb(10, 200, 30), Rgb(124, 124, 124)},                   // 3 + 118 + 3.3 + 0.5
        {3115, "", Rgb(200, 100, 50), Rgb(55, 155, 205)},
        {3115, "--set 10450=1", Rgb(200, 100, 50), Rgb(139, 139, 139)},
        {3115, "--set 10450=2", Rgb(255, 255, 255), Rgb(0, 0, 0)},
        {3115, "--set 10450=2", Rgb(200, 100, 50), Rgb(136, 136, 136)},     // 255 - (66 + 41 + 12)
        {3115, "--set 10450=3", Rgb(200, 100, 50), Rgb(0, 100, 150)},
        {3115, "--set 10450=4", Rgb(255, 0, 0), Rgb(127, 128, 128)},        // hue 360, S 0, L 50
        {3722, "--set 10470=120", Rgb(255, 0, 0), Rgb(0, 255, 0)},
        {3722, "--set 10470=180", Rgb(255, 0, 0), Rgb(0, 255, 255)},
        {3722, "", Rgb(12, 34, 56), Rgb(10, 30, 53)},             // the integer HSB round trip
        {3723, "--set 10480=-100", Rgb(100, 150, 200), Rgb(150, 150, 150)},
        {3723, "--set 10480=100", Rgb(100, 150, 200), Rgb(50, 150, 250)},
        {3723, "--set 10480=100", Rgb(10, 150, 250), Rgb(0, 164, 255)},   // mean 136
        {3724, "--set 10490=-100", Rgb(255, 255, 255), Rgb(0, 0, 0)},
        {3724, "--set 10490=-50", Rgb(255, 255, 255), Rgb(127, 127, 127)},
        {3717, "--set 12540=100", Rgb(100, 100, 100), Rgb(0, 0, 0)},
        {3717, "--set 12540=100", Rgb(30, 30, 40), Rgb(30, 30, 40)},
        {3717, "--set 12540=100 --set 12530=1", Rgb(50, 50, 50), Rgb(100, 100, 100)},
        {3717, "", Rgb(255, 255, 255), Rgb(228, 228, 228)},                 // T 600: k = 165 / 6
        {3717, "--set 12540=110", Rgb(100, 100, 100), Rgb(0, 0, 0)},        // held to 100
        {3717, "--set 12540=119", Rgb(100, 100, 100), Rgb(0, 0, 0)},
        {3713, "", Rgb(9, 100, 200), Rgb(9, 84, 137)},
        {3713, "--set 12470=0", Rgb(9, 84, 200), Rgb(9, 99, 255)},
        {3725, "", Rgb(128, 128, 128), Rgb(0, 0, 0)},
        {3725, "", Rgb(255, 255, 255), Rgb(44, 44, 255)},
        {3712, "", Rgb(128, 128, 128), Rgb(0, 255, 0)},
        {3712, "", Rgb(255, 0, 255), Rgb(253, 0, 0)},
        {3714, "", Rgb(1, 2, 3), Rgb(3, 1, 2)},
        {3715, "", Rgb(100, 100, 100), Rgb(0, 44, 0)},
        {3715, "", Rgb(255, 255, 255), Rgb(0, 0, 253)},
    };
    std::string in = Temp(".pam"), out = Temp(".pam"), mask = Temp(".pgm");
    ASSERT_EQ(WritePgm(mask, 2, 1, {255, 128}), 0);
    for (const Case& c : cases) {
        ASSERT_EQ(WritePam(in, 2, 1, {c.In, c.In}), 0);
        QvopRun run = Qvop(c.Op, in, out, std::string(c.Set) + " --mask " + mask);
        ASSERT_EQ(run.Status, 0) << c.Op << " " << c.Set << "\n" << run.Output;
        std::vector<uint32_t> px = ReadWords(out);
        ASSERT_EQ(px.size(), 2u);
        EXPECT_EQ(Hex(px[0]), Hex(c.Out)) << c.Op << " " << c.Set;
        uint32_t half = 0xFF000000u;
        for (int k = 0; k < 3; k++)
            half |= (uint32_t)Blend((int32_t)(c.Out >> (8 * k)) & 0xFF, (int32_t)(c.In >> (8 * k)) & 0xFF, 128) << (8 * k);
        EXPECT_EQ(Hex(px[1]), Hex(half)) << c.Op << " " << c.Set << " at mask 128";
    }
}

TEST_F(ColourFunctionTest, SettingsThatAreNoRows)
{
    // Negative's channel flags: none ticked changes nothing; CMYK inverts only the flagged ones.
    NegativeMode = 0;
    NegativeChannel[0] = NegativeChannel[1] = NegativeChannel[2] = 0;
    EXPECT_EQ(Hex(NegativeWorker(Rgb(200, 100, 50))), Hex(Rgb(200, 100, 50)));
    NegativeChannel[1] = 1;
    EXPECT_EQ(Hex(NegativeWorker(Rgb(200, 100, 50))), Hex(Rgb(200, 155, 50)));
    NegativeMode = 3;   // a flagged channel becomes max(R, G, B) - C
    EXPECT_EQ(Hex(NegativeWorker(Rgb(200, 100, 50))), Hex(Rgb(200, 100, 50)));
    NegativeChannel[0] = 1;
    NegativeChannel[1] = 0;
    EXPECT_EQ(Hex(NegativeWorker(Rgb(200, 100, 50))), Hex(Rgb(0, 100, 50)));
    NegativeMode = 0;
    NegativeChannel[0] = NegativeChannel[1] = NegativeChannel[2] = 1;
    // Color Gel refuses all and none of its channels with message 65, silently while generating.
    InstallHostRecorder();
    const int32_t sets[2][3] = {{0, 0, 0}, {1, 1, 1}};
    for (const auto& s : sets) {
        GelRed = s[0], GelGreen = s[1], GelBlue = s[2];
        EXPECT_EQ(ColorGelSetup(nullptr, 0), 2);
        SequenceGenerating = 1;
        EXPECT_EQ(ColorGelSetup(nullptr, 0), 2);
        SequenceGenerating = 0;
    }
    EXPECT_EQ(MessagesShown(), (std::vector<int>{65, 65}));
    GelRed = 1, GelGreen = 0, GelBlue = 1;
    ASSERT_EQ(ColorGelSetup(nullptr, 0), 0);
    EXPECT_EQ(Hex(ColorGelWorker(Rgb(255, 255, 255))), Hex(Rgb(255, 44, 255)));
    GelRed = 0;
}

// The photo fixture, our result and the reference tool's, as words of the same size.
class PhotoCheck : public ColourFunctionTest {
protected:
    std::string Photo;
    void SetUp() override
    {
        ColourFunctionTest::SetUp();
        if (!Have({"convert -version"})) GTEST_SKIP() << "ImageMagick missing";
        Photo = Temp(".ppm");
        ASSERT_EQ(MakePhoto(Photo, 96, 64, 29), 0);
    }
    std::vector<uint32_t> Ours(int32_t op, const std::string& arguments = "")
    {
        std::string out = Temp(".pam");
        EXPECT_EQ(Qvop(op, Photo, out, arguments).Status, 0);
        return ReadWords(out);
    }
    std::vector<uint32_t> Convert(const std::string& options)
    {
        std::string out = Temp(".ppm");
        EXPECT_EQ(Shell("convert " + Photo + " " + options + " -depth 8 " + out), 0);
        return ReadWords(out);
    }
};

TEST_F(PhotoCheck, NegativeEqualsImageMagickNegate)
{
    std::vector<uint32_t> a = Ours(3115), b = Convert("-channel RGB -negate");
    ASSERT_EQ(a.size(), 96u * 64u);
    EXPECT_EQ(a == b, true);
}

TEST_F(PhotoCheck, FalseColorEqualsPillowMerge)
{
    if (Shell("/usr/bin/python3 -c 'import PIL'")) GTEST_SKIP() << "Pillow missing";
    std::string theirs = Temp(".ppm");
    ASSERT_EQ(Shell("/usr/bin/python3 -c \"import sys; from PIL import Image; r, g, b = Image.open(sys.argv[1]).split(); "
                    "Image.merge('RGB', (b, r, g)).save(sys.argv[2])\" " + Photo + " " + theirs),
              0);
    std::vector<uint32_t> a = Ours(3714), b = ReadWords(theirs);
    ASSERT_EQ(a.size(), 96u * 64u);
    EXPECT_EQ(a == b, true);
}

TEST_F(PhotoCheck, MonochromeWithinTwoOfRec601Luma)
{
    std::vector<uint32_t> a = Ours(3179), b = Convert("-grayscale Rec601Luma");
    ASSERT_EQ(a.size(), 96u * 64u);
    ASSERT_EQ(b.size(), a.size());
    int worst = 0;
    for (size_t i = 0; i < a.size(); i++) {
        EXPECT_EQ(a[i] & 0xFF, (a[i] >> 8) & 0xFF);
        worst = std::max(worst, std::abs((int)(a[i] & 0xFF) - (int)(b[i] & 0xFF)));
    }
    EXPECT_LE(worst, 2);
}
// Negative takes fully selected runs a row at a time: every mode and channel choice must give
// what its colour function gives pixel by pixel through the blend, on runs of 255 shorter and
// longer than eight, soft and unselected pixels between them, and noisy alpha.
class NegativeRowTest : public FilterTest {};

TEST_F(NegativeRowTest, RowsEqualThePixelByPixelPath)
{
    const int32_t W = 41, H = 7;
    auto mask = [](int32_t x, int32_t y) -> uint8_t { return x == 5 + y ? 128 : x == 22 ? 0 : x == 23 + y ? 1 : 255; };
    const int32_t flags[][3] = {{1, 1, 1}, {0, 1, 0}, {1, 0, 1}, {0, 0, 0}};
    for (int32_t mode = 0; mode <= 5; mode++)
        for (const auto& f : flags) {
            NegativeMode = mode;
            for (int k = 0; k < 3; k++) NegativeChannel[k] = f[k];
            int32_t view = NoiseView(W, H, 11 + (uint32_t)mode, 1);
            ImageRecord* image = ImageOf(view);
            std::vector<uint32_t> before;
            for (int32_t y = 0; y < H; y++)
                for (int32_t x = 0; x < W; x++) before.push_back(At(image, x, y));
            SetMask(view, mask);
            SelectAll(view);
            CurrentOpId = 3115;
            ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
            for (int32_t y = 0; y < H; y++)
                for (int32_t x = 0; x < W; x++) {
                    uint32_t old = before[(size_t)y * W + x], fresh = NegativeWorker(old), m = mask(x, y);
                    uint32_t want = old & 0xFF000000u;
                    for (int k = 0; k < 24; k += 8)
                        want |= ((fresh >> k & 0xFF) * m + (old >> k & 0xFF) * (255 - m)) / 255 << k;
                    ASSERT_EQ(Hex(At(image, x, y)), Hex(want))
                        << "mode " << mode << " flags " << f[0] << f[1] << f[2] << " at " << x << "," << y;
                }
        }
    NegativeMode = 0;
    NegativeChannel[0] = NegativeChannel[1] = NegativeChannel[2] = 1;
}
}   // namespace

namespace {
// Negative saves each row into its undo level just before it flips it, instead of copying the
// region first: undo and redo give the image back byte for byte over the whole image, a soft
// selection in a box, a layer and a warp layer, after a stop at any row, with the area
// transparency's old alpha, and when an allocation fails.
int StopAtPump, PumpCalls;
int StoppingPump(void)
{
    if (++PumpCalls == StopAtPump) RequestProgressAbort();
    return 0;
}

class NegativeUndoTest : public FilterTest {
protected:
    enum { W = 37, H = 13 };
    void SetUp() override
    {
        FilterTest::SetUp();
        NegativeMode = 0;
        NegativeChannel[0] = NegativeChannel[1] = NegativeChannel[2] = 1;
    }
    void TearDown() override
    {
        NegativeMode = 0;
        MemFailAfter = -1;
        FilterTest::TearDown();
    }
    // A listed image of noise with noisy alpha in a view, the whole of it selected at 255.
    int32_t Photo(void)
    {
        int32_t view = NoiseView(W, H, 5, 1);
        ImageListAppend(ImageOf(view));
        SelectAll(view);
        SetMask(view, [](int32_t, int32_t) { return (uint8_t)255; });
        return view;
    }
    static int Negate(int32_t view)
    {
        CurrentOpId = 3115;
        return RunOperationOnView(nullptr, view);
    }
};

TEST_F(NegativeUndoTest, UndoAndRedoGiveTheImageBackByteForByte)
{
    struct Case {
        const char* Name;
        int32_t Box[4];   // the selection box; a negative left selects the whole image
        int Soft;         // a mask of 255, 128 and 0 instead of 255 everywhere
        int32_t Levels, Mode;
    } cases[] = {
        {"whole", {-1, 0, 0, 0}, 0, 20, 0},       {"box, soft mask", {3, 2, 30, 9}, 1, 20, 0},
        {"one level, CMYK", {-1, 0, 0, 0}, 0, 1, 3}, {"one row", {0, 12, 36, 12}, 0, 20, 0},
        {"one column, HSV", {20, 0, 20, 12}, 1, 20, 5},
    };
    for (const Case& c : cases) {
        SetUp();
        UndoWant = c.Levels;
        NegativeMode = c.Mode;
        int32_t view = Photo();
        if (c.Box[0] >= 0)
            for (int k = 0; k < 4; k++) SelectionBox[k] = c.Box[k];
        if (c.Soft) SetMask(view, [](int32_t x, int32_t y) { return (uint8_t)((x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? 128 : 255); });
        ImageRecord* image = ImageOf(view);
        std::string before = Pixels(image);
        ASSERT_EQ(Negate(view), 0) << c.Name;
        std::string after = Pixels(image);
        ASSERT_NE(after, before) << c.Name;
        EXPECT_EQ(UndoToChosenLevel(0), 0) << c.Name;
        EXPECT_EQ(Pixels(image), before) << c.Name;
        EXPECT_EQ(DeUndoToChosenLevel(0), 0) << c.Name;
        EXPECT_EQ(Pixels(image), after) << c.Name;
        EXPECT_EQ(UndoToChosenLevel(0), 0) << c.Name;
        EXPECT_EQ(Pixels(image), before) << c.Name;
    }
}

TEST_F(NegativeUndoTest, AStopAtAnyRowPutsTheImageBack)
{
    for (int32_t levels : {20, 0})
        for (int stop : {1, 2, 7, (int)H}) {
            SetUp();
            UndoWant = levels;
            int32_t view = Photo();
            std::string before = Pixels(ImageOf(view));
            PumpCalls = 0, StopAtPump = stop;
            int (*const pump)(void) = Host.ProgressPump;
            Host.ProgressPump = StoppingPump;
            EXPECT_EQ(Negate(view), 1) << levels << " " << stop;
            Host.ProgressPump = pump;
            EXPECT_EQ(Pixels(ImageOf(view)), before) << levels << " " << stop;
            EXPECT_EQ(UndoLevelCount(), 0) << levels << " " << stop;
            EXPECT_EQ(ImageOf(view)->ChangeCount, 0);
        }
}

TEST_F(NegativeUndoTest, ALayerAndAWarpLayerAreUndoneWithTheirListIntact)
{
    for (int32_t mode : {0, 16}) {   // a plain layer; a warp layer, whose displacements turn round
        SetUp();
        int32_t masterView = Photo();
        ImageRecord* master = ImageOf(masterView);
        master->IsMaster = 1;
        ASSERT_EQ(ListCreate(&master->Layers, "layerlist", nullptr, nullptr, 0), 0);
        int32_t layerView = Photo();
        ImageRecord* layer = ImageOf(layerView);
        ListNode* node = ListAppend(master->Layers);
        node->Data = (uintptr_t)layer;
        layer->IsLayer = 1, layer->Master = master, layer->LayerNumber = ++master->LayerNumber, layer->TransferMode = mode;
        std::string before = Pixels(layer), masterBefore = Pixels(master);
        ASSERT_EQ(Negate(layerView), 0) << mode;
        std::string after = Pixels(layer);
        ASSERT_NE(after, before) << mode;
        EXPECT_EQ(UndoToChosenLevel(0), 0) << mode;
        EXPECT_EQ(Pixels(layer), before) << mode;
        EXPECT_EQ(DeUndoToChosenLevel(0), 0) << mode;
        EXPECT_EQ(Pixels(layer), after) << mode;
        EXPECT_EQ(Pixels(master), masterBefore) << mode;
        EXPECT_EQ((ImageRecord*)ListNodeAt(master->Layers, 0)->Data, layer) << mode;
        EXPECT_EQ(layer->Master, master) << mode;
        EXPECT_EQ(layer->TransferMode, mode);
    }
}

TEST_F(NegativeUndoTest, TheAreaTransparencysOldAlphaGoesIntoTheLevel)
{
    int32_t view = Photo();
    ImageRecord* image = ImageOf(view);
    std::string before = Pixels(image);
    PendingAlphaPlane = (uint8_t*)MemAlloc(W * H, "alpha plane");
    ASSERT_NE(PendingAlphaPlane, nullptr);
    for (int32_t i = 0; i < W * H; i++) PendingAlphaPlane[i] = (uint8_t)(i * 7);
    PendingAlphaWidth = W, PendingAlphaHeight = H;
    ASSERT_EQ(Negate(view), 0);
    EXPECT_EQ(PendingAlphaPlane, nullptr);
    EXPECT_EQ(PendingAlphaWidth, -1);
    EXPECT_EQ(UndoToChosenLevel(0), 0);
    std::string undone = Pixels(image);
    for (int32_t i = 0; i < W * H; i++) {
        ASSERT_EQ(undone.substr((size_t)i * 4, 3), before.substr((size_t)i * 4, 3)) << i;
        ASSERT_EQ((uint8_t)undone[(size_t)i * 4 + 3], (uint8_t)(i * 7)) << i;
    }
}

// Every allocation of a run failed in turn: either nothing changed and the run says so, or the
// image is negated; an undo level, when one was kept, gives the image back. A capture that could
// not be had lets the run go on without undo after its message, as it always has.
TEST_F(NegativeUndoTest, AFailedAllocationLeavesNoHalfFilledLevel)
{
    std::string negated;
    {
        int32_t view = Photo();
        ASSERT_EQ(Negate(view), 0);
        negated = Pixels(ImageOf(view));
    }
    int withoutUndo = 0;
    for (int k = 0;; k++) {
        ASSERT_LT(k, 100) << "the run never got all it asked for";
        SetUp();
        int32_t view = Photo();
        ImageRecord* image = ImageOf(view);
        std::string before = Pixels(image);
        MemFailAfter = k;   // allocation k and every later one fail
        int rc = Negate(view);
        const bool injected = MemFailAfter == 0;
        MemFailAfter = -1;
        if (rc != 0) {
            EXPECT_EQ(Pixels(image), before) << k;
            EXPECT_EQ(UndoLevelCount(), 0) << k;
            continue;
        }
        EXPECT_EQ(Pixels(image), negated) << k;
        if (UndoLevelCount() == 0) {
            withoutUndo++;
            ASSERT_FALSE(MessagesShown().empty()) << k;
            EXPECT_EQ(MessagesShown().back(), 39) << k;   // after the allocation's own message, if any
        } else {
            EXPECT_EQ(UndoToChosenLevel(0), 0) << k;
            EXPECT_EQ(Pixels(image), before) << k;
        }
        if (!injected) break;
    }
    EXPECT_GT(withoutUndo, 0);
}
}   // namespace

namespace {
// Every colour operation of the Photo, Art, mapping and sampling groups, run as Ctrl+E runs it
// with a whole selection and with a soft mask in a box: what it changed, undo gives back byte
// for byte and redo makes again. The analyses change no pixel and leave the image as it was.
class ColourUndoTest : public NegativeUndoTest {
protected:
    void TearDown() override
    {
        HistogramsFree();
        NegativeUndoTest::TearDown();
    }
};

TEST_F(ColourUndoTest, EveryOperationIsUndoneAndRedoneByteForByte)
{
    const struct {
        int32_t Op;
        const char* Name;
        bool Changes;   // false: an analysis, or nothing to do on this photo
    } ops[] = {
        {3179, "Monochrome", true},   {3115, "Negative", true},     {3722, "Adjust Hue", true},
        {3723, "Saturation", true},   {3724, "Adjust Value", true}, {3717, "Glare", true},
        {3713, "Antique", true},      {3725, "Color Gel", true},    {3166, "Gouache", true},
        {3218, "Toonize", true},      {3711, "Oil Painting", true}, {3259, "Watercolor", true},
        {3712, "Pseudo Color", true}, {3714, "False Color", true},  {3715, "Solarize", true},
        {3159, "Contour", true},      {3716, "Blue Print", true},   {3219, "ForceDyn", true},
        {3247, "ChannelMap", true},   {3188, "Colorize", true},     {3189, "Remap", true},
        {3228, "SwapRGBA", true},     {3258, "Measure", false},     {3185, "Histogram", false},
        {3187, "Sample", false},      {3184, "Balance", true},
    };
    const int32_t kept[4] = {SaturationPercent, RemapNearness, HistogramGather, GlareAmount};
    SaturationPercent = 50;   // 0 changes nothing
    GlareAmount = 80;         // a threshold of 300 for the channel sum, which 40..200 passes
    RemapNearness = 255;      // the start-up palettes' pure colours are rare in noise
    HistogramGather = 1;      // gathering only; applying the curves is tested with the histograms
    for (int soft : {0, 1})
        for (const auto& o : ops) {
            HistogramsFree();   // of the manager the next start resets
            SetUp();
            ASSERT_EQ(HistogramsAlloc(), 0);
            UndoWant = 20;
            int32_t view = Photo();
            // Noise spans 0..255, which ForceDyn would leave as it is: squeezed into 40..200.
            ImageRecord* photo = ImageOf(view);
            ASSERT_EQ(ImageLock(photo), 0);
            for (int32_t y = 0; y < H; y++)
                for (int32_t x = 0; x < W; x++)
                    for (int k = 0; k < 3; k++) ImagePixel(photo, x, y)[k] = (uint8_t)(40 + ImagePixel(photo, x, y)[k] * 160 / 255);
            ImageUnlock(photo);
            if (soft) {
                SelectionBox[0] = 4, SelectionBox[1] = 2, SelectionBox[2] = 30, SelectionBox[3] = 10;
                SetMask(view, [](int32_t x, int32_t y) { return (uint8_t)((x * 3 + y) % 4 == 0 ? 0 : (x + y) % 2 ? 128 : 255); });
            }
            ImageRecord* image = ImageOf(view);
            std::string before = Pixels(image);
            CurrentOpId = o.Op;
            EXPECT_EQ(RunOperationOnView(nullptr, view), 0) << o.Name << " " << soft;
            std::string after = Pixels(image);
            EXPECT_EQ(after != before, o.Changes) << o.Name << " " << soft;
            if (after == before) continue;
            EXPECT_EQ(UndoToChosenLevel(0), 0) << o.Name << " " << soft;
            EXPECT_EQ(Pixels(image), before) << o.Name << " " << soft;
            EXPECT_EQ(DeUndoToChosenLevel(0), 0) << o.Name << " " << soft;
            EXPECT_EQ(Pixels(image), after) << o.Name << " " << soft;
        }
    SaturationPercent = kept[0], RemapNearness = kept[1], HistogramGather = kept[2], GlareAmount = kept[3];
}

// Contour, Blue Print and Oil Painting read the region as it was from the run's copy: with undo
// levels 0 the copy is still made for the run, so they give what they give with levels kept,
// and no level stays.
TEST_F(ColourUndoTest, OperationsReadingTheirCopyWorkWithUndoLevelsZero)
{
    for (int32_t op : {3159, 3716, 3711}) {
        std::string results[2];
        for (int32_t levels : {20, 0}) {
            HistogramsFree();
            SetUp();
            UndoWant = levels;
            int32_t view = Photo();
            std::string before = Pixels(ImageOf(view));
            CurrentOpId = op;
            ASSERT_EQ(RunOperationOnView(nullptr, view), 0) << op << " " << levels;
            results[levels ? 0 : 1] = Pixels(ImageOf(view));
            EXPECT_NE(results[levels ? 0 : 1], before) << op << " " << levels;
            EXPECT_EQ(UndoLevelCount(), levels ? 1 : 0) << op;
        }
        EXPECT_EQ(results[1], results[0]) << op;
    }
}
}   // namespace
