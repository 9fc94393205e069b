// The operation panel's and the op caddy's settings and their keys, with their start values.
#include "opframework/panelsettings.h"

#include <cstdio>

#include "core/numeric.h"
#include "services/settings.h"
#include "services/settingsrowmacros.h"

int32_t ToolText;
int32_t CHTools;
int32_t CVTools;
int32_t CHPos;
int32_t CVPos;
char CaddyPath[QV_MAX_PATH];
int32_t DlgXPos;
int32_t DlgYPos;

static int CorrectCHTools(int32_t parsed)
{
    if (CHTools < 1 || CHTools > 8) CHTools = 3;
    return 0;
}

// Not the default 8: an unusable row count gives 5.
static int CorrectCVTools(int32_t parsed)
{
    if (CVTools < 1 || CVTools > 8) CVTools = 5;
    return 0;
}

// "Dialog Pos Safety Net" keeps a panel that was dragged off screen from reopening there;
// the running program keeps its own value.
static int WriteDlgX(char* out, int32_t size)
{
    int32_t x = DlgXPos;
    if (PreferenceTable[PREF_DIALOG_POS_SAFETY].Value) x = ClampInt(x, 0, 600);
    snprintf(out, size, "%d", x);
    return 1;
}

static int WriteDlgY(char* out, int32_t size)
{
    int32_t y = DlgYPos;
    if (PreferenceTable[PREF_DIALOG_POS_SAFETY].Value) y = ClampInt(y, 0, 400);
    snprintf(out, size, "%d", y);
    return 1;
}

static const SettingsKeyRow Rows[] = {
    INT("ToolText",         "%d",                  "1",                ToolText,                 nullptr),
    INT("CHTools",          "%d",                  "3",                CHTools,                  CorrectCHTools),
    INT("CVTools",          "%d",                  "8",                CVTools,                  CorrectCVTools),
    INT("CHPos",            "%d",                  "100",              CHPos,                    nullptr),
    INT("CVPos",            "%d",                  "100",              CVPos,                    nullptr),
    TEXT("CaddyPath",       256, "",                                   CaddyPath),
    NUM("dlg_xp", SK_I32, "%ld", "130", nullptr, &DlgXPos, 1, nullptr, WriteDlgX),
    NUM("dlg_yp", SK_I32, "%ld", "130", nullptr, &DlgYPos, 1, nullptr, WriteDlgY),
};

const SettingsRowTable PanelSettingsRows = SETTINGS_TABLE(Rows, PanelSettingsReset);

void PanelSettingsReset(void)
{
    SettingsRowsReset(PanelSettingsRows);
}

// The start values, before anything else reads them, also in a program that links this floor alone.
[[maybe_unused]] static const int Started = (PanelSettingsReset(), 1);
