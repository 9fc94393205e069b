// Crater: an elliptical impact crater punched into the action image's heights at the
// selection, its depth by distance read from an editable profile, the floor levelled toward the
// rim, and the removed material thrown out again as ejecta weighted by direction.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "areas/selection.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "opframework/opregistry.h"
#include "scene3d/terrain.h"
#include "scene3d/terrainops.h"
#include "services/opids.h"

int32_t CraterImpact = 15;
int32_t CraterVariance = 25;
int32_t CraterSeed = 69;
int32_t CraterBurrowing = 66;
int32_t CraterLeveling = 100;
int16_t CraterProfile[CRATER_PROFILE_SIZE];   // "cr_prof": depth by distance, 0 centre .. 200 rim
int16_t EjectaProfile[CRATER_PROFILE_SIZE];   // "ej_prof": weight by direction, 100 at 0 degrees
int64_t EjectaCounter;                         // material removed and not yet thrown out

static int ProfilesMade;

// What the setup derives for the pixel calls and the ejecta pass.
static struct {
    double CentreX, CentreY, RadiusX, RadiusY;   // radii made non-zero
    float Variance, Impact, Burrow, Level;
    double Rim;
    int32_t CachedRow;
    double CachedV;
} Crater;

int InitCraterProfiles(void)
{
    if (ProfilesMade) return 0;
    RandomSeed(7575);
    static const float anchors[11] = {0, 0, 0, 0, 20, 45, 90, 160, 240, 255, 255};
    for (int i = 0; i < 10; i++)
        for (int j = 0; j < 20; j++)
            CraterProfile[20 * i + j] = (int16_t)(int32_t)(anchors[i] + (float)j * (anchors[i + 1] - anchors[i]) / 20.0f);
    CraterProfile[200] = 255;
    for (int pass = 0; pass < 10; pass++) {
        int16_t copy[CRATER_PROFILE_SIZE];
        memcpy(copy, CraterProfile, sizeof copy);
        for (int k = 1; k < 200; k++) CraterProfile[k] = (int16_t)((copy[k - 1] + 2 * copy[k] + copy[k + 1]) / 4);
    }
    for (int k = 0; k < 200; k++) EjectaProfile[k] = (int16_t)(int32_t)(RandomUnit() * 255);
    EjectaProfile[200] = 0;
    ProfilesMade = 1;
    return 0;
}

void CraterProfilesReset(void)
{
    ProfilesMade = 0;
    memset(CraterProfile, 0, sizeof CraterProfile);
    memset(EjectaProfile, 0, sizeof EjectaProfile);
}

static double RimAverage(ImageRecord* image)
{
    if (ImageLock(image)) return 0;
    const double pi = 3.1415927, step = 2 * pi / 360;
    double sum = 0;
    int32_t count = 0;
    for (int i = 0; i < 360; i++) {
        double a = -pi + i * step;
        int32_t x = TerrainInt(SelectionCentre[0] + SelectionRadii[0] * std::cos(a));
        int32_t y = TerrainInt(SelectionCentre[1] + SelectionRadii[1] * std::sin(a));
        if (x < 0 || y < 0 || x >= image->Width || y >= image->Height) continue;
        const uint8_t* p = ImagePixel(image, x, y);
        sum += (p[0] + p[1] + p[2]) / 3.0;
        count++;
    }
    ImageUnlock(image);
    return count ? sum / count : 0;
}

int CraterSetup(ImageRecord* image, int32_t)
{
    EjectaCounter = 0;
    Crater.Variance = (float)CraterVariance / 255.0f;
    Crater.Impact = (float)CraterImpact / 255.0f;
    Crater.Burrow = CraterBurrowing == 0 ? 0.0f : 256.0f * Crater.Impact / (float)(100.0 / CraterBurrowing);
    RandomSeed((uint32_t)CraterSeed);
    Crater.CentreX = SelectionCentre[0];
    Crater.CentreY = SelectionCentre[1];
    Crater.Rim = image ? RimAverage(image) : 0;
    Crater.Level = (float)(CraterLeveling * 0.01);
    Crater.RadiusX = SelectionRadii[0] ? SelectionRadii[0] : 1;
    Crater.RadiusY = SelectionRadii[1] ? SelectionRadii[1] : 1;
    Crater.CachedRow = INT32_MIN;
    return InitCraterProfiles();
}

