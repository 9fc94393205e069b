// Landscape: the source image's grey levels as a triangle mesh, coloured from the land and
// cliff palettes, lit by a movable sun with cast shadows, drawn with a depth buffer in parallel
// or perspective projection, then given sky and haze. The same renderer, run with fixed
// settings, lights new height fields.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "display/drawclip.h"
#include "display/imagelist.h"
#include "display/palette.h"
#include "display/undo.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/colour/colourops.h"
#include "ops/colour/neighbourhood.h"
#include "scene3d/terrain.h"
#include "scene3d/terrainops.h"
#include "services/globaltables.h"
#include "services/opids.h"
#include "services/progress.h"

// RenderLandscape takes heights from a source image and draws them over the action image, reading
// the settings from the globals here. It prepares the noise, colour ramp, sun and buffers, then
// RenderView runs the passes in order: shadows, mesh, triangle light, vertex light, drawing, sky
// and haze. Each pass leaves its results in static arrays for the next, so the order can't change
// and only one render can run at a time. LandscapePrepare must have filled the angle tables
// before. HeightfieldLandscape runs the same path with its own values swapped into the globals and
// then restores them.
int32_t LandscapeXRotation = -45;
int32_t LandscapeYRotation;
int32_t LandscapeZRotation;
int32_t LandscapeLightXRotation;
int32_t LandscapeLightYRotation = -30;
int32_t LandscapeLightZRotation;
// Percentage applied to the grey level: a grey of 200 at 50 gives a height of 100.
int32_t LandscapeElevation = 100;
// Percentage of palette colour against source colour: 100 shows only the palettes, 0 only the
// source pixels.
int32_t LandscapeMixture = 100;
// Scaled by 0.0101 for each source pixel, so 575 puts neighbouring vertices about 5.8 units apart.
int32_t LandscapeXScale = 575;
int32_t LandscapeYScale = 400;
int32_t LandscapeZScale = 200;
// Source pixels between mesh vertices. Light is smoothed over the vertices only at 1; coarser
// grids are drawn flat.
int32_t LandscapeGridScale = 1;
// Negative values switch the water off.
int32_t LandscapeSeaLevel = 32;
// Nonzero draws triangle outlines only, and skips shadows, lighting, sky and haze.
int32_t LandscapeSolid;
int32_t LandscapeWaves = 1;
int32_t LandscapeCliffing = 1;
int32_t LandscapeTexturing = 1;
int32_t LandscapeStereo;
int32_t LandscapePerspective = 1;
// Slopes at or above this take the cliff palette, so 0 sends every vertex there.
int32_t LandscapeCliffThreshold = 10;
int32_t LandscapeAmbient = 35;
int32_t LandscapeHaze = 50;
int32_t LandscapeSkyReflection = 35;
// Degrees added to the Z rotation for the second stereo view.
int32_t LandscapeZDelta = -3;
int32_t LandscapeTextureDepth = 75;
// Distance used by the perspective division. It's also the near limit: points at or beyond this
// depth are not plotted, in parallel projection too.
int32_t LandscapeCameraDepth = 1000;
// 100 gives haze in proportion to distance, 0 the twice-curved form in FogBlend.
int32_t LandscapeFogLinearity = 50;
int32_t LandscapeGouraud = 1;
int32_t LandscapeShadows = 1;
int32_t LandscapeOverSky;

enum {
    LV_SMOOTHED = 1,   // LandVertex.Flags
    LV_LIT = 2,
    LV_WATER = 4,
    LV_BUILT = 8,
    // Marks a pixel no triangle has reached. Larger depths are nearer, so a value this low gives
    // way to whatever is drawn.
    DEPTH_EMPTY = -2147483647
};

// One entry for each source pixel, shared by up to six triangles. BuildLandVertex fills it on
// first use and SmoothVertexLight adds the light later, with Flags recording what has been done.
struct LandVertex {
    int32_t X, Y, Z;          // scene units
    int32_t GridX, GridY;
    uint8_t R, G, B;          // base colour
    uint8_t Flags;            // LV_*
    float Diffuse, Facing;    // 0..1
};

struct LandTriangle {
    // Pointers into Vertices, which therefore has to outlive the triangle list.
    LandVertex* V[3];
    float Diffuse, Facing;
    int32_t Spare;
};

// One output row of the triangle being drawn: its two ends.
struct SpanEnd {
    int32_t X;
    int16_t R, G, B;
    int32_t Depth, Height;
};
struct SpanRow {
    SpanEnd Left, Right;
    uint16_t Count;           // ends recorded, 0..2
};

// Where a render draws: the action image, or the half-width stereo buffer.
struct LandTarget {
    // Rows holds offsets in pixels, not bytes; they are multiplied by 4 after x is added.
    uint8_t* Pixels;
    uint32_t* Rows;
    int32_t W, H;
};

// Indexed by degrees + 360 and filled by LandscapePrepare.
static float SinTable[720], CosTable[720];   // whole degrees -360..359
static uint8_t NoiseTable[65536];
static uint16_t NoiseFast, NoiseSlow;
static uint32_t NoiseCounter;                // never reset: 65536 calls bring it round
static uint8_t Ramp[256][3];

// Per-render state.
static const uint8_t* HeightPixels;          // the height source
static const uint32_t* HeightRows;
static int32_t SrcW, SrcH;
static int32_t GridStep;
static double SunX, SunY, SunZ;
static double Ambient;
static LandVertex* Vertices;                 // "v_list"
static LandTriangle* Triangles;              // "tri_list"
// One byte for each source pixel: 1 in the sun, 0 in shadow.
static uint8_t* LightBuffer;                 // "light_buf"
// One entry for each target pixel, larger meaning nearer. It's allocated once at the full target
// size, and each stereo view uses the start of it.
static int32_t* DepthBuffer;                 // "zbuffer"
static SpanRow* Spans;                       // "tlebuffer"
static int32_t TriangleCount;
static int32_t ViewX, ViewY, ViewZ;          // whole degrees
static const uint8_t* MirrorPixels;          // the action image's undo copy, or null
static const uint32_t* MirrorRows;
static int32_t MirrorW, MirrorH;
static const char* PassTitles[5];

// ---- Small helpers ----

static uint8_t ByteOf(double v)
{
    // Goes through TerrainInt, so a value that isn't a number becomes 0 and large ones end at 255.
    return (uint8_t)ClampByte(TerrainInt(v));
}

static int32_t MixPercent(int32_t a, int32_t b, int32_t m)
{
    // m is the share of a: 200 and 100 at 75 give 175. The products are 64-bit so that large
    // settings don't overflow.
    return ClampByte((int32_t)(((int64_t)a * m + (int64_t)b * (100 - m)) / 100));
}

static const uint8_t* SourceAt(int32_t x, int32_t y)
{
    return HeightPixels + ((size_t)HeightRows[y] + (size_t)x) * 4;
}

// The height of a pixel and the water over it: below Sea Level the ground is raised to it.
static int32_t LandElevation(const uint8_t* p, int32_t* water = nullptr)
{
    // With Elevation 50 and Sea Level 32, a grey of 40 gives 20, is raised to 32 and reports 12 of
    // water. Raising it here keeps the water surface level for shadows, steepness and mesh alike.
    int32_t e = (int32_t)((int64_t)((p[0] + p[1] + p[2]) / 3) * LandscapeElevation / 100);
    int32_t depth = 0;
    if (LandscapeSeaLevel >= 0 && e < LandscapeSeaLevel) {
        depth = LandscapeSeaLevel - e;
        e = LandscapeSeaLevel;
    }
    if (water) *water = depth;
    return e;
}

static void RotatePair(double degrees, double* a, double* b)
{
    // Turns the pair from a toward b: (1, 0) by 90 degrees becomes (0, 1). Swapping the arguments
    // reverses the direction, so their order matters in each call.
    double t = degrees * 3.1415927 / 180, c = std::cos(t), s = std::sin(t);
    double u = *a * c - *b * s, v = *a * s + *b * c;
    *a = u;
    *b = v;
}

