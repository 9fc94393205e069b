// Progress reports: the nesting, percent and stop bookkeeping; showing and pumping are
// the host's.
#include "shell/progress.h"

#include <cstdio>

#include "core/host.h"

// Keeps a stack of progress reports and turns raw step numbers into the percents the host shows.
// Beginning a report pushes it onto slot 0, steps work on that slot alone, and ending one brings
// the enclosing report back, so begins and ends must pair. The stop flag is shared by the whole
// stack, so it outlives the report it was raised in.
int32_t ProgressStopRequested;
int32_t ProgressQuiet;

struct ProgressLevel {
    char Title[128];
    int32_t Total;
    int32_t Step;
    int32_t Abortable;
};

static ProgressLevel Levels[PROGRESS_LEVELS];  // slot 0 is the innermost level
static int32_t LevelCount;
static int32_t Granularity = 1;
static int32_t LastPercent;

static int Begin(const char* title, int32_t total, int32_t granularity, int32_t abortable)
{
    for (int i = PROGRESS_LEVELS - 1; i > 0; i--) Levels[i] = Levels[i - 1];
    snprintf(Levels[0].Title, sizeof Levels[0].Title, "%s", title ? title : "");
    // Total 0 marks an empty slot and Total is the divisor in StepProgress, so zero or less is
    // stored as 1.
    Levels[0].Total = total > 0 ? total : 1;
    Levels[0].Step = 0;
    Levels[0].Abortable = abortable;
    Granularity = granularity > 0 ? granularity : 1;
    LastPercent = 0;
    LevelCount++;
    // A nested begin leaves the flag alone, so a stop asked for during inner work still reaches
    // the outer loop.
    if (LevelCount == 1) ProgressStopRequested = 0;
    Host.ProgressShow(Levels[0].Title, 0, LevelCount < PROGRESS_LEVELS ? LevelCount : PROGRESS_LEVELS);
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

int StepProgress(int32_t step)
{
    if (Levels[0].Total == 0) return 0;
    Levels[0].Step = step;
    // 64 bits, as step * 100 overflows int32_t above 21,474,836. With total 300 and granularity 5,
    // step 100 gives 33, then 30.
    int32_t percent = (int32_t)((int64_t)step * 100 / Levels[0].Total);
    percent -= percent % Granularity;
    if (percent != LastPercent) {
        LastPercent = percent;
        Host.ProgressShow(Levels[0].Title, percent, LevelCount < PROGRESS_LEVELS ? LevelCount : PROGRESS_LEVELS);
    }
    if (ProgressQuiet) return 0;
    // The pump runs first, so messages are handled even when the report cannot be stopped.
    if (Host.ProgressPump() && Levels[0].Abortable) ProgressStopRequested = 1;
    return ProgressStopRequested;
}

int StepProgressNext(void)
{
    return StepProgress(Levels[0].Step + 1);
}

int EndProgress(void)
{
    if (LevelCount == 0) return 0;
    for (int i = 0; i < PROGRESS_LEVELS - 1; i++) Levels[i] = Levels[i + 1];
    Levels[PROGRESS_LEVELS - 1] = ProgressLevel{};
    LevelCount--;
    // No step from 0 up gives -1, so the outer report's next step shows its title again.
    LastPercent = -1;
    if (LevelCount == 0) Host.ProgressIdle();
    return 0;
}

int IsProgressActive(void)
{
    return Levels[0].Total != 0;
}

int32_t ProgressLevelCount(void)
{
    return LevelCount;
}

int QVAPI PluginBeginProgress(const char* title, int32_t total, int32_t granularity)
{
    return BeginProgress(title, total, granularity);
}

int QVAPI PluginBeginProgressAbortable(const char* title, int32_t total, int32_t granularity)
{
    return BeginProgressAbortable(title, total, granularity);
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
    for (ProgressLevel& level : Levels) level = ProgressLevel{};
    LevelCount = 0;
    Granularity = 1;
    LastPercent = 0;
    ProgressStopRequested = 0;
    ProgressQuiet = 0;
}

int32_t ClampByte(int32_t v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}
