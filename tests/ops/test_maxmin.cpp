// Maximum and Minimum: grey images against ImageMagick's and vips' 3 x 3 rank filters in the
// interior, the tie rule and the channel choices on colour tables, the untouched border, and
// the rule worked pixel by pixel beside the run on every vector path.
#include <unistd.h>

#include "core/colormodel.h"
#include "core/vectorpath.h"
#include "tests/ops/filtertest.h"

class MaxMinTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        MaximumChannel = MinimumChannel = 0;
        MaximumAlphaOnly = MinimumAlphaOnly = MaximumReplaceAlpha = MinimumReplaceAlpha = 0;
    }
    void TearDown() override
    {
        VectorPathLimit = VECTOR_AVX512;
        FilterTest::TearDown();
    }
    // The grey bytes of a P5 file written by a tool (comment lines allowed), or empty.
    static std::vector<uint8_t> ReadGrey(const std::string& path)
    {
        std::string s = FileText(path);
        size_t i = 0;
        int fields[3] = {0, 0, 0};
        if (s.compare(0, 2, "P5") != 0) return {};
        i = 2;
        for (int f = 0; f < 3; f++) {
            while (i < s.size() && (isspace((unsigned char)s[i]) || s[i] == '#')) {
                if (s[i] == '#')
                    while (i < s.size() && s[i] != '\n') i++;
                else
                    i++;
            }
            while (i < s.size() && isdigit((unsigned char)s[i])) fields[f] = fields[f] * 10 + (s[i++] - '0');
        }
        i++;   // the one white space after the maximum
        size_t n = (size_t)fields[0] * (size_t)fields[1];
        if (fields[2] != 255 || i + n > s.size()) return {};
        return std::vector<uint8_t>(s.begin() + (long)i, s.begin() + (long)(i + n));
    }
};

static uint32_t Grey(uint8_t v)
{
    return 0xFF000000u | v * 0x010101u;
}

TEST_F(MaxMinTest, GreyInteriorEqualsImageMagickAndVipsRank)
{
    bool convert = access("/usr/local/bin/convert", X_OK) == 0 || access("/usr/bin/convert", X_OK) == 0;
    bool vips = access("/usr/bin/vips", X_OK) == 0;
    if (!convert && !vips) GTEST_SKIP() << "neither convert nor vips is installed";
    const int32_t w = 23, h = 17;
    for (int32_t op : {3252, 3249}) {
        int32_t view = NoiseView(w, h, (uint32_t)op);
        ImageRecord* image = ImageOf(view);
        // Make it grey, with flat patches so that ties occur.
        std::string grey;
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                uint8_t v = (x / 4 + y / 3) % 3 == 0 ? 77 : (uint8_t)(At(image, x, y) & 0xFF);
                ImageLock(image);
                Store(image, x, y, Grey(v));
                ImageUnlock(image);
                grey.push_back((char)v);
            }
        std::string in = WriteBytes("P5\n23 17\n255\n" + grey, ".pgm");
        ASSERT_EQ(Run(op, view), 0);
        std::vector<std::vector<uint8_t>> oracles;
        if (convert) {
            std::string out = Temp(".pgm");
            ASSERT_EQ(std::system(("convert " + in + " -statistic " + (op == 3252 ? "Maximum" : "Minimum") +
                                   " 3x3 " + out + " 2>/dev/null").c_str()), 0);
            oracles.push_back(ReadGrey(out));
        }
        if (vips) {
            std::string out = Temp(".pgm");
            ASSERT_EQ(std::system(("vips rank " + in + " " + out + " 3 3 " + (op == 3252 ? "8" : "0") + " 2>/dev/null").c_str()), 0);
            oracles.push_back(ReadGrey(out));
        }
        for (const std::vector<uint8_t>& oracle : oracles) {
            ASSERT_EQ(oracle.size(), (size_t)(w * h));
            for (int32_t y = 0; y < h; y++)
                for (int32_t x = 0; x < w; x++) {
                    uint32_t ours = At(image, x, y);
                    bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                    uint8_t want = border ? (uint8_t)grey[(size_t)(y * w + x)] : oracle[(size_t)(y * w + x)];
                    ASSERT_EQ(ours, Grey(want)) << op << " at " << x << "," << y;
                }
        }
    }
}

