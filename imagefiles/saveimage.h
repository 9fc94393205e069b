// The save front end: every save of a single image goes through SaveImageFile, which picks
// the writer from SaveType, turns the SaveDepth code into the bits the writers take and
// forces the file's extension. Also the depth codes and the sequence file names.
#pragma once
#include <cstdint>

struct ImageRecord;

// SaveDepthCode 0..7 (the settings SaveDepth and SeqDepth).
enum SaveDepthCode {
    SAVEDEPTH_ALPHA = 0,    // "24/32-bit with Alpha"
    SAVEDEPTH_CMYK,         // "32-bit CMYK"
    SAVEDEPTH_24,           // "24-bit full color"
    SAVEDEPTH_LOSSY,        // "Full color (lossy)"
    SAVEDEPTH_16,           // "16-bit 32k/64k colors"
    SAVEDEPTH_8,            // "8-bit 256 colors"
    SAVEDEPTH_4,            // "4-bit 16 colors"
    SAVEDEPTH_1,            // "1-bit 2 colors"
    SAVEDEPTH_COUNT
};

// Frames the time-line generator has run so far (0 outside generation); the generator sets
// it, the FLIC frame index adds it.
extern int32_t SaveFrameOffset;

// path: writable, QV_MAX_PATH; the extension of SaveType is appended when missing. A
// SaveDepth outside 0..7 is taken as a bit count (SaveDepthCodeFromSetting).
// 0 saved, non-zero failed.
int SaveImageFile(ImageRecord* image, char* path);
// The bits handed to the writers for a code; 0 for a value outside 0..7.
int32_t SaveDepthCodeToBits(int32_t code);
// The depth recorded in an image after Save Image As.
int32_t SaveDepthToBits(int32_t code);
// A recorded depth as the code that saves it again: 32 0, 31 1, 24 2, 23 3, 16 4, 8 5, 4 6,
// 1 7; any other depth 0 for an image with alpha, else 2.
int32_t SaveDepthCodeFromBits(int32_t bits, int32_t hasAlpha);
// A stored SaveDepth/SeqDepth value: a code 0..7 stays; older files stored bits ("24").
int32_t SaveDepthCodeFromSetting(int32_t value);

// The extension SaveImageFile adds to path saving it as type: "" where the path ends in one
// of the type's (".tiff" and ".jpeg" as well), else the type's own.
const char* SaveExtensionToAdd(const char* path, int32_t type);
// path: room for QV_MAX_PATH. Appends extension unless path already ends with it (any case).
char* AppendExtensionIfMissing(char* path, const char* extension);
// name: room for QV_MAX_PATH. Cuts at a '.' among the last 4 characters, then appends.
void ForceFileExtension(char* name, const char* extension);
// path: QV_MAX_PATH, rewritten in place. Returns 0.
int MakeSequenceFileName(char* path, int32_t number, const ImageRecord* image, int32_t code);
enum { JPEG_QUALITY_DEFAULT = 75 };
// The quality a JPEG is written with: JPEGQuality within 0..100; a negative setting (older
// settings files hold -1 after a cancelled quality dialog) gives the default, one above 100 gives 100.
int32_t JpegSaveQuality(void);
// Saves to its FileName in its own format, depth, compression and quality. 0 saved, 1 failed.
int ResaveImageInOwnFormat(ImageRecord* image);

// Back to the start-up state (tests).
void SaveFrontEndReset(void);
