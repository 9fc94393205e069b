// USGS Digital Elevation Models in their ASCII form: a type A header and 1201 type B profiles
// of 1201 elevations each become a 1201 x 1201 grey height image, north at the top. The file
// is read whole into memory (capped) and scanned by three field readers that stop at its end:
// a header cut short gives nothing, profiles cut short the part read; at most 1201 profiles are
// ever stored, whatever the column identifiers say. In the fixed-length form the profiles start
// at the second 1024-byte record, past any later fields of the header.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/host.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/text.h"
#include "ops/geometry/geometryops.h"
#include "display/views.h"
#include "imagefiles/filetypes.h"
#include "imagefiles/loadcmds.h"
#include "opframework/opstate.h"
#include "scene3d/terrain.h"
#include "services/progress.h"
#include "display/displaysettings.h"
#include "scene3d/scenesettings.h"

enum {
    DEM_SIZE = 1201,                     // elevations per profile and profiles per file
    DEM_NAME_FIELD = 144,
    DEM_RECORD = 1024,                   // a type A record in the fixed-length form
    DEM_TOKEN_MAX = 63,
    DEM_FILE_MAX = 64 * 1024 * 1024      // a 1201 x 1201 file is about 9 MB
};

// The file in memory with a read position; Ended is set once a reader wanted more than it has.
struct DemSource {
    const uint8_t* Data;
    size_t Size, At;
    int Ended;
};

static int IsDemSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The next byte, or -1 at the end (which marks the source as ended).
static int DemGet(DemSource* s)
{
    if (s->At >= s->Size) {
        s->Ended = 1;
        return -1;
    }
    return s->Data[s->At++];
}

static int DemSkipSpace(DemSource* s)
{
    int c;
    do c = DemGet(s);
    while (c >= 0 && IsDemSpace(c));
    return c;
}

