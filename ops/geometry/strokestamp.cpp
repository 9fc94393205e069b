// One stamp of a stroke: the brush sized, flipped and rotated for it, its coverage in the
// absolute-transparency mask, and its painting with fade, colour mode and a soft shadow.
// Brush copies keep the brush's layer fields so a layer stays placed about its master's centre.
#include <cmath>
#include <cstring>

#include "core/blend.h"
#include "core/gausskernel.h"
#include "core/image.h"
#include "core/numeric.h"
#include "core/resample.h"
#include "core/transfer.h"
#include "display/colorutil.h"
#include "display/palette.h"
#include "ops/generators/rgbrange.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/stroke.h"
#include "services/globaltables.h"

enum { LAYER_MODE_INVERTED_MASK = 15 };

// t = i / LastIndex in single precision; 0 for a stroke of one stamp.
static float StrokeT(int32_t i)
{
    // With LastIndex 4, stamp 1 gives 0.25 and stamp 4 exactly 1. The guard keeps a one-stamp
    // stroke from dividing by zero.
    int32_t last = StrokeState.LastIndex;
    return last > 0 ? (float)i / (float)last : 0.0f;
}

// Table entry i or a fresh draw, / 32767.
static float StrokeQ(const int32_t* table, int32_t i)
{
    // A table must hold at least i + 1 entries, as nothing here checks its length. Without one,
    // each call uses up a draw, so adding or reordering calls changes the look of every later
    // random stamp.
    int32_t v = table ? table[i] : RandomNext();
    return (float)(v / 32767.0);
}

void StrokeDestroyCopy(ImageRecord* copy)
{
    if (!copy) return;
    // CopyLayerFields lent this copy its brush's Master, which the copy does not own. The links
    // are cut before ImageDestroy runs, so the destroy cannot follow them.
    copy->IsLayer = 0;
    copy->Master = nullptr;
    copy->Layers = nullptr;
    ImageDestroy(copy);
}

static void CopyLayerFields(ImageRecord* to, const ImageRecord* from)
{
    // Layers is left out on purpose of the copy staying a single image. The offsets are right only
    // for a copy of the same size; a caller that changes the size must correct them afterwards.
    to->IsLayer = from->IsLayer;
    to->Master = from->Master;
    to->OffsetX = from->OffsetX;
    to->OffsetY = from->OffsetY;
    to->TransferMode = from->TransferMode;
    to->Flags = from->Flags;
    to->HasAlpha = from->HasAlpha;
}

// How far a layer copy sits from being centred on its master.
static void LayerDrift(const ImageRecord* image, int32_t* dx, int32_t* dy)
{
    *dx = *dy = 0;
    // An image without a master reports no drift. Otherwise, a 40 wide layer at OffsetX 35 on a
    // 100 wide master would be centred at 50 - 20 = 30, so its drift is 5.
    if (!image->IsLayer || !image->Master) return;
    *dx = image->OffsetX - (image->Master->Width / 2 - image->Width / 2);
    *dy = image->OffsetY - (image->Master->Height / 2 - image->Height / 2);
}

static ImageRecord* SizedCopy(ImageRecord* brush, const int32_t* sizes, int32_t i)
{
    // The two sizes may come in either order. With 1.5 and 0.5, lo is 0.5 and span is 1, so a
    // random value of 0.25 gives a factor of 0.75.
    float lo = StrokeSize1 < StrokeSize2 ? StrokeSize1 : StrokeSize2;
    float span = fabsf(StrokeSize2 - StrokeSize1), t = StrokeT(i), s;
    switch (StrokeSizeMode) {
    case 1: s = StrokeQ(sizes, i) * span + lo; break;
    case 2: s = StrokeSize1; break;
    case 3: s = StrokeSize2; break;
    // Modes 4 and 5 run from the smaller size to the larger and back the other way, whichever was
    // entered first; modes 2 and 3 take one entered size as it is.
    case 4: s = t * span + lo; break;
    case 5: s = (1.0f - t) * span + lo; break;
    default: return nullptr;
    }
    // Settings files and scripts may hand any factor: beyond 100 the copy could not be made anyway.
    if (!(s > 0.0f)) return nullptr;
    // The test above is written negated so that a NaN factor is refused along with zero and
    // negative ones.
    if (s > 100.0f) s = 100.0f;
    int32_t w = (int32_t)((float)brush->Width * s), h = (int32_t)((float)brush->Height * s);
    // A side of 3 pixels or fewer is refused: a 12 pixel brush at 0.25 gives 3, so there is no
    // sized copy and the later steps start from the brush at its own size.
    if (w <= 3 || h <= 3) return nullptr;
    ImageRecord* copy = ResampleImageQuiet(brush, w, h, nullptr);
    if (!copy) return nullptr;
    CopyLayerFields(copy, brush);
    // Keeps the centre in place. Going from 100 to 50 wide, (50 - 100) / 2 is -25, so the left
    // edge moves right by 25.
    copy->OffsetX -= (w - brush->Width) / 2;
    copy->OffsetY -= (h - brush->Height) / 2;
    return copy;
}

