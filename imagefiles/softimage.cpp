// Softimage PIC reader. The header and packets are checked field by field; rows are decoded
// in units of one pixel, a run never passes its row's end, and a row that fails ends the
// picture as a failure rather than a part-read image. Each row's data follows the order of
// the channel packets.
#include "imagefiles/softimage.h"

#include <cstring>

#include "core/image.h"
#include "core/labelalloc.h"
#include "imagefiles/fileio.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/streams.h"
#include "services/progress.h"

// Decodes a Softimage PIC file into an RGBA image record. ReadSoftimage carries one job record
// through header, channel packets, image creation and rows; these must run in that order, since
// each leaves the stream where the next begins. A step returns 0 to go on and 1 to stop. Colour
// and alpha share one row decoder, and a unit table tells it how many bytes a pixel takes and
// where they land. IsSoftimageFile is a separate probe that opens and closes the file itself.
static const uint8_t SoftimageMagic[4] = {0x53, 0x80, 0xF6, 0x34};

// ---- Rows ----

// What a row unit is: three colour bytes from red on, or one alpha byte, with the texts the
// trace gets for a short read of each byte.
struct SoftimageUnit {
    int32_t Bytes;
    int32_t Offset;                 // first component written
    // Entries past Bytes stay null; SoftimageReadUnit stops at Bytes, so the one-byte alpha unit
    // never reaches them.
    const char* RawTexts[3];
    const char* CopyTexts[3];
    const char* RepeatTexts[3];
};

static const SoftimageUnit SoftimageRgbUnit = {
    3, 0,
    {"Softimage loader: failed to read uncompressed red component byte",
     "Softimage loader: failed to read uncompressed green component byte",
     "Softimage loader: failed to read uncompressed blue component byte"},
    {"Softimage loader: could not read copy object r", "Softimage loader: could not read copy object g",
     "Softimage loader: could not read copy object b"},
    {"Softimage loader: could not read repeat object r", "Softimage loader: could not read repeat object g",
     "Softimage loader: could not read repeat object b"}};

static const SoftimageUnit SoftimageAlphaUnit = {
    1, 3,
    {"Softimage loader: failed to read uncompressed alpha component byte"},
    {"Softimage loader: could not read copy object b"},
    {"Softimage loader: could not read repeat object r"}};

// Reads one pixel's bytes and traces the first one missing. On failure value may be partly filled,
// so callers return before SoftimagePut could use it.
static int SoftimageReadUnit(FILE* stream, uint8_t* value, const SoftimageUnit* unit, const char* const* texts)
{
    for (int32_t i = 0; i < unit->Bytes; i++) {
        int c = getc(stream);
        if (c == EOF) {
            TraceDiscard("%s", texts[i]);
            return 1;
        }
        value[i] = (uint8_t)c;
    }
    return 0;
}

// Colour leaves alpha alone: the new image is opaque, and an alpha row may come first.
static void SoftimagePut(uint8_t* pixel, const SoftimageUnit* unit, const uint8_t* value)
{
    memcpy(pixel + unit->Offset, value, (size_t)unit->Bytes);
}

// The next run: its length in pixels and whether literal pixels follow. 0, or 1 at the end.
static int SoftimageReadCount(FILE* stream, int32_t* count, int* literal)
{
    int n = getc(stream);
    *literal = 0;
    // EOF is negative and would pass n < 128, so it is ruled out first. Control bytes 0 to 127
    // announce 1 to 128 literal pixels: 4 gives 5.
    if (n != EOF && n < 128) {
        *count = n + 1;
        *literal = 1;
    } else if (n == 128) {
        // Control byte 128 puts the repeat length in two more bytes, high byte first whatever
        // FileIsBigEndian says: 0x01 0x2C gives 256 + 44 = 300.
        int high = getc(stream), low = getc(stream);
        if (high == EOF || low == EOF)
            n = EOF;
        else
            *count = high << 8 | low;
    } else {
        *count = n - 127;
    }
    // EOF, read as the control byte or set for a cut-off length, is reported below, and count is
    // then not usable. Otherwise control bytes 129 to 255 gave repeats of 2 to 128 pixels.
    if (n != EOF) return 0;
    TraceDiscard("Softimage loader: failed to read pixel count data");
    return 1;
}

