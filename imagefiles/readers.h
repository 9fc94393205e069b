// Every reader and writer entry point that the load dispatcher and the save front end call,
// in one place so the dispatcher's table and the front end's table see them all. A reader
// returns a new unlocked image or null after reporting its own failure; a writer returns 0
// when the file was written and non-zero after any failure (the old file is then kept).
#pragma once
#include <cstdint>
#include <cstdio>

struct ImageRecord;

// The external format modules, loaded by file name for one call.
#define FORMAT_MODULE_JPEG_LOAD "QVLDJPEG.DLL"
#define FORMAT_MODULE_JPEG_SAVE "QVsvJPEG.dll"
#define FORMAT_MODULE_TIFF "QVldTIFF.dll"

// ---- BMP, PNG and the 4-bit grey pictures (bmp.cpp, png.cpp, smallfiles.cpp) ----
ImageRecord* ReadBmp(FILE* stream);                     // owns and closes the stream
// A packed bitmap, as the clipboard holds one: a Windows information header (from offset 14
// of the file layout in bmp.cpp on), the masks that follow a 40-byte header, the colour table,
// the rows. Where its rows start and what the system needs to draw it.
struct PackedDibLayout {
    int32_t Width;
    int32_t Height;          // rows, positive
    int32_t TopDown;
    int32_t Bits;
    uint64_t PixelOffset;    // from the start of the block
    uint64_t PixelBytes;
};
// 0 with the layout when the header is one the BMP reader takes uncompressed or with bit-field
// masks, and header, masks, table and rows all lie inside the block's size bytes; 1 otherwise.
int BmpPackedDibLayout(const uint8_t* block, uint64_t size, PackedDibLayout* out);
int WriteBmp(ImageRecord* image, const char* path, int32_t bits);
int IsPngFile(const char* path);
ImageRecord* ReadPng(const char* path);
// The same reader over a PNG held in memory (as the clipboard holds one); name goes into its
// messages.
ImageRecord* ReadPngMemory(const uint8_t* bytes, uint64_t size, const char* name);
int WritePng(ImageRecord* image, const char* path, int32_t bits, int32_t compress);
// The image as a PNG file in memory (RGBA when it has alpha, else RGB), as the clipboard
// offers one: 0 and *bytes (free() it) of *size bytes; 1 and null when it could not be made.
int WritePngMemory(ImageRecord* image, uint8_t** bytes, uint64_t* size);
// Set around a WritePng call for an Adam7-interlaced file; 0 otherwise.
extern int32_t PngWriteInterlaced;
// Whole items read in blocks of at most 16384 bytes; stops at the first short block.
uint32_t BmpReadItems(void* buffer, uint32_t itemSize, uint32_t itemCount, FILE* stream);
ImageRecord* ReadPix4Bit(const char* path);
ImageRecord* ReadPdx4Bit(const char* path);

// ---- Targa, PPM, PCX, I-RAW, raw channel files ----
ImageRecord* ReadTga(FILE* stream);                     // owns and closes the stream
int WriteTga(ImageRecord* image, const char* path, int32_t bits, int32_t compress);
ImageRecord* ReadPpm(const char* path);
ImageRecord* ReadPcx(FILE* stream);                     // owns and closes the stream
int WritePcx(ImageRecord* image, const char* path, int32_t bits);
ImageRecord* ReadIRaw(FILE* stream);                    // owns and closes the stream, at byte 0
ImageRecord* ReadRawWithDialog(const char* path);

// ---- Importer plug-ins and the external format modules ----
ImageRecord* ImportWithPlugins(const char* path);
ImageRecord* LoadWithFormatDll(const char* path, const char* module);
// 0 saved; 1 module or entry missing; otherwise the module's own result.
int SaveWithFormatDll(ImageRecord* image, const char* path, const char* module, int32_t option);

// ---- Formats of later work ----
ImageRecord* ReadAviFrame(const char* path);
int AviWriteFrame(ImageRecord* image, const char* path, int16_t bits);
ImageRecord* ReadSgi(const char* path);
ImageRecord* ReadGif(FILE* stream);                     // owns and closes the stream
int WriteGif(ImageRecord* image, const char* path);
ImageRecord* ReadIff(FILE* stream, const char* path);   // owns and closes the stream; sets FileType
int WriteIff(ImageRecord* image, const char* path, int32_t trimForm, int32_t compress);
int WriteToasterFramestore(ImageRecord* image, const char* path, int32_t compress);
ImageRecord* ReadFilmFrame(const char* path);
ImageRecord* ReadFlic(const char* path);
int WriteFlicFrame(ImageRecord* image, const char* path, int32_t frameIndex);
int IsPsdFile(const char* path);
ImageRecord* ReadPsd(const char* path, int32_t thumbing, char* name);
int IsElfFile(const char* path);
ImageRecord* ReadElfFile(const char* path);
ImageRecord* ReadElfFileQuiet(const char* path);
int IsSoftimageFile(const char* path);
ImageRecord* ReadSoftimage(const char* path);
int IsWavefrontRlaFile(const char* path);
ImageRecord* ReadWavefrontRla(const char* path);
int IsAliasPixFile(const char* path);
ImageRecord* ReadAliasPix(const char* path);