static void RotateByTable(int32_t degrees, int32_t* a, int32_t* b)
{
    // The index ends at 540, so angles act within -360..180 and larger ones stay at 180. A stereo
    // sum such as 180 + 5 therefore stays inside the table.
    int32_t i = ClampInt(degrees + 360, 0, 540);
    float c = CosTable[i], s = SinTable[i];
    // Each product is cut to a whole number before the sum, and both results are formed before
    // either input is overwritten.
    int32_t u = TerrainInt(*a * c) - TerrainInt(*b * s), v = TerrainInt(*a * s) + TerrainInt(*b * c);
    *a = u;
    *b = v;
}

static double FogCurve(double x)
{
    // Maps 0 to 0 and 1 to 1 but stays low in between: 0.5 gives about 0.26.
    return 1 - std::log10(1 + 9 * (1 - x));
}

static double FogBlend(double x, double q)
{
    // q is the straight share, the rest goes through the curve twice. For x = 0.5 and q = 0.5 this
    // gives about 0.31.
    return x * q + FogCurve(FogCurve(x)) * (1 - q);
}

static uint8_t TextureNoiseByte(void)
{
    // Two sequences multiplied by 5 modulo 65536, the second moving on only every eighth call.
    // Both start at 1 and stay odd, so neither can die out at 0.
    NoiseFast = (uint16_t)(NoiseFast * 5);
    if (++NoiseCounter % 8 == 0) NoiseSlow = (uint16_t)(NoiseSlow * 5);
    return (uint8_t)((NoiseFast >> 8) ^ (NoiseSlow >> 8));
}

// ---- Setup ----

int LandscapePrepare(ImageRecord* image)
{
    const float pi = 3.1415927f;
    for (int32_t d = -360; d < 360; d++) {
        SinTable[d + 360] = (float)std::sin(d * pi / 180);
        CosTable[d + 360] = (float)std::cos(d * pi / 180);
    }
    // With no source chosen, the first image in the list becomes the source, and the global keeps
    // it after the render.
    if (!SourceImage && ImageCount > 0) SourceImage = ImageList[0];
    // An image that is its own source is worked on whole, since each of its pixels is a height.
    if (image && SourceImage == image) OpRegion = {0, 0, image->Width - 1, image->Height - 1};
    return 0;
}

int LandscapeSetup(ImageRecord* image, int32_t viewIndex)
{
    // Comes first because it may set OpRegion to the whole image before the window box is applied.
    LandscapePrepare(image);
    OpRegionToWindowBox(viewIndex);
    return 0;
}

static void BuildRamp(void)
{
    // Fills Ramp for the 256 heights. Those below ElevationSeaLevel share the lower half of the
    // land palette, the others the upper half. Without a palette the ramp is plain grey.
    const PaletteRecord* pal = LandPalette;
    int32_t n = pal && pal->Count ? (int32_t)std::min<uint32_t>(pal->Count, PALETTE_MAX_ENTRIES) : 256;
    int32_t h = n / 2, k = ElevationSeaLevel;
    for (int32_t i = 0; i < 256; i++) {
        // Position in the palette in 256ths of an entry. With 256 entries and a split at 32,
        // height 16 lands on entry 64 and height 255 on entry 255. The max calls avoid dividing by
        // zero when the split is at 0 or 255.
        int64_t p = i < k ? (int64_t)i * h * 256 / std::max(k, 1)
                          : (int64_t)h * 256 + (int64_t)(i - k) * (n - h - 1) * 256 / std::max(255 - k, 1);
        // Stops at 1022 because entry j + 1 is read as well for the blend.
        int32_t j = (int32_t)ClampInt((int32_t)std::max<int64_t>(0, std::min<int64_t>(p / 256, n - 1)), 0, 1022);
        int32_t f = (int32_t)(p % 256);
        if (f < 0) f = 0;
        const uint8_t* planes[3] = {pal ? pal->Red : nullptr, pal ? pal->Green : nullptr, pal ? pal->Blue : nullptr};
        for (int c = 0; c < 3; c++) {
            int32_t lo = planes[c] ? planes[c][j] : i, hi = planes[c] ? planes[c][j + 1] : i;
            Ramp[i][c] = (uint8_t)ClampByte(((255 - f) * lo + f * hi) / 255);
        }
    }
}

// ---- Shadows ----

static int ShadowRayTest(int32_t x, int32_t y, int32_t z, int32_t w, int32_t h)
{
    // Walks from the point toward the sun in whole pixels, climbing at each step, until the ground
    // blocks the way or nothing more can. Returns 1 for lit and 0 for shadow. Coordinates are
    // taken from the middle of the map and heights from -128.
    const int32_t cx = x - w / 2, cy = y - h / 2;
    const int64_t tx = TerrainInt(SunX), ty = TerrainInt(SunY);
    const double dx = std::fabs((double)(tx - cx)), dy = std::fabs((double)(ty - cy));
    if (dx == 0 && dy == 0) return 1;   // the sun straight above the point
    // Height gained at each step. With the default sun, near x = 3750 and height 6495, a point at
    // the centre climbs about 1.7 a step.
    const double climb = (SunZ - z) / std::sqrt(dx * dx + dy * dy);
    int64_t px = cx, py = cy;
    const int64_t ddx = std::llabs(tx - cx), ddy = std::llabs(ty - cy), sx = tx < cx ? -1 : 1, sy = ty < cy ? -1 : 1;
    int64_t error = ddx - ddy;
    double pz = z;
    for (;;) {
        // Past the edge of the map there is no ground left to cast a shadow.
        if (px < -w / 2 || px >= w - w / 2 || py < -h / 2 || py >= h - h / 2) return 1;
        if (pz < -128) return 0;
        // Higher than ground can be at an Elevation of 100 or less, so the walk can end early;
        // this keeps most rays short.
        if (pz >= 127) return 1;
        int32_t gx = ClampInt((int32_t)px + w / 2, 0, SrcW - 1), gy = ClampInt((int32_t)py + h / 2, 0, SrcH - 1);
        // The caller starts z one above the ground, so a point doesn't shade itself on the first
        // step.
        if (TerrainInt(pz) <= LandElevation(SourceAt(gx, gy)) - 128) return 0;
        pz += climb;
        if (px == tx && py == ty) return 1;
        // Bresenham's line step: the error decides whether x, y or both move, so the walk stays
        // next to the straight line to the sun.
        int64_t twice = 2 * error;
        if (twice > -ddy) {
            error -= ddy;
            px += sx;
        }
        if (twice < ddx) {
            error += ddx;
            py += sy;
        }
    }
}

// ---- Mesh ----

static int32_t LandSteepness(int32_t x, int32_t y, int32_t e)
{
    // The largest height difference to the neighbours inside the map. Both sides come through
    // LandElevation, so open water counts as flat. e must be the height of (x, y) itself.
    int32_t steep = 0;
    for (int32_t dy = -1; dy <= 1; dy++)
        for (int32_t dx = -1; dx <= 1; dx++) {
            int32_t u = x + dx, v = y + dy;
            if ((dx || dy) && u >= 0 && v >= 0 && u < SrcW && v < SrcH)
                steep = std::max(steep, std::abs(e - LandElevation(SourceAt(u, v))));
        }
    return steep;
}

