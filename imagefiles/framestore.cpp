// Toaster framestore: the composite-video line decoder the IFF reader calls for PLTP files,
// and the writer. All colour work is fixed-point table arithmetic; the writer goes through a
// temporary file, so a failed line write returns failure and keeps the old file.
#include "imagefiles/framestore.h"

#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "imagefiles/fileio.h"
#include "imagefiles/iff.h"
#include "imagefiles/readers.h"
#include "services/progress.h"
#include "services/shellmsg.h"

// Converts between RGB image rows and a 16-plane composite signal in which two passes over each
// line carry the same luma and opposite chroma. Decoding starts with SplitFramestorePlanes, which
// rebuilds the two sample rows of a line; DecodeFramestoreRow then takes luma from their sum and
// chroma from their difference through tables built once beforehand. Encoding runs the other way
// for each frame line: scale, convert to YIQ, compose each pass, slice it into bit planes and
// write those, packed or raw. The encoding steps share the static FsEncoder, whose tables, maps
// and body count must be set up before the first line. Chunk sizes are known only after the last
// line, so they are patched in at the end.
const uint8_t FramestorePltp[32] = {6, 7, 6, 6, 6, 5, 6, 4, 6, 3, 6, 2, 6, 1, 6, 0,
                                    7, 7, 7, 6, 7, 5, 7, 4, 7, 3, 7, 2, 7, 1, 7, 0};

// ---- Decoding ----

static void FillTable(int32_t* table, int32_t count, int32_t start, int32_t step)
{
    for (int32_t i = 0; i < count; i++) table[i] = start + i * step;
}

// The block comes from MemAlloc and belongs to the caller; null when it could not be had.
FramestoreDecodeTables* BuildFramestoreDecodeTables(void)
{
    FramestoreDecodeTables* t = (FramestoreDecodeTables*)MemAlloc(sizeof(FramestoreDecodeTables), "FSmem");
    if (!t) return nullptr;
    // 16.16 fixed point, indexed by the sum of both samples, which is twice the luma. Black is
    // encoded as 68 in each pass, so its sum 136 gives 0. White is encoded as 202, sum 404: 103970
    // + 266 * 62702 = 16782702, which is 256 after the shift and is clamped to 255.
    for (int32_t i = 0; i < 512; i++) t->Luma[i] = i <= 136 ? 0 : i == 137 ? 41268 : 103970 + (i - 138) * 62702;
    // The six chroma tables are indexed by value + 512, so entry 512 stands for no chroma and is
    // close to 0: here -15345439 + 512 * 29972 = 225, far below one colour step of 65536.
    FillTable(t->RedP, 1024, -15345439, 29972);
    FillTable(t->GreenP, 1024, 4366066, -8528);
    FillTable(t->BlueP, 1024, 17737144, -34643);
    FillTable(t->RedQ, 1024, -9968114, 19469);
    FillTable(t->GreenQ, 1024, 10385459, -20285);
    FillTable(t->BlueQ, 1024, -27320018, 53360);
    return t;
}

// Planes 0 to 7 build e and planes 8 to 15 build o, the first plane of each group giving the top
// bit. This mirrors the writer, which emits pass 0 before pass 1 and bit 7 first.
void SplitFramestorePlanes(uint8_t* o, uint8_t* e, int32_t width, uint8_t* const* planes)
{
    for (int32_t x = 0; x < width; x++) {
        int32_t byte = x >> 3, shift = 7 - (x & 7), ev = 0, ov = 0;
        for (int32_t b = 0; b < 8; b++) {
            ev |= ((planes[b][byte] >> shift) & 1) << (7 - b);
            ov |= ((planes[8 + b][byte] >> shift) & 1) << (7 - b);
        }
        e[x] = (uint8_t)ev;
        o[x] = (uint8_t)ov;
    }
}

// Sum and difference of the two samples at x; both 0 beyond the row.
struct FsSample {
    int32_t S, D;
};

static FsSample FramestoreSample(const uint8_t* o, const uint8_t* e, int32_t x, int32_t width)
{
    if (x >= width) return {0, 0};
    // From column 2 on, D - S comes to e[x] - o[x], the chroma with the luma cancelled; the first
    // two columns have their own forms.
    int32_t d = x >= 2 ? 2 * e[x] : x == 0 ? 2 * o[0] : e[1];
    return {o[x] + e[x], d};
}

