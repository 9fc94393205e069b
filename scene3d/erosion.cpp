// Exfoliation and Entrainment: the action image's heights eroded in float planes and written
// back as grey. Exfoliation sheds each cell's material to its lower neighbours cycle by cycle;
// Entrainment lets rain run downhill for 255 passes, eroding where it runs and leaving
// sediment in pits.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "opframework/applydrivers.h"
#include "opframework/opstate.h"
#include "ops/colour/colourops.h"
#include "scene3d/terrain.h"
#include "scene3d/terrainops.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t ExfoliationThermalStress = 25;
int32_t ExfoliationRillAngle = 1;
int32_t EntrainmentRain = 75;
int32_t EntrainmentSeaLevel = 32;
int32_t EntrainmentErosion = 50;
int32_t EntrainmentDeposition = 25;

DownhillList Downhill;

// ORDER: (dx, dy) of the eight neighbours as FindDownhill visits them.
static const int32_t NeighbourDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
static const int32_t NeighbourDy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

void FindDownhill(const float* heights, int32_t x, int32_t y, int32_t width, int32_t height, int32_t index, float lift)
{
    Downhill.Count = 0;
    Downhill.Total = 0.0f;
    const float c = heights[index];
    if (!(c >= (float)EntrainmentSeaLevel)) return;
    const float top = c + lift;
    for (int k = 0; k < 8; k++) {
        int32_t u = x + NeighbourDx[k], v = y + NeighbourDy[k];
        if (u < 0 || v < 0 || u >= width || v >= height) {
            Downhill.Entries[Downhill.Count++] = {-1, 1.0f};
            Downhill.Total += 1.0f;
            continue;
        }
        int32_t at = index + NeighbourDy[k] * width + NeighbourDx[k];
        float drop = top - heights[at];
        if (drop < 1.0f) continue;
        Downhill.Entries[Downhill.Count++] = {at, drop};
        Downhill.Total += drop;
    }
}

// A height as a grey level: heights above 255 or below 0 are held at the ends, so a raised
// cell does not wrap round into a pit.
static uint8_t HeightByte(float h)
{
    int32_t v = TerrainInt(h);
    return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Every plane is freed; the ones already allocated when one failed too.
static void FreePlanes(float** planes, int count)
{
    for (int i = 0; i < count; i++)
        if (planes[i]) MemFree(planes[i]);
}

// count planes of one float per pixel; 0, or 1 with none left allocated.
static int AllocPlanes(float** planes, const char* const* labels, int count, int32_t w, int32_t h)
{
    const uint64_t bytes = (uint64_t)w * h * sizeof(float);
    for (int i = 0; i < count; i++) planes[i] = bytes && bytes <= 0xFFFFFFF0u ? (float*)MemAlloc((uint32_t)bytes, labels[i]) : nullptr;
    for (int i = 0; i < count; i++)
        if (!planes[i]) {
            FreePlanes(planes, count);
            return 1;
        }
    return 0;
}

static void ReadHeights(const ImageRecord* image, float* heights)
{
    for (int32_t y = 0; y < image->Height; y++)
        for (int32_t x = 0; x < image->Width; x++) {
            const uint8_t* p = ImagePixel(image, x, y);
            heights[(size_t)y * image->Width + x] = (float)((p[0] + p[1] + p[2]) / 3);
        }
}

static void WriteHeights(ImageRecord* image, const float* heights)
{
    for (int32_t y = 0; y < image->Height; y++)
        for (int32_t x = 0; x < image->Width; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = p[1] = p[2] = HeightByte(heights[(size_t)y * image->Width + x]);
        }
}

int ExfoliationOp(uint8_t*, uint8_t*)
{
    ImageRecord* image = ActionImage;
    if (!image || !image->Pixels) return 1;
    const int32_t w = image->Width, h = image->Height;
    static const char* const labels[3] = {"hdata", "ddata", "rdata"};
    float* planes[3];
    if (AllocPlanes(planes, labels, 3, w, h)) return 1;
    float *height = planes[0], *received = planes[1], *removed = planes[2];
    ReadHeights(image, height);
    const float s = (float)(ExfoliationThermalStress * 0.01);
    const int32_t cycles = ExfoliationRillAngle;
    BeginProgress("Exfoliate", (int32_t)std::min<int64_t>((int64_t)h * cycles, INT32_MAX), 2);
    for (int32_t cycle = 0; cycle < cycles; cycle++) {
        for (int32_t y = 0; y < h; y++) {
            StepProgress((int32_t)std::min<int64_t>((int64_t)cycle * h + y, INT32_MAX));
            for (int32_t x = 0; x < w; x++) {
                int32_t i = y * w + x;
                FindDownhill(height, x, y, w, h, i, 0.0f);
                removed[i] = s * Downhill.Total;
                for (int32_t k = 0; k < Downhill.Count; k++)
                    if (Downhill.Entries[k].Index >= 0) received[Downhill.Entries[k].Index] += s * Downhill.Entries[k].Drop;
            }
        }
        for (size_t i = 0; i < (size_t)w * h; i++) {
            height[i] = height[i] - removed[i] + received[i];
            removed[i] = received[i] = 0.0f;
        }
        WriteHeights(image, height);
    }
    EndProgress();
    FreePlanes(planes, 3);
    return 0;
}

// The erosion of one pass taken off a cell. Down to 0 at most: a cell at 0 eroded at Sea
// Level 0 would otherwise be raised back by ever smaller halves without end.
static void ApplyErosion(float* height, float* erosion)
{
    float a = *erosion;
    if (*height >= (float)EntrainmentSeaLevel) {
        *height -= a;
        a /= 2;
    }
    for (int i = 0; i < 64 && *height < 0 && a > 0; i++) {
        *height += a;
        a /= 2;
    }
    if (*height < 0) *height = 0;
    *erosion = 0;
}

int EntrainmentOp(uint8_t*, uint8_t*)
{
    ImageRecord* image = ActionImage;
    if (!image || !image->Pixels) return 1;
    const int32_t w = image->Width, h = image->Height;
    static const char* const labels[4] = {"hdata", "wdata", "mwater", "ddata"};
    float* planes[4];
    if (AllocPlanes(planes, labels, 4, w, h)) return 1;
    float *height = planes[0], *source = planes[1], *dest = planes[2], *erosion = planes[3];
    const float rate = (float)(EntrainmentErosion * 0.1 * 0.01), sea = (float)EntrainmentSeaLevel;
    const float rain = (float)(255 - EntrainmentRain * 2.23), deposit = (float)(EntrainmentDeposition * 0.02);
    ReadHeights(image, height);
    const size_t cells = (size_t)w * h;
    for (size_t i = 0; i < cells; i++) source[i] += height[i] / rain;
    BeginProgress("Precip...", 256, 2);
    for (int32_t pass = 0; pass < 255; pass++) {
        StepProgress(pass);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                int32_t i = y * w + x;
                float water = source[i];
                FindDownhill(height, x, y, w, h, i, 1.0f);
                source[i] = 0.0f;
                if (Downhill.Count == 0) {
                    dest[i] = water;
                    if (height[i] >= sea) height[i] += deposit;
                } else {
                    for (int32_t k = 0; k < Downhill.Count; k++)
                        if (Downhill.Entries[k].Index >= 0)
                            dest[Downhill.Entries[k].Index] += water / Downhill.Total * Downhill.Entries[k].Drop;
                }
                erosion[i] += (float)(Downhill.Total / 8.0) * rate * water;
            }
        for (size_t i = 0; i < cells; i++) ApplyErosion(&height[i], &erosion[i]);
        std::swap(source, dest);
    }
    EndProgress();
    WriteHeights(image, height);
    FreePlanes(planes, 4);
    return 0;
}

