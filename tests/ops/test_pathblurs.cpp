// Motion Blur, Spiral Blur and Explode: the axis directions against numpy's convolve along
// rows and columns with the trail's weights, and dot fixtures for the other paths.
#include <cmath>

#include "areas/selection.h"
#include "ops/geometry/geometryops.h"
#include "tests/ops/filtertest.h"

// Runs operations 3121, 3122 and 3123 on small noise or one-dot images and judges the pixel bytes
// they leave. Settings, selection centre, radii and alpha mode are globals, so a test fills them
// in before it calls Run, and SetUp puts the settings back for the next test. Exact results come
// from two models, a numpy script for trails along an axis and a sample-by-sample C++ function for
// the spiral. Where no model is used, the tests check geometry instead: which pixels changed, how
// far they lie from the dot or centre, and which must stay as they were.
class PathBlurTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        // These globals outlive a test, and the last test leaves lengths and amounts at their
        // limits, so the values are set afresh each time.
        MotionBlurLength = 50, MotionBlurDirection = 0, MotionBlurAmount = 70;
        SpiralBlurLength = 50, SpiralBlurRotation = 120, SpiralBlurAmount = 70;
        ExplodeLength = 25, ExplodeAmount = 80;
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test before its own reset, and without this line later tests
        // would run in alpha mode.
        ModAlpha = 0;
        FilterTest::TearDown();
    }
    // A black image with one white dot.
    int32_t DotView(int32_t w, int32_t h, int32_t dx, int32_t dy)
    {
        // Both words have 255 in the top byte, so dot and background differ only in the lower
        // three bytes.
        return MakeView(w, h, [dx, dy](int32_t x, int32_t y) { return x == dx && y == dy ? 0xFFFFFFFFu : 0xFF000000u; });
    }
    // Runs the op over the whole image with the given centre; the changed pixels.
    std::vector<std::pair<int32_t, int32_t>> Changed(int32_t op, int32_t view, int32_t cx, int32_t cy)
    {
        ImageRecord* image = ImageOf(view);
        std::string before = Pixels(image);
        SetMask(view, [](int32_t, int32_t) { return (uint8_t)255; });
        // The box is the whole image, so the radii reach from the centre to the farther side on
        // each axis.
        Centre(image, cx, cy, 0, 0, image->Width - 1, image->Height - 1);
        EXPECT_EQ(Run(op, view), 0);
        std::string after = Pixels(image);
        std::vector<std::pair<int32_t, int32_t>> out;
        // Pixels are compared as four bytes in row order; in an image 41 wide, index 45 is
        // reported as x 4, y 1.
        for (int32_t i = 0; i < image->Width * image->Height; i++)
            if (after.compare((size_t)i * 4, 4, before, (size_t)i * 4, 4)) out.push_back({i % image->Width, i / image->Width});
        return out;
    }
    static void Centre(ImageRecord*, int32_t cx, int32_t cy, int32_t l, int32_t t, int32_t r, int32_t b)
    {
        // The radii are the larger of the two distances to the box's sides: a centre of 20 in a
        // box 0..60 gives 40, not 20.
        SelectionCentre[0] = cx, SelectionCentre[1] = cy;
        SelectionRadii[0] = cx - l > r - cx ? cx - l : r - cx;
        SelectionRadii[1] = cy - t > b - cy ? cy - t : b - cy;
    }
};