void CraterOp(uint8_t* pixel, int32_t x, int32_t y, int32_t)
{
    if (y != Crater.CachedRow) {
        Crater.CachedRow = y;
        Crater.CachedV = std::fabs(y - Crater.CentreY) / Crater.RadiusY;
    }
    double u = std::fabs(x - Crater.CentreX) / Crater.RadiusX;
    double d = std::min(std::sqrt(u * u + Crater.CachedV * Crater.CachedV), 1.0);
    double p = 200 * (RandomUnit() * Crater.Variance) + 200 * (1 - Crater.Variance);
    int32_t index = ClampInt(TerrainInt(p * d), 0, 200);
    double h = ClampByte(CraterProfile[index]) * (double)Crater.Impact;
    double g = (pixel[0] + pixel[1] + pixel[2]) / 3.0;
    int32_t n = TerrainInt(TerrainInt((1 - Crater.Level) * g) + Crater.Rim * Crater.Level + TerrainInt(h) - Crater.Burrow);
    if (d >= (double)0.9f) {
        double t = 1 - (1 - d) * 10;
        n = TerrainInt(g * t + n * (1 - t));
    }
    n = ClampByte(n);
    EjectaCounter += TerrainInt(g - n);
    pixel[0] = pixel[1] = pixel[2] = (uint8_t)n;
}

int CraterImagePass(ImageRecord* image, int32_t)
{
    const int32_t w = image->Width, h = image->Height;
    const uint64_t bytes = (uint64_t)w * h * sizeof(float);
    float* heights = bytes <= 0xFFFFFFF0u ? (float*)MemAlloc((uint32_t)bytes, "hdata") : nullptr;
    if (!heights) return 1;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const uint8_t* p = ImagePixel(image, x, y);
            heights[(size_t)y * w + x] = (float)((p[0] + p[1] + p[2]) / 3);
        }
    for (; EjectaCounter > 0; EjectaCounter--) {
        double a = (RandomUnit() * 2 - 1) * 3.14159;
        double q = a / 0.017453292, pos = 0.55277777 * q + 100.0;
        int32_t i = ClampInt(TerrainInt(pos), 0, 199);
        double f = pos - i;
        double e = (EjectaProfile[i] * f + EjectaProfile[i + 1] * (1 - f)) / 255.0;
        double scale = 1 + RandomUnit() * e;
        int32_t x = TerrainInt(Crater.CentreX + Crater.RadiusX * std::cos(a) * scale);
        int32_t y = TerrainInt(Crater.CentreY + Crater.RadiusY * std::sin(a) * scale);
        if (x >= 0 && y >= 0 && x < w && y < h) heights[(size_t)y * w + x] += (float)e;
    }
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = p[1] = p[2] = (uint8_t)std::min(TerrainInt(heights[(size_t)y * w + x]), 255);
        }
    MemFree(heights);
    return 0;
}

static const OpRowSpec CraterRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&CraterImpact, nullptr, 17136, 0, 0, 255, 0, 255, 0, ""},   // "Impact"
    {&CraterVariance, nullptr, 17137, 0, 0, 255, 0, 255, 0, ""},   // "Variance"
    {&CraterSeed, nullptr, 17138, 0, 0, 10000, 0, 10000, 0, ""},   // "Random Seed"
    {&CraterLeveling, nullptr, 17139, 0, 0, 100, 0, 100, 0, ""},   // "Leveling"
    {CraterProfile, nullptr, 17210, 5, 0, 0, 0, 0, 0, ""},   // "Crater Profile"
    {EjectaProfile, nullptr, 17220, 6, 0, 0, 0, 0, 0, ""},   // "Ejecta Profile"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow CraterBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 17136, 0, 0, 0, nullptr},  // Impact
    {6022, 6023, 17137, 0, 0, 0, nullptr},  // Variance
    {6032, 6033, 17138, 0, 0, 0, nullptr},  // Random Seed
    {6054, 6056, 17139, 0, 0, 0, nullptr},  // Leveling
    {6064, 6066, 0, 0, 100, PANEL_ROW_RANGE, &CraterBurrowing},  // Burrowing
};
static const OpCommandRow CraterCommands[] = {
    PanelTrend(6014, 17136),
    PanelTrend(6024, 17137),
    PanelTrend(6034, 17138),
    PanelTrend(6058, 17139),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char CraterPanel[] = R"panel(caption "Cratering"
    row 6012 6013 6011 6014 "Impact"
    row 6022 6023 6021 6024 "Variance"
    row 6032 6033 6031 6034 "Seed"
    row 6054 6056 6052 6058 "Leveling"
    row 6064 6066 6062 0 "Burrowing"
    button 6042 "Edit Crater Profile"
    button 6073 "Edit Ejecta Profile"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec CraterKeywords[] = {
    // keyword, count, runs, arguments
    {"CRATER", 5, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3), KW_VAR_INT(CraterBurrowing)}},
};
extern const OpSpec CraterOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_CRATER, {"DLG_CRATZ", CraterPanel, CraterBars, nullptr, CraterCommands}, OPF_WHOLE_IMAGE,
    {CraterSetup, nullptr, ApplyPerPixelAt, CraterOp, nullptr, nullptr, CraterImagePass},
    {},
    CraterRows, CraterKeywords};