static LandVertex* BuildLandVertex(int32_t x, int32_t y)
{
    LandVertex* v = &Vertices[(size_t)y * SrcW + x];
    // Neighbouring triangles ask for the same vertex, and so does the second stereo view; work is
    // done once. This needs Flags to be 0 in a new array.
    if (v->Flags & LV_BUILT) return v;
    // The light is copied here, so the shadow pass has to be finished before the mesh is built.
    v->Flags = (uint8_t)(LV_BUILT | (LightBuffer[(size_t)y * SrcW + x] ? LV_LIT : 0));
    v->GridX = x;
    v->GridY = y;
    // The extra 1 percent in 0.0101 makes the mesh overlap the target slightly. At scale 100 a
    // source 256 wide runs from -129 to 128, covering the 256 pixels to the edges in parallel
    // projection.
    v->X = TerrainInt((x - SrcW / 2.0) * LandscapeXScale * 0.0101);
    v->Y = TerrainInt((y - SrcH / 2.0) * LandscapeYScale * 0.0101);
    const uint8_t* src = SourceAt(x, y);
    int32_t water;
    int32_t e = LandElevation(src, &water);
    // Noise from -127 to 128 picked by position and height, so a given vertex gets the same value
    // in each render of the same source.
    int32_t t = 128 - NoiseTable[(uint32_t)((int64_t)x * 256 + y + e) & 0xFFFF];
    int32_t tx = LandscapeTexturing ? t : 0;
    int32_t st = LandscapeCliffing ? LandSteepness(x, y, e) : 0;
    int32_t rgb[3];
    // Past this test the threshold is at least 1, so the division by it below can't be by zero.
    // HeightfieldLandscape sets it to 0, which sends each vertex to the other branch, where a
    // Mixture of 0 leaves the source colour.
    if (st < LandscapeCliffThreshold) {
        // Steeper ground reads further up the ramp, three entries for each level of slope.
        const uint8_t* ramp = Ramp[ClampByte(e + 3 * st)];
        double colour[3] = {(double)ramp[0], (double)ramp[1], (double)ramp[2]};
        // Equality is enough, as LandElevation has raised lower ground to exactly this level.
        // Ground that lies right at the level counts as water too.
        if (e == LandscapeSeaLevel) {
            static const int32_t waterColour[3] = {0, 32, 200};
            v->Flags |= LV_WATER;
            // Water darkens by 3 percent a level down to a depth of 16: at depth 10 the blue is
            // 140, from 16 on it stays at 104.
            for (int c = 0; c < 3; c++) colour[c] = waterColour[c] * (100 - 3 * std::min(water, 16)) / 100;
        }
        for (int c = 0; c < 3; c++) rgb[c] = MixPercent((int32_t)colour[c], src[c], LandscapeMixture);
        if (tx > 0) {
            // On vertices with positive noise the colour is drawn toward the grey of the ramp,
            // more so on slopes. With a channel of 150, a grey of 100, slope 5, threshold 10 and
            // depth 75, it becomes 131.
            int32_t g = LandElevation(Ramp[ClampByte(e)]);
            for (int c = 0; c < 3; c++)
                rgb[c] = ClampByte(TerrainInt(rgb[c] - st * ((double)(rgb[c] - g) / LandscapeCliffThreshold) *
                                                           LandscapeTextureDepth / 100));
        }
    } else {
        // The height gives the upper four bits and the noise the lower four, so cliffs show bands
        // with grain: 0x5A with noise 7 reads entry 0x57. With texturing off the lower bits are 0.
        int32_t i = (e & 0xF0) + (tx & 0x0F);
        const PaletteRecord* cliff = CliffingPalette;
        const int32_t colour[3] = {cliff ? cliff->Red[i] : i, cliff ? cliff->Green[i] : i, cliff ? cliff->Blue[i] : i};
        for (int c = 0; c < 3; c++) rgb[c] = MixPercent(colour[c], src[c], LandscapeMixture);
    }
    v->R = (uint8_t)rgb[0];
    v->G = (uint8_t)rgb[1];
    v->B = (uint8_t)rgb[2];
    // Comes after the colours are chosen, so the ripple of one level up or down moves the surface
    // without changing its colour.
    if (LandscapeWaves && e <= LandscapeSeaLevel) {
        if (t & 0x40) {
            if (e < 255) e++;
        } else if (e > 0) {
            e--;
        }
    }
    // Height 128 is the zero plane; at scale 200 a height of 255 becomes 254.
    v->Z = TerrainInt((e - 128) * LandscapeZScale * 0.01);
    return v;
}

// ---- Lighting ----

static void LightTriangle(LandTriangle* tri)
{
    // Takes the normal from the two edges that meet at V[1]. Given the corner order set in
    // RenderView, level ground has the normal (0, 0, -1); reversing that order would leave upward
    // faces dark.
    const LandVertex *p0 = tri->V[0], *p1 = tri->V[1], *p2 = tri->V[2];
    double a[3] = {(double)p0->X - p1->X, (double)p0->Y - p1->Y, (double)p0->Z - p1->Z};
    double b[3] = {(double)p2->X - p1->X, (double)p2->Y - p1->Y, (double)p2->Z - p1->Z};
    double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Corners in one line give no normal; a fixed one avoids the division by zero.
    if (length == 0) {
        n[0] = n[1] = n[2] = 1;
    } else {
        for (double& c : n) c /= length;
    }
    // With all angles at 0 the light points the same way as the normal of level ground, which then
    // gets 1. The default Y angle of -30 gives it about 0.87.
    double l[3] = {0, 0, -1};
    RotatePair(LandscapeLightZRotation, &l[0], &l[1]);
    RotatePair(LandscapeLightXRotation, &l[2], &l[1]);
    RotatePair(LandscapeLightYRotation, &l[0], &l[2]);
    double diffuse = n[0] * l[0] + n[1] * l[1] + n[2] * l[2];
    tri->Diffuse = (float)std::max(0.0, std::min(1.0, diffuse));
    // 1 for level ground, 0 for upright or overturned faces; the ambient light is scaled by this.
    tri->Facing = (float)std::max(0.0, std::min(1.0, -n[2]));
}

static void SmoothVertexLight(LandVertex* v)
{
    // A vertex turns up in several triangles; the flag makes it averaged once.
    if (v->Flags & LV_SMOOTHED) return;
    // T is the number of triangles in one row of cells, which holds only for a grid step of 1. In
    // a source 4 wide T is 6, and vertex (1, 1) touches triangles 0, 1, 2, 7, 8 and 9.
    const int32_t w = SrcW, h = SrcH, T = 2 * w - 2, gx = v->GridX, gy = v->GridY;
    int64_t candidates[6];
    int count = 0;
    if (gx > 0 && gy > 0) {
        candidates[count++] = (int64_t)(gy - 1) * T + 2 * gx - 2;
        candidates[count++] = (int64_t)(gy - 1) * T + 2 * gx - 1;
    }
    // Of the cells at lower left and upper right only one triangle touches the vertex, of the
    // other two cells both do.
    if (gx > 0 && gy < h - 1) candidates[count++] = (int64_t)gy * T + 2 * gx - 1;
    if (gx < w - 1 && gy > 0) candidates[count++] = (int64_t)(gy - 1) * T + 2 * gx;
    if (gx < w - 1 && gy < h - 1) {
        candidates[count++] = (int64_t)gy * T + 2 * gx + 1;
        candidates[count++] = (int64_t)gy * T + 2 * gx;
    }
    double diffuse = 0, facing = 0;
    int used = 0;
    for (int i = 0; i < count; i++) {
        if (candidates[i] < 0 || candidates[i] >= TriangleCount) continue;
        diffuse += Triangles[candidates[i]].Diffuse;
        facing += Triangles[candidates[i]].Facing;
        used++;
    }
    // The mean of the triangles found, so vertices on the border, which have fewer, aren't darker
    // for it.
    if (used) {
        v->Diffuse = (float)(diffuse / used);
        v->Facing = (float)(facing / used);
    }
    v->Flags |= LV_SMOOTHED;
}

// ---- Drawing ----

struct Projected {
    int64_t X, Y;
    int32_t Depth;
    double R, G, B, Shade;
    int Water;
};

