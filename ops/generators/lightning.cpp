// Lightning: a seeded, branching bolt grown stroke by stroke towards its end, along a drawn
// line or across the selection's ellipse. While it grows, the blue byte of each pixel holds
// its bolt intensity; the colours are put back from the undo copy and mixed with the bolt's
// edge-to-core colour tables at the end.
#include "ops/generators/generatorops.h"

#include <cmath>
#include <cstring>

#include "areas/areasettings.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "areas/tracker.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "display/displaysettings.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "services/opids.h"
#include "services/progress.h"

// Setup turns the drawn line or the ellipse into one main segment and stores widths, limits and
// colour tables in Bolt. The worker then advances the segments pass by pass until none are left,
// the budget is spent or a stop is requested, and finally turns the painted intensities into
// colours. Advance is the centre of the growth: it paints through Stroke and PaintSquare, and adds
// or removes entries in the shared segment array. Setup has to come before the worker, which
// depends on Bolt and the first segment, and Finish releases the array. The randomness comes from
// one seeded sequence, so equal settings over an equal area redraw the same bolt.
int32_t LightningWidth = 5;
int32_t LightningDirection = 45;
int32_t LightningBranching = 10;
int32_t LightningSeed = 19;
int32_t LightningZagging = 50;
int32_t LightningRed = 5;
int32_t LightningGreen = 30;
int32_t LightningBlue = 255;
int32_t LightningSaturation = 20;
int32_t LightningGlow = 25;
int32_t LightningTaper;
// No parameter row holds this switch; the panel's check and the last script argument write it
// directly, and the presets leave it as it is.
int32_t LightningAdditive;

// A growing tip: it starts at Head and wanders towards End, and leaves the array once it arrives
// or becomes too thin.
struct LightningSegment {
    double EndX, EndY;
    double HeadX, HeadY;
    // Serves twice: truncated, as the half size of the painted square, and relative to W0, as its
    // brightness.
    double Width;
    double Travelled;
    // Direction of the last step in radians, blended into the next one so that the path keeps some
    // momentum.
    double Heading;
    // 1 is the main bolt; higher numbers are branches, which also lose width as they travel.
    int16_t Generation;
};

// Owned by this module. Growing the array moves it, so a pointer to an entry must be fetched again
// after LightningGrowSegments.
static LightningSegment* LightningSegments;   // "LIGS"
static int32_t LightningSegmentCount, LightningSegmentCapacity;

// The setup's work values for the worker.
static struct {
    ImageRecord* Image;
    int32_t LineMode;
    // L is the distance from start to end, D the diagonal of the selection radii, Wraw the main
    // width before its lower limit of 2, W0 the width after it, and Z the zigzag range in radians
    // for a full step of 8.
    double L, D, Wraw, W0, Z;
    // Limit on passes plus new branches together, which ends the growth even when branches keep
    // spawning.
    int32_t Budget;
    // Looked up by the intensity a pixel holds, 0 at the faint edge and 255 in the core.
    uint8_t Red[256], Green[256], Blue[256], Opacity[256];
} Bolt;

static const double DegreesPerRadian = 57.2957795;

