// Nested progress reports (up to four levels) of the program's long work. A step shows
// the percent and lets pending window messages through; it returns non-zero when the
// user asked to stop.
#pragma once
#include <cstdint>
#include "core/callconv.h"

enum { PROGRESS_LEVELS = 4 };

extern int32_t ProgressStopRequested;  // a stop was requested; steps return it
extern int32_t ProgressQuiet;          // set around loads inside another task: no pump, no stop

int BeginProgress(const char* title, int32_t total, int32_t granularity);
int BeginProgressAbortable(const char* title, int32_t total, int32_t granularity);
int StepProgress(int32_t step);
int StepProgressNext(void);
int EndProgress(void);
int IsProgressActive(void);
int32_t ProgressLevelCount(void);

// The entries handed to plug-ins and the external format modules.
int QVAPI PluginBeginProgress(const char* title, int32_t total, int32_t granularity);
int QVAPI PluginBeginProgressAbortable(const char* title, int32_t total, int32_t granularity);
int QVAPI PluginStepProgress(int32_t step);
int QVAPI PluginEndProgress(void);

// Back to no open report (tests).
void ProgressReset(void);

// An int clamped to 0..255.
int32_t ClampByte(int32_t v);
