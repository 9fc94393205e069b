// RAW triangle files (one triangle a line, nine numbers) converted into L3D scenes: the model
// centred on the origin, scaled to unit size and written as triangles grouped under bounds.
#pragma once
#include <cstdint>

enum RawConvertResult {
    RAW_CONVERTED = 0,
    RAW_BAD_LINE = 1,        // a triangle line could not be read (the scene is still written)
    RAW_CANNOT_WRITE = 2,
    RAW_CANNOT_REOPEN = 3,
    RAW_NO_MEMORY = 4,
    RAW_NO_TRIANGLES = 5,    // also when the RAW file cannot be opened at all
    RAW_DIALOG_CANCELLED = 87,
    RAW_SAVE_CANCELLED = 88
};

enum { RAW_TRIANGLES_PER_BOUND = 36, RAW_SHORT_LINE = 32 };

// A RawConvertResult.
int32_t ConvertRawTrianglesToScene(const char* rawFileName, const char* sceneFileName);
// The menu command: both file dialogs, then the conversion. A RawConvertResult.
int ConvertRawTrianglesCommand(void);