static int32_t Clamp255(int32_t v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

static double Unit(void)
{
    return RandomNext() / 32767.0;
}

// Appends a segment and returns the new count. When memory runs out the count comes back unchanged
// and the existing array stays valid, so a bolt merely lacks that branch.
int32_t LightningGrowSegments(double startX, double startY, double endX, double endY, double width, int16_t generation)
{
    if (LightningSegmentCount >= LightningSegmentCapacity) {
        // Capacity goes 0, 32, 96, 224, so copying stays rare while branches multiply.
        int32_t capacity = 2 * LightningSegmentCapacity + 32;
        LightningSegment* grown = (LightningSegment*)MemAlloc((uint32_t)capacity * sizeof(LightningSegment), "LIGS");
        if (!grown) return LightningSegmentCount;
        if (LightningSegments) {
            memcpy(grown, LightningSegments, (size_t)LightningSegmentCount * sizeof(LightningSegment));
            MemFree(LightningSegments);
        }
        LightningSegments = grown;
        LightningSegmentCapacity = capacity;
    }
    LightningSegment& s = LightningSegments[LightningSegmentCount];
    s.EndX = endX, s.EndY = endY;
    s.HeadX = startX, s.HeadY = startY;
    s.Width = width;
    s.Travelled = 0.0;
    s.Heading = 0.0;   // a reused slot would otherwise carry the heading of a removed segment
    s.Generation = generation;
    return ++LightningSegmentCount;
}

// Removes an entry in constant time by moving the last one into its place. Order is not kept, and
// the index then names another segment; an index out of range is ignored.
int LightningPopSegment(int32_t index)
{
    if (LightningSegmentCount <= 0 || index < 0 || index >= LightningSegmentCount) return 0;
    LightningSegments[index] = LightningSegments[LightningSegmentCount - 1];
    LightningSegmentCount--;
    return 0;
}

static void FreeSegments(void)
{
    if (LightningSegments) MemFree(LightningSegments);
    LightningSegments = nullptr;
    LightningSegmentCount = LightningSegmentCapacity = 0;
}

// After a redo the current mode no longer tells which tool drew the outline, so the last drawing
// tool decides.
static int LineModeTool(void)
{
    int32_t tool = AreaToolMode == AREA_REDO ? LastDrawToolMode : AreaToolMode;
    return tool == AREA_FREEHAND || tool == AREA_POLYGON;
}

// Prepares Bolt and places the main segment in slot 0, which is free because the array has just
// been emptied. If that allocation fails the count stays 0, and the worker only puts the picture
// back.
int LightningSetup(ImageRecord* image, int32_t)
{
    FreeSegments();   // a run whose driver never reached Finish
    Bolt.Image = image;
    double sx, sy, ex, ey;
    double rx = std::abs(SelectionRadii[0]), ry = std::abs(SelectionRadii[1]);
    const OutlinePointList& line = ImagePointList;
    // A line needs a picture, a freehand or polygon tool and two points or more; otherwise the
    // ellipse gives the ends.
    Bolt.LineMode = image && LineModeTool() && line.Count >= 2 && line.X && line.Y;
    if (Bolt.LineMode) {
        sx = line.X[0], sy = line.Y[0];
        ex = line.X[line.Count - 1], ey = line.Y[line.Count - 1];
        // A drawn line may run anywhere, so the region and the selection box are widened to the
        // whole picture. Both bounds are inclusive, hence the minus one.
        OpRegion = {0, 0, image->Width - 1, image->Height - 1};
        SelectionBox[BOX_LEFT] = SelectionBox[BOX_TOP] = 0;
        SelectionBox[BOX_RIGHT] = image->Width - 1;
        SelectionBox[BOX_BOTTOM] = image->Height - 1;
    } else {
        double a = LightningDirection;
        double cx = SelectionCentre[0], cy = SelectionCentre[1];
        // Start and end are opposite points of the ellipse. Direction 0 runs from top to bottom;
        // 45 runs from upper right to lower left.
        sx = cx + rx * sin((-a - 180) / DegreesPerRadian), sy = cy + ry * cos((-a - 180) / DegreesPerRadian);
        ex = cx + rx * sin(-a / DegreesPerRadian), ey = cy + ry * cos(-a / DegreesPerRadian);
    }
    Bolt.L = sqrt((ex - sx) * (ex - sx) + (ey - sy) * (ey - sy));
    // The taper divides by L, so coinciding ends get a tiny length instead of zero.
    if (Bolt.L == 0.0) Bolt.L = 0.0001;
    Bolt.D = sqrt(rx * rx + ry * ry);
    const int32_t* b = SelectionBox;
    // For a 640 by 480 box and branching 10 this is (639 + 479 + 1000) * 20 = 42360.
    Bolt.Budget = (b[BOX_RIGHT] - b[BOX_LEFT] + b[BOX_BOTTOM] - b[BOX_TOP] + 1000) * (LightningBranching + 10);
    // The width is a percentage of D: 5 with D = 400 gives 20. Zero counts as 1.
    Bolt.Wraw = (LightningWidth == 0 ? 1 : LightningWidth) * Bolt.D / 100.0;
    Bolt.W0 = Bolt.Wraw < 2.0 ? 2.0 : Bolt.Wraw;
    LightningGrowSegments(sx, sy, ex, ey, Bolt.W0, 1);
    Bolt.Z = LightningZagging * 5.0 / 100.0;
    // The exponent falls from 5 at glow 0 through 1 at 50 to 0.25 at 100. A small exponent lifts
    // faint intensities and so widens the glow; at glow 25 it is 3, and intensity 128 becomes 32.
    double e = LightningGlow == 50 ? 1.0
               : LightningGlow < 50 ? 5.0 - 4.0 * LightningGlow / 50.0
                                    : 1.0 - 0.75 * (LightningGlow - 50) / 50.0;
    const int32_t edge[3] = {LightningRed, LightningGreen, LightningBlue};
    uint8_t* tables[3] = {Bolt.Red, Bolt.Green, Bolt.Blue};
    for (int32_t i = 0; i < 256; i++) {
        int32_t v = (int32_t)(pow(i / 255.0, e) * 255.0);
        for (int k = 0; k < 3; k++) {
            // Saturation 100 keeps the edge colour in the core and 0 makes the core white. Red 5
            // at saturation 20 gives (100 + 20400) / 100 = 205.
            int32_t core = (edge[k] * LightningSaturation + (100 - LightningSaturation) * 255) / 100;
            tables[k][i] = (uint8_t)Clamp255((edge[k] * (255 - v) + core * v) / 255);
        }
        Bolt.Opacity[i] = (uint8_t)Clamp255(v);
    }
    return 0;
}

// One square of the stroke: the intensities in the blue bytes grow to v.
static void PaintSquare(uint8_t* pixels, int32_t cx, int32_t cy, int32_t h, double f)
{
    // The square is clipped to the region here, so callers may pass centres outside it.
    const OpRegionRect r = OpRegion;
    int32_t w = Bolt.Image->Width;
    int32_t y0 = cy - h < r.Top ? r.Top : cy - h, y1 = cy + h > r.Bottom ? r.Bottom : cy + h;
    int32_t x0 = cx - h < r.Left ? r.Left : cx - h, x1 = cx + h > r.Right ? r.Right : cx + h;
    for (int32_t y = y0; y <= y1; y++)
        for (int32_t x = x0; x <= x1; x++) {
            int32_t ox = x - cx, oy = y - cy;
            // Brightness falls linearly with distance and reaches zero at h, so the corners stay
            // dark and the mark looks round. With h = 10 and f = 1, a pixel 5 away gets 127. h
            // must not be zero.
            double s = (255.0 - sqrt((double)(ox * ox + oy * oy)) * 255.0 / h) * f;
            int32_t v = s >= 255.0 ? 255 : s <= 0.0 ? 0 : (int32_t)s;
            uint8_t& intensity = pixels[((size_t)y * w + x) * 4 + 2];
            // Keeping the larger value lets overlapping squares and crossing branches merge
            // without adding up to bright blots.
            if (v > intensity) intensity = (uint8_t)v;
        }
}

// Walks the longer axis one pixel at a time, both ends included, so consecutive squares leave no
// gap. The product is taken in 64 bits before the division.
static void Stroke(uint8_t* pixels, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t h, double f)
{
    int32_t dx = x1 - x0, dy = y1 - y0;
    if (std::abs(dx) > std::abs(dy)) {
        int32_t step = dx < 0 ? -1 : 1;
        for (int32_t x = x0;; x += step) {
            PaintSquare(pixels, x, y0 + (int32_t)((int64_t)(x - x0) * dy / dx), h, f);
            if (x == x1) break;
        }
    } else {
        // dy is zero here only when dx is zero too; the divisor 1 then lets a single square be
        // painted.
        int32_t step = dy < 0 ? -1 : 1, div = dy == 0 ? 1 : dy;
        for (int32_t y = y0;; y += step) {
            PaintSquare(pixels, x0 + (int32_t)((int64_t)(y - y0) * dx / div), y, h, f);
            if (y == y1) break;
        }
    }
}

static double DistanceToEnd(const LightningSegment& s, double x, double y)
{
    return sqrt((x - s.EndX) * (x - s.EndX) + (y - s.EndY) * (y - s.EndY));
}

// One step of segment k; 1 when the segment was removed, 0 otherwise. *n counts a new branch.
static int Advance(uint8_t* pixels, int32_t k, int32_t* n)
{
    LightningSegment* s = &LightningSegments[k];
    // Draws a length from 0 to 8 and lifts short ones to 2, so a tip moves on with every step. The
    // order of random draws in this function is part of the result: an added or swapped draw
    // changes the bolt of every seed.
    double step = RandomNext() * 8.0 / 32767.0;
    if (step == 0.0) step = 0.0001;
    if (step < 2.0) step = 2.0;
    double t = (s->EndY - s->HeadY == 0.0 && s->EndX - s->HeadX == 0.0) ? 0.0 : atan2(s->EndY - s->HeadY, s->EndX - s->HeadX);
    // The aim is turned by up to half of Z either way, scaled by the step. Zagging 50 makes Z 2.5,
    // so a step of 8 turns by at most 1.25 radians.
    t = t + (Unit() - 0.5) * Bolt.Z * step / 8.0;
    double r = Unit();
    // A random share of the previous heading is mixed in: r near 0 heads for the end, r near 1
    // carries on as before.
    t = (1 - r) * t + r * s->Heading;
    s->Heading = t;
    double nx = s->HeadX + cos(t) * step, ny = s->HeadY + sin(t) * step;
    int32_t h = (int32_t)s->Width;
    // A width below 1 still paints with half size 1. The power 0.2 dims thin strokes only
    // slightly: half of W0 keeps about 87 percent of the brightness.
    Stroke(pixels, (int32_t)s->HeadX, (int32_t)s->HeadY, (int32_t)nx, (int32_t)ny, h == 0 ? 1 : h,
           pow(fabs(s->Width / Bolt.W0), 0.2));
    s->HeadX = nx, s->HeadY = ny;
    s->Travelled += step;
    double dN = DistanceToEnd(*s, nx, ny);
    if (s->Generation != 1) {
        // A branch loses W0 over a travelled distance D, so even one as wide as W0 dies out within
        // that length.
        s->Width -= step * Bolt.W0 / Bolt.D;
        if (s->Width < 1.0) {
            LightningPopSegment(k);
            return 1;
        }
    } else if (LightningTaper != 0) {
        // The main width follows the distance still to go, not the distance travelled. With taper
        // 100 it is half of Wraw halfway along and approaches zero at the end.
        s->Width = Bolt.Wraw - ((Bolt.L - dN) * Bolt.Wraw * LightningTaper / Bolt.L) / 100.0;
    }
    // Arrival means closer than 8 pixels, the longest step; demanding an exact hit could leave the
    // tip circling its target.
    if ((s->HeadX - s->EndX) * (s->HeadX - s->EndX) + (s->HeadY - s->EndY) * (s->HeadY - s->EndY) < 64.0) {
        LightningPopSegment(k);
        return 1;
    }
    // Branching is roughly a percentage per step: 10 branches on about one step in ten, and values
    // above 100 on every step wide enough for it.
    if (RandomNext() * 100 / 32767 < LightningBranching) {
        // The square root favours thick branches off the main bolt, while branches of branches
        // come out thinner by a further 1. Results below 1 are dropped.
        double bw = s->Generation != 1 ? RandomNext() * s->Width / 32767.0 - 1.0 : sqrt(Unit()) * s->Width;
        if (bw >= 1.0) {
            // The full spread runs from about 1.5 radians for a thin branch to 2.25 for one as
            // wide as W0, half of it to each side.
            double spread = 0.75 * bw / Bolt.W0 + 1.5;
            double tb = t + (Unit() - 0.5) * spread;
            int16_t generation = (int16_t)(s->Generation + 1);
            // The branch aims at a point as far from the fork as its parent still has to go.
            LightningGrowSegments(nx, ny, nx + dN * cos(tb), ny + dN * sin(tb), bw, generation);
            s = &LightningSegments[k];   // the array may have moved
            (*n)++;
            if (s->Generation != 1) {
                // A second generation segment gives up a sixth of the branch's width and later
                // ones half; the main bolt gives up nothing. If the parent is removed now, the
                // last entry takes slot k.
                s->Width -= s->Generation == 2 ? bw / 6.0 : bw / 2.0;
                if (s->Width < 1.0) {
                    LightningPopSegment(k);
                    return 1;
                }
            }
        }
    }
    return 0;
}

// Grows the bolt in the blue bytes, then rebuilds the colours of the region; the alpha bytes are
// left alone. Returns 1 without a picture or after a stop.
int LightningWorker(uint8_t* pixels, uint8_t* mask)
{
    ImageRecord* image = Bolt.Image;
    if (!image || !pixels) return 1;
    // An estimate of the main bolt's path length, longer with more zagging: at 50 it is about
    // twice D.
    SetProgressTotal((int32_t)(Bolt.D * 1.5 * (LightningZagging / 150.0 + 1.0)));
    const OpRegionRect r = OpRegion;
    int32_t w = image->Width;
    // Intensities only ever grow, so they have to start from zero.
    for (int32_t y = r.Top; y <= r.Bottom; y++)
        for (int32_t x = r.Left; x <= r.Right; x++) pixels[((size_t)y * w + x) * 4 + 2] = 0;
    RandomSeed(LightningSeed);
    int32_t n = 0;
    int stopped = 0;
    while (LightningSegmentCount > 0 && n < Bolt.Budget && !stopped) {
        // The main segment stays in slot 0 until it arrives, since removals elsewhere never touch
        // that slot. Its path length drives the progress.
        if (LightningSegments[0].Generation == 1 && StepProgress((int32_t)LightningSegments[0].Travelled)) {
            ProgressStopRequested = 1;
            stopped = 1;
            break;
        }
        // The count is read again for each k, so a branch born in this pass already takes its
        // first step in it.
        for (int32_t k = 0; k < LightningSegmentCount && n < Bolt.Budget; k++) Advance(pixels, k, &n);
        n++;
    }
    // This has to run after a stop as well, because until now the blue bytes hold intensities
    // instead of colour.
    for (int32_t y = r.Top; y <= r.Bottom; y++)
        for (int32_t x = r.Left; x <= r.Right; x++) {
            uint8_t* p = pixels + ((size_t)y * w + x) * 4;
            int32_t i = p[2];
            uint32_t o = FetchSourcePixelClamped(x, y);
            int32_t a = Bolt.Opacity[i];
            // The mask limits the bolt for an ellipse only; a drawn line ignores it.
            if (!Bolt.LineMode) a = (mask ? mask[(size_t)y * w + x] : 255) * a / 255;
            int32_t oa = (int32_t)(o >> 24);
            if (Bolt.LineMode && WithAlpha && image->HasAlpha && oa != 255) a = a * oa / 255;
            const uint8_t* table[3] = {Bolt.Red, Bolt.Green, Bolt.Blue};
            for (int k = 0; k < 3; k++) {
                int32_t O = (int32_t)((o >> (8 * k)) & 0xFF);
                // With table value 205, opacity 128 and source 100, mixing gives 152 and adding
                // gives 202. Intensity 0 has opacity 0, so untouched pixels return to their source
                // colour in both modes.
                if (!LightningAdditive) p[k] = (uint8_t)Clamp255((table[k][i] * a + O * (255 - a)) / 255);
                else p[k] = (uint8_t)(a > 0 ? Clamp255(table[k][i] * a / 255 + O) : O);
            }
        }
    return ProgressStopRequested ? 1 : 0;
}

int LightningFinish(ImageRecord*, int32_t)
{
    FreeSegments();
    return 0;
}

// Replaces the eleven row values at once; a number outside 0 to 3 changes nothing.
void LightningPreset(int32_t n)
{
    struct Preset {
        int32_t Width, Direction, Branching, Red, Green, Blue, Saturation, Glow, Seed, Zagging, Taper;
    };
    // The columns follow the struct above, where seed and zagging come after glow, unlike the
    // parameter rows.
    static const Preset presets[4] = {
        {5, 45, 10, 5, 30, 255, 20, 25, 19, 50, 0},        // "Summer Storm"
        {5, 45, 20, 255, 255, 0, 20, 25, 20, 0, 100},      // "Gamma Burst"
        {15, 45, 75, 45, 255, 45, 50, 45, 21, 60, 75},     // "Fibrous"
        {5, 45, 60, 205, 255, 75, 0, 25, 22, 90, 90},      // "Wind Storm"
    };
    if (n < 0 || n > 3) return;
    const Preset& p = presets[n];
    LightningWidth = p.Width, LightningDirection = p.Direction, LightningBranching = p.Branching;
    LightningRed = p.Red, LightningGreen = p.Green, LightningBlue = p.Blue;
    LightningSaturation = p.Saturation, LightningGlow = p.Glow, LightningSeed = p.Seed;
    LightningZagging = p.Zagging, LightningTaper = p.Taper;
}

// The script keyword refers to these rows by position, 0 to 10, so moving a row means renumbering
// its arguments.
static const OpRowSpec LightningRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&LightningWidth, nullptr, 15650, 0, 0, 20, 0, 100, 0, ""},   // "Width"
    {&LightningDirection, nullptr, 15660, 0, 0, 360, -99999, 99999, 360, ""},   // "Direction"
    {&LightningBranching, nullptr, 15670, 0, 0, 100, 0, 1000, 0, ""},   // "Branching"
    {&LightningSeed, nullptr, 15680, 0, 0, 9999, 0, 99999, 0, ""},   // "Seed"
    {&LightningZagging, nullptr, 15690, 0, 0, 100, 0, 200, 0, ""},   // "Zagging"
    {&LightningRed, nullptr, 15700, 0, 0, 255, 0, 255, 0, ""},   // "Red"
    {&LightningGreen, nullptr, 15710, 0, 0, 255, 0, 255, 0, ""},   // "Green"
    {&LightningBlue, nullptr, 15720, 0, 0, 255, 0, 255, 0, ""},   // "Blue"
    {&LightningSaturation, nullptr, 15730, 0, 0, 100, 0, 100, 0, ""},   // "Saturation"
    {&LightningGlow, nullptr, 15740, 0, 0, 100, 0, 100, 0, ""},   // "Glow"
    {&LightningTaper, nullptr, 15590, 0, 0, 100, 0, 100, 0, ""},   // "Taper"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow LightningBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 15650, 0, 0, 0, nullptr},  // Width
    {6022, 6023, 15660, 0, 0, 0, nullptr},  // Direction
    {6032, 6033, 15670, 0, 0, 0, nullptr},  // Branching
    {6054, 6056, 15690, 0, 0, 0, nullptr},  // Zagging
    {6064, 6066, 15700, 0, 0, 0, nullptr},  // Red
    {6081, 6082, 15710, 0, 0, 0, nullptr},  // Green
    {6091, 6092, 15720, 0, 0, 0, nullptr},  // Blue
    {6112, 6113, 15730, 0, 0, 0, nullptr},  // Saturation
    {6122, 6123, 15740, 0, 0, 0, nullptr},  // Glow
    {6132, 6133, 15590, 0, 0, 0, nullptr},  // Taper
};
static const OpCommandRow LightningCommands[] = {
    PanelCheck(6047, 0, &LightningAdditive, PCF_BEFORE),   // the additive switch first on every command
    PanelTrend(6014, 15650),
    PanelTrend(6024, 15660),
    PanelTrend(6034, 15670),
    PanelTrend(6048, 15680),
    PanelTrend(6058, 15690),
    PanelTrend(6068, 15700),
    PanelTrend(6083, 15710),
    PanelTrend(6093, 15720),
    PanelTrend(6114, 15730),
    PanelTrend(6124, 15740),
    PanelTrend(6134, 15590),
    PanelColor(6602, 15700, 15710, 15720),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char LightningPanel[] = R"panel(caption "Lightning"
    edit 6046 "Seed"
    button 6048 "Trend"
    row 6012 6013 6011 6014 "Width"
    row 6022 6023 6021 6024 "Direction"
    row 6032 6033 6031 6034 "Branching"
    row 6054 6056 6052 6058 "Zagging"
    row 6112 6113 6111 6114 "Saturation"
    row 6122 6123 6121 6124 "Glow"
    row 6132 6133 6131 6134 "Taper"
    check 6047 "Add."
    column
    group -1 "Edge Color"
    row 6064 6066 6062 6068 "Red"
    row 6081 6082 6080 6083 "Green"
    row 6091 6092 6090 6093 "Blue"
    swatch 6600 6602 "" "Set"
    endgroup
    group -1 "Presets"
    button 6195 "Summer Storm"
    button 6196 "Gamma Burst"
    button 6197 "Fibrous"
    button 6198 "Wind Storm"
    endgroup
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec LightningKeywords[] = {
    // keyword, count, runs, arguments
    {"LIGHTNING", 12, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3), KwInt(4), KwInt(5), KwInt(6), KwInt(7), KwInt(8), KwInt(9), KwInt(10), KW_VAR_FLAG(LightningAdditive)}},
};
extern const OpSpec LightningOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_LIGHTNING, {"LigDlg", LightningPanel, LightningBars, nullptr, LightningCommands}, 0,
    {LightningSetup, nullptr, ApplyWholeImage, LightningWorker, nullptr, nullptr, LightningFinish},
    {},
    LightningRows, LightningKeywords};
