// Sample: the selection's mean colour and its spread in R, G, B, H, S and L, optionally made
// the key colour, and the black and white levels that Balance stretches. The same statistics
// serve the colour key's dialog and a pending "Sample Now" outside the drivers.
#include "ops/colour/colourops.h"

#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "areas/selection.h"
#include "core/colormodel.h"
#include "core/image.h"
#include "core/memory.h"
#include "display/customcolor.h"
#include "display/imagelist.h"
#include "opframework/applydrivers.h"
#include "opframework/ophost.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "display/viewtable.h"
#include "services/opids.h"
#include "services/progress.h"
#include "areas/areasettings.h"

int32_t SampleMakeKey = 1;
int32_t SampleExtremes;
int32_t SampleColor[3];
int32_t BalanceBlackLevel;
int32_t BalanceWhiteLevel = 255;
int32_t BalanceLevelSpan = 1;
int32_t BalanceLevelScale = 255000;

static HueColor HslOf(int32_t r, int32_t g, int32_t b)
{
    HueColor c = {(int16_t)r, (int16_t)g, (int16_t)b, 0, 0, 0};
    RgbToHsl(&c);
    return c;
}

struct SampleSums {
    int64_t Count, Sum[3];
    int64_t Deviation[6];             // R, G, B, H, S, L
    int32_t Min[3], Max[3];           // R, G, B
    int32_t MinHue, MaxHue, MinS, MaxS, MinL, MaxL;
};

// One pass over the region's selected pixels (mask byte non-zero, not weighted) counts each
// value of R, G, B and hue, and each pair of largest and smallest component, which decides
// saturation and lightness; the spreads about the mean are then summed over the counts, the
// same sums as a second pass over the pixels would give.
struct SampleCounts {
    uint32_t Rgb[3][256];
    uint32_t Hue[361];
    uint32_t Extremes[256 * 256];   // largest * 256 + smallest
    uint32_t Saturation[101], Lightness[101];
};

static inline void CountPixel(SampleCounts& k, const uint8_t* p)
{
    k.Rgb[0][p[0]]++, k.Rgb[1][p[1]]++, k.Rgb[2][p[2]]++;
    HueColor h = HslOf(p[0], p[1], p[2]);
    k.Hue[h.Hue]++;
    k.Extremes[MaxInt(p[0], MaxInt(p[1], p[2])) * 256 + MinInt(p[0], MinInt(p[1], p[2]))]++;
}

