// The operations that write a second image, the source, into the action image: Merge, Key In
// and Place of the Collage group and Add Images, Multiply, Subtract and Combine of the Math
// group. They share the way to the source (its own pixels, or the unchanged undo copy when
// the source is the action image), the placement setups and a four-neighbour sample.
#include "ops/geometry/geometryops.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "areas/selection.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/transfer.h"
#include "display/imagelist.h"
#include "display/undo.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/colour/colourops.h"
#include "core/luma.h"
#include "ops/colour/neighbourhood.h"
#include "ops/geometry/placedsource.h"
#include "ops/geometry/samplers.h"
#include "services/opids.h"
#include "services/progress.h"
#include "areas/areasettings.h"

int32_t MergeWarpToShape;
int32_t MergeReflect;
int32_t KeyInOnSource = 1;
int32_t KeyInInverse;
int32_t KeyInSoftReplace = 1;
int32_t PlaceOnlyInArea;
int32_t AddImagesMode;   // 0 average, 1 absolute, 2 about grey, 3 cloud, 4..6 one channel
int32_t SubtractOnGray;
int32_t CombineMode;     // 0 keep the lighter, 1 the darker

// ---- Setups ----

static void DefaultSource(void)
{
    if (!SourceImage && ImageList && ImageCount > 0) SourceImage = ImageList[0];
}

int SourcePlacementSetup(ImageRecord* image, int32_t viewIndex)
{
    DefaultSource();
    if (SourceImage == image) OpRegion = {0, 0, image->Width - 1, image->Height - 1};
    OpRegionToWindowBox(viewIndex);
    return 0;
}

int PlaceSetup(ImageRecord* image, int32_t viewIndex)
{
    DefaultSource();
    const ImageRecord* source = SourceImage ? SourceImage : image;
    const int32_t hw = source->Width / 2 > 1 ? source->Width / 2 : 1, hh = source->Height / 2 > 1 ? source->Height / 2 : 1;
    const int32_t cx = SelectionCentre[0], cy = SelectionCentre[1];
    SelectionBox[0] = cx - hw, SelectionBox[1] = cy - hh;
    SelectionBox[2] = cx + source->Width - hw - 1, SelectionBox[3] = cy + source->Height - hh - 1;
    if (source == image) {
        OpRegion = {0, 0, image->Width - 1, image->Height - 1};
    } else {
        OpRegion.Left = ClampInt(SelectionBox[0], 0, image->Width - 1);
        OpRegion.Right = ClampInt(SelectionBox[2], 0, image->Width - 1);
        OpRegion.Top = ClampInt(SelectionBox[1], 0, image->Height - 1);
        OpRegion.Bottom = ClampInt(SelectionBox[3], 0, image->Height - 1);
    }
    OpRegionToWindowBox(viewIndex);
    return 0;
}

// ---- Reading the source ----

int OpenPlacedSource(SourceRead* s)
{
    ImageRecord* source = SourceImage ? SourceImage : ActionImage;
    *s = SourceRead{};
    if (source == ActionImage) {
        // The image as it was before this run, so results never feed back.
        if (CurrentUndoCapture) ImageSetOpaque(CurrentUndoCapture);
        ImageSetOpaque(source);
        s->Pixels = UndoCopyPixels, s->Rows = UndoCopyRows, s->W = UndoWidth, s->H = UndoHeight;
        return s->Pixels && s->W > 0 && s->H > 0 ? 0 : 1;
    }
    if (ImageLock(source)) {
        ShowNumberedMessage(70, 0);
        return 1;
    }
    ImageSetOpaque(source);
    s->Locked = source;
    s->Pixels = source->Pixels, s->Rows = source->RowOffsets, s->W = source->Width, s->H = source->Height;
    return 0;
}

void ClosePlacedSource(SourceRead* s)
{
    if (s->Locked) ImageUnlock(s->Locked);
    s->Locked = nullptr;
}

// A row's progress step: 1 when the user stopped.
static int RowStopped(int32_t y)
{
    return y % 8 == 0 && StepProgress(y - OpRegion.Top);
}

// The background: the pixel's colour, or its alpha three times under the alpha mode.
static void Background(const uint8_t* p, int32_t b[3])
{
    for (int c = 0; c < 3; c++) b[c] = OpAlphaMode ? p[3] : p[c];
}

// A sample of the source: alpha and colour.
struct Sampled {
    int32_t A, C[3];
    int32_t Ix, Iy;   // the whole part of the sample position
};

