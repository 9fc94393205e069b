// The height-field generator: a new square grey image filled by diamond-square subdivision,
// turbulence noise or distances to random points, stretched, inverted and clamped, coloured by
// type and optionally lit by the Landscape renderer. The shared generator is reseeded from
// Seed on every call, so a seed always gives the same field.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "core/text.h"
#include "display/displaysettings.h"
#include "display/palette.h"
#include "display/undo.h"
#include "display/views.h"
#include "imagefiles/loadcmds.h"
#include "opframework/bands.h"
#include "opframework/opstate.h"
#include "ops/generators/noise.h"
#include "ops/geometry/geometryops.h"
#include "ops/animclock.h"
#include "scene3d/terrain.h"
#include "scene3d/textures.h"
#include "services/globaltables.h"
#include "services/progress.h"

// CreateHeightfield makes the image, lays opaque black in it and has FillHeightfield write grey
// heights; ColourHeightfield and, when asked, IlluminateHeightfield then rework those pixels in
// place, so the order of the steps is fixed. FillHeightfield works in a float lattice of n + 1 by
// n + 1 for an image of side n = 2^power: one generator fills it, AdjustHeightfield shapes it, and
// its first n rows and columns become bytes. The generators read their options from
// HeightfieldSettings, which must be set before the call. The fractal and cellular fields wrap
// round at the edges, so their images tile.
HeightfieldSettingsRecord HeightfieldSettings;
char NewHeightfieldName[260];
// Null unless the last fill ran with KeepArray at 0, which leaves the adjusted lattice here. The
// block belongs to this file: HeightfieldFreeArray releases it, and the next fill calls that
// before it allocates.
float* HeightfieldArray;
// Floats from one row to the next, which is n + 1 and not n: a 256 pixel field has rows of 257.
int32_t HeightfieldArrayStride;

// CellularField draws at most 19 points and stores 9 copies of each, so it fills at most 171 of
// these entries.
enum { CELL_FEATURES = 901 };

// A cellular feature point: a drawn point or one of its eight tiled copies.
struct CellFeature {
    // Pixel coordinates, which lie outside the field for the shifted copies: with n = 256 a point
    // at x = 10 also stands at -246 and 266.
    int32_t X, Y;
    int32_t Flag;      // 1 used, -1 end
    float Distance;
};
static CellFeature CellFeatures[CELL_FEATURES];
static uint8_t RampRed[256], RampGreen[256], RampBlue[256];

void HeightfieldSettingsReset(void)
{
    // Puts every field back to its initial value first, so the lines below need only name the
    // settings that start elsewhere.
    HeightfieldSettings = HeightfieldSettingsRecord{};
    HeightfieldSettingsRecord& s = HeightfieldSettings;
    s.SizeExponent = HF_SIZE_DEFAULT;
    s.Seed = 69;
    s.Depth = 65;
    s.Turbulence = 12;
    // Together with a LowThreshold of 0 this leaves the whole 0..255 range through the clamp in
    // AdjustHeightfield.
    s.HighThreshold = 255;
    s.Class = HF_CLASS_FRACTAL;
    s.NoiseRadius = s.NoiseOffset = 0.5f;
    s.KeepArray = s.Show = 1;
    NewHeightfieldName[0] = 0;
}

// The settings hold their first values before anything resets them.
static struct HeightfieldInit {
    // Objects in one file are constructed in the order they are defined, so this one has to stay
    // below HeightfieldSettings and NewHeightfieldName.
    HeightfieldInit() { HeightfieldSettingsReset(); }
} heightfieldInit;

void HeightfieldFreeArray(void)
{
    if (HeightfieldArray) MemFree(HeightfieldArray);
    // Clearing the pointer makes a second call free nothing.
    HeightfieldArray = nullptr;
    HeightfieldArrayStride = 0;
}