// A same-size copy of a locked brush, or null.
static ImageRecord* FlipperCopy(ImageRecord* brush)
{
    ImageRecord* copy = ImageCreateForCopy(brush->Width, brush->Height, "flipper");
    if (!copy) return nullptr;
    // ImageLock returns non-zero on failure, here and in the other functions, so the branch taken
    // is the one that cleans up.
    if (ImageLock(copy)) {
        ImageDestroy(copy);
        return nullptr;
    }
    // Copies both images as one block, which relies on rows of exactly Width * 4 bytes with no
    // padding. The brush must already be locked for its Pixels to be readable.
    memcpy(copy->Pixels, brush->Pixels, (size_t)brush->Width * (size_t)brush->Height * 4);
    ImageUnlock(copy);
    CopyLayerFields(copy, brush);
    return copy;
}

static void FlipRows(ImageRecord* image, int horizontal, int vertical)
{
    uint32_t* p = (uint32_t*)image->Pixels;
    const int32_t w = image->Width, h = image->Height;
    // Swaps whole pixels in place and stops at half the width, or each pair would be swapped back.
    // At width 5, columns 0 and 4 and columns 1 and 3 change places and column 2 stays.
    if (horizontal)
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w / 2; x++) {
                uint32_t t = p[y * w + x];
                p[y * w + x] = p[y * w + w - 1 - x];
                p[y * w + w - 1 - x] = t;
            }
    if (vertical)
        for (int32_t y = 0; y < h / 2; y++)
            for (int32_t x = 0; x < w; x++) {
                uint32_t t = p[y * w + x];
                p[y * w + x] = p[(h - 1 - y) * w + x];
                p[(h - 1 - y) * w + x] = t;
            }
}

// The flips on the copy, made from the brush when there is none yet. A copy that cannot be
// made leaves the flip out: the user's brush is never flipped.
static ImageRecord* FlippedCopy(ImageRecord* brush, ImageRecord* copy, const int32_t* flips, int32_t i)
{
    if (!copy) copy = FlipperCopy(brush);
    int32_t bits;
    if (flips) bits = flips[i] & 3;
    else {
        // Both draws are taken even if only one direction is random or the copy failed, so each
        // call uses the same share of the random sequence. Bit 0 decides the horizontal flip, bit
        // 1 the vertical.
        bits = RandomNext() & 1;
        bits |= (RandomNext() & 2);
    }
    if (!copy) return nullptr;
    // The low four bits govern the horizontal flip and the high four the vertical, each fixed or
    // random. Mode 0x41 flips each stamp horizontally, and vertically only those whose bit 1 is
    // set.
    const int32_t low = StrokeFlipMode & 0x0F, high = StrokeFlipMode & 0xF0;
    const int horizontal = low == 1 || (low == 4 && (bits & 1));
    const int vertical = high == 0x20 || (high == 0x40 && (bits & 2));
    if (!horizontal && !vertical) return copy;
    if (ImageLock(copy)) return copy;
    FlipRows(copy, horizontal, vertical);
    ImageUnlock(copy);
    int32_t dx, dy;
    LayerDrift(copy, &dx, &dy);
    // Mirrors the layer's position about the master's centre as well as its pixels. A drift of 5
    // must become -5, so an OffsetX of 35 goes to 25.
    if (horizontal) copy->OffsetX -= 2 * dx;
    if (vertical) copy->OffsetY -= 2 * dy;
    return copy;
}