// The four neighbours (ix, iy) .. (ix + 1, iy + 1) weighted by the 8-bit fractions; a
// neighbour outside the source or transparent brings the background and alpha 0.
static void FourNeighbours(const SourceRead& s, int32_t ix, int32_t iy, int32_t jx, int32_t jy, const int32_t b[3], Sampled* out)
{
    const int64_t w[4] = {(int64_t)(256 - jx) * (256 - jy), (int64_t)jx * (256 - jy), (int64_t)(256 - jx) * jy,
                          (int64_t)jx * jy};
    int64_t sum[4] = {0, 0, 0, 0}, total = 0;
    for (int n = 0; n < 4; n++) {
        const int64_t px = (int64_t)ix + (n & 1), py = (int64_t)iy + (n >> 1);
        const uint8_t* p = px >= 0 && px < s.W && py >= 0 && py < s.H ? SourceAt(s, (int32_t)px, (int32_t)py) : nullptr;
        total += w[n];
        if (p && p[3]) {
            for (int c = 0; c < 3; c++) sum[c] += p[c] * w[n];
            sum[3] += p[3] * w[n];
        } else {
            for (int c = 0; c < 3; c++) sum[c] += b[c] * w[n];
        }
    }
    if (total == 0) total = 1;
    out->A = ClampByte((int32_t)(sum[3] / total));
    for (int c = 0; c < 3; c++) out->C[c] = ClampByte((int32_t)(sum[c] / total));
}

// The source stretched over the selection about its centre.
static void CentreSample(const SourceRead& s, int32_t x, int32_t y, const int32_t b[3], Sampled* out)
{
    const double sx = (double)((s.W + 1) / 2) + (double)(x - SelectionCentre[0]) * s.W / (double)(2 * SelectionRadii[0] > 1 ? 2 * SelectionRadii[0] : 1);
    const double sy = (double)((s.H + 1) / 2) + (double)(y - SelectionCentre[1]) * s.H / (double)(2 * SelectionRadii[1] > 1 ? 2 * SelectionRadii[1] : 1);
    const int32_t ix = (int32_t)sx, iy = (int32_t)sy;
    const int32_t jx = (int32_t)((sx - ix) * 256), jy = (int32_t)((sy - iy) * 256);
    FourNeighbours(s, ix, iy, jx, jy, b, out);
    out->Ix = ix, out->Iy = iy;
}

static int OneToOne(const SourceRead& s)
{
    const int32_t dx = 2 * SelectionRadii[0] > 1 ? 2 * SelectionRadii[0] : 1;
    const int32_t dy = 2 * SelectionRadii[1] > 1 ? 2 * SelectionRadii[1] : 1;
    return std::abs(s.W - dx) < 3 && std::abs(s.H - dy) < 3;
}

// The sample of Add Images, Multiply and Subtract: one to one when the sizes nearly agree.
static void PlacedSample(const SourceRead& s, int oneToOne, int32_t x, int32_t y, const int32_t b[3], Sampled* out)
{
    if (!oneToOne) {
        CentreSample(s, x, y, b, out);
        return;
    }
    const uint8_t* p = SourceAt(s, ClampInt(x - SelectionBox[0], 0, s.W - 1), ClampInt(y - SelectionBox[1], 0, s.H - 1));
    out->A = p[3];
    for (int c = 0; c < 3; c++) out->C[c] = p[c];
}

// The new colour n mixed in at level l over the background; colour or alpha.
static void FinalMix(uint8_t* p, const int32_t n[3], const int32_t b[3], int32_t l)
{
    int32_t v[3];
    for (int c = 0; c < 3; c++) v[c] = (n[c] * l + b[c] * (255 - l)) / 255;
    if (OpAlphaMode) {
        p[3] = (uint8_t)LumaOf((uint8_t)v[0], (uint8_t)v[1], (uint8_t)v[2]);
        return;
    }
    for (int c = 0; c < 3; c++) p[c] = (uint8_t)v[c];
}

// The three arithmetic operations: the new colour from the sample and the background.
typedef void (*ArithmeticFn)(const Sampled& s, const int32_t b[3], int32_t n[3]);

static void AddColours(const Sampled& s, const int32_t b[3], int32_t n[3])
{
    const int32_t g = (s.C[0] + s.C[1] + s.C[2]) / 3;
    for (int c = 0; c < 3; c++) {
        switch (AddImagesMode) {
        case 0: n[c] = ClampByte((s.C[c] + b[c]) / 2); break;
        case 1: n[c] = ClampByte(s.C[c] + b[c]); break;
        case 2: n[c] = ClampByte(s.C[c] + b[c] - 127); break;
        case 3: n[c] = (int32_t)(b[c] + (255.0 - b[c]) / 256.0 * g); break;
        case 4: case 5: case 6: n[c] = c == AddImagesMode - 4 ? ClampByte(g + b[c]) : s.C[c]; break;
        default: n[c] = s.C[c]; break;
        }
    }
}

