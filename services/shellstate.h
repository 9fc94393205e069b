// Program-wide state of the shell that portable code reads: the busy and shut-down flags,
// the command line's iconic start, the project-changed flag, the text typed into a view
// (which the keystroke dispatcher and the text area tool edit alike) and the last argument
// of a remote command.
#pragma once
#include <cstdint>

enum {
    TYPED_TEXT_SIZE = 4096,
    TYPED_TEXT_LIMIT = 4095,   // characters TypedText keeps before its terminating zero
    REMOTE_FIELD_SIZE = 256   // each field of a remote command keeps at most 255 characters
};

extern int32_t OperationRunning;          // an operation executes, a sequence generates or a save writes
extern int16_t ShutdownInProgress;        // from the start of shut-down until it ends or is cancelled
extern int16_t SuppressPanelImageLists;   // set with ShutdownInProgress: the op panel keeps its lists
extern int16_t StartIconic;               // the first command-line word began with "/icon"
extern int16_t ProjectChanged;            // the project would need saving
extern char* CommandLine;                 // as the entry received it; null before start-up
extern const wchar_t* CommandLineWide;    // the same words as the system keeps them (UTF-16), for
                                          // names the 8-bit line cannot carry; null: none
extern char* TypedText;                   // "textin": text typed into a view, null until start-up
extern int32_t TypedTextLength;
extern int32_t NewImageNumber;           // numbers new image names ("NEW_%d", ...); raised before each use
extern uint16_t DeZoomTool;               // the shell's zoom-out tool is armed (Shift with a locked zoom tool)

// ---- Editing the typed text (the keystroke dispatcher and the text area tool share it) ----
// Appends the character; 1 when one was stored (at most TYPED_TEXT_LIMIT), 0 for none.
int TypedTextAppend(char c);
// Drops the last typed character; 1 when there was one.
int TypedTextBackspace(void);
// Replaces the typed text, keeping at most TYPED_TEXT_LIMIT characters; 1 when it was cut.
int TypedTextSet(const char* text);

extern char RemoteLastArgument[REMOTE_FIELD_SIZE];   // the fourth field of the last remote command

// Copies RemoteLastArgument into out (REMOTE_FIELD_SIZE bytes). Returns 0.
int DdeGetLastArgument(char* out);

// A save holds the pictures it writes: while its progress lets messages through, the commands
// that would close or change them are refused as while an operation runs. BeginSaveHold
// returns what EndSaveHold puts back (a sequence's frame saves run inside its own hold).
int32_t BeginSaveHold(void);
void EndSaveHold(int32_t held);
// 1 while a save holds its pictures. What the save reads (a picture's information, the
// output colours of an 8-bit file, another film file's writer) is not changed meanwhile.
int SaveUnderWay(void);
// Numbered message 78 and 1 while a save is under way; else 0.
int RefuseWhileSaving(void);

// 1 when the first command-line word begins with "/icon" in any case.
int IsIconicCommandLine(const char* commandLine);

// Back to the start-up values (tests); TypedText is forgotten, not freed.
void ShellStateReset(void);