static Projected ProjectLandVertex(const LandVertex* v, const LandTarget& t)
{
    int32_t x = v->X, y = v->Y, z = v->Z;
    // Turns about Z, then X, then Y. The order matters, as each turn works on the result of the
    // one before.
    RotateByTable(ViewZ, &x, &y);
    RotateByTable(ViewX, &z, &y);
    RotateByTable(ViewY, &x, &z);
    Projected p = {};
    if (LandscapePerspective) {
        // d is the distance to the camera. With a target 800 wide and a camera at 1000, x = 100 at
        // z = 0 lands 80 pixels from the middle.
        int64_t m = std::max(t.W, t.H), d = (int64_t)LandscapeCameraDepth - z;
        // A point level with the camera would divide by zero. Such points, and those behind it,
        // are later refused by PlotDepthPixel.
        if (d == 0) d = 1;
        p.X = t.W / 2 + m * x / d;
        p.Y = t.H / 2 + m * y / d;
    } else {
        p.X = (int64_t)x + t.W / 2;
        p.Y = (int64_t)y + t.H / 2;
    }
    // The turned z serves as depth, so larger is nearer.
    p.Depth = z;
    p.R = v->R;
    p.G = v->G;
    p.B = v->B;
    // A lit point is shaded by the sun's diffuse alone; the ambient light reaches only the
    // points in shadow, by how far they face up.
    p.Shade = (v->Flags & LV_LIT) ? v->Diffuse : v->Facing * Ambient;
    p.Water = (v->Flags & LV_WATER) != 0;
    return p;
}

static void PlotDepthPixel(const LandTarget& t, int32_t x, int32_t y, double r, double g, double b, int32_t depth)
{
    // The rows and columns of the target are checked here as well, so callers may pass points off
    // the target.
    if (x < 0 || y < 0 || x >= t.W || y >= t.H || depth >= LandscapeCameraDepth) return;
    int32_t& stored = DepthBuffer[(size_t)y * t.W + x];
    // At equal depth the later triangle wins.
    if (depth < stored) return;
    stored = depth;
    uint8_t* p = t.Pixels + ((size_t)t.Rows[y] + x) * 4;
    p[0] = ByteOf(r);
    p[1] = ByteOf(g);
    p[2] = ByteOf(b);
}

// The smallest and largest x of a line's points in row y (the line from a to b).
static void EdgeRun(const Projected& a, const Projected& b, int64_t y, int64_t* lo, int64_t* hi)
{
    int64_t dy = b.Y - a.Y, dx = b.X - a.X;
    if (dy == 0) {
        *lo = std::min(a.X, b.X);
        *hi = std::max(a.X, b.X);
        return;
    }
    // Row y holds the points whose y rounds to it: from half a row above to half a row below.
    double t0 = ((double)(y - a.Y) - 0.5) / dy, t1 = ((double)(y - a.Y) + 0.5) / dy;
    // A line that runs upward has a negative dy, which turns the two limits round.
    if (t0 > t1) std::swap(t0, t1);
    // Keeps the run on the line itself. For a line from (0, 0) to (10, 2), row 1 spans 0.25 to
    // 0.75 of the length and gives x from 3 to 8.
    t0 = std::max(t0, 0.0);
    t1 = std::min(t1, 1.0);
    double x0 = a.X + dx * t0, x1 = a.X + dx * t1;
    *lo = (int64_t)std::llround(std::min(x0, x1));
    *hi = (int64_t)std::llround(std::max(x0, x1));
}

// Values along an edge at row y, linear from its upper to its lower end.
static Projected EdgeAt(const Projected& a, const Projected& b, int64_t y)
{
    // a must be the upper end, which the sort in RenderLandTriangle ensures. A level edge has no
    // rows and returns the values of a.
    int64_t rows = std::llabs(b.Y - a.Y);
    double t = rows ? (double)(y - a.Y) / (double)rows : 0.0;
    t = std::max(0.0, std::min(1.0, t));
    Projected p = a;
    p.X = a.X + (int64_t)((b.X - a.X) * t);
    p.R = a.R + (b.R - a.R) * t;
    p.G = a.G + (b.G - a.G) * t;
    p.B = a.B + (b.B - a.B) * t;
    p.Shade = a.Shade + (b.Shade - a.Shade) * t;
    // The difference is taken in 64 bits, since two depths of opposite sign could overflow 32.
    p.Depth = (int32_t)(a.Depth + (int64_t)((double)((int64_t)b.Depth - a.Depth) * t));
    return p;
}

static int MirrorAt(int64_t x, int64_t y, double rgb[3])
{
    // Returns 0 without touching rgb when there is no picture or the point lies outside it, so the
    // result has to be tested before rgb is used.
    if (!MirrorPixels || x < 0 || y < 0 || x >= MirrorW || y >= MirrorH) return 0;
    const uint8_t* p = MirrorPixels + ((size_t)MirrorRows[y] + (size_t)x) * 4;
    for (int c = 0; c < 3; c++) rgb[c] = p[c];
    return 1;
}

static void RenderLandTriangle(LandTriangle* tri, const LandTarget& t)
{
    // The flags are combined with AND, so only triangles with water at all three corners reflect.
    const int reflect = LandscapeOverSky && (tri->V[0]->Flags & tri->V[1]->Flags & tri->V[2]->Flags & LV_WATER);
    const double r = LandscapeSkyReflection * 0.01;
    // Flat shading puts the triangle's light into its shared vertices just before they are
    // projected. That works because triangles are drawn one at a time, each overwriting the values
    // again.
    if (!(LandscapeGouraud && GridStep == 1))
        for (LandVertex* v : tri->V) {
            v->Diffuse = tri->Diffuse;
            v->Facing = tri->Facing;
        }
    Projected p[3];
    for (int i = 0; i < 3; i++) p[i] = ProjectLandVertex(tri->V[i], t);
    int inside = 0;
    // A triangle with no corner on the target is dropped whole.
    for (const Projected& q : p) inside |= q.X >= 0 && q.Y >= 0 && q.X < t.W && q.Y < t.H;
    if (!inside) return;
    // Outlines take the mean of the corner colours without shading, as no light has been worked
    // out in this mode.
    if (LandscapeSolid) {
        uint8_t cr = (uint8_t)((p[0].R + p[1].R + p[2].R) / 3), cg = (uint8_t)((p[0].G + p[1].G + p[2].G) / 3),
                cb = (uint8_t)((p[0].B + p[1].B + p[2].B) / 3);
        for (int i = 0; i < 3; i++) {
            const Projected &a = p[i], &b = p[(i + 1) % 3];
            DrawLineClipped((int32_t)a.X, (int32_t)a.Y, (int32_t)b.X, (int32_t)b.Y, cr, cg, cb, t.Pixels, t.Rows, t.W, t.H);
        }
        return;
    }
    // From here on the corners go from top to bottom, which the edge functions and the choice of
    // the short edge depend on.
    std::sort(p, p + 3, [](const Projected& a, const Projected& b) { return a.Y < b.Y; });
    const Projected &top = p[0], &mid = p[1], &bottom = p[2];
    const int64_t y0 = std::max<int64_t>(top.Y, 0), y1 = std::min<int64_t>(bottom.Y, t.H - 1);
    // The middle vertex is on the left when it is the left end of its row.
    int64_t midLo, lo, hi;
    // Finds where the long edge crosses the middle corner's row, to tell on which side the bend
    // lies.
    EdgeRun(top, bottom, mid.Y, &lo, &hi);
    midLo = std::min(lo, mid.X);
    const int midLeft = mid.X == midLo;
    for (int64_t y = y0; y <= y1; y++) {
        int64_t left = INT64_MAX, right = INT64_MIN;
        const Projected* edges[3][2] = {{&top, &bottom}, {&top, &mid}, {&mid, &bottom}};
        // The row's extent is the union of the runs of all edges that touch it. Triangles sharing
        // an edge both cover its pixels, so no gaps open between them.
        for (auto& e : edges) {
            const Projected &a = *e[0], &b = *e[1];
            if (y < a.Y || y > b.Y) continue;
            EdgeRun(a, b, y, &lo, &hi);
            left = std::min(left, lo);
            right = std::max(right, hi);
        }
        if (left > right) continue;
        // The long edge gives the values of one end of the row, the upper or lower short edge
        // those of the other.
        Projected along = EdgeAt(top, bottom, y);
        Projected shortEdge = y <= mid.Y ? EdgeAt(top, mid, y) : EdgeAt(mid, bottom, y);
        const Projected& l = midLeft ? shortEdge : along;
        const Projected& rr = midLeft ? along : shortEdge;
        // Colour is multiplied by shade at the two ends only, and the products are then blended
        // along the row.
        double lc[3] = {(double)(int32_t)(l.R * l.Shade), (double)(int32_t)(l.G * l.Shade), (double)(int32_t)(l.B * l.Shade)};
        double rc[3] = {(double)(int32_t)(rr.R * rr.Shade), (double)(int32_t)(rr.G * rr.Shade),
                        (double)(int32_t)(rr.B * rr.Shade)};
        double mirror[3];
        // The picture is read upside down, so the top row shows its last row. One sample at the
        // left end serves the whole row of the triangle; where it falls outside the picture the
        // water stays plain.
        if (reflect && MirrorAt(left, MirrorH - 1 - y, mirror))
            for (int c = 0; c < 3; c++) {
                lc[c] = r * mirror[c] + (1 - r) * lc[c];
                rc[c] = r * mirror[c] + (1 - r) * rc[c];
            }
        // A single pixel would make the span 0 and the division below fail.
        if (left == right) {
            PlotDepthPixel(t, (int32_t)left, (int32_t)y, lc[0], lc[1], lc[2], l.Depth);
            continue;
        }
        const double span = (double)(right - left);
        const int64_t x0 = std::max<int64_t>(left, 0), x1 = std::min<int64_t>(right, t.W - 1);
        for (int64_t x = x0; x <= x1; x++) {
            // Measured from the unclipped left end, so cutting a row at the border doesn't shift
            // its colours or depths.
            double f = (double)(x - left) / span;
            PlotDepthPixel(t, (int32_t)x, (int32_t)y, lc[0] + (rc[0] - lc[0]) * f, lc[1] + (rc[1] - lc[1]) * f,
                           lc[2] + (rc[2] - lc[2]) * f, (int32_t)(l.Depth + ((double)rr.Depth - l.Depth) * f));
        }
    }
}

