// The IFF reader: walks the chunks of a FORM (or LIST, CAT) of type ILBM or TRIM and decodes
// palette, HAM, Extra-Halfbrite, deep and VORL rows, Toaster framestores and TRIM chunks.
// Every size from the file is checked against the chunk and the file. A file cut short keeps
// the picture decoded so far with message 25; files the reader does not handle give null.
#include "imagefiles/iff.h"

#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/text.h"
#include "imagefiles/fileio.h"
#include "imagefiles/framestore.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/readers.h"
#include "imagefiles/streams.h"
#include "imagefiles/trim.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/shellmsg.h"

enum {
    IFF_FAIL_SHOWN = -1,      // the failure's message has been shown
    IFF_MSG_TRUNCATED = 25,   // "File is truncated."
    IFF_MSG_REFUSED = 17,     // "Incorrect file type.": outside what the reader handles
    IFF_MSG_NO_MEMORY = 7,
    VORL_REG = 0,
    VORL_HAM = 1
};

static const uint8_t VorlCookie[15] = {10, 2, 15, 5, 8, 4, 13, 12, 6, 13, 11, 0, 7, 15, 1};

// Everything one ReadIff call holds; set up fresh at each call.
struct IffReader {
    FILE* Stream;
    const char* Path;
    uint8_t* ChunkBuffer;                        // IFF_CHUNK_BUFFER bytes
    uint8_t* WorkBuffer;                         // IFF_WORK_BUFFER bytes
    uint8_t* IffPlaneRows[IFF_MAX_PLANES + 1];   // bit planes, then the mask plane's row
    int32_t PlaneRowCount;
    int32_t PlaneRowBytes;                       // one plane row in the file
    IffBitmapHeader Header;
    int32_t HaveHeader;
    int32_t ColorMapOnly;                        // BMHD of no size: the CMAP is the picture
    ImageRecord* Image;
    int32_t Locked;
    int32_t Progress;                            // BeginProgress was called
    int32_t Width, Height, Planes, Row;
    int32_t HamMode;
    int32_t Toaster;                             // a PLTP chunk was seen
    int32_t HalfBrite;                           // CAMG bit 0x80
    int32_t ColorCount;                          // colours of the CMAP read, 0 before it
    int32_t VorlActive, VorlMode, VorlBank;
    uint8_t VorlPalette[3][256];
    FramestoreDecodeTables* FsTables;
    uint8_t* FsOdd;                              // "opla"
    uint8_t* FsEven;                             // "epla"
    int64_t FileSize;
    int64_t Position;                            // from the start of the file
    int64_t Limit;
    int32_t TrimForm;                            // a TRIM form: its pixels come in TRIM chunks
    uint8_t ChunkId[4];                          // the chunk being read
    int32_t Failure;                             // 0, a message number, or IFF_FAIL_SHOWN
    int32_t Damage;                              // the picture is kept; the message to show
};

// ---- Small helpers ----

uint32_t BigEndianU32(const uint8_t* b)
{
    return (uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3];
}

const char* ChunkIdText(const uint8_t* id)
{
    static char text[5];
    for (int i = 0; i < 4; i++) text[i] = (char)(id[i] >= 32 && id[i] < 127 ? id[i] : '?');
    text[4] = 0;
    return text;
}

static int SeekIff(FILE* stream, int64_t offset)
{
#if defined(_WIN32)
    return _fseeki64(stream, offset, SEEK_SET);
#else
    return fseeko(stream, (off_t)offset, SEEK_SET);
#endif
}

// Once the picture exists a file cut short keeps it: the rows not reached stay as made and
// the user is told. Every other failure gives no image.
static int Fail(IffReader* r, int32_t message)
{
    if (message == IFF_MSG_TRUNCATED && r->Image && !r->ColorMapOnly) {
        if (!r->Damage) r->Damage = message;
        return 1;
    }
    if (!r->Failure) r->Failure = message;
    return 1;
}

int ReadIffBitmapHeader(FILE* stream, IffBitmapHeader* h)
{
    h->Width = FileReadU16(stream);
    h->Height = FileReadU16(stream);
    h->X = (int16_t)FileReadU16(stream);
    h->Y = (int16_t)FileReadU16(stream);
    h->Planes = FileReadU8(stream);
    h->Masking = FileReadU8(stream);
    h->Compression = FileReadU8(stream);
    h->Pad = FileReadU8(stream);
    h->Transparent = FileReadU16(stream);
    h->XAspect = FileReadU8(stream);
    h->YAspect = FileReadU8(stream);
    h->PageWidth = (int16_t)FileReadU16(stream);
    h->PageHeight = (int16_t)FileReadU16(stream);
    return feof(stream) || ferror(stream) ? 1 : 0;
}

