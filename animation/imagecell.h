// The cell records of the time line and the exposure sheet. Every record starts with its
// kind, so a holder can tell an image cell, an operation cell and an area cell (AreaObject,
// areas/areaobject.h) apart. An image cell names the image a level or column uses and the
// clip frame it starts at; an operation cell is a snapshot of one operation's parameters.
#pragma once
#include <cstddef>
#include <cstdint>

#include "display/palette.h"
#include "opframework/opregistry.h"

// CellRecordKind: the first 16-bit field of every cell record.
enum CellRecordKind { CELL_IMAGE = 1, CELL_OP = 2, CELL_AREA = 3 };

enum { IMAGE_CELL_NAME_SIZE = 304 };

struct ImageCellRecord {
    uint16_t Kind;                         // CELL_IMAGE
    uint16_t Video;                        // 1: a clip, always read from the file at the clip frame
    int32_t StartFrame;                    // clip frame (from 1) at the cell's own frame
    int32_t Increment;                     // clip frames per time-line frame
    char FileName[IMAGE_CELL_NAME_SIZE];   // a file path, an image in memory, or "Level(n)"
    uint8_t* StampBlock;                   // sheet copies only: "SRst" block (animation/stamps.h), or null
    void* StampBitmap;                     // sheet copies only: its device bitmap, or null
    uint16_t OpenImage;                    // chosen from memory: taken open whatever its changes
};

enum {
    OP_RECORD_PROFILES = 12,        // profile kinds 5..16
    OP_RECORD_PROFILE_SIZE = 256,   // values per profile slot; the first 201 are used
    OP_RECORD_FILE_SIZE = 302,
    OP_RECORD_TEXT_SIZE = 522,      // texts keep at most 520 characters
    OP_RECORD_TEXT_MAX = 520
};

// OpSettingsRecord ("opset"): slot i describes row i of the operation's descriptor; a row
// without a caption leaves its slot empty (SlotVar null). The record points at the parameter
// variables, so it means something only in the running program: files keep captions and values.
struct OpSettingsRecord {
    uint16_t Kind;          // CELL_OP
    uint32_t OpId;
    uint16_t Interpolate;   // 1: held frames take values interpolated toward the next op cell
    void* SlotVar[OP_PARAM_ROWS];
    uint32_t SlotValue[OP_PARAM_ROWS];   // kinds that keep a 32-bit word (0, 1, 2, 19, above 20)
    uint32_t SlotId[OP_PARAM_ROWS];      // caption string id
    uint32_t SlotKind[OP_PARAM_ROWS];    // OpParamKind
    PaletteRecord PaletteA;              // kind 3: entries and count (the name stays empty)
    PaletteRecord PaletteB;              // kind 4
    int16_t Profiles[OP_RECORD_PROFILES][OP_RECORD_PROFILE_SIZE];   // kinds 5..16, slot kind - 5
    char ParamFile[OP_RECORD_FILE_SIZE];
    char TextA[OP_RECORD_TEXT_SIZE];     // kind 17
    char TextB[OP_RECORD_TEXT_SIZE];     // kind 18
    char TextC[OP_RECORD_TEXT_SIZE];     // kind 20
};
static_assert(offsetof(OpSettingsRecord, Kind) == 0, "the kind comes first");
static_assert(sizeof(OpSettingsRecord::SlotValue) == 55 * 4 && sizeof(OpSettingsRecord::SlotKind) == 55 * 4,
              "55 words a slot table");
static_assert(sizeof(OpSettingsRecord::PaletteA) == 3136, "palettes keep the PaletteRecord layout");
static_assert(sizeof(OpSettingsRecord::Profiles) == 12 * 256 * 2, "twelve profiles of 256 values");
static_assert((int)OP_RECORD_PROFILE_SIZE >= (int)OP_PROFILE_POINTS, "a profile slot holds a whole curve");
static_assert((int)OP_RECORD_TEXT_MAX < (int)OP_RECORD_TEXT_SIZE && (int)OP_RECORD_TEXT_MAX <= (int)OP_TEXT_PARAM_SIZE,
              "a captured text fits the record and the parameter");
static_assert(offsetof(ImageCellRecord, FileName) == 12, "the image cell's fixed part");

// A new image cell as the file readers make it (Video 0, StartFrame 1, Increment 0), or null.
ImageCellRecord* TimeLineNewImageCell(const char* fileName);
// A new operation cell holding the operation's present parameter values; with applyTrends the
// current level's trends first set their variables at TimeLineCursor.Frame. Null when memory ran out.
OpSettingsRecord* NewOpSettingsRecord(int32_t opId, int applyTrends);
// The settings between record a (at frame fa) and the next op cell b (at fb) at frame f: the
// shared scratch record (valid until the next call), or a itself when the scratch cannot be
// made. A wrap to an earlier b measures the distance past the last frame.
OpSettingsRecord* TimeLineInterpolateOpValues(OpSettingsRecord* a, OpSettingsRecord* b, int32_t fa, int32_t fb,
                                              int32_t f);
// Writes the record's values into the parameter variables, makes its operation current and
// re-applies its trends at the frame. 0 (also for null).
int ApplyOpSettingsRecord(OpSettingsRecord* record, int32_t frame);
// The ParamKind of row `row` of the first operation whose name begins with the text; 0 when none.
// Part of the cell records' interface, kept for its callers; the program itself does not call it.
int32_t OpParamKindByName(const char* name, int32_t row);
// The interpolation scratch record is freed (shut-down), or forgotten (tests).
void OpInterpolationScratchFree(void);
void OpInterpolationScratchForget(void);