// The turn of stamp i in whole turns, by the rotation mode.
static float RotationTurns(const ShapePoint* points, const int32_t* rotations, int32_t i)
{
    float lo = StrokeRotate1 < StrokeRotate2 ? StrokeRotate1 : StrokeRotate2;
    float span = fabsf(StrokeRotate2 - StrokeRotate1), t = StrokeT(i);
    switch (StrokeRotationMode) {
    case 1: return StrokeRotate1 / 360.0f;
    case 2: {
        // Angle is in radians and is turned into whole turns here. Its minus sign cancels the one
        // StrokeTransformBrush applies, so the angle reaches RotatedCopy with its own sign; the
        // random part is added on top.
        float z = points ? points[i].Angle : 0.0f;
        return -(z / (2.0f * 3.14159265359f)) + StrokeQ(rotations, i) * span / 360.0f + lo / 360.0f;
    }
    // With 0 and 90 degrees, the middle of the stroke (t = 0.5) gives 0.125 turns. Mode 4 sweeps
    // the same range with the opposite sign.
    case 3: return t * span / 360.0f + lo / 360.0f;
    case 4: return -(t * span / 360.0f + lo / 360.0f);
    case 5: return StrokeQ(rotations, i) * span / 360.0f + lo / 360.0f;
    default: return 0.0f;
    }
}

// The rotter: a square big enough for any angle, each pixel the bilinear sum of the source's
// neighbours that lie inside it, so the edges fade to transparent.
static ImageRecord* RotatedCopy(ImageRecord* source, float theta)
{
    const int32_t w = source->Width, h = source->Height;
    // The factor is a little over the square root of 2, so a square's diagonal fits: a side of 100
    // has a diagonal of about 141.4 and gets 143.
    const int32_t side = (int32_t)((float)(w > h ? w : h) * 1.43f);
    if (side < 1) return nullptr;
    ImageRecord* rotter = ImageCreateForCopy(side, side, "rotter");
    if (!rotter) return nullptr;
    if (ImageLock(rotter)) {
        ImageDestroy(rotter);
        return nullptr;
    }
    int32_t dx, dy;
    LayerDrift(source, &dx, &dy);
    // The turn is about the master's centre, expressed in the source's own pixels. A 40 wide layer
    // with a drift of 5 turns about column 15, not 20.
    const float cx = (float)(w / 2 - dx), cy = (float)(h / 2 - dy);
    const float c = cosf(theta), s = sinf(theta);
    const uint8_t* src = source->Pixels;
    for (int32_t uy = 0; uy < side; uy++) {
        uint8_t* out = rotter->Pixels + (size_t)uy * side * 4;
        const float b = (float)(uy - side / 2);
        for (int32_t ux = 0; ux < side; ux++, out += 4) {
            const float a = (float)(ux - side / 2);
            // Works backwards from each output pixel to the source point it shows, so the result
            // has no holes, as moving source pixels forward would leave.
            const float sx = c * a - s * b + cx, sy = s * a + c * b + cy;
            const float fx = floorf(sx), fy = floorf(sy);
            int32_t sum[4] = {0, 0, 0, 0};
            // A corner at -1 still passes because its right or lower neighbour can lie inside the
            // source. The test also keeps the casts to int32_t below in range.
            if (fx > -2.0f && fy > -2.0f && fx < (float)w && fy < (float)h) {
                const int32_t ix = (int32_t)fx, iy = (int32_t)fy;
                const float jx = sx - fx, jy = sy - fy;
                const float weight[4] = {(1.0f - jx) * (1.0f - jy), jx * (1.0f - jy), (1.0f - jx) * jy, jx * jy};
                for (int k = 0; k < 4; k++) {
                    // Bit 0 of k steps one column right and bit 1 one row down, matching the order
                    // of the weights. Neighbours outside the source add nothing.
                    const int32_t nx = ix + (k & 1), ny = iy + (k >> 1);
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const uint8_t* p = src + ((size_t)ny * w + nx) * 4;
                    // Each share is truncated before it is added, so a flat 255 sampled halfway
                    // between four pixels gives 4 * 63 = 252.
                    for (int ch = 0; ch < 4; ch++) sum[ch] += (int32_t)((float)p[ch] * weight[k]);
                }
            }
            for (int ch = 0; ch < 4; ch++) out[ch] = (uint8_t)(sum[ch] > 255 ? 255 : sum[ch]);
        }
    }
    ImageUnlock(rotter);
    CopyLayerFields(rotter, source);
    // Must follow CopyLayerFields, which has just written the source's value; the new corners are
    // transparent even if the source had no alpha.
    rotter->HasAlpha = 1;
    rotter->OffsetX -= (side - w) / 2;
    rotter->OffsetY -= (side - h) / 2;
    return rotter;
}