int WriteIffBitmapHeader(FILE* stream, const IffBitmapHeader* h)
{
    int ok = FileWriteU16(h->Width, stream) && FileWriteU16(h->Height, stream) &&
             FileWriteU16((uint16_t)h->X, stream) && FileWriteU16((uint16_t)h->Y, stream) &&
             FileWriteU8(h->Planes, stream) && FileWriteU8(h->Masking, stream) && FileWriteU8(h->Compression, stream) &&
             FileWriteU8(h->Pad, stream) && FileWriteU16(h->Transparent, stream) && FileWriteU8(h->XAspect, stream) &&
             FileWriteU8(h->YAspect, stream) && FileWriteU16((uint16_t)h->PageWidth, stream) &&
             FileWriteU16((uint16_t)h->PageHeight, stream);
    return ok ? 0 : 1;
}

// ---- Plane rows ----

static void FreePlaneBuffers(IffReader* r)
{
    for (int32_t i = 0; i < r->PlaneRowCount; i++) FileMemFree(r->IffPlaneRows[i]);
    memset(r->IffPlaneRows, 0, sizeof r->IffPlaneRows);
    r->PlaneRowCount = 0;
}

// max(8, planes) rows and one for the mask plane. 0, or 1 with every row freed again.
static int AllocPlaneBuffers(IffReader* r, uint32_t bytes)
{
    int32_t count = (r->Planes > 8 ? r->Planes : 8) + 1;
    for (int32_t i = 0; i < count; i++) {
        r->IffPlaneRows[i] = (uint8_t*)FileMemAlloc(bytes, 12004 + i);
        if (!r->IffPlaneRows[i]) {
            FreePlaneBuffers(r);
            return 1;
        }
        r->PlaneRowCount = i + 1;
    }
    return 0;
}

// One packed plane row, reading at most budget bytes: the bytes consumed, -1 when the chunk
// or the file ended first. Bytes a packet makes beyond the row are dropped.
static int64_t ReadByteRun1PlaneRow(IffReader* r, uint8_t* row, int64_t budget)
{
    int32_t need = r->PlaneRowBytes, produced = 0;
    int64_t used = 0;
    while (produced < need) {
        int c = used < budget ? getc(r->Stream) : EOF;
        if (c == EOF) return -1;
        used++;
        int32_t n = (int8_t)c;
        if (n == -128) continue;
        int32_t count = n >= 0 ? n + 1 : 1 - n;
        int repeat = n < 0 ? getc(r->Stream) : 0;
        if (n < 0 && (used >= budget || repeat == EOF)) return -1;
        if (n < 0) used++;
        for (int32_t i = 0; i < count; i++) {
            int v = repeat;
            if (n >= 0) {
                v = used < budget ? getc(r->Stream) : EOF;
                if (v == EOF) return -1;
                used++;
            }
            if (produced < need) row[produced++] = (uint8_t)v;
        }
    }
    return used;
}

static int64_t ReadRawPlaneRow(IffReader* r, uint8_t* row, int64_t budget)
{
    if (r->PlaneRowBytes > budget || FileReadExact(row, (uint32_t)r->PlaneRowBytes, r->Stream)) return -1;
    return r->PlaneRowBytes;
}

// Bit p of the value of pixel x comes from plane row p.
static uint32_t PlaneValue(const IffReader* r, int32_t x, int32_t first, int32_t count)
{
    int32_t byte = x >> 3, shift = 7 - (x & 7);
    uint32_t v = 0;
    for (int32_t p = 0; p < count; p++) v |= (uint32_t)((r->IffPlaneRows[first + p][byte] >> shift) & 1) << p;
    return v;
}

static uint8_t* CurrentRow(IffReader* r)
{
    return ImagePixel(r->Image, 0, r->Row);
}

static void NextRow(IffReader* r)
{
    r->Row++;
    StepProgress(r->Row);
}

// ---- Row decoders ----

static void SetPixel(uint8_t* p, uint32_t red, uint32_t green, uint32_t blue)
{
    p[0] = (uint8_t)red;
    p[1] = (uint8_t)green;
    p[2] = (uint8_t)blue;
}

// A VORL cookie row's colour values: pairs of pixels from 16 on fill a bank of VorlPalette.
static int StoreVorlCookieValue(IffReader* r, int32_t x, uint32_t v, uint32_t* high)
{
    if (v > 15) return Fail(r, IFF_MSG_REFUSED);
    if ((x & 1) == 0) {
        *high = v;
        return 0;
    }
    if (x >= (r->VorlMode == VORL_HAM ? 376 : 400)) return 0;
    int32_t entry = (x - 17) / 6 + r->VorlBank * 64;
    if (entry < 256) r->VorlPalette[((x - 17) % 6) / 2][entry] = (uint8_t)(*high * 16 + v);
    return 0;
}

