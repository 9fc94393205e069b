// Convolve: a typed 3 x 3 kernel over the whole image, with bias, threshold and a second
// pass of the transposed kernel combined as a magnitude. The border is left as it is. The rows
// go in bands; each pass's sums are taken as many values at a time as the processor's widest
// vectors hold.
#include "ops/geometry/convolve.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/image.h"
#include "core/numeric.h"
#include "core/safefile.h"
#include "core/vectorpath.h"
#include "display/undo.h"
#include "display/undorows.h"
#include "opframework/applydrivers.h"
#include "opframework/bands.h"
#include "ops/colour/neighbourhood.h"
#include "ops/geometry/convolvepass.h"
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

static void MakePass(const float* k, const int32_t* order, ConvolvePass* pass)
{
    pass->Count = 0;
    pass->Integral = 1;
    int32_t sizes = 0;
    for (int cell = 0; cell < 9; cell++) {
        const float weight = k[order ? order[cell] : cell];
        if (weight == 0.0f) continue;
        const int32_t i = pass->Count++;
        pass->Row[i] = CellDy[cell] + 1;
        pass->Offset[i] = 4 * CellDx[cell];
        pass->Weight[i] = weight;
        const bool whole = std::fabs(weight) <= 65536.0f && weight == std::trunc(weight);
        pass->Whole[i] = whole ? (int32_t)weight : 0;
        pass->Integral &= whole;
        sizes += whole ? std::abs(pass->Whole[i]) : 0;
    }
    pass->Short = pass->Integral && sizes <= 128;
}

struct ConvolveRun {
    uint8_t* Pixels;
    const uint8_t* Mask;
    int32_t W;
    int32_t Bias;
    int HasAlpha;
    ConvolvePass Passes[2];   // the second for the transposed kernel, when asked
    ConvolvePassFn PassBytes;
    ImageRecord* Image;
};

// Rows top..bottom (1 .. H - 2), a piece at a time: the pass's values first, then each selected
// pixel. At full mask a plain pass's values are the pixel's colour, its alpha kept.
static void ConvolveBandRows(void* context, int32_t, int32_t top, int32_t bottom)
{
    const ConvolveRun& run = *(const ConvolveRun*)context;
    const int32_t w = run.W;
    const bool plain = !ConvolveTwoPass && !run.Bias && !ConvolveUseThreshold;
    // Rows are summed a piece at a time, short enough for the values to stay in the nearest cache.
    enum { PIECE = 256 };
    uint8_t values[2][4 * PIECE];
    for (int32_t y = top; y <= bottom; y++) {
        const uint8_t* rows[3];
        for (int dy = -1; dy <= 1; dy++) rows[dy + 1] = UndoCopyPixels + (size_t)UndoCopyRows[y + dy] * 4;
        const uint8_t* m = run.Mask ? run.Mask + (size_t)y * w : nullptr;
        for (int32_t x0 = 1; x0 <= w - 2; x0 += PIECE) {
            const int32_t n = w - 1 - x0 < PIECE ? w - 1 - x0 : PIECE;
            run.PassBytes(run.Passes[0], rows, (size_t)x0 * 4, 4 * n, values[0]);
            if (ConvolveTwoPass) run.PassBytes(run.Passes[1], rows, (size_t)x0 * 4, 4 * n, values[1]);
            for (int32_t i = 0; i < n; i++) {
                const int32_t x = x0 + i, mv = m ? m[x] : 255;
                if (mv == 0) continue;
                uint8_t* p = run.Pixels + ((size_t)y * w + x) * 4;
                const uint8_t* v1 = values[0] + 4 * i;
                if (plain && mv == 255) {
                    p[0] = v1[0], p[1] = v1[1], p[2] = v1[2];
                    continue;
                }
                int32_t out[3];
                for (int c = 0; c < 3; c++) {
                    int32_t v = v1[c];
                    if (ConvolveTwoPass) {
                        const int32_t v2 = values[1][4 * i + c];
                        v = ClampByte((int32_t)std::sqrt((double)(v * v + v2 * v2)));
                    }
                    if (run.Bias) v = ClampByte(v + run.Bias);
                    if (ConvolveUseThreshold) v = v / 255.0 > ConvolveThresholdLevel ? 255 : 0;
                    out[c] = v;
                }
                for (int c = 0; c < 3; c++) p[c] = (uint8_t)((mv * out[c] + (255 - mv) * p[c]) / 255);
                if (run.HasAlpha) p[3] = (uint8_t)(mv * p[3] / 255);
            }
        }
    }
}

