// Stand-ins for the dialogs of the main menu until their templates and procedures land: each
// procedure handles nothing, and with no template the dialog does not open.
#include <windows.h>

#include "shell/win/neighbours.h"

// Gives the dialogs of the main menu a definition to link against, together with the variables
// declared beside them. The functions keep no state and do not touch these variables, so calling
// one changes nothing here.
int16_t LocationChanged;
char NewHeightfieldName[260];
int16_t ImageChoicePurpose;
// Starts at -1, which is no valid array position, while 0 would already mean a first entry.
int32_t ImageChoiceIndex = -1;
int16_t ImageChoiceShowAlpha;

int PreferencesDialog(void) { return 0; }
void NewImageLikeLast(void) {}
void MenuUpdateLastNewImage(void) {}
// FALSE from a dialog procedure tells the dialog manager that the message was not handled; for
// WM_INITDIALOG it also means that the default focus is not set.
INT_PTR CALLBACK SelectImageDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK ImageInfoDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK NewImageDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK NewHeightfieldDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK ChangeImageDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK ColorsDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK AboutDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK DisplayInfoDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK WindowSizesDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK WorkMethodDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK JpegQualityDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK HelpLocationDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK TipLocationDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK PluginLocationDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK ImporterLocationDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
