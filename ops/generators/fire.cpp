// Fire: flames rising from the selection's edge in the chosen direction, split into seeded
// tongues with bands of brightness along them, optionally wobbling, coloured from base to tip
// and mixed over the image (which may shimmer behind them). The selection itself stays.
#include "ops/generators/generatorops.h"

#include <cmath>

#include "areas/areasettings.h"
#include "areas/selection.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "display/colorutil.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "ops/geometry/samplers.h"
#include "services/opids.h"
#include "services/progress.h"
#include "services/settings.h"

// Draws flames in two steps that must run in order. FireSetup turns the settings into a flame
// length in pixels, widens OpRegion to cover the flames and fills four seeded tables. FireWorker
// then scans the region twice: first to find how far the selection reaches in the flame direction
// for each sideways position, then to colour the unselected pixels beyond that edge. The two share
// the tables, OpRegion and the Fire struct, and the worker frees the tables when it ends. The
// tables at the bottom tie the settings to the panel and the script keyword.
int32_t FireLength = 600;
int32_t FireDirection;
// Shifts the wobble and the bands by whole periods at 360, so a sweep from 0 to 360 ends on the
// picture it began with.
int32_t FirePropagate;
int32_t FireSeed = 5;
// The worker reads the first three bytes of each colour, in the same order as a pixel's bytes;
// presets leave the fourth alone.
uint8_t FireBaseColor[4] = {0, 0, 255, 0};
uint8_t FireMidColor[4] = {255, 255, 255, 0};
uint8_t FireEndColor[4] = {240, 240, 0, 0};
uint8_t FireTipColor[4] = {100, 75, 0, 0};
int32_t FireLatStructure = 12;
// Besides scaling the tongue heights, this picks the wobble: below 50 all tongues sway together,
// from 50 up each sways by its own table values.
int32_t FireLatTurb = 50;
int32_t FireLongStructure = 5;
int32_t FireLongTurb = 100;
int32_t FireWobbles = 10;
int32_t FireWobbleAmount = 50;
int32_t FireDistortion = 20;
int32_t FireAdditive;

// The three lateral tables hold one value per tongue plus two copies of the first, because a pixel
// on the far side of the selection has tongue index LS and interpolation then reads LS + 1.
static double* FireLatHeight;   // "fir1": LS + 2
static double* FireLatPhase;    // "fir2": LS + 2
static double* FireLongNoise;   // "Rir3": 2 LL + 2
static double* FireLatWobble;   // "Air4": LS + 2

static const double DegreesPerRadian = 57.2957795;

static struct {
    ImageRecord* Image;
    // Flame length in whole pixels; never 0, since the worker divides by it.
    double FL;
} Fire;

// Frees whatever is allocated and nulls the statics themselves, hence the pointers to pointers. It
// can therefore run on a half-filled set or twice in a row.
static void FreeFireTables(void)
{
    double** tables[4] = {&FireLatHeight, &FireLatPhase, &FireLongNoise, &FireLatWobble};
    for (double** t : tables) {
        if (*t) MemFree(*t);
        *t = nullptr;
    }
}

static double Unit(void)
{
    return RandomNext() / 32767.0;
}