// Chroma values of damaged data can leave the tables' -512..511.
static int32_t ChromaIndex(int32_t v)
{
    return (v < -512 ? -512 : v > 511 ? 511 : v) + 512;
}

void DecodeFramestoreRow(const FramestoreDecodeTables* t, const uint8_t* o, const uint8_t* e, uint8_t* pixels,
                         int32_t width, int32_t row)
{
    int32_t start = (row % 4 == 1 || row % 4 == 2) ? 0 : 2;
    for (int32_t x = 0; x < width; x++, pixels += 4) {
        FsSample here = FramestoreSample(o, e, x, width), next = FramestoreSample(o, e, x + 1, width);
        // Column 0 has no left neighbour, so column 1 stands in with its difference turned round
        // to o[1] - e[1], because samples two columns apart carry opposite chroma. A row of width
        // 1 uses zeros and does not read o[1].
        FsSample before = x ? FramestoreSample(o, e, x - 1, width)
                            : FsSample{FramestoreSample(o, e, 1, width).S, width > 1 ? 2 * o[1] : 0};
        int32_t c = here.D - here.S, n = (next.D - next.S) - (before.D - before.S), p, q;
        switch ((start + x) & 3) {
        case 0: p = 2 * c; q = n; break;
        case 1: p = -n; q = 2 * c; break;
        case 2: p = -2 * c; q = -n; break;
        default: p = n; q = -2 * c; break;
        }
        // The sum of two bytes is at most 510, so the luma index needs no clamp. In a flat pure
        // red area e = 187 and o = 29 at phase 0: the sum is 216, p = 2 * 158 = 316, q = 112, and
        // the pixel comes out as 254, 0, 0.
        int32_t luma = t->Luma[here.S], ip = ChromaIndex(p), iq = ChromaIndex(q);
        pixels[0] = (uint8_t)ClampByte((luma + t->RedP[ip] + t->RedQ[iq]) >> 16);
        pixels[1] = (uint8_t)ClampByte((luma + t->GreenP[ip] + t->GreenQ[iq]) >> 16);
        pixels[2] = (uint8_t)ClampByte((luma + t->BlueP[ip] + t->BlueQ[iq]) >> 16);
    }
}

// ---- Encoding ----

// Encoder tables (static) and buffers of the one framestore being written.
struct FramestoreEncoder {
    // 16.16 contributions of each colour byte; a component is the sum of its three entries shifted
    // down by 16.
    int32_t YRed[256], YGreen[256], YBlue[256];
    int32_t IRed[256], IGreen[256], IBlue[256];
    int32_t QRed[256], QGreen[256], QBlue[256];
    uint8_t* Lines;        // "FSmem": Y, I, Q, composite, then R, G, B of the scaled line
    uint8_t* Rows;         // "FSrow": eight plane rows
    int32_t* XMap;         // "FSxmap": image column of each sample, -1 outside
    int32_t* YMap;         // "FSymap": image row of each line, -1 outside
    uint32_t BodySize;
    int32_t Compress;
};
static FramestoreEncoder FsEncoder;

// Clearing the pointers makes a repeated call harmless, and the null tests let it clean up after a
// partly failed allocation.
static void FreeFramestoreBuffers(void)
{
    FramestoreEncoder* f = &FsEncoder;
    if (f->Lines) MemFree(f->Lines);
    if (f->Rows) MemFree(f->Rows);
    if (f->XMap) MemFree(f->XMap);
    if (f->YMap) MemFree(f->YMap);
    f->Lines = f->Rows = nullptr;
    f->XMap = f->YMap = nullptr;
}

// 0, or 1 when a buffer could not be had (nothing is left allocated).
static int AllocFramestoreEncodeTables(void)
{
    FramestoreEncoder* f = &FsEncoder;
    FillTable(f->YRed, 256, 1527691, 10241);
    FillTable(f->YGreen, 256, 1494924, 20104);
    FillTable(f->YBlue, 256, 1494924, 3905);
    FillTable(f->IRed, 256, 32767, 20413);
    FillTable(f->IGreen, 256, 0, -9384);
    FillTable(f->IBlue, 256, 0, -11028);
    FillTable(f->QRed, 256, 32767, 7261);
    FillTable(f->QGreen, 256, 0, -17912);
    FillTable(f->QBlue, 256, 0, 10651);
    f->Lines = (uint8_t*)MemAlloc(8 * FS_WIDTH, "FSmem");
    f->Rows = (uint8_t*)MemAlloc(8 * FS_ROW_BYTES, "FSrow");
    f->XMap = (int32_t*)MemAlloc(FS_X_MAP * sizeof(int32_t), "FSxmap");
    f->YMap = (int32_t*)MemAlloc(FS_Y_MAP * sizeof(int32_t), "FSymap");
    if (f->Lines && f->Rows && f->XMap && f->YMap) return 0;
    FreeFramestoreBuffers();
    return 1;
}

