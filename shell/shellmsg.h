// The shell's own boxes and the small services the core and the file code call.
#pragma once
#include <cstdint>

// A "Note!" box with the error icon: the text, and the detail on a second line when given.
int ShowMessage(const char* text, const char* detail);
// Numbered message 78: a long operation is running.
int ShowBusyMessage(void);
void ShowHelpTopic(const char* key);

// A zero-filled MemAlloc block named "M%3ld" from the number (12000 taken off above 12000),
// or null with a message.
void* FileMemAlloc(uint32_t size, int32_t number);
int FileMemFree(void* block);

int IsShiftDown(void);
int IsAltDown(void);
int IsCtrlDownAsync(void);
