// The shell's settings kept in the settings file: start-up, the frame's look, capture, the New
// Image presets and the sequence lists.
#pragma once
#include <cstdint>

#include "core/text.h"
#include "imagefiles/filesettings.h"
#include "services/settingsrows.h"

extern int16_t OpenSplash;                  // "OpenSplash": show the splash window at start-up
extern int32_t ShowChron;                   // "ShowChron": the chronograph is open; each load is timed
extern int32_t KeepLog;                     // "KeepLog": the log file is written
extern int32_t TipIndex;                    // "TODIdx": the tip of the day shown next, from 0
extern char HelpLoc[QV_MAX_PATH];           // "HelpLoc": folder of the HTML help pages
extern char TipFolder[QV_MAX_PATH];         // "TodPath": folder of the tips file "qv.tod"
extern int32_t ProgressLight;               // "ProgressLight": light progress bar
extern int32_t DarkBack;                    // "DarkBack": dark background of the MDI client
extern int16_t PaletteBeep;                 // "PaletteBeep": beep when another window changes the palette
extern int32_t ViewAdjust;                  // "ViewAdjust": resizing the frame rescales the filmstrip window
extern int32_t ModeZoom;                    // "ModeZoom": modal zoom
extern int32_t NoReSize;                    // "No Re-Size": toggled by command 373, read by view rendering
extern int32_t Cstate;                      // "Cstate": the op caddy was open at the last exit
extern char SeqImagesPath[QV_MAX_PATH];     // "SeqImagesPath"
extern char SeqListPath[QV_MAX_PATH];       // "SeqListPath"
extern char CapFile[SETTINGS_LONGER_TEXT];  // "CapFile": path and name pattern of capture files
extern int32_t CapCounter;                  // "CapCounter"
// The capture's own save settings (its chroma threshold, which has no key, starts as the
// general one does), lent whole to the capture dialog and its saves.
extern SaveSettingsRecord CaptureSaveSettings;
extern int32_t& CapType;                    // "CapType"
extern int32_t& CapDepth;                   // "CapDepth"
extern int32_t& CapCompress;                // "CapCompress"
extern int32_t& CapQuality;                 // "CapQuality"
extern int16_t CapDelay;                    // "CapDelay": seconds
extern int16_t CapMem;                      // "CapMem": 1 to memory, 0 to a file
extern int32_t NewImagePresetSize[4][2];    // "newcust1".."newcust4": width, height
extern int32_t NewImagePresetColor[4][4];   // "newcustd1".."newcustd4": R, G, B, transparent
extern char TTR_Path[SETTINGS_TTR_TEXT];    // "TTR_Path"
extern char TTR_File[SETTINGS_TTR_TEXT];    // "TTR_File"

// The keys of these settings in the settings file.
extern const SettingsRowTable ShellSettingsRows;
// Puts these settings back to their start values; runs once before main.
void ShellSettingsReset(void);