// Nearest image column (row) of each sample (line); -1 past the image.
static void MapFramestoreAxis(int32_t* map, int32_t entries, int32_t imageSize, int32_t frameSize)
{
    for (int32_t i = 0; i < entries; i++) {
        int64_t v = (int64_t)i * imageSize / frameSize;
        map[i] = v < imageSize ? (int32_t)v : -1;
    }
}

static void ScaleFramestoreLine(const ImageRecord* image, int32_t line, uint8_t* r, uint8_t* g, uint8_t* b)
{
    const FramestoreEncoder* f = &FsEncoder;
    int32_t y = f->YMap[line];
    for (int32_t x = 0; x < FS_WIDTH; x++) {
        int32_t column = f->XMap[x];
        // Samples mapped to -1 become black. Pixels are picked, not averaged, so scaling repeats
        // or skips them.
        const uint8_t* p = column >= 0 && y >= 0 ? ImagePixel(image, column, y) : nullptr;
        r[x] = p ? p[0] : 0;
        g[x] = p ? p[1] : 0;
        b[x] = p ? p[2] : 0;
    }
}

static void FramestoreRgbToYiq(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* i,
                               uint8_t* q, int32_t count)
{
    const FramestoreEncoder* f = &FsEncoder;
    for (int32_t x = 0; x < count; x++) {
        y[x] = (uint8_t)((f->YRed[r[x]] + f->YGreen[g[x]] + f->YBlue[b[x]]) >> 16);
        i[x] = (uint8_t)((f->IRed[r[x]] + f->IGreen[g[x]] + f->IBlue[b[x]]) >> 16);
        q[x] = (uint8_t)((f->QRed[r[x]] + f->QGreen[g[x]] + f->QBlue[b[x]]) >> 16);
    }
}

// Pass 1 runs two phases after pass 0, so the samples carry opposite chroma.
static void ComposeFramestoreLine(const uint8_t* y, const uint8_t* i, const uint8_t* q, uint8_t* out, int32_t count,
                                  int32_t line, int32_t pass)
{
    int32_t start = ((line % 4 == 1 || line % 4 == 2) ? 0 : 2) + 2 * pass;
    for (int32_t x = 0; x < count; x++) {
        switch ((start + x) & 3) {
        case 0: out[x] = (uint8_t)(y[x] + i[x]); break;
        case 1: out[x] = (uint8_t)(y[x] + q[x]); break;
        case 2: out[x] = (uint8_t)(y[x] - i[x]); break;
        default: out[x] = (uint8_t)(y[x] - q[x]); break;
        }
    }
}

static void FramestoreBytesToPlanes(const uint8_t* bytes, int32_t count, uint8_t* rows)
{
    // The loop only sets bits, so those of the previous pass have to be cleared first; this also
    // zeroes any padding after the last sample.
    memset(rows, 0, 8 * FS_ROW_BYTES);
    for (int32_t x = 0; x < count; x++)
        for (int32_t b = 0; b < 8; b++)
            if ((bytes[x] >> b) & 1) rows[b * FS_ROW_BYTES + (x >> 3)] |= (uint8_t)(0x80 >> (x & 7));
}

