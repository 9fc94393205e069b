// Files of bare pixel data: I-RAW ("I24", a 12-byte header and RGB triples) and raw channel
// files whose layout the user gives in the dialog RAWDLG (grey, interleaved RGB, three blocks,
// or three files .red/.grn/.blu).
#pragma once
#include <cstdint>

#include "core/text.h"
#include "imagefiles/readers.h"

// I-RAW header, 12 bytes, little-endian: 0 "I24"  3 ignored  4 Width(4)  8 Height(4).
enum { IRAW_HEADER_SIZE = 12 };

enum RawLayout { RAW_LAYOUT_GREY = 0, RAW_LAYOUT_INTERLEAVED, RAW_LAYOUT_BLOCKS, RAW_LAYOUT_FILES };

// The raw load settings: kept between loads; the dialog shows and edits them.
struct RawLoadSettings {
    char FileName[QV_MAX_PATH];
    int64_t FileLength;
    int64_t StartByte;     // bytes skipped at the start of each file
    int32_t Width;
    int32_t Height;
    int32_t Layout;        // RawLayout
    int32_t DialogResult;  // 1 OK, 0 cancelled
};
extern RawLoadSettings RawLoad;

// Proposes Width and Height from FileLength, StartByte and Layout.
void RawGuessSize(void);
// Runs RAWDLG modally over RawLoad; 1 OK, 0 cancelled.
int RunRawDialog(void);
// A program without RAWDLG answers the raw question here instead, over RawLoad as well (the
// installer's sample application); null: RunRawDialog.
extern int (*RawDialogHook)(void);
// Reads a raw file with the given layout: new unlocked image or null.
ImageRecord* ReadRawChannels(const char* path, int64_t startByte, int32_t width, int32_t height, int32_t layout);

void RawLoadReset(void);
