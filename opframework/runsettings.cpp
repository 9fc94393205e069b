// The run's settings and their keys, with their start values.
#include "opframework/runsettings.h"

#include <cstdio>

#include "services/areatoolstate.h"
#include "services/settingsrowmacros.h"

int32_t ModAlpha;
// The splatter's settings are fields of the area tools' record: an area object carries them.
int32_t& SplatterNumber = AreaToolState.SplatterNumber;
int32_t& SplatterSeed = AreaToolState.SplatterSeed;
int16_t& SplatterRects = AreaToolState.SplatterRects;
int32_t& SplatterSizing = AreaToolState.SplatterSizing;
int16_t& SplatterHoldSquare = AreaToolState.SplatterHoldSquare;
int16_t& SplatterInFromEdge = AreaToolState.SplatterInFromEdge;
char ProjectPath[QV_MAX_PATH];
char SettingsPath[QV_MAX_PATH];

// "Alpha only" is not kept from one run to the next.
static int WriteModAlpha(char* out, int32_t size)
{
    if (ModAlpha == 1) ModAlpha = 2;
    snprintf(out, size, "%d", ModAlpha);
    return 1;
}

static const SettingsField SplatterFields[] = {
    {&SplatterNumber, SF_I32}, {&SplatterSeed, SF_I32}, {&SplatterRects, SF_I16},
    {&SplatterSizing, SF_I32}, {&SplatterHoldSquare, SF_I16}, {&SplatterInFromEdge, SF_I16},
};

static const SettingsRange ModAlphaRange[] = {{0, 2, SETTINGS_KEEP}};
// Blobs, seed and sizing as the splatter dialog takes them; three flags.
static const SettingsRange SplatterRanges[] = {
    {1, 999999, SETTINGS_CLAMP}, {0, 999999, SETTINGS_CLAMP}, {0, 1, SETTINGS_KEEP},
    {1, 100000, SETTINGS_CLAMP}, {0, 1, SETTINGS_KEEP},       {0, 1, SETTINGS_KEEP},
};

static const SettingsKeyRow Rows[] = {
    NUM("ModAlpha", SK_I32, "%d", "2", nullptr, &ModAlpha, 1, ModAlphaRange, nullptr, WriteModAlpha),
    FIELDS("Splatter",      "%ld %ld %d %ld %d %d", "20 9 0 100 1 0",  nullptr, SplatterFields, SplatterRanges, nullptr, 0),
    TEXT("ProjectPath",     256, "",                                   ProjectPath),
    TEXT("SettingsPath",    256, "",                                   SettingsPath),
};

const SettingsRowTable RunSettingsRows = SETTINGS_TABLE(Rows, RunSettingsReset);

void RunSettingsReset(void)
{
    SettingsRowsReset(RunSettingsRows);
}

// The start values, before anything else reads them, also in a program that links this floor alone.
[[maybe_unused]] static const int Started = (RunSettingsReset(), 1);
