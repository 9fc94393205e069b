// ImageRecord: the one in-memory image of the whole program. Pixels are 4 bytes R, G, B, A
// (alpha 255 opaque), row 0 at the top, four spare rows after the image; they are touched
// only between ImageLock and ImageUnlock, which nest.
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/callconv.h"

// For a loop that no input steers (over pixels, over the image table): the fuzzers' coverage
// tracing would cost calls per element and find nothing.
#if defined(__clang__)
#define QV_UNSTEERED_LOOP __attribute__((no_sanitize("coverage")))
#else
#define QV_UNSTEERED_LOOP
#endif

struct ListHeader;

struct ImageRecord {
    int32_t Width;
    int32_t Height;
    uint32_t PixelHandle;       // "iHrgba": Width * (Height + 4) pixels
    uint32_t RowTableHandle;    // "iyof": max(Width, Height + 4) entries
    char Name[256];
    char MasterName[256];
    uint8_t PaletteRed[256];
    uint8_t PaletteGreen[256];
    uint8_t PaletteBlue[256];
    uint8_t* Pixels;            // while locked
    uint32_t* RowOffsets;       // while locked: RowOffsets[y] = y * Width
    int32_t XResNum, XResDen, YResNum, YResDen;
    int16_t HasAlpha;
    int16_t IsMaster;
    int16_t IsLayer;
    int16_t LayerNumber;
    int32_t OffsetX, OffsetY;
    int32_t TransferMode;       // LayerTransferMode 0..72
    uint32_t Flags;             // LayerFlags
    int32_t Opacity;
    int32_t Factor;
    uint32_t LayersChanged;
    ImageRecord* Master;
    ListHeader* Layers;
    uint32_t LayerReserved1, LayerReserved2;
    ImageRecord* Origin;
    int32_t OriginX, OriginY;
    char FileName[256];
    char* Annotation;           // MemAlloc block, zero-terminated text
    char FormatName[12];
    uint16_t BitsPerPixel;
    uint16_t Undone;
    uint16_t ChangeCount;
    int16_t AnimFrame;
    uint16_t LockCount;
    uint16_t Compression;
    uint16_t Quality;
    uint16_t FileType;
    char Author[100];
    char Copyright[100];
    uint32_t Reserved;
};

enum { IMAGE_REGISTRY_SLOTS = 4096 };

// Largest pixel block an image may have; sizes from files above it are refused.
const uint64_t ImageMaxPixelBytes = 0x7FFF0000u;

extern ImageRecord* ImageRegistry[IMAGE_REGISTRY_SLOTS];
extern int32_t ImageRegistryCount;

ImageRecord* ImageCreate(int32_t width, int32_t height, const char* label);
// 1 when an image of that size (sizes below 1 count as 1) stays within ImageMaxPixelBytes:
// the pixel block and the row table, computed in 64 bits. Inline, so that the format modules,
// which reach the program only through their callbacks, measure a size as the program does.
inline int ImageSizeFits(int32_t width, int32_t height)
{
    uint64_t w = width < 1 ? 1 : (uint64_t)width, h = height < 1 ? 1 : (uint64_t)height;
    uint64_t rows = h + 4 > w ? h + 4 : w;
    return w * (h + 4) * 4 <= ImageMaxPixelBytes && rows * 4 <= ImageMaxPixelBytes;
}
// ImageCreate without the black fill, for a caller that writes every pixel before reading one
// (a copy of a region): writing 4 bytes a pixel twice costs as much as the copy.
ImageRecord* ImageCreateForCopy(int32_t width, int32_t height, const char* label);
ImageRecord* QVAPI ImageCreateLocked(int32_t width, int32_t height, const char* label);
int ImageDestroy(ImageRecord* image);
int ImageLock(ImageRecord* image);
int ImageUnlock(ImageRecord* image);
int ImageRebuildRowOffsets(ImageRecord* image);
// The palette every new image starts with into three 256-byte planes: a 7 x 8 x 4 colour cube
// (index r * 32 + g * 4 + b), 21 greys, then white.
void CopyDefaultPalette(uint8_t* red, uint8_t* green, uint8_t* blue);
int ImageSetOpaque(ImageRecord* image);
// Swaps size, pixel and row-table blocks and their addresses, HasAlpha, LockCount and the four
// resolution fields; nothing else. Views, lists and undo levels keep pointing at the same
// records while their buffers change hands. 0.
int ExchangeImageBuffers(ImageRecord* a, ImageRecord* b);
int ImageAllocAnnotation(ImageRecord* image, uint32_t size);
ImageRecord* ImageClone(ImageRecord* image, int16_t show);
// A picture made from another or from outside (a clone, a paste, a capture, a separation)
// holds what no file holds, whatever file name it carries: it counts as changed, so that
// closing it asks first. A null image is let be.
void ImageMarkUnsaved(ImageRecord* image);

void ImageRegistryClear(void);
void ImageRegistryAdd(ImageRecord* image);
void ImageRegistryRemove(ImageRecord* image);
void ImageForgetOrigin(ImageRecord* image);

// The pixel at (x, y) of a locked image.
inline uint8_t* ImagePixel(const ImageRecord* image, int32_t x, int32_t y)
{
    return image->Pixels + ((size_t)image->RowOffsets[y] + (size_t)x) * 4;
}