ImageRecord* StrokeTransformBrush(const ShapePoint* points, ImageRecord* brush, const int32_t* sizes, int32_t i,
                                  const int32_t* rotations, const int32_t* flips)
{
    // Size, flip and rotation each build on the copy from the step before. With null tables that
    // is also the order of the random draws. The caller owns a non-null result and frees it with
    // StrokeDestroyCopy.
    if (!brush || !brush->Pixels) return nullptr;
    ImageRecord* copy = SizedCopy(brush, sizes, i);
    // Mode 0x10 matches neither the fixed nor the random flips, so it skips both the copy and the
    // draws.
    if (StrokeFlipMode != 0x10) copy = FlippedCopy(brush, copy, flips, i);
    if (StrokeRotationMode == 0) return copy;
    // Whole turns are dropped, so a multiple of 360 degrees gives no rotation at all.
    float turns = RotationTurns(points, rotations, i);
    if (std::isfinite(turns)) turns -= truncf(turns);
    const float theta = (float)-(turns * 6.283185307958764);
    if (theta == 0.0f || !std::isfinite(theta)) return copy;
    ImageRecord* source = copy ? copy : brush;
    // The brush arrives locked but a copy does not, so only the copy is locked for reading. If
    // that or the rotation fails, the sized or flipped copy is still used.
    if (copy && ImageLock(copy)) return copy;
    ImageRecord* rotter = RotatedCopy(source, theta);
    if (copy) ImageUnlock(copy);
    if (!rotter) return copy;
    StrokeDestroyCopy(copy);
    return rotter;
}

// Where the stamp's top left corner falls in the image.
static void StampCorner(const ShapePoint* points, int32_t i, int32_t w, int32_t h, int32_t ax, int32_t ay, int32_t* px,
                        int32_t* py)
{
    // Coordinates from -1 to 1 span the image: at a width of 200, X = 0.5 falls at 50 + 100 = 150.
    // The anchor ax, ay is then taken off to reach the corner.
    float x = points[i].X * 0.5f * (float)w + (float)w * 0.5f;
    float y = points[i].Y * 0.5f * (float)h + (float)h * 0.5f;
    // Points lie across the image; anything far outside (or not a number) paints nothing.
    const float far = 1.0e9f;
    *px = (x > -far && x < far ? (int32_t)x : -2000000000) - ax;
    *py = (y > -far && y < far ? (int32_t)y : -2000000000) - ay;
}

static int32_t Level(void)
{
    // The result is multiplied by a byte to index Div255Table, so it has to stay within 0 to 255.
    return TranLevel < 0 ? 0 : TranLevel > 255 ? 255 : TranLevel;
}

void StrokePlaceAtPoint(const ShapePoint* points, uint8_t*, int32_t w, int32_t h, const uint8_t* brush, int32_t bw,
                        int32_t bh, int32_t ax, int32_t ay, int32_t, int32_t i)
{
    uint8_t* mask = StrokeState.AbsMask;
    // Without a mask there is nothing to gather. With one, the placing of the stamps has to come
    // before StrokePaint, which reads the mask and clears it as it goes.
    if (!mask || !points || !brush) return;
    int32_t px, py;
    StampCorner(points, i, w, h, ax, ay, &px, &py);
    const int32_t level = Level();
    for (int32_t r = 0; r < bh; r++) {
        // Added in 64 bits, so a corner far outside the image cannot overflow and wrap back into
        // it.
        const int64_t y = (int64_t)py + r;
        if (y < 0 || y >= h) continue;
        for (int32_t c = 0; c < bw; c++) {
            const int64_t x = (int64_t)px + c;
            if (x < 0 || x >= w) continue;
            uint8_t v = Div255Table[brush[((size_t)r * bw + c) * 4 + 3] * level];
            uint8_t& m = mask[(size_t)y * w + (size_t)x];
            // Keeps the greatest coverage rather than a sum, so overlapping stamps do not build
            // up: 100, then 180, then 60 leaves 180.
            if (v > m) m = v;
        }
    }
}

