// Settings of the main settings file that the portable code reads, as program-wide values
// with their defaults. The settings reader fills them at start-up.
#pragma once
#include <cstdint>

extern int32_t SaveCompress;   // "SaveCompress": compress when saving; copied into new images
extern int32_t JPEGQuality;    // "JPEGQuality": JPEG save quality 0..100; copied into new images
extern int32_t Thumbing;       // non-zero while thumbnails are made: messages only beep
extern int32_t KeepLog;        // "KeepLog": the log file is written

// Puts every value above back to its default (start-up and tests).
void SettingsReset(void);
