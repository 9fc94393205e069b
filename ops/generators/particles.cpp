// The Particles operation: a particle system's particles are born from its seed and computed
// in closed form at the time line's frame (age, forces, turbulence, vortex turns), sorted by
// depth and drawn as dots or round spots from the particle palette. Key R renders a fixed
// test file the same way.
#include "ops/generators/particles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "services/generationstate.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "display/palette.h"
#include "display/undo.h"
#include "display/viewtable.h"
#include "display/views.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "ops/generators/generatorops.h"
#include "ops/generators/noise.h"
#include "ops/generators/rgbrange.h"
#include "ops/generators/shapepoints.h"
#include "ops/geometry/planerotation.h"
#include "services/globaltables.h"
#include "services/opids.h"
#include "services/progress.h"
#include "ops/operationsettings.h"
#include "services/filmstate.h"

// Turns a system file into a drawn picture in two passes. ParticlesSetup parses the file to find
// errors early and stores the image; ParticlesWorker stores the mask, reads the file again with
// generation and hands the system to RenderParticles, which computes the particles, sorts them and
// draws them. Image and mask travel in globals that must be set before a read that generates,
// because GenerateParticles places particles by them. A particle's state is worked out afresh from
// its birth values, so a frame depends on no earlier frame.
ParticleSystemRecord ParticleOpSystem;
ImageRecord* ParticleTargetImage;
uint8_t* ParticleTargetMask;
// Carries the result of ParticlesSetup to ParticlesWorker, so a refused file is not read and
// reported a second time.
int32_t ParticleSetupFailed;
const char ParticleTestFile[] = "c:\\firstp.txt";

static const float ParticlePi = 3.141592654f;

float ParticleRandomUnit(void)
{
    return (float)RandomNext() / 32767.0f;
}

float ParticleRandomSigned(void)
{
    // Runs downwards: a draw of 0 gives 1 and one of 32767 gives -1.
    return (0.5f - (float)RandomNext() / 32767.0f) * 2.0f;
}

void ParticleBoxPosition(const ParticleSystemRecord* s, ParticleRecord* p, int32_t scaled)
{
    // Separate statements fix the order of the draws. With twodee the third number is not drawn,
    // so the later numbers shift and the same seed gives another system.
    float s1 = ParticleRandomSigned();
    float s2 = ParticleRandomSigned();
    float s3 = s->twodee ? 0.0f : ParticleRandomSigned();
    p->BirthX = s1 + s->x;
    p->BirthY = s2 + s->y;
    p->BirthZ = s->twodee ? 0.0f : s3 + s->z;
    // The centre is scaled along with the draw: s1 = 0.5, x = 0.2 and xw = 2 give 1.4.
    // LathePosition passes 0 because it fits the box to the region itself.
    if (scaled) {
        p->BirthX *= s->xw;
        p->BirthY *= s->yw;
        p->BirthZ = s->twodee ? 0.0f : p->BirthZ * s->zw;
    }
}

void ParticleDiscPosition(const ParticleSystemRecord* s, ParticleRecord* p)
{
    float a, b, c, r2;
    // Draws until the point lies in the unit ball, or the unit disc with twodee, which spreads the
    // points evenly. The lower bound keeps r away from 0 for the division below.
    do {
        a = ParticleRandomSigned();
        b = ParticleRandomSigned();
        c = s->twodee ? 0.0f : ParticleRandomSigned();
        r2 = a * a + b * b + c * c;
    } while (r2 > 1.0f || r2 < 0.00001f);
    if (s->minsrad != 0.0f) {
        float r = sqrtf(r2);
        // Moves the radius from 0..1 into minsrad..1 and keeps the direction: minsrad 0.5 and r
        // 0.2 give m = 0.6, so each coordinate is tripled.
        float m = (1.0f - s->minsrad) * r + s->minsrad;
        a *= m / r;
        b *= m / r;
        c *= m / r;
    }
    // Kept apart from the birth position because the radial force pushes along this offset, not
    // the one stretched by the widths.
    p->UnitX = a, p->UnitY = b, p->UnitZ = c;
    p->BirthX = a * s->xw;
    p->BirthY = b * s->yw;
    p->BirthZ = c * s->zw;
}

