// The Lighting group: the profiles' start-up order, defaults and presets in process, and
// Annular, Asterize, Refract and Shine through qvop on small images, checked against the
// statements their descriptions make.
#include "tests/ops/qvoptest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "areas/selection.h"
#include "core/numeric.h"
#include "opframework/opregistry.h"
#include "ops/generators/generatorops.h"
#include "ops/generators/lightprofiles.h"
#include "ops/starttables.h"
#include "tests/testutil.h"

using namespace qvoptest;

namespace {

uint32_t Rgba(int32_t r, int32_t g, int32_t b, int32_t a = 255)
{
    return (uint32_t)r | (uint32_t)g << 8 | (uint32_t)b << 16 | (uint32_t)a << 24;
}
int32_t Ch(uint32_t v, int c)
{
    return (int32_t)(v >> (8 * c)) & 0xFF;
}

class LightingTest : public QvTest {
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
    // The op on a w x h image of `fill` (or the given pixels); the pixels afterwards.
    std::vector<uint32_t> Run(int32_t op, int32_t w, int32_t h, const std::vector<uint32_t>& in, const std::string& args,
                              int expect = 0)
    {
        std::string a = Temp(".pam"), b = Temp(".pam");
        EXPECT_EQ(WritePam(a, w, h, in), 0);
        QvopRun run = Qvop(op, a, b, args);
        EXPECT_EQ(run.Status, expect) << run.Output;
        return ReadWords(b);
    }
};

// ---- Profiles ----

TEST_F(LightingTest, ProfilesExistBeforeTheTableAndTheRowsHoldThem)
{
    ASSERT_EQ(InitGlobalTables(), 0);
    ASSERT_TRUE(AnnularProfile && AsterizeProfile);
    const OperationDescriptor* asterize = OpDescriptorById(3111);
    const OperationDescriptor* annular = OpDescriptorById(3112);
    const OperationDescriptor* refract = OpDescriptorById(3113);
    ASSERT_TRUE(asterize && annular && refract);
    EXPECT_EQ(asterize->ParamValue[10], AsterizeProfile);
    EXPECT_EQ(annular->ParamValue[5], AnnularProfile);
    for (int k = 0; k < 12; k++) {
        ASSERT_TRUE(RefractProfiles[k]);
        EXPECT_EQ(refract->ParamValue[1 + k], RefractProfiles[k]) << k;
    }
    const struct {
        int V, P;
    } defaults[] = {{0, 0}, {10, 2}, {20, 10}, {30, 22}, {50, 63}, {100, 255}, {150, 63}, {200, 0}};
    for (const auto& d : defaults) {
        EXPECT_EQ(AnnularProfile[d.V], d.P) << d.V;
        EXPECT_EQ(AsterizeProfile[d.V], d.P) << d.V;
    }
    // The blocks never move and a second init keeps an edited curve.
    int16_t* before = AnnularProfile;
    AnnularProfile[7] = 99;
    EXPECT_EQ(AnnularProfileInit(), 0);
    EXPECT_EQ(AnnularProfile, before);
    EXPECT_EQ(AnnularProfile[7], 99);
    // Refract's curves start as "Through Silk": hue 51 where v mod 25 < 5, else the fresh zero.
    EXPECT_EQ(RefractProfiles[0][3], 51);
    EXPECT_EQ(RefractProfiles[0][7], 0);
    FreeColorProfiles();
    for (int k = 0; k < 12; k++) EXPECT_EQ(RefractProfiles[k], nullptr);
    EXPECT_EQ(refract->ParamValue[1], nullptr);
    FreeGlobalTables();
}

TEST_F(LightingTest, PresetsSetTheirRowsAndOnlyTheirIds)
{
    struct Row {
        int32_t Id, Taper, Arms, Rotation, Saturation, Width;
    };
    const Row rows[] = {{6274, 1, 2, 0, 50, 10}, {6276, 1, 4, 0, 0, 10}, {6278, 1, 6, 30, 0, 10}, {6280, 0, 8, 0, 0, 10},
                        {6282, 0, 1, 0, 0, 5},   {6284, 0, 1, 0, 50, 50}, {6286, 0, 20, 9, 0, 10}, {6288, 0, 10, 18, 10, 10}};
    for (const Row& r : rows) {
        ASSERT_EQ(AsterizePreset(r.Id), 0);
        EXPECT_EQ(AsterizeTaper, r.Taper) << r.Id;
        EXPECT_EQ(AsterizeArmCount, r.Arms) << r.Id;
        EXPECT_EQ(AsterizeRotation, r.Rotation) << r.Id;
        EXPECT_EQ(AsterizeCenterSaturation, r.Saturation) << r.Id;
        EXPECT_EQ(AsterizeArmWidth, r.Width) << r.Id;
    }
    EXPECT_EQ(AsterizeProfile[100], 255);   // "Flash": 255 - 4|100 - v|, never below 0
    EXPECT_EQ(AsterizeProfile[30], 0);

    // "Solar Flare" reseeds: always the same curve, the generator's draws from seed 5.
    ASSERT_EQ(AsterizePreset(6282), 0);
    RandomSeed(5);
    for (int v = 0; v <= 200; v++) ASSERT_EQ(AsterizeProfile[v], RandomNext() % 256) << v;
    int32_t next = RandomNext();
    ASSERT_EQ(AsterizePreset(6282), 0);
    EXPECT_EQ(RandomNext(), next);

    ASSERT_EQ(AnnularPreset(6304), 0);   // "St Elmo's Fire"
    EXPECT_EQ(AnnularRed * 1000000 + AnnularGreen * 1000 + AnnularBlue, 92092240);
    EXPECT_EQ(AnnularAdditive, 1);
    EXPECT_EQ(AnnularProfile[50], 150);
    int16_t copy[201];
    for (int v = 0; v <= 200; v++) copy[v] = AnnularProfile[v];
    AnnularRed = 1;
    ASSERT_EQ(AnnularPreset(6295), 0);   // odd ids are no buttons
    EXPECT_EQ(AnnularRed, 1);
    for (int v = 0; v <= 200; v++) ASSERT_EQ(AnnularProfile[v], copy[v]);
    ASSERT_EQ(AnnularPreset(6298), 0);   // "Bright Ring"
    EXPECT_EQ(AnnularProfile[149], 0);
    EXPECT_EQ(AnnularProfile[160], 127);
    EXPECT_EQ(AnnularProfile[175], 255);
    EXPECT_EQ(AnnularProfile[190], 127);
}

TEST_F(LightingTest, ColourPresetsAndTheSmoothingHistory)
{
    ASSERT_EQ(ColorProfilesPreset(2), 0);   // "Tropical Sunset", history zero after start-up
    int16_t first = RefractProfiles[0][0];
    int16_t sunset[201];
    for (int v = 0; v <= 200; v++) sunset[v] = RefractProfiles[0][v];
    ASSERT_EQ(ColorProfilesPreset(2), 0);   // same seed, but the history holds the last draws
    EXPECT_NE(RefractProfiles[0][0], first);
    for (int v = 0; v <= 200; v++) sunset[v] = RefractProfiles[0][v];
    ASSERT_EQ(ColorProfilesPreset(0), 0);   // "Through Silk" keeps the random hues between its bands
    for (int v = 0; v <= 200; v++) EXPECT_EQ(RefractProfiles[0][v], v % 25 < 5 ? 51 : sunset[v]) << v;
    int16_t before[12][201];
    for (int k = 0; k < 12; k++)
        for (int v = 0; v <= 200; v++) before[k][v] = RefractProfiles[k][v];
    ASSERT_EQ(ColorProfilesPreset(4), 0);   // no such preset
    for (int k = 0; k < 12; k++)
        for (int v = 0; v <= 200; v++) ASSERT_EQ(RefractProfiles[k][v], before[k][v]);
    ASSERT_EQ(ColorProfilesPreset(1), 0);   // "Rainbow": the outer ring only
    EXPECT_EQ(RefractProfiles[11][150], 0);
    EXPECT_EQ(RefractProfiles[11][177], 50);
    EXPECT_EQ(RefractProfiles[6][155], 315);
}

// ---- Operations ----

TEST_F(LightingTest, AnnularRingAndRim)
{
    // 41 x 41 grey, whole image: centre 20, radii 20; default profile peaks at half the radius.
    std::vector<uint32_t> in(41 * 41, Rgba(50, 50, 50));
    std::vector<uint32_t> out = Run(3112, 41, 41, in, "");
    ASSERT_EQ(out.size(), in.size());
    EXPECT_EQ(out[20 * 41 + 20], in[0]);      // centre: profile 0
    EXPECT_EQ(out[20 * 41 + 40], in[0]);      // on the rim: d = 1
    EXPECT_EQ(out[0], in[0]);                 // outside the ellipse
    int32_t best = 0, bestX = 0;
    for (int x = 20; x <= 40; x++)
        if (Ch(out[20 * 41 + x], 0) > best) best = Ch(out[20 * 41 + x], 0), bestX = x;
    EXPECT_EQ(bestX, 30);
    // Half the mask: about half the light.
    std::string mask = Temp(".pgm");
    ASSERT_EQ(WritePgm(mask, 41, 41, std::vector<uint8_t>(41 * 41, 128)), 0);
    std::vector<uint32_t> half = Run(3112, 41, 41, in, "--mask " + mask);
    int32_t full = Ch(out[20 * 41 + 30], 0) - 50, part = Ch(half[20 * 41 + 30], 0) - 50;
    EXPECT_NEAR(part * 2, full, 4);
}

TEST_F(LightingTest, AnnularAlphaModeWritesTheLumaShareOfBlue)
{
    std::vector<uint32_t> in(41 * 41, Rgba(10, 20, 30, 255));
    std::vector<uint32_t> out =
        Run(3112, 41, 41, in, "--preset 6298 --set 10210=0 --set 10220=0 --set 10230=255 --set 10240=100 --alpha-mode 1");
    ASSERT_EQ(out.size(), in.size());
    // d = 0.875 (x = 20 + 17.5 -> t 175 at x 37.5): pixel 37 has d 0.85, t 170, profile 255.
    uint32_t p = out[20 * 41 + 37];
    EXPECT_EQ(Ch(p, 3), 65);
    EXPECT_EQ(p & 0xFFFFFF, in[0] & 0xFFFFFF);
    for (size_t i = 0; i < out.size(); i++) ASSERT_EQ(out[i] & 0xFFFFFF, in[0] & 0xFFFFFF) << i;
}

TEST_F(LightingTest, AsterizeFourArmsAndRotation)
{
    std::vector<uint32_t> in(41 * 41, Rgba(0, 0, 0));
    std::vector<uint32_t> out = Run(3111, 41, 41, in, "--set 10130=100 --set 10190=0");
    ASSERT_EQ(out.size(), in.size());
    auto lit = [&](const std::vector<uint32_t>& o, int x, int y) { return Ch(o[y * 41 + x], 2); };
    EXPECT_GT(lit(out, 20, 10), 100);   // up
    EXPECT_GT(lit(out, 30, 20), 100);   // right
    EXPECT_GT(lit(out, 20, 30), 100);   // down
    EXPECT_GT(lit(out, 10, 20), 100);   // left
    EXPECT_EQ(lit(out, 27, 13), 0);     // the diagonal between two arms
    std::vector<uint32_t> turned = Run(3111, 41, 41, in, "--set 10130=100 --set 10190=0 --set 10150=45");
    EXPECT_GT(lit(turned, 27, 13), 100);
    EXPECT_LT(lit(turned, 20, 10), 10);
    // "Solar Flare" twice: the same picture.
    EXPECT_EQ(Run(3111, 41, 41, in, "--preset 6282"), Run(3111, 41, 41, in, "--preset 6282"));
}

// A pixel inside the star that gets no light keeps its value exactly, alpha included: in
// alpha mode the lit steps would write the truncated luma of alpha back (100 -> 99).
TEST_F(LightingTest, AsterizeLeavesAnUnlitPixelAsItWas)
{
    std::vector<uint32_t> in(41 * 41, Rgba(10, 20, 30, 100));
    for (const char* mode : {"0", "1"}) {
        std::vector<uint32_t> out = Run(3111, 41, 41, in, std::string("--set 10130=100 --set 10190=0 --alpha-mode ") + mode);
        ASSERT_EQ(out.size(), in.size());
        EXPECT_EQ(out[13 * 41 + 27], in[0]) << mode;   // the diagonal between two arms
        EXPECT_EQ(out[17 * 41 + 23], in[0]) << mode;
        EXPECT_NE(out[10 * 41 + 20], in[0]) << mode;   // on the upper arm
    }
}

TEST_F(LightingTest, RefractRotationsAndTheEllipse)
{
    std::vector<uint32_t> in(33 * 33);
    for (size_t i = 0; i < in.size(); i++) in[i] = Rgba((int)(i * 7) & 255, (int)(i * 3) & 255, 90);
    std::vector<uint32_t> a = Run(3113, 33, 33, in, "--set 10310=270");
    EXPECT_EQ(a, Run(3113, 33, 33, in, "--set 10310=-90"));
    EXPECT_EQ(a, Run(3113, 33, 33, in, "--set 10310=450"));
    ASSERT_EQ(a.size(), in.size());
    EXPECT_EQ(a[0], in[0]);   // outside the ellipse
    EXPECT_NE(a, in);
    std::vector<uint32_t> rainbow = Run(3113, 33, 33, in, "--preset 1");
    EXPECT_EQ(rainbow[16 * 33 + 16], in[16 * 33 + 16]);   // the inner part stays
    EXPECT_NE(rainbow[16 * 33 + 31], in[16 * 33 + 31]);   // the outer ring is coloured
}

// HSL to RGB as the colour-model conversions describe it: integer steps, no clamping, and a
// hue outside 0..419 leaves the colour as it was (black here).
void HslToRgbModel(int h, int s, int l, int rgb[3])
{
    rgb[0] = rgb[1] = rgb[2] = 0;
    const int m = l <= 50 ? (s + 100) * l / 100 : l + s - l * s / 100;
    const int v = m * 255 / 100;
    if (v <= 0) return;
    const int w = l * 510 / 100 - v, sextant = h / 60;
    const int t = (v - w) * (h - 60 * sextant) / 60, up = w + t, down = v - t;
    const int table[7][3] = {{v, up, w}, {down, v, w}, {w, v, up}, {w, down, v}, {up, w, v}, {v, w, down}, {v, up, w}};
    if (sextant < 0 || sextant > 6) return;
    for (int c = 0; c < 3; c++) rgb[c] = (int16_t)table[sextant][c];
}

// A profile at position t: i = t truncated, f = (t - i) 256 truncated, the two entries
// mixed by f with a division that truncates toward zero.
int ProfileAt(const int16_t* q, double t)
{
    const int i = (int)t, f = (int)((t - i) * 256);
    return (q[i] * (256 - f) + q[i + 1] * f) / 256;
}

// A pixel's bytes as "R G B A", for messages.
std::string Channels(const uint8_t p[4])
{
    return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + " " + std::to_string(p[3]);
}

// Refract's worker written again from its description, for one pixel of the colour mode
// (the priorities of the curves below are never negative).
void RefractModel(uint8_t pixel[4], int x, int y, int m, int cx, int cy, int rx, int ry, int rotation)
{
    rx = rx ? rx : 1, ry = ry ? ry : 1;
    const int dx = x - cx, dy = y - cy;
    const double ny = std::abs(dy) / (double)ry, nx = std::abs(dx) / (double)rx;
    double a = 180 - (dx == 0 && dy == 0 ? 0.0 : std::atan2((double)dx, (double)dy)) * 57.29577951 - rotation;
    while (a >= 360) a -= 360;
    while (a < 0) a += 360;
    const double d = std::sqrt(nx * nx + ny * ny);
    if (d >= 1.0) return;
    int v[12];
    for (int k = 0; k < 6; k++) v[k] = ProfileAt(RefractProfiles[k], a * 0.555555);
    for (int k = 6; k < 12; k++) v[k] = ProfileAt(RefractProfiles[k], d * 200);
    const int ch = v[0], cs = v[1], cl = v[2], rh = v[6], rs = v[7], rl = v[8], rhp = v[9], rsp = v[10], rlp = v[11];
    const int chp = rhp == 0 && v[3] == 0 ? 1 : v[3], csp = rsp == 0 && v[4] == 0 ? 1 : v[4];
    const int clp = rlp == 0 && v[5] == 0 ? 1 : v[5];
    if (rlp + clp <= 0) return;
    int strength = rlp * clp / 100;
    int rgb[3];
    HslToRgbModel((int16_t)((rh * rhp + ch * chp) / (rhp + chp)), (int16_t)((rs * rsp + cs * csp) / (rsp + csp)),
                  (int16_t)((rl * rlp + cl * clp) / (rlp + clp)), rgb);
    strength = strength * m / 100;
    for (int c = 0; c < 3; c++) pixel[c] = (uint8_t)std::clamp((pixel[c] * (255 - strength) + rgb[c] * strength) / 255, 0, 255);
}

// Refract over awkward ellipses (off the image, one pixel across, far wider than tall),
// rotations and mask levels, every pixel against the model above; a few pixels' values are
// worked out by hand below it.
TEST_F(LightingTest, RefractKeepsItsBytesOverAwkwardEllipsesAndLevels)
{
    ASSERT_EQ(AllocColorProfiles(), 0);
    for (int k = 0; k < 12; k++)
        for (int v = 0; v <= 200; v++) {
            const int range = k % 6 == 0 ? 360 : 101;
            RefractProfiles[k][v] = (int16_t)((v * (k + 3) * 37 + k * 11) % range);
        }
    const struct {
        int32_t Cx, Cy, Rx, Ry, Rotation;
    } cases[] = {{20, 17, 20, 20, 180}, {0, 0, 7, 31, 90}, {40, 3, 1, 9, -45}, {13, 35, 60, 2, 400}, {-5, 8, 33, 1, 0}};
    const int32_t keptRotation = RefractRotation;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Cx) + "," + std::to_string(c.Cy) + " " + std::to_string(c.Rx) + "x" +
                     std::to_string(c.Ry) + " " + std::to_string(c.Rotation));
        SelectionCentre[0] = c.Cx, SelectionCentre[1] = c.Cy;
        SelectionRadii[0] = c.Rx, SelectionRadii[1] = c.Ry;
        RefractRotation = c.Rotation;
        ASSERT_EQ(RefractSetup(nullptr, 0), 0);
        int changed = 0;
        for (int32_t y = 0; y < 37; y++)
            for (int32_t x = 0; x < 41; x++) {
                const int32_t m = (x * 7 + y * 3) % 256;
                uint8_t pixel[4] = {(uint8_t)(x * 6), (uint8_t)(y * 7), (uint8_t)(x * y), 255};
                uint8_t want[4] = {pixel[0], pixel[1], pixel[2], pixel[3]};
                RefractModel(want, x, y, m, c.Cx, c.Cy, c.Rx, c.Ry, c.Rotation);
                changed += memcmp(want, pixel, 4) != 0;
                RefractWorker(pixel, x, y, m);
                ASSERT_EQ(Channels(pixel), Channels(want)) << "first differing pixel (" << x << ", " << y << ") at mask level " << m;
            }
        EXPECT_GT(changed, 0);
    }
    RefractRotation = keptRotation;
    FreeColorProfiles();
}

