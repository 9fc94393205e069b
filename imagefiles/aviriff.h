// The RIFF tree of an AVI file, checked before Video for Windows is handed the file: its
// container reader and frame decoder trust the lengths, the stream count and the formats they
// read, and a damaged file would take the program down with them.
#pragma once
#include <cstdint>

// 0 when the file's chunks and lists all lie inside their parents and the file, its header
// holds a video stream whose format the reader can take and whose frame fits an image, and
// its movie data and index name only streams it has (with uncompressed frames that hold a
// whole frame); else the numbered message that says what is wrong:
//   25 the file ends before its RIFF chunk does          24 the header list is damaged
//   98 there is no video stream                          80 the frame has no size
//    7 the frame is too large for an image               110 the movie data or index is damaged
//    6 the file cannot be opened                          17 the file is not an AVI
int32_t AviCheckFile(const char* path);

// The check as the readers run it: 0 sound, else 1 after the message with the file's name.
int AviRefuseDamaged(const char* path);