// Decodes one packet's data for one row. Raw data is exactly width units; run data is taken run by
// run until x reaches width, so the next row starts with a fresh control byte.
static int SoftimageReadRow(uint8_t* row, int32_t width, FILE* stream, int32_t type, const SoftimageUnit* unit)
{
    uint8_t value[3];
    if (type == SOFTIMAGE_RAW) {
        for (int32_t x = 0; x < width; x++) {
            if (SoftimageReadUnit(stream, value, unit, unit->RawTexts)) return 1;
            SoftimagePut(row + (size_t)x * 4, unit, value);
        }
        return 0;
    }
    for (int32_t x = 0; x < width;) {
        int32_t count;
        int literal;
        if (SoftimageReadCount(stream, &count, &literal)) return 1;
        // Checked before the run is painted, so no write leaves the row. With width 10 and x at 7,
        // a count of 3 fits and 4 is refused.
        if (count > width - x) {
            TraceDiscard(literal ? "Softimage loader: copy length overrun" : "Softimage loader: repeat length overrun");
            return 1;
        }
        // A repeat's pixel is read once here, literal pixels one by one in the loop. A long count
        // of 0 paints nothing, but its pixel is still consumed before the next run.
        if (!literal && SoftimageReadUnit(stream, value, unit, unit->RepeatTexts)) return 1;
        for (int32_t k = 0; k < count; k++, x++) {
            if (literal && SoftimageReadUnit(stream, value, unit, unit->CopyTexts)) return 1;
            SoftimagePut(row + (size_t)x * 4, unit, value);
        }
    }
    return 0;
}

int ReadSoftimageRgb(uint8_t* pixels, int32_t width, int64_t first, FILE* stream, int32_t type)
{
    return SoftimageReadRow(pixels + first * 4, width, stream, type, &SoftimageRgbUnit);
}

int ReadSoftimageAlpha(uint8_t* pixels, int32_t width, int64_t first, FILE* stream, int32_t type)
{
    return SoftimageReadRow(pixels + first * 4, width, stream, type, &SoftimageAlphaUnit);
}

// ---- Header and packets ----

// Reads count bytes or sends the text to the trace. 0, or 1 on a short read.
static int SoftimageRead(FILE* stream, void* out, uint32_t count, const char* text)
{
    if (FileReadExact(out, count, stream) == 0) return 0;
    TraceDiscard("%s", text);
    return 1;
}

static int SoftimageReadHeader(FILE* stream, SoftimageHeader* h)
{
    if (SoftimageRead(stream, h->Magic, 4, "Softimage loader: could not read magic number")) return 1;
    if (memcmp(h->Magic, SoftimageMagic, 4) != 0) {
        TraceDiscard("Softimage loader: magic number does not validate");
        return 1;
    }
    // The result does not show a short read; the comment read that follows fails on the same end
    // of file.
    h->Version = FileReadFloat(stream);
    if (SoftimageRead(stream, h->Comment, sizeof h->Comment, "Softimage loader: could not read file comment") ||
        SoftimageRead(stream, h->Id, 4, "Softimage loader: could not read ID"))
        return 1;
    if (memcmp(h->Id, "PICT", 4) != 0) {
        TraceDiscard("Softimage loader: ID string failed to validate");
        return 1;
    }
    h->Width = FileReadU16(stream);
    h->Height = FileReadU16(stream);
    // The sizes come back as plain values, so the end-of-file flag is what tells a missing field
    // from a stored one.
    if (feof(stream) || h->Width == 0 || h->Height == 0) {
        TraceDiscard("Softimage loader: width and/or height illegal or unreadable");
        return 1;
    }
    h->PixelRatio = FileReadFloat(stream);
    h->Fields = FileReadU16(stream);
    if (SoftimageRead(stream, &h->Pad, 2, "Softimage loader: could not read header pad")) return 1;
    if (h->Fields > 3) {
        TraceDiscard("Softimage loader: unknown field type: \"%d\"", h->Fields);
        return 1;
    }
    return 0;
}