static const OpRowSpec ExfoliationRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ExfoliationThermalStress, nullptr, 17134, 0, 1, 100, 1, 100, 0, ""},   // "Thermal Stress"
    {&ExfoliationRillAngle, nullptr, 17135, 0, 1, 500, 1, 500, 0, ""},   // "Angle Of Rill"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow ExfoliationBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 17134, 0, 0, 0, nullptr},  // Thermal Stress
    {6022, 6023, 17135, 0, 0, 0, nullptr},  // Angle Of Rill
};
static const OpCommandRow ExfoliationCommands[] = {
    PanelTrend(6014, 17134),
    PanelTrend(6024, 17135),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ExfoliationPanel[] = R"panel(caption "Erosion by heat/cool cycling"
    row 6012 6013 6011 6014 "Stress"
    row 6022 6023 6021 6024 "Cycles"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ExfoliationKeywords[] = {
    // keyword, count, runs, arguments
    {"EXFOLIATE", 2, 1, {KwInt(0), KwInt(1)}},
};
extern const OpSpec ExfoliationOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_EXFOLIATION, {"DLG_THERM", ExfoliationPanel, ExfoliationBars, nullptr, ExfoliationCommands}, OPF_WHOLE_IMAGE,
    {NoOpCallback, nullptr, ApplyWholeImage, ExfoliationOp, nullptr, nullptr, nullptr},
    {},
    ExfoliationRows, ExfoliationKeywords};

static const OpRowSpec EntrainmentRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&EntrainmentRain, nullptr, 17130, 0, 1, 100, 1, 100, 0, ""},   // "Amount of Rain"
    {&EntrainmentSeaLevel, nullptr, 17132, 0, 0, 255, 0, 255, 0, ""},   // "Sea Level"
    {&EntrainmentErosion, nullptr, 17131, 0, 1, 100, 1, 100, 0, ""},   // "Amount of Erosion"
    {&EntrainmentDeposition, nullptr, 17133, 0, 0, 100, 0, 100, 0, ""},   // "Sediment Deposition"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow EntrainmentBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 17130, 0, 0, 0, nullptr},  // Amount of Rain
    {6022, 6023, 17132, 0, 0, 0, nullptr},  // Sea Level
    {6032, 6033, 17131, 0, 0, 0, nullptr},  // Amount of Erosion
    {6044, 6046, 17133, 0, 0, 0, nullptr},  // Sediment Deposition
};
static const OpCommandRow EntrainmentCommands[] = {
    PanelTrend(6014, 17130),
    PanelTrend(6024, 17132),
    PanelTrend(6034, 17131),
    PanelTrend(6048, 17133),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char EntrainmentPanel[] = R"panel(caption "Erosion by Rainwater"
    row 6012 6013 6011 6014 "Precip"
    row 6022 6023 6021 6024 "Sea Level"
    row 6032 6033 6031 6034 "Erosion"
    row 6044 6046 6042 6048 "Sediment"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec EntrainmentKeywords[] = {
    // keyword, count, runs, arguments
    {"ENTRAIN", 4, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3)}},
};
extern const OpSpec EntrainmentOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_ENTRAINMENT, {"GAK", EntrainmentPanel, EntrainmentBars, nullptr, EntrainmentCommands}, OPF_WHOLE_IMAGE,
    {NoOpCallback, nullptr, ApplyWholeImage, EntrainmentOp, nullptr, nullptr, nullptr},
    {},
    EntrainmentRows, EntrainmentKeywords};
