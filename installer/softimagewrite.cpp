// Softimage PIC writer: the header of imagefiles/softimage.h, an uncompressed RGB channel
// packet and, for an image with alpha, an uncompressed alpha packet; then rows from the
// top, each the row's R, G, B triples followed by its alpha bytes. Every field that fails
// to write says which one.
#include <cstddef>
#include <cstring>

#include "core/image.h"
#include "core/labelalloc.h"
#include "core/safefile.h"
#include "imagefiles/softimage.h"
#include "imagefiles/writerstart.h"
#include "installer/imagelib.h"
#include "installer/savers.h"

// Builds the whole header in memory, then writes it field by field so that a failure can name its
// field. SoftimageWriteFile runs the steps in file order: header and channel packets, pixel rows,
// commit. Whichever step fails calls SaverFail itself, which abandons the file and reports the
// text; its callers only pass the 1 upward and must not report again. WriteSoftimage unlocks the
// image once the file work has ended, whatever the result.
static const char OpenText[] = "Softimage saver: could not open file";
static const char RedText[] = "Softimage saver: failed on writing red data byte";
static const char AlphaText[] = "Softimage saver: failed on writing alpha data byte";
static const char FinishText[] = "Softimage saver: could not finish file";
static const char Comment[] = "Written by Kestrovane ZRL";

// Offset serves as the position in both the SoftimageHeader record and the byte buffer, so the two
// must share one layout. The file's field order comes from the order of the table.
struct SoftimageField {
    size_t Offset;
    uint32_t Size;
    const char* FailText;
};

// The header in the order it is written, each field with its failure text.
static const SoftimageField HeaderFields[] = {
    {offsetof(SoftimageHeader, Magic), 4, "Softimage saver: Failed to write portion of image header magic"},
    {offsetof(SoftimageHeader, Version), 4, "Softimage saver: Failed to write portion of image header version"},
    {offsetof(SoftimageHeader, Comment), 80, "Softimage saver: Failed to write portion of image header comment"},
    {offsetof(SoftimageHeader, Id), 4, "Softimage saver: Failed to write portion of image header id"},
    {offsetof(SoftimageHeader, Width), 2, "Softimage saver: Failed to write portion of image header width"},
    {offsetof(SoftimageHeader, Height), 2, "Softimage saver: Failed to write portion of image header height"},
    {offsetof(SoftimageHeader, PixelRatio), 4,
     "Softimage saver: Failed to write portion of image header aspect ratio"},
    {offsetof(SoftimageHeader, Fields), 2, "Softimage saver: Failed to write portion of image header fields"},
    {offsetof(SoftimageHeader, Pad), 2, "Softimage saver: Failed to write pad portion of image header"},
};

// ORDER: SoftimagePacket fields
static const char* const RgbPacketTexts[4] = {
    "Softimage saver: Failed to write chained portion of RGB channel subheader",
    "Softimage saver: Failed to write size portion of RGB channel subheader",
    "Softimage saver: Failed to write type portion of RGB channel subheader",
    "Softimage saver: Failed to write channel portion of RGB channel subheader",
};
// Indexed by the byte's position in the packet, as in the RGB list.
static const char* const AlphaPacketTexts[4] = {
    "Softimage saver: Failed to write chained portion of alpha channel subheader",
    "Softimage saver: Failed to write size portion of alpha channel subheader",
    "Softimage saver: Failed to write type portion of alpha channel subheader",
    "Softimage saver: Failed to write channel portion of alpha channel subheader",
};

// Stores the low size bytes of value, highest first: 640 in two bytes becomes 0x02 0x80. Higher
// bits are dropped.
static void PutBe(uint8_t* at, uint32_t value, uint32_t size)
{
    for (uint32_t i = 0; i < size; i++) at[i] = (uint8_t)(value >> (8 * (size - 1 - i)));
}

static uint32_t FloatBits(float v)
{
    uint32_t bits;
    memcpy(&bits, &v, 4);
    return bits;
}

