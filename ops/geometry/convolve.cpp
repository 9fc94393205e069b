// Convolve: a typed 3 x 3 kernel over the whole image, with bias, threshold and a second
// pass of the transposed kernel combined as a magnitude. The border is left as it is.
#include "ops/geometry/convolve.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/image.h"
#include "core/numeric.h"
#include "core/safefile.h"
#include "display/undo.h"
#include "opframework/applydrivers.h"
#include "ops/colour/neighbourhood.h"
#include "ops/geometry/geometryops.h"
#include "services/opids.h"
#include "services/progress.h"

float ConvolveKernel[9] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
float ConvolveThresholdLevel = 0.5f;
float ConvolveBias;
int32_t ConvolveUseThreshold;
int32_t ConvolveTwoPass;

// K1..K3 are the left column top to bottom, K4..K6 the middle, K7..K9 the right.
static const int32_t CellDx[9] = {-1, -1, -1, 0, 0, 0, 1, 1, 1};
static const int32_t CellDy[9] = {-1, 0, 1, -1, 0, 1, -1, 0, 1};
// The cell whose weight the transposed pass gives to cell i's offset.
static const int32_t Transposed[9] = {0, 3, 6, 1, 4, 7, 2, 5, 8};

// One pass's sums for n pixels of a row from pixel x0 on, the four bytes of every pixel side
// by side (the alpha lane is summed and never read): each product rounded to single
// precision, added in double precision in the order of the cells. A cell of weight 0 adds a
// zero, which leaves a sum as it was, so it is skipped.
static void ConvolveSums(const float* k, const int32_t* order, const uint8_t* const rows[3], int32_t x0, int32_t n,
                         double* sums)
{
    const int32_t count = 4 * n;
    for (int32_t i = 0; i < count; i++) sums[i] = 0.0;
    for (int cell = 0; cell < 9; cell++) {
        const float weight = k[order ? order[cell] : cell];
        if (weight == 0.0f) continue;
        const uint8_t* q = rows[CellDy[cell] + 1] + 4 * (x0 + CellDx[cell]);
        for (int32_t i = 0; i < count; i++) sums[i] += (double)(weight * (float)q[i]);
    }
}

// A sum truncated toward zero and held to 0..255; a sum out of any sensible range is held
// at the end it lies toward.
static inline int32_t TruncClamp(double v)
{
    if (!(v > -1e9 && v < 1e9)) return v > 0 ? 255 : 0;
    int32_t t = (int32_t)v;
    return t < 0 ? 0 : t > 255 ? 255 : t;
}

int ConvolveWorker(uint8_t* pixels, uint8_t* mask)
{
    ImageRecord* image = StrokeOpImage;
    if (!image || !pixels || image->Width < 3 || image->Height < 3) return 1;
    int32_t w = image->Width, h = image->Height;
    if (!UndoCopyIsWhole(image)) return 1;
    int32_t bias = ConvolveBias != 0.0f ? (int32_t)std::fmax(-1e6, std::fmin(1e6, ConvolveBias * 255.0)) : 0;
    // Rows are summed a piece at a time, short enough for the sums to stay in the nearest cache.
    enum { PIECE = 256 };
    double sums[2][4 * PIECE];
    BeginProgressAbortable("Convolution", h - 1, 2);
    for (int32_t y = 1; y <= h - 2; y++) {
        if (StepProgress(y)) {
            EndProgress();
            return 1;
        }
        const uint8_t* rows[3];
        for (int dy = -1; dy <= 1; dy++) rows[dy + 1] = UndoCopyPixels + (size_t)UndoCopyRows[y + dy] * 4;
        const uint8_t* m = mask ? mask + (size_t)y * w : nullptr;
        for (int32_t x0 = 1; x0 <= w - 2; x0 += PIECE) {
            const int32_t n = w - 1 - x0 < PIECE ? w - 1 - x0 : PIECE;
            ConvolveSums(ConvolveKernel, nullptr, rows, x0, n, sums[0]);
            if (ConvolveTwoPass) ConvolveSums(ConvolveKernel, Transposed, rows, x0, n, sums[1]);
            for (int32_t i = 0; i < n; i++) {
                const int32_t x = x0 + i, mv = m ? m[x] : 255;
                if (mv == 0) continue;
                uint8_t* p = pixels + ((size_t)y * w + x) * 4;
                int32_t out[3];
                for (int c = 0; c < 3; c++) {
                    int32_t v = TruncClamp(sums[0][4 * i + c]);
                    if (ConvolveTwoPass) {
                        int32_t v2 = TruncClamp(sums[1][4 * i + c]);
                        v = ClampByte((int32_t)std::sqrt((double)(v * v + v2 * v2)));
                    }
                    if (bias) v = ClampByte(v + bias);
                    if (ConvolveUseThreshold) v = v / 255.0 > ConvolveThresholdLevel ? 255 : 0;
                    out[c] = v;
                }
                for (int c = 0; c < 3; c++) p[c] = (uint8_t)((mv * out[c] + (255 - mv) * p[c]) / 255);
                if (image->HasAlpha) p[3] = (uint8_t)(mv * p[3] / 255);
            }
        }
    }
    EndProgress();
    return 0;
}

// ---- Kernel files ----

