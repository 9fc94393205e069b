// The operation panel's and the op caddy's settings kept in the settings file.
#pragma once
#include <cstdint>

#include "core/text.h"
#include "services/settingsrows.h"

extern int32_t ToolText;             // "ToolText": tool-strip buttons show their text
extern int32_t CHTools;              // "CHTools": op caddy columns 1..8
extern int32_t CVTools;              // "CVTools": op caddy rows 1..8
extern int32_t CHPos;                // "CHPos": op caddy x
extern int32_t CVPos;                // "CVPos": op caddy y
extern char CaddyPath[QV_MAX_PATH];  // "CaddyPath"
extern int32_t DlgXPos;              // "dlg_xp": screen x of the op panel
extern int32_t DlgYPos;              // "dlg_yp"

// The keys of these settings in the settings file.
extern const SettingsRowTable PanelSettingsRows;
// Puts these settings back to their start values; runs once before main.
void PanelSettingsReset(void);
