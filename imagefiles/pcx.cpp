// PCX reader and writer. The reader refuses layouts it does not know and files that end
// inside the picture or its palette; the writer writes through a temporary file and reports
// every failed write, the closing palette's too.
#include "imagefiles/pcx.h"

#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "display/displaysettings.h"
#include "display/dither.h"
#include "display/outputpalette.h"
#include "display/rendercolors.h"
#include "imagefiles/fileio.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/streams.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/shellmsg.h"

// ---- Line coding ----

int PcxReadLineBounded(uint8_t* line, int32_t length, FILE* stream)
{
    // Decodes until length bytes are produced, however many file bytes that takes. The bytes C3 05
    // become 05 05 05, while a byte below C0 stands for itself.
    int32_t i = 0;
    while (i < length) {
        int b = getc(stream);
        if (b == EOF) break;
        int count = 1;
        // Two set top bits mark a count in the low six bits, with the value in the next byte. A
        // literal of C0 or more must therefore be coded as a run of one. C0 itself gives a count
        // of zero: its value byte is consumed and nothing is stored.
        if ((b & 0xC0) == 0xC0) {
            count = b & 0x3F;
            b = getc(stream);
            if (b == EOF) break;
        }
        // The bound on i keeps a run from writing past the line. What is left of a run at the
        // line's end is dropped, so the next call starts on a fresh code.
        for (; count > 0 && i < length; count--) line[i++] = (uint8_t)b;
    }
    if (i == length) return 0;
    // When the data ends early the rest of the line is cleared, so the caller gets no stale bytes
    // along with the failure result.
    memset(line + i, 0, (size_t)(length - i));
    return 1;
}

int PcxReadLine(uint8_t* line, int32_t length, FILE* stream)
{
    return PcxReadLineBounded(line, length, stream);
}

// Returns the number of coded bytes. The worst case is two bytes out for one byte in, when every
// value is C0 or more and differs from its neighbour, so out must hold twice the length. Runs end
// with the line, as the reader expects.
int32_t PcxPackLine(uint8_t* out, const uint8_t* line, int32_t length)
{
    int32_t n = 0;
    for (int32_t i = 0; i < length;) {
        int32_t run = 1;
        while (i + run < length && run < PCX_MAX_RUN && line[i + run] == line[i]) run++;
        // A single byte below C0 is stored as it is; anything else becomes a pair. 05 05 05 C8
        // turns into C3 05 C1 C8: without the C1, the reader would take C8 for a count of 8.
        if (run == 1 && line[i] < 0xC0) {
            out[n++] = line[i];
        } else {
            out[n++] = (uint8_t)(0xC0 | run);
            out[n++] = line[i];
        }
        i += run;
    }
    return n;
}

// ---- Header ----

static int PcxReadHeader(FILE* stream, PcxHeader* h)
{
    // The fields are read one by one in file order, so padding in the struct has no effect. The
    // 16-bit ones depend on the byte order ReadPcx sets beforehand.
    h->Manufacturer = FileReadU8(stream);
    h->Version = FileReadU8(stream);
    h->Encoding = FileReadU8(stream);
    h->BitsPerPixel = FileReadU8(stream);
    h->XMin = FileReadU16(stream);
    h->YMin = FileReadU16(stream);
    h->XMax = FileReadU16(stream);
    h->YMax = FileReadU16(stream);
    h->HRes = FileReadU16(stream);
    h->VRes = FileReadU16(stream);
    FileReadBytes(h->Palette, sizeof h->Palette, stream);
    h->Reserved = FileReadU8(stream);
    h->Planes = FileReadU8(stream);
    h->BytesPerLine = FileReadU16(stream);
    h->PaletteType = FileReadU16(stream);
    FileReadBytes(h->Filler, sizeof h->Filler, stream);
    // Checked once at the end: a header cut short anywhere leaves the end-of-file or error flag
    // set on the stream.
    return feof(stream) || ferror(stream) ? 1 : 0;
}