// An image row of an active VORL picture: pixel pairs form one colour value each.
static int DecodeVorlPixel(IffReader* r, uint8_t* row, int32_t x, uint32_t v, uint32_t* high, uint8_t* held)
{
    if (v > 15) return Fail(r, IFF_MSG_REFUSED);
    if ((x & 1) == 0) {
        *high = v;
        return 0;
    }
    uint32_t value = *high * 16 + v, c = value / 64, d = value % 64, widened = d * 4 + d / 16;
    if (r->VorlMode == VORL_REG) {
        for (int i = 0; i < 3; i++) held[i] = r->VorlPalette[i][value];
    } else if (c == 0) {
        for (int i = 0; i < 3; i++) held[i] = r->VorlPalette[i][d];
    } else {
        held[c == 2 ? 0 : c == 3 ? 1 : 2] = (uint8_t)widened;
    }
    uint8_t* p = row + x * 4;
    SetPixel(p, held[0], held[1], held[2]);
    if (x == 1) SetPixel(p - 4, held[0], held[1], held[2]);
    else SetPixel(p - 4, (held[0] + p[-8]) / 2, (held[1] + p[-7]) / 2, (held[2] + p[-6]) / 2);
    return 0;
}

// Called once the cookie row ended: painted in entry 0, the bank moves on.
static void FinishVorlCookieRow(IffReader* r, uint8_t* row)
{
    LogPrintf("VORL %s cookie found\n", r->VorlMode == VORL_HAM ? "HAM" : "REG");
    r->VorlBank = r->VorlMode == VORL_REG ? r->VorlBank + 1 : 0;
    for (int32_t x = 0; x < r->Width; x++)
        SetPixel(row + x * 4, r->VorlPalette[0][0], r->VorlPalette[1][0], r->VorlPalette[2][0]);
}

// Palette rows (planes <= 8, not HAM) with the VORL rules. 0, or 1 on a value VORL cannot hold.
static int DecodePaletteRow(IffReader* r)
{
    uint8_t* row = CurrentRow(r);
    const ImageRecord* image = r->Image;
    uint8_t held[3] = {r->VorlPalette[0][0], r->VorlPalette[1][0], r->VorlPalette[2][0]};
    int32_t candidate = 1, allZero = 1;
    uint32_t high = 0;
    for (int32_t x = 0; x < r->Width; x++) {
        uint32_t v = PlaneValue(r, x, 0, r->Planes);
        if (v) allZero = 0;
        if (candidate && x < 15 && v != VorlCookie[x]) candidate = 0;
        if (candidate && x == 15) {
            if (v == 4) r->VorlMode = VORL_REG;
            if (v == 8) r->VorlMode = VORL_HAM;
            r->VorlActive = 1;
        }
        if (candidate && x > 15 && StoreVorlCookieValue(r, x, v, &high)) return 1;
        if (!r->VorlActive)
            SetPixel(row + x * 4, image->PaletteRed[v], image->PaletteGreen[v], image->PaletteBlue[v]);
        else if (!candidate && DecodeVorlPixel(r, row, x, v, &high, held))
            return 1;
    }
    // A cookie row is at least 16 pixels wide: its 16th pixel gives the mode.
    if (candidate && r->Width > 15) FinishVorlCookieRow(r, row);
    else r->VorlBank = 0;
    if (r->VorlActive && allZero) r->VorlActive = 0;
    NextRow(r);
    return 0;
}

static void DecodeHamRow(IffReader* r)
{
    uint8_t* row = CurrentRow(r);
    const ImageRecord* image = r->Image;
    int32_t dataBits = r->Planes == 8 ? 6 : 4;
    uint32_t mask = (1u << dataBits) - 1;
    uint8_t held[3] = {image->PaletteRed[0], image->PaletteGreen[0], image->PaletteBlue[0]};
    for (int32_t x = 0; x < r->Width; x++) {
        uint32_t v = PlaneValue(r, x, 0, r->Planes), data = v & mask, control = v >> dataBits;
        if (control == 0) {
            held[0] = image->PaletteRed[data];
            held[1] = image->PaletteGreen[data];
            held[2] = image->PaletteBlue[data];
        } else {
            held[control == 2 ? 0 : control == 3 ? 1 : 2] = (uint8_t)(dataBits == 4 ? data * 17 : data * 4 + data / 16);
        }
        SetPixel(row + x * 4, held[0], held[1], held[2]);
    }
    NextRow(r);
}

// A plane index brought into 0..n-1 by adding n (planes / 3 >= 3, so at most three times).
static int32_t WrapPlaneIndex(int32_t index, int32_t n)
{
    while (index < 0) index += n;
    return index;
}

// Deep rows: n = planes / 3 bits per component, widened by repeating their top bits.
static void DecodeDeepRow(IffReader* r)
{
    uint8_t* row = CurrentRow(r);
    int32_t n = r->Planes / 3;
    int32_t source[8];
    for (int32_t k = 0; k < 8; k++) source[k] = WrapPlaneIndex(n - 8 + k, n);
    for (int32_t x = 0; x < r->Width; x++) {
        int32_t byte = x >> 3, shift = 7 - (x & 7);
        for (int32_t c = 0; c < 3; c++) {
            uint32_t v = 0;
            for (int32_t k = 0; k < 8; k++) v |= (uint32_t)((r->IffPlaneRows[c * n + source[k]][byte] >> shift) & 1) << k;
            row[x * 4 + c] = (uint8_t)v;
        }
    }
    NextRow(r);
}