#if defined(__SSE2__)
// Hue and the extremes' index of eight pixels, as RgbToHsl gives them: the division of the
// hue is done in single precision, exact here since the quotient's error (below 2^-18) is far
// smaller than its distance 1/255 from the next whole number.
static inline void HueOfEight(const uint8_t* p, int16_t* hue, uint16_t* extremes)
{
    const __m128i byte = _mm_set1_epi32(0xFF);
    __m128i a = _mm_loadu_si128((const __m128i*)p), b = _mm_loadu_si128((const __m128i*)(p + 16));
    __m128i r = _mm_packs_epi32(_mm_and_si128(a, byte), _mm_and_si128(b, byte));
    __m128i g = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(a, 8), byte), _mm_and_si128(_mm_srli_epi32(b, 8), byte));
    __m128i bl = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(a, 16), byte), _mm_and_si128(_mm_srli_epi32(b, 16), byte));
    __m128i mx = _mm_max_epi16(_mm_max_epi16(r, g), bl), mn = _mm_min_epi16(_mm_min_epi16(r, g), bl);
    __m128i isR = _mm_cmpeq_epi16(mx, r), isG = _mm_andnot_si128(isR, _mm_cmpeq_epi16(mx, g));
    __m128i isB = _mm_andnot_si128(_mm_or_si128(isR, isG), _mm_set1_epi16(-1));
    // Red first, then green, then blue, as the first largest in that order.
    __m128i across = _mm_or_si128(_mm_and_si128(isR, _mm_sub_epi16(g, bl)),
                                  _mm_or_si128(_mm_and_si128(isG, _mm_sub_epi16(bl, r)), _mm_and_si128(isB, _mm_sub_epi16(r, g))));
    __m128i base = _mm_or_si128(_mm_and_si128(isG, _mm_set1_epi16(120)), _mm_and_si128(isB, _mm_set1_epi16(240)));
    __m128i d = _mm_max_epi16(_mm_sub_epi16(mx, mn), _mm_set1_epi16(1));
    __m128i n = _mm_mullo_epi16(across, _mm_set1_epi16(60));
    __m128i nLo = _mm_srai_epi32(_mm_unpacklo_epi16(n, n), 16), nHi = _mm_srai_epi32(_mm_unpackhi_epi16(n, n), 16);
    __m128i dLo = _mm_unpacklo_epi16(d, _mm_setzero_si128()), dHi = _mm_unpackhi_epi16(d, _mm_setzero_si128());
    __m128i qLo = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(nLo), _mm_cvtepi32_ps(dLo)));
    __m128i qHi = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(nHi), _mm_cvtepi32_ps(dHi)));
    __m128i h = _mm_add_epi16(base, _mm_packs_epi32(qLo, qHi));
    h = _mm_add_epi16(h, _mm_and_si128(_mm_cmplt_epi16(h, _mm_setzero_si128()), _mm_set1_epi16(360)));
    _mm_storeu_si128((__m128i*)hue, h);
    _mm_storeu_si128((__m128i*)extremes, _mm_or_si128(_mm_slli_epi16(mx, 8), mn));
}
#endif

// 1 when the user stopped.
static int CountValues(const ImageRecord* image, const uint8_t* mask, const OpRegionRect& r, SampleCounts& k)
{
    for (int32_t y = r.Top; y <= r.Bottom; y++) {
        if (StepProgress(y - r.Top)) return 1;
        const uint8_t* row = image->Pixels + (size_t)image->RowOffsets[y] * 4;
        const uint8_t* mrow = mask + (size_t)y * image->Width;
        int32_t x = r.Left;
#if defined(__SSE2__)
        for (; x + 8 <= r.Right + 1; x += 8) {
            uint64_t m8;
            memcpy(&m8, mrow + x, 8);
            // Any zero byte among the eight: those pixels are counted one by one.
            if ((m8 - 0x0101010101010101ull) & ~m8 & 0x8080808080808080ull) {
                for (int i = 0; i < 8; i++)
                    if (mrow[x + i]) CountPixel(k, row + (size_t)(x + i) * 4);
                continue;
            }
            const uint8_t* p = row + (size_t)x * 4;
            int16_t hue[8];
            uint16_t extremes[8];
            HueOfEight(p, hue, extremes);
            for (int i = 0; i < 8; i++) {
                k.Rgb[0][p[4 * i]]++, k.Rgb[1][p[4 * i + 1]]++, k.Rgb[2][p[4 * i + 2]]++;
                k.Hue[hue[i]]++;
                k.Extremes[extremes[i]]++;
            }
        }
#endif
        for (; x <= r.Right; x++)
            if (mrow[x]) CountPixel(k, row + (size_t)x * 4);
    }
    // Saturation and lightness depend on the largest and smallest component only.
    for (int32_t hi = 0; hi < 256; hi++)
        for (int32_t lo = 0; lo <= hi; lo++) {
            uint32_t n = k.Extremes[hi * 256 + lo];
            if (!n) continue;
            HueColor h = HslOf(hi, lo, lo);
            k.Saturation[h.Saturation] += n, k.Lightness[h.Lightness] += n;
        }
    return 0;
}