static int PcxWriteHeader(FILE* stream, const PcxHeader* h)
{
    // The order must match PcxReadHeader field for field. The chain stops at the first write that
    // fails.
    return FileWriteU8(h->Manufacturer, stream) && FileWriteU8(h->Version, stream) &&
                   FileWriteU8(h->Encoding, stream) && FileWriteU8(h->BitsPerPixel, stream) &&
                   FileWriteU16(h->XMin, stream) && FileWriteU16(h->YMin, stream) && FileWriteU16(h->XMax, stream) &&
                   FileWriteU16(h->YMax, stream) && FileWriteU16(h->HRes, stream) && FileWriteU16(h->VRes, stream) &&
                   FileWriteBytes(h->Palette, sizeof h->Palette, stream) && FileWriteU8(h->Reserved, stream) &&
                   FileWriteU8(h->Planes, stream) && FileWriteU16(h->BytesPerLine, stream) &&
                   FileWriteU16(h->PaletteType, stream) && FileWriteBytes(h->Filler, sizeof h->Filler, stream)
               ? 0
               : 1;
}

// ---- Reading ----

struct PcxReadJob {
    FILE* Stream;
    PcxHeader Header;
    // Width and Height are in pixels. LineLength is the number of bytes decoded in one go, which
    // covers all four planes of a 4-bit row but just one plane of a 24-bit row.
    int32_t Width, Height, Depth, LineLength;
    uint8_t Red[256], Green[256], Blue[256];
    uint8_t* Line;
    ImageRecord* Image;
};

// Depth: planes, raised to the bits when larger, their product when both are set.
static int32_t PcxDepth(const PcxHeader* h)
{
    int32_t depth = h->Planes;
    if (h->BitsPerPixel > depth) depth = h->BitsPerPixel;
    // 3 planes of 8 bits give 24 and 4 planes of 1 bit give 4. The product alone does not prove a
    // layout: 8 planes of 1 bit also give 8, and PcxLayoutKnown is what refuses them.
    if (h->Planes && h->BitsPerPixel) depth = h->Planes * h->BitsPerPixel;
    return depth;
}

// The layouts read: 1 plane of 1 bit, 4 planes of 1 bit, 1 plane of 8 bits, 3 planes of 8 bits,
// each with lines long enough for the width.
static int PcxLayoutKnown(const PcxReadJob* job)
{
    const PcxHeader* h = &job->Header;
    // The width test is what keeps the row loops inside the line buffer. With 1 bit per pixel, a
    // width of 100 needs 13 bytes (104 bits); 12 bytes hold 96 and are refused.
    int64_t bpl = h->BytesPerLine;
    if (h->BitsPerPixel == 1 && (h->Planes == 1 || h->Planes == 4)) return bpl * 8 >= job->Width;
    if (h->BitsPerPixel == 8 && (h->Planes == 1 || h->Planes == 3)) return bpl >= job->Width;
    return 0;
}

static void PcxUpdateOutputPalette(const PcxReadJob* job, int32_t count)
{
    // The output palette may not exist yet; the picture is then read without publishing its
    // colours.
    if (!OutputPalette.Red || !OutputPalette.Green || !OutputPalette.Blue) return;
    memcpy(OutputPalette.Red, job->Red, (size_t)count);
    memcpy(OutputPalette.Green, job->Green, (size_t)count);
    memcpy(OutputPalette.Blue, job->Blue, (size_t)count);
}

// Turns one decoded line into pixels through the job's palette. At 8 bits the colours written here
// are provisional, because the real palette follows the picture data; the index is parked in alpha
// until PcxApplyEndPalette runs.
static void PcxPutIndexRow(PcxReadJob* job, int32_t y)
{
    uint8_t* out = ImagePixel(job->Image, 0, y);
    const uint8_t* line = job->Line;
    int32_t bpl = job->Header.BytesPerLine;
    for (int32_t x = 0; x < job->Width; x++, out += 4) {
        int index;
        if (job->Depth == 8)
            index = line[x];
        else if (job->Depth == 1)
            index = (line[x >> 3] >> (7 - (x & 7))) & 1;
        else {
            // The four planes lie one after another in the line, bpl bytes each, and plane 0 gives
            // the lowest bit. For x = 10 the bit is in byte 1 of each plane, shifted down by 5;
            // set in planes 0 and 2 it makes index 5.
            index = 0;
            for (int p = 0; p < 4; p++) index |= ((line[p * bpl + (x >> 3)] >> (7 - (x & 7))) & 1) << p;
        }
        out[0] = job->Red[index];
        out[1] = job->Green[index];
        out[2] = job->Blue[index];
        if (job->Depth == 8) out[3] = (uint8_t)index;   // coloured in the second pass
    }
}

