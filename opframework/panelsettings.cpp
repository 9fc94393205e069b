// The operation panel's and the op caddy's settings and their keys, with their start values.
#include "opframework/panelsettings.h"

#include <cstdio>

#include "core/numeric.h"
#include "services/settings.h"
#include "services/settingsrowmacros.h"
#include "services/winpos.h"

int32_t ToolText;
int32_t CHTools;
int32_t CVTools;
int32_t CHPos;
int32_t CVPos;
char CaddyPath[QV_MAX_PATH];
int32_t DlgXPos;
int32_t DlgYPos;

static const SettingsRange ColumnRange[] = {{1, 8, 3}};
static const SettingsRange RowRange[] = {{1, 8, 5}};   // not the default 8

// The caddy lies on the frame, the panel on the screen, each with a corner the user can take.
static int CorrectCaddyX(int32_t parsed) { CHPos = OnScreenCorner(CHPos, PosMain[2], WINDOW_VISIBLE_WIDTH); return 0; }

static int CorrectCaddyY(int32_t parsed) { CVPos = OnScreenCorner(CVPos, PosMain[3], WINDOW_VISIBLE_HEIGHT); return 0; }

static int CorrectDlgX(int32_t parsed) { DlgXPos = OnScreenCorner(DlgXPos, ScreenWidth, WINDOW_VISIBLE_WIDTH); return 0; }

static int CorrectDlgY(int32_t parsed) { DlgYPos = OnScreenCorner(DlgYPos, ScreenHeight, WINDOW_VISIBLE_HEIGHT); return 0; }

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
    FLAG("ToolText",                               "1",                ToolText),
    INT("CHTools",          "%d",                  "3",                CHTools, ColumnRange,     nullptr),
    INT("CVTools",          "%d",                  "8",                CVTools, RowRange,        nullptr),
    INT("CHPos",            "%d",                  "100",              CHPos, nullptr,           CorrectCaddyX),
    INT("CVPos",            "%d",                  "100",              CVPos, nullptr,           CorrectCaddyY),
    TEXT("CaddyPath",       256, "",                                   CaddyPath),
    NUM("dlg_xp", SK_I32, "%ld", "130", nullptr, &DlgXPos, 1, nullptr, CorrectDlgX, WriteDlgX),
    NUM("dlg_yp", SK_I32, "%ld", "130", nullptr, &DlgYPos, 1, nullptr, CorrectDlgY, WriteDlgY),
};

const SettingsRowTable PanelSettingsRows = SETTINGS_TABLE(Rows, PanelSettingsReset);

void PanelSettingsReset(void)
{
    SettingsRowsReset(PanelSettingsRows);
}

// The start values, before anything else reads them, also in a program that links this floor alone.
[[maybe_unused]] static const int Started = (PanelSettingsReset(), 1);