static int32_t FadeLevel(int32_t i)
{
    const float t = StrokeT(i);
    // Rises from 0 to 1 at the middle of the stroke and falls back: t = 0.25 gives 0.5 and t = 1
    // gives 0. Mode 3 is strongest in the middle, mode 4 at the ends.
    const float peak = t <= 0.5f ? 2.0f * t : 1.0f - 2.0f * (t - 0.5f);
    switch (StrokeFadeMode) {
    case 1: return (int32_t)((1.0f - t) * 255.0f);
    case 2: return (int32_t)(t * 255.0f);
    case 3: return (int32_t)(peak * 255.0f);
    case 4: return (int32_t)((1.0f - peak) * 255.0f);
    default: return 255;
    }
}

// The stamp's palette colour as R | G << 8 | B << 16.
static uint32_t PaletteColour(int32_t i)
{
    const PaletteRecord* pal = StrokePalette;
    if (!pal) return 0;
    // A Count of 0 means 256 entries, and larger counts are cut to the size of the arrays.
    int32_t n = pal->Count == 0 ? 256 : pal->Count > PALETTE_MAX_ENTRIES ? PALETTE_MAX_ENTRIES : (int32_t)pal->Count;
    auto entry = [pal](int32_t k) {
        return (uint32_t)pal->Red[k] | (uint32_t)pal->Green[k] << 8 | (uint32_t)pal->Blue[k] << 16;
    };
    int32_t k = StrokeState.StampCounter;
    // This writes the shared counter as well as reading it. With 16 entries, a counter of 16 goes
    // back to 0 and gives entry 0. Nothing here advances it.
    if (StrokePaletteWrap) {
        // The counter starts again at the palette's end, so the colours keep cycling.
        if (k >= n || k < 0) k = StrokeState.StampCounter = 0;
        return entry(k);
    }
    // Without wrapping or smoothing, stamps past the palette's end keep its last colour.
    if (!StrokePaletteSmooth) return entry(k >= n ? n - 1 : k < 0 ? 0 : k);
    if (StrokeState.LastIndex <= 0) return entry(n / 2);
    // With 5 entries and LastIndex 8, stamp 3 has t = 0.375 and pos = 1.5, an even mix of entries
    // 1 and 2.
    const float pos = StrokeT(i) * (float)(n - 1);
    int32_t k0 = (int32_t)floorf(pos);
    if (k0 < 0) k0 = 0;
    if (k0 > n - 1) k0 = n - 1;
    // At the last stamp k0 is the last entry and f is 0, so the entry 0 chosen here only keeps the
    // index in range and adds no colour.
    const int32_t k1 = k0 + 1 >= n ? 0 : k0 + 1;
    const float f = pos - (float)k0;
    const uint8_t* planes[3] = {pal->Red, pal->Green, pal->Blue};
    uint32_t out = 0;
    for (int ch = 0; ch < 3; ch++)
        out |= (uint32_t)(int32_t)((float)planes[ch][k0] * (1.0f - f) + (float)planes[ch][k1] * f) << (8 * ch);
    return out;
}

static uint32_t LoadPixel(const uint8_t* p)
{
    uint32_t v;
    // A byte copy works at any address, where reading through a cast pointer would depend on
    // alignment and aliasing rules.
    memcpy(&v, p, 4);
    return v;
}

static void StorePixel(uint8_t* p, uint32_t v)
{
    memcpy(p, &v, 4);
}