// Rows into the image. 0 read, 1 the data ended early.
static int PcxReadRows(PcxReadJob* job)
{
    for (int32_t y = 0; y < job->Height; y++) {
        if (y % 8 == 0) StepProgress(y);
        // A 24-bit row is three separately coded lines, red, green and blue, each spread into its
        // own channel. A 4-bit row is decoded as one line instead, so a run there may cross from
        // one plane into the next.
        if (job->Depth == 24) {
            uint8_t* out = ImagePixel(job->Image, 0, y);
            for (int c = 0; c < 3; c++) {
                if (PcxReadLineBounded(job->Line, job->LineLength, job->Stream)) return 1;
                for (int32_t x = 0; x < job->Width; x++) out[x * 4 + c] = job->Line[x];
            }
        } else {
            int failed = job->Depth == 1 ? PcxReadLine(job->Line, job->LineLength, job->Stream)
                                         : PcxReadLineBounded(job->Line, job->LineLength, job->Stream);
            if (failed) return 1;
            PcxPutIndexRow(job, y);
        }
    }
    return 0;
}

// 8-bit pictures: the palette after the data, then every index (kept in alpha) coloured.
static int PcxApplyEndPalette(PcxReadJob* job)
{
    // The palette is read from where the rows stopped, not sought from the end of the file. A
    // wrong lead byte is consumed and only logged; the next 768 bytes are taken as the palette all
    // the same.
    if (FileReadU8(job->Stream) != PCX_PALETTE_LEAD) LogPrintf("WARNING: Palette lead in not found !\n");
    uint8_t triples[768];
    if (FileReadExact(triples, sizeof triples, job->Stream)) return 1;
    for (int i = 0; i < 256; i++) {
        job->Red[i] = triples[i * 3];
        job->Green[i] = triples[i * 3 + 1];
        job->Blue[i] = triples[i * 3 + 2];
    }
    PcxUpdateOutputPalette(job, 256);
    for (int32_t y = 0; y < job->Height; y++) {
        // Carries on the count begun for the rows, which is why ReadPcx announces twice the height
        // for 8-bit pictures.
        StepProgressNext();
        uint8_t* p = ImagePixel(job->Image, 0, y);
        for (int32_t x = 0; x < job->Width; x++, p += 4) {
            // The index must be taken out of alpha before the last line of this loop makes the
            // pixel opaque.
            int index = p[3];
            p[0] = job->Red[index];
            p[1] = job->Green[index];
            p[2] = job->Blue[index];
            p[3] = 255;
        }
    }
    return 0;
}

static void PcxLogHeader(const PcxReadJob* job)
{
    const PcxHeader* h = &job->Header;
    LogPrintf("READING PCX image file\n");
    LogPrintf("Type: %d Version: %d Encoding: %d Bits: %d\n", h->Manufacturer, h->Version, h->Encoding,
              h->BitsPerPixel);
    LogPrintf("Xmin: %d Ymin: %d Xmax: %d Ymax:%d Hres:%d Vres: %d\n", h->XMin, h->YMin, h->XMax, h->YMax, h->HRes,
              h->VRes);
    LogPrintf("Reserved: %d Planes: %d BytesPerLine: %d PaletteType: %d\n", h->Reserved, h->Planes, h->BytesPerLine,
              h->PaletteType);
    LogPrintf("Image size = %3ld x %3ld\n", (long)job->Width, (long)job->Height);
    LogPrintf("Planes: %ld  Run Len: %ld\n", (long)job->Depth, (long)job->LineLength);
}