static void DecodeToasterRow(IffReader* r)
{
    SplitFramestorePlanes(r->FsOdd, r->FsEven, r->Width, r->IffPlaneRows);
    DecodeFramestoreRow(r->FsTables, r->FsOdd, r->FsEven, CurrentRow(r), r->Width, r->Row);
    NextRow(r);
}

// ---- Chunks ----

static void SetAspect(IffBitmapHeader* h, uint8_t x, uint8_t y)
{
    h->XAspect = x;
    h->YAspect = y;
    LogPrintf("Aspect adjusted to : %d / %d\n", x, y);
}

// Television frame sizes stored with square or 10/11 pixels get their usual pixel aspects.
static void CorrectIffAspect(IffBitmapHeader* h)
{
    int32_t w = h->Width, ht = h->Height, x = h->XAspect, y = h->YAspect;
    int tall = ht >= 392 && ht <= 482, wide = w >= 640 && w <= 768;
    if ((x == 10 && y == 11) || (x == 1 && y == 1)) {
        if (w >= 320 && w <= 392 && tall) SetAspect(h, 88, 52);
        else if (wide && ht >= 192 && ht <= 200) SetAspect(h, 44, 104);
        else if (wide && tall) SetAspect(h, 44, 52);
    } else if (((x == 88 && y == 52) || (x == 20 && y == 11)) && wide && tall) {
        SetAspect(h, 44, 52);
    }
}

static void LogBitmapHeader(const IffBitmapHeader* h, uint32_t size)
{
    LogPrintf("This is a bitmap header.\n");
    LogPrintf("BMHD size: %ld , Chunk size = %ld\n", (long)size, (long)(size + (size & 1)));
    LogPrintf("Width : %ld , Height   : %ld\n", (long)h->Width, (long)h->Height);
    LogPrintf("PositionX: %ld , PositionY : %ld\n", (long)h->X, (long)h->Y);
    LogPrintf("N planes: %d, Masking: %d, Compress: %d, Display: %02X\n", h->Planes, h->Masking, h->Compression,
              h->Pad);
    if (h->Compression == 0) LogPrintf("No compression.\n");
    if (h->Compression == 1) LogPrintf("Run length encoding.\n");
    LogPrintf("Trans col: %ld\n", (long)h->Transparent);
    LogPrintf("Aspect ratio (X / Y) : %d / %d\n", h->XAspect, h->YAspect);
    LogPrintf("Source W : %d , Source H : %d\n", h->PageWidth, h->PageHeight);
}

// The image of the BMHD, locked, with its resolution and names.
static int MakeIffImage(IffReader* r)
{
    const IffBitmapHeader* h = &r->Header;
    if (AllocPlaneBuffers(r, (uint32_t)((h->Width + 15) / 16 * 4 + 16))) {
        ShowMessage("Not enough memory for planes.", nullptr);
        return Fail(r, IFF_FAIL_SHOWN);
    }
    // A size no image can have is said as such, with the file's name.
    if (LoaderRefusesSize(h->Width, h->Height)) return Fail(r, IFF_MSG_NO_MEMORY);
    r->Image = LoaderCreateImage(h->Width, h->Height, "iiff", 0);
    if (!r->Image) {
        ShowMessage("Not enough memory for IFF image.", nullptr);
        return Fail(r, IFF_FAIL_SHOWN);
    }
    if (ImageLock(r->Image)) {
        ShowMessage("Not enough real memory for IFF image.", nullptr);
        return Fail(r, IFF_FAIL_SHOWN);
    }
    r->Locked = 1;
    ImageRecord* image = r->Image;
    image->FileType = FILETYPE_IFF;
    BeginProgress("Reading IFF", h->Height, 5);
    r->Progress = 1;
    if (h->XAspect && h->YAspect) {
        int32_t scale = h->XAspect < 10 && h->YAspect < 10 ? 100 : 1;
        image->XResNum = h->YAspect * scale;
        image->YResNum = h->XAspect * scale;
        image->XResDen = image->YResDen = 1;
    }
    if (!r->Toaster) snprintf(image->FormatName, sizeof image->FormatName, "IFF/ILBM");
    image->BitsPerPixel = (uint16_t)h->Planes;
    return 0;
}