// Pixels of the first case worked out by hand from the description, centre (20, 17), radii
// 20, rotation 180, with the curves above: Q_k[v] = (37 v (k + 3) + 11 k) mod 360 for the
// hue curves (k 0 and 6), mod 101 for the others.
TEST_F(LightingTest, RefractPixelsWorkedOutByHand)
{
    ASSERT_EQ(AllocColorProfiles(), 0);
    for (int k = 0; k < 12; k++)
        for (int v = 0; v <= 200; v++) {
            const int range = k % 6 == 0 ? 360 : 101;
            RefractProfiles[k][v] = (int16_t)((v * (k + 3) * 37 + k * 11) % range);
        }
    SelectionCentre[0] = 20, SelectionCentre[1] = 17;
    SelectionRadii[0] = SelectionRadii[1] = 20;
    const int32_t keptRotation = RefractRotation;
    RefractRotation = 180;
    ASSERT_EQ(RefractSetup(nullptr, 0), 0);
    const struct {
        int32_t X, Y, Level;
        uint8_t In[3];
        uint32_t Want;
    } cases[] = {
        // The centre: d 0 and bearing 180 - 0 - 180 = 0, so every curve at its entry 0:
        // Q_k[0] = 11 k mod range: CH 0, CS 11, CL 22, CHP 33, CSP 44, CLP 55, RH 66 (mod 360),
        // RS 77, RL 88, RHP 99, RSP 110 mod 101 = 9, RLP 121 mod 101 = 20.
        // H = (66 99 + 0 33) / 132 = 49, S = (77 9 + 11 44) / 53 = 22, L = (88 20 + 22 55) / 75 = 39;
        // m = 122 39 / 100 = 47, v = 47 255 / 100 = 119, w = 39 510 / 100 - 119 = 79,
        // sextant 0, t = 40 49 / 60 = 32: (119, 111, 79). Strength 20 55 / 100 = 11, at level
        // 255: 11 255 / 100 = 28; red (100 227 + 119 28) / 255 = 102, green (50 227 + 111 28) /
        // 255 = 56, blue (200 227 + 79 28) / 255 = 186.
        {20, 17, 255, {100, 50, 200}, Rgba(102, 56, 186)},
        // The same at level 100: strength 11, 100 244 + 119 11 = 25709 -> 100; 50 244 + 111 11
        // = 13421 -> 52; 200 244 + 79 11 = 49669 -> 194.
        {20, 17, 100, {100, 50, 200}, Rgba(100, 52, 194)},
        // On the ellipse (20 to the right: d = 1) and outside it the pixel stays.
        {40, 17, 255, {1, 2, 3}, Rgba(1, 2, 3)},
        {0, 0, 255, {1, 2, 3}, Rgba(1, 2, 3)},
    };
    for (const auto& c : cases) {
        uint8_t pixel[4] = {c.In[0], c.In[1], c.In[2], 255};
        RefractWorker(pixel, c.X, c.Y, c.Level);
        EXPECT_EQ(Rgba(pixel[0], pixel[1], pixel[2], pixel[3]), c.Want) << c.X << "," << c.Y << " level " << c.Level;
    }
    RefractRotation = keptRotation;
    FreeColorProfiles();
}