// For each case: before.raw w h length direction amount mask.pgm out.raw; the trail runs along
// a row (90, 270) or a column (0, 180), weights ((L - k) * 100) // L, only selected taps.
static const char* MotionOracle = R"PY(
import sys, numpy as np
for line in open(sys.argv[1]):
    src, w, h, L, d, amt, mask, out = line.split()
    w, h, L, d, amt = int(w), int(h), int(L), int(d) % 360, int(amt)
    img = np.fromfile(src, dtype=np.uint8).reshape(h, w, 4).astype(np.int64)
    m = (np.fromfile(mask, dtype=np.uint8).reshape(h, w) != 0).astype(np.int64)
    k = np.arange(L)
    wt = ((L - k) * 100) // L
    # Orient so that the trail always samples at index - k along axis 1.
    def fwd(a):
        return {90: a, 270: a[:, ::-1], 180: a.swapaxes(0, 1), 0: a.swapaxes(0, 1)[:, ::-1]}[d]
    def back(a):
        return {90: a, 270: a[:, ::-1], 180: a.swapaxes(0, 1), 0: a[:, ::-1].swapaxes(0, 1)}[d]
    mo = fwd(m)
    n = mo.shape[1]
    W = np.array([np.convolve(row, wt)[:n] for row in mo])
    res = img.copy()
    for c in range(3):
        vo = fwd(img[:, :, c]) * mo
        S = np.array([np.convolve(row, wt)[:n] for row in vo])
        v = fwd(img[:, :, c])
        avg = (v * 400 + S) // (W + 400)
        r = np.clip((avg * amt + v * (100 - amt)) // 100, 0, 255)
        r = np.where(W < 1, v, r)
        res[:, :, c] = back(r)
    res.astype(np.uint8).tofile(out)
print("ok")
)PY";

// Each case runs the operation and adds a line to a manifest; the script then works through them
// all in one Python start, and the outputs are compared at the end.
TEST_F(PathBlurTest, MotionBlurAlongTheAxesMatchesNumpy)
{
    if (!HaveScipy()) GTEST_SKIP() << "numpy is not installed";
    // Directions outside 0..359 must act as their remainder: the script's % turns -90 into 270 and
    // 450 into 90. A length of 5 gives weights 100, 80, 60, 40, 20; one of 150 starts 100, 99, 98,
    // 98, so neighbouring taps begin to share a weight.
    struct Case {
        int32_t Direction, Length, Amount, Partial;
    } cases[] = {
        {0, 5, 70, 0},  {90, 5, 70, 0},   {180, 5, 70, 0},  {270, 5, 70, 0},  {-90, 7, 100, 0},
        {0, 13, 100, 1}, {90, 13, 55, 1}, {180, 9, 100, 1}, {270, 30, 80, 1}, {90, 120, 100, 1},
        {360, 4, 100, 0}, {450, 6, 100, 1},
        // Trails longer than 101 taps, summed in runs of equal weight.
        {0, 150, 90, 1}, {180, 130, 100, 1}, {270, 200, 100, 0}, {90, 2000, 60, 1},
    };
    std::string manifest;
    std::vector<std::string> ours, outs;
    const int32_t w = 23, h = 17;
    for (const Case& c : cases) {
        int32_t view = NoiseView(w, h, (uint32_t)(c.Direction * 7 + c.Length));
        ImageRecord* image = ImageOf(view);
        std::string before = Pixels(image), mask;
        // The partial mask mixes 0, 128 and 255: (0,0) gives 0, (2,1) gives 128 and (1,0) gives
        // 255. The script counts every nonzero byte as fully selected, so 128 must act like 255.
        auto f = [&c](int32_t x, int32_t y) -> uint8_t {
            if (!c.Partial) return 255;
            return (uint8_t)((x * 7 + y * 3) % 5 == 0 ? 0 : (x + y) % 3 == 0 ? 128 : 255);
        };
        SetMask(view, f);
        // The script reshapes these bytes to h rows of w, so y has to be the outer loop.
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) mask.push_back((char)f(x, y));
        MotionBlurDirection = c.Direction, MotionBlurLength = c.Length, MotionBlurAmount = c.Amount;
        ASSERT_EQ(Run(3121, view), 0);
        ours.push_back(Pixels(image));
        EXPECT_NE(ours.back(), before);
        outs.push_back(Temp(".raw"));
        // The script splits a line at white space into exactly eight fields, so the order here
        // must match its unpacking and a path may hold no blank.
        manifest += WriteBytes(before) + " " + std::to_string(w) + " " + std::to_string(h) + " " +
                    std::to_string(c.Length) + " " + std::to_string(c.Direction) + " " + std::to_string(c.Amount) + " " +
                    WriteBytes(mask) + " " + outs.back() + "\n";
    }
    // The script prints "ok" after its last case, so this also shows that every output file was
    // written before the files are read.
    ASSERT_EQ(Python(MotionOracle, WriteBytes(manifest, ".txt")), "ok\n");
    for (size_t i = 0; i < ours.size(); i++) {
        std::string theirs = FileText(outs[i]);
        // The loop below indexes both strings by the size of one, so unequal sizes must stop the
        // test here.
        ASSERT_EQ(theirs.size(), ours[i].size());
        int32_t wrong = 0;
        for (size_t b = 0; b < theirs.size(); b++) wrong += ours[i][b] != theirs[b];
        EXPECT_EQ(wrong, 0) << "direction " << cases[i].Direction << " length " << cases[i].Length;
    }
}