// The bytes after the bitmap header against the least its rows can take: every byte of each
// plane row, two per 128 of them packed; in a TRIM form a byte per block of 16 x 16 pixels.
// (A pixel chunk that starts inside the form is read to its own end, so the file's end counts.)
static bool IffHoldsTooLittle(const IffReader* r, uint32_t bmhdSize)
{
    const IffBitmapHeader* h = &r->Header;
    int64_t end = r->FileSize >= 0 ? r->FileSize : r->Limit;
    int64_t held = end - (r->Position + 8 + bmhdSize + (bmhdSize & 1));
    int64_t planeRows = r->Planes + (h->Masking == 1 ? 1 : 0);
    int64_t row = planeRows * (h->Compression ? (r->PlaneRowBytes + 127) / 128 * 2 : r->PlaneRowBytes);
    int64_t picture = row * h->Height;
    if (r->TrimForm) {
        int64_t across = (h->Width + 15) / 16;
        row = 1 + across;
        picture = 1 + across * ((h->Height + 15) / 16);
    }
    return LoaderHoldsTooLittle(held, row, picture);
}

static int ReadBmhdChunk(IffReader* r, uint32_t size)
{
    if (r->HaveHeader) return 0;
    if (size < IFF_BMHD_SIZE) return Fail(r, IFF_MSG_REFUSED);
    IffBitmapHeader* h = &r->Header;
    if (ReadIffBitmapHeader(r->Stream, h)) return Fail(r, IFF_MSG_TRUNCATED);
    LogBitmapHeader(h, size);
    r->HaveHeader = 1;
    CorrectIffAspect(h);
    r->Width = h->Width;
    r->Height = h->Height;
    r->Planes = h->Planes;
    r->PlaneRowBytes = (h->Width + 15) / 16 * 2;
    if (h->Width == 0 || h->Height == 0) {
        r->ColorMapOnly = 1;
        return 0;
    }
    if (h->Planes == 0 || h->Planes > IFF_MAX_PLANES) return Fail(r, IFF_MSG_REFUSED);
    // A size that cannot be held is said as such; a file that cannot hold the rows is truncated.
    if (ImageSizeFits(h->Width, h->Height) && IffHoldsTooLittle(r, size)) return Fail(r, IFF_MSG_TRUNCATED);
    return MakeIffImage(r);
}

// Extra-Halfbrite: colours 32..63 are colours 0..31 at half brightness.
static void ApplyHalfBrite(ImageRecord* image)
{
    for (int32_t i = 0; i < 32; i++) {
        image->PaletteRed[32 + i] = image->PaletteRed[i] >> 1;
        image->PaletteGreen[32 + i] = image->PaletteGreen[i] >> 1;
        image->PaletteBlue[32 + i] = image->PaletteBlue[i] >> 1;
    }
}

static int ReadCamgChunk(IffReader* r, uint32_t size)
{
    if (size < 4) return 0;
    uint32_t mode = FileReadU32(r->Stream);
    LogPrintf("CAMG file type %08lX\n", (unsigned long)mode);
    LogPrintf("CAMG = Lace: %s  Ham: %s  HBrite: %s\n", mode & 0x4 ? "Yes" : "No ", mode & 0x800 ? "Yes" : "No ",
              mode & 0x80 ? "Yes" : "No ");
    r->HalfBrite = (mode & 0x80) != 0;
    if (r->HalfBrite && r->ColorCount > 0) ApplyHalfBrite(r->Image);
    return 0;
}

