// The operations' settings and their keys, with their start values.
#include "ops/operationsettings.h"

#include <cstdio>

#include "ops/colour/colourops.h"
#include "services/settingsrowmacros.h"

// Defines the settings as plain globals and ties each to a key and a default text in one row
// table. The variables have no initialisers of their own: OperationSettingsReset fills them from
// the table, and a static initialiser at the end of the file calls it during start-up.
int32_t RedPlace;
int32_t EnlPlace;
int32_t CBFull;
int32_t LevelsFull;
int32_t WindowFull;
int32_t WindowCWhite;
char ParticleSystem[SETTINGS_OP_TEXT];
char PartiPath[SETTINGS_LONG_TEXT];
char PartiPalPath[SETTINGS_LONG_TEXT];
float PartiScale;
char ConvoPath[SETTINGS_LONG_TEXT];
char PalUsePath[QV_MAX_PATH];

// A new setting needs its variable and a row here, since the row is what gives it a start value.
// Defaults are written as text: "0 0 255" supplies the three numbers of FillColor, which is not
// defined among the variables above.
static const SettingsKeyRow Rows[] = {
    FLAG("RedPlace",                               "1",                RedPlace),
    FLAG("EnlPlace",                               "1",                EnlPlace),
    FLAG("CBFull",                                 "0",                CBFull),
    FLAG("LevelsFull",                             "0",                LevelsFull),
    FLAG("WindowFull",                             "0",                WindowFull),
    FLAG("WindowCWhite",                           "0",                WindowCWhite),
    INTS("ColorFill",       "%3d %3d %3d",         "0 0 255",          FillColor, 3, SettingsBytes, nullptr),
    TEXT("ParticleSystem",  SETTINGS_LONG_TEXT, "",                    ParticleSystem),
    TEXT("PartiPath",       SETTINGS_LONG_TEXT, "c:",                  PartiPath),
    TEXT("PartiPalPath",    SETTINGS_LONG_TEXT, "c:",                  PartiPalPath),
    NUM("PartiScale", SK_FLOAT, "%f", "1.0", nullptr, &PartiScale, 1, nullptr, nullptr, nullptr),
    TEXT("ConvoPath",       SETTINGS_LONG_TEXT, "c:",                  ConvoPath),
    TEXT("PalUsePath",      256, "",                                   PalUsePath),
};

// Has to stay above the static initialiser at the end: objects in one source file are initialised
// in the order they are defined, and the reset reads this table.
const SettingsRowTable OperationSettingsRows = SETTINGS_TABLE(Rows, OperationSettingsReset);

// Overwrites the current values, so a call later than start-up discards whatever was loaded or
// changed since.
void OperationSettingsReset(void)
{
    SettingsRowsReset(OperationSettingsRows);
}

// The start values, before anything else reads them, also in a program that links this floor alone.
[[maybe_unused]] static const int Started = (OperationSettingsReset(), 1);