// A pixel changes when its trail, sampled backwards, meets the dot, so the changed pixels lie from
// the dot onwards in the blur's direction.
TEST_F(PathBlurTest, MotionBlurTrailsOfADotAtOtherAngles)
{
    const int32_t w = 41, h = 41, dot = 20, L = 12;
    for (int32_t direction : {30, 45, 135, 200, 300, -60}) {
        int32_t view = DotView(w, h, dot, dot);
        MotionBlurDirection = direction, MotionBlurLength = L, MotionBlurAmount = 100;
        auto changed = Changed(3121, view, 20, 20);
        // Direction 0 points up and angles grow clockwise; y grows downwards, hence the minus. 45
        // gives about (0.71, -0.71), up and to the right.
        const double a = direction / 57.2957795, ux = sin(a), uy = -cos(a);
        double farthest = 0;
        for (auto& p : changed) {
            double ex = p.first - dot, ey = p.second - dot;
            // The dot product gives the distance along the trail and the cross product the
            // distance from its line. For direction 45, pixel (23,17) is 3 right and 3 up of the
            // dot: along is 4.24, across is 0.
            double along = ex * ux + ey * uy, across = fabs(ex * uy - ey * ux);
            EXPECT_GE(along, -0.01) << direction << ": " << p.first << "," << p.second;   // on the step's side
            EXPECT_LT(across, 1.5) << direction << ": " << p.first << "," << p.second;
            farthest = along > farthest ? along : farthest;
        }
        // With length 12 the farthest changed pixel must lie beyond 9 and no farther than 12. If
        // nothing changed, farthest is still 0 and this fails.
        EXPECT_GT(farthest, L - 3) << direction;
        EXPECT_LE(farthest, L) << direction;
    }
    // Length 1: the only sample is the pixel itself.
    int32_t view = NoiseView(15, 11, 5);
    std::string before = Pixels(ImageOf(view));
    MotionBlurLength = 1, MotionBlurDirection = 30, MotionBlurAmount = 100;
    SetMask(view, [](int32_t, int32_t) { return (uint8_t)255; });
    ASSERT_EQ(Run(3121, view), 0);
    // One tap of weight 100 on the pixel's own value v gives (400v + 100v) / 500 = v, so even an
    // amount of 100 leaves every byte exact.
    EXPECT_EQ(Pixels(ImageOf(view)), before);
}

TEST_F(PathBlurTest, AlphaModeChangesOnlyAlpha)
{
    for (int32_t op : {3121, 3122, 3123}) {
        int32_t view = NoiseView(21, 19, (uint32_t)op, 1);
        ImageRecord* image = ImageOf(view);
        std::string before = Pixels(image);
        ModAlpha = 1;
        ASSERT_EQ(Run(op, view), 0) << op;
        std::string after = Pixels(image);
        int32_t alphaChanged = 0;
        for (size_t i = 0; i < after.size(); i++) {
            // Alpha is the fourth byte of a pixel, so indexes 3, 7, 11 and so on may differ and
            // the colour bytes between them may not.
            if (i % 4 == 3) alphaChanged += after[i] != before[i];
            else EXPECT_EQ(after[i], before[i]) << op << " byte " << i;
        }
        // Without this count an operation that did nothing would pass.
        EXPECT_GT(alphaChanged, 0) << op;
        ModAlpha = 0;
    }
}