static void MultiplyColours(const Sampled& s, const int32_t b[3], int32_t n[3])
{
    const float k = 0.003921569f;
    for (int c = 0; c < 3; c++) {
        float v = (float)s.C[c] * ((float)b[c] * k);
        n[c] = ClampByte((int32_t)v);
    }
}

static void SubtractColours(const Sampled& s, const int32_t b[3], int32_t n[3])
{
    for (int c = 0; c < 3; c++) n[c] = SubtractOnGray ? ClampByte(b[c] + 127 - s.C[c]) : ClampByte(std::abs(s.C[c] - b[c]));
}

// ---- Spans of plain arithmetic ----
// One to one over opaque source pixels at mask 255 the mix takes the new colour itself and
// the alpha stays, so Add Images' first three modes and Subtract go a span at a time.

enum { SPAN_NONE, SPAN_AVERAGE, SPAN_ADD, SPAN_ADD_GREY, SPAN_DIFFERENCE, SPAN_SUBTRACT_GREY };

static int SpanKind(ArithmeticFn colours)
{
    if (OpAlphaMode) return SPAN_NONE;
    if (colours == AddColours) return AddImagesMode == 0 ? SPAN_AVERAGE : AddImagesMode == 1 ? SPAN_ADD : AddImagesMode == 2 ? SPAN_ADD_GREY : SPAN_NONE;
    if (colours == SubtractColours) return SubtractOnGray ? SPAN_SUBTRACT_GREY : SPAN_DIFFERENCE;
    return SPAN_NONE;
}

// The new colour channel from source s and background b, as AddColours and SubtractColours give it.
static inline int32_t SpanChannel(int kind, int32_t s, int32_t b)
{
    switch (kind) {
    case SPAN_AVERAGE: return (s + b) / 2;
    case SPAN_ADD: return ClampByte(s + b);
    case SPAN_ADD_GREY: return ClampByte(s + b - 127);
    case SPAN_DIFFERENCE: return std::abs(s - b);
    default: return ClampByte(b + 127 - s);
    }
}

#if defined(__SSE2__)
// Eight channels in 16 bits: the same sums, saturated to bytes by the pack.
static inline __m128i SpanLanes(int kind, __m128i s, __m128i b)
{
    const __m128i grey = _mm_set1_epi16(127);
    switch (kind) {
    case SPAN_AVERAGE: return _mm_srli_epi16(_mm_add_epi16(s, b), 1);
    case SPAN_ADD: return _mm_add_epi16(s, b);
    case SPAN_ADD_GREY: return _mm_sub_epi16(_mm_add_epi16(s, b), grey);
    case SPAN_DIFFERENCE: return _mm_max_epi16(_mm_sub_epi16(s, b), _mm_sub_epi16(b, s));
    default: return _mm_sub_epi16(_mm_add_epi16(b, grey), s);
    }
}
#endif

