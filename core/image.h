// ImageRecord: the one in-memory image of the whole program. Pixels are 4 bytes R, G, B, A
// (alpha 255 opaque), row 0 at the top, four spare rows after the image; they are touched
// only between ImageLock and ImageUnlock, which nest.
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/callconv.h"
#include "core/recordfields.h"

// For a loop that no input steers (over pixels, over the image table): the fuzzers' coverage
// tracing would cost calls per element and find nothing.
#if defined(__clang__)
#define QV_UNSTEERED_LOOP __attribute__((no_sanitize("coverage")))
#else
#define QV_UNSTEERED_LOOP
#endif

struct ListHeader;

// The fields in their fixed order, each with the kind its value reads as (an address or a
// handle is where a value is kept, no value of its own; the links name the picture linked).
#define IMAGE_RECORD_FIELDS(X, R) \
    X(R, RecordI32, int32_t, Width, )                                                                  \
    X(R, RecordI32, int32_t, Height, )                                                                 \
    X(R, RecordAddress, uint32_t, PixelHandle, )        /* "iHrgba": Width * (Height + 4) pixels */    \
    X(R, RecordAddress, uint32_t, RowTableHandle, )     /* "iyof": max(Width, Height + 4) entries */   \
    X(R, RecordChars, char, Name, [256])                                                               \
    X(R, RecordChars, char, MasterName, [256])                                                         \
    X(R, RecordU8, uint8_t, PaletteRed, [256])                                                         \
    X(R, RecordU8, uint8_t, PaletteGreen, [256])                                                       \
    X(R, RecordU8, uint8_t, PaletteBlue, [256])                                                        \
    X(R, RecordAddress, uint8_t*, Pixels, )             /* while locked */                             \
    X(R, RecordAddress, uint32_t*, RowOffsets, )        /* while locked: RowOffsets[y] = y * Width */  \
    X(R, RecordI32, int32_t, XResNum, )                                                                \
    X(R, RecordI32, int32_t, XResDen, )                                                                \
    X(R, RecordI32, int32_t, YResNum, )                                                                \
    X(R, RecordI32, int32_t, YResDen, )                                                                \
    X(R, RecordI16, int16_t, HasAlpha, )                                                               \
    X(R, RecordI16, int16_t, IsMaster, )                                                               \
    X(R, RecordI16, int16_t, IsLayer, )                                                                \
    X(R, RecordI16, int16_t, LayerNumber, )                                                            \
    X(R, RecordI32, int32_t, OffsetX, )                                                                \
    X(R, RecordI32, int32_t, OffsetY, )                                                                \
    X(R, RecordI32, int32_t, TransferMode, )            /* LayerTransferMode 0..72 */                  \
    X(R, RecordU32, uint32_t, Flags, )                  /* LayerFlags */                               \
    X(R, RecordI32, int32_t, Opacity, )                                                                \
    X(R, RecordI32, int32_t, Factor, )                                                                 \
    X(R, RecordRedraw, uint32_t, LayersChanged, )       /* the composite is to be made again */        \
    X(R, RecordImageLink, ImageRecord*, Master, )                                                      \
    X(R, RecordAddress, ListHeader*, Layers, )                                                         \
    X(R, RecordU32, uint32_t, LayerReserved1, )                                                        \
    X(R, RecordU32, uint32_t, LayerReserved2, )                                                        \
    X(R, RecordImageLink, ImageRecord*, Origin, )                                                      \
    X(R, RecordI32, int32_t, OriginX, )                                                                \
    X(R, RecordI32, int32_t, OriginY, )                                                                \
    X(R, RecordChars, char, FileName, [256])                                                           \
    X(R, RecordTextBlock, char*, Annotation, )          /* MemAlloc block, zero-terminated text */     \
    X(R, RecordChars, char, FormatName, [12])                                                          \
    X(R, RecordU16, uint16_t, BitsPerPixel, )                                                          \
    X(R, RecordU16, uint16_t, Undone, )                                                                \
    X(R, RecordU16, uint16_t, ChangeCount, )                                                           \
    X(R, RecordI16, int16_t, AnimFrame, )                                                              \
    X(R, RecordU16, uint16_t, LockCount, )                                                             \
    X(R, RecordU16, uint16_t, Compression, )                                                           \
    X(R, RecordU16, uint16_t, Quality, )                                                               \
    X(R, RecordU16, uint16_t, FileType, )                                                              \
    X(R, RecordChars, char, Author, [100])                                                             \
    X(R, RecordChars, char, Copyright, [100])                                                          \
    X(R, RecordU32, uint32_t, Reserved, )                                                             
struct ImageRecord {
    IMAGE_RECORD_FIELDS(RECORD_MEMBER, ImageRecord)
};
extern const RecordFieldTable ImageRecordFields;
// Kinds of the image record's own fields.
extern const RecordFieldKind RecordAddress, RecordRedraw, RecordImageLink, RecordTextBlock;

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
