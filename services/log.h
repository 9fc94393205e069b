// The optional diary "QVLOG.txt": opened at start-up when KeepLog is set or from the menu,
// written by every part of the program while open, closed at shut-down.
#pragma once
#include <cstdio>

extern FILE* LogFile;   // null while logging is off

// Opens the log: append 0 creates it anew with the create-form header, else appends with
// the append-form header. Returns the last write's result (negative on failure); when
// the file cannot be opened LogFile stays null.
int LogOpen(int append);
void LogClose(void);

// Writes a formatted line while the log is open; nothing otherwise.
void LogPrintf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The file name LogOpen uses; tests point it at a temporary folder.
extern const char* LogFileName;