// count pixels p from source pixels q; p's alpha is kept.
static void ArithmeticSpan(int kind, uint8_t* p, const uint8_t* q, int32_t count)
{
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32((int)0xFF000000u);
    for (; i + 4 <= count; i += 4) {
        const __m128i b = _mm_loadu_si128((const __m128i*)(p + (size_t)i * 4));
        const __m128i s = _mm_loadu_si128((const __m128i*)(q + (size_t)i * 4));
        const __m128i lo = SpanLanes(kind, _mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i hi = SpanLanes(kind, _mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(b, zero));
        const __m128i n = _mm_packus_epi16(lo, hi);
        _mm_storeu_si128((__m128i*)(p + (size_t)i * 4), _mm_or_si128(_mm_andnot_si128(alpha, n), _mm_and_si128(alpha, b)));
    }
#endif
    for (; i < count; i++)
        for (int c = 0; c < 3; c++) p[(size_t)i * 4 + c] = (uint8_t)SpanChannel(kind, q[(size_t)i * 4 + c], p[(size_t)i * 4 + c]);
}

// How many pixels from x on take the span: fully selected, inside the source's columns one to
// one, and over opaque source pixels.
static int32_t SpanLength(const uint8_t* maskRow, const uint8_t* sourceRow, int32_t x, int32_t last, int32_t sx)
{
    int32_t n = 0;
    while (x + n <= last && maskRow[x + n] == 255 && sourceRow[(size_t)(sx + n) * 4 + 3] == 255) n++;
    return n;
}

static int ArithmeticRun(uint8_t* pixels, uint8_t* mask, ArithmeticFn colours)
{
    ImageRecord* image = ActionImage;
    if (!image || !pixels || !mask) return 1;
    SourceRead s;
    if (OpenPlacedSource(&s)) return 1;
    const int oneToOne = OneToOne(s);
    const int kind = oneToOne ? SpanKind(colours) : SPAN_NONE;
    // The columns that read the source one to one, without the clamp at its edges.
    const int32_t spanLeft = std::max(OpRegion.Left, SelectionBox[0]);
    const int32_t spanRight = std::min(OpRegion.Right, (int32_t)std::min<int64_t>((int64_t)SelectionBox[0] + s.W - 1, INT32_MAX));
    for (int32_t y = OpRegion.Top; y <= OpRegion.Bottom; y++) {
        if (RowStopped(y)) {
            ClosePlacedSource(&s);
            return 1;
        }
        const uint8_t* maskRow = mask + image->RowOffsets[y];
        const uint8_t* sourceRow = SourceAt(s, 0, ClampInt(y - SelectionBox[1], 0, s.H - 1));
        for (int32_t x = OpRegion.Left; x <= OpRegion.Right; x++) {
            const int32_t m = maskRow[x];
            if (!m) continue;
            uint8_t* p = ImagePixel(image, x, y);
            if (kind != SPAN_NONE && m == 255 && x >= spanLeft && x <= spanRight) {
                const int32_t n = SpanLength(maskRow, sourceRow, x, spanRight, x - SelectionBox[0]);
                if (n > 0) {
                    ArithmeticSpan(kind, p, sourceRow + (size_t)(x - SelectionBox[0]) * 4, n);
                    x += n - 1;
                    continue;
                }
            }
            int32_t b[3], n[3];
            Background(p, b);
            Sampled q;
            PlacedSample(s, oneToOne, x, y, b, &q);
            if (!q.A) continue;
            colours(q, b, n);
            FinalMix(p, n, b, q.A * m / 255);
        }
    }
    ClosePlacedSource(&s);
    return 0;
}

int AddImagesWorker(uint8_t* pixels, uint8_t* mask)
{
    return ArithmeticRun(pixels, mask, AddColours);
}

int MultiplyWorker(uint8_t* pixels, uint8_t* mask)
{
    return ArithmeticRun(pixels, mask, MultiplyColours);
}

int SubtractWorker(uint8_t* pixels, uint8_t* mask)
{
    return ArithmeticRun(pixels, mask, SubtractColours);
}

// ---- Key In ----

// How far the key test colour k lies from the key colour: 0 .. 255.
static int32_t KeyDistance(const int32_t k[3])
{
    int32_t d[3];
    for (int c = 0; c < 3; c++) {
        d[c] = std::abs(k[c] - KeyColor[c]) * 255 / (KeyRgbRange[c] > 1 ? KeyRgbRange[c] : 1);
        if (d[c] > 255) return 255;
    }
    return ClampByte((IntSqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) + 1) / 3);
}

int KeyInWorker(uint8_t* pixels, uint8_t* mask)
{
    ImageRecord* image = ActionImage;
    if (!image || !pixels || !mask) return 1;
    SourceRead s;
    if (OpenPlacedSource(&s)) return 1;
    for (int32_t y = OpRegion.Top; y <= OpRegion.Bottom; y++) {
        if (RowStopped(y)) {
            ClosePlacedSource(&s);
            return 1;
        }
        for (int32_t x = OpRegion.Left; x <= OpRegion.Right; x++) {
            const int32_t m = mask[(size_t)image->RowOffsets[y] + (size_t)x];
            if (!m) continue;
            uint8_t* p = ImagePixel(image, x, y);
            int32_t b[3], k[3] = {0, 0, 0};
            Background(p, b);
            Sampled q;
            CentreSample(s, x, y, b, &q);
            if (KeyInOnSource) {
                if (q.Ix >= 0 && q.Ix < s.W && q.Iy >= 0 && q.Iy < s.H)
                    for (int c = 0; c < 3; c++) k[c] = SourceAt(s, q.Ix, q.Iy)[c];
            } else {
                for (int c = 0; c < 3; c++) k[c] = p[c];
            }
            const int32_t d = KeyDistance(k);
            int32_t key = d;
            if ((KeyInInverse != 0) == (KeyInOnSource != 0)) key = 255 - d;
            else if (!KeyInSoftReplace && key < 255) key = 0;
            if (!q.A) continue;
            int32_t l = q.A * m / 255;
            if (KeyInSoftReplace) l = l * key / 255;
            else if (key == 0) l = 0;
            FinalMix(p, q.C, b, l);
        }
    }
    ClosePlacedSource(&s);
    return 0;
}

