// Progress reports of the program's long work: up to four nested inner levels and one
// overall report, with Stop and Pause. The bookkeeping lives here; the status bar fields,
// the busy cursor, the frame title and the message pump are reached through the Host table.
#pragma once
#include <cstdint>
#include "core/callconv.h"
#include "core/numeric.h"

enum {
    PROGRESS_LEVELS = 4,
    PROGRESS_TITLE_SIZE = 128,      // titles keep at most 127 characters
    PROGRESS_CURSOR_NT = 8040,      // busy cursors 8041..8048 on the NT family
    PROGRESS_CURSOR_95 = 8050       // and 8051..8058 on Windows 95, 98 and Me
};

struct ProgressLevel {
    char Title[PROGRESS_TITLE_SIZE];
    int32_t Total;      // at least 1 while open; 0 in slot 0: no inner level open
    int32_t Step;       // the step last reported
    int32_t Abortable;  // begun with BeginProgressAbortable
};

struct ProgressStateRecord {
    int32_t LevelCount;                     // inner levels begun and not ended
    ProgressLevel Levels[PROGRESS_LEVELS];  // newest first: slot 0 is the current level
    int32_t Granularity;                    // one value for all levels, at least 1
    int32_t LastPercent;                    // 0 after a Begin, -1 after an End
    void* SavedCursor;                      // cursor to put back, null when none
    int32_t CursorIsNT;                     // platform of the busy cursor, taken at Begin
    int32_t PumpDepth;                      // StepProgress calls inside their pump
    char OverallTitle[PROGRESS_TITLE_SIZE];
    int32_t OverallTotal;                   // 0: no overall report open
    int32_t OverallStep;
    char FrameTitle[PROGRESS_TITLE_SIZE];   // the text last put into the frame's title
};

extern ProgressStateRecord ProgressState;
extern int32_t ProgressStopRequested;  // a stop was requested; steps return it
extern int32_t ProgressPaused;
extern int32_t ProgressQuiet;          // set around loads inside another task: no pump, no stop
                                       // but a stop of a stoppable wait of their own (Host.ProgressLook)
extern int16_t ProgressInTitle;        // the frame is minimised: percents go to its title

int BeginProgress(const char* title, int32_t total, int32_t granularity);
int BeginProgressAbortable(const char* title, int32_t total, int32_t granularity);
// A save's level: one the user may stop, unless the save runs quietly inside another task
// (a thumbnail, the JPEG preview), which keeps the stop for itself.
int BeginSaveProgress(const char* title, int32_t total, int32_t granularity);
// 1 when a stop was requested, else 0.
int StepProgress(int32_t step);
int StepProgressNext(void);
// StepProgress in the form of a step callback that takes a context (unused).
int StepProgressFor(void* context, int32_t step);
// No check for 0: a total of 0 makes the following steps do nothing.
int SetProgressTotal(int32_t total);
int EndProgress(void);
int BeginOverallProgress(const char* title, int32_t total);
int StepOverallProgress(int32_t step);
int EndOverallProgress(void);
int IsProgressActive(void);
// 1 while a step of an open report lets messages through: the work that opened the report
// waits beneath the message being handled and needs its windows and blocks when it goes on.
int IsProgressPumping(void);
int IsOverallProgressActive(void);
// The Stop button and the Escape key, and the Pause button: ignored unless a stoppable
// report runs (the current level abortable, or an overall report open).
int RequestProgressAbort(void);
int ToggleProgressPause(void);
// Draws the four progress fields of the status bar again from the state.
int StatusShowProgress(void);

// The entries handed to plug-ins and the external format modules.
int QVAPI PluginBeginProgress(const char* title, int32_t total, int32_t granularity);
int QVAPI PluginBeginProgressAbortable(const char* title, int32_t total, int32_t granularity);
int QVAPI PluginStepProgress(int32_t step);
int QVAPI PluginEndProgress(void);
// BeginSaveProgress, handed to a format module's save as its nested-open callback.
int QVAPI PluginBeginSaveProgress(const char* title, int32_t total, int32_t granularity);

// Back to no open report (tests).
void ProgressReset(void);
