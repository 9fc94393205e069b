// The RIFF tree of an AVI file, checked before Video for Windows is handed the file: its
// container reader and frame decoder trust the lengths, the stream count and the formats they
// read. The check is the first and most precise refusal; what it cannot see (a codec's own
// bytes) the worker process that runs the library keeps away from the program.
#pragma once
#include <cstdint>

// What the check found of the video stream, for holding the decoder's answers to it.
struct AviFileFacts {
    int32_t Width;         // of the frame, in pixels
    int32_t Height;        // its rows (the format's height without its sign)
    uint64_t FrameBytes;   // the rows of an uncompressed frame; 0 when the frames are compressed
};

// 0 when the file's chunks and lists all lie inside their parents and the file (the RIFF
// chunk itself may claim more than the file holds, as some writers leave it, as long as what
// it holds lies inside the file), its header holds a video stream that starts at its first
// frame, whose format the reader can take and whose frame fits an image, and its movie data
// and index name only streams it has (with uncompressed frames that hold a whole frame); else
// the numbered message that says what is wrong:
//   25 the file ends inside a chunk                      24 the header list is damaged
//   98 there is no video stream                          80 the frame has no size
//    7 the frame is too large for an image (where nothing  110 the movie data or index is damaged
//      else in the file gives it another size)
//    6 the file cannot be opened                          17 the file is not an AVI
// facts, when given, receives the video stream's frame size of a sound file.
int32_t AviCheckFile(const char* path, AviFileFacts* facts);

// The check as the readers run it: 0 sound (facts filled), else 1 after the message with the
// file's name.
int AviRefuseDamaged(const char* path, AviFileFacts* facts);

enum { AVIFRAME_NONE = -1 };

// The uncompressed frame at index (0-based) of the video stream of a file the check passes, as
// a packed bitmap: the stream's format (its header and colour table), then the rows of the
// frame's chunk, found through the index, or through the movie list where there is none; an
// empty chunk (a frame dropped) stands for the one before it. 0 with the block in *dib
// (MemFree) and its size in *bytes; AVIFRAME_NONE when the stream holds no such frame or its
// frames are compressed; 22 when there is no memory for it; else the check's message.
int32_t AviReadUncompressedFrame(const char* path, int32_t index, uint8_t** dib, uint64_t* bytes);