// ---- Merge ----

static inline uint32_t Word(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

// The mask's extent [*l, *r] in row y, or the box centre when the row holds none.
static void MaskExtent(const ImageRecord* image, const uint8_t* mask, int32_t y, int32_t* l, int32_t* r)
{
    *l = SelectionBox[2], *r = SelectionBox[0];
    for (int32_t x = OpRegion.Left; x <= OpRegion.Right; x++)
        if (mask[(size_t)image->RowOffsets[y] + (size_t)x]) {
            if (x < *l) *l = x;
            if (x > *r) *r = x;
        }
    if (*r <= *l) *l = (SelectionBox[2] + SelectionBox[0]) / 2, *r = *l + 1;
}

// The opaque extent [*l, *r] of source row sr, or its middle column when it has none.
static void SourceExtent(const SourceRead& s, int32_t sr, int32_t* l, int32_t* r)
{
    *l = s.W - 1, *r = 0;
    for (int32_t x = 0; x < s.W; x++)
        if (SourceAt(s, x, sr)[3]) {
            if (x < *l) *l = x;
            if (x > *r) *r = x;
        }
    if (*r < *l) *l = *r = s.W / 2;
}

static int32_t MergeSourceRow(const SourceRead& s, int32_t y)
{
    const int32_t t = y - OpRegion.Top;
    if (!TextureTile) {
        const int32_t span = OpRegion.Bottom - OpRegion.Top > 1 ? OpRegion.Bottom - OpRegion.Top : 1;
        return (int32_t)((int64_t)t * (s.H - 1) / span);
    }
    const int32_t r = t % s.H;
    return MergeReflect && (t / s.H) % 2 ? s.H - 1 - r : r;
}

static double MergeSourceColumn(const SourceRead& s, int32_t x, int32_t l, int32_t r, int32_t sl, int32_t sr)
{
    const int32_t u = x - OpRegion.Left;
    if (TextureTile) {
        const int32_t c = u % s.W;
        return !MergeWarpToShape && MergeReflect && (u / s.W) % 2 ? s.W - 1 - c : c;
    }
    if (MergeWarpToShape) return sl + (double)(x - l) * (sr - sl) / (double)(r - l);
    const int32_t span = SelectionBox[2] - SelectionBox[0] > 1 ? SelectionBox[2] - SelectionBox[0] : 1;
    return (double)(x - SelectionBox[0]) * (s.W - 1) / (double)span;
}

int MergeWorker(uint8_t* pixels, uint8_t* mask)
{
    ImageRecord* image = ActionImage;
    if (!image || !pixels || !mask) return 1;
    SourceRead s;
    if (OpenPlacedSource(&s)) return 1;
    for (int32_t y = OpRegion.Top; y <= OpRegion.Bottom; y++) {
        if (RowStopped(y)) {
            ClosePlacedSource(&s);
            return 1;
        }
        const int32_t row = MergeSourceRow(s, y);
        int32_t l = 0, r = 1, sl = 0, sr = 0;
        if (MergeWarpToShape) {
            MaskExtent(image, mask, y, &l, &r);
            SourceExtent(s, ClampInt(row, 0, s.H - 1), &sl, &sr);
        }
        for (int32_t x = OpRegion.Left; x <= OpRegion.Right; x++) {
            const int32_t m = mask[(size_t)image->RowOffsets[y] + (size_t)x];
            if (!m) continue;
            uint8_t* p = ImagePixel(image, x, y);
            const double sx = MergeSourceColumn(s, x, l, r, sl, sr);
            const int32_t ix = (int32_t)sx, jx = (int32_t)((sx - ix) * 256);
            int32_t b[3];
            Background(p, b);
            Sampled q;
            FourNeighbours(s, ix, row, jx, 0, b, &q);
            if (!q.A) continue;
            const uint32_t fresh = (uint32_t)q.C[0] | (uint32_t)q.C[1] << 8 | (uint32_t)q.C[2] << 16 | (uint32_t)q.A << 24;
            const uint32_t v = CombineResultPixel(Word(p), fresh, m);
            memcpy(p, &v, 4);
        }
    }
    ClosePlacedSource(&s);
    return 0;
}

// ---- Place ----

int PlaceWorker(uint8_t* pixels, uint8_t* mask)
{
    ImageRecord* image = ActionImage;
    if (!image || !pixels || !mask) return 1;
    SourceRead s;
    if (OpenPlacedSource(&s)) return 1;
    const int32_t cx = SelectionCentre[0], cy = SelectionCentre[1];
    for (int32_t y = OpRegion.Top; y <= OpRegion.Bottom; y++) {
        if (RowStopped(y)) {
            ClosePlacedSource(&s);
            return 1;
        }
        const int32_t sr = ClampInt((s.H + 1) / 2 + (y - cy), 0, s.H - 1);
        for (int32_t x = OpRegion.Left; x <= OpRegion.Right; x++) {
            const int32_t l = PlaceOnlyInArea ? mask[(size_t)image->RowOffsets[y] + (size_t)x] : 255;
            if (!l) continue;
            const uint8_t* q = SourceAt(s, ClampInt((s.W + 1) / 2 + (x - cx), 0, s.W - 1), sr);
            if (!q[3]) continue;
            uint8_t* p = ImagePixel(image, x, y);
            const uint32_t v = CombineResultPixel(Word(p), Word(q), q[3] * l / 255);
            memcpy(p, &v, 4);
        }
    }
    ClosePlacedSource(&s);
    return 0;
}

// ---- Combine ----

uint32_t CombineWorker(uint32_t pixel, int32_t x, int32_t y)
{
    const uint32_t q = SampleSourceStretched(x, y);
    const int32_t s = (int32_t)(q & 0xFF) + (int32_t)(q >> 8 & 0xFF) + (int32_t)(q >> 16 & 0xFF);
    const int32_t p = (int32_t)(pixel & 0xFF) + (int32_t)(pixel >> 8 & 0xFF) + (int32_t)(pixel >> 16 & 0xFF);
    if (CombineMode == 0 && s > p) return q;
    if (CombineMode == 1 && s < p) return q;
    return pixel;
}

// ---- Descriptor rows ----

static const OpRowSpec MergeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&MergeWarpToShape, nullptr, 13310, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Warp to Shape"
    {&MergeReflect, nullptr, 13311, PARAM_INT, 0, 1, 0, 1, 0, ""},       // (no caption text)
    {&TextureTile, nullptr, 13320, PARAM_INT, 0, 100, 0, 1, 0, ""},      // "Tile Source"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpFillRow MergeFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6011, 13310, 0, nullptr},
    {PANEL_FILL_CHECK, 6021, 13320, 0, nullptr},
    {PANEL_FILL_CHECK, 6031, 13311, 0, nullptr},
    {PANEL_FILL_SOURCE, 6500, 0, 0, nullptr},
};
static const OpCommandRow MergeCommands[] = {
    PanelCheck(6011, 13310),
    PanelCheck(6021, 13320),
    PanelCheck(6031, 13311),
    PanelTrend(6012, 13310),
    PanelTrend(6022, 13320),
    PanelSimple(6500, PCK_SOURCE),
    PanelSimple(6502, PCK_LOAD_SOURCE),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char MergePanel[] = R"panel(caption "Merge"
    text 6501 "Source Image"
    combo 6500 ""
    button 6502 "Load Source"
    check 6011 "Warp to new Shape" 6012
    check 6021 "Tile" 6022
    check 6031 "Reflect"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec MergeKeywords[] = {
    // keyword, count, runs, arguments
    {"MERGE", 3, 1, {KwFlag(0), KwFlag(1), KwFlag(2)}},
};
extern const OpSpec MergeOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_MERGE, {"MergDlg", MergePanel, nullptr, MergeFill, MergeCommands}, OPF_NEEDS_SOURCE | OPF_KEEPS_TO_AREA,
    {SourcePlacementSetup, nullptr, ApplyWholeImage, MergeWorker, nullptr, nullptr, nullptr},
    {},
    MergeRows, MergeKeywords};

