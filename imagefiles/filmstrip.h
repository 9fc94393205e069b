// Film-strip files (".flm"): the frames of the filmstrip as uncompressed planar RGB. The
// filmstrip writes and reads them whole; the load dispatcher opens one chosen frame as an
// image (ReadFilmFrame, declared with the other readers in imagefiles/readers.h).
#pragma once
#include <cstdint>

#include "imagefiles/readers.h"

// File header, 16 bytes, little-endian, then FrameCount frames of 3 x Width x Height bytes,
// frame i at 16 + i x 3 x Width x Height; a frame is its red, green and blue planes, each
// Width x Height bytes of rows from the top. No alpha, palette or frame header.
//
//   +0 Magic "TFLM"   +4 u32 Width   +8 u32 Height   +12 u32 FrameCount
struct FilmFileHeader {
    char Magic[4];
    uint32_t Width;
    uint32_t Height;
    uint32_t FrameCount;
};
static_assert(sizeof(FilmFileHeader) == 16, "the film header is 16 bytes");

// What a whole film may be, for the writer and the reader alike: every film the program can
// make (the film size goes up to 2048) is written only when it can be read back.
enum {
    FILM_HEADER_SIZE = 16,
    FILM_MAX_SIDE = 2048,
    FILM_MAX_FRAMES = 4096
};

// Reads a film-strip file, or a FLIC animation (bytes 4 and 5 hold its magic), into a new film
// that the filmstrip takes over (the image files' InstallFilm hook). 0 when the film was installed; non-zero
// otherwise (reported), with the film, the frame count and the film size as they were.
int ReadFilmStripFile(const char* path);
// Every frame of a film-strip file in a new film array (FilmAllocImageArray); *count frames of
// *width x *height. Null after a failure (reported; 92 for a film beyond FILM_MAX_SIDE or
// FILM_MAX_FRAMES).
ImageRecord** ReadFilmStripFrames(const char* path, int32_t* count, int32_t* width, int32_t* height);
// Writes frames 0 .. TimeLineModel.FrameCount - 1 of the film at the film size (FilmStore); an
// empty slot is written as black. 0 written; 1 after a failure (reported; the old file is kept;
// message 92 for a film the reader would refuse).
int WriteFilmStripFile(const char* path, ImageRecord** film);