static int Gather(const ImageRecord* image, const uint8_t* mask, const OpRegionRect& r, SampleSums& s)
{
    s = SampleSums{};
    // About 260 KB: on the heap, not the stack.
    std::vector<SampleCounts> counts(1);
    SampleCounts* k = counts.data();
    if (CountValues(image, mask, r, *k)) return 1;
    for (int c = 0; c < 3; c++) {
        s.Min[c] = 255, s.Max[c] = 0;
        for (int32_t v = 0; v < 256; v++) {
            if (!k->Rgb[c][v]) continue;
            s.Sum[c] += (int64_t)k->Rgb[c][v] * v;
            if (!c) s.Count += k->Rgb[c][v];
            s.Min[c] = MinInt(s.Min[c], v), s.Max[c] = MaxInt(s.Max[c], v);
        }
    }
    int64_t n = s.Count ? s.Count : 1;
    int32_t mean[3];
    for (int c = 0; c < 3; c++) mean[c] = (int32_t)(s.Sum[c] / n);
    for (int c = 0; c < 3; c++)
        for (int32_t v = 0; v < 256; v++) s.Deviation[c] += (int64_t)k->Rgb[c][v] * AbsInt(v - mean[c]);
    HueColor m0 = HslOf(mean[0], mean[1], mean[2]);
    s.MinHue = 360, s.MaxHue = 0, s.MinS = s.MinL = 255, s.MaxS = s.MaxL = 0;
    for (int32_t h = 0; h <= 360; h++) {
        if (!k->Hue[h]) continue;
        int32_t dh = AbsInt(h - m0.Hue);
        if (dh > 180) dh = 360 - dh;
        s.Deviation[3] += (int64_t)k->Hue[h] * dh;
        s.MinHue = MinInt(s.MinHue, dh), s.MaxHue = MaxInt(s.MaxHue, dh);
    }
    for (int32_t v = 0; v <= 100; v++) {
        if (k->Saturation[v]) {
            s.Deviation[4] += (int64_t)k->Saturation[v] * AbsInt(v - m0.Saturation);
            s.MinS = MinInt(s.MinS, v), s.MaxS = MaxInt(s.MaxS, v);
        }
        if (k->Lightness[v]) {
            s.Deviation[5] += (int64_t)k->Lightness[v] * AbsInt(v - m0.Lightness);
            s.MinL = MinInt(s.MinL, v), s.MaxL = MaxInt(s.MaxL, v);
        }
    }
    return 0;
}

// Steps 5 to 9: the results published from the sums.
static void Publish(const SampleSums& s)
{
    int64_t n = s.Count ? s.Count : 1;
    int32_t deviation[6];
    for (int k = 0; k < 6; k++) deviation[k] = (int32_t)(s.Deviation[k] / n) * 2;
    if (SampleExtremes) {
        for (int c = 0; c < 3; c++) {
            SampleColor[c] = (s.Min[c] + s.Max[c]) / 2;
            RGBRange[c] = AbsInt(s.Max[c] - s.Min[c]) / 2;
        }
        HSLRange[0] = s.MaxHue;
        HSLRange[1] = AbsInt(s.MaxS - s.MinS) / 2;
        HSLRange[2] = AbsInt(s.MaxL - s.MinL) / 2;
    } else {
        for (int c = 0; c < 3; c++) SampleColor[c] = (int32_t)(s.Sum[c] / n), RGBRange[c] = deviation[c];
        for (int k = 0; k < 3; k++) HSLRange[k] = deviation[3 + k];
    }
    if (SampleMakeKey)
        for (int c = 0; c < 3; c++) KeyColor[c] = SampleColor[c], KeyRgbRange[c] = RGBRange[c], KeyHslRange[c] = HSLRange[c];
    BalanceBlackLevel = MinInt(s.Min[0], MinInt(s.Min[1], s.Min[2]));
    BalanceWhiteLevel = MaxInt(s.Max[0], MaxInt(s.Max[1], s.Max[2]));
    BalanceLevelSpan = BalanceWhiteLevel - BalanceBlackLevel;
    if (!BalanceLevelSpan) BalanceLevelSpan = 1;
    BalanceLevelScale = 255000 / BalanceLevelSpan;
    CustomColorSet(15, SampleColor[0], SampleColor[1], SampleColor[2]);
    OpHost.PanelRefresh();
}