// Signed curves (from a file or an interpolation) can give negative priorities; each counts
// as 0, so a pixel lit with one negative equals the pixel lit with it at 0, and a priority
// cancelling its partner's leaves no zero divisor.
TEST_F(LightingTest, RefractTakesNegativePrioritiesAsZero)
{
    ASSERT_EQ(AllocColorProfiles(), 0);
    SelectionCentre[0] = SelectionCentre[1] = 20;
    SelectionRadii[0] = SelectionRadii[1] = 20;
    ASSERT_EQ(RefractSetup(nullptr, 0), 0);
    //                       CH  CS  CL   CHP  CSP  CLP  RH   RS  RL  RHP  RSP  RLP
    const int16_t base[12] = {60, 40, 50, 100, 100, 100, 240, 80, 30, 100, 100, 100};
    const struct {
        const char* What;
        int Profile;     // the negative one; its partner is six profiles away
        int16_t Value, Partner;
    } cases[] = {
        {"circumferential hue, sum 0", 3, -50, 50},   {"radial hue", 9, -30, 60},
        {"circumferential saturation, sum 0", 4, -70, 70}, {"radial saturation", 10, -20, 90},
        {"circumferential luminance", 5, -50, 100},   {"radial luminance", 11, -50, 100},
    };
    auto lit = [&](int profile, int16_t value, int16_t partner) {
        for (int k = 0; k < 12; k++)
            for (int v = 0; v <= 200; v++) RefractProfiles[k][v] = base[k];
        for (int v = 0; v <= 200; v++) {
            RefractProfiles[profile][v] = value;
            RefractProfiles[profile < 6 ? profile + 6 : profile - 6][v] = partner;
        }
        uint8_t pixel[4] = {200, 100, 50, 255};
        RefractWorker(pixel, 26, 17, 255);
        return Rgba(pixel[0], pixel[1], pixel[2], pixel[3]);
    };
    for (const auto& c : cases) EXPECT_EQ(lit(c.Profile, c.Value, c.Partner), lit(c.Profile, 0, c.Partner)) << c.What;
    // The circumferential luminance at 0 beside a radial one: no coverage, the pixel stays.
    EXPECT_EQ(lit(5, -50, 100), Rgba(200, 100, 50));
    EXPECT_NE(lit(3, -50, 50), Rgba(200, 100, 50));
    FreeColorProfiles();
}