// Truncates toward zero and saturates, because converting an out-of-range double to int32_t is
// undefined: -3.7 gives -3 and 1e12 gives INT32_MAX. The landscape renderer relies on it as well.
int32_t TerrainInt(double v)
{
    // Infinities stop here too, so plus infinity gives 0 and not INT32_MAX.
    if (!std::isfinite(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return (int32_t)v;
}

static float RandomRange(float lo, float hi)
{
    // Takes one draw and keeps its low 15 bits, so both ends can occur: 0 gives lo and 32767 gives
    // hi. The field a seed gives depends on the number and order of these calls.
    return lo + (hi - lo) * (float)((RandomNext() & 0x7FFF) / 32767.0);
}

// ---- Fractal ----

static float EdgeAverage(const float* a, int32_t stride, int32_t n, int32_t s, int32_t x, int32_t y)
{
    // Above row 0 and left of column 0 the neighbour is taken from the opposite side, which makes
    // the field tile. With n = 8 and s = 4, the point at x = 4, y = 0 reads row 4 both as its
    // upper and as its lower neighbour.
    int32_t up = y == 0 ? n - s : y - s, left = x == 0 ? n - s : x - s;
    return (a[up * stride + x] + a[(y + s) * stride + x] + a[y * stride + left] + a[y * stride + x + s]) / 4.0f;
}

// Diamond-square over a lattice of n + 1 by n + 1 floats. Random offsets shrink by the factor
// 2^-roughness at each halving: at the default Depth of 65 the roughness is 0.35, the factor about
// 0.785, and the first offsets reach about 100 either way for a scale of 256.
void FractalTexture(float* a, int32_t n, int32_t seed, float scale, float roughness)
{
    // The halving reaches each point only when n is a power of two; for other sizes the array is
    // left untouched.
    if (n < 2 || (n & (n - 1)) != 0) return;
    const int32_t stride = n + 1;
    RandomSeed((uint32_t)seed);
    float ratio = (float)std::pow(2.0, -(double)roughness);
    // The four corners are one and the same point of the tiling field, so they have to be equal.
    a[0] = a[n] = a[n * stride] = a[n * stride + n] = 0.0f;
    float d = scale * ratio;
    BeginProgress("Fractal Texture", n / 2, 2);
    // s is half the side of the current squares. The centres must be finished before the edge
    // midpoints, whose averages read them.
    for (int32_t s = n / 2; s > 0; s /= 2) {
        StepProgress(n / 2 - s);
        for (int32_t y = s; y < n; y += 2 * s)
            for (int32_t x = s; x < n; x += 2 * s) {
                float sum = a[(y - s) * stride + x - s] + a[(y - s) * stride + x + s] + a[(y + s) * stride + x - s] +
                            a[(y + s) * stride + x + s];
                a[y * stride + x] = sum / 4.0f + RandomRange(-0.5f, 0.5f) * d;
            }
        // Alternate rows start at s and at 0, which picks just the midpoints: row 0 begins at x =
        // s, row s at x = 0, row 2s at x = s again.
        int odd = 0;
        for (int32_t y = 0; y < n; y += s) {
            odd = !odd;
            for (int32_t x = 0; x < n; x += 2 * s) {
                if (odd && x == 0) x += s;
                float v = EdgeAverage(a, stride, n, s, x, y) + RandomRange(-0.5f, 0.5f) * d;
                a[y * stride + x] = v;
                // Row n and column n repeat row 0 and column 0. Later levels read them as lower
                // and right neighbours, so they are written together with the originals.
                if (y == 0) a[n * stride + x] = v;
                if (x == 0) a[y * stride + n] = v;
            }
        }
        d *= ratio;
    }
    EndProgress();
}

// ---- 3d Noise ----

// The noise field where the rows follow the arc: a row's y and z are the same all along it
// and the columns' x the same in every row, so the turbulence goes a few rows and a stretch of
// columns at a time, and bands of rows on every core.
struct NoiseFieldRun {
    // Shared by the bands, each of which writes only its own rows, so they need no lock.
    float* A;
    int32_t N;
    double Phase, S, C, Q, W, Gain;
};

// Fills rows top to bottom, both included, in blocks of up to 4 rows by 256 columns. Each value
// depends only on its row, its column and the run's constants, so the split into bands doesn't
// alter the result.
static void NoiseFieldBand(void* context, int32_t, int32_t top, int32_t bottom)
{
    enum { ROWS = 4, COLUMNS = 256 };
    const NoiseFieldRun& run = *(const NoiseFieldRun*)context;
    const int32_t n = run.N;
    const float turbulence = (float)HeightfieldSettings.Turbulence;
    float xs[COLUMNS], ys[ROWS], z1[ROWS], z2[ROWS];
    double t1[ROWS * COLUMNS], t2[ROWS * COLUMNS];
    for (int32_t i0 = top; i0 <= bottom; i0 += ROWS) {
        const int32_t rows = bottom + 1 - i0 < ROWS ? bottom + 1 - i0 : ROWS;
        for (int32_t r = 0; r < rows; r++) {
            // The angle is in radians, so the field covers one radian of the arc from its first
            // row to its last, turned on by Phase.
            const double b = (double)(i0 + r) / n + run.Phase;
            ys[r] = (float)(std::sin(b) * run.Q + 128);
            z1[r] = (float)(std::sin(b) * run.Q + 128 + run.W * run.S - 0.5);
            z2[r] = (float)(std::cos(b) * run.Q + 128 + run.W * run.C + 0.5);
        }
        for (int32_t j0 = 0; j0 <= n; j0 += COLUMNS) {
            // The lattice has n + 1 columns, so the last block is often narrow: for n = 256 the
            // blocks are 256 columns and then 1.
            const int32_t columns = n + 1 - j0 < COLUMNS ? n + 1 - j0 : COLUMNS;
            for (int32_t j = 0; j < columns; j++) xs[j] = (float)((double)(j0 + j) / n * run.Q + 128);
            NoiseTurbulenceRows(xs, columns, ys, z1, rows, turbulence, t1);
            NoiseTurbulenceRows(xs, columns, ys, z2, rows, turbulence, t2);
            for (int32_t r = 0; r < rows; r++)
                for (int32_t j = 0; j < columns; j++) {
                    // Results are packed by the width of this block, not by COLUMNS.
                    const double u1 = t1[r * columns + j], u2 = t2[r * columns + j];
                    run.A[(size_t)(i0 + r) * (n + 1) + j0 + j] = (float)((run.Gain * u1 + run.Gain * u2) / 2);
                }
        }
    }
}

static void NoiseFieldRows(float* a, int32_t n, double phase, double s, double c, double q, double w, double gain)
{
    NoiseFieldRun run = {a, n, phase, s, c, q, w, gain};
    // The bands only read the tables.
    if (NoiseTablesPending) InitNoiseTables();
    // A progress report already open (a script's, a generation's) is not the field's to step.
    if (ProgressState.LevelCount > 0) {
        // The last row is included, so 0 to n covers all n + 1 rows.
        NoiseFieldBand(&run, 0, 0, n);
        return;
    }
    BandJob job;
    job.Work = NoiseFieldBand;
    job.Context = &run;
    job.Top = 0;
    job.Bottom = n;
    job.Own = 1;
    // If the bands don't finish, the whole field is worked out again on this thread; rows already
    // done just get the same values once more.
    if (RunBands(job) != BANDS_DONE) NoiseFieldBand(&run, 0, 0, n);
}

// Averages two turbulence samples whose z follows the sine and the cosine of the arc. Modes 1 and
// 3 bend the arc along the columns, other modes along the rows.
void NoiseField(float* a, int32_t n)
{
    const HeightfieldSettingsRecord& hs = HeightfieldSettings;
    const double t = (double)SceneFrameIndex() / (double)SceneFrameCount();
    // One full turn over the animation, so the frame after the last would match the first. In mode
    // 0 only the offset terms turn, since the phase stays 0.
    const double angle = 6.2831855 * t;
    const double phase = hs.NoiseMode != 0 ? angle : 0.0;
    const double s = std::sin(angle), c = std::cos(angle), q = hs.NoiseRadius, w = hs.NoiseOffset;
    const int columnArc = hs.NoiseMode == 1 || hs.NoiseMode == 3;
    const double gain = 2.55 * hs.Depth * 2.0;
    // Must come before the first turbulence call on either path.
    SeedNoise(hs.Seed);
    if (!columnArc) {
        NoiseFieldRows(a, n, phase, s, c, q, w, gain);
        return;
    }
    // Here z changes from column to column, while the batched call takes one z for a whole row, so
    // each point is sampled singly.
    for (int32_t i = 0; i <= n; i++) {
        double u = (double)i / n;
        double y = u * q + 128;
        for (int32_t j = 0; j <= n; j++) {
            double v = (double)j / n;
            double b = v + phase;
            double x = std::sin(b) * q + 128;
            float p1[3] = {(float)x, (float)y, (float)(std::sin(b) * q + 128 + w * s - 0.5)};
            float p2[3] = {(float)x, (float)y, (float)(std::cos(b) * q + 128 + w * c + 0.5)};
            double t1 = NoiseTurbulence(p1, (float)hs.Turbulence), t2 = NoiseTurbulence(p2, (float)hs.Turbulence);
            a[i * (n + 1) + j] = (float)((gain * t1 + gain * t2) / 2);
        }
    }
}

// ---- Cellular ----

static double CellValue(const float f[6], int32_t mode)
{
    // f holds the six smallest distances in ascending order. Modes 0 to 5 return one of them, the
    // rest combine them: mode 6 falls to 0 where the two nearest points are equally far, which
    // draws the cell borders. The default reads f[mode], so the mode must already be reduced to
    // 0..13.
    switch (mode) {
    case 6: return std::fabs(f[0] - f[1]);
    case 7: return std::fabs(f[0] - f[1] + f[2]);
    case 8: return std::fabs(f[0] * f[2] - f[1]);
    case 9: return std::fabs(std::sin(f[1]) * f[0]);
    case 10: return f[1] > 0.0f ? std::fabs(std::log(f[1]) * f[0]) : 0.0;   // ln 0 would give NaN
    case 11: return f[0];
    case 12: return std::fabs(f[3] - f[4] + f[2]);
    case 13: return std::fabs(f[5] - f[4] + f[3] - f[2] + f[1]);
    default: return f[mode];
    }
}

// turb chooses the formula and k the number of points. The caller seeds the generator first. Only
// the first n rows and columns are written; the lattice's last row and column stay as they were.
void CellularField(float* a, int32_t n, int32_t turb, int32_t k)
{
    for (CellFeature& e : CellFeatures) e = {0, 0, -1, 30000.0f};
    // The double remainder also brings negative values into 0..13, giving 6 to 19 points: k = 20
    // gives 12 and k = -1 gives 19.
    const int32_t m = (k % 14 + 14) % 14 + 6;
    int32_t count = 0;
    for (int32_t i = 0; i < m; i++) {
        // x is drawn before y; swapping the two would change each seeded field.
        int32_t x = (int32_t)(RandomNext() * (double)n / 32767.0);
        int32_t y = (int32_t)(RandomNext() * (double)n / 32767.0);
        // The eight shifted copies let distances reach across the borders, so opposite edges
        // match.
        for (int32_t dy = -1; dy <= 1; dy++)
            for (int32_t dx = -1; dx <= 1; dx++) CellFeatures[count++] = {x + dx * n, y + dy * n, 1, 30000.0f};
    }
    const int32_t mode = (turb % 14 + 14) % 14;
    const int32_t stride = n + 1;
    float low = 999.0f, high = -999.0f;
    BeginProgress("Cellular...", n, 1);
    for (int32_t y = 0; y < n; y++) {
        StepProgress(y);
        for (int32_t x = 0; x < n; x++) {
            float f[6] = {30000.0f, 30000.0f, 30000.0f, 30000.0f, 30000.0f, 30000.0f};
            for (int32_t i = 0; i < count; i++) {
                int64_t dx = CellFeatures[i].X - x, dy = CellFeatures[i].Y - y;
                float d = (float)std::sqrt((double)(dx * dx + dy * dy));
                // Not nearer than the sixth, so it can't enter the list.
                if (d >= f[5]) continue;
                int32_t at = 5;
                // Insertion from the far end: a distance of 4 meeting 3, 5, 9 moves 9 and 5 up one
                // place and gives 3, 4, 5, 9.
                while (at > 0 && f[at - 1] > d) {
                    f[at] = f[at - 1];
                    at--;
                }
                f[at] = d;
            }
            float v = (float)CellValue(f, mode);
            a[y * stride + x] = v;
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    EndProgress();
    if (!HeightfieldSettings.MaxDynamic) return;
    for (int32_t y = 0; y < n; y++)
        for (int32_t x = 0; x < n; x++) {
            float& v = a[y * stride + x];
            float u = high > low ? (v - low) / (high - low) : 0.0f;
            // Mode 11 takes the sine of 0 to 90 radians, some 14 turns, which makes rings round
            // the points. AdjustHeightfield stretches the result again afterwards.
            v = mode == 11 ? (float)(std::sin(90.0 * u) * 256 - 128) : u * 256 - 128;
        }
}

// ---- Adjustment and filling ----

void AdjustHeightfield(float* a, int32_t stride, int32_t width, int32_t height, int isSigned)
{
    const HeightfieldSettingsRecord& hs = HeightfieldSettings;
    // Signed fields are centred on zero, while the thresholds count from 0 to 255; the shift
    // converts between the two.
    const float shift = isSigned ? 128.0f : 0.0f;
    if (hs.MaxDynamic) {
        float low = 9999.0f, high = -9999.0f;
        for (int32_t y = 0; y < height; y++)
            for (int32_t x = 0; x < width; x++) {
                low = std::min(low, a[y * stride + x]);
                high = std::max(high, a[y * stride + x]);
            }
        // A flat field has no range to stretch: it goes to the bottom.
        for (int32_t y = 0; y < height; y++)
            for (int32_t x = 0; x < width; x++) {
                float& v = a[y * stride + x];
                v = (high > low ? (v - low) / (high - low) * 255.0f : 0.0f) - shift;
            }
    }
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            float& v = a[y * stride + x];
            // Mirrors within the field's own range: a signed -100 stands for 28, becomes 227 and
            // is stored as 99.
            if (hs.Inversion) v = 255.0f - (v + shift) - shift;
            float u = v + shift;
            // The high limit is applied last and wins if the two cross: Low 200 with High 100
            // gives 100 everywhere.
            if (u < (float)hs.LowThreshold) u = (float)hs.LowThreshold;
            if (u > (float)hs.HighThreshold) u = (float)hs.HighThreshold;
            v = u - shift;
        }
}

static void SetGrey(uint8_t* pixels, int32_t size, int32_t x, int32_t y, int32_t grey)
{
    uint8_t* p = pixels + ((size_t)y * size + x) * 4;
    // The fourth byte is left alone, and the cast keeps the low 8 bits, so callers bring the grey
    // into 0..255 first.
    p[0] = p[1] = p[2] = (uint8_t)grey;
}

void FillHeightfield(ImageRecord*, uint8_t* pixels, int32_t power)
{
    // Powers 0 to 2 pass CreateHeightfield but not this test, so images of side 1, 2 and 4 keep
    // their black ground.
    if (power < 3 || power > 30) return;
    const HeightfieldSettingsRecord& hs = HeightfieldSettings;
    const int32_t n = 1 << power, stride = n + 1;
    // Freed before the new block is asked for, so both are never held at once and a failed
    // allocation leaves no old field behind.
    HeightfieldFreeArray();
    const uint64_t bytes = (uint64_t)stride * stride * sizeof(float);
    // MemAlloc takes a 32-bit size. Leaving here or after a failed allocation isn't reported; the
    // pixels stay as the caller laid them.
    if (bytes > 0xFFFFFFF0u) return;
    float* a = (float*)MemAlloc((uint32_t)bytes, "hf_fa");
    if (!a) return;
    // A larger Depth gives a smaller roughness exponent, so the fine offsets fade more slowly and
    // the relief gets rougher.
    int32_t r = 100 - hs.Depth;
    if (hs.Class < HF_CLASS_NOISE || hs.Class > HF_CLASS_CELLULAR) {
        // No generator of that class: the field stays flat, at the ground the caller laid.
        memset(a, 0, (size_t)bytes);
    } else if (hs.Class == HF_CLASS_NOISE) {
        NoiseField(a, n);
        AdjustHeightfield(a, stride, hs.MaxDynamic ? stride : n, n, 0);
        for (int32_t y = 0; y < n; y++)
            for (int32_t x = 0; x < n; x++) {
                // Mode 3 is read from right to left, and modes 4 and up from bottom to top, which
                // reverses the way the field moves between frames.
                int32_t ax = hs.NoiseMode == 3 ? n - 1 - x : x, ay = hs.NoiseMode >= 4 ? n - 1 - y : y;
                SetGrey(pixels, n, x, y, TerrainInt(a[ay * stride + ax]) & 0xFF);
            }
    } else {
        if (hs.Class == HF_CLASS_CELLULAR) {
            // Keeps 100 - r at 1 or more. Depth 0 thus gives 7 points and Depth 20 or more gives
            // 12.
            r = std::min(r, 99);
            RandomSeed((uint32_t)hs.Seed);
            CellularField(a, n, hs.Turbulence, std::min(100 - r, 20));
        } else {
            FractalTexture(a, n, hs.Seed, 256.0f, (float)r / 100.0f);
        }
        AdjustHeightfield(a, stride, n, n, 1);
        for (int32_t y = 0; y < n; y++)
            for (int32_t x = 0; x < n; x++) {
                // 127 is the top because 128 is added next and the byte ends at 255.
                float v = std::max(-128.0f, std::min(127.0f, a[y * stride + x]));
                SetGrey(pixels, n, x, y, TerrainInt(v + 128.0f));
            }
    }
    if (hs.KeepArray == 0) {
        HeightfieldArray = a;
        HeightfieldArrayStride = stride;
    } else {
        MemFree(a);
    }
}

// ---- Colouring and lighting ----

static void RampBetween(const uint8_t from[3], const uint8_t to[3])
{
    uint8_t* planes[3] = {RampRed, RampGreen, RampBlue};
    for (int c = 0; c < 3; c++) {
        // Steps are 1/256 of the way, so the last entry stops just short of the end colour: 100 to
        // 200 ends at 199.
        float v = from[c], step = ((float)to[c] - (float)from[c]) / 256.0f;
        for (int i = 0; i < 256; i++, v += step) planes[c][i] = (uint8_t)(int32_t)v;
    }
}

static void BuildRamp(int32_t type)
{
    static const uint8_t ends[5][2][3] = {
        {{0, 0, 0}, {0, 0, 0}},           // Heightfield: grey kept
        {{0, 162, 255}, {255, 255, 255}}, // Cloudfield
        {{0, 100, 56}, {0, 200, 25}},     // Vegetation
        {{191, 100, 60}, {143, 78, 40}},  // Sand
        {{100, 100, 100}, {200, 200, 200}}// Rock
    };
    // The type itself picks the row of the table, so the rows must keep the order of the HF_TYPE
    // values.
    if (type >= HF_TYPE_CLOUDFIELD && type <= HF_TYPE_ROCK) RampBetween(ends[type][0], ends[type][1]);
    if (type == HF_TYPE_CUSTOM && HeightfieldCustomPalette) {
        memcpy(RampRed, HeightfieldCustomPalette->Red, 256);
        memcpy(RampGreen, HeightfieldCustomPalette->Green, 256);
        memcpy(RampBlue, HeightfieldCustomPalette->Blue, 256);
    }
}

static void ColourHeightfield(uint8_t* pixels, int32_t size, int32_t type)
{
    if (type == HF_TYPE_HEIGHTFIELD || type < 0 || type > HF_TYPE_CUSTOM) return;
    BuildRamp(type);
    for (int32_t y = 0; y < size; y++) {
        uint8_t sky[3] = {0, 0, 0};
        if (type == HF_TYPE_CLOUDFIELD && HeightfieldCloudPalette) {
            // Spreads the 256 palette entries over the height of the image: in a field of 512
            // rows, row 256 takes entry 128.
            int32_t i = ClampInt((int32_t)(256.0 / size * y), 0, 255);
            sky[0] = HeightfieldCloudPalette->Red[i];
            sky[1] = HeightfieldCloudPalette->Green[i];
            sky[2] = HeightfieldCloudPalette->Blue[i];
        }
        for (int32_t x = 0; x < size; x++) {
            uint8_t* p = pixels + ((size_t)y * size + x) * 4;
            // Read before the pixel is overwritten; the image is still grey, so one channel gives
            // the height.
            int32_t v = p[0];
            if (type == HF_TYPE_CLOUDFIELD) {
                // The height moves the sky colour toward white: a sky of 55 under a height of 128
                // gives 155.
                for (int c = 0; c < 3; c++) p[c] = (uint8_t)(int32_t)(sky[c] + (255 - sky[c]) / 256.0 * v);
            } else {
                p[0] = RampRed[v];
                p[1] = RampGreen[v];
                p[2] = RampBlue[v];
            }
        }
    }
}

// The lit look: the image is its own source, rendered from an undo capture of its heights;
// the capture then takes the lit pixels and is undone, so the image keeps them. The image is
// unlocked on return.
static void IlluminateHeightfield(ImageRecord* image)
{
    ImageRecord* oldAction = ActionImage;
    ImageRecord* oldSource = SourceImage;
    // With both set to this image, the renderer takes its heights from the undo copy and can
    // overwrite the pixels meanwhile.
    ActionImage = SourceImage = image;
    if (CaptureUndo(0, 0, image->Width - 1, image->Height - 1, image) == 0) {
        // Fills the sine and cosine tables the projection reads, so it has to come before the
        // render.
        LandscapePrepare(image);
        if (HeightfieldLandscape(image->Pixels, nullptr) == 0 && UndoCopyPixels) {
            for (int32_t y = 0; y < image->Height; y++)
                memcpy(UndoCopyPixels + (size_t)UndoCopyRows[y] * 4, ImagePixel(image, 0, y), (size_t)image->Width * 4);
            ImageUnlock(image);
            UndoImage(image);
        } else {
            UndoRevertCurrentCapture(image);
            ImageUnlock(image);
        }
    } else {
        ImageUnlock(image);
    }
    // Put back on each path, whether the render worked or not.
    ActionImage = oldAction;
    SourceImage = oldSource;
}

ImageRecord* CreateHeightfield(int32_t power)
{
    const HeightfieldSettingsRecord& hs = HeightfieldSettings;
    if (power < 0 || power > 15) return nullptr;
    const int32_t size = (int32_t)std::pow(2.0, power);
    ImageRecord* image = ImageCreate(size, size, "hfnew");
    if (!image) return nullptr;
    if (ImageLock(image)) {
        ImageDestroy(image);
        return nullptr;
    }
    for (int32_t y = 0; y < size; y++)
        for (int32_t x = 0; x < size; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            // This ground is the final result wherever FillHeightfield returns early.
            p[0] = p[1] = p[2] = 0;
            p[3] = 255;
        }
    CopyText(image->Name, NewHeightfieldName[0] ? NewHeightfieldName : "HF", (int32_t)sizeof image->Name - 1);
    image->XResNum = NonZeroDivisor(NewImageXRes);
    image->YResNum = NonZeroDivisor(NewImageYRes);
    image->XResDen = image->YResDen = 1;
    image->HasAlpha = 0;
    image->Origin = nullptr;
    image->OriginX = image->OriginY = 0;
    CopyText(image->FormatName, "new", (int32_t)sizeof image->FormatName - 1);
    image->BitsPerPixel = 24;
    image->Undone = 0;
    image->ChangeCount = 0;
    FillHeightfield(image, image->Pixels, power);
    // The lighting comes after this and takes its heights from the coloured pixels, as the mean of
    // their three channels.
    ColourHeightfield(image->Pixels, size, hs.Type);
    if (hs.Illuminated)
        IlluminateHeightfield(image);
    else
        ImageUnlock(image);
    // With Show at another value the image is returned without being added to the views. If adding
    // it fails it is destroyed, so the caller gets either a live image or null.
    if (hs.Show == 1 && ImageAddAndView(image, 1)) {
        ImageDestroy(image);
        return nullptr;
    }
    // The New Image dialog offers the size just made.
    NewImageWidth = NewImageHeight = size;
    LoadCommandsRefreshPanel(LOAD_AS_IMAGE);
    return image;
}
