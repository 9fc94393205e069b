// Progress reports: the nesting, percent, granularity, stop and pause bookkeeping of every
// long job. What the user sees (status bar fields, busy cursor, frame title) and the
// message pump are the host's; this file decides when each is asked for.
#include "services/progress.h"

#include <cstdio>

#include "core/host.h"
#include "core/sysinfo.h"
#include "services/serviceshooks.h"

// Keeps the open jobs as a stack with the newest in slot 0, so a step reports to the innermost
// one, and beside it one overall report with a field of its own. A Begin pushes a level;
// StepProgress turns a step into a percent, draws it if it changed and then pumps messages; an End
// pops the level and draws the outer one again. Stop and pause requests can arrive inside that
// pump, and the step acts on them before it returns. Each Begin needs its End, or the outer job's
// steps go to the wrong level.
ProgressStateRecord ProgressState;
int32_t ProgressStopRequested;
int32_t ProgressPaused;
int32_t ProgressQuiet;
int16_t ProgressInTitle;

enum { FIELD_OVERALL = 0 };

static const char PausedText[] = "PAUSED";

// The product is taken in 64 bits, since a step of 30,000,000 times 100 no longer fits in 32. The
// division cuts toward zero, so 2 of 3 gives 66.
static int32_t Percent(int32_t step, int32_t total)
{
    int64_t p = (int64_t)step * 100 / (total != 0 ? total : 1);
    return p > INT32_MAX ? INT32_MAX : p < INT32_MIN ? INT32_MIN : (int32_t)p;
}

// The count may pass the number of fields: a sixth nested level still draws in field 4. With
// nothing open the answer is 1, as 0 is the overall report's field.
static int InnerField(void)
{
    return ProgressState.LevelCount < 1 ? 1
           : ProgressState.LevelCount > PROGRESS_LEVELS ? PROGRESS_LEVELS
                                                        : ProgressState.LevelCount;
}

static void SetTitle(const char* text)
{
    snprintf(ProgressState.FrameTitle, sizeof ProgressState.FrameTitle, "%s", text);
    Host.SetFrameTitle(ProgressState.FrameTitle);
}

static void SetTitlePercent(int32_t percent)
{
    char text[PROGRESS_TITLE_SIZE];
    snprintf(text, sizeof text, "Lumivexor: Q/v %ld%c", (long)percent, '%');
    SetTitle(text);
}

static void CopyTitle(char* out, const char* title)
{
    snprintf(out, PROGRESS_TITLE_SIZE, "%s", title ? title : "");
}

static int Begin(const char* title, int32_t total, int32_t granularity, int32_t abortable)
{
    ProgressStateRecord& s = ProgressState;
    if (ServicesHooks.ViewCount() > 0) {
        s.CursorIsNT = IsWindowsNT();
        int cursor = s.CursorIsNT ? PROGRESS_CURSOR_NT + 1 : PROGRESS_CURSOR_95 + 1;
        s.SavedCursor = Host.ProgressCursor(cursor, !s.CursorIsNT);
    }
    // Going from the last slot down copies each level before its slot is overwritten. A fifth
    // level pushes the oldest out of the array, though LevelCount still counts it.
    if (s.LevelCount > 0)
        for (int i = PROGRESS_LEVELS - 1; i > 0; i--) s.Levels[i] = s.Levels[i - 1];
    ProgressLevel& level = s.Levels[0];
    level.Step = 0;
    CopyTitle(level.Title, title);
    // A 0 in slot 0 means that no level is open, so StepProgress would ignore this one if a total
    // of 0 were kept.
    level.Total = total != 0 ? total : 1;
    level.Abortable = abortable;
    s.Granularity = granularity != 0 ? granularity : 1;
    s.LastPercent = 0;
    if (abortable) Host.ProgressLive();
    s.LevelCount++;
    Host.ProgressShow(level.Title, 0, InnerField());
    return 0;
}

int BeginProgress(const char* title, int32_t total, int32_t granularity)
{
    return Begin(title, total, granularity, 0);
}

int BeginProgressAbortable(const char* title, int32_t total, int32_t granularity)
{
    return Begin(title, total, granularity, 1);
}

int BeginSaveProgress(const char* title, int32_t total, int32_t granularity)
{
    return Begin(title, total, granularity, ProgressQuiet ? 0 : 1);
}