static void LandSkyAndHaze(const LandTarget& t)
{
    // Finds the range of depths and the first row without gaps, fills the empty pixels with sky,
    // then hazes the land by distance. Needs the finished depth buffer, so it runs after the last
    // triangle.
    const double mh = LandscapeHaze * 0.01, q = LandscapeFogLinearity / 100.0;
    int32_t smallest = INT32_MAX, largest = INT32_MIN, firstFull = -1;
    for (int32_t y = 0; y < t.H; y++) {
        int empty = 0;
        for (int32_t x = 0; x < t.W; x++) {
            int32_t d = DepthBuffer[(size_t)y * t.W + x];
            if (d == DEPTH_EMPTY) {
                empty = 1;
                continue;
            }
            smallest = std::min(smallest, d);
            largest = std::max(largest, d);
        }
        if (!empty && firstFull < 0) firstFull = y;
    }
    // The sky ends at the first row fully covered by land. With no such row it takes the full
    // height, and the minimum of 1 avoids dividing by zero when row 0 is full.
    const int32_t skyRows = firstFull < 0 ? t.H : std::max(firstFull, 1);
    if (LandscapeOverSky)
        for (int32_t y = 0; y < t.H; y++) {
            // The sky gets hazier from the top down to the horizon.
            double u = FogBlend((double)y * mh / skyRows, q);
            for (int32_t x = 0; x < t.W; x++) {
                if (DepthBuffer[(size_t)y * t.W + x] != DEPTH_EMPTY) continue;
                uint8_t* p = t.Pixels + ((size_t)t.Rows[y] + x) * 4;
                double pic[3] = {0, 0, 0};
                // The whole picture is squeezed into the sky rows: with 400 rows above a horizon
                // at 100, row 50 shows row 200.
                if (y < skyRows && MirrorAt(x, (int64_t)((double)t.H / skyRows * y), pic)) {
                    for (int c = 0; c < 3; c++) p[c] = ByteOf(pic[c] * (1 - u) + 128 * u);
                } else if (y < skyRows) {
                    // Without a picture the sky runs from black toward grey 128.
                    for (int c = 0; c < 3; c++) p[c] = ByteOf(128 * u);
                } else {
                    p[0] = p[1] = p[2] = 0;
                }
            }
        }
    const double range = (double)largest - smallest;
    // Nothing was drawn when largest is below smallest, and a single depth gives a range of 0 to
    // divide by.
    if (LandscapeHaze <= 0 || largest < smallest || range == 0) return;
    for (int32_t y = 0; y < t.H; y++)
        for (int32_t x = 0; x < t.W; x++) {
            int32_t depth = DepthBuffer[(size_t)y * t.W + x];
            if (depth == DEPTH_EMPTY) continue;
            // The nearest point gets no haze and the farthest the full setting: Haze 50 with Fog
            // Linearity 50 mixes about 31 percent of grey 128 into it.
            double u = FogBlend((range - ((double)depth - smallest)) * mh / range, q);
            uint8_t* p = t.Pixels + ((size_t)t.Rows[y] + x) * 4;
            for (int c = 0; c < 3; c++) p[c] = ByteOf(p[c] * (1 - u) + 128 * u);
        }
}

// ---- The passes ----

static void FreeViewBuffers(void)
{
    // These two are allocated anew by each RenderView, so they have to be released between the
    // stereo views; Vertices stays, with its colours and light.
    if (Triangles) MemFree(Triangles);
    if (LightBuffer) MemFree(LightBuffer);
    Triangles = nullptr;
    LightBuffer = nullptr;
}

static void FreeAllBuffers(void)
{
    FreeViewBuffers();
    if (DepthBuffer) MemFree(DepthBuffer);
    if (Spans) MemFree(Spans);
    if (Vertices) MemFree(Vertices);
    DepthBuffer = nullptr;
    Spans = nullptr;
    Vertices = nullptr;
}

// A labelled block of count x size bytes, or null when it cannot be had (or would pass 4 GB).
static void* AllocCount(uint64_t count, uint64_t size, const char* label)
{
    uint64_t bytes = count * size;
    // Dividing back shows whether the product overflowed. A count of 0 is refused as well, so
    // callers that may have none ask for at least 1.
    if (count == 0 || bytes / size != count || bytes > 0xFFFFFFF0u) return nullptr;
    return MemAlloc((uint32_t)bytes, label);
}

// 1 when the user stopped (the pass's progress is ended).
static int PassStep(int32_t step)
{
    if (!StepProgress(step)) return 0;
    // The progress is closed here, so a caller that gets 1 returns at once and doesn't end it
    // again.
    EndProgress();
    return 1;
}