static const OpRowSpec KeyInRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&KeyColor[0], nullptr, 13810, PARAM_INT, 0, 255, 0, 255, 0, ""},      // "Red"
    {&KeyColor[1], nullptr, 13820, PARAM_INT, 0, 255, 0, 255, 0, ""},      // "Green"
    {&KeyColor[2], nullptr, 13830, PARAM_INT, 0, 255, 0, 255, 0, ""},      // "Blue"
    {&KeyRgbRange[0], nullptr, 13840, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Red Range"
    {&KeyRgbRange[1], nullptr, 13850, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Green Range"
    {&KeyRgbRange[2], nullptr, 13860, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Blue Range"
    {&KeyInOnSource, nullptr, 13870, PARAM_INT, 0, 1, 0, 1, 0, ""},        // "On Source"
    {&KeyInInverse, nullptr, 13880, PARAM_INT, 0, 1, 0, 1, 0, ""},         // "Inverse"
    {&KeyInSoftReplace, nullptr, 13890, PARAM_INT, 0, 1, 0, 1, 0, ""},     // "Soft Replace"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow KeyInBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6204, 6206, 13840, 0, 0, 0, nullptr},  // Red Range
    {6212, 6214, 13850, 0, 0, 0, nullptr},  // Green Range
    {6220, 6222, 13860, 0, 0, 0, nullptr},  // Blue Range
};
static const OpFillRow KeyInFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6080, 13870, 0, nullptr},
    {PANEL_FILL_CHECK, 6011, 13880, 0, nullptr},
    {PANEL_FILL_CHECK, 6021, 13890, 0, nullptr},
    {PANEL_FILL_SOURCE, 6500, 0, 0, nullptr},
};
static const OpCommandRow KeyInCommands[] = {
    PanelCheck(6080, 13870),
    PanelCheck(6011, 13880),
    PanelCheck(6021, 13890),
    PanelTrend(6081, 13870),
    PanelTrend(6012, 13880),
    PanelTrend(6022, 13890),
    PanelTrend(6208, 13840),
    PanelTrend(6216, 13850),
    PanelTrend(6224, 13860),
    PanelColorAt(6602, KeyColor),
    PanelSimple(6500, PCK_SOURCE),
    PanelSimple(6502, PCK_LOAD_SOURCE),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char KeyInPanel[] = R"panel(caption "Key In"
    text 6501 "Source Image"
    combo 6500 ""
    button 6502 "Load Source"
    button 6602 "Set Color"
    swatch 6600
    text 6073 "Key Range"
    row 6204 6206 6202 6208 "Red"
    row 6212 6214 6210 6216 "Green"
    row 6220 6222 6218 6224 "Blue"
    check 6080 "Key on Source" 6081
    check 6011 "Inverse color key" 6012
    check 6021 "Soft Color Replacement" 6022
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec KeyInKeywords[] = {
    // keyword, count, runs, arguments
    {"KEYIN", 9, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3), KwInt(4), KwInt(5), KwFlag(6), KwFlag(7), KwFlag(8)}},
};
extern const OpSpec KeyInOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_KEY_IN, {"KeyinDlg", KeyInPanel, KeyInBars, KeyInFill, KeyInCommands}, OPF_NEEDS_SOURCE | OPF_KEEPS_TO_AREA,
    {SourcePlacementSetup, nullptr, ApplyWholeImage, KeyInWorker, nullptr, nullptr, nullptr},
    {},
    KeyInRows, KeyInKeywords};

