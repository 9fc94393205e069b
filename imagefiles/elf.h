// Layered ELF files: a master image's description and every layer's pixels, the program's own
// format for layered images. The probe and the two readers are declared with the other readers
// in imagefiles/readers.h; the writer, the save commands and the row codecs are here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "imagefiles/readers.h"

enum {
    ELF_FILE_MAGIC = 0x1BAB00FE,
    ELF_LAYER_MAGIC = 0x62951413,
    ELF_FILE_VERSION = 2,             // written; 0, 1 and 2 are read
    ELF_TEXT_SIZE = 256,
    ELF_HEADER_SIZE = 1316,
    ELF_LAYER_HEADER_SIZE = 308,
    ELF_ANNOTATION_KEPT = 254,   // characters of the annotation that are written
    ELF_MAX_OPACITY = 100,
    ELF_MAX_FACTOR = 30000,
    ELF_MAX_FLAGS = 255
};

// ElfStorageMode: how the rows of one layer are stored.
enum ElfStorageMode {
    ELF_STORE_RAW = 0,        // per row: Width red bytes, then green, blue, alpha
    ELF_STORE_RUNLENGTH = 1,  // per row: four channel planes, each run-length coded
    ELF_STORE_DEFLATE = 2,    // per row: four planes, each a 32-bit length L <= 2 x Width and L bytes of zlib data
    ELF_STORE_TRIM = 3,       // one 32-bit length L and L bytes of TRIM data (R, G, B, A) for the layer
    ELF_STORE_COUNT
};

// File header, 1316 bytes; the 32-bit fields are big-endian, texts NUL-terminated in their field:
//
//   +0    u32 Magic = 0x1BAB00FE      +4    u32 Version (0..2)
//   +8    Name[256]        the master's Name (read back into MasterName)
//   +264  Annotation[256]  at most 254 characters; "Unknown" when the master has none
//   +520  Author[256]      +776 Copyright[256]
//   +1032 Comment[256]     fixed text, never read
//   +1288 u32 Width        +1292 u32 Height       (both at least 1)
//   +1296 u32 XResNum      +1300 u32 XResDen      +1304 u32 YResNum   +1308 u32 YResDen
//   +1312 u32 LayerNumber  the master's 16-bit LayerNumber, sign-extended
struct ElfFileHeader {
    uint32_t Magic;
    uint32_t Version;
    char Name[ELF_TEXT_SIZE];
    char Annotation[ELF_TEXT_SIZE];
    char Author[ELF_TEXT_SIZE];
    char Copyright[ELF_TEXT_SIZE];
    char Comment[ELF_TEXT_SIZE];
    uint32_t Width;
    uint32_t Height;
    uint32_t XResNum;
    uint32_t XResDen;
    uint32_t YResNum;
    uint32_t YResDen;
    uint32_t LayerNumber;
};
static_assert(sizeof(ElfFileHeader) == ELF_HEADER_SIZE, "the file header is 1316 bytes");
static_assert(offsetof(ElfFileHeader, Width) == 1288, "the sizes follow the five texts");

// Layer header, 308 bytes, each followed at once by the layer's data in its storage mode;
// 32-bit fields big-endian except the two reserved words, written as the bytes shown:
//
//   +0   u32 Magic = 0x62951413      +4   Name[256]
//   +260 u32 Width                   +264 u32 Height        (both at least 1)
//   +268 i32 OffsetX                 +272 i32 OffsetY
//   +276 u32 LayerNumber (sign-extended from 16 bits)
//   +280 u32 StorageMode (0..3)      +284 u32 MoreLayers    1: another layer header follows
//   +288 u32 TransferMode (any)      +292 u32 Flags (0..255)
//   +296 u32 OpacityFactor           low 16 bits Opacity 0..100, high 16 bits signed Factor 0..30000
//   +300 Reserved1 = 00 00 00 FF     +304 Reserved2 = FF FF FF FF   (ignored)
struct ElfLayerHeader {
    uint32_t Magic;
    char Name[ELF_TEXT_SIZE];
    uint32_t Width;
    uint32_t Height;
    uint32_t OffsetX;
    uint32_t OffsetY;
    uint32_t LayerNumber;
    uint32_t StorageMode;
    uint32_t MoreLayers;
    uint32_t TransferMode;
    uint32_t Flags;
    uint32_t OpacityFactor;
    uint8_t Reserved1[4];
    uint8_t Reserved2[4];
};
static_assert(sizeof(ElfLayerHeader) == ELF_LAYER_HEADER_SIZE, "the layer header is 308 bytes");
static_assert(offsetof(ElfLayerHeader, Width) == 260, "the numbers follow the name");

// ---- Headers ----
void ElfSwap32InPlace(uint32_t* word);
// The 32-bit fields between file and host order, in place (texts and reserved words stay).
void ElfHeaderSwap(ElfFileHeader* header);
void ElfLayerHeaderSwap(ElfLayerHeader* header);
// Read whole and converted. 0 valid, 1 short, 2 not valid.
int ElfReadHeader(FILE* stream, ElfFileHeader* header);
int ElfReadLayerHeader(FILE* stream, ElfLayerHeader* header);

// ---- Rows: the channel c of a pixel is byte c (0 red, 1 green, 2 blue, 3 alpha) ----
// One row of a locked layer in modes 0..2 (mode 3 reads nothing here). work: 3 x width bytes.
// 0 read; 1 short, undecodable or of the wrong size.
int ElfReadLayerRow(FILE* stream, ImageRecord* layer, int32_t mode, int32_t row, int32_t width, uint8_t* work);
// One row in mode 0 or 1 (2 is never chosen but can be written). work: 5 x width bytes. 0, 1 failed.
int ElfWriteLayerRow(FILE* stream, ImageRecord* layer, int32_t mode, int32_t row, int32_t width, uint8_t* work);
// Run-length groups of one plane into out (room for 4 x width): the bytes produced. A count byte
// c of 1..127 is followed by c + 1 literal bytes; one of -128..0 by a byte that repeats 1 - c times.
int32_t ElfRunEncode(uint8_t* out, const uint8_t* plane, int32_t width);

// The TRIM data of a locked layer: 0 ok, 1 length not read, 2 no memory, 3 data not read,
// 4 data not decodable.
int ElfReadTrimChunk(ImageRecord* layer, FILE* stream);
// 0 ok, 1 encoder failed (its message shown), 2 length not written, 3 seek failed, 4 length
// not rewritten, 5 the TRIM data not written (not said yet).
int ElfWriteTrimChunk(ImageRecord* layer, FILE* stream);

// ---- Writing and the save commands ----
// The header and every layer of the master, each stored in the given mode. 0 written; -1
// after a failure whose message was shown; -2 when the user stopped the save's progress; -3
// when a layer's TRIM data could not be written (TrimWriteFailureText is the caller's to say);
// else the numbered message of the failure (103 for a master without layers: such a file
// could not be read back).
int ElfWriteLayered(FILE* stream, ImageRecord* master, int32_t mode);
// The layered image of the master or of one of its layers. Compression 0 stores mode 0 (Raw);
// 1 stores Trim with the preference "High Compression ELF", else RunLength. 0 written; 1
// after a failure (shown; the old file is kept) or for an image that is not layered.
int WriteElfFile(const char* path, ImageRecord* image, int32_t allowCompression);
// "Save Extended Layer Files": 0 saved, 1 cancelled or not layered, 2 the file was not written.
int SaveElfFileAs(ImageRecord* image);
// Saves the layered image under its own name: 0 saved, 1 not layered, 2 not written.
int SaveElfFile(ImageRecord* image);
