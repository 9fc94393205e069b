// The image manager's settings kept in the settings file: its thumbnails, window, sorting, filter
// and colours.
#pragma once
#include <cstdint>

#include "core/text.h"
#include "services/settingsrows.h"

extern int32_t DThumbX;             // "DThumbX"
extern int32_t DThumbY;             // "DThumbY"
extern int32_t CtSize;              // "CtSize"
extern int32_t DelDes;              // "DelDes"
extern int32_t IMnameshow;          // "IMnameshow"
extern int32_t IMsortmode;          // "IMsortmode"
extern int32_t IMmovecheck;         // "IMmovecheck"
extern int32_t IMfiltermode;        // "IMfiltermode"
extern char IMfilter[QV_MAX_PATH];  // "IMfilter"
extern int32_t IMgrWidth;           // "IMgrWidth"
extern int32_t IMgrHeight;          // "IMgrHeight"
extern int32_t IMgrXPos;            // "IMgrXPos"
extern int32_t IMgrYPos;            // "IMgrYPos"
extern int32_t IMgrDirWidth;        // "IMgrDirWidth"
extern uint8_t IMcBack[4];          // "IMcBack"
extern uint8_t IMcSele[4];          // "IMcSele"
extern uint8_t IMcText[4];          // "IMcText"
extern uint8_t IMcPapr[4];          // "IMcPapr"

// The keys of these settings in the settings file.
extern const SettingsRowTable ManagerSettingsRows;
// Puts these settings back to their start values; runs once before main.
void ManagerSettingsReset(void);
