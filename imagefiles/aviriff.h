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

// One frame of a compressed frame's chain, as the chain's reader gives it to be decoded.
struct AviChainStep {
    int32_t Frame;            // 0-based
    int32_t First;            // 1: the decoder begins afresh here, at a key frame
    uint32_t Handler;         // the video stream header's handler (the codec's four letters), or 0
    const uint8_t* Format;    // the stream's format: its bitmap header and colour table
    uint32_t FormatBytes;
    const uint8_t* Chunk;     // the frame's data; none (0 bytes) is a dropped frame, the one before
    uint32_t ChunkBytes;
};
// 0 to go on; anything else ends the walk with that result.
typedef int32_t (*AviChainVisitor)(void* context, const AviChainStep* step);

// Gives visit, in order, every frame that decodes the compressed frame at index (0-based) of the
// video stream of a file the check passes, that frame last: from the key frame at or before it
// (as the index flags them; frame 0 without an index or a flag), or from the frame after held
// when a decoder holds frame held of this file (-1 none) and no key frame lies between. 0 when
// every one was given; AVIFRAME_NONE when the stream holds no such frame (or only dropped ones
// up to it) or its frames are uncompressed; 22 when there is no memory for a chunk; visit's
// own result; else the check's message.
int32_t AviReadCompressedChain(const char* path, int32_t index, int32_t held, AviChainVisitor visit, void* context);
