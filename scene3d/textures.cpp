// Procedural textures. Noise is sampled on a lattice L(v, k) = v x 255 x k + 128 in single
// precision; colours mix as A x w + B x (1 - w).
#include "scene3d/textures.h"

#include <cmath>

#include "core/text.h"
#include "ops/generators/noise.h"
#include "ops/geometry/planerotation.h"
#include "ops/animclock.h"
#include "ops/keyedvars.h"

// Turns a surface point and a texture block into a colour, a blend weight or a bent normal.
// TextureBlockFromName stores the Kind that the switches in TextureColor, TextureBlendWeight and
// NormalTexture select on, so the name tables and the case numbers must stay in step. The
// evaluators first bring the point into the range a pattern wants: u runs 0..1 and s runs -1..1.
// Normal textures also read the scene's frame index and count, and plasma passes its turns through
// the shared RotatedX and RotatedY.
const double TwoPiTexture = 6.283185308;

// A name's place plus one is its Kind, so a new name goes at the end or every later case number
// shifts.
static const char* const ColorTextureNames[] = {"specks", "sinex", "sinexy", "cloud", "marble",
                                                "wood",   "sediment", "iris", "checker", "spots"};
static const char* const NormalTextureNames[] = {"waves", "sines", "dunes", "plasma"};
static const char* const BlendMapNames[] = {"checker", "noise"};

void TextureBlockFromName(TextureBlock* block, int32_t flags[TEXTURE_FLAGS], const char* name, const float numbers[3],
                          int list)
{
    block->P1 = numbers[0];
    block->P2 = numbers[1];
    block->P3 = numbers[2];
    for (int i = 0; i < TEXTURE_FLAGS; i++) flags[i] = 1;
    const char* const* names = list == TEXTURE_LIST_COLOR    ? ColorTextureNames
                               : list == TEXTURE_LIST_NORMAL ? NormalTextureNames
                                                             : BlendMapNames;
    // These counts are kept by hand and have to match the three tables, or the search misses names
    // or runs past an end.
    int32_t count = list == TEXTURE_LIST_COLOR ? 10 : (list == TEXTURE_LIST_NORMAL ? 4 : 2);
    for (int32_t i = 0; i < count; i++)
        if (EqualNoCase(name, names[i]) == 0) {
            // Kinds start at 1 because 0 means no texture: "wood" sits at index 5 and becomes case
            // 6.
            block->Kind = i + 1;
            return;
        }
    block->Kind = 0;
    for (int i = 0; i < TEXTURE_FLAGS; i++) flags[i] = 0;
}

// The centre 128 and span 255 put v = 0 at 128 and v = 1 with k = 1 at 383.
static float Lattice(double v, double k) { return (float)(v * 255.0 * k + 128.0); }

static double NoiseAt(Vec3 v, double k)
{
    const float q[3] = {Lattice(v.X, k), Lattice(v.Y, k), Lattice(v.Z, k)};
    return Noise3(q);
}

static double TurbulenceAt(Vec3 v, double k, float frequency)
{
    const float q[3] = {Lattice(v.X, k), Lattice(v.Y, k), Lattice(v.Z, k)};
    return NoiseTurbulence(q, frequency);
}

static Vec3 Mix(Vec3 a, Vec3 b, double w) { return V3Add(V3Scale(a, w), V3Scale(b, 1.0 - w)); }

// Maps -1..1 onto 0..1.
static double Ripple(double v) { return sqrt(0.7071 * sqrt(v + 1.0)); }

// |floor(c / size)| of the checker cells; a cell size of 0 makes one cell.
static int64_t CheckerCell(double c, double size)
{
    if (size == 0.0) return 0;
    // Taking the absolute value after floor keeps the cell's parity, so the pattern goes on across
    // zero: with size 0.5, 0.2 falls in cell 0 and -0.2 in cell 1.
    double cell = fabs(floor(c / size));
    // Written as a negated comparison so that NaN fails it too; converting NaN or a huge value to
    // an integer would be undefined.
    if (!(cell < 9e15)) return 0;
    return (int64_t)cell;
}

// Y takes no part, so the checks are columns along Y. With size 0.5, X = 0.7 and Z = 0.2 give
// cells 1 and 0, an odd sum.
static int CheckerOdd(Vec3 u, double size) { return (CheckerCell(u.X, size) + CheckerCell(u.Z, size)) & 1; }

