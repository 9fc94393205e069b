// The shared kernel, Blur and Sharpen: the kernel's weights, and every output byte against
// weighted sums computed independently by scipy over the same kernel.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/gausskernel.h"
#include "catalogue/catalogue.h"
#include "ops/colour/blur.h"
#include "services/generationstate.h"
#include "tests/ops/filtertest.h"

class BlurTest : public FilterTest {
protected:
    void TearDown() override
    {
        GaussKernelFree();
        OpAlphaMode = 0;
        FilterTest::TearDown();
    }
};

static uint16_t Weight(int32_t dy, int32_t dx)
{
    return GaussKernel[dy * (GaussKernelRadius + 1) + dx];
}

TEST_F(BlurTest, KernelWeights)
{
    struct Case {
        int32_t Radius;
        float Reach;
        int32_t Dy, Dx;
        uint16_t Weight;
    } cases[] = {
        {2, 2.0f, 0, 0, 98}, {2, 2.0f, 0, 1, 51}, {2, 2.0f, 1, 0, 51}, {2, 2.0f, 0, 2, 0},
        {2, 2.0f, 2, 0, 0},  {2, 2.0f, 2, 2, 0},  {1, 1.0f, 0, 0, 98}, {1, 1.0f, 0, 1, 0},
        {1, 1.0f, 1, 0, 0},  {1, 1.0f, 1, 1, 0},  {1, 0.1f, 0, 0, 98}, {1, 0.5f, 1, 1, 0},
        {0, 0.0f, 0, 0, 98},   // no reach: the centre alone
        {3, 3.0f, 0, 3, 0},  {80, 80.0f, 0, 80, 0}, {80, 80.0f, 80, 80, 0}, {80, 80.0f, 0, 0, 98},
    };
    for (const Case& c : cases) {
        GaussKernelRadius = c.Radius;
        GaussKernelReach = c.Reach;
        ASSERT_EQ(GaussKernelBuild(), 0);
        EXPECT_EQ(Weight(c.Dy, c.Dx), c.Weight) << c.Radius << " " << c.Reach << " " << c.Dy << "," << c.Dx;
    }
    // A radius of 1 to 10 tenths: a 2 x 2 table of 98, 0, 0, 0.
    for (int32_t tenths = 1; tenths <= 10; tenths++) {
        GaussKernelRadius = (tenths + 9) / 10;
        GaussKernelReach = (float)(tenths / 10.0);
        ASSERT_EQ(GaussKernelBuild(), 0);
        ASSERT_EQ(GaussKernelRadius, 1);
        EXPECT_EQ(Weight(0, 0), 98);
        EXPECT_EQ(Weight(0, 1) + Weight(1, 0) + Weight(1, 1), 0) << tenths;
    }
    // Weights fall with distance and stay symmetric.
    GaussKernelRadius = 10;
    GaussKernelReach = 9.5f;
    ASSERT_EQ(GaussKernelBuild(), 0);
    for (int32_t i = 0; i <= 10; i++)
        for (int32_t j = 0; j <= 10; j++) {
            EXPECT_EQ(Weight(i, j), Weight(j, i));
            if (j < 10) EXPECT_GE(Weight(i, j), Weight(i, j + 1));
        }
    EXPECT_EQ(GaussKernelFree(), 0);
    EXPECT_EQ(GaussKernel, nullptr);
}