// The header as the file holds it, big-endian, in the record's layout.
static void SoftimageHeaderBytes(const ImageRecord* image, uint8_t* out)
{
    static const uint8_t magic[4] = {0x53, 0x80, 0xF6, 0x34};
    // Clearing first supplies the zeros behind the comment text and the whole Pad field, which
    // nothing below sets.
    memset(out, 0, SOFTIMAGE_HEADER_SIZE);
    memcpy(out + offsetof(SoftimageHeader, Magic), magic, 4);
    PutBe(out + offsetof(SoftimageHeader, Version), FloatBits(0.0f), 4);
    // Leaves out the string's NUL, since the cleared buffer already has zeros there.
    memcpy(out + offsetof(SoftimageHeader, Comment), Comment, sizeof Comment - 1);
    memcpy(out + offsetof(SoftimageHeader, Id), "PICT", 4);
    PutBe(out + offsetof(SoftimageHeader, Width), (uint32_t)image->Width, 2);
    PutBe(out + offsetof(SoftimageHeader, Height), (uint32_t)image->Height, 2);
    PutBe(out + offsetof(SoftimageHeader, PixelRatio), FloatBits(1.0f), 4);
    PutBe(out + offsetof(SoftimageHeader, Fields), 3, 2);
}

// The four bytes go out one at a time so that texts[i] names the one that failed; texts therefore
// needs four entries in the same order.
static int SoftimageWritePacket(SafeFile* file, const SoftimagePacket& packet, const char* const* texts)
{
    const uint8_t bytes[4] = {packet.Chained, packet.Size, packet.Type, packet.Channels};
    for (int i = 0; i < 4; i++)
        if (SafeFileWrite(file, bytes + i, 1)) return SaverFail(file, texts[i]);
    return 0;
}

static int SoftimageWriteHeaders(SafeFile* file, const ImageRecord* image)
{
    uint8_t header[SOFTIMAGE_HEADER_SIZE];
    SoftimageHeaderBytes(image, header);
    for (const SoftimageField& f : HeaderFields)
        if (SafeFileWrite(file, header + f.Offset, f.Size)) return SaverFail(file, f.FailText);
    int alpha = image->HasAlpha ? 1 : 0;
    // Chained is 1 when the alpha packet follows and 0 when this is the last one. The alpha packet
    // always ends the chain with 0.
    SoftimagePacket rgb = {(uint8_t)alpha, 8, SOFTIMAGE_RAW, SOFTIMAGE_RGB};
    if (SoftimageWritePacket(file, rgb, RgbPacketTexts)) return 1;
    SoftimagePacket matte = {0, 8, SOFTIMAGE_RAW, SOFTIMAGE_ALPHA};
    return alpha ? SoftimageWritePacket(file, matte, AlphaPacketTexts) : 0;
}

// The buffer must hold three bytes per pixel. The alpha bytes reuse its start, which is possible
// only because the RGB triples have been written by then. With alpha, a row of 5 pixels puts 15
// colour bytes and then 5 alpha bytes in the file.
static int SoftimageWriteRows(SafeFile* file, const ImageRecord* image, uint8_t* buffer)
{
    int32_t w = image->Width;
    for (int32_t y = 0; y < image->Height; y++) {
        const uint8_t* p = ImagePixel(image, 0, y);
        // Drops every fourth byte: pixel 2 moves from offset 8 in the image row to offset 6 in the
        // buffer.
        for (int32_t x = 0; x < w; x++) memcpy(buffer + x * 3, p + x * 4, 3);
        if (SafeFileWrite(file, buffer, (uint32_t)w * 3)) return SaverFail(file, RedText);
        // Must agree with the packets in the header: alpha bytes without an alpha packet, or the
        // reverse, would shift every later row for a reader.
        if (!image->HasAlpha) continue;
        for (int32_t x = 0; x < w; x++) buffer[x] = p[x * 4 + 3];
        if (SafeFileWrite(file, buffer, (uint32_t)w)) return SaverFail(file, AlphaText);
    }
    return 0;
}

static int SoftimageWriteFile(SafeFile* file, const ImageRecord* image)
{
    if (SoftimageWriteHeaders(file, image)) return 1;
    uint8_t* buffer = (uint8_t*)LabelAlloc(image->Width, 3, "Softimage save row buffer");
    if (!buffer) return SaverFail(file, RedText);
    int rc = SoftimageWriteRows(file, image, buffer);
    LabelFree(buffer);
    // A failed row has already abandoned the file, so only a complete one reaches the commit.
    return rc ? 1 : SaverCommit(file, FinishText);
}

int WriteSoftimage(const char* fileName, ImageRecord* image)
{
    // Returns without unlocking, because the work on the image starts only when this call
    // succeeds.
    if (WriterStart16(image, fileName, 1)) return 1;
    SafeFile file;
    int rc = SaverOpen(&file, fileName, OpenText) ? 1 : SoftimageWriteFile(&file, image);
    ImageUnlock(image);
    return rc;
}