// Steps 8 to 13 into the target. 0 drawn; 1 out of memory or stopped.
static int RenderView(const LandTarget& t)
{
    const int32_t s = GridStep, w = SrcW, h = SrcH;
    // Cells counted with rounding up, to match the loops below: height 10 at step 3 gives 3 rows,
    // at y = 0, 3 and 6.
    const int32_t rows = h > s ? (h - s + s - 1) / s : 0, columns = w > s ? (w - s + s - 1) / s : 0;
    TriangleCount = 2 * rows * columns;
    // On an early return the buffers are left for FreeAllBuffers in RenderLandscape.
    Triangles = (LandTriangle*)AllocCount(std::max(TriangleCount, 1), sizeof(LandTriangle), "tri_list");
    LightBuffer = (uint8_t*)AllocCount((uint64_t)w * h, 1, "light_buf");
    if (!Triangles || !LightBuffer) return 1;
    // Everything starts lit, which is the result when the shadow pass is skipped.
    memset(LightBuffer, 1, (size_t)w * h);
    for (size_t i = 0; i < (size_t)t.W * t.H; i++) DepthBuffer[i] = DEPTH_EMPTY;
    // p-0: shadows.
    if (!LandscapeSolid && LandscapeShadows) {
        int32_t n = rows * s;
        int32_t every = std::max(n / 50, 1);
        BeginProgress(PassTitles[0], 50, 1);
        for (int32_t y = 0; y < h; y++) {
            for (int32_t x = 0; x < w; x++)
                LightBuffer[(size_t)y * w + x] = (uint8_t)ShadowRayTest(x, y, LandElevation(SourceAt(x, y)) - 127, w, h);
            if ((y + 1) % every == 0 && PassStep((y + 1) / every)) return 1;
        }
        EndProgress();
    }
    // p-1: mesh.
    BeginProgress(PassTitles[1], std::max(h - s, 1), 1);
    // Two triangles for each cell, row by row. SmoothVertexLight works out triangle numbers from
    // this order, so the two must change together.
    int32_t k = 0;
    for (int32_t y = 0; y < h - s; y += s) {
        for (int32_t x = 0; x < w - s; x += s, k += 2) {
            LandTriangle* upper = &Triangles[k];
            upper->V[0] = BuildLandVertex(x, y);
            upper->V[1] = BuildLandVertex(x + s, y + s);
            upper->V[2] = BuildLandVertex(x, y + s);
            LandTriangle* lower = &Triangles[k + 1];
            // Both triangles share the diagonal from (x, y) to (x + s, y + s), and their corners
            // run the same way round, so their normals point to the same side.
            lower->V[0] = upper->V[0];
            lower->V[1] = BuildLandVertex(x + s, y);
            lower->V[2] = upper->V[1];
        }
        if (y % 4 == 0 && PassStep(y)) return 1;
    }
    EndProgress();
    // p-2 and p-3: lighting.
    if (!LandscapeSolid) {
        BeginProgress(PassTitles[2], 50, 1);
        int32_t every = std::max(TriangleCount / 50, 1);
        for (int32_t i = 0; i < TriangleCount; i++) {
            LightTriangle(&Triangles[i]);
            if ((i + 1) % every == 0 && PassStep((i + 1) / every)) return 1;
        }
        EndProgress();
        // The averages need all triangles lit first, and their numbering fits only a step of 1.
        if (s == 1) {
            BeginProgress(PassTitles[3], std::max(h - 1, 1), 1);
            for (int32_t i = 0; i < TriangleCount; i++) {
                for (LandVertex* v : Triangles[i].V) SmoothVertexLight(v);
                int32_t row = i / std::max(2 * w - 2, 1);
                if ((i + 1) % std::max(2 * w - 2, 1) == 0 && row % 4 == 0 && PassStep(row)) return 1;
            }
            EndProgress();
        }
    }
    // p-4: drawing.
    BeginProgress(PassTitles[4], 50, 1);
    int32_t every = std::max(TriangleCount / 50, 1);
    for (int32_t i = 0; i < TriangleCount; i++) {
        RenderLandTriangle(&Triangles[i], t);
        if ((i + 1) % every == 0 && PassStep((i + 1) / every)) return 1;
    }
    EndProgress();
    if (!LandscapeSolid) LandSkyAndHaze(t);
    return 0;
}

// The height source: the undo copy when the source is the action image, else the locked
// source. 0; 1 after message 70.
static int TakeHeights(ImageRecord** locked)
{
    *locked = nullptr;
    ImageRecord* source = SourceImage ? SourceImage : ActionImage;
    if (source == ActionImage) {
        // Rendering overwrites the action image, so its heights have to come from an undo copy of
        // that very image at its full size.
        if (!CurrentUndoCapture || CurrentUndoCapture->Origin != ActionImage || !UndoCopyPixels ||
            UndoWidth != ActionImage->Width || UndoHeight != ActionImage->Height) {
            ShowNumberedMessage(70, 0);
            return 1;
        }
        ImageSetOpaque(CurrentUndoCapture);
        HeightPixels = UndoCopyPixels;
        HeightRows = UndoCopyRows;
        SrcW = UndoWidth;
        SrcH = UndoHeight;
        return 0;
    }
    // From here the caller owes an unlock, and learns of it through locked.
    if (!source || ImageLock(source)) {
        ShowNumberedMessage(70, 0);
        return 1;
    }
    *locked = source;
    ImageSetOpaque(source);
    HeightPixels = source->Pixels;
    HeightRows = source->RowOffsets;
    SrcW = source->Width;
    SrcH = source->Height;
    return 0;
}

static int RenderBody(ImageRecord* target)
{
    const int32_t W = target->Width, H = target->Height;
    DepthBuffer = (int32_t*)AllocCount((uint64_t)W * H, sizeof(int32_t), "zbuffer");
    Spans = (SpanRow*)AllocCount((uint64_t)W + H, sizeof(SpanRow), "tlebuffer");
    Vertices = (LandVertex*)AllocCount((uint64_t)SrcW * SrcH, sizeof(LandVertex), "v_list");
    // Whatever was allocated is released by the caller, so no cleanup is needed here.
    if (!DepthBuffer || !Spans || !Vertices) {
        ShowNumberedMessage(22, 0);
        return 1;
    }
    ViewX = LandscapeXRotation;
    ViewY = LandscapeYRotation;
    ViewZ = LandscapeZRotation;
    if (!LandscapeStereo || W < 2) return RenderView({target->Pixels, target->RowOffsets, W, H});
    // Stereo: two half-width views side by side, the second turned by the separation.
    const int32_t half = W / 2;
    uint32_t* rows = (uint32_t*)AllocCount((uint64_t)H, sizeof(uint32_t), "st_buff");
    uint8_t* buffer = (uint8_t*)AllocCount((uint64_t)half * H, 4, "st_buff");
    int rc = !rows || !buffer;
    for (int32_t side = 0; !rc && side < 2; side++) {
        for (int32_t y = 0; y < H; y++) {
            rows[y] = (uint32_t)(y * half);
            // The target's pixels go in first, so alpha and places the render doesn't paint come
            // back unchanged.
            memcpy(buffer + (size_t)y * half * 4, ImagePixel(target, side * half, y), (size_t)half * 4);
        }
        if (side == 1) {
            FreeViewBuffers();
            // Only the view turns. The sun and the light of the vertices are the same for both
            // sides.
            ViewZ = LandscapeZRotation + LandscapeZDelta;
        }
        // A side is copied back only when its render finished; a stop in the second leaves the
        // first in place.
        rc = RenderView({buffer, rows, half, H});
        for (int32_t y = 0; !rc && y < H; y++)
            memcpy(ImagePixel(target, side * half, y), buffer + (size_t)y * half * 4, (size_t)half * 4);
    }
    if (rows) MemFree(rows);
    if (buffer) MemFree(buffer);
    return rc;
}