static Vec3 Iris(Vec3 c0, Vec3 c1, Vec3 c2, const TextureBlock& b, Vec3 s)
{
    double n = NoiseAt(s, 1.0);
    double r0 = sqrt(s.X * s.X + s.Y * s.Y);
    // At the exact centre there is no direction and the division would be by zero, so the fallback
    // vector stands in.
    Vec3 direction = r0 == 0.0 ? V3Fallback() : V3(s.X / r0, s.Y / r0, 0.0);
    double a = ArcCos(direction.Y);
    double t = (PiTexture + a) / 2.0;
    double w1 = (sin(b.P2 * n + t * TwoPiTexture * b.P1) + 1.0) * 0.5;
    Vec3 c = Mix(c0, c1, w1);
    double r = fmin(r0 + 0.1 * n, 1.0);
    // The edge to c2 is soft: P3 = 0.5 blends over radii 0.45 to 0.55, and the noise in r makes it
    // ragged.
    double w2 = SmoothStep(0.9 * b.P3, 1.1 * b.P3, r);
    return V3Add(V3Scale(c, 1.0 - w2), V3Scale(c2, w2));
}

void TextureColor(Vec3* out, Vec3 c0, Vec3 c1, Vec3 c2, TextureBlock b, Vec3 p, int flag)
{
    // Both forms are derived from either input range: with flag 1 a coordinate of -1 gives u = 0,
    // otherwise 0.25 gives s = -0.5.
    Vec3 u = flag == 1 ? V3((p.X + 1) / 2, (p.Y + 1) / 2, (p.Z + 1) / 2) : p;
    Vec3 s = flag == 1 ? p : V3(2 * (p.X - 0.5), 2 * (p.Y - 0.5), 2 * (p.Z - 0.5));
    switch (b.Kind) {
    case 1:   // specks
        *out = NoiseAt(s, b.P2) + 0.5 > b.P1 ? c1 : c0;
        break;
    case 2: {   // sinex
        double a = (sin(TwoPiTexture * s.X * b.P2) + 1) / 2;
        *out = V3Add(V3Scale(c0, b.P1 * a), V3Scale(c1, b.P1 * (1 - a)));
        break;
    }
    case 3: {   // sinexy: the two blends summed, not averaged
        double a = (sin(TwoPiTexture * s.X * b.P2) + 1) / 2;
        // With P1 = 1 and both sines at their peak the sum is twice c0; P1 = 0.5 keeps it within
        // the input colours.
        double bb = (sin(TwoPiTexture * s.Y * b.P2) + 1) / 2;
        *out = V3Add(V3Add(V3Scale(c0, b.P1 * a), V3Scale(c1, b.P1 * (1 - a))),
                     V3Add(V3Scale(c0, b.P1 * bb), V3Scale(c2, b.P1 * (1 - bb))));
        break;
    }
    case 4: {   // cloud: a height blend whitened by turbulence above p3
        Vec3 c = V3Add(V3Scale(c0, 1 - u.Y), V3Scale(c1, u.Y));
        // Cloud takes its lattice scale from P2 and its frequency from P1; marble and wood take
        // them the other way round.
        double n = TurbulenceAt(u, b.P2, b.P1) + 0.5;
        // Without this floor the weight below would go negative and darken the sky. With P3 = 0.6,
        // n = 0.8 gives 0.5, halfway to white.
        if (n < b.P3) n = b.P3;
        double w = b.P3 == 1.0f ? 0.0 : (n - b.P3) / (1 - b.P3);   // p3 = 1: no whitening
        *out = V3(c.X + (1 - c.X) * w, c.Y + (1 - c.Y) * w, c.Z + (1 - c.Z) * w);
        break;
    }
    case 5: {   // marble
        // Ripple(0) is about 0.84, so c0 dominates and c1 shows as narrow veins where the sine
        // nears -1.
        double t = 3.0 * TurbulenceAt(u, b.P1, b.P2) + u.Y;
        *out = Mix(c0, c1, Ripple(sin(t * PiTexture)));
        break;
    }
    case 6: {   // wood
        double t = 3.0 * TurbulenceAt(s, b.P1, b.P2) + s.X + s.Y + s.Z;
        *out = Mix(c0, c1, Ripple(sin(t * PiTexture * b.P3)));
        break;
    }
    case 7: {   // sediment
        Vec3 c = Mix(c0, c1, u.Y);
        double n = NoiseAt(u, b.P1);
        *out = Mix(c, c2, Ripple(sin((n * b.P2 + u.Y) * PiTexture * b.P3)));
        break;
    }
    case 8:
        *out = Iris(c0, c1, c2, b, s);
        break;
    case 9:   // checker
        *out = CheckerOdd(u, b.P1) ? c0 : c1;
        break;
    case 10: {   // spots
        // P1 multiplies the point here, so a larger value gives more and smaller spots, while in
        // checker it is the cell size.
        double size = b.P1 == 0.0f ? 0.00001 : b.P1;
        Vec3 f = V3(fabs(u.X * size), fabs(u.Y * size), fabs(u.Z * size));
        f = V3(f.X - trunc(f.X), f.Y - trunc(f.Y), f.Z - trunc(f.Z));
        // The ball's centre and radius are both P2: at 0.5 it just touches the faces of its unit
        // cell.
        Vec3 d = V3Sub(f, V3(b.P2, b.P2, b.P2));
        *out = V3Length(d) < b.P2 ? c0 : c1;
        break;
    }
    default:
        break;
    }
}

