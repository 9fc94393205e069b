// The chronograph: times a piece of work and shows and logs its start, end and duration.
// The texts live for the whole run, so a reopened window shows the last timing.
#pragma once
#include <cstdint>
#include <ctime>

enum { CHRONO_TEXT_SIZE = 104, CHRONO_DAY_MS = 86400000 };

extern char ChronoAction[CHRONO_TEXT_SIZE];   // at most 103 characters
extern char ChronoStartText[CHRONO_TEXT_SIZE];
extern char ChronoEndText[CHRONO_TEXT_SIZE];
extern char ChronoElapsedText[CHRONO_TEXT_SIZE];

struct ChronoTime {
    int32_t Hour, Minute, Second, Millisecond;
};
// The local time of day; tests put a clock of their own here.
extern void (*ChronoClock)(ChronoTime* now);
// The local date and time of a time stamp (time(nullptr): now), safe to call from any thread.
// 0; 1 when the platform cannot convert it (out all zero).
int LocalTimeOf(time_t seconds, struct tm* out);
// Repaints the chronograph window when it is open; installed by the window's code.
extern void (*ChronoRepaint)(void);

// The start time in milliseconds of the day.
int32_t ChronoBegin(const char* action);
// The elapsed milliseconds since start; a timing that ran over midnight counts the day.
int32_t ChronoEnd(int32_t start, const char* action);

// out: CHRONO_TEXT_SIZE. "%02d:%02d:%02d.%03d" of a time of day, and of an elapsed time.
void ChronoFormatTime(char* out, const ChronoTime* time);
void ChronoFormatElapsed(char* out, int32_t elapsed);
int32_t ChronoMillisOfDay(const ChronoTime* time);

void ChronoReset(void);