int RenderLandscape(uint8_t*, uint8_t*, int mode)
{
    static const char* const titles[2][5] = {
        {"Lighting p-0", "Lighting p-1", "Lighting p-2", "Lighting p-3", "Lighting p-4"},
        {"Landscape p-0", "Landscape p-1", "Landscape p-2", "Landscape p-3", "Landscape p-4"}};
    // The mode changes only the progress titles.
    for (int i = 0; i < 5; i++) PassTitles[i] = titles[mode ? 1 : 0][i];
    ImageRecord* target = ActionImage;
    if (!target || !target->Pixels) return 1;
    Ambient = LandscapeAmbient / 100.0;
    GridStep = std::max(LandscapeGridScale, 1);
    // Both sequences restart, so the noise table comes out the same in each render.
    NoiseFast = NoiseSlow = 1;
    for (uint8_t& b : NoiseTable) b = TextureNoiseByte();
    BuildRamp();
    ImageRecord* locked;
    if (TakeHeights(&locked)) return 1;
    // Reflections and sky show the action image as it was before the render, so they read its undo
    // copy. Without one of this image there is no picture to show.
    MirrorPixels = UndoCopyPixels && CurrentUndoCapture && CurrentUndoCapture->Origin == target ? UndoCopyPixels : nullptr;
    MirrorRows = UndoCopyRows;
    MirrorW = UndoWidth;
    MirrorH = UndoHeight;
    // The sun starts 7500 units above the middle of the map and is turned about X, Y and Z in that
    // order. Only the shadow rays use this position; LightTriangle works out its own direction.
    SunX = SunY = 0;
    SunZ = 7500;
    RotatePair(LandscapeLightXRotation, &SunZ, &SunY);
    RotatePair(LandscapeLightYRotation, &SunX, &SunZ);
    RotatePair(LandscapeLightZRotation, &SunX, &SunY);
    int rc = RenderBody(target);
    // Runs for each outcome, including a stop in the middle of a pass.
    FreeAllBuffers();
    if (locked) ImageUnlock(locked);
    HeightPixels = nullptr;
    MirrorPixels = nullptr;
    return rc;
}

int LandscapeOp(uint8_t* pixels, uint8_t* mask)
{
    return RenderLandscape(pixels, mask, 1);
}

int HeightfieldLandscape(uint8_t* pixels, uint8_t* mask)
{
    // Each setting with the value it takes during the render. Scale 100 with parallel projection
    // puts about one vertex on each pixel; Mixture 0 keeps the image's own colours, Sea Level -1
    // removes the water, and Shadows 0 leaves each point lit.
    struct Fixed {
        int32_t* Setting;
        int32_t Value;
    } fixed[] = {
        {&LandscapeSolid, 0},         {&LandscapeXRotation, 0},      {&LandscapeYRotation, 0},
        {&LandscapeZRotation, 0},     {&LandscapeElevation, 100},    {&LandscapeMixture, 0},
        {&LandscapeXScale, 100},      {&LandscapeYScale, 100},       {&LandscapeZScale, 200},
        {&LandscapeCameraDepth, 1000},{&LandscapeGridScale, 1},      {&LandscapeAmbient, 0},
        {&LandscapeOverSky, 0},       {&LandscapeHaze, 0},           {&LandscapeSkyReflection, 0},
        {&LandscapePerspective, 0},   {&LandscapeLightXRotation, -45}, {&LandscapeLightYRotation, -45},
        {&LandscapeLightZRotation, 0},{&LandscapeStereo, 0},         {&LandscapeZDelta, 3},
        {&LandscapeSeaLevel, -1},     {&LandscapeCliffing, 0},       {&LandscapeTexturing, 0},
        {&LandscapeTextureDepth, 0},  {&LandscapeCliffThreshold, 0}, {&LandscapeGouraud, 1},
        {&LandscapeShadows, 0},       {&LandscapeWaves, 0},          {&LandscapeFogLinearity, 35},
    };
    int32_t saved[sizeof fixed / sizeof fixed[0]];
    for (size_t i = 0; i < sizeof fixed / sizeof fixed[0]; i++) {
        saved[i] = *fixed[i].Setting;
        *fixed[i].Setting = fixed[i].Value;
    }
    int rc = RenderLandscape(pixels, mask, 0);
    // Restored whatever the result, so the user's own landscape settings survive a stopped render.
    // A setting the renderer starts to read needs an entry in the table, or it leaks into the
    // height fields.
    for (size_t i = 0; i < sizeof fixed / sizeof fixed[0]; i++) *fixed[i].Setting = saved[i];
    return rc;
}