// The new colour of one pixel by the colour mode, alpha 255.
static uint32_t StampColour(const uint8_t* brush, const uint8_t* image, uint32_t palette)
{
    if (StrokeColorMode == 2) return palette | 0xFF000000u;
    if (StrokeColorMode != 1) return (uint32_t)brush[0] | (uint32_t)brush[1] << 8 | (uint32_t)brush[2] << 16 | 0xFF000000u;
    // Mode 1 adds the brush to the image, so 200 + 100 makes 300. Both branches below must bring
    // the sums back to 0 to 255, or the shifts would spill into the next channel.
    int32_t r = brush[0] + image[0], g = brush[1] + image[1], b = brush[2] + image[2];
    if (StrokeHueLock) ScaleRgbIntoRange(&r, &g, &b);
    else {
        r = r > 255 ? 255 : r;
        g = g > 255 ? 255 : g;
        b = b > 255 ? 255 : b;
    }
    return (uint32_t)r | (uint32_t)g << 8 | (uint32_t)b << 16 | 0xFF000000u;
}

// The shadow darkens the pixel it falls on by its own grey, at the shadow's blend level.
static void ShadowPixel(uint8_t* pixels, int32_t w, int32_t h, int64_t x, int64_t y, const uint8_t* shadow)
{
    // The offset is applied before the bounds test, so a shadow may fall outside the image while
    // its stamp pixel is inside.
    x += StrokeShadowOffsetX;
    y += StrokeShadowOffsetY;
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = pixels + ((size_t)y * w + (size_t)x) * 4;
    // Multiplying leaves a pixel unchanged under white and black under black; a grey of 128 over
    // 200 gives 100.
    uint32_t dark = (uint32_t)Div255Table[p[0] * shadow[0]] | (uint32_t)Div255Table[p[1] * shadow[1]] << 8 |
                    (uint32_t)Div255Table[p[2] * shadow[2]] << 16 | 0xFF000000u;
    StorePixel(p, CombineResultPixel(LoadPixel(p), dark, StrokeShadowBlend));
}

// A shadow made once for a whole stroke whose stamps all paint the chosen brush as it is.
static ImageRecord* HeldShadow;
// Matched by address alone, so a brush whose pixels change or that is destroyed while held needs
// StrokeReleaseShadow first.
static const ImageRecord* HeldShadowBrush;

void StrokeHoldShadow(ImageRecord* brush)
{
    StrokeReleaseShadow();
    if (!StrokeShadow || !brush) return;
    ImageRecord* shadow = MakeShadowImage(brush);
    if (!shadow) return;
    if (ImageLock(shadow)) {
        ImageDestroy(shadow);
        return;
    }
    // Stored only once locked, which lets StrokeReleaseShadow unlock it without a check. On any
    // earlier return nothing is held and StrokePaint makes a shadow for each stamp.
    HeldShadow = shadow;
    HeldShadowBrush = brush;
}

void StrokeReleaseShadow(void)
{
    if (!HeldShadow) return;
    ImageUnlock(HeldShadow);
    ImageDestroy(HeldShadow);
    HeldShadow = nullptr;
    HeldShadowBrush = nullptr;
}