int SampleWorker(uint8_t*, uint8_t* mask)
{
    const ImageRecord* image = ActionImage;
    if (!image || !image->Pixels || !mask) return 1;
    SampleSums s;
    if (Gather(image, mask, OpRegion, s)) return 1;
    Publish(s);
    return 0;
}

int SampleSelectionColors(void)
{
    ImageRecord* image = SampleTargetImage();
    if (!image) return 1;
    int locked = 0;
    if (!image->Pixels) {
        if (ImageLock(image)) return 1;
        locked = 1;
    }
    // An area drawn on another picture is neither sampled here nor made over to this one's
    // size: the whole picture is sampled, and the area is given back as it was.
    SelectionAside aside;
    const int asideTaken = SelectionSetAsideFrom(&aside, image);
    int rc = EnsureAnalysisMask();
    SampleSums s;
    if (!rc) {
        // A region left by another image or a script is held inside this one.
        OpRegionRect r = {MaxInt(OpRegion.Left, 0), MaxInt(OpRegion.Top, 0), MinInt(OpRegion.Right, image->Width - 1),
                          MinInt(OpRegion.Bottom, image->Height - 1)};
        rc = Gather(image, SelectionMask, r, s);
    }
    if (asideTaken) SelectionPutBack(&aside);
    if (locked) ImageUnlock(image);
    if (rc) return rc;
    Publish(s);
    return 0;
}

static const OpRowSpec SampleRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&SampleMakeKey, nullptr, 14810, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Make Key Color"
    {&SampleExtremes, nullptr, 14820, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Include Extremes"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow SampleBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6204, 6206, 0, 0, 255, 1, &SampleColor[0]},  // Red
    {6212, 6214, 0, 0, 255, 1, &SampleColor[1]},  // Green
    {6220, 6222, 0, 0, 255, 1, &SampleColor[2]},  // Blue
    {6012, 6013, 0, 0, 255, PANEL_ROW_RANGE, &RGBRange[0]},  // R-range
    {6022, 6023, 0, 0, 255, PANEL_ROW_RANGE, &RGBRange[1]},  // G-range
    {6032, 6033, 0, 0, 255, PANEL_ROW_RANGE, &RGBRange[2]},  // B-range
};
static const OpFillRow SampleFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6042, 14810, 0, nullptr},
};
static const OpCommandRow SampleCommands[] = {
    PanelCheck(6052, 14820),
    PanelTrend(6044, 14810),
    PanelTrend(6054, 14820),
    PanelColorAt(6602, SampleColor),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char SamplePanel[] = R"panel(caption "Sample"
    row 6204 6206 6202 6208 "Red"
    row 6212 6214 6210 6216 "Green"
    row 6220 6222 6218 6224 "Blue"
    row 6012 6013 6011 6014 "R-range"
    row 6022 6023 6021 6024 "G-range"
    row 6032 6033 6031 6034 "B-range"
    check 6042 "Make Key Color"
    swatch 6600
    button 6044 "Trend"
    check 6052 "Include Extreme Variations"
    button 6054 "Trend"
    button 1034 "-->Copy"
    button 6602 "Set Color"
    text 6191 "hcr"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec SampleKeywords[] = {
    // keyword, count, runs, arguments
    {"SAMPLE", 2, 1, {KwFlag(0), KwFlag(1)}},
};
extern const OpSpec SampleOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords,
    // in place, run instead, profiles, outline, panel opening, selection sample
    OP_SAMPLE, {"SamDlg", SamplePanel, SampleBars, SampleFill, SampleCommands}, 0,
    {NoOpCallback, nullptr, ApplyAnalysis, SampleWorker, nullptr, nullptr, nullptr},
    {},
    SampleRows, SampleKeywords, nullptr, nullptr, nullptr, nullptr, nullptr, SampleSelectionColors};