static int SoftimageReadPacket(FILE* stream, SoftimagePacket* p, const char* const* texts)
{
    // The pointers follow the packet's byte order in the file, and texts must name the four fields
    // in that same order.
    uint8_t* fields[4] = {&p->Chained, &p->Size, &p->Type, &p->Channels};
    for (int i = 0; i < 4; i++)
        if (SoftimageRead(stream, fields[i], 1, texts[i])) return 1;
    return 0;
}

static const char* const SoftimageFirstPacketTexts[4] = {
    "Softimage loader: could not read first channel chained info",
    "Softimage loader: could not read first channel size info",
    "Softimage loader: could not read first channel type info",
    "Softimage loader: could not read first channel specification"};
static const char* const SoftimageSecondPacketTexts[4] = {
    "Softimage loader: could not read second channel chained info",
    "Softimage loader: could not read second channel size info",
    "Softimage loader: could not read second channel type info",
    "Softimage loader: could not read second channel specification"};

// Fails with the text when the test holds.
static int SoftimageRefuse(bool test, const char* text)
{
    if (test) TraceDiscard("%s", text);
    return test ? 1 : 0;
}

// The colour packet, and the alpha packet when hasAlpha comes back 1; alphaFirst tells that
// the alpha packet, and so each row's alpha data, comes first. 0, or 1 refused.
static int SoftimageReadPackets(FILE* stream, SoftimagePacket* colour, SoftimagePacket* alpha, int* hasAlpha,
                                int* alphaFirst)
{
    *hasAlpha = *alphaFirst = 0;
    if (SoftimageReadPacket(stream, colour, SoftimageFirstPacketTexts)) return 1;
    if (colour->Chained) {
        if (SoftimageReadPacket(stream, alpha, SoftimageSecondPacketTexts)) return 1;
        *hasAlpha = 1;
        // The chain stops at the first refusal, so one text reaches the trace. A leading alpha
        // packet must be followed by a colour packet before the two may be swapped below.
        if (SoftimageRefuse(alpha->Chained != 0,
                            "Softimage loader: unknown Softimage file format - more than two channels") ||
            SoftimageRefuse(colour->Channels == SOFTIMAGE_ALPHA && alpha->Channels != SOFTIMAGE_RGB,
                            "Softimage loader: incomprehensible channel format (1)"))
            return 1;
        if (colour->Channels == SOFTIMAGE_ALPHA) {
            *alphaFirst = 1;
            // From here colour and alpha name the packets by content, not by place in the file.
            // Only alphaFirst still records the file's order, which SoftimageReadRows needs.
            SoftimagePacket first = *colour;
            *colour = *alpha;
            *alpha = first;
        }
        if (SoftimageRefuse(colour->Channels != SOFTIMAGE_RGB,
                            "Softimage loader: incomprehensible channel format (2)") ||
            SoftimageRefuse(alpha->Channels != SOFTIMAGE_ALPHA,
                            "Softimage loader: incomprehensible channel format (3)") ||
            SoftimageRefuse(alpha->Size != 8, "Softimage loader: Alpha channel not 8 bit"))
            return 1;
    }
    return SoftimageRefuse(colour->Size != 8, "Softimage loader: RGB channel not 8 bit");
}

// ---- The picture ----

struct SoftimageReadJob {
    FILE* Stream;
    SoftimageHeader Header;
    SoftimagePacket Colour, Alpha;
    int HasAlpha;
    int AlphaFirst;
    // Null until SoftimageMakeImage creates it, which is why ReadSoftimage zeroes the job: a
    // failed read destroys the image only when there is one.
    ImageRecord* Image;
};

// The fewest bytes one row of a packet can take.
static int64_t SoftimageLeastRowBytes(const SoftimagePacket* p, int32_t unitBytes, int32_t width)
{
    // A run-coded row needs at least one control byte and one pixel. For 640 colour pixels that is
    // 4 bytes, against 1920 raw; long counts and further runs only add to it.
    return p->Type == SOFTIMAGE_RAW ? (int64_t)unitBytes * width : 1 + unitBytes;
}

