// The animation subsystem's Win32 side as the rest of the program calls it: the window seam
// of the model, the filmstrip window's life and the shared film file name.
#pragma once
#include <windows.h>

#include <cstdint>

struct TrendRecord;

extern char FilmFileName[];   // QV_MAX_PATH: the name the film file dialogs start from

// Fills AnimHost with the real windows (start-up).
void AnimHostInstall(void);
int FilmStripOpen(void);       // 0 open (an empty film store), 1 failure
int FilmStripClose(void);      // 0 closed, 1 refused while the film renders
void FilmStripShutdown(void);
void FilmFrameBitmapsFree(void);
int FilmSaveStripDialog(void); // 0 written (or nothing to write, after message 19), 1 cancelled or failed
int FilmLoadStripDialog(void); // 0 read, 1 cancelled or the window could not open
// Shows (or raises) the trend's window; 0, or 1 when it cannot be made.
int TrendWindowShowWin(TrendRecord* trend, int32_t opId);