TEST_F(MaxMinTest, ChoiceRuleTiesGoToTheLaterEntry)
{
    struct Case {
        int32_t Keys[9];
        int Largest;
        int32_t Entry;
    } cases[] = {
        {{5, 5, 5, 5, 5, 5, 5, 5, 5}, 1, 8}, {{5, 5, 5, 5, 5, 5, 5, 5, 5}, 0, 8},
        {{9, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 0}, {{9, 1, 9, 1, 1, 1, 1, 1, 1}, 1, 2},
        {{9, 1, 9, 1, 1, 1, 1, 1, 9}, 1, 8}, {{0, 1, 1, 0, 1, 1, 1, 1, 1}, 0, 3},
        {{3, 2, 1, 1, 2, 3, 4, 5, 6}, 0, 3}, {{3, 2, 1, 1, 2, 3, 4, 5, 6}, 1, 8},
        {{7, 2, 1, 1, 2, 3, 4, 7, 6}, 1, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(MaxMinChooseEntry(c.Keys, c.Largest), c.Entry);
}

TEST_F(MaxMinTest, ChannelsAlphaOptionsAndTheBorder)
{
    // 3 x 3 image, the centre decided from its eight neighbours.
    const uint32_t A = 0x80102030u;   // luma (30x48 + 59x32 + 11x16) / 100 = 35
    const uint32_t B = 0x40300A14u;   // R 20 G 10 B 48, luma 17, hue 250
    const uint32_t C = 0xF0505050u;   // grey 80
    const uint32_t D = 0x10FF0000u;   // blue
    struct Case {
        int32_t Op, Channel, AlphaOnly, ReplaceAlpha, HasAlpha;
        uint32_t Centre, Neighbour;   // the up-right neighbour; the rest are the centre's copy
        uint32_t Out;
    } cases[] = {
        {3252, 0, 0, 0, 1, B, C, (B & 0xFF000000u) | (C & 0xFFFFFF)},   // red 80 > 20: colour only
        {3252, 0, 0, 1, 1, B, C, C},                                      // with Replace Alpha
        {3249, 0, 0, 0, 1, C, B, (C & 0xFF000000u) | (B & 0xFFFFFF)},
        {3252, 2, 0, 0, 1, C, D, (C & 0xFF000000u) | (D & 0xFFFFFF)},   // blue 255
        {3252, 3, 0, 0, 1, B, C, C},                                      // alpha: the whole neighbour
        {3252, 3, 1, 0, 1, B, C, (C & 0xFF000000u) | (B & 0xFFFFFF)},   // Affect Only Alpha
        {3252, 3, 0, 0, 0, B, C, B},                                      // no alpha channel: nothing
        {3252, 6, 0, 0, 1, B, A, (B & 0xFF000000u) | (A & 0xFFFFFF)},   // luma 35 > 17
        {3249, 6, 0, 0, 1, A, B, (A & 0xFF000000u) | (B & 0xFFFFFF)},
        {3252, 4, 0, 0, 1, D, B, (D & 0xFF000000u) | (B & 0xFFFFFF)},   // hue 250 > 240
        {3249, 5, 0, 0, 1, B, C, (B & 0xFF000000u) | (C & 0xFFFFFF)},   // saturation 0 < B's
        {3252, 9, 0, 0, 1, B, A, (B & 0xFF000000u) | (A & 0xFFFFFF)},   // a script's 9 is held to luma
    };
    for (const Case& c : cases) {
        int32_t view = MakeView(3, 3, [&c](int32_t x, int32_t y) { return x == 2 && y == 0 ? c.Neighbour : c.Centre; },
                                c.HasAlpha);
        int32_t* channel = c.Op == 3252 ? &MaximumChannel : &MinimumChannel;
        *channel = c.Channel;
        (c.Op == 3252 ? MaximumAlphaOnly : MinimumAlphaOnly) = c.AlphaOnly;
        (c.Op == 3252 ? MaximumReplaceAlpha : MinimumReplaceAlpha) = c.ReplaceAlpha;
        ASSERT_EQ(Run(c.Op, view), 0);
        EXPECT_EQ(At(ImageOf(view), 1, 1), c.Out) << c.Op << " channel " << c.Channel << std::hex << " " << c.Centre;
        EXPECT_EQ(At(ImageOf(view), 2, 0), c.Neighbour);   // the border never changes
        EXPECT_EQ(At(ImageOf(view), 0, 1), c.Centre);
    }
    EXPECT_EQ(MaximumChannel, 6);
    // A single bright pixel grows to 3 x 3 under Maximum and goes under Minimum.
    for (int32_t op : {3252, 3249}) {
        int32_t view = MakeView(7, 7, [](int32_t x, int32_t y) { return x == 3 && y == 3 ? Grey(255) : Grey(0); });
        MaximumChannel = MinimumChannel = 1;
        ASSERT_EQ(Run(op, view), 0);
        for (int32_t y = 0; y < 7; y++)
            for (int32_t x = 0; x < 7; x++) {
                bool lit = op == 3252 ? (x >= 2 && x <= 4 && y >= 2 && y <= 4) : false;
                EXPECT_EQ(At(ImageOf(view), x, y), Grey(lit ? 255 : 0)) << op << " " << x << "," << y;
            }
    }
}

// The rule pixel by pixel on the picture as it was: every selected interior pixel takes whole
// the last of its neighbours, in the order up-left, up, up-right, right, down-right, down,
// down-left, left, itself, whose key is the largest (smallest); the colour stays under Affect
// Only Alpha, and the alpha is taken only on the alpha channel or with Replace Alpha.
static std::string MaxMinByTheRule(const std::string& in, int32_t w, int32_t h, const std::vector<uint8_t>& mask,
                                   int largest, int32_t channel, int alphaOnly, int replaceAlpha)
{
    auto key = [&](int32_t x, int32_t y) {
        const uint8_t* p = (const uint8_t*)&in[((size_t)y * w + x) * 4];
        if (channel <= 3) return (int32_t)p[channel];
        if (channel == 6) return (30 * p[0] + 59 * p[1] + 11 * p[2]) / 100;
        HueColor c = {p[0], p[1], p[2], 0, 0, 0};
        RgbToHsb(&c);
        return (int32_t)(channel == 4 ? c.Hue : c.Saturation);
    };
    const int32_t dx[9] = {-1, 0, 1, 1, 1, 0, -1, -1, 0}, dy[9] = {-1, -1, -1, 0, 1, 1, 1, 0, 0};
    std::string out = in;
    for (int32_t y = 1; y < h - 1; y++)
        for (int32_t x = 1; x < w - 1; x++) {
            if (!mask[(size_t)y * w + x]) continue;
            int32_t best = 0;
            for (int32_t k = 1; k < 9; k++) {
                const int32_t a = key(x + dx[k], y + dy[k]), b = key(x + dx[best], y + dy[best]);
                if (largest ? a >= b : a <= b) best = k;
            }
            const char* from = &in[((size_t)(y + dy[best]) * w + x + dx[best]) * 4];
            char* to = &out[((size_t)y * w + x) * 4];
            if (!(channel == 3 && alphaOnly)) to[0] = from[0], to[1] = from[1], to[2] = from[2];
            if (channel == 3 || replaceAlpha) to[3] = from[3];
        }
    return out;
}

TEST_F(MaxMinTest, EveryVectorPathGivesTheRulesBytes)
{
    struct Case {
        int32_t Op, Channel, AlphaOnly, ReplaceAlpha, Holes;
        int32_t W, H;
    } cases[] = {
        // op  channel alpha-only replace holes  W   H
        {3252, 0,      0,         0,      0,     70, 4},
        {3249, 1,      0,         1,      1,     37, 5},
        {3252, 2,      0,         0,      1,     19, 3},
        {3249, 3,      0,         0,      0,     70, 4},
        {3252, 3,      1,         0,      1,     37, 5},
        {3252, 4,      0,         0,      0,     37, 5},
        {3249, 5,      0,         1,      1,     70, 4},
        {3252, 6,      0,         0,      1,     70, 4},
        {3249, 6,      0,         0,      0,     18, 6},
    };
    uint32_t seed = 40;
    for (const Case& c : cases) {
        seed++;
        // Few levels a channel, so that ties are many.
        auto pixel = [seed](int32_t x, int32_t y) {
            uint32_t v = (uint32_t)x * 73856093u ^ (uint32_t)y * 19349663u ^ seed * 83492791u;
            v ^= v >> 13;
            v *= 0x5bd1e995u;
            return v & 0xE0C0E0C0u;
        };
        std::vector<uint8_t> mask;
        for (int32_t i = 0; i < c.W * c.H; i++)
            mask.push_back(c.Holes && ((uint32_t)i * 2654435761u ^ seed) % 3 == 0 ? 0 : (uint8_t)(128 + i % 128));
        for (int32_t path = VECTOR_SCALAR; path <= VectorPathOfProcessor(); path++) {
            VectorPathLimit = path;
            int32_t view = MakeView(c.W, c.H, pixel, 1);
            SetMask(view, [&](int32_t x, int32_t y) { return mask[(size_t)y * c.W + x]; });
            (c.Op == 3252 ? MaximumChannel : MinimumChannel) = c.Channel;
            (c.Op == 3252 ? MaximumAlphaOnly : MinimumAlphaOnly) = c.AlphaOnly;
            (c.Op == 3252 ? MaximumReplaceAlpha : MinimumReplaceAlpha) = c.ReplaceAlpha;
            const std::string want = MaxMinByTheRule(Pixels(ImageOf(view)), c.W, c.H, mask, c.Op == 3252, c.Channel,
                                                     c.AlphaOnly, c.ReplaceAlpha);
            ASSERT_EQ(Run(c.Op, view), 0);
            EXPECT_TRUE(Pixels(ImageOf(view)) == want)
                << c.Op << " channel " << c.Channel << " " << c.W << "x" << c.H << " path " << VectorPathName(path);
        }
    }
}
