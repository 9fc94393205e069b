// The Animation File Parameters dialog and the GIF and MNG exports that ask it first.
#pragma once

// "GIFPARMS": 0 to go on, 1 when cancelled (Cancel or the close box).
int AnimFileParmsDialog(void);
// The dialog, then the film written; 0 also when the dialog was cancelled, 1 when writing failed.
int FilmWriteGifAnim(const char* fileName);
int FilmWriteMngAnim(const char* fileName);

// The film's exports: 0 after writing (or after message 19 without a film), 1 when the file
// dialog was cancelled or the name refused, or after message 86 while another export runs.
int FilmSaveFlicDialog(void);
int FilmSaveAviDialog(int bits);
int FilmSaveGifAnimDialog(void);
int FilmSaveMngAnimDialog(void);
