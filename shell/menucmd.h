// The frame's command table as portable code sees it: which id belongs to which command and
// whether the command may start while work runs. The Win32 dispatcher pairs each row with
// its handler from the same table file.
#pragma once
#include <cstdint>

// What a command does while an operation runs or a progress report is open.
enum CommandBusyRule {
    BUSY_ANY = 0,              // runs at any time (it starts no work)
    BUSY_REFUSED,              // numbered message 78 while an operation runs
    BUSY_REFUSED_PROGRESS,     // 78 also while the work of an open progress report is under way (Exit)
    BUSY_REFUSED_PROGRESS_86,  // 78 while an operation runs, 86 while a progress report is open
    BUSY_REFUSED_SAVING        // runs while an operation runs; 78 while a save holds its pictures (it
                               // changes what the save reads, or writes a film file of its own)
};

struct FrameCommandRow {
    int32_t First;   // ids First..Last run this command
    int32_t Last;
    int32_t Busy;    // CommandBusyRule
};

extern const FrameCommandRow FrameCommands[];
extern const int32_t FrameCommandCount;

// Index of the row that holds the id, -1 when no command has it.
int32_t FrameCommandIndex(int32_t id);
// 0 when a command of that rule may run now, else the numbered message that refuses it.
int32_t BusyRefusal(int32_t rule);
// The busy test of a command: shows the refusing message and returns its number, or 0.
int32_t RefuseCommandWhileBusy(int32_t index);

// out: size bytes. The command line that plays a file with the system's media player, the
// file quoted as one word: 0, or 1 when the name holds a quote or does not fit.
int32_t MediaPlayerCommandLine(char* out, int32_t size, const char* player, const char* file);