// A float as a pixel coordinate; values no image reaches (and NaN) come out far outside.
static int32_t PixelOf(float v)
{
    // Casting a float outside the integer range is undefined in C++, hence the bounds. INT32_MIN /
    // 2 leaves room to add half an image size without overflow.
    return v == v && v > -1.0e9f && v < 1.0e9f ? (int32_t)v : INT32_MIN / 2;
}

// A lathe mode: candidates on the region's box until one lands on a selected pixel. col and
// row are the birth coordinates that map to the column and the row.
static int LathePosition(const ParticleSystemRecord* s, ParticleRecord* p, float ParticleRecord::*col,
                         float ParticleRecord::*row)
{
    const ImageRecord* image = ParticleTargetImage;
    if (!image || image->Width < 1 || image->Height < 1) return 1;
    float W = (float)image->Width, H = (float)image->Height;
    const OpRegionRect r = OpRegion;
    // The image spans -1..1. With width 200 and a region from 50 to 150, sx is 0.5 and cx is 0, so
    // box values -1..1 become -0.5..0.5, which are columns 50..150.
    float sx = (float)std::abs(r.Right - r.Left) / W, sy = (float)std::abs(r.Bottom - r.Top) / H;
    float cx = 2.0f * (float)(r.Left + (r.Right - r.Left) / 2) / W - 1.0f;
    float cy = 2.0f * (float)(r.Top + (r.Bottom - r.Top) / 2) / H - 1.0f;
    // Each miss draws a new candidate and uses up more random numbers. The bound ends the search
    // when the selection is empty or out of reach.
    for (int32_t tries = 0; tries < PARTICLE_LATHE_TRIES; tries++) {
        ParticleBoxPosition(s, p, 0);
        p->*col = p->*col * sx + cx;
        p->*row = p->*row * sy + cy;
        int32_t column = PixelOf((p->*col + 1.0f) * 0.5f * W), line = PixelOf((p->*row + 1.0f) * 0.5f * H);
        // Has to come before the mask is indexed: a coordinate of exactly 1 maps to column Width,
        // one past the last, and s->x or s->y can push a candidate off the image.
        if (column < 0 || line < 0 || column >= image->Width || line >= image->Height) continue;
        // Without a mask (the key R render) every pixel counts as selected.
        if (!ParticleTargetMask || ParticleTargetMask[(size_t)line * image->Width + column]) return 0;
    }
    return 1;
}

