// The seven writers of the installer's image library that the program's file layer lacks:
// Alias pix, PPM, RAW planes, SGI, Softimage PIC, Wavefront RLA and GIF87a. Each writes a
// temporary file beside the target and puts it in place only when everything was written;
// every failure is reported through HostReportError and returns 1, the old file kept.
#pragma once
#include <cstdint>

struct ImageRecord;

// The planes of WriteRaw.
enum RawPlane { RAWPLANE_GREY = 0, RAWPLANE_RED, RAWPLANE_GREEN, RAWPLANE_BLUE, RAWPLANE_RGB };

// Runs of at most 254 identical pixels (254 so a count never reads as 255).
enum { ALIAS_MAX_RUN = 254 };
// SGI run-length packets hold at most 127 bytes; RLA literal packets 125.
enum { SGI_MAX_PACKET = 127, RLA_PACKET = 125 };

int WriteAliasPix(const char* fileName, ImageRecord* image);
// binary 1: "P6", else the text form "P3".
int WritePpm(ImageRecord* image, const char* fileName, int32_t binary);
// 0 written; 1 stopped by the user or failed.
int WriteRaw(ImageRecord* image, const char* fileName, int32_t plane);
// bits 32, 24 or 8 (8: one grey channel); rle 1 for run-length storage.
int WriteSgi(ImageRecord* image, const char* fileName, int32_t bits, int32_t rle);
// Codes count bytes of in into out (room for count + count / 127 + 2 bytes); marks holds
// count bytes of scratch. The bytes written, the 0 terminator included.
int32_t SgiRleEncodeRow(uint8_t* marks, const uint8_t* in, uint8_t* out, int32_t count);
int WriteSoftimage(const char* fileName, ImageRecord* image);
int WriteWavefrontRla(const char* fileName, ImageRecord* image);
// 0 written; 1 after any failure (colour rendering, buffers, the file).
int WriteGif87a(ImageRecord* image, const char* fileName, int32_t interlace);

// ---- Shared by the writers ----

// The rows of a GIF image in the order of the four interlace passes: rows 0, 8, 16, ...;
// 4, 12, ...; 2, 6, 10, ...; 1, 3, 5, .... order: height entries.
void GifInterlaceOrder(int32_t height, int32_t* order);

// The output of a writer: a safe file opened beside the target. Each returns 0, or reports
// the text through HostReportError and returns 1 (SaverFail and SaverCommit leave the old
// file as it was).
struct SafeFile;
int SaverOpen(SafeFile* file, const char* path, const char* failText);
int SaverFail(SafeFile* file, const char* failText);
int SaverCommit(SafeFile* file, const char* failText);
// Big-endian fields: 0 written, 1 failed.
int SaverPutBe32(SafeFile* file, uint32_t value);
