// The installer's image library: its file-type table (one row per file type, the rows the
// sample application's open and save dialogs list), the depth captions, the save options and
// the save dispatcher that picks a writer by the row's saver code.
#pragma once
#include <cstdint>


struct ImageRecord;

// Flags of a row: bits 0-9 the offered depths (bit n = depth caption n), then the options.
enum FileTypeFlag : uint32_t {
    FTF_DEPTHS = 0x3FFu,
    FTF_INTERLACE = 1u << 23,
    FTF_GREYSCALE = 1u << 24,
    FTF_QUALITY = 1u << 25,
    FTF_COMPRESS = 1u << 26,
    FTF_SAVE = 1u << 28,
    FTF_LOAD = 1u << 29,
    FTF_REDUCTION = 1u << 30,
    FTF_LOSSY = 1u << 31
};

// ORDER: SaverCode
enum SaverCode {
    SAVER_BMP = 0, SAVER_FLC, SAVER_FLI, SAVER_IFF, SAVER_JPEG, SAVER_PCX, SAVER_TARGA, SAVER_TIFF, SAVER_TRIM,
    SAVER_AVI, SAVER_FRAMESTORE, SAVER_GIF, SAVER_PNG, SAVER_SOFTIMAGE, SAVER_WAVEFRONT, SAVER_ALIAS,
    SAVER_RAW_RGB, SAVER_RAW_RED, SAVER_RAW_GREEN, SAVER_RAW_BLUE, SAVER_RAW_GREY, SAVER_DEM, SAVER_UNUSED,
    SAVER_PPM, SAVER_SGI, SAVER_PSD, SAVER_CODE_COUNT
};

struct ImageFileTypeEntry {
    const char* Extension;    // without the dot, lower case
    const char* FilterName;
    int32_t SaverCode;
    uint32_t Flags;           // FileTypeFlag; 0 ends the table
};

enum {
    FILE_TYPE_ROWS = 25,      // rows before the end entry
    FILE_TYPE_DEPTHS = 10,    // depth captions, by depth bit
    RAW_CHANNEL_CAPTIONS = 11,
    SAVE_CHOICE_SLOTS = 100   // images whose save row and depth are remembered
};

extern ImageFileTypeEntry ImageFileTypeTable[FILE_TYPE_ROWS + 1];

// The save options, program-wide: dialog #107 sets them, the dispatcher reads them. With
// SaveCompress (imagefiles/filesettings.h): compression, or PPM's binary form; 1 at start.
extern int32_t JpegQuality;     // 0..100; 100 at start
extern int32_t SaveInterlace;   // 0 at start
extern int32_t SaveBits;        // set by the dispatcher before each save

void BuildFileTypeTable(void);

// Row accessors; a row outside the table answers like the end entry (null, 0 or -1).
const char* FileTypeExtension(int32_t row);
const char* FileTypeFilterName(int32_t row);
int FileTypeCanSave(int32_t row);
int FileTypeCanLoad(int32_t row);
int FileTypeHasQuality(int32_t row);
int FileTypeHasInterlace(int32_t row);
int FileTypeHasCompression(int32_t row);
// The number of offered depths - 1 (-1 when none).
int32_t FileTypeLastDepthIndex(int32_t row);
int IsPastEndRow(int32_t row);
// The row's index among the savable rows, or -1; and the row of the k-th savable row, or -1.
int32_t FileTypeSavablePosition(int32_t row);
int32_t FileTypeSavableRow(int32_t k);
// Letter case ignored; -1 when no row has it.
int32_t FileTypeRowOfExtension(const char* extension);
// The depth bit of the row's choice-th offered depth, or -1.
int32_t FileTypeDepthBit(int32_t row, int32_t choice);
// The caption with its suffix, in a static buffer the next call overwrites; null when the
// row does not offer that choice.
const char* FileTypeDepthText(int32_t row, int32_t choice);
// The bits a writer is given for a depth bit: 32, 24, 8, 4, 1; 0 for the others.
int32_t DepthBitToBits(int32_t bit);
const char* RawChannelCaption(int32_t index);

// Where each image's save row and depth choice are kept (both -1 until chosen).
void SetImageSaveChoice(const ImageRecord* image, int32_t row, int32_t choice);
void ImageSaveChoice(const ImageRecord* image, int32_t* row, int32_t* choice);
void ForgetImageSaveChoice(const ImageRecord* image);

// 0 saved; 1 refused (unknown or load-only type, or a depth the row does not offer) or the
// writer failed, after the writer's or the refusal's report.
int SaveImageByType(const char* fileName, ImageRecord* image);

// Start-up values of the options and the table; no remembered choices.
void FileTypeTableReset(void);