int GenerateParticles(ParticleSystemRecord* s)
{
    if (!s->particles || s->particlecount < 1) return 0;
    SeedNoise(s->seed);
    // Gives about 50 progress steps for a large count: 1000 particles report at each 20th. The
    // floor of 1 keeps the modulo below from dividing by 0.
    int32_t n = s->particlecount, every = n / 50 > 1 ? n / 50 : 1;
    BeginProgressAbortable("Gen particles", n, 2);
    ShapePoint* points = nullptr;
    // One point per particle, added to its own offset in the loop. Without an image, or when no
    // points come back, that offset is left out.
    if ((s->areamode == PARTICLE_AREA_PATH || s->areamode == PARTICLE_AREA_SPIRAL) && ParticleTargetImage)
        points = PointsOnSelectionShape(n, (float)ParticleTargetImage->Width, (float)ParticleTargetImage->Height,
                                        s->areamode);
    int rc = 0;
    for (int32_t i = 0; i < n && !rc; i++) {
        ParticleRecord* p = &s->particles[i];
        p->Size = 1.0f;
        // No number is drawn when both sizes are 1, so switching such a setting on changes the
        // draws for all that follows.
        if (s->minsize != 1.0f || s->maxsize != 1.0f) p->Size = s->minsize + ParticleRandomUnit() * (s->maxsize - s->minsize);
        if (s->advancerange != 0.0f) p->Advance = ParticleRandomUnit() * s->advancerange;
        if (s->timeadvancerange != 0.0f) p->TimeAdvance = ParticleRandomUnit() * s->timeadvancerange;
        p->PosX = p->PosY = p->PosZ = 0;
        switch (s->areamode) {
        case PARTICLE_AREA_IGNORE:
        case PARTICLE_AREA_PATH:
        case PARTICLE_AREA_SPIRAL:
            if (s->dist == 1) ParticleDiscPosition(s, p);
            else ParticleBoxPosition(s, p, 1);
            if (points) {
                p->BirthX += points[i].X;
                p->BirthY += points[i].Y;
            }
            break;
        case PARTICLE_AREA_XLATHE:
            // The lathe modes differ in which two birth coordinates must land on a selected pixel.
            // Here depth gives the column and Y the row, while BirthX stays free.
            if (LathePosition(s, p, &ParticleRecord::BirthZ, &ParticleRecord::BirthY)) rc = PSL_UNREACHABLE;
            break;
        case PARTICLE_AREA_YLATHE:
            if (LathePosition(s, p, &ParticleRecord::BirthX, &ParticleRecord::BirthZ)) rc = PSL_UNREACHABLE;
            break;
        case PARTICLE_AREA_ZLATHE:
            if (LathePosition(s, p, &ParticleRecord::BirthX, &ParticleRecord::BirthY)) rc = PSL_UNREACHABLE;
            break;
        case PARTICLE_AREA_UNIT:
            ParticleDiscPosition(s, p);
            p->BirthX = p->UnitX;
            p->BirthY = p->UnitY;
            break;
        default: break;
        }
        p->PosX = p->PosY = p->PosZ = 0;
        p->VelX = s->xv, p->VelY = s->yv, p->VelZ = s->zv;
        // A stop is recorded in rc instead of returning, so that EndProgress and LabelFree below
        // still run.
        if (!rc && i % every == 0 && StepProgress(i)) rc = PSL_STOPPED;
    }
    EndProgress();
    if (points) LabelFree(points);
    // No selected pixel within reach: the search would never end.
    if (rc == PSL_UNREACHABLE) ShowNumberedMessage(65, 0);
    return rc;
}

int CompareParticleDepth(const void* a, const void* b)
{
    float za = ((const ParticleRecord*)a)->PosZ, zb = ((const ParticleRecord*)b)->PosZ;
    // NaN first, so that the order stays a strict one
    if (za != za || zb != zb) return (za == za) - (zb == zb);
    // Ascending, so larger depths are drawn later and cover the smaller ones.
    return za < zb ? -1 : za > zb ? 1 : 0;
}

// Brings a value that grew past 1 back by whole steps, as subtracting 1 while it exceeds 1
// does, without a loop that a huge value would never leave.
static float WrapDown(float v)
{
    if (!(v > 1.0f)) return v;
    // 2.3 takes ceil(1.3) = 2 steps and gives 0.3; 2.0 takes 1 step and gives 1, so whole numbers
    // end at 1, not 0.
    float steps = ceilf(v - 1.0f);
    float w = v - steps;
    // Catches rounding in large floats: 16777218 - 1 rounds to 16777216, which would leave 2.
    return w > 1.0f || w < 0.0f ? 1.0f : w;
}