// The frame is one more than the number of limits reached: 0 percent gives frame 1, 50 reaches
// four limits and gives frame 5 (cursor 8045 on NT), 88 and above give frame 8.
static void AnimateCursor(int32_t percent)
{
    static const int32_t FrameLimits[] = {13, 25, 38, 50, 63, 75, 88};
    int frame = 1;
    for (int32_t limit : FrameLimits)
        if (percent >= limit) frame++;
    int base = ProgressState.CursorIsNT ? PROGRESS_CURSOR_NT : PROGRESS_CURSOR_95;
    Host.ProgressCursor(base + frame, 0);
}

// Lets the user's messages through, and holds the work here while it is paused. A step
// reached from a message that an outer step dispatched draws but does not pump again.
static void PumpMessages(void)
{
    ProgressState.PumpDepth++;
    if (ProgressState.PumpDepth < 2) {
        // A nonzero answer from either host call ends the wait even while ProgressPaused is still
        // set, so a paused job cannot hold up quitting.
        int quitting = Host.ProgressPump();
        while (ProgressPaused && !quitting) quitting = Host.ProgressWait();
    }
    ProgressState.PumpDepth--;
}

int StepProgress(int32_t step)
{
    ProgressStateRecord& s = ProgressState;
    if (s.Levels[0].Total == 0) return 0;
    s.Levels[0].Step = step;
    int32_t p = Percent(step, s.Levels[0].Total);
    if (ServicesHooks.ViewCount() > 0 && s.SavedCursor) AnimateCursor(p);
    // Rounds down to a multiple: with granularity 5, both 36 and 39 become 35 and the field is
    // drawn once. The cursor has already used the exact percent.
    if (s.Granularity > 1) p -= p % s.Granularity;
    if (p != s.LastPercent) {
        if (s.OverallTotal == 0 && ProgressInTitle) SetTitlePercent(p);
        s.LastPercent = p;
        Host.ProgressShow(nullptr, p, InnerField());
    }
    // Quiet work takes no message and leaves an enclosing job's stop to it; a wait of its own
    // that the user may stop still lets the windows repaint and hears a stop asked for it.
    if (ProgressQuiet) return s.Levels[0].Abortable ? Host.ProgressLook() != 0 : 0;
    PumpMessages();
    // Read after the pump, so a stop asked for during this step is returned by this same step.
    return ProgressStopRequested ? 1 : 0;
}

int StepProgressNext(void)
{
    return StepProgress(ProgressState.Levels[0].Step + 1);
}

int StepProgressFor(void*, int32_t step)
{
    return StepProgress(step);
}

int SetProgressTotal(int32_t total)
{
    ProgressState.Levels[0].Total = total;
    return 0;
}

// A stop outlives the level that returned it while the remaining work is stoppable, so an
// abortable outer job hears it too. Otherwise it is dropped here, or the next job would stop at
// its first step.
static void ButtonsByState(void)
{
    if (ProgressState.OverallTotal == 0 && !ProgressState.Levels[0].Abortable) {
        ProgressStopRequested = 0;
        Host.ProgressIdle();
    } else {
        Host.ProgressLive();
    }
}

int EndProgress(void)
{
    ProgressStateRecord& s = ProgressState;
    if (s.SavedCursor) {
        Host.ProgressCursorRestore(s.SavedCursor, !s.CursorIsNT);
        s.SavedCursor = nullptr;
    }
    if (ProgressInTitle && s.OverallTotal == 0) SetTitle("Lumivexor: Q/v");
    // Differs from 0, so the outer level's next step is drawn even when it comes to 0 percent.
    s.LastPercent = -1;
    // An End without a Begin only clears the fields; the count never goes below 0.
    if (s.LevelCount > 0) s.LevelCount--;
    if (s.LevelCount < 1) {
        Host.ProgressShow("", 0, 1);
        s.Levels[0] = ProgressLevel{};
    } else {
        for (int i = 0; i < PROGRESS_LEVELS - 1; i++) s.Levels[i] = s.Levels[i + 1];
        const ProgressLevel& level = s.Levels[0];
        Host.ProgressShow(level.Title, Percent(level.Step, level.Total), InnerField());
    }
    // Must follow the shift, since it judges the level that is now current.
    ButtonsByState();
    return 0;
}