static int SoftimageMakeImage(SoftimageReadJob* job)
{
    const SoftimageHeader* h = &job->Header;
    int64_t least = SoftimageLeastRowBytes(&job->Colour, 3, h->Width);
    if (job->HasAlpha) least += SoftimageLeastRowBytes(&job->Alpha, 1, h->Width);
    // The stream stands at the first row's data here. Checking before the image is created means a
    // short file with large header sizes costs no image memory. The product needs 64 bits: 65535 x
    // 65535 raw colour pixels take about 12.9 billion bytes.
    if (ftell(job->Stream) + least * h->Height > FileLength(job->Stream)) {
        TraceDiscard("Softimage loader: failed to read pixel count data");
        return 1;
    }
    job->Image = LoaderCreateImage(h->Width, h->Height, "Softimage", 0);
    if (!job->Image || ImageLock(job->Image)) {
        TraceDiscard("Softimage loader: could not get image memory");
        return 1;
    }
    snprintf(job->Image->FormatName, sizeof job->Image->FormatName, "PIC");
    job->Image->BitsPerPixel = 24;
    if (job->HasAlpha) {
        job->Image->HasAlpha = 1;
        job->Image->BitsPerPixel = 32;
    }
    return 0;
}

// Reads each row's packets in file order, alpha before or after colour. The first failure skips
// the rest of its row and ends the loop, and the progress display is closed either way.
static int SoftimageReadRows(SoftimageReadJob* job)
{
    ImageRecord* image = job->Image;
    int failed = 0;
    LoaderProgressBegin("Loading Softimage Picture", image->Height, 5);
    for (int32_t y = 0; y < image->Height && !failed; y++) {
        LoaderProgressStep(y);
        int64_t first = (int64_t)y * image->Width;
        FILE* s = job->Stream;
        if (job->AlphaFirst) failed = ReadSoftimageAlpha(image->Pixels, image->Width, first, s, job->Alpha.Type);
        if (!failed) failed = ReadSoftimageRgb(image->Pixels, image->Width, first, s, job->Colour.Type);
        if (!failed && job->HasAlpha && !job->AlphaFirst)
            failed = ReadSoftimageAlpha(image->Pixels, image->Width, first, s, job->Alpha.Type);
    }
    EndProgress();
    return failed;
}

static int SoftimageReadStart(FILE* stream, SoftimageHeader* header)
{
    ByteOrderReset();
    // The header's multi-byte fields are big-endian, so the flag is set after the reset and before
    // the first of them is read.
    FileIsBigEndian = 1;
    return SoftimageReadHeader(stream, header);
}

int IsSoftimageFile(const char* path)
{
    FILE* stream = path ? fopen(path, "rb") : nullptr;
    if (!stream) return 0;
    uint8_t start[SOFTIMAGE_HEADER_SIZE];
    // A file shorter than the whole header is turned down. Id sits at 88, after 4 bytes of magic,
    // 4 of version and 80 of comment. Sizes and packets are not looked at, so ReadSoftimage can
    // still refuse a file that passes.
    int ok = FileReadExact(start, sizeof start, stream) == 0 && memcmp(start, SoftimageMagic, 4) == 0 &&
             memcmp(start + 88, "PICT", 4) == 0;
    fclose(stream);
    return ok ? 1 : 0;
}

ImageRecord* ReadSoftimage(const char* path)
{
    SoftimageReadJob job;
    memset(&job, 0, sizeof job);
    job.Stream = path ? fopen(path, "rb") : nullptr;
    if (!job.Stream) return nullptr;
    int failed = SoftimageReadStart(job.Stream, &job.Header) ||
                 SoftimageReadPackets(job.Stream, &job.Colour, &job.Alpha, &job.HasAlpha, &job.AlphaFirst) ||
                 SoftimageMakeImage(&job) || SoftimageReadRows(&job);
    fclose(job.Stream);
    if (failed) {
        if (job.Image) ImageDestroy(job.Image);
        return nullptr;
    }
    // Balances the lock taken in SoftimageMakeImage; the caller receives the image unlocked and
    // owns it.
    ImageUnlock(job.Image);
    return job.Image;
}
