// FLIC reader and writer. Every size in a file is checked against the frame and the file
// before use: a damaged or truncated file shows its message and keeps the frames decoded
// before the damage. The writer builds each new version of the file beside the old one and
// replaces it only when complete.
#include "imagefiles/flic.h"

#include <cstddef>
#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/safefile.h"
#include "core/text.h"
#include "display/displaysettings.h"
#include "display/dither.h"
#include "display/outputpalette.h"
#include "display/rendercolors.h"
#include "imagefiles/fileio.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/filmarray.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/selectframe.h"
#include "imagefiles/streams.h"
#include "services/filmstate.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/shellmsg.h"
#include "services/shellstate.h"

// Decodes a FLIC into one area of palette indices and encodes rendered pictures back into the
// format. For reading, FlicOpenForDecode fills FlicHeader and FlicAreaOpen sets the area;
// ReadFlicFrame then sends the frame's chunks through a decoder table, and the result becomes
// pixels through FlicPalette. Frames are mostly differences, so area and palette carry over from
// frame to frame and decoding starts at frame 0. The writer uses the same decoders to rebuild the
// picture before the one it appends. All of this is file-level state, so one FLIC is decoded at a
// time.
FlicHeaderRecord FlicHeader;
// One index byte per pixel, Width x Height of FlicHeader. FlicAreaOpen is handed the block and
// FlicAreaClose only forgets it, so whoever allocated it frees it.
uint8_t* FlicFrameArea;
// The colours in force at the current point of the file. Colour chunks change single entries and
// the rest carry over to later frames, so this is reset per file and not per frame.
PaletteRecord FlicPalette;
// The colours as they stood after frame 0, kept by FlicScanToFrame for the closing frame that
// leads back to it.
PaletteRecord FlicFirstPalette;
// Set once the over-run message has been shown; later over-runs of the same file are only logged.
int16_t FlicOverrunShown;

// Why the last frame failed, for the one message the reader shows.
enum FlicFault { FLIC_FAULT_NONE = 0, FLIC_FAULT_TRUNCATED, FLIC_FAULT_OVERRUN };
// An over-run replaces a truncation here, but a truncation never replaces an earlier fault.
static int32_t FlicFaultSeen;
static int64_t FlicFileEnd;     // length of the file being decoded
static int64_t FlicFrameEnd;    // end of the frame being decoded: its sub-chunks stay inside
// A clear chunk costs nothing until a row is used: rows whose stamp is older than the count of
// clears read as index 0 and are zeroed when first written, so a file of many small clear
// chunks cannot make the decoder clear the whole frame again and again.
static uint32_t* FlicRowStamp;  // "rows": per row, the clear count when it was last zeroed
// Raised by every clear chunk. A row whose stamp equals it holds real data; any other row stands
// for zeros, whatever its bytes are.
static uint32_t FlicClearCount;

// Forgets the pointers without freeing them, so no area or row stamps may still be held when this
// is called.
void FlicStateReset(void)
{
    memset(&FlicHeader, 0, sizeof FlicHeader);
    FlicFrameArea = nullptr;
    memset(&FlicPalette, 0, sizeof FlicPalette);
    memset(&FlicFirstPalette, 0, sizeof FlicFirstPalette);
    FlicOverrunShown = 0;
    FlicFaultSeen = FLIC_FAULT_NONE;
    FlicFileEnd = FlicFrameEnd = 0;
    FlicRowStamp = nullptr;
    FlicClearCount = 0;
}

// 0 on success. The offset is 64-bit because callers add a 32-bit size from the file to a
// position, and that sum can pass what a 32-bit long holds.
static int FlicSeek(FILE* file, int64_t offset)
{
#if defined(_WIN32)
    return _fseeki64(file, offset, SEEK_SET);
#else
    return fseeko(file, (off_t)offset, SEEK_SET);
#endif
}

// Negative when the position cannot be had; callers test for that before using it.
static int64_t FlicTell(FILE* file)
{
#if defined(_WIN32)
    return _ftelli64(file);
#else
    return (int64_t)ftello(file);
#endif
}

// The cast comes before the multiplication: 65535 x 65535 is 4294836225, too large for a signed
// 32-bit int but still within the uint32_t that the allocations take.
static int64_t FlicArea(void)
{
    return (int64_t)FlicHeader.Width * FlicHeader.Height;
}

// Until a colour chunk says otherwise, index i shows grey i.
static void FlicGreyPalette(PaletteRecord* pal)
{
    for (int i = 0; i < 256; i++) pal->Red[i] = pal->Green[i] = pal->Blue[i] = (uint8_t)i;
    pal->Count = 256;
}

// 0 same, 1 different: the counts as stored, then the entries below the count.
static int FlicPalettesDiffer(const PaletteRecord* a, const PaletteRecord* b)
{
    if (a->Count != b->Count) return 1;
    // A stored count may be above 256, while the arrays hold 256 entries; the cap keeps the
    // comparison inside them.
    uint32_t n = a->Count < 256 ? a->Count : 256;
    return memcmp(a->Red, b->Red, n) || memcmp(a->Green, b->Green, n) || memcmp(a->Blue, b->Blue, n) ? 1 : 0;
}

// Decodes into area (Width x Height of the header). 0, or 1 when the row stamps cannot be had.
static int FlicAreaOpen(uint8_t* area)
{
    // Set before the stamps are allocated, so that after a failure the callers can still find the
    // area here and free it. FlicHeader must already be read, since its height sizes the stamps.
    FlicFrameArea = area;
    FlicClearCount = 0;
    FlicRowStamp = area ? (uint32_t*)MemAlloc((uint32_t)FlicHeader.Height * 4, "rows") : nullptr;
    return FlicRowStamp ? 0 : 1;
}

// Frees the stamps but not the area. A caller that owns the area only through FlicFrameArea must
// free it before this call clears the pointer. Calling it again does nothing.
static void FlicAreaClose(void)
{
    if (FlicRowStamp) MemFree(FlicRowStamp);
    FlicRowStamp = nullptr;
    FlicFrameArea = nullptr;
}

// Rows first .. first + count - 1 are about to be written: those cleared since they were last
// used become zero now.
static void FlicTouchRows(int64_t first, int64_t count)
{
    // Every decoder calls this before it stores into a row. Without it the row would keep an old
    // stamp, and the next touch would zero the freshly decoded bytes.
    for (int64_t y = first; y < first + count; y++)
        if (FlicRowStamp[y] != FlicClearCount) {
            memset(FlicFrameArea + y * FlicHeader.Width, 0, FlicHeader.Width);
            FlicRowStamp[y] = FlicClearCount;
        }
}

// The whole frame as it stands, for whoever reads the area next.
static void FlicSettleArea(void)
{
    // Code that reads the area directly knows nothing of the stamps. Without this step, rows
    // cleared but not written since would show their old picture.
    FlicTouchRows(0, FlicHeader.Height);
}

// ---- Header: one field table for reading and writing ----

enum FlicFieldKind { FLIC_FIELD_U16, FLIC_FIELD_U32, FLIC_FIELD_BYTES };
// The position in the file comes from the order of the table and Offset only from the structure,
// so padding between the record's members does not matter.
struct FlicField {
    uint16_t Offset;   // in FlicHeaderRecord
    uint16_t Size;     // bytes in the file
    uint8_t Kind;
    uint8_t InFli;     // an FLI header gives this field; the others read as 0
};
#define FLIC_FIELD(name, kind, fli) {offsetof(FlicHeaderRecord, name), sizeof(FlicHeaderRecord::name), kind, fli}
// The order here is the file's order and must not change. Size (4 bytes) and Magic (2) put Frames
// at byte 6, the offset FlicPatchHeader writes to.
static constexpr FlicField FlicHeaderFields[] = {
    FLIC_FIELD(Size, FLIC_FIELD_U32, 1),       FLIC_FIELD(Magic, FLIC_FIELD_U16, 1),
    FLIC_FIELD(Frames, FLIC_FIELD_U16, 1),     FLIC_FIELD(Width, FLIC_FIELD_U16, 1),
    FLIC_FIELD(Height, FLIC_FIELD_U16, 1),     FLIC_FIELD(Depth, FLIC_FIELD_U16, 1),
    FLIC_FIELD(Flags, FLIC_FIELD_U16, 1),      FLIC_FIELD(Speed, FLIC_FIELD_U32, 1),
    FLIC_FIELD(Reserved1, FLIC_FIELD_U16, 0),  FLIC_FIELD(CreateDate, FLIC_FIELD_U32, 0),
    FLIC_FIELD(CreateNum, FLIC_FIELD_U32, 0),  FLIC_FIELD(ModDate, FLIC_FIELD_U32, 0),
    FLIC_FIELD(ModNum, FLIC_FIELD_U32, 0),     FLIC_FIELD(XAspect, FLIC_FIELD_U16, 0),
    FLIC_FIELD(YAspect, FLIC_FIELD_U16, 0),    FLIC_FIELD(Reserved2, FLIC_FIELD_BYTES, 0),
    FLIC_FIELD(Frame1Offs, FLIC_FIELD_U32, 0), FLIC_FIELD(Frame2Offs, FLIC_FIELD_U32, 0),
    FLIC_FIELD(Reserved3, FLIC_FIELD_BYTES, 0),
};
enum { FLIC_FIELD_COUNT = sizeof FlicHeaderFields / sizeof FlicHeaderFields[0] };

// Evaluated at compile time for the check below, so a field added, dropped or resized without
// balancing the total stops the build.
static constexpr int FlicFieldBytes(void)
{
    int total = 0;
    for (const FlicField& f : FlicHeaderFields) total += f.Size;
    return total;
}
static_assert(FlicFieldBytes() == FLIC_HEADER_SIZE, "the header fields cover 128 bytes");