TEST_F(LightingTest, ShineStreaksOfOneWhitePixel)
{
    std::vector<uint32_t> in(64 * 64, Rgba(0, 0, 0));
    in[32 * 64 + 32] = Rgba(255, 255, 255);
    std::vector<uint32_t> out = Run(3114, 64, 64, in, "");
    ASSERT_EQ(out.size(), in.size());
    auto at = [&](int x, int y) { return Ch(out[y * 64 + x], 0); };
    EXPECT_EQ(at(32, 32), 255);
    EXPECT_EQ(at(32, 13), 42);
    EXPECT_EQ(at(32, 51), 42);
    EXPECT_EQ(at(32, 12), 0);
    EXPECT_EQ(at(28, 32), 113);
    EXPECT_EQ(at(36, 32), 113);
    EXPECT_EQ(at(27, 32), 0);
    EXPECT_EQ(at(33, 33), 0);
    // Threshold 100: nothing is bright enough. Amount 0: refused with message 65.
    EXPECT_EQ(Run(3114, 64, 64, in, "--set 10440=100"), in);
    std::string a = Temp(".pam"), b = Temp(".pam");
    ASSERT_EQ(WritePam(a, 64, 64, in), 0);
    QvopRun run = Qvop(3114, a, b, "--set 10430=0");
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Output.find("no change"), std::string::npos) << run.Output;
    // Width 0: vertical streaks only.
    std::vector<uint32_t> tall = Run(3114, 64, 64, in, "--set 10410=0");
    EXPECT_EQ(Ch(tall[32 * 64 + 31], 0), 0);
    EXPECT_GT(Ch(tall[31 * 64 + 32], 0), 0);
}