// Rows of a failed wave put back from the undo copy.
static int ConvolvePutBack(void* context, int32_t top, int32_t bottom)
{
    return UndoPutRowsBack(((const ConvolveRun*)context)->Image, top, bottom);
}

int ConvolveWorker(uint8_t* pixels, uint8_t* mask)
{
    ImageRecord* image = StrokeOpImage;
    if (!image || !pixels || image->Width < 3 || image->Height < 3) return 1;
    int32_t w = image->Width, h = image->Height;
    if (!UndoCopyIsWhole(image)) return 1;
    ConvolveRun run = {};
    run.Pixels = pixels, run.Mask = mask, run.W = w, run.HasAlpha = image->HasAlpha != 0, run.Image = image;
    run.Bias = ConvolveBias != 0.0f ? (int32_t)std::fmax(-1e6, std::fmin(1e6, ConvolveBias * 255.0)) : 0;
    MakePass(ConvolveKernel, nullptr, &run.Passes[0]);
    MakePass(ConvolveKernel, Transposed, &run.Passes[1]);
    run.PassBytes = ConvolvePassOnPath(VectorPath());
    BandJob job;
    job.Work = ConvolveBandRows;
    job.Restore = ConvolvePutBack;
    job.Context = &run;
    job.Top = 1;
    job.Bottom = h - 2;
    BeginProgressAbortable("Convolution", h - 1, 2);
    const int rc = RunBands(job);
    EndProgress();
    return rc == BANDS_DONE ? 0 : 1;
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
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpCommandRow ConvolveCommands[] = {
    PanelRow(10102, PCK_FLOAT, 0, &ConvolveKernel[0]),
    PanelRow(10103, PCK_FLOAT, 0, &ConvolveKernel[1]),
    PanelRow(10104, PCK_FLOAT, 0, &ConvolveKernel[2]),
    PanelRow(10105, PCK_FLOAT, 0, &ConvolveKernel[3]),
    PanelRow(10106, PCK_FLOAT, 0, &ConvolveKernel[4]),
    PanelRow(10107, PCK_FLOAT, 0, &ConvolveKernel[5]),
    PanelRow(10108, PCK_FLOAT, 0, &ConvolveKernel[6]),
    PanelRow(10109, PCK_FLOAT, 0, &ConvolveKernel[7]),
    PanelRow(1076, PCK_FLOAT, 0, &ConvolveKernel[8]),
    PanelRow(1077, PCK_FLOAT, 0, &ConvolveThresholdLevel),
    PanelRow(1078, PCK_FLOAT, 0, &ConvolveBias),
    PanelCheck(1047, 0, &ConvolveUseThreshold),
    PanelCheck(1067, 0, &ConvolveTwoPass),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ConvolvePanel[] = R"panel(caption "Convolve"
    grid 10102 10103 10104 10105 10106 10107 10108 10109 1076 "Convolution Kernel"
    text -1 "(Normalized at 1.0)"
    checkedit 1047 1077 "Threshold"
    check 1067 "2-pass"
    edit 1078 "Bias"
    button 1034 "Load"
    button 1035 "Save"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ConvolveKeywords[] = {
    // keyword, count, runs, arguments
    {"CONVOLVE", 13, 1, {KwReal(0), KwReal(3), KwReal(6), KwReal(1), KwReal(4), KwReal(7), KwReal(2), KwReal(5), KwReal(8), KW_VAR_REAL(ConvolveThresholdLevel), KW_VAR_FLAG(ConvolveUseThreshold), KW_VAR_REAL(ConvolveBias), KW_VAR_FLAG(ConvolveTwoPass)}},
};
extern const OpSpec ConvolveOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_CONVOLVE, {"CONVDLG", ConvolvePanel, nullptr, nullptr, ConvolveCommands}, OPF_BANDS | OPF_KEEPS_TO_AREA,
    {StoreStrokeOpImage, nullptr, ApplyWholeImage, ConvolveWorker, nullptr, nullptr, nullptr},
    {},
    ConvolveRows, ConvolveKeywords};