// Does not test for short reads: ReadFlicHeader has already read the full header once before it
// calls this.
static void FlicReadFields(FlicHeaderRecord* header, FILE* file, int fli)
{
    uint8_t* base = (uint8_t*)header;
    for (const FlicField& f : FlicHeaderFields) {
        uint8_t* at = base + f.Offset;
        if (f.Kind == FLIC_FIELD_U16) {
            uint16_t v = FileReadU16(file);
            memcpy(at, &v, 2);
        } else if (f.Kind == FLIC_FIELD_U32) {
            uint32_t v = FileReadU32(file);
            memcpy(at, &v, 4);
        } else {
            FileReadBytes(at, f.Size, file);
        }
        // The field is read even when an FLI does not give it, so that the file position still
        // advances; only then is its value dropped.
        if (fli && !f.InFli) memset(at, 0, f.Size);
    }
    // In an FLI only the low 16 bits are the speed: a stored 0x00010005 gives 5.
    if (fli) header->Speed &= 0xFFFF;
}

// 1 written, 0 failed.
static int FlicWriteFields(const FlicHeaderRecord* header, FILE* file)
{
    const uint8_t* base = (const uint8_t*)header;
    for (const FlicField& f : FlicHeaderFields) {
        const uint8_t* at = base + f.Offset;
        int ok;
        if (f.Kind == FLIC_FIELD_U16) {
            uint16_t v;
            memcpy(&v, at, 2);
            ok = FileWriteU16(v, file);
        } else if (f.Kind == FLIC_FIELD_U32) {
            uint32_t v;
            memcpy(&v, at, 4);
            ok = FileWriteU32(v, file);
        } else {
            ok = FileWriteBytes(at, f.Size, file);
        }
        // Stops at the first failed write; what was written before it stays in the file, and the
        // caller gives up that version.
        if (!ok) return 0;
    }
    return 1;
}

// Expects the file at its start and leaves it just after the header. On every failure it shows a
// message and closes the file itself, so callers must return without closing it again.
int ReadFlicHeader(FlicHeaderRecord* header, FILE* file)
{
    uint8_t raw[FLIC_HEADER_SIZE];
    // The whole header is read as raw bytes first, which proves the length and gives the magic
    // before anything is stored in header.
    if (FileReadExact(raw, sizeof raw, file)) {
        fclose(file);
        ShowNumberedMessage(24, 0);
        return 1;
    }
    // Low byte first: bytes 0x12 0xAF make 0xAF12.
    uint16_t magic = (uint16_t)(raw[4] | raw[5] << 8);
    if (magic != FLIC_MAGIC_FLI && magic != FLIC_MAGIC_FLC) {
        fclose(file);
        ShowMessage("File is not recognized as a .FLI or .FLC image.", nullptr);
        return 1;
    }
    // FlicReadFields reads the same bytes again, field by field, and so needs the file back at
    // byte 0.
    if (FlicSeek(file, 0)) {
        fclose(file);
        ShowNumberedMessage(24, 0);
        return 1;
    }
    FlicReadFields(header, file, magic == FLIC_MAGIC_FLI);
    return 0;
}

static void FlicLogHeader(const FlicHeaderRecord* h)
{
    LogPrintf("FLISize    = %ld    \n", (long)h->Size);
    LogPrintf("Magic      = %04X   \n", h->Magic);
    LogPrintf("NFrames    = %4d    \n", h->Frames);
    LogPrintf("Width      = %4d    \n", h->Width);
    LogPrintf("Height     = %4d    \n", h->Height);
    LogPrintf("BitPlanes  = %4d    \n", h->Depth);
    LogPrintf("Flags      = %04X   \n", h->Flags);
    LogPrintf("Jiffies    = %4ld   \n", (long)h->Speed);
    LogPrintf("Reserved1  = %d     \n", h->Reserved1);
    LogPrintf("CreateDate = %ld    \n", (long)h->CreateDate);
    LogPrintf("CreateNum  = %ld    \n", (long)h->CreateNum);
    LogPrintf("ModDate    = %ld    \n", (long)h->ModDate);
    LogPrintf("ModNum     = %ld    \n", (long)h->ModNum);
    LogPrintf("XAspect    = %4d    \n", h->XAspect);
    LogPrintf("YAspect    = %4d    \n", h->YAspect);
    // The precision limits the print to the field's 38 bytes, which come from the file and need
    // not hold a NUL. The same goes for the 40 bytes of Reserved3.
    LogPrintf("Reserved2  = \"%.38s\" \n", (const char*)h->Reserved2);
    LogPrintf("Frame1Offs = %8ld   \n", (long)h->Frame1Offs);
    LogPrintf("Frame2Offs = %8ld   \n", (long)h->Frame2Offs);
    LogPrintf("Reserved3  = \"%.40s\" \n", (const char*)h->Reserved3);
}

// FLC counts milliseconds per frame, FLI seventieths of a second.
static double FlicSecondsPerFrame(const FlicHeaderRecord* h)
{
    // An FLC speed of 40 gives 0.04 seconds per frame; an FLI speed of 7 gives 0.1.
    return h->Magic == FLIC_MAGIC_FLC ? h->Speed / 1000.0 : h->Speed / (double)FLIC_FLI_TICKS;
}

// ---- Chunk decoders ----

static int FlicTruncated(void)
{
    // Keeps the first fault. The 0 returned is the decoders' failure value, so they can return
    // this call directly.
    if (!FlicFaultSeen) FlicFaultSeen = FLIC_FAULT_TRUNCATED;
    return 0;
}

// Numbered message 45 with its detail, once per file.
static void FlicShowOverrun(const char* detail, const char* logLine)
{
    LogPrintf("%s", logLine);
    // The log line above is written every time, but the message box appears once, however many
    // rows of a damaged file over-run.
    if (FlicOverrunShown) return;
    FlicOverrunShown = 1;
    if (detail)
        ShowNumberedMessage2(45, 0, detail);
    else
        ShowNumberedMessage(45, 0);
}

// An over-run that fails the frame.
static int FlicOverrun(const char* detail, const char* logLine)
{
    // Set without a test, so it wins over a truncation. FlicShowFault then repeats no message,
    // because FlicShowOverrun has already marked it as shown.
    FlicFaultSeen = FLIC_FAULT_OVERRUN;
    FlicShowOverrun(detail, logLine);
    return 0;
}

// The chunk's data, read whole into "dptr"; null when it is not all in the file.
static uint8_t* FlicReadChunkData(FILE* file, uint32_t size)
{
    // ReadFlicChunk has checked the size against the file's length, so a damaged size cannot ask
    // for more memory than the file has bytes. The caller frees the block. Lack of memory and a
    // short read both give null, and the decoders report either as truncation.
    uint8_t* data = (uint8_t*)MemAlloc(size ? size : 1, "dptr");
    if (!data) return nullptr;
    if (FileReadChunked(data, size, 1, file) != 1) {
        MemFree(data);
        return nullptr;
    }
    return data;
}

