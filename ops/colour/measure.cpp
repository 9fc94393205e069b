// Measure: the selection's widest row and tallest column, their diagonal and its area with
// and without the soft edge, in user units per pixel. The image is not changed.
#include "ops/colour/colourops.h"

#include <cmath>
#include <cstdio>

#include "areas/selection.h"
#include "core/image.h"
#include "core/text.h"
#include "opframework/applydrivers.h"
#include "opframework/ophost.h"
#include "services/opids.h"
#include "services/progress.h"

float MeasureXScale = 1.0f;
float MeasureYScale = 1.0f;
int32_t MeasurePrecisionIndex = 2;
double MeasurePrecisionFactor = 100.0;
float MeasureXDistance;
float MeasureYDistance;
float MeasureDiagonal;
float MeasureSoftArea;
float MeasureFullArea;

int MeasureSetPrecision(int32_t index)
{
    if (index < 0 || index > 6) return 1;
    MeasurePrecisionIndex = index;
    MeasurePrecisionFactor = 1.0;
    for (int32_t i = 0; i < index; i++) MeasurePrecisionFactor *= 10.0;
    return 0;
}

// The shown text only is cut to the precision: the values, the scales among them, keep every
// digit, so a scale of 0.5 shown at precision 0 still measures in halves.
void MeasureFormat(double value, char* out, size_t size)
{
    double factor = MeasurePrecisionFactor > 0 ? MeasurePrecisionFactor : 1.0;
    snprintf(out, size, "%f", std::trunc(value * factor) / factor);
    TrimTrailingZeros(out);
}

static void CountColumns(const uint8_t* mask, int32_t w, int32_t h)
{
    for (int32_t x = 0; x < w; x++) {
        float n = 0;
        for (int32_t y = 0; y < h; y++) n += mask[(size_t)y * w + x] != 0;
        if (n > MeasureYDistance) MeasureYDistance = n;
    }
}

int MeasureWorker(uint8_t*, uint8_t*)
{
    const ImageRecord* image = RisOpImage;
    const uint8_t* mask = SelectionMask;
    if (!image || !mask) return 1;
    int32_t w = image->Width, h = image->Height;
    BeginProgressAbortable("Measure", h, 2);
    MeasureXDistance = MeasureYDistance = MeasureDiagonal = 0;
    float soft = 0, full = 0;
    for (int32_t y = 0; y < h; y++) {
        if (StepProgress(y)) return EndProgress(), 1;
        float n = 0;
        for (int32_t x = 0; x < w; x++) {
            uint8_t m = mask[(size_t)y * w + x];
            if (!m) continue;
            n += 1;
            soft += (float)m / 255.0f;
            if (m == 255) full += 1;
        }
        if (n > MeasureXDistance) MeasureXDistance = n;
    }
    CountColumns(mask, w, h);
    MeasureXDistance *= MeasureXScale;
    MeasureYDistance *= MeasureYScale;
    MeasureSoftArea = MeasureXScale * MeasureYScale * soft;
    MeasureFullArea = MeasureXScale * MeasureYScale * full;
    MeasureDiagonal = std::sqrt(MeasureXDistance * MeasureXDistance + MeasureYDistance * MeasureYDistance);
    OpHost.PanelRefresh();
    EndProgress();
    return 0;
}

static const OpRowSpec MeasureRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&MeasureXScale, nullptr, 17416, PARAM_FLOAT, 0, 0, 0, 0, 0, ""},   // "X Scale"
    {&MeasureYScale, nullptr, 17417, PARAM_FLOAT, 0, 0, 0, 0, 0, ""},   // "Y Scale"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char MeasurePanel[] = R"panel(caption "Measure"
    text -1 "Distance"
    value 1143 "X-Distance"
    value 1147 "Y-Distance"
    value 1148 "Diagonal Distance"
    text -1 "Area"
    value 1149 "Including Antialiased Edge"
    value 1150 "Fully Selected"
    text -1 "Scale"
    edit 10107 "1 X Pixel = " "X Units"
    edit 10108 "1 Y Pixel = " "Y Units"
    text -1 "Floating Point Precision"
    combo 1142 ""
)panel";
const OpSpec MeasureOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_MEASURE, {"measureDLG", MeasurePanel}, OPF_WHOLE_IMAGE,
    {StoreRisOpImage, nullptr, ApplyWholeImage, MeasureWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(MeasureDialogInit), nullptr, nullptr, nullptr, nullptr, OP_PANEL(MeasureCommand), nullptr,
     nullptr},
    MeasureRows};

int MeasureRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, MeasureOpRow);
}