// PackBits coding of one plane row, with bytes at least 1. A header of 0 to 127 precedes that many
// plus one literal bytes; a negative header -k precedes one byte to be repeated k + 1 times. For
// example 1 2 3 3 3 becomes 1, 1, 2, 254, 3. Returns the bytes written, or 0 on failure, which
// cannot be mistaken for success because even one byte packs to two.
int32_t PackFramestoreRow(FILE* stream, const uint8_t* plane, int32_t bytes)
{
    // The packet is plane[start .. start + m - 1]; its stretch of equal bytes begins at s.
    int32_t start = 0, m = 1, s = 0, run = 0, written = 0, ok = 1;
    for (int32_t i = 1; i < bytes && ok; i++) {
        uint8_t c = plane[i], p = plane[i - 1];
        m++;
        if (!run) {
            // A literal packet holds at most 128 bytes. The current byte is number 129, so it
            // opens the next packet.
            if (m > 128) {
                ok = FileWriteU8(127, stream) && FileWriteBytes(plane + start, 128, stream);
                written += 129;
                start = i;
                m = 1;
                s = 0;
            } else if (c == p) {
                // Inside a literal, an equal stretch is split off only from its third byte, since
                // a pair would save nothing over staying literal. The s bytes before it go out
                // first, and the stretch becomes the new packet. At the start of a packet a pair
                // is enough.
                if (m - s >= 3 && s > 0) {
                    ok = FileWriteU8((uint32_t)(s - 1), stream) && FileWriteBytes(plane + start, (uint32_t)s, stream);
                    written += s + 1;
                    start += s;
                    m -= s;
                    s = 0;
                    run = 1;
                } else if (s == 0) {
                    run = 1;
                }
            } else {
                s = m - 1;
            }
        } else if (c != p || m - s > 128) {
            // m already counts the current byte, which is not part of this run, so the run is m -
            // s - 1 long and its header is one less, negated. The longest run, 128, gives -127,
            // stored as 129; the value 128, which PackBits keeps as a no-op, is never produced.
            ok = FileWriteU8((uint32_t)(uint8_t)-(m - s - 2), stream) && FileWriteU8(p, stream);
            written += 2;
            start = i;
            m = 1;
            s = 0;
            run = 0;
        }
    }
    if (ok && run) {
        // Here the last byte does belong to the run, hence - 1 where the loop has - 2.
        ok = FileWriteU8((uint32_t)(uint8_t)-(m - s - 1), stream) && FileWriteU8(plane[bytes - 1], stream);
        written += 2;
    } else if (ok) {
        ok = FileWriteU8((uint32_t)(m - 1), stream) && FileWriteBytes(plane + start, (uint32_t)m, stream);
        written += m + 1;
    }
    return ok ? written : 0;
}

// Planes 7 down to 0 of the current composite line. 1 all written, 0 a write failed.
static int WriteFramestorePlanes(FILE* stream)
{
    FramestoreEncoder* f = &FsEncoder;
    for (int32_t b = 7; b >= 0; b--) {
        const uint8_t* row = f->Rows + b * FS_ROW_BYTES;
        // Each plane row is packed by itself, so no packet crosses into the next row.
        int32_t n = f->Compress ? PackFramestoreRow(stream, row, FS_ROW_BYTES)
                                : (FileWriteBytes(row, FS_ROW_BYTES, stream) ? FS_ROW_BYTES : 0);
        if (n == 0) return 0;
        f->BodySize += (uint32_t)n;
    }
    return 1;
}

// 0 written, 1 a write failed.
static int WriteFramestoreHeader(FILE* stream)
{
    IffBitmapHeader h = {FS_WIDTH, FS_HEIGHT, 0, 0, FS_PLANES, 0, (uint8_t)(FsEncoder.Compress ? 1 : 0),
                         0,        0,         10, 11, FS_WIDTH, FS_HEIGHT};
    // The raw body size is provisional, as is the FORM size derived from it; PatchFramestoreSizes
    // overwrites both.
    uint32_t body = FS_ROW_BYTES * FS_PLANES * FS_HEIGHT;
    int ok = FileWriteBytes("FORM", 4, stream) && FileWriteU32(body + 40, stream) &&
             FileWriteBytes("ILBM", 4, stream) && FileWriteBytes("BMHD", 4, stream) &&
             FileWriteU32(IFF_BMHD_SIZE, stream) && WriteIffBitmapHeader(stream, &h) == 0 &&
             FileWriteBytes("PLTP", 4, stream) && FileWriteU32(sizeof FramestorePltp, stream) &&
             FileWriteBytes(FramestorePltp, sizeof FramestorePltp, stream) && FileWriteBytes("BODY", 4, stream) &&
             FileWriteU32(body, stream);
    return ok ? 0 : 1;
}

// A BODY of odd length is followed by its pad byte, as every IFF chunk is; the FORM counts it.
static int PadFramestoreBody(FILE* stream)
{
    return FsEncoder.BodySize & 1 ? (FileWriteU8(0, stream) ? 0 : 1) : 0;
}

