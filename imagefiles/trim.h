// TRIM: the program's own lossless compression of 8-bit channels ("hi-comp"), carried by the
// RGBT, MONO and RGBA chunks of TRIM files and by the Trim chunk of layered files. Each
// channel is predicted, its errors ranked by frequency and the ranks bit-packed per 16x16 tile.
#pragma once
#include <cstdint>
#include <cstdio>

struct ImageRecord;

extern int32_t TrimDiagnosticLevel;  // 0..4, set only by the "Trim diagnostics" dialog
extern int32_t TrimBlockSize;        // tile side: 16

// DecodeTrimChunk results.
enum TrimDecodeResult {
    TRIM_DECODE_OK = 0,
    TRIM_DECODE_SHORT,     // the data ended before its channels did
    TRIM_DECODE_BAD,       // a block header asks for a bit width above 8, or the call's values are wrong
    TRIM_DECODE_NO_MEMORY  // the work buffer could not be had (message 0 shown)
};

// What a writer says when the chunk could not be written, once its unfinished file is gone.
extern const char* const TrimWriteFailureText;

// Encodes channels 1, 3 or 4 (bytes 0, 1, 2, 3 of each pixel; 2 is taken as 3) of a locked
// image and writes them to the stream. The bytes written (each channel padded to an even
// length), or 0 after a failure: a failed write sets *writeFailed and is the caller's to say
// (TrimWriteFailureText, with the file's name); the other failures' message has been shown.
uint32_t WriteTrimChannels(FILE* stream, ImageRecord* image, int32_t channels, int32_t* writeFailed);

// Decodes TRIM data of kind 1 (MONO), 3 (RGBT) or 4 (RGBA) into a locked image that already
// has its final size; never reads outside data[0..length). Sets FormatName "TRIM", FileType 7,
// BitsPerPixel and, for kind 4, HasAlpha. A TrimDecodeResult: after a failure the pixels not
// yet decoded keep what they held; the caller reports it.
int DecodeTrimChunk(ImageRecord* image, const uint8_t* data, uint32_t length, int32_t kind);

// Diagnostic level 0 and tile size 16, as at start-up (tests).
void TrimReset(void);
