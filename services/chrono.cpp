// The chronograph's clock and texts. Times are milliseconds of the local day, so an action
// that ends on the next day gets that day added rather than a negative duration.
#include "services/chrono.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "services/log.h"

// Times a piece of work in two calls: ChronoBegin formats the start and returns it in
// milliseconds, and ChronoEnd subtracts that value from a second clock reading. The start is held
// by the caller, not here, so an overlapping timing overwrites the shared texts but leaves the
// other's returned duration right. Both calls read the time through the replaceable ChronoClock
// and repaint before they log.
char ChronoAction[CHRONO_TEXT_SIZE];
char ChronoStartText[CHRONO_TEXT_SIZE];
char ChronoEndText[CHRONO_TEXT_SIZE];
char ChronoElapsedText[CHRONO_TEXT_SIZE];

int LocalTimeOf(time_t seconds, struct tm* out)
{
#if defined(_WIN32)
    int failed = localtime_s(out, &seconds) != 0;
#else
    int failed = localtime_r(&seconds, out) == nullptr;
#endif
    // LocalClock ignores the result, so a failed conversion must leave zeros for it to copy, not
    // uninitialised fields.
    if (failed) memset(out, 0, sizeof *out);
    return failed;
}

static void LocalClock(ChronoTime* now)
{
    using namespace std::chrono;
    system_clock::time_point at = system_clock::now();
    struct tm local;
    LocalTimeOf(system_clock::to_time_t(at), &local);
    now->Hour = local.tm_hour;
    now->Minute = local.tm_min;
    now->Second = local.tm_sec;
    // struct tm holds no fraction of a second; it comes from the same instant, so it matches the
    // seconds above.
    now->Millisecond = (int32_t)(duration_cast<milliseconds>(at.time_since_epoch()).count() % 1000);
}

void (*ChronoClock)(ChronoTime* now) = LocalClock;
void (*ChronoRepaint)(void);

static const char Zero[] = "00:00:00.000";

void ChronoReset(void)
{
    // Drops a clock put in by a test; ChronoRepaint stays installed.
    ChronoClock = LocalClock;
    ChronoAction[0] = 0;
    snprintf(ChronoStartText, sizeof ChronoStartText, "%s", Zero);
    snprintf(ChronoEndText, sizeof ChronoEndText, "%s", Zero);
    snprintf(ChronoElapsedText, sizeof ChronoElapsedText, "%s", Zero);
}

static struct ChronoInit {
    ChronoInit() { ChronoReset(); }
} chronoInit;

void ChronoFormatTime(char* out, const ChronoTime* time)
{
    snprintf(out, CHRONO_TEXT_SIZE, "%02d:%02d:%02d.%03d", (int)time->Hour, (int)time->Minute, (int)time->Second,
             (int)time->Millisecond);
}

void ChronoFormatElapsed(char* out, int32_t e)
{
    // 3723004 gives "01:02:03.004".
    snprintf(out, CHRONO_TEXT_SIZE, "%02d:%02d:%02d.%03d", (int)(e / 3600000 % 60), (int)(e / 60000 % 60),
             (int)(e / 1000 % 60), (int)(e % 1000));
}

int32_t ChronoMillisOfDay(const ChronoTime* t)
{
    return t->Hour * 3600000 + t->Minute * 60000 + t->Second * 1000 + t->Millisecond;
}

static void Repaint(void)
{
    if (ChronoRepaint) ChronoRepaint();
}

int32_t ChronoBegin(const char* action)
{
    snprintf(ChronoAction, sizeof ChronoAction, "%s", action ? action : "");
    ChronoTime now;
    ChronoClock(&now);
    ChronoFormatTime(ChronoStartText, &now);
    // Emptied before the repaint, so the previous timing's end does not stand beside the new
    // start.
    ChronoEndText[0] = ChronoElapsedText[0] = 0;
    Repaint();
    LogPrintf("Time Begin: %20s, %s\n", ChronoAction, ChronoStartText);
    return ChronoMillisOfDay(&now);
}

int32_t ChronoEnd(int32_t start, const char* action)
{
    snprintf(ChronoAction, sizeof ChronoAction, "%s", action ? action : "");
    ChronoTime now;
    ChronoClock(&now);
    ChronoFormatTime(ChronoEndText, &now);
    int32_t e = ChronoMillisOfDay(&now) - start;
    // From 23:59:59.500 to 00:00:00.250: 250 - 86399500 = -86399250, plus a day is 750.
    if (e < 0) e += CHRONO_DAY_MS;
    ChronoFormatElapsed(ChronoElapsedText, e);
    Repaint();
    LogPrintf("Time End:   %20s, %s\n", ChronoAction, ChronoEndText);
    LogPrintf("Elapsed:    %20s, %s\n", ChronoAction, ChronoElapsedText);
    return e;
}
