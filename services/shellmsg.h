// The shell's own message boxes and the small services the core, the file code and the
// dialogs call: boxes titled "Note!" and "Option", the busy message, help topics, the file
// code's buffers, key states and numbers typed into dialogs.
#pragma once
#include <cstdint>

enum { SHELL_MESSAGE_SIZE = 200 };  // composed box texts keep at most 199 characters

// A "Note!" box with the stop icon: the text, and the detail on a second line when given;
// the composed text also goes to the log as MESSAGE: "...".
int ShowMessage(const char* text, const char* detail);
// A "Note!" box with the stop icon and the text as it is.
int ShowNoteBox(const char* text);
// "question ?" (the question alone when it ends in "?") with what a No means below it, in a
// box titled "Option": 1 Yes, 0 No.
int AskOption(const char* question, const char* meaningOfNo);
// Numbered message 78: a long operation is running.
int ShowBusyMessage(void);
void ShowHelpTopic(const char* key);

// A zero-filled MemAlloc block named "M%3ld" from the number (12000 taken off above 12000),
// or null with a message.
void* FileMemAlloc(uint32_t size, int32_t number);
int FileMemFree(void* block);

// Shift, Alt and Ctrl as they were when the message being handled was sent: a key's or a
// click's meaning is read with it, whatever was released since.
int IsShiftDown(void);
int IsAltDown(void);
int IsCtrlDown(void);

// The leading decimal number of a dialog field's text ("%ld"): 0 without one, and 0 for a
// negative number unless allowNegative.
int32_t DialogTextToInt(const char* text, int allowNegative);