// One character's digit value, else 0 (a two-digit code leaves its second digit behind).
static int32_t DemReadDigit(DemSource* s)
{
    int c = DemSkipSpace(s);
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

static const char DemSpaces[] = " \t\n\v\f\r";

// A decimal integer token: sign, digits, stopping at the first other character; 0 without a
// digit. A token longer than 63 characters is read to its end and only its first 63 count.
// The blank after the token is taken with it. The text is scanned by the C library's span
// functions (the data ends in a zero byte; a zero inside a token is part of it): the profiles
// are most of a file, and a loop of calls per character was most of the reading.
static int32_t DemReadInt(DemSource* s)
{
    const char* text = (const char*)s->Data;
    size_t at = s->At;
    if (at < s->Size) at += strspn(text + at, DemSpaces);
    size_t begin = at;
    while (at < s->Size) {
        at += strcspn(text + at, DemSpaces);
        if (at >= s->Size || text[at] != 0) break;
        at++;
    }
    size_t end = std::min(at, begin + DEM_TOKEN_MAX);
    if (at >= s->Size) {
        s->At = s->Size;
        s->Ended = 1;
    } else {
        s->At = at + 1;
    }
    size_t i = begin;
    int negative = 0;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t v = 0;
    for (; i < end && text[i] >= '0' && text[i] <= '9'; i++)
        if (v < 4000000000LL) v = v * 10 + (text[i] - '0');
    if (negative) v = -v;
    return (int32_t)(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
}

// A number in Fortran's forms: digits, signs, a point and an exponent letter (D read as E);
// a blank after it has begun or any other character ends it, and two exponent digits do.
static double DemReadFloat(DemSource* s)
{
    char token[DEM_TOKEN_MAX + 1];
    int n = 0, exponentDigits = -1;
    int c = DemGet(s);
    while (c == ' ') c = DemGet(s);
    for (; c >= 0; c = DemGet(s)) {
        int digit = c >= '0' && c <= '9';
        if (c == 'D' || c == 'd' || c == 'E' || c == 'e') {
            c = 'E';
            exponentDigits = 0;
        } else if (!digit && c != '+' && c != '-' && c != '.') {
            break;
        }
        if (n >= DEM_TOKEN_MAX) return 0.0;
        token[n++] = (char)c;
        if (digit && exponentDigits >= 0 && ++exponentDigits == 2) break;
    }
    token[n] = 0;
    char* end;
    double v = strtod(token, &end);
    return end == token || !std::isfinite(v) ? 0.0 : v;
}

static void DemNote(const char* text)
{
    Host.MessageBox(text, "Note!", HOSTICON_INFO);
}

// The message with the number in its "=[%d]".
#define DEM_NOTE_NUMBER(format, number)                          \
    do {                                                          \
        char message_[160];                                       \
        snprintf(message_, sizeof message_, format, (int)(number)); \
        DemNote(message_);                                        \
    } while (0)

// The message with the file's path in its "[%s]".
#define DEM_NOTE_PATH(format, path)                               \
    do {                                                          \
        char message_[QV_MAX_PATH + 128];                         \
        snprintf(message_, sizeof message_, format, path);        \
        DemNote(message_);                                        \
    } while (0)

// The type A fields up to the column count. 0; 1 after a message.
struct DemHeader {
    double Min;
    float Scale;
    int32_t Columns;
};

static int ReadDemHeader(DemSource* s, DemHeader* h)
{
    s->At = std::min<size_t>(DEM_NAME_FIELD, s->Size);   // the name: not used
    if (s->Size < DEM_NAME_FIELD) s->Ended = 1;
    for (int i = 0; i < 4; i++) DemReadDigit(s);
    for (int i = 0; i < 15; i++) DemReadFloat(s);
    for (int i = 0; i < 2; i++) DemReadDigit(s);
    int32_t sides = DemReadInt(s);
    if (s->Ended) return DemNote("DEM header cut short... can't read"), 1;
    if (sides != 4) {
        DEM_NOTE_NUMBER("polygon not 4-sided... can't read =[%d]", sides);
        return 1;
    }
    for (int i = 0; i < 8; i++) DemReadFloat(s);
    double low = DemReadFloat(s), high = DemReadFloat(s);
    int64_t range = (int64_t)std::max(-9.0e18, std::min(9.0e18, std::trunc(high - low)));
    DemReadFloat(s);
    DemReadDigit(s);
    for (int i = 0; i < 3; i++) DemReadFloat(s);
    DemReadInt(s);
    int32_t columns = DemReadInt(s);
    if (s->Ended) return DemNote("DEM header cut short... can't read"), 1;
    // A record of fixed 1024 bytes (no line end in it) may hold later fields after the column
    // count; the first profile starts with the next record.
    if (s->At <= DEM_RECORD && s->Size >= DEM_RECORD && !memchr(s->Data, '\n', DEM_RECORD) &&
        !memchr(s->Data, '\r', DEM_RECORD))
        s->At = DEM_RECORD;
    if (range == 0) return DemNote("Elevation range is zero... can't read"), 1;
    if (columns != DEM_SIZE) {
        DEM_NOTE_NUMBER("not 1201 columns wide... can't read =[%d]", columns);
        return 1;
    }
    h->Min = low;
    h->Scale = (float)(255.0 / (double)range);
    h->Columns = columns;
    return 0;
}

// The grey of an elevation: trunc(trunc(e - min) * scale) in single precision, its low 8 bits.
static uint8_t DemGrey(int32_t e, const DemHeader& h)
{
    float above = (float)e - (float)h.Min;
    int64_t whole = TerrainInt(std::max(-2.0e9f, std::min(2.0e9f, above)));
    float v = (float)whole * h.Scale;
    return (uint8_t)((int64_t)std::trunc(std::isfinite(v) ? std::max(-9.0e18f, std::min(9.0e18f, v)) : 0.0f) & 0xFF);
}

// Profiles into the locked image from the first header's (row, column, m) on. *columns gets
// the profiles read whole, *rows the elevations of the one cut short (from the bottom up).
static void ReadDemProfiles(DemSource* s, ImageRecord* image, const DemHeader& h, int32_t column, int32_t m,
                            int32_t* columns, int32_t* rows)
{
    const int32_t width = m;
    *columns = *rows = 0;
    BeginProgress("Loading DEM", 100, 2);
    for (int32_t p = 0; p < DEM_SIZE; p++) {
        if (p % (DEM_SIZE / 100) == 0) StepProgress(p / (DEM_SIZE / 100));
        DemReadInt(s);
        for (int i = 0; i < 5; i++) DemReadFloat(s);
        int32_t k = 0;
        for (; k < m && !s->Ended; k++) {
            int32_t e = DemReadInt(s);
            if (s->Ended) break;
            uint8_t* px = ImagePixel(image, p, DEM_SIZE - 1 - k);
            px[0] = px[1] = px[2] = DemGrey(e, h);
            px[3] = 255;
        }
        if (s->Ended) {
            *rows = k;
            DEM_NOTE_NUMBER("DEM file ends early... read =[%d] profiles", p);
            break;
        }
        *columns = p + 1;
        if (column >= h.Columns) break;
        DemReadInt(s);
        column = DemReadInt(s);
        m = DemReadInt(s);
        if (s->Ended) break;   // nothing follows the last profile: the file is whole
        if (m != width) {
            DEM_NOTE_NUMBER("nonlinear DEM record... can't finish reading =[%d] profile width", m);
            break;
        }
    }
    EndProgress();
}

struct DemBlackRow {
    uint8_t Bytes[DEM_SIZE * 4];
    constexpr DemBlackRow() : Bytes()
    {
        for (int i = 0; i < DEM_SIZE; i++) Bytes[4 * i + 3] = 255;
    }
};

// What the file did not reach is opaque black, as in a new image: the image is made without
// its fill, which most of a whole file would overwrite.
static void DemBlackRest(ImageRecord* image, int32_t columns, int32_t rows)
{
    static constexpr DemBlackRow black;
    for (int32_t y = 0; y < DEM_SIZE; y++) {
        int32_t from = columns + (y >= DEM_SIZE - rows ? 1 : 0);
        if (from < DEM_SIZE) memcpy(ImagePixel(image, from, y), black.Bytes, (size_t)(DEM_SIZE - from) * 4);
    }
}

ImageRecord* ReadUsgsDem(const char* path, const char* name)
{
    FILE* f = fopen(path, "rb");
    if (!f) {
        DEM_NOTE_PATH("could not open [%s]", path);
        return nullptr;
    }
    uint8_t* data = nullptr;
    long size = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
    if (size >= 0 && size <= DEM_FILE_MAX && fseek(f, 0, SEEK_SET) == 0) {
        data = (uint8_t*)MemAlloc((uint32_t)size + 1, "dem");
        if (data && fread(data, 1, (size_t)size, f) != (size_t)size) {
            MemFree(data);
            data = nullptr;
        }
        if (data) data[size] = 0;   // where the span scans stop
    }
    fclose(f);
    if (!data) {
        DEM_NOTE_PATH("could not open [%s]", path);
        return nullptr;
    }
    DemSource s = {data, (size_t)size, 0, 0};
    ImageRecord* image = nullptr;
    DemHeader h = {};
    if (s.Size >= 14 && memcmp(data, "Vista DEM File", 14) == 0) {
        DEM_NOTE_PATH("[%s] is not a DEM - it's another program's binary landscape file.", path);
    } else if (ReadDemHeader(&s, &h) == 0) {
        DemReadInt(&s);
        int32_t column = DemReadInt(&s), m = DemReadInt(&s);
        if (s.Ended)
            DemNote("DEM header cut short... can't read");
        else if (m != DEM_SIZE)
            DEM_NOTE_NUMBER("not 1201 rows wide... can't read =[%d]", m);
        else if (!(image = ImageCreateForCopy(DEM_SIZE, DEM_SIZE, name)))
            DemNote("can't allocate image structure (low memory?)");
        else if (ImageLock(image)) {
            ImageDestroy(image);
            image = nullptr;
            DemNote("can't de-virtualize image memory (low memory?)");
        } else {
            CopyText(image->Name, name, (int32_t)sizeof image->Name - 1);
            int32_t columns, rows;
            ReadDemProfiles(&s, image, h, column, m, &columns, &rows);
            DemBlackRest(image, columns, rows);
            ImageUnlock(image);
        }
    }
    MemFree(data);
    return image;
}

static const char DemFilter[] = "USGS DEMs (*.dem)\0*.dem\0";

int LoadDemCommand(void)
{
    static char name[QV_MAX_PATH], extension[QV_MAX_PATH] = "dem";
    char path[DIALOG_PATH_SIZE + 2] = "";
    MakePath(DEMPath, name, extension, path);
    if (ImageFileDialog(path, DEMPath, name, extension, "Load Image", DemFilter, 0, 0, 0)) return 1;
    char imageName[2 * QV_MAX_PATH + 2];
    if (extension[0])
        snprintf(imageName, sizeof imageName, "%s.%s", name, extension);
    else
        snprintf(imageName, sizeof imageName, "%s", name);
    ImageRecord* image = ReadUsgsDem(path, imageName);
    if (!image) return 0;
    SourceImage = image;
    if (ImageAddAndView(image, 1)) {
        SourceImage = nullptr;
        ImageDestroy(image);
        return 0;
    }
    // The New Image dialog offers the size just read.
    NewImageWidth = image->Width;
    NewImageHeight = image->Height;
    LoadCommandsRefreshPanel(LOAD_AS_SOURCE);
    LoadCommandsRefreshPanel(LOAD_AS_BRUSH);
    return 0;
}