// With no rotation a sample path is a straight ray to the centre, so a dot smears outwards along
// its own ray.
TEST_F(PathBlurTest, SpiralWithoutRotationIsRadialAndTheCentreStays)
{
    const int32_t w = 61, h = 61, c = 30;
    SpiralBlurRotation = 0, SpiralBlurLength = 15, SpiralBlurAmount = 100;
    for (auto dot : std::vector<std::pair<int32_t, int32_t>>{{40, 30}, {30, 18}, {38, 38}, {22, 41}}) {
        int32_t view = DotView(w, h, dot.first, dot.second);
        auto changed = Changed(3122, view, c, c);
        // An empty list would skip the loop below and pass without testing anything.
        ASSERT_FALSE(changed.empty());
        // The divisions by rd below need a dot away from the centre, which holds for all four.
        const double ex = dot.first - c, ey = dot.second - c, rd = sqrt(ex * ex + ey * ey);
        for (auto& p : changed) {
            double px = p.first - c, py = p.second - c, r = sqrt(px * px + py * py);
            // On the ray from the centre through the dot, outward from it, within the length;
            // truncated sample positions widen the ray in proportion to the distance.
            EXPECT_LT(fabs(px * ey - py * ex) / rd, 1.5 * r / rd) << p.first << "," << p.second;
            // The distance test above also accepts the ray's continuation on the other side of the
            // centre; the positive dot product rules that out.
            EXPECT_GT(px * ex + py * ey, 0);
            EXPECT_GE(r, rd - 1.5) << p.first << "," << p.second;
            EXPECT_LT(r, rd + SpiralBlurLength + 1) << p.first << "," << p.second;
        }
    }
    // A turning spiral leaves the centre pixel as it was, and so does Explode.
    SpiralBlurRotation = 120;
    for (int32_t op : {3122, 3123}) {
        int32_t view = NoiseView(w, h, 9);
        // The word is taken before the run, as Changed alters this same view.
        uint32_t centre = At(ImageOf(view), c, c);
        auto changed = Changed(op, view, c, c);
        EXPECT_GT(changed.size(), 100u) << op;
        EXPECT_EQ(At(ImageOf(view), c, c), centre) << op;
    }
}

// Spiral Blur as its text gives it, a sine and a cosine per sample and the mask read at each,
// over RGBA bytes: the region from the centre, radii and length, its capture the copy.
struct SpiralCase {
    // Length is a divisor in the model and must be at least 1. Rotation is in degrees and may be
    // negative or exceed a full turn, and the centre may lie off the image.
    int32_t W, H, Cx, Cy, Rx, Ry, Length, Rotation, Amount;
    int32_t Mask;   // 0 full, 1 soft with holes, 2 full but one byte beside the centre, 3 a disc
    int32_t Alpha;
};

// The operation's mask and the model both come from this function, so they cannot disagree about
// what is selected. Only zero or nonzero matters to the model, so 128 and 200 count like 255.
static uint8_t SpiralCaseMask(const SpiralCase& c, int32_t x, int32_t y)
{
    switch (c.Mask) {
    case 1: return (uint8_t)((x * 7 + y * 3) % 5 == 0 ? 0 : (x + y) % 3 == 0 ? 128 : 255);
    case 2: return (uint8_t)(x == c.Cx + 3 && y == c.Cy - 2 ? 0 : 255);
    case 3: return (uint8_t)((x - c.Cx) * (x - c.Cx) + (y - c.Cy) * (y - c.Cy) <= c.Rx * c.Rx ? 200 : 0);
    default: return 255;
    }
}