static const OpRowSpec PlaceRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&PlaceOnlyInArea, nullptr, 13410, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Only in Area"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpFillRow PlaceFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6011, 13410, 0, nullptr},
    {PANEL_FILL_SOURCE, 6500, 0, 0, nullptr},
};
static const OpCommandRow PlaceCommands[] = {
    PanelCheck(6011, 13410),
    PanelTrend(6012, 13410),
    PanelSimple(6500, PCK_SOURCE),
    PanelSimple(6502, PCK_LOAD_SOURCE),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char PlacePanel[] = R"panel(caption "Place"
    text 6501 "Source Image"
    combo 6500 ""
    button 6502 "Load Source"
    check 6011 "Only Place in Area Selected" 6012
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec PlaceKeywords[] = {
    // keyword, count, runs, arguments
    {"PLACE", 1, 1, {KwInt(0)}},
};
extern const OpSpec PlaceOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_PLACE, {"PlaceDlg", PlacePanel, nullptr, PlaceFill, PlaceCommands}, OPF_NEEDS_SOURCE,
    {PlaceSetup, nullptr, ApplyWholeImage, PlaceWorker, nullptr, nullptr, nullptr},
    {},
    PlaceRows, PlaceKeywords};

// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpFillRow MultiplyFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_SOURCE, 6500, 0, 0, nullptr},
};
static const OpCommandRow MultiplyCommands[] = {
    PanelSimple(6500, PCK_SOURCE),
    PanelSimple(6502, PCK_LOAD_SOURCE),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char MultiplyPanel[] = R"panel(caption "Multiply"
    text 6501 "Source Image"
    combo 6500 ""
    button 6502 "Load Source"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec MultiplyKeywords[] = {
    // keyword, count, runs, arguments
    {"MULTIPLY", OP_KEYWORD_STATEMENT, 1, {}},
};
extern const OpSpec MultiplyOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_MULTIPLY, {"MulDlg", MultiplyPanel, nullptr, MultiplyFill, MultiplyCommands}, OPF_NEEDS_SOURCE | OPF_KEEPS_TO_AREA,
    {SourcePlacementSetup, nullptr, ApplyWholeImage, MultiplyWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, MultiplyKeywords};

static const OpRowSpec AddImagesRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&AddImagesMode, nullptr, 13010, 0, 0, 2, 0, 2, 0, ""},   // "On Gray"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpFillRow AddImagesFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_RADIO, 6011, 13010, 0, nullptr},
    {PANEL_FILL_RADIO, 6012, 13010, 1, nullptr},
    {PANEL_FILL_RADIO, 6013, 13010, 2, nullptr},
    {PANEL_FILL_RADIO, 6015, 13010, 3, nullptr},
    {PANEL_FILL_SOURCE, 6500, 0, 0, nullptr},
};
static const OpCommandRow AddImagesCommands[] = {
    PanelRadio(6011, 13010, 0),
    PanelRadio(6012, 13010, 1),
    PanelRadio(6013, 13010, 2),
    PanelRadio(6015, 13010, 3),
    PanelTrend(6014, 13010),
    PanelSimple(6500, PCK_SOURCE),
    PanelSimple(6502, PCK_LOAD_SOURCE),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char AddImagesPanel[] = R"panel(caption "Add Images"
    text 6501 "Source Image"
    combo 6500 ""
    button 6502 "Load Source"
    radiogroup 6011 "Add and average" 6014
    radio 6012 "Absolute add"
    radio 6013 "Add about gray"
    radio 6015 "Cloud Insertion"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec AddImagesKeywords[] = {
    // keyword, count, runs, arguments
    {"ADD", 1, 1, {KwInt(0)}},
};
extern const OpSpec AddImagesOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_ADD_IMAGES, {"AddDlg", AddImagesPanel, nullptr, AddImagesFill, AddImagesCommands}, OPF_NEEDS_SOURCE | OPF_KEEPS_TO_AREA,
    {SourcePlacementSetup, nullptr, ApplyWholeImage, AddImagesWorker, nullptr, nullptr, nullptr},
    {},
    AddImagesRows, AddImagesKeywords};

