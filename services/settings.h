// The program-wide settings every floor reads: the screen, the windows' positions and the
// preferences. Each floor keeps its own settings and their keys in the main settings file
// "LUMQV.ini" beside its code (its <floor>settings.h); the shell gathers the keys into the
// file's order to read and write it (shell/settingsfile.h).
#pragma once
#include <cstdint>

#include "core/text.h"
#include "services/settingsrows.h"

enum { PREF_ROWS = 21 };

// ---- Screen, measured by SettingsLoad (and partly by SaveWindowPositions) ----
extern int32_t ScreenBitsPerPixel;     // bits per pixel times planes
extern int32_t ScreenColorResolution;  // 24 on 24/32-bit screens, else the device's (18 when 0)
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
extern int32_t FrameBorderWidth;       // sizing-frame width and height of a window
extern int32_t FrameBorderHeight;
extern int32_t CaptionInset;           // sizing frame + caption + menu bar height
extern int32_t FrameMinWidth;          // the least width and height the system gives a frame
extern int32_t FrameMinHeight;         // window (its smallest tracking size)
extern int32_t RotationArmExtra;       // screen width / 25: the font tool's rotation handle
extern int32_t GifSaveOffered;         // GIF is offered as a save format; always 1 after loading

// ---- Window positions: x, y (, width, height) ----
extern int32_t PosMain[4];        // "PosMain": the frame, screen coordinates
extern int32_t PosView[4];        // "PosView": first view, relative to the MDI client
extern int32_t PosTool[2];        // "PosTool": Area Tools
extern int32_t PosChron[2];       // "PosChron"
extern int32_t PosOp[2];          // "PosOp"
extern int32_t PosFilm[4];        // "PosFilm"
extern int32_t PosProfile[4];     // "PosProfile"
extern int32_t PosTrend[4];       // "PosTrend"
extern int32_t PosProg[4];        // "PosProg"
extern int32_t PosTime[4];        // "PosTime"
extern int32_t PosExp[4];         // "PosExp"
extern int16_t SheetWasOpened;    // the exposure sheet was opened this run: "PosExp" is written
extern int16_t ViewFrameExtraWidth;   // first view's outer minus client size
extern int16_t ViewFrameExtraHeight;

// ---- Preferences ("UserPrefs001".."UserPrefs021") ----
struct PreferenceRow {
    int32_t Value;      // 1 on, 0 off
    int32_t ControlId;  // its check box; 0 ends the table
};
// Row indices (from 0; the key number is the index + 1).
enum {
    PREF_SPLASH = 0, PREF_SAVE_FILE_EXISTS, PREF_CONVERT_TO_LAYER, PREF_UNSAVED_IMAGE, PREF_SMALL_IMAGE_1TO1,
    PREF_SAVE_AS_RENAME, PREF_DIALOG_POS_SAFETY, PREF_FILM_BLEND_ALPHA, PREF_ALPHABETIC_LAYER_MODES,
    PREF_LOAD_TYPE_ALL, PREF_HIGH_COMPRESSION_ELF, PREF_RESULT_VERY_LARGE, PREF_TIMELINE_GIF_ANIMATED,
    PREF_SAVE_PLUGIN_SETTINGS, PREF_SAVE_MANAGER_PATH, PREF_MANAGER_OPEN_ON_START, PREF_AUTO_CLOSE_OP,
    PREF_TIP_OF_THE_DAY, PREF_JPEG_PREVIEW_AUTOTEST, PREF_REDUCE_LENS, PREF_FKEY_SHIFT_REVERSE
};
static_assert(PREF_FKEY_SHIFT_REVERSE + 1 == PREF_ROWS, "one index per preference row");
extern PreferenceRow PreferenceTable[PREF_ROWS + 1];

// The keys of these settings, and those of the current operation and the recent files.
extern const SettingsRowTable ServicesSettingsRows;
// Puts these settings back to their start values (the screen until it is measured); runs
// once before main.
void ServicesSettingsReset(void);
