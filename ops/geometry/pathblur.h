// What Motion Blur, Spiral Blur and Explode share: a sample of the unchanged image taken only
// where it is selected, and the final mix of the path's weighted average with the pixel.
#pragma once
#include <cstdint>

#include "areas/selection.h"
#include "core/luma.h"
#include "core/numeric.h"
#include "display/undo.h"
#include "opframework/opstate.h"

extern int32_t AmountComplement;   // 100 - the running blur's amount

// Sums of one path: red, green and blue (alpha mode: alpha in all three) and the weights.
struct PathSums {
    int64_t S[3];
    int64_t Wt;
};

// Whether image position (sx, sy) lies in the image and in the undo copy; width and height
// are the action image's.
inline bool PathInCopy(int32_t sx, int32_t sy, int32_t width, int32_t height)
{
    const int32_t ux = sx - UndoX0, uy = sy - UndoY0;
    return !(sx < 0 || sx >= width || ux < 0 || ux >= UndoWidth || sy < 0 || sy >= height || uy < 0 ||
             uy >= UndoHeight);
}

// Adds weight w times the undo copy's pixel at image position (sx, sy), which PathInCopy holds.
inline void PathAdd(PathSums& s, int32_t sx, int32_t sy, int32_t w)
{
    const uint8_t* q = UndoCopyPixels + ((size_t)UndoCopyRows[sy - UndoY0] + (size_t)(sx - UndoX0)) * 4;
    if (OpAlphaMode) {
        s.S[0] += (int64_t)w * q[3], s.S[1] += (int64_t)w * q[3], s.S[2] += (int64_t)w * q[3];
    } else {
        s.S[0] += (int64_t)w * q[0], s.S[1] += (int64_t)w * q[1], s.S[2] += (int64_t)w * q[2];
    }
    s.Wt += w;
}

// Adds weight w times the undo copy's pixel at image position (sx, sy) when it lies in the
// image and the copy and is selected; width is the action image's row length.
inline void PathSample(PathSums& s, int32_t sx, int32_t sy, int32_t w, int32_t width, int32_t height)
{
    if (!PathInCopy(sx, sy, width, height)) return;
    if (!SelectionMask[(size_t)sy * (size_t)width + (size_t)sx]) return;
    PathAdd(s, sx, sy, w);
}

// The pixel becomes (v * own + S) / (Wt + own) mixed by amount; nothing when no sample was
// taken. In alpha mode only alpha changes, to the luminance of the three results.
inline void PathFinish(uint8_t* p, const PathSums& s, int32_t own, int32_t amount)
{
    if (s.Wt < 1) return;
    const int64_t d = s.Wt + own;
    int32_t r[3];
    for (int c = 0; c < 3; c++) {
        const int64_t v = OpAlphaMode ? p[3] : p[c];
        const int64_t avg = (v * own + s.S[c]) / d;
        r[c] = ClampByte((int32_t)((avg * amount + v * AmountComplement) / 100));
    }
    if (OpAlphaMode) {
        p[3] = (uint8_t)LumaOf((uint8_t)r[0], (uint8_t)r[1], (uint8_t)r[2]);
        return;
    }
    p[0] = (uint8_t)r[0], p[1] = (uint8_t)r[1], p[2] = (uint8_t)r[2];
}
