// The log file: its two header forms and the one guarded writer every part uses.
#include "services/log.h"

#include <cstdarg>
#include <ctime>

#include "services/chrono.h"
#include "services/version.h"

// Keeps one text log behind a shared file pointer: LogOpen sets it, LogPrintf writes through it,
// and LogClose returns it to null, which turns later writes into no-ops.
FILE* LogFile;
const char* LogFileName = "QVLOG.txt";

static void DateAndTime(char* date, char* timeText)
{
    struct tm local;
    LocalTimeOf(time(nullptr), &local);
    // tm_year counts from 1900, so 2024 is 124 and the remainder prints 24.
    snprintf(date, 16, "%02d/%02d/%02d", (local.tm_mon + 1) % 100, local.tm_mday % 100, local.tm_year % 100);
    snprintf(timeText, 16, "%02d:%02d:%02d", local.tm_hour % 100, local.tm_min % 100, local.tm_sec % 100);
}

int LogOpen(int append)
{
    // Reopening closes the current log first; otherwise its handle would be lost when LogFile is
    // overwritten.
    if (LogFile) LogClose();
    LogFile = fopen(LogFileName, append ? "at" : "w");
    if (!LogFile) return -1;
    char date[16], timeText[16];
    DateAndTime(date, timeText);
    fprintf(LogFile, "%s %s v%dr%d%s Log File\n", QV_PLATFORM_TEXT, QV_TITLE, QV_VERSION, QV_REVISION,
            QV_EDITION);
    if (!append) {
        fprintf(LogFile, "\n");
        return fprintf(LogFile, "            Created on  %s  at  %s\n\n", date, timeText);
    }
    fprintf(LogFile, "\n    %s LOG appended on %s at %s\n", QV_TITLE, date, timeText);
    return fprintf(LogFile, "    ---------------------------------------------------\n\n");
}

void LogClose(void)
{
    if (!LogFile) return;
    fclose(LogFile);
    // Without this, a second LogClose or a later LogPrintf would use a closed stream.
    LogFile = nullptr;
}

void LogPrintf(const char* format, ...)
{
    if (!LogFile) return;
    va_list args;
    va_start(args, format);
    vfprintf(LogFile, format, args);
    va_end(args);
}
