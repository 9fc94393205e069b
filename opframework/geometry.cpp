// The geometry engine's pixel functions: sample the unchanged region where the operation's
// coordinate map points (bilinear, 1/256 steps, edges repeated), gain and blend by the mask;
// on warp layers add the mapping's displacement to the stored positions instead.
#include "opframework/geometry.h"

#include "display/mappixel.h"
#include "display/undo.h"
#include "opframework/opstate.h"

// Both pixel workers clear GeometryOutside, preset the source to the pixel's own position and then
// call RunOp.MapCoords, so a map that writes nothing acts as the identity. GeometrySamplePixel
// reads its source from the undo copy through GeometryBilinear, so pixels already written never
// feed later ones. GeometryMapPixel needs no copy, since it only shifts the position stored in the
// pixel.
thread_local int32_t GeometryOutside;
int32_t GeometryInsertAlpha;


static inline int32_t ClampTo(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// Narrows a 64-bit value before the cast to 32 bits; -1 and 256 stay out of range, so ClampTo
// still ends at 0 or 255.
static inline int64_t ClampWide(int64_t v)
{
    return v < -1 ? -1 : v > 256 ? 256 : v;
}

void GeometryBilinear(const uint8_t* copyPixels, const uint32_t* copyRows, int32_t copyX0, int32_t copyY0,
                      int32_t copyWidth, int32_t copyHeight, double sourceX, double sourceY, int32_t out[4])
{
    // A map that divides by zero must not make the conversions below undefined.
    if (!(sourceX > -1e9 && sourceX < 1e9)) sourceX = sourceX > 0 ? 1e9 : -1e9;
    // The negated test also catches NaN, which fails both comparisons and becomes -1e9.
    if (!(sourceY > -1e9 && sourceY < 1e9)) sourceY = sourceY > 0 ? 1e9 : -1e9;
    // Integer and 1/256 parts by truncation: a negative position's fraction is negative.
    int32_t ix = (int32_t)sourceX, iy = (int32_t)sourceY;
    int32_t u = (int32_t)((sourceX - ix) * 256.0), v = (int32_t)((sourceY - iy) * 256.0);
    int32_t x0 = ClampTo(ix - copyX0, 0, copyWidth - 1);
    int32_t y0 = ClampTo(iy - copyY0, 0, copyHeight - 1);
    int32_t x1 = x0 + 1 < copyWidth ? x0 + 1 : x0;
    int32_t y1 = y0 + 1 < copyHeight ? y0 + 1 : y0;
    // Row entries count pixels, not bytes, hence the factor 4 after adding the column.
    const uint8_t* tl = copyPixels + ((size_t)copyRows[y0] + (size_t)x0) * 4;
    const uint8_t* tr = copyPixels + ((size_t)copyRows[y0] + (size_t)x1) * 4;
    const uint8_t* bl = copyPixels + ((size_t)copyRows[y1] + (size_t)x0) * 4;
    const uint8_t* br = copyPixels + ((size_t)copyRows[y1] + (size_t)x1) * 4;
    int32_t wtl = (256 - u) * (256 - v), wtr = u * (256 - v), wbl = (256 - u) * v, wbr = u * v;
    int32_t sum = wtl + wtr + wbl + wbr;   // 65536
    for (int c = 0; c < 4; c++) {
        int64_t s = ((int64_t)tl[c] * wtl + (int64_t)tr[c] * wtr + (int64_t)bl[c] * wbl + (int64_t)br[c] * wbr) / sum;
        // Negative fractions give negative weights: u = -128, v = 0 with neighbours 200 and 0
        // yields 300, held to 255.
        out[c] = s < 0 ? 0 : s > 255 ? 255 : (int32_t)s;
    }
}

void GeometrySamplePixel(uint8_t* pixel, int32_t x, int32_t y, int32_t level)
{
    if (!RunOp.MapCoords || !UndoCopyPixels) return;
    double sx = x, sy = y;
    int32_t gain = 0;
    GeometryOutside = 0;
    RunOp.MapCoords(x, y, &sx, &sy, &gain);
    int32_t s[4];
    GeometryBilinear(UndoCopyPixels, UndoCopyRows, UndoX0, UndoY0, UndoWidth, UndoHeight, sx, sy, s);
    int32_t m = level, keep = 255 - level, o[4];
    // Level 51 over pixel 100 and sample 200 gives (204 * 100 + 51 * 200) / 255 = 120.
    for (int c = 0; c < 4; c++) o[c] = (keep * pixel[c] + m * s[c]) / 255;
    if (OpAlphaMode) {
        pixel[3] = (uint8_t)o[3];
    } else if (GeometryOutside) {
        // Colour stays as it was, and alpha drops to 0 whatever the mask level.
        if (GeometryInsertAlpha) pixel[3] = 0;
    } else if (gain == 0) {
        for (int c = 0; c < 4; c++) pixel[c] = (uint8_t)o[c];
    } else {
        // The gain scales the blended value, not the sample alone: 100 with gain 51 becomes 120.
        for (int c = 0; c < 3; c++) pixel[c] = (uint8_t)ClampTo((int32_t)ClampWide(o[c] + (int64_t)gain * o[c] / 255), 0, 255);
        pixel[3] = (uint8_t)o[3];
    }
}

void GeometryMapPixel(uint8_t* pixel, int32_t x, int32_t y, int32_t level)
{
    if (!RunOp.MapCoords) return;
    double sx = x, sy = y;
    int32_t gain = 0;
    GeometryOutside = 0;
    RunOp.MapCoords(x, y, &sx, &sy, &gain);
    EncodeMapX(pixel, (float)((double)DecodeMapX(pixel) + sx - x));
    EncodeMapY(pixel, (float)((double)DecodeMapY(pixel) + sy - y));
}

uint32_t NegateMapPixel(uint32_t pixel)
{
    uint8_t p[4] = {(uint8_t)pixel, (uint8_t)(pixel >> 8), (uint8_t)(pixel >> 16), (uint8_t)(pixel >> 24)};
    // Both positions are decoded before the call starts, so encoding into the same bytes is sound.
    EncodeMapPixel(p, -DecodeMapX(p), -DecodeMapY(p));
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