// Walks inward from each pixel of the region along its turning path and averages the selected
// samples. It reads from before and writes to out, so no sample sees a pixel already blurred.
static std::string SpiralModel(const std::string& before, const SpiralCase& c)
{
    auto hold = [](int64_t v, int32_t high) { return (int32_t)(v < 0 ? 0 : v > high ? high : v); };
    const int32_t W = c.W, H = c.H, L = c.Length, R = c.Rx > c.Ry ? c.Rx : c.Ry;
    // The region is the larger radius plus the length on each side, held to the image: centre 20,
    // radius 5 and length 4 give 11..29. The sums are made in 64 bits before they are held.
    const int32_t left = hold((int64_t)c.Cx - R - L, W - 1), right = hold((int64_t)c.Cx + R + L, W - 1);
    const int32_t top = hold((int64_t)c.Cy - R - L, H - 1), bottom = hold((int64_t)c.Cy + R + L, H - 1);
    const double rho = c.Rotation / 57.2957795;
    // Samples stop at the truncated diagonal of the radii, 37 for 30 and 23. Pixels farther out
    // still change while their inward path reaches back within it.
    const int32_t reach = (int32_t)sqrt((double)c.Rx * c.Rx + (double)c.Ry * c.Ry);
    std::string out = before;
    for (int32_t y = top; y <= bottom; y++)
        for (int32_t x = left; x <= right; x++) {
            const double ex = (double)x - c.Cx, ey = (double)y - c.Cy, d = sqrt(ex * ex + ey * ey);
            const int32_t r = (int32_t)d;
            // The angle runs clockwise from straight up, as the sine for x and negative cosine for
            // y below require; the centre has no direction and takes 0.
            const double A = ex == 0 && c.Cy - y == 0 ? 0.0 : atan2(ex, (double)c.Cy - y);
            int64_t S[3] = {0, 0, 0}, Wt = 0;
            // At most length samples, from the pixel's own ring inwards: r 10 and length 4 give k
            // 7 to 10, while r 2 gives 0 to 2.
            for (int32_t k = r - L + 1 > 0 ? r - L + 1 : 0; k <= (r < reach ? r : reach); k++) {
                // The turn grows with the distance walked inwards: d 10, k 7, length 4 and 200
                // degrees turn the sample back by 150.
                const double theta = A - rho * (d - k) / L;
                // The offset is truncated before it is added, so samples fall towards the centre
                // on either side: 3.9 gives 3 and -3.9 gives -3.
                const int32_t sx = c.Cx + (int32_t)(k * sin(theta)), sy = c.Cy - (int32_t)(k * cos(theta));
                // The bounds come first because they keep the index into before within the image.
                if (sx < left || sx > right || sy < top || sy > bottom || !SpiralCaseMask(c, sx, sy)) continue;
                const uint8_t* q = (const uint8_t*)&before[((size_t)sy * W + sx) * 4];
                // The weight falls from length on the pixel's own ring to 1 at the far end. In
                // alpha mode all three sums take the alpha byte.
                for (int ch = 0; ch < 3; ch++) S[ch] += (int64_t)(L - (r - k)) * (c.Alpha ? q[3] : q[ch]);
                Wt += L - (r - k);
            }
            // No selected sample on the path leaves the pixel as it was.
            if (Wt < 1) continue;
            uint8_t* p = (uint8_t*)&out[((size_t)y * W + x) * 4];
            int32_t v[3];
            for (int ch = 0; ch < 3; ch++) {
                // The pixel's own value counts once more with weight length. Own 100, length 4 and
                // one sample of 200 at weight 4 give 1200 / 8 = 150; an amount of 90 then mixes
                // this to 145.
                const int64_t own = c.Alpha ? p[3] : p[ch], avg = (own * L + S[ch]) / (Wt + L);
                v[ch] = hold((avg * c.Amount + own * (100 - c.Amount)) / 100, 255);
            }
            // The factors add up to 255, but each term is truncated alone, so three values of 100
            // give 33 + 41 + 25 = 99. Joining the divisions would change the expected bytes.
            if (c.Alpha) p[3] = (uint8_t)(v[0] * 85 / 255 + v[1] * 105 / 255 + v[2] * 65 / 255);
            else p[0] = (uint8_t)v[0], p[1] = (uint8_t)v[1], p[2] = (uint8_t)v[2];
        }
    return out;
}