double TextureBlendWeight(Vec3, TextureBlock b, Vec3 p, int flag)
{
    Vec3 u = flag == 1 ? V3((p.X + 1) / 2, (p.Y + 1) / 2, (p.Z + 1) / 2) : p;
    switch (b.Kind) {
    case 1:
        return CheckerOdd(u, b.P1) ? 1.0 : 0.0;
    case 2: {
        const float q[3] = {(float)(u.X * b.P1 * 255), (float)(u.Y * b.P1 * 255), (float)(u.Z * b.P1 * 255)};
        double n = Noise3(q) + 0.5;
        // The part above the threshold P2 is stretched to 0..1 and then multiplied by P3: n =
        // 0.55, P2 = 0.4 and P3 = 2 give 0.5.
        if (n > b.P2) return ClampRange((n - b.P2) / (1 - b.P2) * b.P3, 0.0, 1.0);
        return 0.0;
    }
    default:
        return 0.0;
    }
}

// Waves and dunes: two noise samples across the plane, moving with the frame angle a.
static Vec3 Waves(const TextureBlock& b, Vec3 u, double a)
{
    // The frame angle moves the samples by sine and cosine, so a full turn ends where it began.
    // Swapping X and Z gives the second sample its own position.
    const float q1[3] = {Lattice(u.X, b.P2), (float)(b.P3 * sin(a) * 255 + 128), Lattice(u.Z, b.P2)};
    const float q2[3] = {Lattice(u.Z, b.P2), (float)(b.P3 * cos(a) * 255 + 128), Lattice(u.X, b.P2)};
    return V3(b.P1 * Noise3(q1), 0.0, b.P1 * Noise3(q2));
}

static Vec3 Plasma(const TextureBlock& b, Vec3 s, Vec3 angles, double a)
{
    RotateXYDegrees((float)angles.X, s.Z, s.Y);
    // Each turn overwrites RotatedX and RotatedY, so both are copied out before the next call.
    s.Z = RotatedX;
    s.Y = RotatedY;
    RotateXYDegrees((float)angles.Y, s.X, s.Z);
    s.X = RotatedX;
    s.Z = RotatedY;
    RotateXYDegrees((float)angles.Z, s.X, s.Y);
    s.X = RotatedX;
    s.Y = RotatedY;
    // P3 is added after the lattice scaling: 0.1 moves the sample by at most 0.1 here, but by 25.5
    // in Waves.
    float qx = (float)(Lattice(s.X, b.P2) + b.P3 * sin(a));
    float qy = (float)(Lattice(s.Y, b.P2) + b.P3 * cos(a));
    float qz = (float)(Lattice(s.Z, b.P2) + b.P3 * (sin(a) + cos(a)));
    const float n1[3] = {qx, qy, qz}, n2[3] = {qy, qz, qx}, n3[3] = {qz, qx, qy};
    return V3(b.P1 * Noise3(n1), b.P1 * Noise3(n2), b.P1 * Noise3(n3));
}

void NormalTexture(Vec3* normal, Vec3 angles, TextureBlock b, Vec3 p, int flag)
{
    Vec3 u = flag == 1 ? V3((p.X + 1) / 2, (p.Y + 1) / 2, (p.Z + 1) / 2) : p;
    Vec3 s = flag == 1 ? p : V3(2 * (p.X - 0.5), 2 * (p.Y - 0.5), 2 * (p.Z - 0.5));
    // One full turn spans the animation: frame 5 of 20 gives a quarter turn.
    double a = TwoPiTexture * (double)SceneFrameIndex() / (double)SceneFrameCount();
    Vec3 d = V3(0, 0, 0);
    switch (b.Kind) {
    case 1:
        d = Waves(b, u, a);
        break;
    case 2:
        d = V3(b.P1 * sin(b.P3 * s.X), 0.0, b.P2 * sin(b.P3 * s.Z));
        break;
    case 3:   // dunes stand still
        d = Waves(b, u, 0.5 * TwoPiTexture);
        break;
    case 4:
        d = Plasma(b, s, angles, a);
        break;
    default:
        break;
    }
    // Only the perturbation is turned, never the incoming normal, whose length decides how
    // strongly the perturbation bends it.
    if (angles.X != 0.0 || angles.Y != 0.0 || angles.Z != 0.0) RotateVectorZXY(&d, angles.X, angles.Y, angles.Z);
    *normal = V3Normalize(V3Add(*normal, d));
}
