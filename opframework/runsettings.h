// The settings an operation's run reads, kept in the settings file: how it treats alpha, the
// splatter that repeats it, and the last op-settings and project files.
#pragma once
#include <cstdint>

#include "core/text.h"
#include "services/settingsrows.h"

extern int32_t ModAlpha;                // "ModAlpha": 0 RGB only, 1 alpha only, 2 alpha in alpha views
extern int32_t& SplatterNumber;         // "Splatter": number of blobs,
extern int32_t& SplatterSeed;           //   seed,
extern int16_t& SplatterRects;          //   1 rectangles, 0 ellipses,
extern int32_t& SplatterSizing;         //   sizing percent,
extern int16_t& SplatterHoldSquare;     // hold square,
extern int16_t& SplatterInFromEdge;     // in from edge
extern char ProjectPath[QV_MAX_PATH];   // "ProjectPath": last project file
extern char SettingsPath[QV_MAX_PATH];  // "SettingsPath": last op-settings file

// The keys of these settings in the settings file.
extern const SettingsRowTable RunSettingsRows;
// Puts these settings back to their start values; runs once before main.
void RunSettingsReset(void);
