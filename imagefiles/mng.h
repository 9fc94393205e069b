// MNG animations of 8-bit indexed frames, written through libmng: one writer open at a time,
// frames handed over one by one, the whole chunk stream written when the last frame arrives.
// MNG files are not read.
#pragma once
#include <cstdint>

#include "core/safefile.h"

struct ImageRecord;
struct mng_data_struct;

// Results of MngOpen and MngWriteFrame besides 0; each comes with its message.
enum MngFailure {
    MNG_FAIL_USERDATA = 1, MNG_FAIL_OPEN_FILE = 2, MNG_FAIL_INITIALIZE = 3, MNG_FAIL_OPENSTREAM = 4,
    MNG_FAIL_CLOSESTREAM = 5, MNG_FAIL_WRITEDATA = 6, MNG_FAIL_CREATE = 7, MNG_FAIL_HEADER = 8,
    MNG_FAIL_PLTE = 9, MNG_FAIL_IEND = 10, MNG_FAIL_MEND = 12, MNG_FAIL_WRITE = 13, MNG_FAIL_RENDER = 14,
    MNG_FAIL_FRAME = 15, MNG_FAIL_ROWS = 16, MNG_FAIL_IHDR = 17, MNG_FAIL_NOT_OPEN = 88
};

enum {
    MNG_TICKS_PER_SECOND = 50,
    // Simplicity profile: the profile is valid (bit 0) and simple MNG features such as FRAM
    // are present (bit 1); 1 alone would claim MNG-VLC, which has no FRAM.
    MNG_SIMPLICITY = 3
};

// The user data block libmng carries: its first word is the open output file.
struct MngUserData {
    FILE* File;         // the temporary file of Safe while open
    SafeFile Safe;
};

struct MngWriterState {
    int32_t Open;
    mng_data_struct* Handle;
    MngUserData* UserData;      // "mngud"
    int32_t Width, Height;      // of the following frames
    int32_t Delay;              // ticks
    int32_t Loop;               // 1: repeat
    int32_t LastFrame;          // frame count - 1
    int32_t GlobalPalette;      // a global PLTE was written
    uint8_t Triplets[256][3];   // the global PLTE's colours
    int32_t GlobalCount;
    int32_t Written;            // the stream went to the file and the file is in place
    int32_t Failed;             // a frame failed: the stream is never put in place
};
extern MngWriterState MngWriter;

// delay: ticks (50 per second); loop 1 repeats; globalPalette non-zero writes the render
// palette as a global PLTE. 0, or a MngFailure.
int MngOpen(int32_t frameCount, int32_t width, int32_t height, const char* fileName, int32_t delay, int32_t loop,
            int32_t globalPalette);
void MngSetFrameSize(int32_t width, int32_t height);
// 0, or a MngFailure; the writer stays open after a failure, but the file is no longer
// written: the last frame then fails too.
int MngWriteFrame(ImageRecord* image, int32_t frameIndex, int32_t useGlobalPalette);
// Releases libmng and the file; a stream that was never completed leaves the old file.
void MngClose(void);

void MngStateReset(void);
