// Convolve with its kernel files, Derivative, Variance and NLog: netpbm's and scipy's
// filters as oracles, exact integer powers from Python, and the kernel file's refusals.
#include <cmath>

#include "core/gausskernel.h"
#include "core/vectorpath.h"
#include "ops/geometry/convolve.h"
#include "ops/geometry/geometryops.h"
#include "tests/ops/filtertest.h"

// Fixture for the filter tests. The filters read their settings from globals rather than
// arguments, so a test assigns the globals, runs an operation by its id on a view and compares the
// pixels. Whatever a test leaves behind would reach the next one, hence the resets on both sides.
class MathFilterTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        // The single 1 sits in the middle cell, so Convolve gives back its input until a test
        // changes a setting. After the nine weights come threshold level, bias, threshold switch
        // and two-pass switch, the same order as in a kernel file.
        ConvolveSettings identity = {{0, 0, 0, 0, 1, 0, 0, 0, 0}, 0.5f, 0.0f, 0, 0};
        ConvolveSetSettings(identity);
        DerivativeOnGray = DerivativeAdd = 0;
        DerivativeMultiply = 1;
        VarianceMultiply = 4;
        VarianceRadius = 2;
        VarianceAdd = 0;
        NLogBase = 10;
    }
    void TearDown() override
    {
        // Tests change the vector limits case by case, and a failed ASSERT leaves its loop early.
        // TearDown still runs then, so the widest paths are allowed again for whatever follows.
        ModAlpha = 0;
        GaussWideVectors = 2;
        VectorPathLimit = VECTOR_AVX512;
        FilterTest::TearDown();
    }
    // Replaces the nine weights only; bias, threshold and two-pass keep their values, so a test
    // that needs those at rest depends on SetUp or sets them itself.
    void SetKernel(const float k[9])
    {
        for (int i = 0; i < 9; i++) ConvolveKernel[i] = k[i];
    }
    // A grey view of seeded values and its P5 file.
    int32_t GreyView(int32_t w, int32_t h, uint32_t seed, std::string* pgm)
    {
        int32_t view = NoiseView(w, h, seed);
        std::string bytes;
        ImageRecord* image = ImageOf(view);
        ImageLock(image);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                uint8_t* p = ImagePixel(image, x, y);
                // The first channel is copied over the other two, so one byte per pixel describes
                // the colour completely and the P5 file holds the same picture as the view. Alpha
                // is not touched.
                p[1] = p[2] = p[0];
                bytes.push_back((char)p[0]);
            }
        ImageUnlock(image);
        // The pixels are joined as a std::string, so zero bytes in them do not cut the file short.
        // Callers that need no file pass null for pgm.
        if (pgm) *pgm = WriteBytes("P5\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" + bytes, ".pgm");
        return view;
    }
};

static uint32_t Grey(uint8_t v)
{
    // Multiplying by 0x010101 copies the byte into the three low channels: 100 is 0x64 and gives
    // 0xFF646464, opaque.
    return 0xFF000000u | v * 0x010101u;
}

// pnmconvol's matrix is row-major over image rows; ours lists columns: K((dx+1)*3 + dy+1).
static std::string PnmMatrix(const float k[9])
{
    // Rows are walked by dy and cells by dx, which transposes our list: {-1,-2,-1,0,0,0,1,2,1}
    // becomes "-1,0,1;-2,0,2;-1,0,1".
    std::string m;
    for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
            // The cast drops fractions, so only kernels of whole numbers may be passed in; a
            // weight of 0.5 would reach pnmconvol as 0.
            m += std::to_string((int)k[(dx + 1) * 3 + dy + 1]);
            if (dx < 1) m += ",";
        }
        if (dy < 1) m += ";";
    }
    return m;
}

