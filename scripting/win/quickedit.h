// The Quick Edit editor: one modal dialog over the three configurations of
// scripting/quickedit.h (plug-in text files, scripts, transition control files).
#pragma once
#include <windows.h>

#include <cstdint>

// Runs the editor on the configuration's current file (existing 1) or on an empty text
// (existing 0, the name is emptied). 0 when it ran; 1 when the file could not be opened,
// was too large or no buffer could be had.
int QuickEditRun(int32_t kind, int32_t existing);
// Service 15: the editor on folder + name (an empty name: a new text); afterwards folder and
// name (size bytes each) hold where the text was saved. 0 ran, 1 failed.
int EditPluginTextFile(char* folder, char* name, int32_t size);
void QuickEditLoadScript(int32_t existing);
// The editor on the file the operation's panel names (the configuration whose PanelOpId it is),
// existing 1 or a new one; nothing for an operation without one.
void QuickEditPanelFile(int32_t opId, int32_t existing);
INT_PTR CALLBACK QuickEditDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 0 saved; 1 not saved (the editor stays open with its text).
int QuickEditSave(HWND dialog);
int QuickEditSaveAs(HWND dialog);
// A font of height tenths of a point (width 0: the face's own) at resolution dots per inch
// (0: the device's); attributes 1 bold, 2 italic, DECI_FONT_FIXED_PITCH a fixed-pitch face of
// the modern family when the named one is missing.
enum { DECI_FONT_FIXED_PITCH = 4 };
HFONT CreateDeciPointFont(HDC dc, const char* face, int32_t height, int32_t width, int32_t attributes, int32_t resolution);