TEST_F(PathBlurTest, SpiralBlurMatchesItsSampleBySampleModel)
{
    const SpiralCase cases[] = {
        // W   H   cx   cy  rx  ry  length rotation amount mask alpha
        {1, 1, 0, 0, 0, 0, 50, 120, 70, 0, 0},
        {2, 3, 1, 1, 1, 1, 3, 45, 100, 1, 0},
        {17, 13, 8, 6, 8, 6, 50, 120, 70, 0, 0},
        {61, 47, 30, 23, 30, 23, 50, 120, 70, 0, 0},
        {61, 47, 30, 23, 30, 23, 50, 120, 70, 2, 0},
        {61, 47, 30, 23, 30, 23, 7, -360, 100, 1, 0},
        {61, 47, 30, 23, 30, 23, 13, 90, 100, 3, 0},
        {61, 47, 20, 30, 5, 5, 4, 200, 90, 0, 0},       // a region well inside the image
        {61, 47, 30, 23, 30, 23, 64, 720, 80, 0, 0},
        {61, 47, 30, 23, 30, 23, 65, -120, 80, 1, 0},
        {61, 47, 30, 23, 30, 23, 2000, 99999, 100, 0, 0},
        {61, 47, 30, 23, 30, 23, 1, 120, 100, 0, 0},
        {41, 41, 20, 20, 20, 20, 15, 0, 100, 0, 0},
        {97, 5, 48, 2, 48, 2, 130, -99999, 60, 0, 0},
        {33, 29, -10, 40, 40, 40, 50, 120, 70, 0, 0},   // the centre off the image
        {29, 31, 14, 15, 14, 15, 50, 120, 70, 0, 1},
        {29, 31, 14, 15, 14, 15, 9, 300, 55, 1, 1},
    };
    for (const SpiralCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " centre " << c.Cx << "," << c.Cy << " length "
                                        << c.Length << " rotation " << c.Rotation << " mask " << c.Mask
                                        << " alpha " << c.Alpha);
        int32_t view = NoiseView(c.W, c.H, (uint32_t)(c.Length * 31 + c.Rotation), c.Alpha);
        ImageRecord* image = ImageOf(view);
        const std::string before = Pixels(image);
        SetMask(view, [&c](int32_t x, int32_t y) { return SpiralCaseMask(c, x, y); });
        // Centre and radii are set directly, not through the helper, so that a case can have a
        // region smaller than the image or a centre outside it.
        SelectionCentre[0] = c.Cx, SelectionCentre[1] = c.Cy;
        SelectionRadii[0] = c.Rx, SelectionRadii[1] = c.Ry;
        SpiralBlurLength = c.Length, SpiralBlurRotation = c.Rotation, SpiralBlurAmount = c.Amount;
        ModAlpha = c.Alpha;
        ASSERT_EQ(Run(3122, view), 0);
        const std::string after = Pixels(image), expected = SpiralModel(before, c);
        int32_t wrong = 0;
        for (size_t i = 0; i < after.size(); i++) wrong += after[i] != expected[i];
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(PathBlurTest, ExplodeLengthsOfOneChangeNothingAndOnlyPositiveLengthsGrow)
{
    for (int32_t length : {1, -1}) {
        int32_t view = NoiseView(25, 19, 4);
        std::string before = Pixels(ImageOf(view));
        ExplodeLength = length, ExplodeAmount = 100;
        // Called for the full mask, the centre and the run; the returned list is not needed, since
        // whole images are compared next.
        Changed(3123, view, 12, 9);
        EXPECT_EQ(Pixels(ImageOf(view)), before) << length;
    }
    // A box 20..40 selected in a 61 x 61 image: streaks leave it only for positive lengths.
    for (int32_t length : {8, -8}) {
        int32_t view = NoiseView(61, 61, 11);
        ImageRecord* image = ImageOf(view);
        std::string before = Pixels(image);
        SetMask(view, [](int32_t x, int32_t y) { return (uint8_t)(x >= 20 && x <= 40 && y >= 20 && y <= 40 ? 255 : 0); });
        // The box has to agree with the mask and with the sides given to Centre, as all three
        // describe the same selection.
        SelectionBox[0] = SelectionBox[1] = 20, SelectionBox[2] = SelectionBox[3] = 40;
        Centre(image, 30, 30, 20, 20, 40, 40);
        CurrentOpId = 3123;
        ExplodeLength = length, ExplodeAmount = 100;
        ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
        std::string after = Pixels(image);
        int32_t outside = 0, beyond = 0;
        for (int32_t y = 0; y < 61; y++)
            for (int32_t x = 0; x < 61; x++) {
                size_t i = ((size_t)y * 61 + x) * 4;
                bool in = x >= 20 && x <= 40 && y >= 20 && y <= 40;
                // This is the box 20..40 widened by 8, the size of both lengths, so no streak may
                // pass 12..48.
                bool near = x >= 12 && x <= 48 && y >= 12 && y <= 48;
                if (after.compare(i, 4, before, i, 4) == 0) continue;
                outside += !in;
                beyond += !near;
            }
        EXPECT_EQ(beyond, 0) << length;
        if (length > 0) EXPECT_GT(outside, 0);
        else EXPECT_EQ(outside, 0);
    }
}

TEST_F(PathBlurTest, ZeroSettingsAreRefusedAndHostileValuesHeld)
{
    struct Case {
        int32_t Op;
        int32_t* Value;
    } cases[] = {{3121, &MotionBlurLength}, {3121, &MotionBlurAmount}, {3122, &SpiralBlurLength},
                 {3122, &SpiralBlurAmount}, {3123, &ExplodeLength},    {3123, &ExplodeAmount}};
    for (const Case& c : cases) {
        int32_t view = NoiseView(9, 7, 2);
        // Only one setting is zero at a time; the old value goes back before the next case, so
        // each refusal is due to its own setting.
        int32_t keep = *c.Value;
        *c.Value = 0;
        // The list gathers titles over runs, so it is emptied to make the count of one belong to
        // this run.
        Recorded.Titles.clear();
        EXPECT_EQ(Run(c.Op, view), 2) << c.Op;
        ASSERT_EQ(Recorded.Titles.size(), 1u);
        EXPECT_EQ(Recorded.Titles[0], "Message 065");
        *c.Value = keep;
    }
    // Lengths of 2^31 - 1 and amounts beyond 100 from a script or settings file run held.
    MotionBlurLength = SpiralBlurLength = ExplodeLength = 2147483647;
    MotionBlurAmount = SpiralBlurAmount = ExplodeAmount = 100000;
    for (int32_t op : {3121, 3122, 3123}) {
        int32_t view = NoiseView(9, 7, 3);
        EXPECT_EQ(Run(op, view), 0) << op;
    }
    // The held values are written back to the settings themselves, so the globals show the limits
    // after the run.
    EXPECT_EQ(MotionBlurLength, 2000);
    EXPECT_EQ(ExplodeLength, 2000);
    EXPECT_EQ(SpiralBlurAmount, 100);
    // The smallest 32-bit integer has no positive counterpart in 32 bits, so taking its absolute
    // value before holding it would overflow. It is written as a difference because 2147483648
    // does not fit an int.
    ExplodeLength = -2147483647 - 1;
    EXPECT_EQ(Run(3123, NoiseView(9, 7, 3)), 0);
    EXPECT_EQ(ExplodeLength, -2000);
}