// The oracle: S and W by scipy's correlate with the full kernel unfolded from the quadrant,
// zeros outside the image; then the op's integer formulas on S / W.
// The oracle: S and W by scipy's correlate with the full kernel unfolded from the quadrant,
// zeros outside the image; then the op's integer formulas on S / W. One line of the manifest
// per case, one process for all.
static const char* Oracle = R"PY(
import sys, numpy as np
from scipy.ndimage import correlate
for line in open(sys.argv[1]):
    img, w, h, kern, r, op, amount, m, alpha, out = line.split()
    w, h, r, amount, m, alpha = int(w), int(h), int(r), int(amount), int(m), int(alpha)
    a = np.fromfile(img, dtype=np.uint8).reshape(h, w, 4).astype(np.int64)
    q = np.fromfile(kern, dtype=np.uint16).reshape(r + 1, r + 1).astype(np.int64)
    k = np.zeros((2 * r + 1, 2 * r + 1), dtype=np.int64)
    for i in range(-r, r + 1):
        for j in range(-r, r + 1):
            k[i + r, j + r] = q[abs(i), abs(j)]
    W = correlate(np.ones((h, w), dtype=np.int64), k, mode='constant', cval=0)
    res = a.copy()
    chans = [3] if alpha else ([0, 1, 2, 3] if op == 'blur' else [0, 1, 2])
    for c in chans:
        S = correlate(a[:, :, c], k, mode='constant', cval=0)
        avg = S // W
        v = a[:, :, c]
        if op == 'blur':
            res[:, :, c] = ((255 - m) * v + m * avg) // 255
        else:
            p = (v - avg) * amount
            s = v + np.where(p < 0, -((-p) // 50), p // 50)
            t = m * s + (255 - m) * v
            t = np.where(t < 0, -((-t) // 255), t // 255)
            res[:, :, c] = np.clip(t, 0, 255)
    res.astype(np.uint8).tofile(out)
print("ok")
)PY";

TEST_F(BlurTest, BlurAndSharpenEqualScipyWeightedSumsByteForByte)
{
    if (!HaveScipy()) GTEST_SKIP() << "numpy and scipy are not installed";
    struct Case {
        int32_t Op, Tenths, Amount, Mask, Alpha;
        int32_t W, H;
        int32_t Opaque;   // one alpha everywhere, which the blur takes as it is
    } cases[] = {
        {3155, 5, 0, 255, 0, 9, 7, 0},      {3155, 15, 0, 255, 0, 17, 13, 0},   {3155, 20, 0, 255, 0, 16, 12, 0},
        {3155, 47, 0, 255, 0, 21, 18, 0},   {3155, 200, 0, 255, 0, 26, 22, 0},  {3155, 800, 0, 255, 0, 24, 18, 0},
        {3155, 20, 0, 128, 0, 12, 10, 0},   {3155, 35, 0, 255, 1, 14, 11, 0},
        {3154, 5, 100, 255, 0, 9, 7, 0},    {3154, 20, 100, 255, 0, 16, 12, 0}, {3154, 47, 73, 255, 0, 21, 18, 0},
        {3154, 200, 200, 255, 0, 26, 22, 0}, {3154, 800, 100, 255, 0, 24, 18, 0}, {3154, 20, 100, 128, 0, 12, 10, 0},
        {3154, 30, 150, 255, 1, 13, 9, 0},
        {3155, 35, 0, 255, 0, 48, 36, 1}, {3155, 120, 0, 200, 0, 50, 31, 1}, {3154, 60, 100, 255, 0, 40, 30, 1},
    };
    std::string manifest;
    std::vector<std::string> ours, outs, labels;
    for (const Case& c : cases) {
        int32_t view = NoiseView(c.W, c.H, (uint32_t)(c.Tenths + c.Op), c.Opaque ? 0 : 1);
        ImageRecord* image = ImageOf(view);
        std::string before = Pixels(image);
        if (c.Op == 3155) BlurRadius = c.Tenths;
        else SharpenRadius = c.Tenths, SharpenAmount = c.Amount;
        ModAlpha = c.Alpha;
        SetMask(view, [&c](int32_t, int32_t) { return (uint8_t)c.Mask; });
        ASSERT_EQ(Run(c.Op, view), 0);
        ours.push_back(Pixels(image));
        EXPECT_EQ(GaussKernel, nullptr);   // Finish freed it
        if (c.Tenths > 10) EXPECT_NE(ours.back(), before);
        // The kernel the run used, rebuilt for the oracle.
        GaussKernelRadius = (c.Tenths + 9) / 10;
        GaussKernelReach = (float)(c.Tenths / 10.0);
        ASSERT_EQ(GaussKernelBuild(), 0);
        std::string kernel((const char*)GaussKernel, (size_t)(GaussKernelRadius + 1) * (GaussKernelRadius + 1) * 2);
        GaussKernelFree();
        outs.push_back(Temp(".raw"));
        manifest += WriteBytes(before) + " " + std::to_string(c.W) + " " + std::to_string(c.H) + " " + WriteBytes(kernel) +
                    " " + std::to_string(GaussKernelRadius) + " " + (c.Op == 3155 ? "blur" : "sharpen") + " " +
                    std::to_string(c.Amount) + " " + std::to_string(c.Mask) + " " + std::to_string(c.Alpha) + " " +
                    outs.back() + "\n";
        labels.push_back(std::to_string(c.Op) + " at " + std::to_string(c.Tenths) + " tenths, mask " +
                         std::to_string(c.Mask) + ", alpha " + std::to_string(c.Alpha));
    }
    ModAlpha = 0;
    ASSERT_EQ(Python(Oracle, WriteBytes(manifest, ".txt")), "ok\n");
    for (size_t i = 0; i < ours.size(); i++) {
        std::string theirs = FileText(outs[i]);
        ASSERT_EQ(theirs.size(), ours[i].size()) << labels[i];
        int32_t wrong = 0;
        for (size_t b = 0; b < theirs.size(); b++) wrong += ours[i][b] != theirs[b];
        EXPECT_EQ(wrong, 0) << labels[i];
    }
}

// A flat picture averages to itself everywhere, borders included: every quotient is exact,
// which is where a quotient taken through an inverse would land one below.
TEST_F(BlurTest, FlatPicturesBlurToThemselves)
{
    struct Case {
        int32_t Tenths, W, H;
        uint32_t Colour;
    } cases[] = {
        {15, 9, 7, 0xFFFFFFFFu},   {15, 9, 7, 0x01010101u},  {200, 50, 47, 0xFF7F01FEu},
        {470, 60, 50, 0xFFFFFFFFu}, {800, 40, 30, 0x80FF0102u}, {800, 40, 30, 0xFFFEFDFCu},
    };
    for (const Case& c : cases) {
        int32_t view = MakeView(c.W, c.H, [&c](int32_t, int32_t) { return c.Colour; });
        std::string before = Pixels(ImageOf(view));
        BlurRadius = c.Tenths;
        ASSERT_EQ(Run(3155, view), 0);
        EXPECT_EQ(Pixels(ImageOf(view)), before) << c.Tenths << " tenths, colour " << std::hex << c.Colour;
    }
}

TEST_F(BlurTest, SmallRadiiChangeNothingAndZeroSettingsAreRefused)
{
    int32_t view = NoiseView(8, 6, 3);
    std::string before = Pixels(ImageOf(view));
    for (int32_t tenths : {1, 5, 10}) {
        BlurRadius = SharpenRadius = tenths;
        EXPECT_EQ(Run(3155, view), 0);
        EXPECT_EQ(Run(3154, view), 0);
        EXPECT_EQ(Pixels(ImageOf(view)), before) << tenths;
        EXPECT_EQ(GaussKernel, nullptr);   // Finish freed the kernel
    }
    struct Case {
        int32_t Op, Radius, Amount;
    } refused[] = {{3155, 0, 100}, {3154, 0, 100}, {3154, 20, 0}};
    for (const Case& c : refused) {
        Recorded.Titles.clear();
        BlurRadius = SharpenRadius = c.Radius;
        SharpenAmount = c.Amount;
        EXPECT_EQ(Run(c.Op, view), 2);
        ASSERT_EQ(Recorded.Titles.size(), 1u);
        EXPECT_EQ(Recorded.Titles[0], "Message 065");
    }
    // While a sequence is generated the refusal is silent.
    Recorded.Titles.clear();
    SequenceGenerating = 1;
    BlurRadius = 0;
    EXPECT_EQ(Run(3155, view), 2);
    EXPECT_TRUE(Recorded.Titles.empty());
    SequenceGenerating = 0;
    EXPECT_EQ(Pixels(ImageOf(view)), before);
}

TEST_F(BlurTest, OutOfRangeRadiiAreHeldAndTheRegionGrowsByTheRadius)
{
    int32_t view = NoiseView(30, 20, 9);
    BlurRadius = 5000;   // a script's value: held to 800 tenths
    SelectionBox[0] = 10, SelectionBox[1] = 8, SelectionBox[2] = 12, SelectionBox[3] = 9;
    CurrentOpId = 3155;
    EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(BlurRadius, 800);
    EXPECT_EQ(OpRegion.Left, 0);
    EXPECT_EQ(OpRegion.Right, 29);
    BlurRadius = 30;
    SharpenRadius = -7;
    SharpenAmount = 1000;
    EXPECT_EQ(Run(3154, view), 2);   // -7 is held to 0: nothing to do
    EXPECT_EQ(SharpenRadius, 0);
    EXPECT_EQ(SharpenAmount, 200);
    // A rectangle drawn over the box: without an area the run takes the whole picture.
    SelectionBox[0] = 10, SelectionBox[1] = 8, SelectionBox[2] = 12, SelectionBox[3] = 9;
    SetMask(view, [](int32_t x, int32_t y) { return (uint8_t)(x >= 10 && x <= 12 && y >= 8 && y <= 9 ? 255 : 0); });
    EXPECT_EQ(RunOperationOnView(nullptr, view), 2);
    CurrentOpId = 3155;
    EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(OpRegion.Left, 7);
    EXPECT_EQ(OpRegion.Top, 5);
    EXPECT_EQ(OpRegion.Right, 15);
    EXPECT_EQ(OpRegion.Bottom, 12);
}

TEST_F(BlurTest, BlurPixelFromImageReadsTheSourceImageInImageCoordinates)
{
    int32_t view = NoiseView(12, 9, 5);
    ImageRecord* image = ImageOf(view);
    // Blur through the operation for reference.
    ImageRecord* copy = ImageCreate(12, 9, "copy");
    ASSERT_EQ(ImageLock(copy), 0);
    ASSERT_EQ(ImageLock(image), 0);
    memcpy(copy->Pixels, image->Pixels, 12 * 9 * 4);
    ImageUnlock(image);
    BlurRadius = 25;
    ASSERT_EQ(Run(3155, view), 0);
    std::string viaOp = Pixels(image);
    // The same blur from the copy, pixel by pixel, into a second copy.
    ImageRecord* target = ImageCreate(12, 9, "target");
    ASSERT_EQ(ImageLock(target), 0);
    memcpy(target->Pixels, copy->Pixels, 12 * 9 * 4);
    BlurSourceImage = copy;
    BlurSourcePixels = copy->Pixels;
    ASSERT_EQ(BlurSetup(target, view), 0);
    for (int32_t y = 0; y < 9; y++)
        for (int32_t x = 0; x < 12; x++) BlurPixelFromImage(ImagePixel(target, x, y), x, y, 255);
    GaussKernelFree();
    EXPECT_EQ(std::string((const char*)target->Pixels, 12 * 9 * 4), viaOp);
    BlurSourceImage = nullptr;
    BlurSourcePixels = nullptr;
    ImageUnlock(target);
    ImageUnlock(copy);
    ImageDestroy(target);
    ImageDestroy(copy);
}

// The plain weighted mean of one channel about (cx, cy) in a w x h block whose row y starts at
// pixel rows[y]: every neighbour of the window clamped to the block, one by one.
static int32_t PlainAverage(const uint8_t* pixels, const std::vector<uint32_t>& rows, int32_t w, int32_t h, int32_t cx,
                            int32_t cy, int ch)
{
    int32_t r = GaussKernelRadius;
    int64_t sum = 0, weights = 0;
    for (int32_t v = std::max(0, cy - r); v <= std::min(h - 1, cy + r); v++)
        for (int32_t u = std::max(0, cx - r); u <= std::min(w - 1, cx + r); u++) {
            int64_t k = Weight(std::abs(v - cy), std::abs(u - cx));
            sum += k * pixels[((size_t)rows[v] + u) * 4 + ch];
            weights += k;
        }
    return weights ? (int32_t)(sum / weights) : pixels[((size_t)rows[cy] + cx) * 4 + ch];
}

// The row sums in one vector form (as GaussWideVectors counts them): four, eight or sixteen
// lanes. A form the processor lacks would silently run as a narrower one, so its cases are
// skipped and say so; the form that runs is recorded with the test.
class BlurFormTest : public BlurTest, public ::testing::WithParamInterface<int32_t> {
protected:
    static const char* FormName(int32_t form)
    {
        return form >= 2 ? "sixteen lanes (AVX-512)" : form == 1 ? "eight lanes (AVX2)" : "four lanes (SSE2)";
    }
    void SetUp() override
    {
        BlurTest::SetUp();
        GaussWideVectors = GetParam();
        const int32_t form = GaussVectorForm();
        RecordProperty("VectorForm", FormName(form));
        if (form != GetParam())
            GTEST_SKIP() << "this processor lacks " << FormName(GetParam()) << "; the row sums would run in "
                         << FormName(form);
    }
    void TearDown() override
    {
        GaussWideVectors = 2;
        BlurTest::TearDown();
    }
};

INSTANTIATE_TEST_SUITE_P(VectorForms, BlurFormTest, ::testing::Values(2, 1, 0),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return info.param == 2 ? std::string("Sixteen") : info.param == 1 ? "Eight" : "Four";
                         });

// The row averages, in each vector form, against the neighbours summed one by one: blocks
// thinner or shorter than the kernel, single rows and columns, widths that end part way into a
// run of values, blocks inside a wider buffer, one alpha everywhere or noise.
TEST_P(BlurFormTest, RowAveragesEqualTheNeighboursSummedOneByOne)
{
    struct Case {
        int32_t Tenths, W, H;
        int32_t Opaque;   // one alpha everywhere: the three-channel rows
        int32_t Inside;   // the block lies in a wider buffer, reached through row offsets
    } cases[] = {
        {200, 1, 37, 0, 0}, {200, 45, 1, 1, 0},  {200, 1, 1, 0, 0},   {800, 5, 4, 0, 1},   {800, 23, 19, 1, 0},
        {800, 90, 7, 0, 1}, {200, 67, 9, 0, 0},  {200, 67, 9, 1, 1},  {120, 100, 3, 1, 0}, {47, 33, 17, 0, 1},
        {20, 11, 11, 1, 0}, {20, 31, 5, 0, 0},   {15, 3, 40, 1, 1},   {5, 9, 2, 0, 0},     {1400, 21, 12, 0, 0},
    };
    uint32_t seed = 12345;
    for (const Case& c : cases) {
        const int32_t stride = c.Inside ? c.W + 5 : c.W, lines = c.Inside ? c.H + 3 : c.H;
        std::vector<uint8_t> buffer((size_t)stride * lines * 4);
        for (uint8_t& b : buffer) {
            seed = seed * 1103515245u + 12345u;
            b = (uint8_t)(seed >> 23);
        }
        if (c.Opaque)
            for (size_t i = 3; i < buffer.size(); i += 4) buffer[i] = 0xC3;
        std::vector<uint32_t> rows((size_t)c.H);
        for (int32_t y = 0; y < c.H; y++) rows[y] = c.Inside ? (uint32_t)((y + 2) * stride + 3) : (uint32_t)(y * c.W);
        GaussKernelRadius = (c.Tenths + 9) / 10;
        GaussKernelReach = (float)(c.Tenths / 10.0);
        ASSERT_EQ(GaussKernelBuild(), 0);
        int32_t wrong = 0;
        for (int32_t y = 0; y < c.H; y++) {
            const uint8_t* row = GaussRowAverages(buffer.data(), c.Inside ? rows.data() : nullptr, c.W, c.H, y);
            ASSERT_NE(row, nullptr);
            for (int32_t x = 0; x < c.W; x++)
                for (int ch = 0; ch < 4; ch++) wrong += row[x * 4 + ch] != PlainAverage(buffer.data(), rows, c.W, c.H, x, y, ch);
        }
        EXPECT_EQ(wrong, 0) << c.Tenths << " tenths, " << c.W << " x " << c.H << (c.Opaque ? " opaque" : "")
                            << (c.Inside ? " inside" : "") << ", " << FormName(GaussVectorForm());
        GaussKernelFree();
    }
}

// One alpha everywhere but for a single pixel: the rows keep every channel, wherever in the
// block the stray pixel lies (the first, inside a run of four, in a row's last few, the last).
TEST_P(BlurFormTest, OneStrayAlphaKeepsTheFourChannelRows)
{
    struct Case {
        int32_t W, H, StrayX, StrayY;
    } cases[] = {{67, 9, 0, 0}, {67, 9, 5, 4}, {67, 9, 65, 2}, {67, 9, 66, 8}, {3, 5, 2, 4}, {40, 6, 39, 5}};
    uint32_t seed = 777;
    for (const Case& c : cases) {
        std::vector<uint8_t> buffer((size_t)c.W * c.H * 4);
        for (uint8_t& b : buffer) {
            seed = seed * 1103515245u + 12345u;
            b = (uint8_t)(seed >> 23);
        }
        for (size_t i = 3; i < buffer.size(); i += 4) buffer[i] = 0xC3;
        buffer[((size_t)c.StrayY * c.W + c.StrayX) * 4 + 3] = 0x41;
        std::vector<uint32_t> rows((size_t)c.H);
        for (int32_t y = 0; y < c.H; y++) rows[y] = (uint32_t)(y * c.W);
        GaussKernelRadius = 5;
        GaussKernelReach = 5.0f;
        ASSERT_EQ(GaussKernelBuild(), 0);
        int32_t wrong = 0;
        for (int32_t y = 0; y < c.H; y++) {
            const uint8_t* row = GaussRowAverages(buffer.data(), nullptr, c.W, c.H, y);
            ASSERT_NE(row, nullptr);
            for (int32_t x = 0; x < c.W; x++)
                for (int ch = 0; ch < 4; ch++) wrong += row[x * 4 + ch] != PlainAverage(buffer.data(), rows, c.W, c.H, x, y, ch);
        }
        EXPECT_EQ(wrong, 0) << c.W << " x " << c.H << ", stray at " << c.StrayX << ", " << c.StrayY;
        GaussKernelFree();
    }
}

// Blur a row at a time gives what its worker gives pixel by pixel, over boxes inside and at
// the edges of pictures thinner than the kernel, masks with unselected and part-selected
// pixels and the alpha mode, in each vector form.
TEST_P(BlurFormTest, RowWorkerEqualsTheWorkerPixelByPixel)
{
    struct Shape {
        int32_t W, H, L, T, R, B;
    } shapes[] = {{1, 1, 0, 0, 0, 0}, {1, 30, 0, 3, 0, 20}, {41, 1, 2, 0, 39, 0}, {6, 5, 1, 1, 4, 3},
                  {70, 23, 9, 4, 60, 19}, {70, 23, 0, 0, 69, 22}};
    struct Setting {
        int32_t Tenths, Partial, Alpha, Opaque;
    } settings[] = {{200, 0, 0, 1}, {200, 1, 0, 0}, {200, 1, 1, 0}, {20, 1, 0, 1}, {47, 0, 1, 1}, {800, 1, 0, 0}, {800, 0, 0, 1}};
    OpSpec plain = BlurOpRow;
    plain.Run.Worker = OpWorkerSlot(BlurOpRow.Run.Worker.PixelAt);
    for (const Shape& sh : shapes)
        for (const Setting& st : settings) {
            std::string result[2];
            for (int form = 0; form < 2; form++) {
                Substitute(form ? plain : BlurOpRow);
                int32_t view = NoiseView(sh.W, sh.H, (uint32_t)(sh.W * 7 + st.Tenths), st.Opaque ? 0 : 1);
                const auto level = [&](int32_t x, int32_t y) {
                    uint32_t h = (uint32_t)(x * 131 + y * 977) % 5;
                    return (uint8_t)(!st.Partial || h == 1 ? 255 : h == 0 ? 0 : h * 60);
                };
                SetMask(view, level);
                SelectionBox[0] = sh.L, SelectionBox[1] = sh.T, SelectionBox[2] = sh.R, SelectionBox[3] = sh.B;
                BlurRadius = st.Tenths;
                ModAlpha = st.Alpha;
                // A mask without a selected pixel is refused, by either form.
                bool selected = false;
                for (int32_t y = 0; y < sh.H; y++)
                    for (int32_t x = 0; x < sh.W; x++) selected = selected || level(x, y) != 0;
                ASSERT_EQ(RunOperationOnView(nullptr, view), selected ? 0 : 2);
                result[form] = Pixels(ImageOf(view));
            }
            EXPECT_TRUE(result[0] == result[1]) << sh.W << "x" << sh.H << " at " << st.Tenths << " tenths, partial "
                                                << st.Partial << " alpha " << st.Alpha << " opaque " << st.Opaque << ", "
                                                << FormName(GaussVectorForm());
        }
    Substitute(BlurOpRow);
    ModAlpha = 0;
}