int BeginOverallProgress(const char* title, int32_t total)
{
    ProgressState.OverallTotal = total != 0 ? total : 1;
    CopyTitle(ProgressState.OverallTitle, title);
    ProgressState.OverallStep = 0;
    Host.ProgressShow(ProgressState.OverallTitle, 0, FIELD_OVERALL);
    Host.ProgressLive();
    return 0;
}

int StepOverallProgress(int32_t step)
{
    ProgressState.OverallStep = step;
    // A step without an open report must not divide by zero.
    int32_t p = Percent(step, ProgressState.OverallTotal);
    if (ProgressInTitle) {
        SetTitlePercent(p);
        return 0;
    }
    Host.ProgressShow(nullptr, p, FIELD_OVERALL);
    return ProgressStopRequested;
}

int EndOverallProgress(void)
{
    if (ProgressInTitle) SetTitle("Lumivexor: Q/v");
    ProgressStopRequested = 0;
    Host.ProgressShow("", 0, FIELD_OVERALL);
    ProgressState.OverallTotal = 0;
    ProgressState.OverallStep = 0;
    ProgressState.Levels[0].Abortable = 0;
    Host.ProgressIdle();
    ProgressState.OverallTitle[0] = 0;
    return 0;
}

int IsProgressActive(void)
{
    return ProgressState.Levels[0].Total != 0 || ProgressState.OverallTotal != 0;
}

int IsProgressPumping(void)
{
    return ProgressState.PumpDepth > 0;
}

int IsOverallProgressActive(void)
{
    return ProgressState.OverallTotal != 0;
}

static int Stoppable(void)
{
    return ProgressState.OverallTotal != 0 || ProgressState.Levels[0].Abortable;
}

int RequestProgressAbort(void)
{
    if (!Stoppable()) return 0;
    ProgressStopRequested = 1;
    // A paused job sits in the wait loop of PumpMessages; with the flag left set it would stay
    // there instead of returning the stop.
    ProgressPaused = 0;
    Host.ProgressShow(ProgressState.OverallTitle, -1, FIELD_OVERALL);
    return 0;
}

int ToggleProgressPause(void)
{
    if (!Stoppable()) return 0;
    ProgressPaused = !ProgressPaused;
    Host.ProgressShow(ProgressPaused ? PausedText : ProgressState.OverallTitle, -1, FIELD_OVERALL);
    return 0;
}

int StatusShowProgress(void)
{
    const ProgressStateRecord& s = ProgressState;
    const char* overallTitle = ProgressPaused ? PausedText : s.OverallTotal != 0 ? s.OverallTitle : nullptr;
    Host.ProgressShow(overallTitle, s.OverallTotal != 0 ? Percent(s.OverallStep, s.OverallTotal) : 0, FIELD_OVERALL);
    if (s.Levels[0].Total != 0)
        Host.ProgressShow(s.Levels[0].Title, Percent(s.Levels[0].Step, s.Levels[0].Total), InnerField());
    else
        Host.ProgressShow(nullptr, 0, InnerField());
    return 0;
}

// The plug-in entries work on the same state as the program's own calls, so a plug-in's level
// nests inside whatever job is already open.
int QVAPI PluginBeginProgress(const char* title, int32_t total, int32_t granularity)
{
    return BeginProgress(title, total, granularity);
}

int QVAPI PluginBeginProgressAbortable(const char* title, int32_t total, int32_t granularity)
{
    return BeginProgressAbortable(title, total, granularity);
}

int QVAPI PluginBeginSaveProgress(const char* title, int32_t total, int32_t granularity)
{
    return BeginSaveProgress(title, total, granularity);
}

int QVAPI PluginStepProgress(int32_t step)
{
    return StepProgress(step);
}

int QVAPI PluginEndProgress(void)
{
    return EndProgress();
}

void ProgressReset(void)
{
    // Only the state goes back: the host is not called, so fields already drawn stay and a saved
    // cursor is not restored.
    ProgressState = ProgressStateRecord{};
    ProgressState.Granularity = 1;
    ProgressStopRequested = 0;
    ProgressPaused = 0;
    ProgressQuiet = 0;
    ProgressInTitle = 0;
}