static void BlendPixel(uint8_t* p, const int32_t colour[3], int32_t w, int32_t additive)
{
    // Weights and channels held to 0..255: fade or size multipliers above 1 would wrap colours.
    w = w < 0 ? 0 : w > 255 ? 255 : w;
    int32_t c[3] = {colour[0], colour[1], colour[2]};
    if (additive) {
        c[0] += p[0], c[1] += p[1], c[2] += p[2];
        ScaleRgbIntoRange(&c[0], &c[1], &c[2]);
    }
    for (int k = 0; k < 3; k++) {
        // The ends are exact: w = 0 keeps the pixel and 255 gives the colour. From 100 towards
        // 200, w = 51 gives 120.
        int32_t v = (p[k] * (255 - w) + c[k] * w) / 255;
        p[k] = (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}

// The state of particle i at age base t and frame step dt.
static void ComputeParticle(const ParticleSystemRecord* s, int32_t i, float t, float dt)
{
    ParticleRecord* p = &s->particles[i];
    p->PosX = p->PosY = p->PosZ = 0;
    p->VelX = p->VelY = p->VelZ = 0;
    // The factors are multiplied in list order, and turbulence and vortex turns use the product
    // reached so far, so moving a force can change the picture.
    float size = p->Size, fade = 1.0f, turb = 1.0f, pa = 1.0f, vs = 1.0f, ax = 0, ay = 0, az = 0;
    float age = t + p->TimeAdvance;
    // With wrapping, age 1.3 becomes 0.3 and the life starts again; without it the particle stays
    // at the end of its life.
    if (s->agewrap == 1) age = WrapDown(age);
    else if (age > 1.0f) age = 1.0f;
    for (int32_t k = 0; s->forces && k < s->forcecount; k++) {
        const ParticleForceRecord& f = s->forces[k];
        if (!f.enable || age < f.fbegin) continue;
        // Counted in frames: with dt = 0.01, a window from 0.2 to 0.7 spans 50.
        float span = (f.fend - f.fbegin) / dt, mix, after = 0;
        int past = age > f.fend;
        if (past) {
            mix = 1.0f;
            after = (age - f.fend) / dt;
            // Lets the drift run out within D frames: D = 10 and after = 5 give 5 * (1 - 0.5^4) =
            // 4.6875, and from frame 10 on it stays 10. A decay of one frame step or less leaves
            // the drift going at a steady rate.
            if (f.fdecay > dt) {
                float D = f.fdecay / dt;
                after = after < D ? after : D;
                float g = 1.0f - after / D;
                after = after * (1.0f - g * g * g * g);
            }
        } else {
            float w = f.fend - f.fbegin;
            // Reached with 0 only when age, fbegin and fend are equal; mix is then 0 instead of 0
            // / 0.
            if (w == 0.0f) w = 0.0000001f;
            mix = (age - f.fbegin) / w;
            float rest = 1.0f - mix;
            // From 1 to 3, mix 0.25 gives 1.5. These factors act only inside the window and drop
            // out once the force is past.
            size *= rest * f.sizestart + mix * f.sizeend;
            fade *= rest * f.fadestart + mix * f.fadeend;
            turb *= rest * f.turbstart + mix * f.turbend;
            pa *= rest * f.pastart + mix * f.paend;
            vs *= rest * f.vsstart + mix * f.vsend;
        }
        // An empty window (fbegin = fend) adds no drift after it: its span is 0 frames.
        float ex = 0, ey = 0, ez = 0;
        if (past && span != 0.0f) {
            // The particle coasts on at the window's average rate: 0.6 over 30 frames adds 0.2 in
            // the next 10.
            ex = f.fxv / span * after;
            ey = f.fyv / span * after;
            ez = f.fzv / span * after;
        }
        // The square makes linear and radial forces accelerate: halfway through the window they
        // have covered a quarter of the way, the constant force half.
        float f2 = mix * mix;
        switch (f.ftype) {
        case FORCE_LINEAR:
            p->PosX += f.fxv * f2 + ex, p->PosY += f.fyv * f2 + ey, p->PosZ += f.fzv * f2 + ez;
            break;
        case FORCE_RADIAL:
            p->PosX += p->UnitX * f.fxv * f2 + p->UnitX * ex;
            p->PosY += p->UnitY * f.fyv * f2 + p->UnitY * ey;
            p->PosZ += p->UnitZ * f.fzv * f2 + p->UnitZ * ez;
            break;
        case FORCE_CONSTANT:
            p->PosX += f.fxv * mix + ex, p->PosY += f.fyv * mix + ey, p->PosZ += f.fzv * mix + ez;
            break;
        case FORCE_VORTEX:
            // A value of 1 is a full turn over the window. The angles are summed and applied once
            // after the loop; past the window mix holds at 1.
            if (f.fxv != 0.0f) ax += mix * vs * 360.0f * f.fxv;
            if (f.fyv != 0.0f) ay += mix * vs * 360.0f * f.fyv;
            if (f.fzv != 0.0f) az += mix * vs * 360.0f * f.fzv;
            break;
        default: break;
        }
        if (f.fta != 0.0f && !past) {
            // Age goes once round a circle in the noise space, so age 1 meets age 0 and a wrapped
            // life has no jump there.
            float a = age * 2.0f * ParticlePi;
            float shift = f.fta * (float)i / (float)s->particlecount;
            float nx = (p->BirthX + s->x + f.ftx) * f.ftr * 127.0f + 128.0f + shift;
            float ny = (p->BirthY + s->y + f.fty) * f.ftr * 127.0f + 128.0f - shift;
            if (s->clip == 0) {
                if (nx > 255.0f) nx -= 255.0f;
                else if (nx < 0.0f) nx += 255.0f;
                if (ny > 255.0f) ny -= 255.0f;
                else if (ny < 0.0f) ny += 255.0f;
            }
            float v1[3] = {nx, sinf(a) * f.ftr * 127.0f + 128.0f, ny};
            float v2[3] = {ny, cosf(a) * f.ftr * 127.0f + 128.0f, nx};
            float dx = (float)Noise3(v1) * f.fta, dy = (float)Noise3(v2) * f.fta;
            p->PosX += dx * turb;
            p->PosY += dy * turb;
        }
    }
    float X = p->BirthX + p->PosX, Y = p->BirthY + p->PosY, Z = p->BirthZ + p->PosZ;
    // The turns come before s->x, s->y and s->z are added, so the centre itself is not turned.
    // Their order (az, ax, ay) affects the result, and RotatedX and RotatedY must be read before
    // the next call overwrites them.
    if (az != 0.0f) {
        RotateXYDegrees(az, X, Y);
        X = (float)RotatedX, Y = (float)RotatedY;
    }
    if (ax != 0.0f) {
        RotateXYDegrees(ax, Z, Y);
        Z = (float)RotatedX, Y = (float)RotatedY;
    }
    if (ay != 0.0f) {
        RotateXYDegrees(ay, X, Z);
        X = (float)RotatedX, Z = (float)RotatedY;
    }
    p->PosX = X + s->x + s->xv * age;
    p->PosY = Y + s->y + s->yv * age;
    p->PosZ = Z + s->z + s->zv * age;
    p->DrawSize = size;
    // Nearer particles grow twice as fast as farther ones shrink: at zscale 1, depth 0.5 gives
    // factor 1.5 and depth -0.5 gives 0.75.
    if (s->zscale > 0.001f) {
        if (p->PosZ > 0.0f) p->DrawSize *= p->PosZ * s->zscale + 1.0f;
        else p->DrawSize *= 1.0f - (-p->PosZ) * 0.5f * s->zscale;
    }
    p->Fade = fade;
    p->PaletteAdvance = pa;
    p->Age = age;
}

static void DrawParticle(const ParticleSystemRecord* s, const ParticleRecord* p, ImageRecord* image,
                         const PaletteRecord* palette, int32_t entries)
{
    int32_t W = image->Width, H = image->Height, halfW = W >> 1, halfH = H >> 1;
    // Sticky colours use the fixed TimeAdvance; otherwise Age walks the particle through the
    // palette.
    float c = p->Advance * p->PaletteAdvance + (s->stickypalette == 1 ? p->TimeAdvance : p->Age);
    if (s->palettewrap == 1) c = WrapDown(c);
    else if (c > 1.0f) c = 1.0f;
    if (!(c >= 0.0f)) c = 0.0f;   // below 0, or NaN
    int32_t k = (int32_t)((float)(entries - 1) * c);
    k = k < 0 ? 0 : k > entries - 1 ? entries - 1 : k;
    const int32_t colour[3] = {palette->Red[k], palette->Green[k], palette->Blue[k]};
    int32_t px = PixelOf((float)halfW * p->PosX), py = PixelOf((float)halfH * p->PosY);
    if (px == INT32_MIN / 2 || py == INT32_MIN / 2) return;
    px += halfW, py += halfH;
    if (s->clip == 0) {
        px %= W;
        py %= H;
    }
    float drawSize = p->DrawSize;
    // Up to one pixel, the size becomes strength: 0.4 with fade 1 gives weight 102. The negated
    // test also sends NaN here, which ends as weight 0.
    if (!(drawSize > 1.0f)) {
        if (px < 0 || py < 0 || px >= W || py >= H) return;
        BlendPixel(ImagePixel(image, px, py), colour, PixelOf(255.0f * p->Fade * drawSize), s->additive);
        return;
    }
    // Spots larger than any image are held where the loops stay finite.
    int32_t d = drawSize < 1.0e8f ? (int32_t)ceilf(drawSize) : 100000000;
    int32_t r = d / 2;
    if (r <= 0) return;
    // Only the offsets that land inside the image are visited.
    int32_t dy0 = std::max(-r, -py), dy1 = std::min(-r + d - 1, H - 1 - py);
    int32_t dx0 = std::max(-r, -px), dx1 = std::min(-r + d - 1, W - 1 - px);
    for (int32_t dy = dy0; dy <= dy1; dy++)
        for (int32_t dx = dx0; dx <= dx1; dx++) {
            float distance = sqrtf((float)dx * (float)dx + (float)dy * (float)dy);
            if (distance > (float)r) continue;
            // Falls evenly from the full fade at the centre to 0 at the rim: r = 4 and distance 1
            // give 0.75 * 255, cut to 191.
            int32_t w = PixelOf(((float)r - distance) / (float)r * 255.0f * p->Fade);
            w = w < 0 ? 0 : w > 255 ? 255 : w;
            uint8_t* q = ImagePixel(image, px + dx, py + dy);
            BlendPixel(q, colour, w, s->additive);
            q[3] = image->HasAlpha ? (uint8_t)((q[3] * (255 - w) + 255 * w) / 255) : 255;
        }
}

void RenderParticles(ParticleSystemRecord* s, ImageRecord* image)
{
    // ImageLock is tested last, so that no earlier refusal leaves a lock behind; the exits below
    // all unlock.
    if (!image || !s->particles || s->particlecount < 1 || !ParticlePalette || ImageLock(image)) return;
    // A frame count of 1 without age wrapping would divide by 0: one frame step then.
    int32_t n = s->agewrap == 1 ? TimeLineModel.FrameCount : TimeLineModel.FrameCount - 1;
    if (n < 1) n = 1;
    // With wrapping, frame 99 of 100 stands at 0.99, one step before frame 0 comes round; without
    // it, 99 / 99 = 1 is the end of life.
    float t = (float)TimeLineModel.CurrentFrame / (float)n, dt = 1.0f / (float)n;
    // The colours as the render began: the palette editor may change the particle palette
    // while the steps below pump messages.
    const PaletteRecord palette = *ParticlePalette;
    int32_t entries = palette.Count == 0 || palette.Count > 256 ? 256 : (int32_t)palette.Count;
    int32_t count = s->particlecount, every = count / 50 > 1 ? count / 50 : 1;
    BeginProgressAbortable("Calc particles", count, 2);
    // Drawing has to wait for this loop, as the order depends on every depth. A stop here leaves
    // the image untouched; a stop in the drawing loop keeps what was drawn.
    for (int32_t i = 0; i < count; i++) {
        ComputeParticle(s, i, t, dt);
        if (i % every == 0 && StepProgress(i)) {
            EndProgress();
            ImageUnlock(image);
            return;
        }
    }
    EndProgress();
    // Stable, so that equal depths draw in the same order on every platform.
    std::stable_sort(s->particles, s->particles + count,
                     [](const ParticleRecord& a, const ParticleRecord& b) { return CompareParticleDepth(&a, &b) < 0; });
    // The sort has moved the records, so the index is no longer the birth order that the noise
    // shift in ComputeParticle uses. The callers here read the file anew for each render.
    BeginProgressAbortable("Draw particles", count, 2);
    for (int32_t i = 0; i < count; i++) {
        DrawParticle(s, &s->particles[i], image, &palette, entries);
        if (i % every == 0 && StepProgress(i)) break;
    }
    EndProgress();
    ImageUnlock(image);
}

// ---- The operation ----

int ParticlesSetup(ImageRecord* image, int32_t)
{
    ParticleSetupFailed = 0;
    GenerationStopFlag = 0;
    ParticleTargetImage = image;
    if (image && ReadParticleSystem(ParticleSystem, &ParticleOpSystem, 0) == 0) {
        FreeParticleSystem(&ParticleOpSystem);
        return 0;
    }
    ParticleSetupFailed = 1;
    GenerationStopFlag = 1;
    return 21345;
}

int ParticlesWorker(uint8_t*, uint8_t* mask)
{
    if (ParticleSetupFailed == 1) return 1;
    // Must precede the read, since the lathe modes test the mask while the particles are
    // generated.
    ParticleTargetMask = mask;
    if (ReadParticleSystem(ParticleSystem, &ParticleOpSystem, 1)) return 1;
    if (!ParticleTargetImage) {
        FreeParticleSystem(&ParticleOpSystem);
        return 1;
    }
    RenderParticles(&ParticleOpSystem, ParticleTargetImage);
    FreeParticleSystem(&ParticleOpSystem);
    return 0;
}

void RenderParticleTestFile(void)
{
    ImageRecord* image = ViewTable && ViewCount > 0 ? ViewTable[0].Image : nullptr;
    ParticleSystemRecord system;
    // InitParticleSystem does not set xw, yw, zw and dist, so zeroing gives them a defined value
    // when the file leaves them out.
    memset(&system, 0, sizeof system);
    // The operation uses the same two globals, so they are borrowed for this render and put back
    // on the single way out.
    ImageRecord* keptImage = ParticleTargetImage;
    uint8_t* keptMask = ParticleTargetMask;
    ParticleTargetImage = image;
    ParticleTargetMask = nullptr;
    if (ReadParticleSystem(ParticleTestFile, &system, 1) == 0 && image && ImageLock(image) == 0) {
        // Drawn like an operation: undoable, and the views show it.
        UndoDropRedo(image);
        if (CaptureUndo(0, 0, image->Width - 1, image->Height - 1, image) == 0) {
            // Remembered now, because rendering pumps messages and the level may be gone
            // afterwards; it is unlocked only if it still exists.
            ImageRecord* level = CurrentUndoCapture;
            RenderParticles(&system, image);
            if (UndoIsLevel(level)) ImageUnlock(level);
            image->ChangeCount++;
            for (int32_t i = 0; i < ViewCount; i++)
                if (ViewTable[i].Image == image) {
                    ViewTable[i].NeedsRender = 1;
                    ViewInvalidate(ViewTable[i].Window);
                }
        }
        ImageUnlock(image);
    }
    FreeParticleSystem(&system);
    ParticleTargetImage = keptImage;
    ParticleTargetMask = keptMask;
}

static const OpRowSpec ParticlesRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {ParticleSystem, nullptr, 17378, 17, 0, 0, 0, 0, 0, ""},   // "File"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ParticlesPanel[] = R"panel(caption "Particles"
    edit 10102 "File"
    button 1036 "Edit System"
    button 1049 "Edit Palette"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ParticlesKeywords[] = {
    // keyword, count, runs, arguments
    {"PARTICLES", 1, 1, {KwText(0)}},
};
// ParticlesSetup has to run before ParticlesWorker, which depends on the image and the failure
// flag it sets.
extern const OpSpec ParticlesOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_PARTICLES, {"PARTIDLG", ParticlesPanel}, OPF_WHOLE_IMAGE,
    {ParticlesSetup, nullptr, ApplyWholeImage, ParticlesWorker, nullptr, nullptr, nullptr},
    {},
    ParticlesRows, ParticlesKeywords};