// Random 32 x 32 pictures and masks against Shine written again in numpy, on its own: RGB
// and alpha mode, streaks longer than the picture, amount 400 clamped, a region within the
// picture; lengths that divide 100 (whose sums slide) and lengths that do not.
TEST_F(LightingTest, ShineEqualsTheNumpyReference)
{
    if (system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1")) GTEST_SKIP() << "numpy missing";
    const int32_t w = 32, h = 32;
    RandomSeed(77);
    std::vector<uint32_t> in(w * h);
    std::vector<uint8_t> mask(w * h);
    for (int32_t i = 0; i < w * h; i++) {
        int32_t bright = RandomNext() % 5 == 0 ? 180 : 0;
        in[i] = Rgba(bright + RandomNext() % 76, bright + RandomNext() % 76, bright + RandomNext() % 76, RandomNext() % 256);
        mask[i] = RandomNext() % 3 ? 255 : (uint8_t)(RandomNext() % 2 * 77);
    }
    std::string a = Temp(".pam"), m = Temp(".pgm");
    ASSERT_EQ(WritePam(a, w, h, in), 0);
    ASSERT_EQ(WritePgm(m, w, h, mask), 0);
    struct Case {
        int32_t Width, Height, Amount, Threshold, Alpha;
        const char* Region;
    };
    const Case cases[] = {
        {5, 7, 80, 50, 0, ""},         {0, 20, 100, 80, 0, ""},        {40, 3, 400, 30, 0, ""},
        {6, 6, 100, 40, 1, ""},        {50, 25, 100, 50, 0, ""},       {20, 100, 250, 40, 1, ""},
        {1, 2, 100, 30, 0, ""},        {4, 10, 100, 60, 0, "3,5,27,20"}, {7, 50, 100, 40, 0, "0,9,31,9"},
        {10, 3, 100, 40, 1, "12,0,12,31"},
    };
    std::string script = SourceDir() + "/tests/ops/shine_reference.py";
    for (const Case& c : cases) {
        std::string ours = Temp(".pam"), theirs = Temp(".pam");
        char args[240];
        snprintf(args, sizeof args, "--mask %s --set 10410=%d --set 10420=%d --set 10430=%d --set 10440=%d --alpha-mode %d%s%s",
                 m.c_str(), c.Width, c.Height, c.Amount, c.Threshold, c.Alpha, *c.Region ? " --region " : "", c.Region);
        QvopRun run = Qvop(3114, a, ours, args);
        ASSERT_NE(run.Output.find("result 0"), std::string::npos) << run.Output;
        std::string command = "/usr/bin/python3 " + script + " " + a + " " + m + " " + theirs + " " +
                              std::to_string(c.Width) + " " + std::to_string(c.Height) + " " + std::to_string(c.Amount) +
                              " " + std::to_string(c.Threshold) + " " + std::to_string(c.Alpha) + " " + c.Region;
        ASSERT_EQ(system(command.c_str()), 0) << command;
        EXPECT_EQ(ReadWords(ours), ReadWords(theirs)) << args;
    }
}

// Annular's rings drawn by tests/ops/annular_reference.py, written again in numpy, against
// qvop: every preset's profile and colours (the in-process preset gives the reference the same
// curve), a half-saturated light, and alpha mode, over a random picture and mask.
TEST_F(LightingTest, AnnularEqualsTheNumpyReference)
{
    if (system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1")) GTEST_SKIP() << "numpy missing";
    const int32_t w = 32, h = 32;
    RandomSeed(41);
    std::vector<uint32_t> in(w * h);
    std::vector<uint8_t> mask(w * h);
    for (int32_t i = 0; i < w * h; i++) {
        in[i] = Rgba(RandomNext() % 256, RandomNext() % 256, RandomNext() % 256, RandomNext() % 256);
        mask[i] = RandomNext() % 4 ? 255 : (uint8_t)(RandomNext() % 2 * 128);
    }
    std::string a = Temp(".pam"), m = Temp(".pgm"), profile = Temp(".txt");
    ASSERT_EQ(WritePam(a, w, h, in), 0);
    ASSERT_EQ(WritePgm(m, w, h, mask), 0);
    const int32_t box[4] = {2, 4, 28, 25};
    for (int k = 0; k < 4; k++) SelectionBox[k] = box[k];
    SelectionCentre[0] = (box[0] + box[2]) / 2, SelectionCentre[1] = (box[1] + box[3]) / 2;
    UpdateSelectionRadii();
    struct Case {
        int32_t Preset, Saturation, Alpha;   // saturation -1: the preset's
    };
    const Case cases[] = {{6294, -1, 0}, {6296, -1, 0}, {6298, -1, 0}, {6300, -1, 0},
                          {6302, -1, 0}, {6304, -1, 0}, {6298, 50, 0},  {6294, -1, 1}};
    std::string script = SourceDir() + "/tests/ops/annular_reference.py";
    ASSERT_EQ(AnnularProfileInit(), 0);
    const std::vector<int16_t> curve(AnnularProfile, AnnularProfile + 201);
    const int32_t saved[5] = {AnnularRed, AnnularGreen, AnnularBlue, AnnularSaturation, AnnularAdditive};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Preset);
        ASSERT_EQ(AnnularPreset(c.Preset), 0);
        if (c.Saturation >= 0) AnnularSaturation = c.Saturation;
        FILE* f = fopen(profile.c_str(), "w");
        ASSERT_NE(f, nullptr);
        for (int v = 0; v <= 200; v++) fprintf(f, "%d\n", AnnularProfile[v]);
        fclose(f);
        std::string ours = Temp(".pam"), theirs = Temp(".pam");
        // A preset leaves some colours as they were: qvop starts from the start values, so all are given.
        char args[300];
        snprintf(args, sizeof args,
                 "--mask %s --region %d,%d,%d,%d --preset %d --set 10210=%d --set 10220=%d --set 10230=%d --set 10240=%d "
                 "--alpha-mode %d",
                 m.c_str(), box[0], box[1], box[2], box[3], c.Preset, AnnularRed, AnnularGreen, AnnularBlue,
                 AnnularSaturation, c.Alpha);
        QvopRun run = Qvop(3112, a, ours, args);
        ASSERT_NE(run.Output.find("result 0"), std::string::npos) << run.Output;
        char values[200];
        snprintf(values, sizeof values, " %d %d %d %d %d %d %d %d %d %d %d %d %d %d", AnnularRed, AnnularGreen,
                 AnnularBlue, AnnularSaturation, AnnularAdditive, c.Alpha, SelectionCentre[0], SelectionCentre[1],
                 SelectionRadii[0], SelectionRadii[1], box[0], box[1], box[2], box[3]);
        std::string command = "/usr/bin/python3 " + script + " " + a + " " + m + " " + theirs + " " + profile + values;
        ASSERT_EQ(system(command.c_str()), 0) << command;
        std::vector<uint32_t> mine = ReadWords(ours), reference = ReadWords(theirs);
        EXPECT_TRUE(mine == reference) << args;
        EXPECT_FALSE(mine == in) << "the light changed something";
    }
    for (int v = 0; v <= 200; v++) AnnularProfile[v] = curve[v];
    AnnularRed = saved[0], AnnularGreen = saved[1], AnnularBlue = saved[2], AnnularSaturation = saved[3];
    AnnularAdditive = saved[4];
}

}   // namespace