void StrokePaint(const ShapePoint* points, uint8_t* pixels, int32_t w, int32_t h, const uint8_t* brush, int32_t bw,
                 int32_t bh, int32_t ax, int32_t ay, int32_t, int32_t i, ImageRecord* brushImage)
{
    if (!points || !brush || !pixels) return;
    ImageRecord* shadow = nullptr;
    const int held = StrokeShadow && HeldShadow && brushImage == HeldShadowBrush;
    if (held) shadow = HeldShadow;
    else if (StrokeShadow && brushImage) shadow = MakeShadowImage(brushImage);
    // If the shadow cannot be locked, the stamp is still painted, just without it.
    if (!held && shadow && ImageLock(shadow)) {
        ImageDestroy(shadow);
        shadow = nullptr;
    }
    const int32_t fade = FadeLevel(i), level = Level();
    // Looked up once a stamp and not once a pixel, because PaletteColour may reset the stamp
    // counter.
    const uint32_t palette = StrokeColorMode == 2 ? PaletteColour(i) : 0;
    uint8_t* mask = StrokeState.AbsMask;
    int32_t px, py;
    StampCorner(points, i, w, h, ax, ay, &px, &py);
    for (int32_t r = 0; r < bh; r++) {
        const int64_t y = (int64_t)py + r;
        if (y < 0 || y >= h) continue;
        for (int32_t c = 0; c < bw; c++) {
            const int64_t x = (int64_t)px + c;
            if (x < 0 || x >= w) continue;
            const uint8_t* b = brush + ((size_t)r * bw + c) * 4;
            int32_t cover;
            if (mask) {
                uint8_t& m = mask[(size_t)y * w + (size_t)x];
                // Skips the shadow as well as the colour, so a pixel already painted in this
                // stroke is not darkened again from the same spot.
                if (m == 0) continue;
                cover = 0;
                // Where the brush is transparent the mask value stays, leaving the pixel for a
                // later stamp that does cover it.
                if (b[3]) {
                    cover = Div255Table[Div255Table[m * level] * fade];
                    m = 0;   // each pixel is painted once a stroke
                }
            } else {
                cover = Div255Table[Div255Table[b[3] * level] * fade];
            }
            // The shadow is indexed with the brush's width, so brushImage must be the image whose
            // pixels are passed as brush. It goes on before the colour, and StampColour then reads
            // the darkened pixel.
            if (shadow) ShadowPixel(pixels, w, h, x, y, shadow->Pixels + ((size_t)r * bw + c) * 4);
            uint8_t* p = pixels + ((size_t)y * w + (size_t)x) * 4;
            StorePixel(p, CombineResultPixel(LoadPixel(p), StampColour(b, p, palette), cover));
        }
    }
    // A held shadow stays locked for the next stamps; one made for this stamp ends here.
    if (shadow && !held) {
        ImageUnlock(shadow);
        ImageDestroy(shadow);
    }
}

ImageRecord* MakeShadowImage(ImageRecord* brush)
{
    if (!brush || !brush->Pixels) return nullptr;
    ImageRecord* shadow = ImageCreateForCopy(brush->Width, brush->Height, "shadow");
    if (!shadow) return nullptr;
    if (ImageLock(shadow)) {
        ImageDestroy(shadow);
        return nullptr;
    }
    const int inverted = brush->IsLayer && brush->TransferMode == LAYER_MODE_INVERTED_MASK;
    // Any alpha above 0 counts as solid, and the soft edge comes from the blur alone.
    const uint32_t on = inverted ? 0xFFFFFFFFu : 0xFF000000u, off = inverted ? 0xFF000000u : 0xFFFFFFFFu;
    const size_t n = (size_t)brush->Width * brush->Height;
    for (size_t k = 0; k < n; k++) StorePixel(shadow->Pixels + k * 4, brush->Pixels[k * 4 + 3] ? on : off);
    ImageUnlock(shadow);
    // Called after the unlock because the blur does its own locking. If the blur fails, the
    // silhouette is returned with hard edges.
    BlurShadowImage(shadow, StrokeShadowSoftness);
    return shadow;
}

int BlurShadowImage(ImageRecord* image, int32_t softness)
{
    if (!image) return 0;
    if (softness <= 0) return 0;   // each pixel's only neighbour is itself
    int rc = GaussKernelForTenths(softness);
    if (rc) return rc;
    // The sums are read from an untouched clone; reading the image itself would feed already
    // blurred pixels into their neighbours.
    ImageRecord* tmp = ImageClone(image, 0);
    if (!tmp || ImageLock(tmp) || ImageLock(image)) {
        if (tmp) {
            if (tmp->Pixels) ImageUnlock(tmp);
            ImageDestroy(tmp);
        }
        // The kernel is shared, so each way out after it is made has to free it. A failed clone or
        // lock returns 0 with the image unblurred.
        GaussKernelFree();
        return 0;
    }
    const int32_t w = image->Width, h = image->Height;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            int64_t sums[3];
            int64_t weight = GaussWindowSums(tmp->Pixels, tmp->RowOffsets, w, h, x, y, sums);
            // Leaves the pixel as it was and avoids dividing by zero.
            if (weight == 0) continue;
            uint8_t* p = ImagePixel(image, x, y);
            for (int ch = 0; ch < 3; ch++) p[ch] = (uint8_t)(sums[ch] / weight);
        }
    ImageUnlock(image);
    ImageUnlock(tmp);
    ImageDestroy(tmp);
    GaussKernelFree();
    return 0;
}
