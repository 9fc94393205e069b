// Toaster framestore: a video frame kept as a 16-plane ILBM with a PLTP chunk, each pixel two
// composite samples of opposite chroma phase. The line decoder serves the IFF reader; the
// writer scales any image to the fixed 752 x 480 frame and modulates it.
#pragma once
#include <cstdint>
#include <cstdio>

struct ImageRecord;

enum {
    FS_WIDTH = 752,
    FS_HEIGHT = 480,
    FS_ROW_BYTES = 94,          // one plane row of the frame: 752 / 8 rounded up to even
    FS_PLANES = 16,             // pass-0 byte, then pass-1 byte, most significant bit first
    FS_MAX_READ_WIDTH = 1024,   // the decoder's line buffers
    FS_X_MAP = 852,
    FS_Y_MAP = 580
};

// The decoder's 16.16 tables, one MemAlloc block "FSmem". Chroma tables are indexed by
// v + 512 for v in -512..511.
struct FramestoreDecodeTables {
    int32_t Luma[512];
    int32_t RedP[1024];
    int32_t GreenP[1024];
    int32_t BlueP[1024];
    int32_t RedQ[1024];
    int32_t GreenQ[1024];
    int32_t BlueQ[1024];
};
static_assert(sizeof(FramestoreDecodeTables) == 26624, "the FSmem block of the decoder");

extern const uint8_t FramestorePltp[32];   // the PLTP chunk's data

// A new table block (MemFree it), or null.
FramestoreDecodeTables* BuildFramestoreDecodeTables(void);
// Samples of one row from its 16 plane rows: e from planes 0..7, o from planes 8..15.
void SplitFramestorePlanes(uint8_t* o, uint8_t* e, int32_t width, uint8_t* const* planes);
// R, G, B of one image row (4-byte pixels; alpha untouched) from its samples.
void DecodeFramestoreRow(const FramestoreDecodeTables* tables, const uint8_t* o, const uint8_t* e, uint8_t* pixels,
                         int32_t width, int32_t row);

// ByteRun1 of one plane row straight to the stream: the bytes written, 0 when a write failed.
int32_t PackFramestoreRow(FILE* stream, const uint8_t* plane, int32_t bytes);
