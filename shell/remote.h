// Remote commands ("Close", "Front", "Source", "Sheet", ...) as DDE clients and '/' words of
// the command line give them: the parser, the keyword table, and the byte records the DDE
// server and the link to the warping program send. All of it on plain values.
#pragma once
#include <cstddef>
#include <cstdint>

#include "services/shellstate.h"

enum {
    REMOTE_EXECUTE_MAX = 256,         // an execute runs its first 256 characters
    DDE_ROW_LABEL_SIZE = 12,
    DDE_ACK_POSITIVE = 0x8000,
    DDE_ACK_BUSY = 0x4000,
    DDE_DATA_RESPONSE = 0x1000,       // the flags of a data record
    DDE_DATA_RELEASE = 0x2000,
    DDE_FORMAT_TEXT = 1
};

enum RemoteCommandKind {   // ORDER: RemoteKeywords
    REMOTE_NONE,
    REMOTE_SHEET,
    REMOTE_CLOSE,
    REMOTE_ICONIFY,
    REMOTE_RESTORE,
    REMOTE_SOURCE,
    REMOTE_BRUSH,
    REMOTE_TARGET,
    REMOTE_FRONT
};

struct RemoteCommandFields {
    char Word[REMOTE_FIELD_SIZE];
    char Argument1[REMOTE_FIELD_SIZE];
    char Argument2[REMOTE_FIELD_SIZE];
};

// Splits [/]command[: or blank]argument 1[,argument 2[,last argument]]; blanks inside the
// arguments are dropped, each field is cut at 255 characters. The last argument goes to
// RemoteLastArgument, which is cleared first. Returns 0.
int RemoteCommandParse(const char* text, RemoteCommandFields* fields);
// What the command word asks for: the keywords compared without case over their first n
// characters, a shorter word matching none; any word starting with 'e' is the sheet run.
int RemoteCommandKindOf(const char* word);
// The sheet's frame from argument 2: its decimal number (1 when it holds none), within 1..frameCount.
int32_t RemoteSheetFrame(const char* argument, int32_t frameCount);

// ---- The server's data record of one image row ----
//   0   2        flags: response 0x1000 | release 0x2000
//   2   2        clipboard format 1 (text)
//   4   12       "Line %ld" with the row, NUL-terminated, zero after it ("Empty" past the image)
//   16  width*4  the row's pixels, R, G, B, A each
//   ..  6        zero
struct DdeRowHead {
    uint16_t Flags;
    uint16_t Format;
    char Label[DDE_ROW_LABEL_SIZE];
};
static_assert(sizeof(DdeRowHead) == 16, "the DDE row record's head is 16 bytes");

// Bytes of the record of a row of that width; 22 for the "Empty" record (width 0).
size_t DdeRowRecordSize(int32_t width);
// Fills the record (DdeRowRecordSize(width) bytes) with the row. 0; 1 when the row number does
// not fit its label, and then the record is the "Empty" one.
int DdeFillRowRecord(uint8_t* out, const uint8_t* rowPixels, int32_t width, int32_t row);
// The 22-byte record that answers a request with no row to give.
void DdeFillEmptyRecord(uint8_t* out);

// ---- The link to the warping program ----
//   0   12       "LineS %ld" or "LineE %ld" with the row, NUL-terminated, zero after it
//   12  width*4  the row's pixels, R, G, B, A each
//   ..  2        zero
enum { SIBLING_ROW_LIMIT = 100000 };   // rows from here on do not fit the label

size_t SiblingRowRecordSize(int32_t width);
// Fills the record with the row; side is 'S' (action image) or 'E' (source image). 0; 1 when
// the row does not fit the label (nothing written).
int SiblingFillRowRecord(uint8_t* out, const uint8_t* rowPixels, int32_t width, int32_t row, char side);
// "ImageS %ld,%ld,%s,%ld,%ld" (or ImageE) into out; the length with the NUL.
size_t SiblingImageText(char* out, size_t size, char side, int32_t width, int32_t height, const char* name,
                        int32_t xRes, int32_t yRes);