// The keyword table refers to these rows by position: the 8, 9 and 10 of LANDSCALE are the three
// scales. A row inserted in the middle shifts those that follow, so the keyword arguments must be
// changed with it.
static const OpRowSpec LandscapeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&LandscapeXRotation, nullptr, 13352, 0, -179, 180, -99999, 99999, 0, ""},   // "X Rotation"
    {&LandscapeYRotation, nullptr, 13351, 0, -179, 180, -99999, 99999, 0, ""},   // "Y Rotation"
    {&LandscapeZRotation, nullptr, 13353, 0, -179, 180, -99999, 99999, 0, ""},   // "Z Rotation"
    {&LandscapeLightXRotation, nullptr, 13363, 0, -179, 180, -99999, 99999, 0, ""},   // "Light X Rot"
    {&LandscapeLightYRotation, nullptr, 13362, 0, -179, 180, -99999, 99999, 0, ""},   // "Light Y Rot"
    {&LandscapeLightZRotation, nullptr, 13364, 0, -179, 180, -99999, 99999, 0, ""},   // "Light Z Rot"
    {&LandscapeElevation, nullptr, 13354, 0, 0, 100, -99999, 99999, 0, ""},   // "Elevation"
    {&LandscapeMixture, nullptr, 13355, 0, 0, 100, -99999, 99999, 0, ""},   // "Mixture"
    {&LandscapeXScale, nullptr, 13356, 0, 10, 10000, -99999, 99999, 0, ""},   // "Land XS"
    {&LandscapeYScale, nullptr, 13357, 0, 10, 10000, -99999, 99999, 0, ""},   // "Land YS"
    {&LandscapeZScale, nullptr, 13358, 0, 10, 10000, -99999, 99999, 0, ""},   // "Land ZS"
    {&LandscapeGridScale, nullptr, 13359, 0, 1, 10000, -99999, 99999, 0, ""},   // "Grid Scale"
    {&LandscapeSeaLevel, nullptr, 13369, 0, 0, 255, -99999, 99999, 0, ""},   // "Sea Level"
    {&LandscapeSolid, nullptr, 13350, 0, 0, 1, 0, 1, 0, ""},   // "Solid"
    {&LandscapeWaves, nullptr, 13372, 0, 0, 1, 0, 1, 0, ""},   // "Steepness"
    {&LandscapeCliffing, nullptr, 13367, 0, 0, 1, 0, 1, 0, ""},   // "Steepness"
    {&LandscapeTexturing, nullptr, 13368, 0, 0, 1, 0, 1, 0, ""},   // "Texturing"
    {&LandscapeStereo, nullptr, 13365, 0, 0, 1, 0, 1, 0, ""},   // "Stereo"
    {&LandscapePerspective, nullptr, 13361, 0, 0, 1, 0, 1, 0, ""},   // "Perspective"
    {&LandscapeCliffThreshold, nullptr, 13370, 0, 0, 255, 0, 1, 0, ""},   // "Cliff Threshold"
    {&LandscapeAmbient, nullptr, 13360, 0, 0, 100, -99999, 99999, 0, ""},   // "Land Ambient Lighting"
    {&LandscapeHaze, nullptr, 13374, 0, 0, 100, -99999, 99999, 0, ""},   // "Haze Level"
    {&LandscapeSkyReflection, nullptr, 13375, 0, 0, 100, -99999, 99999, 0, ""},   // "Sky Reflection"
    {&LandscapeZDelta, nullptr, 13366, 0, -179, 180, -99999, 99999, 0, ""},   // "Z Delta"
    {&LandscapeTextureDepth, nullptr, 13371, 0, -1, 255, -99999, 99999, 0, ""},   // "Texture Depth"
    {&LandscapeCameraDepth, nullptr, 13376, 0, 0, 100000, -99999, 99999, 0, ""},   // "Camera Depth"
    {&LandscapeFogLinearity, nullptr, 13377, 0, 0, 100, -99999, 99999, 0, ""},   // "Fog Linearity"
    {nullptr, &LandPalette, 17254, 3, 0, 255, -360, 360, 0, "landpal1"},   // "Land Palette"
    {nullptr, &CliffingPalette, 17255, 4, 0, 255, -360, 360, 0, "landpal2"},   // "Cliffing Palette"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow LandscapeBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6032, 6033, 13351, 0, 0, 0, nullptr},  // Y Rotation
    {6044, 6046, 13352, 0, 0, 0, nullptr},  // X Rotation
    {6054, 6056, 13353, 0, 0, 0, nullptr},  // Z Rotation
    {6064, 6066, 13354, 0, 0, 0, nullptr},  // Elevation
    {6074, 6075, 13355, 0, 0, 0, nullptr},  // Mixture
    {6081, 6082, 13370, 0, 0, 0, nullptr},  // Cliff Threshold
    {6091, 6092, 13356, 0, 0, 0, nullptr},  // Land XS
    {6112, 6113, 13357, 0, 0, 0, nullptr},  // Land YS
    {6122, 6123, 13358, 0, 0, 0, nullptr},  // Land ZS
    {6132, 6133, 13359, 0, 0, 0, nullptr},  // Grid Scale
    {6142, 6143, 13360, 0, 0, 0, nullptr},  // Land Ambient Lighting
    {6152, 6153, 13363, 0, 0, 0, nullptr},  // Light X Rot
    {6162, 6163, 13362, 0, 0, 0, nullptr},  // Light Y Rot
    {6172, 6173, 13364, 0, 0, 0, nullptr},  // Light Z Rot
    {6182, 6183, 13366, 0, 0, 0, nullptr},  // Z Delta
    {6188, 6189, 13371, 0, 100, PANEL_ROW_RANGE, nullptr},  // Texture Depth
    {6191, 6192, 13369, -1, 255, PANEL_ROW_RANGE, nullptr},  // Sea Level
    {6197, 6194, 13374, 0, 0, 0, nullptr},  // Haze Level
    {6201, 6199, 13375, 0, 0, 0, nullptr},  // Sky Reflection
    {6205, 6203, 13376, 0, 0, 0, nullptr},  // Camera Depth
    {6209, 6207, 13377, 0, 0, 0, nullptr},  // Fog Linearity
};
static const OpFillRow LandscapeFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6011, 13350, 0, nullptr},
    {PANEL_FILL_SOURCE, 6500, 0, 0, nullptr},
};
// Gouraud, Shadows and Over Sky have no row in the table above, so their checks point straight at
// the variables.
static const OpCommandRow LandscapeCommands[] = {
    PanelCheck(1000, 0, &LandscapeGouraud),
    PanelCheck(1001, 0, &LandscapeShadows),
    PanelCheck(1003, 0, &LandscapeOverSky),
    PanelCheck(1002, 13372),
    PanelCheck(6011, 13350),
    PanelCheck(6013, 13361),
    PanelCheck(6015, 13365),
    PanelCheck(6017, 13367),
    PanelCheck(6019, 13368),
    PanelTrend(6012, 13350),
    PanelTrend(6014, 13361),
    PanelTrend(6016, 13365),
    PanelTrend(6018, 13367),
    PanelTrend(6666, 13368),
    PanelTrend(6034, 13351),
    PanelTrend(6048, 13352),
    PanelTrend(6058, 13353),
    PanelTrend(6068, 13354),
    PanelTrend(6076, 13355),
    PanelTrend(6083, 13370),
    PanelTrend(6093, 13356),
    PanelTrend(6114, 13357),
    PanelTrend(6124, 13358),
    PanelTrend(6134, 13359),
    PanelTrend(6144, 13360),
    PanelTrend(6154, 13363),
    PanelTrend(6164, 13362),
    PanelTrend(6174, 13364),
    PanelTrend(6184, 13366),
    PanelTrend(6195, 13371),
    PanelTrend(6193, 13369),
    PanelTrend(6196, 13374),
    PanelTrend(6200, 13375),
    PanelTrend(6204, 13376),
    PanelTrend(6208, 13377),
    PanelSimple(6500, PCK_SOURCE),
    PanelSimple(6502, PCK_LOAD_SOURCE),
    PanelPalette(6049, PCK_PALETTE_LOAD, &LandPalette),
    PanelPalette(6050, PCK_PALETTE_LOAD, &CliffingPalette),
    PanelPalette(6047, PCK_PALETTE_EDIT, &LandPalette),
    PanelPalette(6051, PCK_PALETTE_EDIT, &CliffingPalette),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char LandscapePanel[] = R"panel(caption "Landscape"
    row 6032 6033 6031 6034 "Y Rotation"
    row 6044 6046 6042 6048 "X Rotation"
    row 6054 6056 6052 6058 "Z Rotation"
    row 6064 6066 6062 6068 "Elevation"
    row 6074 6075 6073 6076 "Palette Mix"
    row 6081 6082 6080 6083 "Cliff Threshold"
    row 6091 6092 6090 6093 "X Scale"
    row 6112 6113 6111 6114 "Y Scale"
    row 6122 6123 6121 6124 "Z Scale"
    row 6132 6133 6131 6134 "Interval"
    row 6142 6143 6141 6144 "Ambient"
    column
    row 6152 6153 6151 6154 "Light X Rotation"
    row 6162 6163 6161 6164 "Light Y Rotation"
    row 6172 6173 6171 6174 "Light Z Rotation"
    row 6182 6183 6181 6184 "Stereo Sep"
    row 6188 6189 6187 6195 "Texture Depth"
    row 6191 6192 6190 6193 "Sea Level"
    row 6197 6194 0 6196 "Atmos. Haze"
    row 6201 6199 0 6200 "Sky Reflect"
    row 6205 6203 0 6204 "Camera Depth"
    row 6209 6207 0 6208 "Fog Lin."
    column
    combo 6500 "Source"
    button 6502 "Load Source"
    check 6011 "Wireframe" 6012
    check 6013 "Perspective" 6014
    check 6015 "Stereo" 6016
    check 6017 "Cliffing" 6018
    check 6019 "Texturing" 6666
    check 1000 "Gourand"
    check 1001 "Shadows"
    check 1002 "Waves"
    check 1003 "Over Sky"
    space 4
    button 6049 "Ground"
    button 6047 "P"
    space 0
    button 6050 "Strata"
    button 6051 "P"
    space 0
    button 6053 "m"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec LandscapeKeywords[] = {
    // keyword, count, runs, arguments
    {"LANDSCAPE", 4, 1, {KwInt(6), KwInt(7), KwInt(11), KwFlag(13)}},
    {"LANDROT", 6, 0, {KwInt(0), KwInt(1), KwInt(2), KwInt(3), KwInt(4), KwInt(5)}},
    {"LANDTEXT", 7, 0, {KwInt(23), KwInt(24), KwInt(25), KwFlag(16), KwFlag(17), KwFlag(18), KwInt(20)}},
    {"LANDSCALE", 3, 0, {KwInt(8), KwInt(9), KwInt(10)}},
    {"LANDCLIFF", 2, 0, {KwFlag(19), KwInt(15)}},
    {"LANDWATER", 3, 0, {KwFlag(14), KwInt(12), KwInt(22)}},
    {"LANDHAZE", 2, 0, {KwInt(21), KwInt(26)}},
};
// A const object is private to its file in C++ unless declared extern, which lets other files
// refer to this one. The drawing reads the tables LandscapeSetup prepares, so the setup has to run
// before the worker.
extern const OpSpec LandscapeOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_LANDSCAPE, {"MorgDlg", LandscapePanel, LandscapeBars, LandscapeFill, LandscapeCommands}, OPF_NEEDS_SOURCE | OPF_WHOLE_IMAGE,
    {LandscapeSetup, nullptr, ApplyWholeImage, LandscapeOp, nullptr, nullptr, nullptr},
    {},
    LandscapeRows, LandscapeKeywords};