static int32_t Within(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// Reads entry i + 1 even when f is 0, so the table must extend one past the largest i passed in.
static double Lerp(const double* t, int32_t i, double f)
{
    return (1 - f) * t[i] + f * t[i + 1];
}

// Returns 0 when ready, 1 on failure and 2 for a zero length, which leaves before the region or
// the tables are touched.
int FireSetup(ImageRecord* image, int32_t)
{
    if (FireLength == 0) return 2;
    // Only a script can set these below 0; the tables need their sizes.
    if (!image || FireLatStructure < 0 || FireLongStructure < 0) return 1;
    Fire.Image = image;
    double dir = FireDirection / DegreesPerRadian;
    double rx = std::abs(SelectionRadii[0]), ry = std::abs(SelectionRadii[1]);
    double D = sqrt(rx * rx + ry * ry);
    // Length is a percentage of the diagonal of the selection radii: radii 30 and 40 give 50, so
    // Length 600 means 300 pixels.
    double len = FireLength * D / 100.0;
    Fire.FL = (int32_t)len == 0 ? 1 : (int32_t)len;
    // Direction 0 points up and 90 points right, with y growing downward. In the example above,
    // Direction 0 gives dx 0 and dy -300.
    int32_t dx = (int32_t)(sin(dir) * len), dy = (int32_t)(-len * cos(dir));
    // Each axis grows on one side, by the flame's reach plus the radius, and is clamped to the
    // image. With dy -300 and radius 40 the top moves up 340 rows; dx 0 takes the else branch and
    // moves the left side by 30.
    if (dx > 0) OpRegion.Right = Within(OpRegion.Right + dx + (int32_t)rx, 0, image->Width - 1);
    else OpRegion.Left = Within(OpRegion.Left + dx - (int32_t)rx, 0, image->Width - 1);
    if (dy > 0) OpRegion.Bottom = Within(OpRegion.Bottom + dy + (int32_t)ry, 0, image->Height - 1);
    else OpRegion.Top = Within(OpRegion.Top + dy - (int32_t)ry, 0, image->Height - 1);
    FreeFireTables();   // a run whose driver never reached the worker left them
    uint32_t lat = (uint32_t)(FireLatStructure + 2) * sizeof(double);
    uint32_t lng = (uint32_t)(2 * FireLongStructure + 2) * sizeof(double);
    // The chain stops at the first failed allocation. The later pointers are still null from the
    // call above, so the cleanup frees just what was obtained.
    if (!(FireLatHeight = (double*)MemAlloc(lat, "fir1")) || !(FireLatPhase = (double*)MemAlloc(lat, "fir2")) ||
        !(FireLongNoise = (double*)MemAlloc(lng, "Rir3")) || !(FireLatWobble = (double*)MemAlloc(lat, "Air4"))) {
        FreeFireTables();
        return 1;
    }
    RandomSeed(FireSeed);
    int32_t LS = FireLatStructure, LL = FireLongStructure;
    // The order and number of draws decide the look of a given seed. Entry LS is drawn and then
    // overwritten below; dropping that draw would shift the long noise that follows.
    for (int32_t i = 0; i <= LS; i++) {
        FireLatHeight[i] = (Unit() - 0.5) * FireLatTurb / 75.0 + 0.5;
        FireLatPhase[i] = Unit();
        FireLatWobble[i] = Unit() - 0.5;
    }
    double* lats[3] = {FireLatHeight, FireLatPhase, FireLatWobble};
    for (double* t : lats) t[LS] = t[LS + 1] = t[0];
    // Turbulence spreads the values around 0.5: at 100 a draw of 0 gives about -0.17 and a draw of
    // 1 about 1.17, so values outside 0 to 1 are normal here.
    for (int32_t i = 0; i <= 2 * LL + 1; i++) FireLongNoise[i] = (Unit() - 0.5) * FireLongTurb / 75.0 + 0.5;
    FireLongNoise[2 * LL] = FireLongNoise[0];
    FireLongNoise[2 * LL + 1] = FireLongNoise[1];
    return 0;
}

// Returns 1 when it fails or is stopped, otherwise 0. Each exit releases the tables, so another
// run needs FireSetup first.
int FireWorker(uint8_t* pixels, uint8_t* mask)
{
    ImageRecord* image = Fire.Image;
    const OpRegionRect r = OpRegion;
    // FireSetup leaves either all four tables or none, so testing one is enough.
    if (!image || !pixels || !FireLatHeight) {
        FreeFireTables();
        return 1;
    }
    SetProgressTotal(2 * (r.Bottom - r.Top));
    // No lateral offset between two points of the region exceeds width plus height, so N shifts
    // signed offsets to indexes from 0. The extra entry lets column li + 1 be read for li up to 2N
    // - 1.
    int32_t N = (r.Right - r.Left) + (r.Bottom - r.Top);
    double* profile = (double*)MemAlloc((uint32_t)(2 * N + 1) * sizeof(double), "fdis");
    if (!profile) {
        FreeFireTables();
        return 1;
    }
    // This value marks a column without selected pixels; the second scan tests for it and starts
    // no flame there.
    for (int32_t i = 0; i <= 2 * N; i++) profile[i] = -1000000.0;
    double dir = FireDirection / DegreesPerRadian, sd = sin(dir), cd = cos(dir);
    double cx = SelectionCentre[0], cy = SelectionCentre[1];
    int32_t w = image->Width;
    double maxAlong = -1000000.0, minLat = 1000000.0, maxLat = -1000000.0;
    int stopped = 0;
    // This scan has to finish before any pixel is coloured, because a flame pixel needs the edge
    // of its column, the foremost point of the selection and the full sideways extent.
    for (int32_t y = r.Top; y <= r.Bottom && !stopped; y++) {
        if (StepProgressNext()) {
            stopped = 1;
            break;
        }
        for (int32_t x = r.Left; x <= r.Right; x++) {
            if (mask && !mask[(size_t)y * w + x]) continue;
            double u = x - cx, v = y - cy;
            // Rotates the offset from the centre into distance along the flame and distance across
            // it. For Direction 0 these are simply -v and u.
            double along = sd * u - cd * v, lat = cd * u + sd * v;
            int32_t li = (int32_t)lat + N;
            if (li < 0 || li >= 2 * N) continue;
            if (along > profile[li]) profile[li] = along;
            if (along > maxAlong) maxAlong = along;
            if (lat < minLat) minLat = lat;
            if (lat > maxLat) maxLat = lat;
        }
    }
    double mid = (maxLat + minLat) / 2.0, span = maxLat - minLat;
    // A selection one column wide across the flame has no span; the tiny value keeps the divisions
    // below defined.
    if (span == 0.0) span = 0.0001;
    int32_t LS = FireLatStructure, LL = FireLongStructure;
    double FL = Fire.FL;
    double propagate = FirePropagate / DegreesPerRadian;
    const uint8_t* colours[4] = {FireBaseColor, FireMidColor, FireEndColor, FireTipColor};
    for (int32_t y = r.Top; y <= r.Bottom && !stopped; y++) {
        if (StepProgressNext()) {
            stopped = 1;
            break;
        }
        for (int32_t x = r.Left; x <= r.Right; x++) {
            if (mask && mask[(size_t)y * w + x]) continue;
            double u = x - cx, v = y - cy;
            double along = sd * u - cd * v, lat = cd * u + sd * v;
            // The common sway is applied before the edge lookup, so it bends the whole flame. Its
            // width grows with the square root of the distance, reaching an eighth of the span at
            // one flame length with amount 50. Ten wobbles are ten half waves over that length.
            if (FireWobbleAmount != 0 && FireLatTurb < 50)
                lat = lat + sqrt(fabs(along / FL)) * span * FireWobbleAmount / 400.0 *
                                sin(along * 3.14159265 * FireWobbles / FL - propagate);
            // With nothing selected, minLat stays above maxLat and every pixel leaves here.
            if (lat < minLat || lat > maxLat) continue;
            int32_t li = (int32_t)lat + N;
            if (li < 0 || li >= 2 * N || along <= profile[li] || profile[li] <= -999999.0) continue;
            double f = (N + lat) - (int32_t)(N + lat);
            double edge = (1 - f) * profile[li] + f * profile[li + 1];
            if (FireWobbleAmount != 0 && FireLatTurb >= 50) {
                double q = (lat - minLat) * LS / span;
                int32_t qi = (int32_t)q;
                double qf = q - qi;
                // Here amplitude and phase are blended between neighbouring tongues. Dividing by
                // LS keeps the sway in proportion to tongue width: amount 50 with 12 tongues moves
                // at most span / 24, half a tongue, at one flame length.
                lat = lat + sqrt(fabs(along / FL)) * span * FireWobbleAmount / 50.0 * Lerp(FireLatWobble, qi, qf) *
                                sin((along / FL + Lerp(FireLatPhase, qi, qf) / 6.0) * 3.14159265 * FireWobbles -
                                    FirePropagate * 2.0 / DegreesPerRadian) /
                                (LS == 0 ? 1 : LS);
                // The clamp also keeps q below within 0 to LS, which the tongue tables rely on.
                lat = lat < minLat ? minLat : lat > maxLat ? maxLat : lat;
                li = (int32_t)lat + N;
                // Clamped into the selection's lateral extent, li stays a profile column.
                if (li < 0 || li >= 2 * N) continue;
                f = (N + lat) - (int32_t)(N + lat);
                edge = (1 - f) * profile[li] + f * profile[li + 1];
            }
            // k moves the starting point of the distance from the column's own edge towards the
            // selection's foremost point, evening out the tips. With FL 300, a column edge at 0,
            // the foremost point at 100 and along at 300, k is 0.5 and d is 250 instead of 300.
            double k = ((along - edge) / FL) / 2.0;
            // Past two flame lengths the weight 1 - k would turn negative.
            if (k > 1.0) k = 1.0;
            double d = (along - profile[li]) * (1 - k) + (along - maxAlong) * k;
            if (FireLength > 600) {
                // Long flames narrow towards the tip: d is unchanged in the middle and doubled at
                // the sides. The exponent falls from 10 at Length 600 to 6 at 800 and 2 from 1000
                // on, where a point halfway to the side already gets d times 1.25.
                double e = 10.0 - (FireLength - 600) * 8.0 / 400.0;
                if (e < 2.0) e = 2.0;
                d = d * (1 + pow(2 * fabs(lat - mid) / span, e));
            }
            if (d > FL) continue;
            double q = (lat - minLat) * LS / span;
            int32_t qi = (int32_t)q;
            double qf = q - qi, s = d / FL;
            double bands[2];
            for (int j = 0; j < 2; j++) {
                // Each of the two neighbouring tongues reads the bands at its own phase. One flame
                // length covers LL entries of a table that repeats after 2 LL, and Propagate 360
                // shifts by exactly that period. Phase 1 with s 1 gives 2 LL, which wraps to 0
                // below.
                double wv = (FireLatPhase[qi + j] + s - FirePropagate / 180.0) * LL;
                if (wv < 0) wv += 2 * LL;
                int32_t bi = (int32_t)wv;
                double bf = wv - bi;
                if (bi < 0) bi += 2 * LL;
                if (bi >= 2 * LL) bi -= 2 * LL;
                // Only a Propagate far beyond a turn (a script) leaves the table: the band wraps there too.
                if (bi < 0 || bi >= 2 * LL) bi = 0;
                bands[j] = Lerp(FireLongNoise, bi, bf);
            }
            double n = 0.75 * ((1 - qf) * bands[0] + qf * bands[1]);
            // h is the height within the tongue, with its tip at 1. Larger table values shorten
            // it: n 0.375 and height 0.5 give a factor of about 1.54, so the tip lies near 65
            // percent of the flame length.
            double h = (1 + n + Lerp(FireLatHeight, qi, qf) / 3.0) * s;
            double br = 1 - pow(fabs(n), 1.5);
            // These two steps fade the light to nothing at the sides and at both h 0 and h 1,
            // leaving the peak at mid height.
            br = br - fabs(2 * (lat - mid) / span) * br;
            br = br - fabs(2 * (h - 0.5)) * br;
            double level = TranLevel * br;
            int32_t a = level >= 256.0 ? 256 : level <= 0.0 ? 0 : (int32_t)level;
            // Beyond the tip the fade factor above changes sign. br is cleared along with a
            // because it also scales the distortion below.
            if (h > 1.0) a = 0, br = 0;
            uint8_t* p = pixels + ((size_t)y * w + x) * 4;
            uint32_t base;
            if (FireDistortion == 0) {
                // Packed with the first byte lowest, as the unpacking below expects for either
                // source.
                base = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
            } else {
                // The shift runs along the flame and shrinks as tongues get more numerous; the 5
                // keeps the divisor above 0 with none. Distortion 20, n 0.25, br 0.4, span 170 and
                // 12 tongues give -2, a sample two pixels nearer the base.
                double g = FireDistortion * (n - 0.5) * br * span / (LS + 5) / 10.0;
                base = SampleSourceBilinear(x + g * sd, y - g * cd);
            }
            int32_t alpha = (int32_t)(base >> 24);
            if (WithAlpha && image->HasAlpha && alpha != 255) a = a * alpha / 255;
            int32_t first, m;
            // Three colour ramps meet at h 0.3 and 0.8. At h 0.55 m is about 128, halfway between
            // the mid and end colours.
            if (h < 0.3) first = 0, m = (int32_t)(h * 256.0 / 0.3);
            else if (h < 0.8) first = 1, m = (int32_t)((h - 0.3) * 256.0 / 0.5);
            else first = 2, m = (int32_t)((h - 0.8) * 256.0 / 0.2);
            // h can exceed 1 or fall below 0 after a wobble, so the blend weight needs limits.
            m = m < 0 ? 0 : m > 256 ? 256 : m;
            for (int c = 0; c < 3; c++) {
                int32_t K = (colours[first][c] * (256 - m) + colours[first + 1][c] * m) / 256;
                int32_t B = (int32_t)((base >> (8 * c)) & 0xFF);
                // With B 100, K 200 and a 64, mixing gives 125 and adding gives 150. Adding can
                // pass 255, hence the clamp; the pixel's alpha byte is not written.
                int32_t out = FireAdditive ? B + K * a / 255 : (B * (256 - a) + K * a) / 256;
                p[c] = (uint8_t)(out < 0 ? 0 : out > 255 ? 255 : out);
            }
        }
    }
    MemFree(profile);
    FreeFireTables();
    if (stopped) ProgressStopRequested = 1;
    return ProgressStopRequested ? 1 : 0;
}

// An n outside 0 to 4 changes nothing. FireAdditive keeps its setting under every preset.
void FirePreset(int32_t n)
{
    struct Preset {
        uint8_t Base[3], Mid[3], End[3], Tip[3];
        int32_t Length, Direction, Propagate, Seed, LatStructure, LatTurb, LongStructure, LongTurb, Wobbles, WobbleAmount,
            Distortion;
    };
    // Preset 1 equals the initial values of the settings. Preset 4 has LatTurb 10 and so uses the
    // common sway, while preset 3 with 80 sways each tongue separately.
    static const Preset presets[5] = {
        {{0, 0, 255}, {255, 255, 255}, {240, 240, 0}, {100, 75, 0}, 950, 0, 0, 9, 3, 0, 3, 0, 0, 0, 20},           // "Candle"
        {{0, 0, 255}, {255, 255, 255}, {240, 240, 0}, {100, 75, 0}, 600, 0, 0, 5, 12, 50, 5, 100, 10, 50, 20},      // "Torch"
        {{255, 255, 0}, {255, 255, 200}, {240, 200, 0}, {100, 75, 0}, 100, 0, 0, 5, 100, 80, 20, 50, 5, 0, 80},     // "Forest"
        {{255, 255, 0}, {255, 255, 200}, {240, 200, 0}, {100, 75, 0}, 100, 0, 0, 11, 50, 80, 10, 50, 5, 50, 80},    // "Logs"
        {{255, 200, 0}, {255, 255, 0}, {200, 100, 50}, {0, 0, 0}, 900, 0, 0, 5, 12, 10, 10, 10, 5, 100, 30},        // "Oil Wick"
    };
    if (n < 0 || n > 4) return;
    const Preset& p = presets[n];
    for (int c = 0; c < 3; c++) {
        FireBaseColor[c] = p.Base[c], FireMidColor[c] = p.Mid[c];
        FireEndColor[c] = p.End[c], FireTipColor[c] = p.Tip[c];
    }
    FireLength = p.Length, FireDirection = p.Direction, FirePropagate = p.Propagate, FireSeed = p.Seed;
    FireLatStructure = p.LatStructure, FireLatTurb = p.LatTurb, FireLongStructure = p.LongStructure;
    FireLongTurb = p.LongTurb, FireWobbles = p.Wobbles, FireWobbleAmount = p.WobbleAmount, FireDistortion = p.Distortion;
    if (n == 3 && ScreenWidth > 640) FireLatStructure = 30;   // "Logs": fewer tongues on wider screens
}

// The keyword table refers to these rows by position, 4 to 7 being the colours, so inserting a row
// shifts script arguments. Bars and trend buttons use the caption id instead.
static const OpRowSpec FireRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&FireLength, nullptr, 15910, 0, 0, 1000, 0, 8000, 0, ""},   // "Length"
    {&FireDirection, nullptr, 15920, 0, 0, 360, 0, 360, 360, ""},   // "Direction"
    {&FirePropagate, nullptr, 15930, 0, 0, 360, 0, 360, 360, ""},   // "Propagate"
    {&FireSeed, nullptr, 15940, 0, 0, 9999, 0, 99999, 360, ""},   // "Seed"
    {FireBaseColor, nullptr, 15950, 2, 0, 0, 0, 0, 0, ""},   // "Base Color"
    {FireMidColor, nullptr, 15960, 2, 0, 0, 0, 0, 0, ""},   // "Mid Color"
    {FireEndColor, nullptr, 15970, 2, 0, 0, 0, 0, 0, ""},   // "End Color"
    {FireTipColor, nullptr, 15980, 2, 0, 0, 0, 0, 0, ""},   // "Tip Color"
    {&FireLatStructure, nullptr, 15990, 0, 0, 200, 0, 800, 0, ""},   // "Lat Structure"
    {&FireLatTurb, nullptr, 16000, 0, 0, 100, 0, 800, 0, ""},   // "Lat Turb"
    {&FireLongStructure, nullptr, 16010, 0, 0, 200, 0, 800, 0, ""},   // "Long Structure"
    {&FireLongTurb, nullptr, 16020, 0, 0, 100, 0, 800, 0, ""},   // "Long Turb"
    {&FireWobbles, nullptr, 16030, 0, 0, 20, 0, 200, 0, ""},   // "Wobbles"
    {&FireWobbleAmount, nullptr, 16040, 0, 0, 100, 0, 1000, 0, ""},   // "Wobble Amount"
    {&FireDistortion, nullptr, 16050, 0, 0, 100, 0, 1000, 0, ""},   // "Distortion"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow FireBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 15910, 0, 0, 0, nullptr},  // Length
    {6022, 6023, 15920, 0, 0, 0, nullptr},  // Direction
    {6032, 6033, 15930, 0, 0, 0, nullptr},  // Propagate
    {6091, 6092, 15990, 0, 0, 0, nullptr},  // Lat Structure
    {6112, 6113, 16000, 0, 0, 0, nullptr},  // Lat Turb
    {6122, 6123, 16010, 0, 0, 0, nullptr},  // Long Structure
    {6132, 6133, 16020, 0, 0, 0, nullptr},  // Long Turb
    {6142, 6143, 16030, 0, 0, 0, nullptr},  // Wobbles
    {6152, 6153, 16040, 0, 0, 0, nullptr},  // Wobble Amount
    {6162, 6163, 16050, 0, 0, 0, nullptr},  // Distortion
};
// FireAdditive has no row, so its check box is given the variable's address, just as the colour
// buttons are given their arrays.
static const OpCommandRow FireCommands[] = {
    PanelCheck(6047, 0, &FireAdditive, PCF_BEFORE),
    PanelTrend(6014, 15910),
    PanelTrend(6024, 15920),
    PanelTrend(6034, 15930),
    PanelTrend(6048, 15940),
    PanelTrend(6093, 15990),
    PanelTrend(6114, 16000),
    PanelTrend(6124, 16010),
    PanelTrend(6134, 16020),
    PanelTrend(6144, 16030),
    PanelTrend(6154, 16040),
    PanelTrend(6164, 16050),
    PanelRow(6052, PCK_PACKED_COLOR, 0, FireBaseColor, 0, "Base Color"),
    PanelRow(6062, PCK_PACKED_COLOR, 0, FireMidColor, 0, "Mid Color"),
    PanelRow(6073, PCK_PACKED_COLOR, 0, FireEndColor, 0, "End Color"),
    PanelRow(6080, PCK_PACKED_COLOR, 0, FireTipColor, 0, "Tip Color"),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char FirePanel[] = R"panel(caption "Fire"
    edit 6046 "Seed"
    button 6048 "Trend"
    row 6012 6013 6011 6014 "Length"
    row 6022 6023 6021 6024 "Direction"
    row 6032 6033 6031 6034 "Propagation"
    row 6091 6092 6090 6093 "Lat Structure"
    row 6112 6113 6111 6114 "Lat Turbidity"
    row 6122 6123 6121 6124 "Lng Structure"
    row 6132 6133 6131 6134 "Lng Turbidity"
    row 6142 6143 6141 6144 "Wobbles"
    row 6152 6153 6151 6154 "Wobble Amt"
    row 6162 6163 6161 6164 "Distortion"
    check 6047 "Additive"
    column
    group -1 "Colors"
    swatch 6054 6052 "" "Base"
    swatch 6064 6062 "" "Mid"
    swatch 6074 6073 "" "End"
    swatch 6081 6080 "" "Tip"
    endgroup
    group -1 "Presets"
    button 6195 "Candle"
    button 6196 "Torch"
    button 6197 "Forest"
    button 6198 "Logs"
    button 6199 "Oil Wick"
    endgroup
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec FireKeywords[] = {
    // keyword, count, runs, arguments
    {"FIRE", 24, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3), KwInt(8), KwInt(9), KwInt(10), KwInt(11), KwInt(12), KwInt(13), KwInt(14), KW_VAR_FLAG(FireAdditive), KwByte(4, 0), KwByte(4, 1), KwByte(4, 2), KwByte(5, 0), KwByte(5, 1), KwByte(5, 2), KwByte(6, 0), KwByte(6, 1), KwByte(6, 2), KwByte(7, 0), KwByte(7, 1), KwByte(7, 2)}},
};
// The extern gives this constant external linkage, which a const at file scope lacks by default in
// C++. The Finish slot is empty, which is why FireWorker does the cleanup itself.
extern const OpSpec FireOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_FIRE, {"FirDlg", FirePanel, FireBars, nullptr, FireCommands}, OPF_WHOLE_IMAGE | OPF_KEEPS_TO_AREA,
    {FireSetup, nullptr, ApplyWholeImage, FireWorker, nullptr, nullptr, nullptr},
    {},
    FireRows, FireKeywords};
