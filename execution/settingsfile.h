// Op-settings files (".QVS", one operation) and project files (".QVP", the images with their
// roles, every registered operation and the time line): their writers and the one reader.
//
// One format for both sides, lines ended by CR LF (a lone LF is read as well):
//
//   QVOPSET Lumivexor:Q/v File          a project starts "ZAVIVEECT Lumivexor:Q/v File"
//                                       then one empty line
//   TARGET: "C:\My Pictures\a.bmp"      projects: each named image of the list with its role
//                                       (TARGET, SOURCE, BRUSH or IMAGE), the name quoted
//   Blur: 5 0 1065353216 0              the values line: the name, a colon, one word per used row
//                                       (row r is word r + 2 counting the name as word 1); rows
//                                       of kinds 0, 1, 2 and 19 carry their 32 bits as a signed
//                                       number, every other row writes 0 and is never read back
//   linpal 2 0 0 0 255 255 255          a colour-table row: its table name, the count, then
//                                       red, green and blue of each entry (0..1024 entries)
//   Text1[17370] "D:\other\a.tcf"       a text row of kind 17, 18 or 20 (Text1, Text2, Text3)
//                                       by its parameter id, quoted: a control character c is
//                                       written '^' and c + 64, '^' itself "^^"
//   Arm 0 200 0 255                     a profile block: key, first, last, lowest, highest,
//    0 2 10 ... (20 values a line)      then the 201 points on eleven lines
//   Trend[10100] 7 0 255 0              a trend of an integer row by its parameter id: frames,
//    0,64, 6,200,                       lower, upper, two-state, then its control points
//   NoTrend[10110]                      the row has no trend (none of these without any trend)
//   TIMELINE: "C:\anim\walk.tml"        projects, last: the time line saved with the project
//
// Text and trend lines belong to the values line they follow; the reader also takes a trend
// whose row is named by its caption key, the caption's first four characters ("Trend[Arm]"),
// when one row alone has that key. A colour-table line names its table wherever it stands.
// Profile keys are whole first words. The "encrypt image" password is never written.
#pragma once
#include <cstdint>

#include "core/safefile.h"

#define OPSET_MAGIC "QVOPSET Lumivexor:Q/v File"
#define PROJECT_MAGIC "ZAVIVEECT Lumivexor:Q/v File"

enum {
    PROFILE_LINE_POINTS = 20,        // points on a full line of a profile block
    COLOR_TABLE_MAX_ENTRIES = 1024   // a table with more is not written, a count above not read
};

// What the reader asks of the windows: open (or raise) the time-line window before a project's
// time line is read. The program fills it at start-up (ExecutionWinHooksInstall); native tests
// leave it quiet.
struct OpSettingsHostCallbacks {
    int (*TimeLineOpen)(void);
};
extern OpSettingsHostCallbacks OpSettingsHost;

// The profile blocks: the operations that keep curves, the key of each profile slot and the
// highest value written in its header.
struct ProfileKey {
    int32_t OpId;
    int32_t Kind;    // OpParamKind 5..16
    const char* Key;
    int32_t High;
};
extern const ProfileKey ProfileKeys[];
extern const int32_t ProfileKeyCount;

extern int32_t LoadedOpId;                   // the op of the last values line read, 0 none
extern char OpSettingsFileName[QV_MAX_PATH]; // the op-settings file last saved or loaded

// ---- Writers ----
// One operation block; an unregistered id writes nothing. 0, or 1 when a write failed.
int WriteOpSettings(int32_t opId, SafeFile* file);
// A profile block of points first..last; a null profile writes nothing. 0, or 1.
int WriteProfileLine(SafeFile* file, const char* key, int32_t first, int32_t last, int32_t low, int32_t high,
                     const int16_t* profile);
// The current operation's settings file. 0 written; 1 after message 71 (not created) or 26
// (a write failed; any old file is kept).
int WriteOpSettingsFile(const char* path);
// The project: images, every operation (a "Saving Project" progress report) and, when
// timeLinePath is not null, its TIMELINE line. 0, or 1 as WriteOpSettingsFile.
int WriteProjectFile(const char* path, const char* timeLinePath);

// ---- Reader ----
// Reads an op-settings or project file: the operations' values, the images and the time line
// it names; then the panel is refilled. A file is read whole or not at all: 0 read (lines of an
// operation this program lacks, and trends of rows it lacks, are skipped and told once with
// message 112); 1 after message 71 (cannot open), 42 (not such a file) or 111 (its first line
// not understood), nothing changed.
int LoadSettingsFile(const char* path);

// ---- Parts of the reader, for tests ----
// Reads a colour-table line's count and entries (after the name) into the table. 0 read, 1
// when the count is missing or outside 0..1024 (the table is unchanged).
struct PaletteRecord;
int ReadColorTableLine(const char* afterName, PaletteRecord* table);

void OpSettingsReset(void);