// Everything before the pixel rows. 0 ready; else the message to show (1 truncated, 2 no
// line buffer, 3 not a PCX, 4 no image, 5 no picture size, 6 planes and bits of no layout).
static int PcxPrepare(PcxReadJob* job)
{
    PcxHeader* h = &job->Header;
    // Both corners are inclusive: XMin 0 and XMax 639 make 640. Reversed corners give zero or
    // less, which is refused below.
    job->Width = (int32_t)h->XMax - h->XMin + 1;
    job->Height = (int32_t)h->YMax - h->YMin + 1;
    job->Depth = PcxDepth(h);
    job->LineLength = h->BytesPerLine * (job->Depth == 4 ? 4 : 1);
    // Logged ahead of the checks, so the header of a refused file can be read in the log too.
    PcxLogHeader(job);
    if (h->Manufacturer != PCX_MANUFACTURER) return 3;
    if (job->Width < 1 || job->Height < 1) return 5;
    // A size that cannot be held is said as such (by the loader), whatever else is wrong.
    if (LoaderRefusesSize(job->Width, job->Height)) return 4;
    if (!PcxLayoutKnown(job)) return 6;
    // A line is coded line by line: each pair gives at most 63 bytes and a last piece of one
    // byte may be a literal. A shorter file cannot hold the picture.
    int64_t lines = (int64_t)job->Height * (job->Depth == 24 ? 3 : 1);
    // A line of 640 bytes takes ten full runs (20 bytes) and a pair for the remaining 10, so at
    // least 22. A line of 64 bytes takes one full run and a literal, so 3.
    int32_t rest = job->LineLength % PCX_MAX_RUN;
    int64_t perLine = (int64_t)(job->LineLength / PCX_MAX_RUN) * 2 + (rest < 2 ? rest : 2);
    // The 769 are the palette's lead byte and its 256 triples. An 8-bit picture of 640 by 480 with
    // 640-byte lines thus needs at least 480 * 22 + 769 = 11329 bytes after the header.
    int64_t least = lines * perLine + (job->Depth == 8 ? 769 : 0);
    int64_t length = FileLength(job->Stream);
    // Tested before the line buffer and image are allocated, so a short file that claims a large
    // picture is turned away cheaply. A negative length skips the test, and the row reader then
    // finds a missing end itself.
    if (length >= 0 && length - PCX_HEADER_SIZE < least) return 1;
    for (int i = 0; i < 16; i++) {
        job->Red[i] = h->Palette[i * 3];
        job->Green[i] = h->Palette[i * 3 + 1];
        job->Blue[i] = h->Palette[i * 3 + 2];
    }
    // Two equal colours would hide a two-level picture (some writers leave both black).
    if (job->Depth == 1 && !memcmp(h->Palette, h->Palette + 3, 3)) {
        job->Red[0] = job->Green[0] = job->Blue[0] = 0;
        job->Red[1] = job->Green[1] = job->Blue[1] = 255;
    }
    // From here on a failure may leave the buffer or the image behind in the job; ReadPcx releases
    // both.
    job->Line = (uint8_t*)FileMemAlloc((uint32_t)job->LineLength, 12001);
    if (!job->Line) return 2;
    job->Image = LoaderCreateImage(job->Width, job->Height, "ipcx", 0);
    // The image stays locked while rows and palette are written; ReadPcx unlocks it before handing
    // it out.
    if (!job->Image || ImageLock(job->Image)) return 4;
    snprintf(job->Image->FormatName, sizeof job->Image->FormatName, "PCX");
    job->Image->BitsPerPixel = (uint16_t)job->Depth;
    PcxUpdateOutputPalette(job, 16);
    return 0;
}

// Takes over the stream: once it is non-null it is closed on every path, so the caller must not
// use it afterwards. The returned image is unlocked; null means failure.
ImageRecord* ReadPcx(FILE* stream)
{
    if (!stream) return nullptr;
    PcxReadJob* job = (PcxReadJob*)MemAlloc(sizeof(PcxReadJob), "Mpcx");
    if (!job) {
        fclose(stream);
        return nullptr;
    }
    job->Stream = stream;
    // Must come before the header is read, since PCX stores its 16-bit fields low byte first.
    ByteOrderReset();
    FileIsBigEndian = 0;
    // A header cut short skips PcxPrepare, which would otherwise work on incomplete fields.
    int rc = PcxReadHeader(stream, &job->Header) ? 1 : PcxPrepare(job);
    if (rc == 0) {
        BeginProgress("Reading PCX", job->Depth == 8 ? job->Height * 2 : job->Height, 5);
        rc = PcxReadRows(job);
        if (rc == 0 && job->Depth == 8) rc = PcxApplyEndPalette(job);
        EndProgress();
    }
    fclose(stream);
    if (job->Line) FileMemFree(job->Line);
    ImageRecord* image = job->Image;
    if (rc == 1) ShowMessage("Truncated PCX file", nullptr);
    if (rc == 2) ShowMessage("Not enough memory for PCX line buffer", nullptr);
    if (rc == 3) ShowNumberedMessage(17, 0);
    if (rc == 5) ShowNumberedMessage(80, 0);
    if (rc == 6) ShowNumberedMessage(24, 0);
    // An image whose rows or palette failed is destroyed, so callers do not get a partly filled
    // picture.
    if (rc && image) {
        ImageDestroy(image);
        image = nullptr;
    }
    if (image) ImageUnlock(image);
    MemFree(job);
    return image;
}

// ---- Writing ----