static int PatchFramestoreSizes(FILE* stream)
{
    // 80 is what the FORM holds besides the body data: the 88 bytes up to the start of that data,
    // less the 8 of the FORM's own header. Offsets 4 and 84 are the FORM and BODY size fields, so
    // a change to the chunks written before BODY must change these numbers too. The pad byte
    // counts in the FORM size but not in the BODY size.
    uint32_t form = FsEncoder.BodySize + (FsEncoder.BodySize & 1) + 80;
    int ok = fseek(stream, 4, SEEK_SET) == 0 && FileWriteU32(form, stream) &&
             fseek(stream, 84, SEEK_SET) == 0 && FileWriteU32(FsEncoder.BodySize, stream);
    return ok ? 0 : 1;
}

// Both composite passes of one frame line. 0, or 1 after a failed write.
static int WriteFramestoreLine(FILE* stream, const ImageRecord* image, int32_t line)
{
    uint8_t* y = FsEncoder.Lines;
    uint8_t *i = y + FS_WIDTH, *q = i + FS_WIDTH, *out = q + FS_WIDTH;
    uint8_t *r = out + FS_WIDTH, *g = r + FS_WIDTH, *b = g + FS_WIDTH;
    ScaleFramestoreLine(image, line, r, g, b);
    FramestoreRgbToYiq(r, g, b, y, i, q, FS_WIDTH);
    // Colour conversion is done once per line; only the composition differs between passes. Pass 0
    // fills the first eight planes of the line and pass 1 the last eight.
    for (int32_t pass = 0; pass < 2; pass++) {
        ComposeFramestoreLine(y, i, q, out, FS_WIDTH, line, pass);
        FramestoreBytesToPlanes(out, FS_WIDTH, FsEncoder.Rows);
        if (!WriteFramestorePlanes(stream)) return 1;
    }
    return 0;
}

// The header, 480 lines and the sizes. 0, or 1 after a failed write.
static int WriteFramestoreBody(FILE* stream, const ImageRecord* image)
{
    if (WriteFramestoreHeader(stream)) return 1;
    int rc = 0;
    BeginProgress("Saving FS", FS_HEIGHT, 5);
    for (int32_t line = 0; line < FS_HEIGHT && rc == 0; line++) {
        if (line % 8 == 0) StepProgress(line);
        rc = WriteFramestoreLine(stream, image, line);
    }
    EndProgress();
    // Padding has to come before patching, because it is appended at the current position and
    // patching seeks back into the header. After a failure the remaining steps are skipped.
    return rc || PadFramestoreBody(stream) || PatchFramestoreSizes(stream) ? 1 : 0;
}

int WriteToasterFramestore(ImageRecord* image, const char* path, int32_t compress)
{
    ByteOrderReset();
    // IFF sizes and fields are big-endian; this is set after the reset and before anything is
    // written.
    FileIsBigEndian = 1;
    if (!image || ImageLock(image)) {
        ShowNumberedMessage(22, 0);
        return 1;
    }
    // FsEncoder is static, so the count left by an earlier save must be cleared or the patched
    // sizes would include it.
    FsEncoder.BodySize = 0;
    FsEncoder.Compress = compress;
    SafeFile file;
    if (SafeFileOpen(&file, path)) {
        ShowMessage("Could not create file.", nullptr);
        ImageUnlock(image);
        return 1;
    }
    int rc = 0;
    // The unfinished file goes before a message shows.
    if (AllocFramestoreEncodeTables()) {
        SafeFileAbort(&file);
        ShowNumberedMessage(22, 0);
        rc = 1;
    } else {
        MapFramestoreAxis(FsEncoder.XMap, FS_X_MAP, image->Width, FS_WIDTH);
        MapFramestoreAxis(FsEncoder.YMap, FS_Y_MAP, image->Height, FS_HEIGHT);
        rc = WriteFramestoreBody(file.Stream, image);
        // The commit is tried only after a complete body. Its failure takes the same path as a
        // failed write: abort, then the message.
        if (rc == 0) rc = SafeFileCommit(&file);
        FreeFramestoreBuffers();
        if (rc) {
            SafeFileAbort(&file);
            ShowWriteFailed(path, &file);
        }
    }
    ImageUnlock(image);
    return rc;
}
