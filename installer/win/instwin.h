// What the installer's windows share: the instance and main window, the wizard's modal
// dialogs, the progress window, the system table and host slots filled with Win32 calls,
// and the sample application's windows.
#pragma once
#include <windows.h>

#include <cstdint>

extern HINSTANCE InstallerInstance;
extern HWND InstallerMainWindow;
extern HPEN InstallerWhitePen;   // the sample application's rubber bands

int WINAPI InstallerWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
// A class of the installer's white, redrawn windows with that cursor (an IDC_ value). 1 registered.
int RegisterInstallerClass(const char* name, WNDPROC procedure, LPCSTR cursor);
// Top-down rows of 4 bytes a pixel (blue, green, red, unused) into the device bitmap.
void PutBitmapRows(HDC dc, HBITMAP bitmap, const uint8_t* rows, int32_t width, int32_t height);

// ---- The wizard (wizarddlg.cpp) ----
void RunInstallWizard(void);
void RunWizardDialog(DLGPROC procedure, const char* templateName);
// HALTDLG with the wizard's two texts.
void ShowHaltDialog(void);
// The registry value into out (260 bytes): 0 read, non-zero otherwise.
int ReadProgramFilesDir(HKEY root, char* out, const char* subkey, const char* value);

// ---- The progress window (progresswnd.cpp) ----
// While set, opening does nothing; the program starts with it set.
extern int32_t ProgressSuppressed;
int RegisterProgressClass(void);
void ProgressOpen(const char* text, int32_t total);
void ProgressOpenStoppable(const char* text, int32_t total);
void ProgressSetValue(int32_t value);
// 1 when Stop was pressed since the last test; the flag is then cleared.
int ProgressValueAbortable(int32_t value);
// The same without clearing the flag, and the value + 1 forms of the library's slots.
int ProgressValueKeepStop(int32_t value);
int ProgressStepKeepStop(void);
void ProgressClose(void);

// ---- Win32 behind the portable tables (instsys_win.cpp, imagehost.cpp) ----
void InstallWin32System(void);
void InstallImageLibHost(void);
int AskAbortInstall(void);

// ---- The sample application (samplewnd.cpp, sampledlg.cpp) ----
int RegisterSampleClass(void);
void SampleCommand(HWND mainWindow, int id);
// Dialogs: 1 OK, 0 cancelled.
int AskSampleFloat(int dialogId, float* value);
int AskSamplePick(int dialogId, int32_t* slot);
int AskSampleRender(int32_t* row, int32_t* choice);
int AskSampleRaw(const char* path, int32_t* width, int32_t* height, int32_t* type);
int AskSampleFrame(int32_t frameCount, int32_t* frame);
// The common file dialogs: 1 when a file was chosen into path (MAX_PATH).
int AskOpenImage(char* path);
// The save dialog offers only the row's type.
int AskSaveImage(char* path, const char* title, int32_t row);