struct PcxWriteJob {
    ImageRecord* Image;
    int32_t Depth;
    // One byte per pixel, Width bytes per row; stays unset for 24-bit pictures.
    uint8_t* Indices;            // RenderImageColors result below 9 bits
    uint8_t* Line;
    uint8_t* Coded;
    uint8_t LocalRed[256], LocalGreen[256], LocalBlue[256];
    uint8_t *Red, *Green, *Blue; // the output palette, or the local planes before it exists
    PcxHeader Header;
};

// Needs the job's palette planes to be set, so PcxRender has to run first. Clearing the header
// leaves XMin and YMin at 0, which is why the far corner is simply the size less one.
static void PcxFillHeader(PcxWriteJob* job)
{
    PcxHeader* h = &job->Header;
    int32_t w = job->Image->Width;
    memset(h, 0, sizeof *h);
    h->Manufacturer = PCX_MANUFACTURER;
    h->Version = 5;
    h->Encoding = 1;
    // Bits and planes multiply back to the depth when PcxDepth reads them: 8 * 3 for 24, 1 * 4 for
    // 4.
    h->BitsPerPixel = (uint8_t)(job->Depth >= 8 ? 8 : 1);
    h->XMax = (uint16_t)(w - 1);
    h->YMax = (uint16_t)(job->Image->Height - 1);
    h->HRes = 1024;
    h->VRes = 768;
    for (int i = 0; i < 16; i++) {
        h->Palette[i * 3] = job->Red[i];
        h->Palette[i * 3 + 1] = job->Green[i];
        h->Palette[i * 3 + 2] = job->Blue[i];
    }
    h->Planes = (uint8_t)(job->Depth == 24 ? 3 : job->Depth == 4 ? 4 : 1);
    // Lines of a 24-bit picture are kept even, as readers expect.
    h->BytesPerLine = (uint16_t)(job->Depth == 24 ? (w + 1) & ~1 : job->Depth == 8 ? w : (w + 7) / 8);
}

// The lines of row y, all planes after each other, into job->Line; returns their length.
static int32_t PcxBuildRow(PcxWriteJob* job, int32_t y, int32_t plane)
{
    int32_t w = job->Image->Width, bpl = job->Header.BytesPerLine;
    uint8_t* line = job->Line;
    const uint8_t* index = job->Indices ? job->Indices + (size_t)y * w : nullptr;
    if (job->Depth == 24) {
        // Starts at the wanted channel and steps a whole pixel at a time. Only this branch uses
        // plane; below 24 bits one call builds the complete row.
        const uint8_t* in = ImagePixel(job->Image, 0, y) + plane;
        // Clears the padding byte of odd widths: 5 pixels make a line of 6 bytes, and the last
        // would otherwise keep what the buffer held before.
        memset(line, 0, (size_t)bpl);
        for (int32_t x = 0; x < w; x++, in += 4) line[x] = *in;
        return bpl;
    }
    if (job->Depth == 8) {
        memcpy(line, index, (size_t)w);
        return w;
    }
    int planes = job->Depth == 4 ? 4 : 1;
    // The loop below only sets bits, so the previous row's must be cleared first.
    memset(line, 0, (size_t)bpl * planes);
    for (int p = 0; p < planes; p++)
        for (int32_t x = 0; x < w; x++)
            if ((index[x] >> p) & 1) line[p * bpl + (x >> 3)] |= (uint8_t)(0x80 >> (x & 7));
    return bpl * planes;
}

static int PcxWriteRows(PcxWriteJob* job, FILE* stream)
{
    // Three coded lines per row at 24 bits, otherwise one. The four planes of a 4-bit row are
    // packed together, matching the single LineLength the reader decodes.
    int lines = job->Depth == 24 ? 3 : 1;
    for (int32_t y = 0; y < job->Image->Height; y++) {
        if (y % 8 == 0) StepProgress(y);
        for (int p = 0; p < lines; p++) {
            int32_t length = PcxBuildRow(job, y, p);
            int32_t coded = PcxPackLine(job->Coded, job->Line, length);
            if (!FileWriteBytes(job->Coded, (uint32_t)coded, stream)) return 1;
        }
    }
    return 0;
}

// Has to follow the last row directly, because PcxApplyEndPalette looks for the lead byte there.
static int PcxWritePalette(PcxWriteJob* job, FILE* stream)
{
    uint8_t block[769];
    block[0] = PCX_PALETTE_LEAD;
    for (int i = 0; i < 256; i++) {
        block[1 + i * 3] = job->Red[i];
        block[2 + i * 3] = job->Green[i];
        block[3 + i * 3] = job->Blue[i];
    }
    return FileWriteBytes(block, sizeof block, stream) ? 0 : 1;
}