void ConvolveGetSettings(ConvolveSettings* out)
{
    memcpy(out->Kernel, ConvolveKernel, sizeof out->Kernel);
    out->ThresholdLevel = ConvolveThresholdLevel;
    out->Bias = ConvolveBias;
    out->UseThreshold = ConvolveUseThreshold;
    out->TwoPass = ConvolveTwoPass;
}

void ConvolveSetSettings(const ConvolveSettings& s)
{
    memcpy(ConvolveKernel, s.Kernel, sizeof ConvolveKernel);
    ConvolveThresholdLevel = s.ThresholdLevel;
    ConvolveBias = s.Bias;
    ConvolveUseThreshold = s.UseThreshold;
    ConvolveTwoPass = s.TwoPass;
}

int ConvolveParseLine(const char* text, size_t length, ConvolveSettings* out)
{
    // A bounded, terminated copy: the fields of one line never need more.
    char line[1024];
    if (!text || length >= sizeof line) return CNV_MALFORMED;
    memcpy(line, text, length);
    line[length] = 0;
    if (strlen(line) != length) return CNV_MALFORMED;
    float v[11];
    long flags[2];
    int used = 0;
    int n = sscanf(line, "%f %f %f %f %f %f %f %f %f %f %f %ld %ld %n", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                   &v[7], &v[8], &v[9], &v[10], &flags[0], &flags[1], &used);
    if (n != 13 || line[used] != 0) return CNV_MALFORMED;
    for (float f : v)
        if (!std::isfinite(f) || f < -360.0f || f > 360.0f) return CNV_MALFORMED;
    for (long f : flags)
        if (f < -360 || f > 360) return CNV_MALFORMED;
    ConvolveSettings s;
    memcpy(s.Kernel, v, sizeof s.Kernel);
    s.ThresholdLevel = v[9];
    s.Bias = v[10];
    s.UseThreshold = flags[0] != 0;
    s.TwoPass = flags[1] != 0;
    *out = s;
    return CNV_OK;
}

int ConvolveFormatLine(const ConvolveSettings& s, char* out, size_t size)
{
    return snprintf(out, size, "%f %f %f %f %f %f %f %f %f %f %f %d %d", s.Kernel[0], s.Kernel[1], s.Kernel[2],
                    s.Kernel[3], s.Kernel[4], s.Kernel[5], s.Kernel[6], s.Kernel[7], s.Kernel[8], s.ThresholdLevel,
                    s.Bias, s.UseThreshold, s.TwoPass);
}

int ConvolveLoadFile(const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f) return CNV_CANNOT_OPEN;
    char text[1024];
    size_t n = fread(text, 1, sizeof text, f);
    fclose(f);
    ConvolveSettings s;
    if (n >= sizeof text || ConvolveParseLine(text, n, &s) != CNV_OK) return CNV_MALFORMED;
    ConvolveSetSettings(s);
    return CNV_OK;
}

int ConvolveSaveFile(const char* path)
{
    ConvolveSettings s;
    ConvolveGetSettings(&s);
    char line[1024];
    int length = ConvolveFormatLine(s, line, sizeof line);
    if (length <= 0 || (size_t)length >= sizeof line) return CNV_CANNOT_WRITE;
    SafeFile file;
    if (SafeFileOpen(&file, path)) return CNV_CANNOT_WRITE;
    if (SafeFileWrite(&file, line, (uint32_t)length)) {
        SafeFileAbort(&file);
        return CNV_CANNOT_WRITE;
    }
    return SafeFileCommit(&file) ? CNV_CANNOT_WRITE : CNV_OK;
}

static const OpRowSpec ConvolveRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ConvolveKernel[0], nullptr, 17177, PARAM_FLOAT, 0, 255, -360, 360, 0, ""},   // "Cell 1"
    {&ConvolveKernel[1], nullptr, 17178, PARAM_FLOAT, 0, 255, -360, 360, 0, ""},   // "Cell 2"
    {&ConvolveKernel[2], nullptr, 17179, PARAM_FLOAT, 0, 255, -360, 360, 0, ""},   // "Cell 3"
    {&ConvolveKernel[3], nullptr, 17180, PARAM_FLOAT, 0, 255, -360, 360, 0, ""},   // "Cell 4"
    {&ConvolveKernel[4], nullptr, 17181, PARAM_FLOAT, 0, 255, -360, 360, 0, ""},   // "Cell 5"
    {&ConvolveKernel[5], nullptr, 17182, PARAM_FLOAT, 0, 255, -360, 360, 0, ""},   // "Cell 6"
    {&ConvolveKernel[6], nullptr, 17183, PARAM_FLOAT, 0, 255, -360, 360, 0, ""},   // "Cell 7"
    {&ConvolveKernel[7], nullptr, 17184, PARAM_FLOAT, 0, 255, -360, 360, 0, ""},   // "Cell 8"
    {&ConvolveKernel[8], nullptr, 17185, PARAM_FLOAT, 0, 255, -360, 360, 0, ""},   // "Cell 9"
};
const OpSpec ConvolveOpRow = {
    OP_CONVOLVE, "CONVDLG", OPF_KEEPS_TO_AREA,
    {StoreStrokeOpImage, nullptr, ApplyWholeImage, ConvolveWorker, nullptr, nullptr, nullptr},
    {},
    ConvolveRows, 9};
