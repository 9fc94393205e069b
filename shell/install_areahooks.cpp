// The program's entries in the area tools' hook table: the trends, as the area tools see
// them (the scripts fill the mask event themselves).
#include "shell/programhooks.h"

#include "animation/trends.h"
#include "areas/areahooks.h"
#include "services/currentop.h"

// The setting's trend window opens for the current operation.
static void SettingTrendAsked(int32_t* setting, uint32_t captionId, int32_t upper)
{
    TrendWindowOpen(setting, captionId, CurrentOpId, 0, upper, 0, 0, upper, 0);
}

void AreaHooksInstall(void)
{
    AreaHooks.SettingTrendAsked = SettingTrendAsked;
}