// Reduces the colours below 9 bits; 0, or 1 when the render failed.
static int PcxRender(PcxWriteJob* job)
{
    // Each plane falls back to the job's own array separately. These pointers also feed the
    // header's 16 colours and the closing palette.
    job->Red = OutputPalette.Red ? OutputPalette.Red : job->LocalRed;
    job->Green = OutputPalette.Green ? OutputPalette.Green : job->LocalGreen;
    job->Blue = OutputPalette.Blue ? OutputPalette.Blue : job->LocalBlue;
    // At 24 bits the rows are taken straight from the image, so no indices are made.
    if (job->Depth == 24) return 0;
    int32_t code = job->Depth == 8 ? 1 : job->Depth == 4 ? 3 : 5;
    job->Indices = RenderImageOwnColors(job->Image, job->Red, job->Green, job->Blue, code, ChooseColors, Ordered, 1,
                                        DitherAmount);
    return job->Indices ? 0 : 1;
}

// 0 written; else the failure's message: 22 memory, 37 the file could not be made; -1 a write
// failed and was said.
static int PcxWriteFile(PcxWriteJob* job, const char* path)
{
    PcxFillHeader(job);
    int32_t maxLine = job->Header.BytesPerLine * (job->Depth == 4 ? 4 : 1);
    job->Line = (uint8_t*)FileMemAlloc((uint32_t)maxLine + 16, 12001);
    // Twice the line is the worst case of PcxPackLine, where every byte becomes a pair.
    job->Coded = (uint8_t*)FileMemAlloc((uint32_t)maxLine * 2 + 16, 12002);
    if (!job->Line || !job->Coded) return 22;
    SafeFile file;
    // Opened only once both buffers exist, so running out of memory leaves the target path
    // untouched.
    if (SafeFileOpen(&file, path)) return 37;
    int rc = PcxWriteHeader(file.Stream, &job->Header);
    // Each later step runs only while rc is 0; a failure in any of them, or in the commit, falls
    // through to the abort below.
    if (rc == 0) {
        BeginProgress("- Writing PCX File -", job->Image->Height, 5);
        rc = PcxWriteRows(job, file.Stream);
        EndProgress();
    }
    if (rc == 0 && job->Depth == 8) rc = PcxWritePalette(job, file.Stream);
    if (rc == 0 && SafeFileCommit(&file) == 0) return 0;
    // Said once the unfinished file is gone, with the name and why: -1, already reported.
    SafeFileAbort(&file);
    ShowWriteFailed(path, &file);
    return -1;
}

int WritePcx(ImageRecord* image, const char* path, int32_t bits)
{
    ByteOrderReset();
    FileIsBigEndian = 0;
    if (!image || ImageLock(image)) return 1;
    // Any other value of bits is written as 24-bit.
    int32_t depth = bits == 8 || bits == 4 || bits == 1 ? bits : 24;
    // A 24-bit line is padded to even length, which must still fit the 16-bit BytesPerLine.
    if (image->Width > (depth == 24 ? 65534 : 65535) || image->Height > 65535) {
        // A width of 65535 at 24 bits would be padded to 65536, which turns into 0 in 16 bits. At
        // 8 bits it still fits, hence the two limits.
        ImageUnlock(image);
        ShowNumberedMessage2(26, 0, path);
        return 1;
    }
    PcxWriteJob* job = (PcxWriteJob*)MemAlloc(sizeof(PcxWriteJob), "Mpcw");
    if (!job) {
        ImageUnlock(image);
        return 1;
    }
    job->Image = image;
    job->Depth = depth;
    // The order matters: the render supplies the indices and colours that the file is built from.
    // A failed render gives -1, for which no message is shown here.
    int rc = PcxRender(job) ? -1 : PcxWriteFile(job, path);
    if (rc == 37) ShowMessage("Could not create file.", nullptr);
    if (rc == 26 || rc == 22) ShowNumberedMessage(rc, 0);
    // The indices go back through MemFree and the line buffers through FileMemFree, matching
    // FileMemAlloc.
    if (job->Indices) MemFree(job->Indices);
    if (job->Line) FileMemFree(job->Line);
    if (job->Coded) FileMemFree(job->Coded);
    MemFree(job);
    ImageUnlock(image);
    return rc ? 1 : 0;
}
