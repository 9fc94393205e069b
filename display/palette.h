// Palette records, the sixteen custom picker colours, the default 256-colour palette and
// the palette files of every kind: one dispatcher that recognises a file by its first bytes,
// one reader and one writer per kind (display/palfile_*.cpp).
#pragma once
#include <cstdint>

enum {
    PALETTE_MAX_ENTRIES = 1024,
    PALETTE_NAME_SIZE = 60,
    CUSTOM_COLOR_COUNT = 16
};

// PaletteRecord, the same 3136 bytes everywhere (it crosses into the palette-editor library
// and plug-ins as raw memory):
//   0     1024  Red     one byte per entry
//   1024  1024  Green
//   2048  1024  Blue
//   3072  4     Count   entries in use, at most 1024; 0 is taken as 256 by the editor
//   3076  60    Name    NUL-terminated; the named palettes keep their default file name here
struct PaletteRecord {
    uint8_t Red[PALETTE_MAX_ENTRIES];
    uint8_t Green[PALETTE_MAX_ENTRIES];
    uint8_t Blue[PALETTE_MAX_ENTRIES];
    uint32_t Count;
    char Name[PALETTE_NAME_SIZE];
};
static_assert(sizeof(PaletteRecord) == 3136, "PaletteRecord is a fixed 3136-byte layout");

// The colour picker's custom wells: bytes R, G, B, 0 each.
extern uint8_t CustomColorTable[CUSTOM_COLOR_COUNT][4];
// The Remap operation's from and to palettes: start-up sets red, green, blue, and the same
// with the third entry magenta; count 3.
extern PaletteRecord RemapFromPalette;
extern PaletteRecord RemapToPalette;
void PaletteGlobalsReset(void);

// Writes the default palette (a 7 x 8 x 4 colour cube, a grey ramp and white) into three
// 256-byte planes. Returns 0.
int FillDefaultPalettePlanes(uint8_t* red, uint8_t* green, uint8_t* blue);

// The four bytes of v reversed, whatever the byte order of the machine.
uint32_t SwapBytes32(uint32_t v);

// Palette file result codes of the dispatcher and the readers.
enum PaletteFileResult {
    PALFILE_OK = 0,
    PALFILE_NO_FILE = 1,        // cannot open; header, first line or BMP header failure
    PALFILE_UNKNOWN = 2,        // unknown kind; IFF identifier not "FORM"
    PALFILE_NO_LENGTH = 3,      // IFF length not readable
    PALFILE_BAD_LENGTH = 4,     // IFF length not 780
    PALFILE_SHORT = 5,          // IFF form type not readable; any other reader's read failed
    PALFILE_BAD_TYPE = 6,       // IFF form type not "PLT8"; RIFF or C-tag count below 2
    PALFILE_NO_COLORS = 7       // IFF colours not readable
};

// The kinds of palette file, in the order the dispatcher tests them.
enum PaletteKind {
    PALKIND_IFF = 0,     // IFF form "PLT8": 256 entries
    PALKIND_COLORSET,    // "COLORSET" text, one colour per line in one of several models
    PALKIND_RIFF,        // RIFF "PAL " form
    PALKIND_COUNTED,     // 02 00 01 03, a skipped block, an entry count byte
    PALKIND_ACT,         // bare R, G, B triples; known only by ".act" in the name
    PALKIND_CTAG,        // "C" 0x1C and a 50-byte header, 4-byte entries
    PALKIND_BMP,         // the colour table of a BMP picture
    PALKIND_COUNT
};

// Reads a palette file of any kind into pal (Red, Green, Blue and Count; never Name).
// On failure pal keeps what the reader wrote before it stopped.
int LoadPaletteFile(const char* fileName, PaletteRecord* pal);
// The kind LoadPaletteFile would choose from the first bytes and the name; PALKIND_COUNT
// when none matches.
int PaletteKindOf(const uint8_t* head, uint32_t headSize, const char* fileName);
// Writes pal as a palette file of the given kind; 0 written.
int SavePaletteFile(const char* fileName, const PaletteRecord* pal, int kind);

// The readers, each opening the file by name and filling pal.
int ReadIffPalette(const char* fileName, PaletteRecord* pal);
int ReadColorsetPalette(const char* fileName, PaletteRecord* pal);
int ReadRiffPalette(const char* fileName, PaletteRecord* pal);
int ReadCountedPalette(const char* fileName, PaletteRecord* pal);
int ReadActPalette(const char* fileName, PaletteRecord* pal);
int ReadCTagPalette(const char* fileName, PaletteRecord* pal);
int ReadBmpPalette(const char* fileName, PaletteRecord* pal);

// The writers: 0 written, non-zero after any failure (the old file is then left as it was).
// Each writes the record's first Count entries (0 taken as 256).
int WriteIffPalette(const char* fileName, const PaletteRecord* pal);
int WriteColorsetPalette(const char* fileName, const PaletteRecord* pal);
int WriteRiffPalette(const char* fileName, const PaletteRecord* pal);
int WriteCountedPalette(const char* fileName, const PaletteRecord* pal);
int WriteActPalette(const char* fileName, const PaletteRecord* pal);
int WriteCTagPalette(const char* fileName, const PaletteRecord* pal);
int WriteBmpPalette(const char* fileName, const PaletteRecord* pal);
