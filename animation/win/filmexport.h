// The Animation File Parameters dialog and the GIF and MNG exports that ask it first.
#pragma once

// "GIFPARMS": 0 to go on, 1 when cancelled (Cancel or the close box).
int AnimFileParmsDialog(void);
// The dialog, then the film written; 0 also when the dialog was cancelled, 1 when writing failed.
int FilmWriteGifAnim(const char* fileName);
int FilmWriteMngAnim(const char* fileName);