TEST_F(MathFilterTest, ConvolveEqualsPnmconvolInTheInterior)
{
    if (std::system("pnmconvol -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "netpbm is not installed";
    std::vector<std::vector<float>> kernels;
    // With a single weight of 1 the result is the picture shifted by one cell's offset, so a
    // swapped row and column or a mirrored kernel shows up as a wrong shift. The symmetric kernels
    // further down could not reveal that.
    for (int i = 0; i < 9; i++) {   // one-hot: fixes the orientation
        std::vector<float> k(9, 0.0f);
        k[(size_t)i] = 1.0f;
        kernels.push_back(k);
    }
    kernels.push_back({1, 2, 0, 0, 1, 0, -1, 0, 1});
    kernels.push_back({0, -1, 0, -1, 5, -1, 0, -1, 0});
    kernels.push_back({-1, -2, -1, 0, 0, 0, 1, 2, 1});
    kernels.push_back({1, 1, 1, 1, 1, 1, 1, 1, 1});
    for (const std::vector<float>& k : kernels) {
        for (int bias : {0, 20}) {
                std::string pgm;
            // The seed goes through int32_t because the sum can be negative: the kernel starting
            // with -1 and bias 0 give -7 + 5 = -2, and turning a negative float directly into an
            // unsigned type is undefined.
            int32_t view = GreyView(13, 9, (uint32_t)(int32_t)(k[0] * 7 + k[3] * 3 + (float)bias + 5), &pgm);
            SetKernel(k.data());
            // Convolve takes its bias as a fraction of 255 and truncates the product. The extra
            // 0.001 adds about a quarter step, so 20 becomes 20.255 and is cut to 20; a float just
            // below 20 / 255 could otherwise end at 19.
            ConvolveBias = (float)bias / 255.0f + 0.001f * (bias != 0);
            ASSERT_EQ(Run(3574, view), 0);
            std::string out = Temp(".pgm");
            // The matrix stands in single quotes because its rows are separated by semicolons,
            // which the shell would take as the end of the command.
            std::string command = "pnmconvol -matrix='" + PnmMatrix(k.data()) + "'" +
                                  (bias ? " -bias=" + std::to_string(bias) : "") + " " + pgm + " >" + out + " 2>/dev/null";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            headless::Raster r;
            ASSERT_EQ(headless::ReadNetpbm(out.c_str(), r), 0);
            // Bias compared only where the plain sum lies within 0..255: ours clamps first.
            for (int32_t y = 1; y < 8; y++)
                for (int32_t x = 1; x < 12; x++) {
                    int theirs = r.Bytes[(size_t)(y * 13 + x)];
                    // With bias 20 a sum of -10 gives 10 in pnmconvol, but 0 + 20 = 20 here. A
                    // result at or below the bias means the sum was not above 0, and 255 may hide
                    // a clipped sum, so both are passed over. Without bias no inner pixel is
                    // skipped.
                    if (bias && (theirs == 255 || theirs <= bias)) continue;
                    ASSERT_EQ(At(ImageOf(view), x, y), Grey((uint8_t)theirs)) << PnmMatrix(k.data()) << " bias " << bias << " at " << x << "," << y;
                }
            }
    }
}

// Runs the kernel and its transpose separately on equal pictures, then once with ConvolveTwoPass,
// and expects each inner pixel to be the root of the summed squares of the two separate results.
TEST_F(MathFilterTest, ConvolveTwoPassIsTheMagnitudeOfTwoRuns)
{
    const float k[9] = {-1, -2, -1, 0, 0, 0, 1, 2, 1};
    const float t[9] = {-1, 0, 1, -2, 0, 2, -1, 0, 1};   // its transpose
    std::string passes[2];
    for (int i = 0; i < 2; i++) {
        // The same size and seed 77 are used for all three views, so the three runs start from
        // identical pixels and their results can be combined place by place.
        int32_t view = GreyView(11, 8, 77, nullptr);
        SetKernel(i ? t : k);
        ASSERT_EQ(Run(3574, view), 0);
        passes[i] = Pixels(ImageOf(view));
    }
    int32_t view = GreyView(11, 8, 77, nullptr);
    std::string before = Pixels(ImageOf(view));
    SetKernel(k);
    ConvolveTwoPass = 1;
    ASSERT_EQ(Run(3574, view), 0);
    std::string both = Pixels(ImageOf(view));
    for (int32_t y = 0; y < 8; y++)
        for (int32_t x = 0; x < 11; x++) {
            // The view is grey and the kernel treats the channels alike, so the first byte of each
            // pixel is enough to compare.
            size_t i = (size_t)(y * 11 + x) * 4;
            bool border = x == 0 || y == 0 || x == 10 || y == 7;
            int p1 = (uint8_t)passes[0][i], p2 = (uint8_t)passes[1][i];
            // The separate results are already held to 0..255, so a negative sum enters as 0 and
            // not by its size. 100 and 50 give the root of 12500, 111.8, cut to 111; 255 and 255
            // give 360.6, held to 255.
            int want = border ? (uint8_t)before[i] : std::min(255, (int)std::sqrt((double)(p1 * p1 + p2 * p2)));
            EXPECT_EQ((uint8_t)both[i], want) << x << "," << y;
        }
}

TEST_F(MathFilterTest, ConvolveBiasThresholdMaskAndSmallImages)
{
    // Each case fills a 3 x 3 view with one colour and keeps the identity kernel, so whatever
    // changes comes from bias, threshold or mask. The threshold works on each channel and is
    // strict: 128 / 255 is 0.502 and passes 0.5, 63 / 255 is 0.247 and fails 0.25. In the partial
    // mask case alpha 200 becomes 200 x 128 / 255 = 100, which is 0x64, while the colour mixes
    // with itself and stays.
    struct Case {
        float Bias, Level;
        int32_t UseThreshold, Mask, HasAlpha;
        uint32_t In, Out;
    } cases[] = {
        {0.1f, 0.5f, 0, 255, 0, Grey(100), Grey(125)},   // 0.1 x 255 = 25.5: 25
        {0.0f, 0.5f, 1, 255, 0, 0xFF7F8080u, 0xFF00FFFFu},   // 128 above 0.5, 127 not
        {0.0f, 0.25f, 1, 255, 0, Grey(63), Grey(0)},
        {0.0f, 0.5f, 0, 128, 1, 0xC8646464u, 0x64646464u},   // partial mask: alpha x 128 / 255
        {0.0f, 0.5f, 0, 128, 0, 0xC8646464u, 0xC8646464u},   // without alpha it stays
    };
    for (const Case& c : cases) {
        int32_t view = MakeView(3, 3, [&c](int32_t, int32_t) { return c.In; }, c.HasAlpha);
        ConvolveBias = c.Bias;
        ConvolveThresholdLevel = c.Level;
        ConvolveUseThreshold = c.UseThreshold;
        SetMask(view, [&c](int32_t, int32_t) { return (uint8_t)c.Mask; });
        ASSERT_EQ(Run(3574, view), 0);
        // In a 3 x 3 view (1,1) is the only pixel with all eight neighbours, so it is the only one
        // that may change.
        EXPECT_EQ(At(ImageOf(view), 1, 1), c.Out) << std::hex << c.In;
        EXPECT_EQ(At(ImageOf(view), 0, 0), c.In);   // the border stays
    }
    // Smaller than 3 x 3: refused by the worker, nothing changes.
    int32_t view = MakeView(2, 5, [](int32_t, int32_t) { return Grey(9); });
    // A bias that would show: 9 + 127 = 136 if the filter touched the pixel.
    ConvolveBias = 0.5f;
    EXPECT_EQ(Run(3574, view), 1);
    EXPECT_EQ(At(ImageOf(view), 1, 1), Grey(9));
}

// Convolve's steps as its description gives them, one pixel and channel at a time, on the
// image as it was before the run: the row-wise worker must give the same bytes.
static std::string ConvolveByTheSteps(const std::string& in, int32_t w, int32_t h, const std::vector<uint8_t>& mask,
                                      bool alpha)
{
    auto clamp = [](int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
    // Cell i of K1..K9 lies at dx = i / 3 - 1, dy = i % 3 - 1; the transposed pass weighs
    // (dx, dy) as the first weighs (dy, dx).
    auto pass = [&](bool transposed, int32_t x, int32_t y, int c) {
        // Each product is rounded to float, then added in double in the order of the cells. Float
        // sums, or another order, could truncate to a different byte with fractional kernels, and
        // the comparison is byte for byte.
        double s = 0.0;
        for (int i = 0; i < 9; i++) {
            int dx = i / 3 - 1, dy = i % 3 - 1;
            // Swapping dx and dy in the index reads the transposed kernel without building it:
            // cell 1 lies at dx = -1, dy = 0, and the transposed pass takes weight 3 for it.
            float k = ConvolveKernel[transposed ? (dy + 1) * 3 + dx + 1 : i];
            float product = k * (float)(uint8_t)in[((size_t)(y + dy) * w + x + dx) * 4 + c];
            s += product;
        }
        // Written as a negated range so that NaN, which fails both comparisons, lands here too and
        // gives 0. Plus infinity gives 255 and minus infinity 0. The check must come before the
        // cast, which is undefined for values an int32_t cannot hold.
        if (!(s > -1e9 && s < 1e9)) return s > 0 ? 255 : 0;
        // The cast truncates toward zero before the clamp, so 99.9 counts as 99.
        return clamp((int32_t)s);
    };
    // Results go into a copy while the sums read the untouched input; writing in place would feed
    // finished pixels into their neighbours' sums. The copy also supplies the border, which the
    // loops never visit.
    std::string out = in;
    // Truncated toward zero like the cast above: a bias of 0.13 is 33.15 and adds 33, 0.05 is
    // 12.75 and adds 12.
    const int32_t b = (int32_t)(ConvolveBias * 255.0);
    for (int32_t y = 1; y < h - 1; y++)
        for (int32_t x = 1; x < w - 1; x++) {
            int32_t m = mask.empty() ? 255 : mask[(size_t)y * w + x];
            // An unselected pixel must be skipped completely: the mix below would keep its colour,
            // but the alpha step would multiply its alpha by 0.
            if (!m) continue;
            uint8_t* p = (uint8_t*)&out[((size_t)y * w + x) * 4];
            int32_t v[3];
            for (int c = 0; c < 3; c++) {
                v[c] = pass(false, x, y, c);
                if (ConvolveTwoPass) {
                    int32_t v2 = pass(true, x, y, c);
                    // Both passes are clamped before they are squared, and the root is clamped
                    // again because it can reach 360.
                    v[c] = clamp((int32_t)std::sqrt((double)(v[c] * v[c] + v2 * v2)));
                }
                if (ConvolveBias != 0.0f) v[c] = clamp(v[c] + b);
                // The threshold sees the value after bias and clamp, so changing the order of
                // these steps would change which channels turn white.
                if (ConvolveUseThreshold) v[c] = v[c] / 255.0 > ConvolveThresholdLevel ? 255 : 0;
            }
            // At this point p still holds the input pixel, so this blends old and new by the mask
            // and rounds down. Mask 255 yields the new value exactly.
            for (int c = 0; c < 3; c++) p[c] = (uint8_t)((m * v[c] + (255 - m) * p[c]) / 255);
            if (alpha) p[3] = (uint8_t)(m * p[3] / 255);
        }
    return out;
}

// Runs each kernel over each size, switch set and vector path the processor offers, and demands
// the bytes of ConvolveByTheSteps.
TEST_F(MathFilterTest, ConvolveRowsEqualTheStepsOverAwkwardSizesKernelsAndMasks)
{
    // The last three kernels sit around the signed sixteen-bit limit: 128 x 255 = 32640 still
    // fits, its negative too, while 129 x 255 = 32895 passes 32767.
    struct Kernel {
        float K[9];
    } kernels[] = {
        {{0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {{1 / 9.0f, 1 / 9.0f, 1 / 9.0f, 1 / 9.0f, 1 / 9.0f, 1 / 9.0f, 1 / 9.0f, 1 / 9.0f, 1 / 9.0f}},
        {{-1, -2, -1, 0, 0, 0, 1, 2, 1}},
        {{0.3f, -0.7f, 0.0f, 1.1f, 0.45f, -0.2f, 0.0f, 0.6f, -0.15f}},
        {{-0.0f, 0.1f, 2.5f, -3.3f, 0.01f, 1.7f, -0.9f, 0.0f, 0.333f}},
        {{3e38f, -3e38f, 0.0f, 2e-40f, 1e30f, 0.0f, -1e30f, 0.0f, 3e38f}},   // infinities, NaN, a denormal
        {{0, 0, -70000, 0, 1, 0, 0, 65536, 0}},   // whole numbers past and at 2^16
        {{0, 0, 0, 64, 64, 0, 0, 0, 0}},          // whole numbers whose sums just fit sixteen bits,
        {{-1, -1, -1, -1, -122, -1, -1, 0, 0}},   // the same below 0,
        {{0, 0, 0, 0, 129, 0, 0, 0, 0}},          // and sums that just do not
    };
    // The two border columns are not filtered, so widths 18 and 258 leave 16 and 256 inner pixels,
    // and 19 and 259 leave one more. This covers rows that end evenly on a block and rows with a
    // remainder, down to a single inner pixel at 3 x 3.
    struct Size {
        int32_t W, H;
    } sizes[] = {{3, 3}, {4, 7}, {7, 4}, {18, 3}, {19, 4}, {258, 4}, {259, 3}, {517, 5}};
    struct Switches {
        int32_t TwoPass, Threshold, Alpha, Mask;
        float Bias, Level;
    } switches[] = {
        {0, 0, 0, 0, 0.0f, 0.5f}, {1, 0, 0, 1, 0.0f, 0.5f}, {0, 1, 1, 1, -0.2f, 0.3f},
        {1, 1, 0, 0, 0.13f, 0.6f}, {0, 0, 1, 1, 0.05f, 0.5f},
    };
    uint32_t seed = 9;
    for (const Kernel& k : kernels)
        for (const Size& size : sizes)
            for (const Switches& sw : switches)
                for (int32_t path = VECTOR_SCALAR; path <= VectorPathOfProcessor(); path++) {
                    // The seed moves on only at the scalar path, the first of the loop, so the
                    // wider paths of the same case work on the same picture and mask.
                    seed += path == VECTOR_SCALAR;
                    VectorPathLimit = path;
                    int32_t view = NoiseView(size.W, size.H, seed, sw.Alpha);
                    ImageOf(view)->HasAlpha = (int16_t)sw.Alpha;
                    // A whole selection, or one with holes and partial bytes.
                    std::vector<uint8_t> mask;
                    for (int32_t i = 0; i < size.W * size.H; i++) {
                        uint32_t r = (uint32_t)i * 2654435761u ^ seed;
                        // About a third of the pixels is unselected, a third fully selected and
                        // the rest takes a byte from the scrambled index, so neighbouring pixels
                        // in a row fall under different mask rules.
                        mask.push_back(sw.Mask ? (uint8_t)(r % 3 == 0 ? 0 : r % 3 == 1 ? 255 : r >> 8) : 255);
                    }
                    SetMask(view, [&](int32_t x, int32_t y) { return mask[(size_t)y * size.W + x]; });
                    SetKernel(k.K);
                    ConvolveTwoPass = sw.TwoPass, ConvolveUseThreshold = sw.Threshold;
                    ConvolveBias = sw.Bias, ConvolveThresholdLevel = sw.Level;
                    std::string before = Pixels(ImageOf(view));
                    // The expected bytes are computed before the run, from the saved pixels and
                    // from the same globals the filter is about to read; the settings above must
                    // therefore be in place first.
                    std::string want = ConvolveByTheSteps(before, size.W, size.H, mask, sw.Alpha != 0);
                    ASSERT_EQ(Run(3574, view), 0);
                    ASSERT_TRUE(Pixels(ImageOf(view)) == want)
                        << "kernel " << k.K[0] << " size " << size.W << "x" << size.H << " two-pass " << sw.TwoPass
                        << " mask " << sw.Mask << " alpha " << sw.Alpha << " path " << VectorPathName(path);
                }
}

TEST_F(MathFilterTest, KernelFilesRoundTripAndRefuseWhatTheyCannotHold)
{
    ConvolveSettings s = {{0, 0, 0, 0, 1, 0, 0, 0, 0}, 0.5f, 0.0f, 0, 1};
    char line[256];
    ConvolveFormatLine(s, line, sizeof line);
    // Numbers are written with six decimals and the two switches as whole numbers, thirteen fields
    // with one space between them.
    EXPECT_STREQ(line, "0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 0.000000 0.500000 0.000000 0 1");
    std::string path = Temp(".cnv");
    // 1 / 9 cannot survive six decimals and is read back as 0.111111, hence the approximate
    // comparison for it below. The other values are exact in six decimals, and -360 is the lowest
    // value the parser takes.
    const float k[9] = {1.0f / 9, -2.5f, 3, 4, 5, 6, 7, 8, -360};
    SetKernel(k);
    ConvolveThresholdLevel = 0.25f;
    ConvolveBias = -0.125f;
    ConvolveUseThreshold = 1;
    ConvolveTwoPass = 0;
    ASSERT_EQ(ConvolveSaveFile(path.c_str()), CNV_OK);
    std::string text = FileText(path);
    EXPECT_EQ(text.back(), '0');   // no line end
    // Puts the identity kernel and default switches back, so the values checked after loading can
    // only have come from the file.
    SetUp();
    ASSERT_EQ(ConvolveLoadFile(path.c_str()), CNV_OK);
    EXPECT_FLOAT_EQ(ConvolveKernel[0], 0.111111f);
    EXPECT_EQ(ConvolveKernel[1], -2.5f);
    EXPECT_EQ(ConvolveKernel[8], -360.0f);
    EXPECT_EQ(ConvolveThresholdLevel, 0.25f);
    EXPECT_EQ(ConvolveBias, -0.125f);
    EXPECT_EQ(ConvolveUseThreshold, 1);
    EXPECT_EQ(ConvolveTwoPass, 0);
    // Refused lines leave every setting as it was.
    const char* refused[] = {
        "",
        "1 2 3",
        "1 2 3 4 5 6 7 8 9 0.5 0 1",
        "1 2 3 4 5 6 7 8 9 0.5 0 1 1 7",
        "nan 2 3 4 5 6 7 8 9 0.5 0 1 1",
        "1 2 3 4 5 6 7 8 inf 0.5 0 1 1",
        "1 2 3 4 5 6 7 8 9 0.5 -361 1 1",
        "1 2 3 4 5 6 7 8 9 1e30 0 1 1",
        "1 2 3 4 5 6 7 8 9 0.5 0 1.5 1",
        "1 2 3 4 5 6 7 8 9 0.5 0 1 99999999999999999999",
        "a 2 3 4 5 6 7 8 9 0.5 0 1 1",
    };
    for (const char* r : refused) {
        ConvolveSettings out = s;
        EXPECT_EQ(ConvolveParseLine(r, strlen(r), &out), CNV_MALFORMED) << r;
        // The full-length refused lines carry 5 in this cell, so a parser that stored fields
        // before checking the whole line would be caught. The loaded kernel is watched in the same
        // way through its second weight, -2.5 against their 2.
        EXPECT_EQ(out.Kernel[4], 1.0f);
        std::string bad = WriteBytes(r, ".cnv");
        EXPECT_EQ(ConvolveLoadFile(bad.c_str()), CNV_MALFORMED) << r;
        EXPECT_EQ(ConvolveKernel[1], -2.5f) << r;
    }
    // Any white space between fields, a trailing line end, and 360 itself are fine.
    const char* good = "1\t2\n3 4 5 6 7 8 9    0.5 0 0 1\r\n";
    // Left without values on purpose of the check: the fields read below must all be filled in by
    // the parser.
    ConvolveSettings out;
    EXPECT_EQ(ConvolveParseLine(good, strlen(good), &out), CNV_OK);
    EXPECT_EQ(out.Kernel[2], 3.0f);
    EXPECT_EQ(out.TwoPass, 1);
    // Both limits are inclusive: 360 and -360 are accepted, whereas -361 is refused above.
    const char* ends = "360 -360 0 0 0 0 0 0 0 0 0 0 0";
    EXPECT_EQ(ConvolveParseLine(ends, strlen(ends), &out), CNV_OK);
    EXPECT_EQ(ConvolveLoadFile((path + ".missing").c_str()), CNV_CANNOT_OPEN);
}

// The expected values follow d x Multiply, where d sums the differences to the left and upper
// neighbours; a neighbour outside the picture adds nothing, so the left edge has 3, the top edge
// 10 and the corner 0. Add puts the pixel itself on top: 2 x 13 + 26 = 52. OnGray adds 127, giving
// 13 + 127 = 140, but has no effect together with Add. 20 x 13 = 260 is held to 255.
TEST_F(MathFilterTest, DerivativeModesAndBorders)
{
    // A ramp 10x + 3y: inside, d = 10 + 3 = 13 per channel.
    struct Case {
        int32_t OnGray, Add, Multiply;
        uint8_t Inside, Corner, Left, Top;   // at (2,2), (0,0), (0,2), (2,0); pixel (2,2) is 26
    } cases[] = {
        {0, 0, 1, 13, 0, 3, 10},   {1, 0, 1, 140, 127, 130, 137}, {0, 1, 1, 39, 0, 9, 30},
        {1, 1, 2, 52, 0, 12, 40}, {0, 0, 20, 255, 0, 60, 200},
    };
    for (const Case& c : cases) {
        // The largest value of the ramp is 10 x 4 + 3 x 3 = 49, so no byte wraps and the
        // differences stay constant.
        int32_t view = MakeView(5, 4, [](int32_t x, int32_t y) { return Grey((uint8_t)(10 * x + 3 * y)); });
        DerivativeOnGray = c.OnGray, DerivativeAdd = c.Add, DerivativeMultiply = c.Multiply;
        ASSERT_EQ(Run(3161, view), 0);
        EXPECT_EQ(At(ImageOf(view), 2, 2), Grey(c.Inside)) << c.OnGray << c.Add << c.Multiply;
        EXPECT_EQ(At(ImageOf(view), 0, 0), Grey(c.Corner)) << c.OnGray << c.Add << c.Multiply;
        EXPECT_EQ(At(ImageOf(view), 0, 2), Grey(c.Left)) << c.OnGray << c.Add << c.Multiply;
        EXPECT_EQ(At(ImageOf(view), 2, 0), Grey(c.Top)) << c.OnGray << c.Add << c.Multiply;
    }
}

// Mean absolute deviation in whole numbers. Places outside the picture come in as NaN and are
// dropped, so an edge window divides by its own count. The mean is rounded down, and the
// multiplier is applied before the division: 10, 20, 31 have mean 20 and deviations summing to 21,
// so a multiplier of 4 gives 84 / 3 = 28. Dividing first would give 7 x 4 here too, but not in
// general. Alpha is copied, and the final "ok" tells the test that the script reached its end.
static const char* VarianceOracle = R"PY(
import sys, numpy as np
from scipy.ndimage import generic_filter
src, w, h, r, mult, add, out = sys.argv[1:]
w, h, r, mult, add = int(w), int(h), int(r), int(mult), int(add)
a = np.fromfile(src, dtype=np.uint8).reshape(h, w, 4).astype(np.float64)
def f(values):
    v = values[~np.isnan(values)].astype(np.int64)
    n = len(v)
    mean = int(v.sum()) // n
    return min(255, int(np.abs(mean - v).sum()) * mult // n)
res = a.copy()
for c in range(3):
    dev = generic_filter(a[:, :, c], f, size=2 * r + 1, mode='constant', cval=np.nan)
    res[:, :, c] = np.minimum(255, dev + (a[:, :, c] if add else 0))
res.astype(np.uint8).tofile(out)
print("ok")
)PY";

TEST_F(MathFilterTest, VarianceEqualsScipyWithTheBordersIncluded)
{
    if (!HaveScipy()) GTEST_SKIP() << "numpy and scipy are not installed";
    // Windows up to radius 31 are read from planes in runs of 16 or 32 values (Vectors: the
    // widest units allowed), the last run of a row cut short: rows of 1 to 63 values across
    // interiors and borders; larger ones slide histograms.
    struct Case {
        // Radius 0 leaves only the pixel itself and so a deviation of 0; radius 30 on a width of
        // 23 gives windows wider than the picture. Radii 31 and 32 stand on either side of the
        // change of method.
        int32_t Radius, Multiply, Add, W, H, Vectors;
    } cases[] = {{0, 4, 0, 17, 13, 2},  {2, 4, 0, 17, 13, 2},  {2, 7, 1, 17, 13, 2},  {10, 4, 0, 17, 13, 2},
                 {10, 1, 1, 17, 13, 2}, {4, 4, 0, 33, 21, 2},  {7, 9, 1, 40, 29, 2},  {30, 4, 0, 23, 70, 2},
                 {10, 4, 0, 61, 37, 0}, {16, 3, 0, 70, 45, 2}, {16, 3, 0, 70, 45, 0}, {31, 2, 1, 90, 45, 2},
                 {31, 5, 0, 90, 50, 0}, {32, 4, 0, 60, 100, 2}};
    for (const Case& c : cases) {
        GaussWideVectors = c.Vectors;
        int32_t view = NoiseView(c.W, c.H, (uint32_t)(c.Radius * 3 + c.Multiply + c.Add));
        // The filter works in place, so the oracle's input has to be saved before the run.
        std::string before = Pixels(ImageOf(view));
        VarianceRadius = c.Radius, VarianceMultiply = c.Multiply, VarianceAdd = c.Add;
        ASSERT_EQ(Run(3162, view), 0);
        std::string out = Temp(".raw");
        ASSERT_EQ(Python(VarianceOracle, WriteBytes(before) + " " + std::to_string(c.W) + " " + std::to_string(c.H) +
                                             " " + std::to_string(c.Radius) + " " +
                                             std::to_string(c.Multiply) + " " + std::to_string(c.Add) + " " + out),
                  "ok\n");
        EXPECT_EQ(Pixels(ImageOf(view)), FileText(out)) << c.Radius << " " << c.Multiply << " " << c.Add << " "
                                                        << c.Vectors;
    }
    // A script's radius is held to 100.
    int32_t view = NoiseView(5, 5, 1);
    VarianceRadius = 100000;
    ASSERT_EQ(Run(3162, view), 0);
    // The limit is written back to the global, so the setting itself reads 100 afterwards.
    EXPECT_EQ(VarianceRadius, 100);
}

// The mean deviation from how often each value stands in each pixel's window (running sums of
// each value's places over the window clipped at the borders), not from the values one by one:
// quick enough for pictures wider than a few hundred pixels under large windows.
static const char* VarianceCountsOracle = R"PY(
import sys, numpy as np
src, w, h, r, mult, add, out = sys.argv[1:]
w, h, r, mult, add = int(w), int(h), int(r), int(mult), int(add)
px = np.fromfile(src, dtype=np.uint8).reshape(h, w, 4)
res = px.copy()
ys, xs = np.arange(h), np.arange(w)
y0, y1 = np.maximum(ys - r, 0), np.minimum(ys + r, h - 1) + 1
x0, x1 = np.maximum(xs - r, 0), np.minimum(xs + r, w - 1) + 1
def counts(channel, values):
    # How often each value stands in each pixel's window: running sums of its places.
    run = np.zeros((len(values), h, w + 1), np.int32)
    np.cumsum(channel[None] == values, axis=2, out=run[:, :, 1:])
    rows = run[:, :, x1] - run[:, :, x0]
    run = np.zeros((len(values), h + 1, w), np.int32)
    np.cumsum(rows, axis=1, out=run[:, 1:, :])
    return run[:, y1, :] - run[:, y0, :]
chunks = [np.arange(v, v + 32, dtype=np.int64)[:, None, None] for v in range(0, 256, 32)]
for c in range(3):
    channel = px[:, :, c]
    n = np.zeros((h, w), np.int64)
    total = np.zeros((h, w), np.int64)
    for values in chunks:
        k = counts(channel, values)
        n += k.sum(0)
        total += (k * values).sum(0)
    mean = total // n
    dev = np.zeros((h, w), np.int64)
    for values in chunks:
        dev += (counts(channel, values) * np.abs(values - mean[None])).sum(0)
    res[:, :, c] = np.minimum(255, dev * mult // n + (channel if add else 0))
res.tofile(out)
print("ok")
)PY";

// Radii past the planes on pictures wider than the histograms' strips of columns: shading whose
// means sweep every run of values along the rows and down the columns, a flat field that fills
// the largest window with one value (40401 of it), and hard edges; both vector widths.
TEST_F(MathFilterTest, VarianceOfWidePicturesUnderLargeWindowsEqualsTheWindowsCounts)
{
    if (!HaveScipy()) GTEST_SKIP() << "numpy is not installed";
    // One radius just past the planes and the largest allowed. At radius 100 the window is 201
    // wide, so in a 210 x 205 picture it lies wholly inside only for x from 100 to 109 and y from
    // 100 to 104; elsewhere the borders cut it.
    struct Case {
        int32_t Radius, Multiply, Add, W, H, Vectors;
    } cases[] = {{32, 9, 0, 300, 90, 0}, {100, 3, 1, 210, 205, 2}};
    for (const Case& c : cases) {
        GaussWideVectors = c.Vectors;
        const int32_t w = c.W, h = c.H;
        int32_t view = MakeView(w, h, [w, h](int32_t x, int32_t y) {
            // Hashing the coordinates gives a grain of -11 to 11 that is the same on each run
            // without any stored state.
            uint32_t g = (uint32_t)x * 73856093u ^ (uint32_t)y * 19349663u;
            g ^= g >> 13;
            const int32_t grain = (int32_t)(g % 23) - 11;
            // Red grows along the row and green down the column, while blue wraps at 256 and so
            // jumps from 255 back to low values.
            int32_t r = x * 255 / w + grain, gr = y * 255 / h - grain, b = (x + 2 * y) % 256;
            if (x > w / 2 && y > h / 3) r = gr = b = 200;                                   // flat
            if ((x - w / 4) * (x - w / 4) + (y - h / 2) * (y - h / 2) < h * h / 16) r = 255, b = 0;   // a disc
            // The grain can push a channel outside a byte, for example to -11 at x = 0. Unclamped,
            // those bits would spill into the neighbouring channels when the pixel is packed.
            r = r < 0 ? 0 : r > 255 ? 255 : r;
            gr = gr < 0 ? 0 : gr > 255 ? 255 : gr;
            return 0xFF000000u | (uint32_t)r | (uint32_t)gr << 8 | (uint32_t)b << 16;
        });
        std::string before = Pixels(ImageOf(view));
        VarianceRadius = c.Radius, VarianceMultiply = c.Multiply, VarianceAdd = c.Add;
        ASSERT_EQ(Run(3162, view), 0);
        std::string out = Temp(".raw");
        ASSERT_EQ(Python(VarianceCountsOracle, WriteBytes(before) + " " + std::to_string(w) + " " + std::to_string(h) +
                                                   " " + std::to_string(c.Radius) + " " + std::to_string(c.Multiply) +
                                                   " " + std::to_string(c.Add) + " " + out),
                  "ok\n");
        EXPECT_TRUE(Pixels(ImageOf(view)) == FileText(out)) << c.Radius << " " << w << "x" << h << " " << c.Vectors;
    }
}

// A selection inside the picture with a mask of many levels: each selected pixel is its
// whole-picture result (scipy's) mixed with the pixel by the mask, the others stay; radii
// read from planes and by histograms, with windows cut by the picture's edges.
TEST_F(MathFilterTest, VarianceOnASelectionMixesTheWholePictureResultByTheMask)
{
    if (!HaveScipy()) GTEST_SKIP() << "numpy and scipy are not installed";
    enum { W = 70, H = 60 };
    // Left, top, right and bottom, all inclusive as the comparisons below show: 44 x 32 pixels.
    const int32_t box[4] = {12, 9, 55, 40};
    auto level = [&](int32_t x, int32_t y) -> uint8_t {
        if (x < box[0] || x > box[2] || y < box[1] || y > box[3]) return 0;
        int32_t v = (x * 7 + y * 13) % 300;
        // Levels run from 0 to 299 and are cut at 255, so the box holds unselected, partly and
        // fully selected pixels.
        return (uint8_t)(v > 255 ? 255 : v);
    };
    for (int32_t radius : {6, 20, 35}) {
        int32_t view = NoiseView(W, H, (uint32_t)radius);
        std::string before = Pixels(ImageOf(view));
        std::string out = Temp(".raw");
        // The multiplier 4 and the 0 for add are spelled out here and must agree with the settings
        // made before the run.
        ASSERT_EQ(Python(VarianceOracle, WriteBytes(before) + " " + std::to_string(W) + " " + std::to_string(H) + " " +
                                             std::to_string(radius) + " 4 0 " + out),
                  "ok\n");
        const std::string whole = FileText(out);
        // Checked before the loop indexes into whole; a short file would otherwise be read past
        // its end.
        ASSERT_EQ(whole.size(), before.size());
        std::string expected = before;
        for (int32_t i = 0; i < W * H; i++) {
            const int32_t m = level(i % W, i / W);
            for (int c = 0; c < 3 && m; c++) {
                const int32_t p = (uint8_t)before[(size_t)i * 4 + c], r = (uint8_t)whole[(size_t)i * 4 + c];
                // Rounded down once, after both parts are summed: p = 100, r = 200 and m = 128
                // give 38300 / 255 = 150.
                expected[(size_t)i * 4 + c] = (char)((p * (255 - m) + r * m) / 255);
            }
        }
        SelectAll(view);
        // Narrows the box to the part where level can be above 0. SelectAll comes first, and the
        // box and mask are then set over it.
        for (int k = 0; k < 4; k++) SelectionBox[k] = box[k];
        SetMask(view, level);
        VarianceRadius = radius, VarianceMultiply = 4, VarianceAdd = 0;
        CurrentOpId = 3162;
        ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
        EXPECT_EQ(Pixels(ImageOf(view)), expected) << radius;
    }
}

// Python's integers give the exact power, which is then rounded to a double. Anything of 2^63 or
// more in size becomes -2^63, whose low 32 bits are 0. Otherwise the low 32 bits are read as
// signed and the remainder by 255 keeps the sign, as in C++: 2^31 turns into -2^31, the remainder
// is -128 and the stored byte 128. Powers too large for a double become infinities and end at 0 as
// well.
static const char* PowerOracle = R"PY(
import sys
out = open(sys.argv[1], 'wb')
for b in list(range(256)) + [-2, -3, -10, 1000, 65537]:
    row = bytearray()
    for c in range(256):
        try:
            v = float(b ** c)
        except OverflowError:
            v = float('inf') if (b > 0 or c % 2 == 0) else float('-inf')
        t = -2 ** 63 if abs(v) >= 2.0 ** 63 else int(v)
        k = t & 0xFFFFFFFF
        if k >= 2 ** 31:
            k -= 2 ** 32
        n = abs(k) % 255
        if k < 0:
            n = -n
        row.append(n & 0xFF)
    out.write(bytes(row))
print("ok")
)PY";

TEST_F(MathFilterTest, NLogTablesEqualExactPowersForEveryBase)
{
    std::string out = Temp(".raw");
    ASSERT_EQ(Python(PowerOracle, out), "ok\n");
    std::string tables = FileText(out);
    std::vector<int32_t> bases;
    for (int32_t b = 0; b < 256; b++) bases.push_back(b);
    // The order must match the list in the script, because row i of its output is compared with
    // bases[i].
    for (int32_t b : {-2, -3, -10, 1000, 65537}) bases.push_back(b);
    ASSERT_EQ(tables.size(), bases.size() * 256);
    for (size_t i = 0; i < bases.size(); i++) {
        uint8_t table[256];
        NLogBuildTable(bases[i], table);
        // The length is given explicitly since a table may contain zero bytes, at which a plain C
        // string would end.
        EXPECT_EQ(std::string((const char*)table, 256), tables.substr(i * 256, 256)) << "base " << bases[i];
    }
    uint8_t t[256];
    NLogBuildTable(10, t);
    EXPECT_EQ(t[0], 1);
    // 10^3 = 1000, and 1000 - 3 x 255 = 235. 10^19 is past 2^63, so its entry is 0.
    EXPECT_EQ(t[3], 235);
    EXPECT_EQ(t[19], 0);
    NLogBuildTable(2, t);
    EXPECT_EQ(t[7], 128);
    // 256 leaves 1 when divided by 255, whereas 2^32 has nothing in its low 32 bits and gives 0.
    EXPECT_EQ(t[8], 1);
    EXPECT_EQ(t[31], 128);
    EXPECT_EQ(t[32], 0);
}

// Rows of every mask level over a picture of every byte: each selected channel mixed with its
// table entry by the mask, alpha kept, the unselected left.
TEST_F(MathFilterTest, NLogRowsEqualTheTableMixedByTheMask)
{
    for (int32_t base : {2, 10, 37, 255}) {
        int32_t view = NoiseView(61, 29, (uint32_t)base, 1);
        auto level = [](int32_t x, int32_t y) -> uint8_t {
            const int32_t v = (x * 37 + y * 11) % 300;
            // Levels below 40 are dropped to 0 and those above 255 held there, so unselected,
            // partial and full pixels alternate within each row.
            return (uint8_t)(v < 40 ? 0 : v > 255 ? 255 : v);
        };
        SelectAll(view);
        SetMask(view, level);
        const std::string before = Pixels(ImageOf(view));
        uint8_t table[256];
        // The expected bytes use the filter's own table, so this test covers the mixing and the
        // rows; the table's values are checked against Python in the test above.
        NLogBuildTable(base, table);
        std::string want = before;
        for (int32_t i = 0; i < 61 * 29; i++) {
            const int32_t m = level(i % 61, i / 61);
            for (int c = 0; c < 3 && m; c++) {
                const int32_t p = (uint8_t)before[(size_t)i * 4 + c];
                want[(size_t)i * 4 + c] = (char)((p * (255 - m) + table[p] * m) / 255);
            }
        }
        NLogBase = base;
        CurrentOpId = 3226;
        ASSERT_EQ(ExecuteOperation(nullptr, view), 0);
        EXPECT_TRUE(Pixels(ImageOf(view)) == want) << base;
    }
}

// Pixels 1, 2 and 3 under base 2 map to 2, 4 and 8, with full, partial and no selection. The last
// must stay 3, and alpha 0x40 must survive in all three, unlike in Convolve, which scales alpha by
// the mask.
TEST_F(MathFilterTest, NLogRunsThroughTheMaskAndLeavesAlpha)
{
    int32_t view = MakeView(3, 1, [](int32_t x, int32_t) { return 0x40000000u | (uint32_t)(x + 1) * 0x010101u; }, 1);
    SetMask(view, [](int32_t x, int32_t) { return (uint8_t)(x == 0 ? 255 : x == 1 ? 128 : 0); });
    NLogBase = 2;
    ASSERT_EQ(Run(3226, view), 0);
    EXPECT_EQ(At(ImageOf(view), 0, 0), 0x40020202u);   // 2^1
    EXPECT_EQ(At(ImageOf(view), 1, 0), 0x40030303u);   // (2 x 127 + 4 x 128) / 255
    EXPECT_EQ(At(ImageOf(view), 2, 0), 0x40030303u);
}