// A file of no picture size carries only its colour map: the colours become an n x 1 image.
static int MakeColorMapImage(IffReader* r, const uint8_t* rgb, int32_t count)
{
    r->Image = LoaderCreateImage(count, 1, "iiff", 0);
    if (!r->Image || ImageLock(r->Image)) {
        ShowMessage("Not enough memory for IFF image.", nullptr);
        return Fail(r, IFF_FAIL_SHOWN);
    }
    r->Locked = 1;
    r->Width = count;
    r->Height = 1;
    ImageRecord* image = r->Image;
    image->FileType = FILETYPE_IFF;
    image->BitsPerPixel = 8;
    snprintf(image->FormatName, sizeof image->FormatName, "IFF/ILBM");
    for (int32_t i = 0; i < count; i++) SetPixel(ImagePixel(image, i, 0), rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
    return 0;
}

static int ReadCmapChunk(IffReader* r, uint32_t size)
{
    if (!r->Image && !r->ColorMapOnly) return 0;
    int32_t n = (int32_t)(size / 3), stored = n < 256 ? n : 256;
    LogPrintf("CMAP size: %ld , Colors = %d , Chunk size = %ld\n", (long)size, n, (long)(size + (size & 1)));
    r->HamMode = (n == 16 && r->Planes == 6) || (n == 64 && r->Planes == 8);
    LogPrintf("HAM image: %s\n", r->HamMode ? "Yes" : "No");
    uint8_t* rgb = r->ChunkBuffer;
    if (FileReadExact(rgb, (uint32_t)stored * 3, r->Stream)) return Fail(r, IFF_MSG_TRUNCATED);
    if (!r->Image && stored > 0 && MakeColorMapImage(r, rgb, stored)) return 1;
    if (!r->Image) return 0;
    if (r->Planes <= 8) {
        for (int32_t i = 0; i < stored; i++) {
            r->Image->PaletteRed[i] = rgb[i * 3];
            r->Image->PaletteGreen[i] = rgb[i * 3 + 1];
            r->Image->PaletteBlue[i] = rgb[i * 3 + 2];
        }
    }
    r->ColorCount = n;
    if (r->HalfBrite && n > 0) ApplyHalfBrite(r->Image);
    return 0;
}

// Tables and line buffers of the framestore decoder; only 16-plane frames up to 1024 wide.
static int SetUpToasterDecoder(IffReader* r)
{
    if (r->Planes != FS_PLANES || r->Width > FS_MAX_READ_WIDTH) return Fail(r, IFF_MSG_REFUSED);
    r->FsTables = BuildFramestoreDecodeTables();
    r->FsOdd = (uint8_t*)MemAlloc(FS_MAX_READ_WIDTH, "opla");
    r->FsEven = (uint8_t*)MemAlloc(FS_MAX_READ_WIDTH, "epla");
    return r->FsTables && r->FsOdd && r->FsEven ? 0 : Fail(r, IFF_MSG_NO_MEMORY);
}

static void FreeToasterDecoder(IffReader* r)
{
    if (r->FsTables) MemFree(r->FsTables);
    if (r->FsOdd) MemFree(r->FsOdd);
    if (r->FsEven) MemFree(r->FsEven);
    r->FsTables = nullptr;
    r->FsOdd = r->FsEven = nullptr;
}

// The bit planes of one row, then the mask plane when masking is 1. -1 when the data ended.
static int64_t ReadPlaneRows(IffReader* r, int64_t budget)
{
    int32_t rows = r->Planes + (r->Header.Masking == 1 ? 1 : 0);
    int64_t used = 0;
    for (int32_t p = 0; p < rows; p++) {
        uint8_t* row = r->IffPlaneRows[p < r->Planes ? p : r->PlaneRowCount - 1];
        int64_t n = r->Header.Compression ? ReadByteRun1PlaneRow(r, row, budget - used)
                                          : ReadRawPlaneRow(r, row, budget - used);
        if (n < 0) return -1;
        used += n;
    }
    return used;
}

static int DecodeRow(IffReader* r)
{
    if (r->Toaster) DecodeToasterRow(r);
    else if (r->Planes > 8) DecodeDeepRow(r);
    else if (r->HamMode) DecodeHamRow(r);
    else return DecodePaletteRow(r);
    return 0;
}

// BODY and ABIT: the rows that are there, inside the chunk; a chunk that runs dry keeps them.
static int ReadBodyChunk(IffReader* r, uint32_t size)
{
    r->VorlActive = 0;
    LogPrintf("%s size: %ld , Chunk size = %ld\n", ChunkIdText(r->ChunkId), (long)size, (long)(size + (size & 1)));
    if (r->Toaster && SetUpToasterDecoder(r)) return 1;
    int64_t padded = (int64_t)size + (size & 1), consumed = 0;
    r->Row = 0;
    while (consumed < padded && r->Row < r->Height && !r->Failure) {
        int64_t n = ReadPlaneRows(r, padded - consumed);
        if (n < 0) return Fail(r, IFF_MSG_TRUNCATED);
        consumed += n;
        if (DecodeRow(r)) break;
    }
    if (r->Toaster) {
        snprintf(r->Image->FormatName, sizeof r->Image->FormatName, "Toaster FS");
        FreeToasterDecoder(r);
    }
    if (r->Row < r->Height && !r->Failure) return Fail(r, IFF_MSG_TRUNCATED);
    return r->Failure || r->Damage ? 1 : 0;
}

// A chunk cut short is decoded as far as its data goes; one whose buffer cannot be had is
// skipped (message 7) and the reading goes on.
static int ReadTrimDataChunk(IffReader* r, uint32_t size, int32_t kind)
{
    LogPrintf("This is the RGBT image.\n");
    int64_t there = r->FileSize >= 0 ? r->FileSize - (r->Position + 8) : (int64_t)size;
    uint32_t length = there < 0 ? 0 : there < (int64_t)size ? (uint32_t)there : size;
    uint8_t* data = length ? (uint8_t*)FileMemAlloc(length, 12003) : nullptr;
    if (length && !data) {
        ShowNumberedMessage(IFF_MSG_NO_MEMORY, 0);
        return 0;
    }
    if (length && FileReadInPieces(data, length, 1, r->Stream) != length) length = 0;
    int rc = DecodeTrimChunk(r->Image, data, length, kind);
    r->Image->FileType = FILETYPE_TRIM;
    if (data) FileMemFree(data);
    if (rc == TRIM_DECODE_OK && length < size) rc = TRIM_DECODE_SHORT;
    if (rc == TRIM_DECODE_SHORT) return Fail(r, IFF_MSG_TRUNCATED);
    if (rc == TRIM_DECODE_BAD) return Fail(r, IFF_MSG_REFUSED);
    return 0;   // no work buffer (its message shown): the chunk is skipped
}

static int ReadRgbtChunk(IffReader* r, uint32_t size) { return ReadTrimDataChunk(r, size, 3); }
static int ReadMonoChunk(IffReader* r, uint32_t size) { return ReadTrimDataChunk(r, size, 1); }
static int ReadRgbaChunk(IffReader* r, uint32_t size) { return ReadTrimDataChunk(r, size, 4); }

// A text chunk into the chunk buffer, terminated at its size; texts must fit the buffer.
static const char* ReadTextChunk(IffReader* r, uint32_t size)
{
    if (size >= IFF_CHUNK_BUFFER) {
        Fail(r, IFF_MSG_REFUSED);
        return nullptr;
    }
    if (FileReadExact(r->ChunkBuffer, size, r->Stream)) {
        Fail(r, IFF_MSG_TRUNCATED);
        return nullptr;
    }
    r->ChunkBuffer[size] = 0;
    return (const char*)r->ChunkBuffer;
}

static int ReadAnnoChunk(IffReader* r, uint32_t size)
{
    const char* text = ReadTextChunk(r, size);
    if (!text) return 1;
    LogPrintf("Annotation:\n");
    LogPrintf("%s\n", text);
    if (ImageAllocAnnotation(r->Image, size + 1) == 0) memcpy(r->Image->Annotation, text, (size_t)size + 1);
    return 0;
}

static int ReadAuthChunk(IffReader* r, uint32_t size)
{
    const char* text = ReadTextChunk(r, size);
    if (!text) return 1;
    LogPrintf("Author: %s\n", text);
    CopyText(r->Image->Author, text, 98);
    return 0;
}

static int ReadCopyrightChunk(IffReader* r, uint32_t size)
{
    const char* text = ReadTextChunk(r, size);
    if (!text) return 1;
    LogPrintf("Copyright: %s\n", text);
    CopyText(r->Image->Copyright, text, 98);
    return 0;
}

static int ReadDpiChunk(IffReader* r, uint32_t size)
{
    if (size < 4) return 0;
    int16_t x = (int16_t)FileReadU16(r->Stream), y = (int16_t)FileReadU16(r->Stream);
    if (x > 0) {
        r->Image->XResNum = x;
        r->Image->XResDen = 1;
    }
    if (y > 0) {
        r->Image->YResNum = y;
        r->Image->YResDen = 1;
    }
    return 0;
}

static int ReadPltpChunk(IffReader* r, uint32_t)
{
    r->Toaster = 1;
    LogPrintf("This is a TOASTER Framestore.\n");
    return 0;
}

// What a chunk needs before it is read; without it the chunk is skipped.
enum IffNeed {
    IFF_NEEDS_NOTHING = 0,
    IFF_NEEDS_IMAGE,     // the image, made by the BMHD (or a colour-map-only file's CMAP)
    IFF_NEEDS_PICTURE    // the image of a BMHD with a size: pixel data
};

// One row per chunk the reader acts on; every other chunk is skipped by its padded size.
struct IffChunkKind {
    char Id[5];
    int32_t Needs;        // IffNeed
    int (*Read)(IffReader* r, uint32_t size);
};
static const IffChunkKind IffChunkKinds[] = {
    // Id      Needs               Read
    {"BMHD",   IFF_NEEDS_NOTHING,  ReadBmhdChunk},
    {"CAMG",   IFF_NEEDS_IMAGE,    ReadCamgChunk},
    {"CMAP",   IFF_NEEDS_NOTHING,  ReadCmapChunk},
    {"BODY",   IFF_NEEDS_PICTURE,  ReadBodyChunk},
    {"ABIT",   IFF_NEEDS_PICTURE,  ReadBodyChunk},
    {"RGBT",   IFF_NEEDS_PICTURE,  ReadRgbtChunk},
    {"MONO",   IFF_NEEDS_PICTURE,  ReadMonoChunk},
    {"RGBA",   IFF_NEEDS_PICTURE,  ReadRgbaChunk},
    {"ANNO",   IFF_NEEDS_IMAGE,    ReadAnnoChunk},
    {"AUTH",   IFF_NEEDS_IMAGE,    ReadAuthChunk},
    {"(c) ",   IFF_NEEDS_IMAGE,    ReadCopyrightChunk},
    {"DPI ",   IFF_NEEDS_IMAGE,    ReadDpiChunk},
    {"PLTP",   IFF_NEEDS_NOTHING,  ReadPltpChunk},
};

static int ChunkCanBeRead(const IffReader* r, const IffChunkKind* kind)
{
    if (kind->Needs == IFF_NEEDS_IMAGE) return r->Image != nullptr;
    if (kind->Needs == IFF_NEEDS_PICTURE) return r->Image != nullptr && !r->ColorMapOnly;
    return 1;
}

static const IffChunkKind* FindChunkKind(const uint8_t* id)
{
    char text[5] = {(char)id[0], (char)id[1], (char)id[2], (char)id[3], 0};
    for (const IffChunkKind& kind : IffChunkKinds)
        if (CompareChunkId(kind.Id, text) == 0) return &kind;
    return nullptr;
}

// The container header; 0 when its chunks are to be walked.
static int ReadIffContainer(IffReader* r)
{
    uint8_t id[4], type[4];
    if (FileReadExact(id, 4, r->Stream)) return 1;
    if (memcmp(id, "FORM", 4) != 0 && memcmp(id, "LIST", 4) != 0 && memcmp(id, "CAT ", 4) != 0) return 1;
    int64_t size = FileReadU32(r->Stream);
    r->Limit = r->FileSize >= 0 && r->FileSize < size ? r->FileSize : size;
    if (FileReadExact(type, 4, r->Stream)) return 1;
    if (memcmp(type, "ACBM", 4) == 0) LogPrintf("This is an ACBM format header\n");
    int trim = memcmp(type, "TRIM", 4) == 0;
    r->TrimForm = trim;
    if (!trim && memcmp(type, "ILBM", 4) != 0) return 1;
    LogPrintf(trim ? "This is a TRIM format header\n" : "This is an Interleaved Bit Map\n");
    r->Position = 12;
    return 0;
}

static void WalkIffChunks(IffReader* r)
{
    while (r->Position < r->Limit && !r->Failure) {
        uint8_t id[4], sizeBytes[4];
        if (FileReadExact(id, 4, r->Stream) || FileReadExact(sizeBytes, 4, r->Stream)) {
            // Bytes left over after a picture are no damage; the end of a file before one is.
            if (!r->Image) LoaderNoteFailure(LOADFAIL_TRUNCATED);
            break;
        }
        uint32_t size = BigEndianU32(sizeBytes);
        LogPrintf("Chunk : %s\n", ChunkIdText(id));
        const IffChunkKind* kind = FindChunkKind(id);
        memcpy(r->ChunkId, id, 4);
        if (kind && ChunkCanBeRead(r, kind)) kind->Read(r, size);
        r->Position += 8 + (int64_t)size + (size & 1);
        bool pastEnd = r->FileSize >= 0 && r->Position - (size & 1) > r->FileSize;
        if (pastEnd && !r->Image) LoaderNoteFailure(LOADFAIL_TRUNCATED);
        if (SeekIff(r->Stream, r->Position)) break;
    }
}

static ImageRecord* FinishIff(IffReader* r)
{
    fclose(r->Stream);
    FreePlaneBuffers(r);
    FreeToasterDecoder(r);
    if (r->Progress) EndProgress();
    if (r->Image && r->Locked) ImageUnlock(r->Image);
    // Another form type, a list of forms, a form without a bitmap header: not a picture of
    // ours, which the loader says (unless the file ended first). A bitmap header that made no
    // picture is refused.
    if (!r->Image && !r->Failure && r->HaveHeader) r->Failure = IFF_MSG_REFUSED;
    if (!r->Image && !r->Failure) LoaderNoteFailure(LOADFAIL_NOT_THIS_TYPE);
    if (r->Failure > 0) ShowNumberedMessage2(r->Failure, 0, r->Path);
    if (!r->Failure && r->Damage && r->Image) ShowNumberedMessage2(r->Damage, 0, r->Path);
    if (r->Failure && r->Image) {
        ImageDestroy(r->Image);
        r->Image = nullptr;
    }
    FileMemFree(r->ChunkBuffer);
    FileMemFree(r->WorkBuffer);
    return r->Image;
}

ImageRecord* ReadIff(FILE* stream, const char* path)
{
    if (!stream) return nullptr;
    IffReader reader;
    IffReader* r = &reader;
    memset(r, 0, sizeof *r);
    r->Stream = stream;
    r->Path = path ? path : "";
    ByteOrderReset();
    FileIsBigEndian = 1;
    r->ChunkBuffer = (uint8_t*)FileMemAlloc(IFF_CHUNK_BUFFER, 12001);
    r->WorkBuffer = r->ChunkBuffer ? (uint8_t*)FileMemAlloc(IFF_WORK_BUFFER, 12002) : nullptr;
    if (!r->WorkBuffer) {
        ShowMessage(r->ChunkBuffer ? "Not enough memory in IFF read (2)" : "Not enough memory in IFF read (1)", nullptr);
        if (r->ChunkBuffer) FileMemFree(r->ChunkBuffer);
        fclose(stream);
        return nullptr;
    }
    r->FileSize = FileLength(stream);
    SeekIff(stream, 0);
    if (ReadIffContainer(r) == 0)
        WalkIffChunks(r);
    else if (feof(stream))
        LoaderNoteFailure(LOADFAIL_TRUNCATED);
    return FinishIff(r);
}