static const OpRowSpec SubtractRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&SubtractOnGray, nullptr, 13110, 0, 0, 1, 0, 1, 0, ""},   // "On Gray"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpFillRow SubtractFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6011, 13110, 0, nullptr},
    {PANEL_FILL_SOURCE, 6500, 0, 0, nullptr},
};
static const OpCommandRow SubtractCommands[] = {
    PanelCheck(6011, 13110),
    PanelTrend(6012, 13110),
    PanelSimple(6500, PCK_SOURCE),
    PanelSimple(6502, PCK_LOAD_SOURCE),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char SubtractPanel[] = R"panel(caption "Subtract Images"
    text 6501 "Source Image"
    combo 6500 ""
    button 6502 "Load Source"
    check 6011 "Signed; On Gray" 6012
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec SubtractKeywords[] = {
    // keyword, count, runs, arguments
    {"SUBTRACT", 1, 1, {KwInt(0)}},
};
extern const OpSpec SubtractOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_SUBTRACT, {"SubDlg", SubtractPanel, nullptr, SubtractFill, SubtractCommands}, OPF_NEEDS_SOURCE | OPF_KEEPS_TO_AREA,
    {SourcePlacementSetup, nullptr, ApplyWholeImage, SubtractWorker, nullptr, nullptr, nullptr},
    {},
    SubtractRows, SubtractKeywords};

static const OpRowSpec CombineRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&CombineMode, nullptr, 13120, 0, 0, 1, 0, 1, 0, ""},   // "Mode"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpFillRow CombineFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_RADIO, 6011, 13120, 0, nullptr},
    {PANEL_FILL_RADIO, 6012, 13120, 1, nullptr},
    {PANEL_FILL_SOURCE, 6500, 0, 0, nullptr},
};
static const OpCommandRow CombineCommands[] = {
    PanelRadio(6011, 13120, 0),
    PanelRadio(6012, 13120, 1),
    PanelTrend(6014, 13120),
    PanelSimple(6500, PCK_SOURCE),
    PanelSimple(6502, PCK_LOAD_SOURCE),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char CombinePanel[] = R"panel(caption "Combine Images"
    text 6501 "Source Image"
    combo 6500 ""
    button 6502 "Load Source"
    radiogroup 6011 "Lighter" 6014
    radio 6012 "Darker"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec CombineKeywords[] = {
    // keyword, count, runs, arguments
    {"COMBINE", 1, 1, {KwInt(0)}},
};
extern const OpSpec CombineOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_COMBINE, {"ComDlg", CombinePanel, nullptr, CombineFill, CombineCommands}, OPF_NEEDS_SOURCE | OPF_BANDS,
    {nullptr, nullptr, ApplyColorFunctionAt, CombineWorker, nullptr, nullptr, nullptr},
    {},
    CombineRows, CombineKeywords};