// The caller makes sure that both bytes exist.
static uint16_t Get16(const uint8_t* p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

// Each packet is a skip, a count (0 means 256) and that many colour triples. The index runs on
// across packets: skip 10 with count 5 sets entries 10 to 14, and a following skip of 3 starts at
// 18. Entries set before a failure stay set.
static int FlicPaletteData(const uint8_t* d, uint32_t size, int shift)
{
    if (size < 2) return FlicTruncated();
    uint32_t packets = Get16(d), at = 2, index = 0;
    for (uint32_t p = 0; p < packets; p++) {
        // Written as size - at throughout the decoders: at never passes size, so the subtraction
        // cannot wrap, while adding a length from the file to at could.
        if (size - at < 2) return FlicTruncated();
        index += d[at];
        uint32_t count = d[at + 1] ? d[at + 1] : 256;
        at += 2;
        if (index + count > 256) return FlicOverrun(nullptr, "FLC palette over-run\n");
        // Dividing what is left by 3 asks whether all the triples are there without multiplying
        // the count.
        if ((size - at) / 3 < count) return FlicTruncated();
        for (uint32_t i = 0; i < count; i++, index++, at += 3) {
            FlicPalette.Red[index] = (uint8_t)(d[at] << shift);
            FlicPalette.Green[index] = (uint8_t)(d[at + 1] << shift);
            FlicPalette.Blue[index] = (uint8_t)(d[at + 2] << shift);
        }
    }
    return 1;
}

static int ReadFlicPalette(FILE* file, uint32_t size, int shift)
{
    uint8_t* data = FlicReadChunkData(file, size);
    if (!data) return FlicTruncated();
    int ok = FlicPaletteData(data, size, shift);
    MemFree(data);
    return ok;
}

// The components are full bytes and are stored unshifted.
static int ReadFlicPalette256(FILE* file, uint32_t size)
{
    LogPrintf("FLIC chunk %06lX = 256 palette\n", (long)FLIC_CHUNK_COLOR256);
    return ReadFlicPalette(file, size, 0);
}

// Components run from 0 to 63 here; the shift by 2 spreads them over the byte range, so 63 becomes
// 252.
static int ReadFlicPalette64(FILE* file, uint32_t size)
{
    LogPrintf("FLIC chunk %06lX =  64 palette\n", (long)FLIC_CHUNK_COLOR64);
    return ReadFlicPalette(file, size, 2);
}

// One row's packets of a word delta. 1 ok, 0 failed. A packet that runs past the row ends
// the decoding of that row only: its words are still read, so the rows after it decode.
static int FlicWordDeltaRow(const uint8_t* d, uint32_t size, uint32_t* at, uint32_t packets, int64_t y)
{
    // Width 5 gives a limit of 6 and width 4 stays 4, so the half word that ends an odd row does
    // not count as an over-run.
    int64_t width = FlicHeader.Width, limit = (width + 1) & ~1;   // odd rows end in half a word
    uint8_t* row = FlicFrameArea + y * width;
    if (packets) FlicTouchRows(y, 1);
    int64_t column = 0;
    bool overrun = false;
    for (uint32_t p = 0; p < packets; p++) {
        if (size - *at < 2) return FlicTruncated();
        // The skip counts bytes, not words, and starts from the end of the packet before.
        column += d[*at];
        // The count is a signed byte. A positive one is followed by that many words; a negative
        // one by a single word to repeat, so 0xFE (-2) stores one word twice. 0 only skips.
        int32_t count = (int8_t)d[*at + 1];
        *at += 2;
        int64_t words = count < 0 ? -count : count;
        uint32_t need = count < 0 ? 2 : (uint32_t)(2 * words);
        if (size - *at < need) return FlicTruncated();
        // Calls FlicShowOverrun and not FlicOverrun: the user is told, but the frame does not
        // fail.
        if (!overrun && column + 2 * words > limit) {
            char detail[80];
            snprintf(detail, sizeof detail, "In width %ld %ld c %ld %ld", (long)column, (long)width, (long)count,
                     (long)y);
            FlicShowOverrun(detail, "FLC over-run 2\n");
            overrun = true;
        }
        // The words that still fall inside the row are stored.
        for (int64_t i = 0; i < words && column < width; i++, column += 2) {
            const uint8_t* word = d + *at + (count < 0 ? 0 : 2 * i);
            row[column] = word[0];
            // On an odd row the last word has only its first byte inside the row; storing the
            // second would write into the next row.
            if (column + 1 < width) row[column + 1] = word[1];
        }
        // With column at or past the width, the store loop does nothing for the remaining packets,
        // while at still moves over their data. Later rows depend on that.
        if (overrun) column = limit;   // nothing more of this row
        *at += need;
    }
    return 1;
}

// The line count covers only rows that have a packet-count word; skip words and last-byte words do
// not add to it. Each turn of the loop uses up at least two bytes, so even a damaged count ends
// with the data.
static int FlicWordDeltaData(const uint8_t* d, uint32_t size)
{
    int64_t height = FlicHeader.Height, y = 0;
    if (size < 2) return FlicTruncated();
    uint32_t lines = Get16(d), at = 2, counted = 0;
    while (counted < lines) {
        // Tested before every word, because a skip can carry y past the last row. Surplus lines
        // end the chunk without failing it, and the rows decoded so far stand.
        if (y >= height) {
            LogPrintf("FLIC WordDelta HDR end. At %ld of %ld\n", (long)y, (long)height);
            return 1;
        }
        if (size - at < 2) return FlicTruncated();
        uint16_t word = Get16(d + at);
        at += 2;
        // The top two bits say what the word is: 00 a packet count for row y, 11 a skip over rows,
        // 10 the last byte of row y. 01 is refused.
        switch (word >> 14) {
        case 0:
            if (!FlicWordDeltaRow(d, size, &at, word, y)) return 0;
            counted++;
            y++;
            break;
        case 3:
            // The word 0xFFFE is 65534 and skips 2 rows.
            y += 65536 - word;   // the absolute value of a negative 16-bit number
            break;
        case 2:
            FlicTouchRows(y, 1);
            // Sets the last pixel of row y from the low byte. y does not move, because the packet
            // count of the same row is still to come.
            FlicFrameArea[y * FlicHeader.Width + FlicHeader.Width - 1] = (uint8_t)word;
            break;
        default:
            return FlicOverrun(nullptr, "Unknown packet type in FLI_SS2 chunk\n");
        }
    }
    return 1;
}

static int ReadFlicWordDelta(FILE* file, uint32_t size)
{
    LogPrintf("FLIC chunk %06lX = word delta\n", (long)FLIC_CHUNK_WORD_DELTA);
    uint8_t* data = FlicReadChunkData(file, size);
    if (!data) {
        LogPrintf("FLIC WordDelta read failed\n");
        return FlicTruncated();
    }
    int ok = FlicWordDeltaData(data, size);
    MemFree(data);
    return ok;
}

// A range of rows, each with a one-byte packet count. A packet skips c columns, then either copies
// bytes or repeats one. Unlike the word delta, a packet that runs past the row fails the whole
// chunk.
static int FlicByteDeltaData(const uint8_t* d, uint32_t size)
{
    int64_t width = FlicHeader.Width;
    if (size < 4) return FlicTruncated();
    int64_t first = Get16(d), lines = Get16(d + 2);
    uint32_t at = 4;
    // Checked once for the whole range, so that every row the loop reaches lies inside the area.
    if (first + lines > FlicHeader.Height) {
        LogPrintf("Illegal start or end line in FLI_LC chunk\n");
        LogPrintf("Start = %4ld  End = %4ld  Max = %4d\n", (long)first, (long)(first + lines), FlicHeader.Height);
        return FlicOverrun(nullptr, "FLC over-run 3\n");
    }
    for (int64_t y = first; y < first + lines; y++) {
        uint8_t* row = FlicFrameArea + y * width;
        if (size - at < 1) return FlicTruncated();
        uint32_t packets = d[at++];
        if (packets) FlicTouchRows(y, 1);
        int64_t column = 0;
        for (uint32_t p = 0; p < packets; p++) {
            if (size - at < 2) return FlicTruncated();
            column += d[at];
            uint32_t c = d[at + 1];
            at += 2;
            // Below 128 the count is a number of bytes to copy. From 128 on it is a run of 256 -
            // c: 254 repeats one byte twice. FlicByteRunData has the two meanings the other way
            // round.
            uint32_t n = c < 128 ? c : 256 - c;
            if (column >= width || column + n > width) {
                LogPrintf("Expansion beyond image width in FLI_LC chunk\n");
                return FlicOverrun(nullptr, "FLC over-run 4\n");
            }
            // A copy needs all its bytes in the data, a run needs just the one it repeats.
            uint32_t need = c < 128 ? n : 1;
            if (size - at < need) return FlicTruncated();
            if (c < 128)
                memcpy(row + column, d + at, n);
            else
                memset(row + column, d[at], n);
            at += need;
            column += n;
        }
    }
    return 1;
}

static int ReadFlicByteDelta(FILE* file, uint32_t size)
{
    LogPrintf("FLIC chunk %06lX = byte delta\n", (long)FLIC_CHUNK_BYTE_DELTA);
    uint8_t* data = FlicReadChunkData(file, size);
    if (!data) return FlicTruncated();
    int ok = FlicByteDeltaData(data, size);
    MemFree(data);
    return ok;
}

// Describes the full picture row by row, with no skips. Below 128 the count repeats one byte; from
// 128 on, 256 - c bytes are copied.
static int FlicByteRunData(const uint8_t* d, uint32_t size)
{
    int64_t width = FlicHeader.Width;
    uint32_t at = 0;
    for (int64_t y = 0; y < FlicHeader.Height; y++) {
        uint8_t* row = FlicFrameArea + y * width;
        if (size - at < 1) return FlicTruncated();
        at++;   // the packet count: the row's width decides
        // The row is about to be overwritten completely, but its stamp must still be brought up to
        // date, or a later touch would zero what is decoded here.
        FlicTouchRows(y, 1);
        for (int64_t x = 0; x < width;) {
            if (size - at < 1) return FlicTruncated();
            uint32_t c = d[at++];
            uint32_t n = c < 128 ? c : 256 - c;
            if (x + n > width) return FlicOverrun(nullptr, "FLC over-run 5\n");
            // A count of 0 still uses its value byte, so a damaged row keeps moving through the
            // data and ends at its end.
            uint32_t need = c < 128 ? 1 : n;
            if (size - at < need) return FlicTruncated();
            if (c < 128)
                memset(row + x, d[at], n);
            else
                memcpy(row + x, d + at, n);
            at += need;
            x += n;
        }
    }
    return 1;
}

static int ReadFlicByteRun(FILE* file, uint32_t size)
{
    LogPrintf("FLIC chunk %06lX = byte RLL\n", (long)FLIC_CHUNK_BYTE_RUN);
    uint8_t* data = FlicReadChunkData(file, size);
    if (!data) return FlicTruncated();
    int ok = FlicByteRunData(data, size);
    MemFree(data);
    return ok;
}

// Any data the chunk carries is left unread; ReadFlicChunk seeks past it.
static int ClearFlicFrame(FILE*, uint32_t)
{
    LogPrintf("FLIC chunk %06lX = clear screen\n", (long)FLIC_CHUNK_CLEAR);
    FlicClearCount++;
    return 1;
}

static int ReadFlicCopy(FILE* file, uint32_t size)
{
    LogPrintf("FLIC chunk %06lX = raw frame Size = %ld\n", (long)FLIC_CHUNK_COPY, (long)size);
    // A chunk smaller than the frame fills only its start; bytes beyond the frame stay unread.
    int64_t n = size < FlicArea() ? size : FlicArea();
    // Rounds up to whole rows: 250 bytes at width 100 touch (250 + 99) / 100 = 3 rows. The last
    // one is only partly read, so its tail must be zero if it was cleared. This has to come before
    // the read, which it would otherwise wipe.
    FlicTouchRows(0, (n + FlicHeader.Width - 1) / FlicHeader.Width);
    return FileReadChunked(FlicFrameArea, (uint32_t)n, 1, file) == 1 ? 1 : FlicTruncated();
}

static int SkipFlicStamp(FILE*, uint32_t)
{
    LogPrintf("FLIC chunk %06lX = postage stamp\n", (long)FLIC_CHUNK_STAMP);
    return 1;
}

// dataSize leaves out the chunk header. A decoder may stop reading anywhere in the data, since
// ReadFlicChunk sets the position for the next chunk itself.
struct FlicChunkKind {
    uint16_t Type;
    int (*Decode)(FILE* file, uint32_t dataSize);   // 1 ok, 0 failed
};
static const FlicChunkKind FlicChunkKinds[] = {
    // Type                 Decode
    {FLIC_CHUNK_COLOR256,   ReadFlicPalette256},
    {FLIC_CHUNK_WORD_DELTA, ReadFlicWordDelta},
    {FLIC_CHUNK_COLOR64,    ReadFlicPalette64},
    {FLIC_CHUNK_BYTE_DELTA, ReadFlicByteDelta},
    {FLIC_CHUNK_CLEAR,      ClearFlicFrame},
    {FLIC_CHUNK_BYTE_RUN,   ReadFlicByteRun},
    {FLIC_CHUNK_COPY,       ReadFlicCopy},
    {FLIC_CHUNK_STAMP,      SkipFlicStamp},
};

// Reads one chunk from the current position, which ReadFlicFrame has placed inside the frame, and
// moves to the chunk's end whether or not the decoder succeeded. FlicFrameEnd and FlicFileEnd must
// be set for the current file.
int ReadFlicChunk(FILE* file)
{
    int64_t start = FlicTell(file);
    uint8_t head[FLIC_CHUNK_HEADER_SIZE];
    if (start < 0 || start + FLIC_CHUNK_HEADER_SIZE > FlicFrameEnd || FileReadExact(head, sizeof head, file)) {
        LogPrintf("FLC read failure Chunk ID\n");
        return FlicTruncated();
    }
    // The top byte is cast first, because a value of 128 or more shifted by 24 does not fit a
    // signed int.
    uint32_t size = head[0] | head[1] << 8 | head[2] << 16 | (uint32_t)head[3] << 24;
    uint16_t type = Get16(head + 4);
    LogPrintf("Chunk ID %06lX Size %ld\n", (long)type, (long)size);
    // A size below the header's own would place the next chunk inside this one. Leaving the frame
    // is an over-run, while leaving only the file is a truncation; the two lead to different
    // messages.
    if (size < FLIC_CHUNK_HEADER_SIZE || start + size > FlicFrameEnd) return FlicOverrun(nullptr, "FLC chunk size\n");
    if (start + size > FlicFileEnd) return FlicTruncated();
    int ok = 1;
    const FlicChunkKind* kind = nullptr;
    for (const FlicChunkKind& k : FlicChunkKinds)
        if (k.Type == type) kind = &k;
    // An unknown type is not a failure: it is logged, and the seek below steps over it.
    if (kind)
        ok = kind->Decode(file, size - FLIC_CHUNK_HEADER_SIZE);
    else
        LogPrintf("Skipping unknown chunk type %06lX\n", (long)type);
    if (FlicSeek(file, start + size)) return FlicTruncated();
    return ok;
}

// Reads the next frame from the file's current position; the frame number is not used. Chunks that
// are not frames are stepped over first. The area and palette are changed in place, so after a
// failure they hold whatever was decoded until then.
int ReadFlicFrame(FILE* file, int32_t)
{
    int64_t start;
    uint32_t size;
    uint16_t type, count;
    for (;;) {
        start = FlicTell(file);
        uint8_t head[FLIC_FRAME_HEADER_SIZE];
        if (start < 0 || FileReadExact(head, sizeof head, file)) {
            LogPrintf("FLC read failure FRM chunk\n");
            return FlicTruncated();
        }
        size = head[0] | head[1] << 8 | head[2] << 16 | (uint32_t)head[3] << 24;
        type = Get16(head + 4);
        count = Get16(head + 6);
        // A chunk shorter than its own header would never lead on.
        if (size < FLIC_FRAME_HEADER_SIZE) return FlicOverrun(nullptr, "FLC frame size\n");
        if (type == FLIC_FRAME_TYPE || count == 0) break;
        if (FlicSeek(file, start + size)) return FlicTruncated();
    }
    LogPrintf("FRM Size = %6ld Magic = %04lX NChunks = %4ld\n", (long)size, (long)type, (long)count);
    // A frame that claims more than the file holds still gives every chunk that lies whole in
    // the file: writers pad a frame's size to an even count without writing the pad byte.
    FlicFrameEnd = start + size;
    int ok = 1;
    // A frame of zero chunks is valid and leaves the picture as it was. The first chunk that fails
    // ends the frame.
    for (uint32_t i = 0; i < count && ok; i++) ok = ReadFlicChunk(file);
    // Goes where the frame's size says, not where the chunks ended. A seek past the end of a file
    // succeeds, so a frame with a missing pad byte leaves the position one past the end, and
    // FlicCopyPrefix counts on that.
    if (FlicSeek(file, start + size)) return FlicTruncated();
    return ok;
}

// ---- Reading ----

static void FlicStartFile(FILE* file)
{
    // Clears what belongs to one file. Without this, an over-run in an earlier file would silence
    // the message for this one, and its colours would show through.
    FlicOverrunShown = 0;
    FlicFaultSeen = FLIC_FAULT_NONE;
    FlicFileEnd = FileLength(file);
    FlicGreyPalette(&FlicPalette);
}

// The message of a frame that did not decode: a truncated file says so, an over-run is
// shown once per file.
static void FlicShowFault(void)
{
    if (FlicFaultSeen == FLIC_FAULT_OVERRUN)
        FlicShowOverrun(nullptr, "");
    else
        ShowNumberedMessage(25, 0);
}

// The current colours as pixel words: alpha 255 when opaque, else 0 to be or-ed over the
// alpha a pixel keeps. One word per pixel: every byte store of a pixel loop is checked.
struct FlicColourWords {
    // Each word has its bytes in the order of a pixel in memory, so one store sets the whole
    // pixel.
    uint32_t Word[256];
    uint32_t Kept;   // the bits of a pixel that stay: its alpha, or none
};

// Opaque words replace the pixel completely, alpha included. The others hold alpha 0 and a Kept
// mask over the alpha byte, so the colour changes and the pixel's own alpha stays.
static void FlicMakeColourWords(FlicColourWords* words, int opaque)
{
    for (int i = 0; i < 256; i++) {
        const uint8_t bytes[4] = {FlicPalette.Red[i], FlicPalette.Green[i], FlicPalette.Blue[i],
                                  (uint8_t)(opaque ? 255 : 0)};
        // Copied as bytes and not built with shifts, so red lands in the pixel's first byte
        // whatever the machine's byte order.
        memcpy(&words->Word[i], bytes, 4);
    }
    const uint8_t alpha[4] = {0, 0, 0, (uint8_t)(opaque ? 0 : 255)};
    memcpy(&words->Kept, alpha, 4);
}

// Row y of the frame area in the colours of words.
QV_UNSTEERED_LOOP static void FlicAreaToPixels(ImageRecord* image, int32_t y, const FlicColourWords* words)
{
    const uint8_t* index = FlicFrameArea + (size_t)y * image->Width;
    uint32_t* p = (uint32_t*)ImagePixel(image, 0, y);
    const uint32_t* word = words->Word;
    // Tested once per row instead of once per pixel. The image must have the width of the frame
    // area, since its width is the step from row to row here.
    if (words->Kept == 0) {
        for (int32_t x = 0; x < image->Width; x++) p[x] = word[index[x]];
    } else {
        for (int32_t x = 0; x < image->Width; x++) p[x] = (p[x] & words->Kept) | word[index[x]];
    }
}

// Opens and checks the file for decoding: 0 with *file open and the header read.
static int FlicOpenForDecode(const char* fileName, FILE** file, int openMessage)
{
    *file = fopen(fileName, "rb");
    // After a failure the caller has no file to close: it was not opened, or it has been closed
    // here or in ReadFlicHeader.
    if (!*file) {
        if (openMessage)
            ShowNumberedMessage(6, 0);
        else
            ShowMessage("Could not open the animation.", nullptr);
        return 1;
    }
    ByteOrderReset();
    FileIsBigEndian = 0;
    if (ReadFlicHeader(&FlicHeader, *file)) return 1;
    FlicStartFile(*file);
    // Later code divides by the width and indexes the last column, so an empty frame must not get
    // further.
    if (FlicHeader.Width < 1 || FlicHeader.Height < 1) {
        fclose(*file);
        ShowNumberedMessage(24, 0);
        return 1;
    }
    return 0;
}

// Frames 0 .. index into the frame area, up to the first that fails (its message shown):
// the area then holds what was decoded until then.
static void FlicDecodeUpTo(FILE* file, int32_t index)
{
    // Every frame from 0 on has to be decoded even when one is wanted, because each one changes
    // the picture left by the frame before.
    BeginProgress("Loading AutoDesk FLIC", index + 1, 5);
    for (int32_t f = 0; f <= index; f++) {
        StepProgress(f);
        LogPrintf("At FLC frame %ld\n", (long)f + 1);
        if (!ReadFlicFrame(file, f)) {
            LogPrintf("Problem at FLC frame %ld\n", (long)f + 1);
            FlicShowFault();
            break;
        }
    }
    EndProgress();
}

// Each step runs only while rc is 0, so all outcomes meet in one cleanup at the end. Null means a
// failure or that no frame was picked. A damaged frame is no failure here: the picture decoded up
// to it is returned.
ImageRecord* ReadFlic(const char* fileName)
{
    LogPrintf("Reading \"%s\" as a .FLI/.FLC image.\n", fileName);
    FILE* file;
    if (FlicOpenForDecode(fileName, &file, 1)) return nullptr;
    FlicLogHeader(&FlicHeader);
    ImageRecord* image = LoaderCreateImage(FlicHeader.Width, FlicHeader.Height, "iflc", 0);
    int rc = image ? 0 : 1;
    if (rc == 0 && ImageLock(image)) {
        ShowNumberedMessage(22, 0);
        rc = 1;
    }
    if (rc == 0) {
        snprintf(image->FormatName, sizeof image->FormatName, "FLI/FLC");
        // A header without a depth counts as 8 bits.
        image->BitsPerPixel = FlicHeader.Depth ? FlicHeader.Depth : 8;
        // A failed allocation needs no test of its own: FlicAreaOpen answers 1 for a null area as
        // well as for missing row stamps.
        if (FlicAreaOpen((uint8_t*)MemAlloc((uint32_t)FlicArea(), "area"))) {
            ShowNumberedMessage(22, 0);
            rc = 1;
        }
    }
    // A header that says 0 frames is still tried as one frame.
    int32_t frames = FlicHeader.Frames > 0 ? FlicHeader.Frames : 1;
    int32_t index = rc == 0 ? SelectVideoFrame(frames, FlicSecondsPerFrame(&FlicHeader), fileName) : -1;
    if (rc == 0 && index < 0) rc = 1;
    if (rc == 0) {
        // AnimFrame is 16-bit signed, while a FLIC may have up to 65535 frames. The stored number
        // stops at 32767; the frame decoded does not.
        image->AnimFrame = (int16_t)MinInt(index, 32767);
        FlicDecodeUpTo(file, ClampInt(index, 0, frames - 1));
    }
    fclose(file);
    if (rc == 0) {
        FlicSettleArea();
        FlicColourWords words;
        // Pixels are set whole with alpha 255, so nothing the new image held before shows through.
        FlicMakeColourWords(&words, 1);
        BeginProgress("Converting FLIC", image->Height, 5);
        for (int32_t y = 0; y < image->Height; y++) {
            if (y % 4 == 0) StepProgress(y);
            FlicAreaToPixels(image, y, &words);
        }
        EndProgress();
    }
    // Freed through FlicFrameArea, so it has to come before FlicAreaClose clears the pointer. This
    // also covers the case where the area was allocated but the stamps were not.
    if (FlicFrameArea) MemFree(FlicFrameArea);
    FlicAreaClose();
    if (rc) {
        if (image) ImageDestroy(image);
        return nullptr;
    }
    ImageUnlock(image);
    return image;
}

// Decodes frame i of the open file into film frame i. 0; 1 the frame did not decode (it stays
// as made); 2 the frame could not be locked. Messages are shown.
static int FlicFilmFrame(FILE* file, ImageRecord** film, int32_t i)
{
    if (ImageLock(film[i])) {
        ShowNumberedMessage(1, 0);
        return 2;
    }
    int rc = 0;
    LogPrintf("At FLC frame %ld\n", (long)i + 1);
    if (ReadFlicFrame(file, i)) {
        FlicSettleArea();
        FlicColourWords words;
        // Not opaque: the film image keeps the alpha it was made with.
        FlicMakeColourWords(&words, 0);
        for (int32_t y = 0; y < film[i]->Height; y++) FlicAreaToPixels(film[i], y, &words);
    } else {
        LogPrintf("Problem at FLC frame %ld\n", (long)i + 1);
        FlicShowFault();
        rc = 1;
    }
    ImageUnlock(film[i]);
    return rc;
}

// The film always has n images, the smaller of frameCount and the file's count, even when fewer
// were decoded. ReadFilmStripFile works out the same number from FlicHeader afterwards, so the
// header must stay as read here.
ImageRecord** LoadFlicIntoFilm(const char* fileName, int32_t frameCount)
{
    FILE* file;
    if (FlicOpenForDecode(fileName, &file, 0)) return nullptr;
    int32_t n = MinInt(frameCount, FlicHeader.Frames);
    if (n < 1) {
        fclose(file);
        ShowNumberedMessage(14, 0);
        return nullptr;
    }
    ImageRecord** film = FilmAllocImageArray(n, FlicHeader.Width, FlicHeader.Height);
    if (!film) {
        fclose(file);
        ShowNumberedMessage(4, 0);
        return nullptr;
    }
    int rc = FlicAreaOpen((uint8_t*)MemAlloc((uint32_t)FlicArea(), "area"));
    if (rc) ShowMessage("Not enough memory for film area.", nullptr);
    // A frame that does not decode ends the loop: the frames before it are kept, the later
    // ones stay as made.
    BeginProgress("Loading FLIC animation", n + 1, 5);
    for (int32_t i = 0; i < n && rc == 0; i++) {
        StepProgress(i);
        int frame = FlicFilmFrame(file, film, i);
        // Leaves rc at 0, so a damaged frame ends the loading but the film is kept; a failed lock
        // (2) goes on into rc and drops the film.
        if (frame == 1) break;
        rc = frame;
    }
    EndProgress();
    fclose(file);
    if (FlicFrameArea) MemFree(FlicFrameArea);
    FlicAreaClose();
    if (rc) {
        FilmFreeImageArray(film, n);
        return nullptr;
    }
    return film;
}

// ---- Encoders ----

// An output buffer that refuses to grow past its capacity.
struct FlicOut {
    uint8_t* Data;
    uint32_t Size;
    uint32_t Capacity;
    // Set when something did not fit, and never cleared by the put functions. Encoders can
    // therefore write without testing each call, and FlicOutClose turns it into a null result.
    int32_t Over;
};

static void FlicPut(FlicOut* out, uint32_t b)
{
    if (out->Size >= out->Capacity) {
        out->Over = 1;
        return;
    }
    out->Data[out->Size++] = (uint8_t)b;
}

// Low byte first, as Get16 reads it.
static void FlicPut16(FlicOut* out, uint32_t v)
{
    FlicPut(out, v & 0xFF);
    FlicPut(out, (v >> 8) & 0xFF);
}

// Writes all n bytes or none. Size never passes Capacity, so the subtraction cannot wrap.
static void FlicPutBytes(FlicOut* out, const uint8_t* bytes, uint32_t n)
{
    if (out->Capacity - out->Size < n) {
        out->Over = 1;
        return;
    }
    memcpy(out->Data + out->Size, bytes, n);
    out->Size += n;
}

static int FlicOutOpen(FlicOut* out, uint64_t capacity, const char* name)
{
    memset(out, 0, sizeof *out);
    // The capacity arrives as 64 bits so that it can be tested before it is narrowed. The limit
    // also lets the final size fit the signed outSize.
    if (capacity > 0x7FFFFFF0u) return 1;
    out->Data = (uint8_t*)MemAlloc((uint32_t)capacity, name);
    out->Capacity = (uint32_t)capacity;
    return out->Data ? 0 : 1;
}

// Hands the block to the caller, who frees it, or frees it here and returns null when the output
// did not fit.
static uint8_t* FlicOutClose(FlicOut* out, int32_t* outSize)
{
    if (out->Over) {
        MemFree(out->Data);
        return nullptr;
    }
    *outSize = (int32_t)out->Size;
    return out->Data;
}

// A literal of 3 bytes gets the count 253, which FlicByteRunData reads back as 256 - 253 = 3. The
// caller keeps n at 126 or less, so the count stays above 127. An empty literal writes no packet.
static void FlicEmitLiteral(FlicOut* out, const uint8_t* bytes, int32_t n, int32_t* packets)
{
    if (n <= 0) return;
    FlicPut(out, (uint32_t)(256 - n));
    FlicPutBytes(out, bytes, (uint32_t)n);
    (*packets)++;
}

// n stays between 2 and 127, below the 128 at which the decoder would take it for a literal.
static void FlicEmitRun(FlicOut* out, uint8_t value, int32_t n, int32_t* packets)
{
    FlicPut(out, (uint32_t)n);
    FlicPut(out, value);
    (*packets)++;
}

// Collects a literal until two neighbours are equal, then counts a run. The row 5 5 5 7 becomes 2
// packets: run 3 of 5 and a literal of 1, stored as the bytes 2, 3, 5, 255, 7. The first byte is
// the packet count, filled in at the end.
static void FlicByteRunRow(FlicOut* out, const uint8_t* row, int32_t width)
{
    uint32_t countAt = out->Size;
    FlicPut(out, 0);
    int32_t packets = 0, start = 0, length = 1, run = 0;   // run > 0: in run mode
    for (int32_t x = 1; x < width; x++) {
        uint8_t b = row[x];
        if (run == 0) {
            if (b == row[x - 1]) {
                // The last byte of the literal is already the first of the run, so it is left out
                // here and the run starts at 2.
                FlicEmitLiteral(out, row + start, length - 1, &packets);
                run = 2;
            } else if (++length == 127) {
                // Writes 126 bytes and keeps the 127th as the start of the next literal, where it
                // can still begin a run.
                FlicEmitLiteral(out, row + start, 126, &packets);
                start += 126;
                length = 1;
            }
        } else if (b != row[x - 1] || run == 127) {
            FlicEmitRun(out, row[x - 1], run, &packets);
            run = 0;
            start = x;
            length = 1;
        } else {
            run++;
        }
    }
    if (run)
        FlicEmitRun(out, row[width - 1], run, &packets);
    else
        FlicEmitLiteral(out, row + start, length, &packets);
    // Only the low 8 bits fit. FlicByteRunData does not use the count but fills each row to its
    // width. After an overflow the position may not exist in the block, hence the test.
    if (!out->Over) out->Data[countAt] = (uint8_t)packets;
}

// The capacity allows two bytes per pixel plus room for each row's count. Null means no memory or
// no room, and FlicWriteFirstFrame then stores the raw frame. The caller frees the result.
uint8_t* FlicEncodeByteRun(const uint8_t* frame, int32_t width, int32_t height, int32_t* outSize)
{
    FlicOut out;
    if (FlicOutOpen(&out, 2 * (uint64_t)width * height + 2 * (uint64_t)height + 16, "FLCrll")) return nullptr;
    for (int32_t y = 0; y < height && !out.Over; y++) FlicByteRunRow(&out, frame + (size_t)y * width, width);
    return FlicOutClose(&out, outSize);
}

// ---- Word delta ----

static uint16_t FlicWord(const uint8_t* row, int32_t i)
{
    return (uint16_t)(row[2 * i] | row[2 * i + 1] << 8);
}

// Out is written without a bounds check, so the caller must provide the worst case. A packet for
// one word takes 4 bytes; the line buffer of width x 4 + 16 bytes leaves room for that and for
// skip packets.
struct FlicPacker {
    const uint8_t* Row;
    uint8_t* Out;
    int32_t Size;
    int32_t Packets;
    int32_t Skip;      // unchanged words before the next packet
};

static void FlicPackLiteral(FlicPacker* k, int32_t start, int32_t count)
{
    // Skip is counted in words but stored in bytes. FlicPackDeltaLine flushes it at 127, so the
    // doubled value always fits the byte.
    k->Out[k->Size++] = (uint8_t)(2 * k->Skip);
    k->Out[k->Size++] = (uint8_t)count;
    memcpy(k->Out + k->Size, k->Row + 2 * start, (size_t)count * 2);
    k->Size += count * 2;
    k->Skip = 0;
    k->Packets++;
}

static void FlicPackRun(FlicPacker* k, int32_t start, int32_t count)
{
    k->Out[k->Size++] = (uint8_t)(2 * k->Skip);
    // A run of 3 is stored as 253, which the decoder reads as the signed byte -3.
    k->Out[k->Size++] = (uint8_t)(-count);
    k->Out[k->Size++] = k->Row[2 * start];
    k->Out[k->Size++] = k->Row[2 * start + 1];
    k->Skip = 0;
    k->Packets++;
}

// LITERAL1 is a single changed word that may still become either a run or a longer literal; the
// next word decides.
enum FlicPackState { FLIC_PACK_SKIP, FLIC_PACK_LITERAL1, FLIC_PACK_LITERAL, FLIC_PACK_RUN };

// Expects lastChanged to be the row's last differing word, 0 or more; nothing after it is written.
// If the words A A B replace zeros, the first two form a run and B a literal of one: 2 packets and
// 8 bytes. Returns the bytes written to out.
int32_t FlicPackDeltaLine(const uint8_t* previousRow, const uint8_t* row, uint8_t* out, int32_t* packetCount,
                          int32_t, int32_t, int32_t lastChanged)
{
    FlicPacker k = {row, out, 0, 0, 0};
    int32_t state, start = 0, count = 1;
    if (FlicWord(previousRow, 0) != FlicWord(row, 0)) {
        state = FLIC_PACK_LITERAL1;
    } else {
        state = FLIC_PACK_SKIP;
        k.Skip = 1;
    }
    for (int32_t i = 1; i <= lastChanged; i++) {
        uint16_t word = FlicWord(row, i);
        bool changed = word != FlicWord(previousRow, i);
        switch (state) {
        case FLIC_PACK_SKIP:
            if (changed) {
                state = FLIC_PACK_LITERAL1;
                start = i;
                count = 1;
            } else if (++k.Skip == 127) {
                // Skips 254 bytes and stores no words. FlicWordDeltaRow only moves its column for
                // it.
                k.Out[k.Size++] = 254;   // a packet of skip only
                k.Out[k.Size++] = 0;
                k.Packets++;
                k.Skip = 0;
            }
            break;
        case FLIC_PACK_LITERAL1:
            // The next word joins even if it did not change. That stays correct, because the value
            // stored is the new row's own, and it costs no more than opening another packet.
            state = word == FlicWord(row, start) ? FLIC_PACK_RUN : FLIC_PACK_LITERAL;
            count = 2;
            break;
        case FLIC_PACK_LITERAL:
            if (!changed) {
                FlicPackLiteral(&k, start, count);
                state = FLIC_PACK_SKIP;
                k.Skip = 1;
            } else if (word == FlicWord(row, i - 1)) {
                // The word before this one starts the run, so the literal gives it up: count - 1
                // words are written and the run begins at i - 1.
                FlicPackLiteral(&k, start, count - 1);
                state = FLIC_PACK_RUN;
                start = i - 1;
                count = 2;
            } else if (++count == 128) {
                // The count is a signed byte, so 127 is the most a packet can hold. The 128th
                // word, at i, opens the next packet.
                FlicPackLiteral(&k, start, 127);
                state = FLIC_PACK_LITERAL1;
                start = i;
                count = 1;
            }
            break;
        default:   // FLIC_PACK_RUN
            if (!changed) {
                FlicPackRun(&k, start, count);
                state = FLIC_PACK_SKIP;
                k.Skip = 1;
            } else if (word != FlicWord(row, start)) {
                FlicPackRun(&k, start, count);
                state = FLIC_PACK_LITERAL1;
                start = i;
                count = 1;
            } else if (count == 127) {
                // Same limit for runs. The state stays RUN with one word, which may be written as
                // a run of 1 if the next word differs.
                FlicPackRun(&k, start, count);
                start = i;
                count = 1;
            } else {
                count++;
            }
            break;
        }
    }
    // Writes the packet still open. The word at lastChanged differs, so the loop never ends with a
    // skip pending.
    if (state == FLIC_PACK_RUN) FlicPackRun(&k, start, count);
    if (state == FLIC_PACK_LITERAL || state == FLIC_PACK_LITERAL1) FlicPackLiteral(&k, start, count);
    *packetCount = k.Packets;
    return k.Size;
}

// The last whole word of the row that differs, or -1.
static int32_t FlicLastChangedWord(const uint8_t* previousRow, const uint8_t* row, int32_t words)
{
    for (int32_t i = words - 1; i >= 0; i--)
        if (FlicWord(previousRow, i) != FlicWord(row, i)) return i;
    return -1;
}

// One changed row: pending line skips, the odd last byte, the packet count and the packets.
static void FlicDeltaRow(FlicOut* out, uint8_t* line, const uint8_t* previousRow, const uint8_t* row, int32_t width,
                         int32_t lastChanged, int32_t* pendingSkip)
{
    // Skipped rows go out as negative 16-bit words: 3 rows give 65533 (0xFFFD). One word covers at
    // most 16384 rows, as 65536 - 16384 = 0xC000 is the lowest value whose top two bits are both
    // set; longer gaps take several words.
    for (; *pendingSkip > 0; *pendingSkip -= MinInt(*pendingSkip, 16384))
        FlicPut16(out, (uint32_t)(65536 - MinInt(*pendingSkip, 16384)));
    // Must come before the packet count, because the decoder applies it to the current row and
    // moves on only after the count.
    if ((width & 1) && previousRow[width - 1] != row[width - 1]) FlicPut16(out, 0x8000u | row[width - 1]);
    int32_t packets = 0, n = 0;
    if (lastChanged >= 0) n = FlicPackDeltaLine(previousRow, row, line, &packets, width / 2, 0, lastChanged);
    // Written even when it is 0, as when only the odd last byte changed: this word is what counts
    // the row as a line and ends it.
    FlicPut16(out, (uint32_t)packets);
    FlicPutBytes(out, line, (uint32_t)n);
}

// Produces data for FlicWordDeltaData to turn previous into frame. Null when memory runs out or
// the output does not fit; FlicWriteDeltaFrame then stores the raw frame. The caller frees the
// result.
uint8_t* FlicEncodeWordDelta(const uint8_t* previous, const uint8_t* frame, int32_t width, int32_t height,
                             int32_t* outSize)
{
    FlicOut out;
    if (FlicOutOpen(&out, 2 * (uint64_t)width * height + 8 * (uint64_t)height + 64, "FLCDelt")) return nullptr;
    uint8_t* line = (uint8_t*)MemAlloc((uint32_t)width * 4 + 16, "FLCpack");
    if (!line) {
        MemFree(out.Data);
        return nullptr;
    }
    // Room for the line count, which is known only after all rows have been compared.
    FlicPut16(&out, 0);
    int32_t lines = 0, pendingSkip = 0, words = width / 2;
    for (int32_t y = 0; y < height && !out.Over; y++) {
        const uint8_t* before = previous + (size_t)y * width;
        const uint8_t* row = frame + (size_t)y * width;
        int32_t lastChanged = FlicLastChangedWord(before, row, words);
        // On an odd width the last pixel belongs to no whole word, so it is compared separately.
        if (lastChanged < 0 && (!(width & 1) || before[width - 1] == row[width - 1])) {
            // Held back until a changed row follows. Unchanged rows at the bottom are therefore
            // never written.
            pendingSkip++;
            continue;
        }
        FlicDeltaRow(&out, line, before, row, width, lastChanged, &pendingSkip);
        lines++;
    }
    MemFree(line);
    if (lines == 0) {
        // Nothing changed: one line rewriting the frame's first word as it is.
        out.Size = 2;
        // A frame one pixel wide has no whole word, so its single line has no packets.
        FlicPut16(&out, width >= 2 ? 1 : 0);
        if (width >= 2) {
            FlicPut(&out, 0);
            FlicPut(&out, 1);
            FlicPut(&out, frame[0]);
            FlicPut(&out, frame[1]);
        }
        lines = 1;
    }
    if (!out.Over) {
        out.Data[0] = (uint8_t)lines;
        out.Data[1] = (uint8_t)(lines >> 8);
    }
    return FlicOutClose(&out, outSize);
}

// ---- Writing ----

struct FlicWriteJob {
    ImageRecord* Image;
    int32_t Width, Height;
    uint8_t* Frame;        // the rendered indices ("rtt")
    uint8_t* Last;         // "last": the frame before, decoded from the file
    uint8_t* Ring;         // "ring": frame 0, decoded from the file
    uint8_t* Delta;
    PaletteRecord NewPalette;
    // Used for the colours when OutputPalette has no arrays of its own.
    uint8_t LocalRed[256], LocalGreen[256], LocalBlue[256];
    SafeFile File;
};

static int FlicRender(FlicWriteJob* job, int32_t choice)
{
    uint8_t* red = OutputPalette.Red ? OutputPalette.Red : job->LocalRed;
    uint8_t* green = OutputPalette.Green ? OutputPalette.Green : job->LocalGreen;
    uint8_t* blue = OutputPalette.Blue ? OutputPalette.Blue : job->LocalBlue;
    // The picture becomes indices into red, green and blue, which are copied into NewPalette below
    // for the colour chunk. The caller frees job->Frame through WriteFlicFrame.
    job->Frame = RenderImageOwnColors(job->Image, red, green, blue, 1, choice, Ordered, 1, DitherAmount);
    if (!job->Frame) return 1;
    memset(&job->NewPalette, 0, sizeof job->NewPalette);
    memcpy(job->NewPalette.Red, red, 256);
    memcpy(job->NewPalette.Green, green, 256);
    memcpy(job->NewPalette.Blue, blue, 256);
    job->NewPalette.Count = 256;
    return 0;
}

// size counts the whole frame, including this header of 4 + 2 + 2 + 8 = 16 bytes.
static int FlicWriteFrameHeader(FILE* file, uint32_t size, uint16_t subChunks)
{
    static const uint8_t reserved[8] = {0};
    return FileWriteU32(size, file) && FileWriteU16(FLIC_FRAME_TYPE, file) && FileWriteU16(subChunks, file) &&
           FileWriteBytes(reserved, sizeof reserved, file);
}

// size includes the chunk header's own 6 bytes.
static int FlicWriteChunkHeader(FILE* file, uint32_t size, uint16_t type)
{
    return FileWriteU32(size, file) && FileWriteU16(type, file);
}

// The 256-colour chunk: one packet of all 256 entries. 1 written.
static int FlicWritePaletteChunk(FILE* file, const PaletteRecord* pal)
{
    uint8_t triples[768];
    for (int i = 0; i < 256; i++) {
        triples[i * 3] = pal->Red[i];
        triples[i * 3 + 1] = pal->Green[i];
        triples[i * 3 + 2] = pal->Blue[i];
    }
    // After the packet count of 1 come skip 0 and count 0, which stands for 256. The chunk is 6 +
    // 2 + 2 + 768 = 778 bytes long.
    return FlicWriteChunkHeader(file, FLIC_PALETTE_CHUNK_SIZE, FLIC_CHUNK_COLOR256) && FileWriteU16(1, file) &&
           FileWriteU8(0, file) && FileWriteU8(0, file) && FileWriteBytes(triples, sizeof triples, file);
}

static int FlicWriteData(FILE* file, const uint8_t* data, uint32_t size)
{
    BeginProgress("Saving FLIC frame", 1, 5);
    int ok = FileWriteChunked(data, size, 1, file) == 1;
    StepProgress(1);
    EndProgress();
    return ok;
}

// Fixes Size (and Frames when given) in the header of what was written. 1 ok.
static int FlicPatchHeader(FILE* file, int32_t frames)
{
    // Frames is a 16-bit field: a count past it would wrap to a wrong, even zero, count.
    if (frames > 65535 || fflush(file) != 0) return 0;
    // The position after the last write is the file's length. Size has 32 bits, so a longer file
    // is refused.
    int64_t end = FlicTell(file);
    if (end < 0 || end > 0xFFFFFFFFll || FlicSeek(file, 0) || !FileWriteU32((uint32_t)end, file)) return 0;
    // Frames lies at byte 6, after the 4 bytes of Size and the 2 of Magic. With frames 0 the
    // stored count is left alone.
    if (frames > 0 && (FlicSeek(file, 6) || !FileWriteU16((uint16_t)frames, file))) return 0;
    return FlicSeek(file, end) == 0;
}

// A frame whose data is a delta (type 7) when one was made and pays, else the raw frame.
// ringFrame picks the messages of the closing frame. 0 written, 1 failed (message shown).
static int FlicWriteDeltaFrame(FlicWriteJob* job, const uint8_t* previous, const uint8_t* frame,
                               const PaletteRecord* palette, int ringFrame)
{
    FILE* file = job->File.Stream;
    uint32_t area = (uint32_t)job->Width * (uint32_t)job->Height;
    int32_t deltaSize = 0;
    uint8_t* delta = FlicEncodeWordDelta(previous, frame, job->Width, job->Height, &deltaSize);
    // An ordinary frame takes the delta even when it is as large as the raw data; the closing
    // frame takes it only when it is smaller. Without a delta the frame is stored raw, so a lack
    // of memory there does not fail the save.
    bool useDelta = delta && (uint32_t)deltaSize <= area && (!ringFrame || (uint32_t)deltaSize < area);
    uint32_t data = useDelta ? (uint32_t)deltaSize : area;
    // A 320 x 200 frame with a delta of 1200 bytes and a palette comes to 16 + 778 + 6 + 1200 =
    // 2000. The size is written before the data, so it has to match exactly what follows.
    uint32_t frameSize = FLIC_FRAME_HEADER_SIZE + (palette ? FLIC_PALETTE_CHUNK_SIZE : 0) + FLIC_CHUNK_HEADER_SIZE + data;
    int rc = 0;
    if (!FlicWriteFrameHeader(file, frameSize, palette ? 2 : 1)) {
        ShowMessage(ringFrame ? "Could not write the last frame." : "Could not write the FRMChunk.", nullptr);
        rc = 1;
    } else if (palette && !FlicWritePaletteChunk(file, palette)) {
        ShowNumberedMessage(9, 0);
        rc = 1;
    } else if (!FlicWriteChunkHeader(file, data + FLIC_CHUNK_HEADER_SIZE,
                                     useDelta ? FLIC_CHUNK_WORD_DELTA : FLIC_CHUNK_COPY)) {
        ShowMessage(ringFrame ? "Could not write the last frame." : "Could not write current chunk.", nullptr);
        rc = 1;
    } else if (!FlicWriteData(file, useDelta ? delta : frame, data)) {
        ShowMessage(ringFrame ? "Could not write the last frame." : "Could not write the current frame.", nullptr);
        rc = 1;
    }
    if (delta) MemFree(delta);
    return rc;
}

// Frame 0 of a new file. 0 written into job->File, 1 failed (message shown).
static int FlicWriteFirstFrame(FlicWriteJob* job)
{
    FILE* file = job->File.Stream;
    uint32_t area = (uint32_t)job->Width * (uint32_t)job->Height;
    int32_t runSize = 0;
    uint8_t* run = FlicEncodeByteRun(job->Frame, job->Width, job->Height, &runSize);
    // Run-length data is used only when it is smaller than the raw frame, which noisy pictures can
    // exceed.
    bool useRun = run && (uint32_t)runSize < area;
    uint32_t data = useRun ? (uint32_t)runSize : area;
    FlicHeaderRecord* h = &FlicHeader;
    memset(h, 0, sizeof *h);
    // 928 is the 128 bytes of file header, 16 of frame header, 778 of palette chunk and 6 of chunk
    // header; the 800 used below is the same without the file header. With 10000 bytes of data,
    // Size is 10928.
    h->Size = data + 928;
    h->Magic = FLIC_MAGIC_FLC;
    h->Frames = 1;
    // Fits 16 bits because WriteFlicFrame has refused larger images.
    h->Width = (uint16_t)job->Width;
    h->Height = (uint16_t)job->Height;
    h->Depth = 8;
    h->Speed = (uint32_t)MaxInt(AnimMillis, 0);
    h->XAspect = h->YAspect = 1;
    h->Frame1Offs = FLIC_HEADER_SIZE;
    // Where the next frame will begin, and for now equal to the file's length. FlicAppend copies
    // these bytes unchanged.
    h->Frame2Offs = FLIC_HEADER_SIZE + data + 800;
    int rc = 0;
    if (!FlicWriteFields(h, file)) {
        ShowNumberedMessage(8, 0);
        rc = 1;
    } else if (!FlicWriteFrameHeader(file, data + 800, 2)) {
        ShowMessage("Could not write the FRMChunk.", nullptr);
        rc = 1;
    } else if (!FlicWritePaletteChunk(file, &job->NewPalette)) {
        ShowNumberedMessage(9, 0);
        rc = 1;
    } else if (!FlicWriteChunkHeader(file, data + FLIC_CHUNK_HEADER_SIZE, useRun ? FLIC_CHUNK_BYTE_RUN : FLIC_CHUNK_COPY) ||
               !FlicWriteData(file, useRun ? run : job->Frame, data)) {
        ShowNumberedMessage(10, 0);
        rc = 1;
    }
    if (run) MemFree(run);
    return rc;
}

// The commit of a new version of the file, after the header has its final Size and Frames.
static int FlicFinish(FlicWriteJob* job, int32_t frames)
{
    // FlicWriteNew passes 0 because its header already says 1; FlicAppend passes the new total.
    if (!FlicPatchHeader(job->File.Stream, frames) || SafeFileCommit(&job->File)) {
        SafeFileAbort(&job->File);
        ShowWriteFailed(job->File.Target, &job->File);
        return 1;
    }
    return 0;
}

// A file with one frame and no closing frame. The closing frame is added by FlicAppend with the
// film's last frame.
static int FlicWriteNew(FlicWriteJob* job, const char* fileName)
{
    if (SafeFileOpen(&job->File, fileName)) {
        ShowNumberedMessage(53, 0);
        return 1;
    }
    if (FlicRender(job, ChooseColors) || FlicWriteFirstFrame(job)) {
        SafeFileAbort(&job->File);
        return 1;
    }
    return FlicFinish(job, 0);
}

// Frames 0 .. k - 1 of the open file into job->Last (frame 0 also into job->Ring).
// Leaves the file at the end of frame k - 1. 0, or 1 after its message.
static int FlicScanToFrame(FlicWriteJob* job, FILE* old, int32_t k)
{
    uint32_t area = (uint32_t)job->Width * (uint32_t)job->Height;
    job->Ring = (uint8_t*)MemAlloc(area, "ring");
    if (!job->Ring) {
        ShowMessage("Not enough memory to add to FLIC.", nullptr);
        return 1;
    }
    job->Last = (uint8_t*)MemAlloc(area, "last");
    if (!job->Last) {
        ShowMessage("Not enough memory to scan FLIC.", nullptr);
        return 1;
    }
    // Decodes straight into job->Last, so after the loop it holds frame k - 1, ready for the
    // comparison with the new frame.
    if (FlicAreaOpen(job->Last)) {
        ShowMessage("Not enough memory to scan FLIC.", nullptr);
        return 1;
    }
    for (int32_t f = 0; f < k; f++) {
        if (!ReadFlicFrame(old, f)) {
            ShowMessage("Problem positioning FLICK", nullptr);
            return 1;
        }
        // Picture and colours of frame 0 have to be taken now, before the changes of frame 1 are
        // decoded over them.
        if (f == 0) {
            FlicSettleArea();
            FlicFirstPalette = FlicPalette;
            memcpy(job->Ring, job->Last, area);
        }
    }
    FlicSettleArea();
    return 0;
}

// The old file's bytes before position end, into the new version. A last frame that claims
// the one pad byte its writer left out gets it, so that its size leads to the frame after it.
static int FlicCopyPrefix(FILE* old, FILE* file, int64_t end)
{
    uint8_t piece[FILE_CHUNK_SIZE];
    int64_t have = FileLength(old);
    // Only a single missing byte is made up for; a last frame that claims more than that is
    // refused.
    if (have < 0 || end - have > 1 || FlicSeek(old, 0)) return 1;
    int64_t copied = end < have ? end : have;
    for (int64_t left = copied; left > 0;) {
        uint32_t n = left < FILE_CHUNK_SIZE ? (uint32_t)left : (uint32_t)FILE_CHUNK_SIZE;
        if (FileReadExact(piece, n, old) || !FileWriteBytes(piece, n, file)) return 1;
        left -= n;
    }
    return copied < end && !FileWriteU8(0, file) ? 1 : 0;
}

// Frame k >= 1 appended to an existing file, with the ring frame after the last one.
static int FlicAppend(FlicWriteJob* job, const char* fileName, int32_t k)
{
    FILE* old = fopen(fileName, "rb");
    if (!old) {
        ShowMessage("Unable to update FLIC file.", nullptr);
        return 1;
    }
    // ReadFlicHeader has already closed old when it fails.
    if (ReadFlicHeader(&FlicHeader, old)) return 1;
    FlicStartFile(old);
    // A delta only makes sense between frames of the same size, and the frames appended here hold
    // 8-bit indices.
    if (FlicHeader.Width != job->Width || FlicHeader.Height != job->Height || FlicHeader.Depth != 8) {
        fclose(old);
        ShowNumberedMessage2(51, 0, fileName);
        return 1;
    }
    // From here rc tells what is left to undo: 1 means no new version is open, 2 that one is and
    // must be aborted.
    int rc = FlicScanToFrame(job, old, k);
    // The end of frame k - 1. What follows it in the old file, such as an earlier closing frame,
    // is not copied and so gives way to the new frame.
    int64_t end = FlicTell(old);
    if (rc == 0 && SafeFileOpen(&job->File, fileName)) {
        ShowNumberedMessage(53, 0);
        rc = 1;
    } else if (rc == 0 && FlicCopyPrefix(old, job->File.Stream, end)) {
        ShowMessage("Could not write the current frame.", nullptr);
        rc = 2;
    }
    // Closed before FlicFinish, which puts the new version in the place of this same file.
    fclose(old);
    FlicAreaClose();
    // The colours a player has after frame k - 1, against which the new frame's are compared.
    PaletteRecord before = FlicPalette;
    // With LockAfterFirst set, an appended frame asks for the existing palette instead of choosing
    // a new one.
    int32_t choice = ChooseColors == RENDER_PAL_CHOOSE && LockAfterFirst ? RENDER_PAL_EXISTING : ChooseColors;
    if (rc == 0 && FlicRender(job, choice)) rc = 2;
    // A frame carries its colours whenever they are not the ones already in force.
    if (rc == 0) {
        bool colours = ChooseColors == RENDER_PAL_CHOOSE || FlicPalettesDiffer(&before, &job->NewPalette);
        rc = FlicWriteDeltaFrame(job, job->Last, job->Frame, colours ? &job->NewPalette : nullptr, 0) ? 2 : 0;
    }
    // The film's last frame is followed by one that leads from it back to frame 0, with frame 0's
    // colours if they differ. It is left out of the count: the header gets k + 1.
    if (rc == 0 && k == TimeLineModel.FrameCount - 1) {
        bool colours = FlicPalettesDiffer(&FlicFirstPalette, &job->NewPalette);
        rc = FlicWriteDeltaFrame(job, job->Frame, job->Ring, colours ? &FlicFirstPalette : nullptr, 1) ? 2 : 0;
    }
    if (rc == 2) SafeFileAbort(&job->File);
    if (rc) return 1;
    return FlicFinish(job, k + 1);
}

// Writes one frame per call. The image stays locked throughout, and all buffers hang on job, so
// whatever path the writing took they are freed here.
int WriteFlicFrame(ImageRecord* image, const char* fileName, int32_t frameIndex)
{
    ByteOrderReset();
    FileIsBigEndian = 0;
    if (!image || ImageLock(image)) return 1;
    // Width and Height are 16-bit fields in the header.
    if (image->Width > 65535 || image->Height > 65535) {
        ImageUnlock(image);
        ShowNumberedMessage(53, 0);
        return 1;
    }
    FlicWriteJob* job = (FlicWriteJob*)MemAlloc(sizeof(FlicWriteJob), "Mflw");
    if (!job) {
        ImageUnlock(image);
        return 1;
    }
    job->Image = image;
    job->Width = image->Width;
    job->Height = image->Height;
    FlicOverrunShown = 0;
    // When the file does not exist, any frame number starts a new one, and the picture becomes its
    // frame 0. Frame 0 always replaces the whole file.
    int rc = frameIndex <= 0 || !FileExists(fileName) ? FlicWriteNew(job, fileName)
                                                      : FlicAppend(job, fileName, frameIndex);
    if (job->Frame) MemFree(job->Frame);
    if (job->Last) MemFree(job->Last);
    if (job->Ring) MemFree(job->Ring);
    MemFree(job);
    // Releases the row stamps when FlicAppend left early in its scan; after a normal append there
    // is nothing left to do.
    FlicAreaClose();
    ImageUnlock(image);
    return rc;
}

// The frames go to a file beside the target, which takes the target's place at the end: with
// every frame, or with those written before one failed. A stopped save leaves the target as
// it was.
int SaveFilmAsFlic(const char* fileName, ImageRecord** film)
{
    int32_t count = TimeLineModel.FrameCount;
    if (!film) return 1;
    SafeFile file;
    if (SafeFileOpen(&file, fileName) || SafeFileHandOver(&file)) {
        ShowNumberedMessage(53, 0);
        return 1;
    }
    int rc = 0, stopped = 0;
    int32_t written = 0, held = BeginSaveHold();
    BeginOverallProgress("Saving FLICK", count);
    for (int32_t i = 0; i < count && rc == 0 && !stopped; i++) {
        stopped = StepOverallProgress(i);
        // Each call reopens the file by name, decodes everything before frame i and writes a new
        // version, so the work grows with the square of the length: 100 frames need 0 + 1 + ... +
        // 99 = 4950 decodes. An empty film slot ends the save like a failed frame.
        if (!stopped) rc = film[i] ? WriteFlicFrame(film[i], file.Temp, i) : 1;
        if (!stopped && rc == 0) written++;
    }
    EndOverallProgress();
    EndSaveHold(held);
    // With nothing written there is nothing to place. If a later frame failed, the shorter file is
    // still placed, without a closing frame, and the answer is 1.
    if (stopped || written == 0) {
        SafeFileAbort(&file);
    } else if (SafeFilePlace(&file)) {
        ShowNumberedMessage(53, 0);
        rc = 1;
    }
    if (stopped) ShowNumberedMessage2(114, 0, fileName);
    return rc || stopped ? 1 : 0;
}
