// The AVI structure check: one walk over the RIFF tree holds every length to its parent and
// the file and gathers what the header list says; the header's facts are checked; then the
// movie list and the index are walked against them. Only chunk headers, the main and stream
// headers and the video format are read, never frame data, so a long film is checked in a
// blink. The RIFF chunk alone may claim more than the file holds: the library reads such a
// file (some writers leave its length a few bytes long), and what it holds is checked whole.
#include "imagefiles/aviriff.h"

#include <cstdio>
#include <cstring>

#include "core/filelength.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "imagefiles/aviworker.h"

// The tree (little-endian lengths; a chunk's data is padded to an even size):
//
//   "RIFF" size "AVI "                  the file; more may follow it (OpenDML extensions)
//     "LIST" size "hdrl"                the header list
//       "avih" 56 bytes                 +24 the stream count, +32 the frame's width, +36 its height
//       "LIST" size "strl"              one per stream, in stream-number order
//         "strh" 48+ bytes              +0 the stream's type ("vids"), +28 its first
//                                       frame's position, +32 its length
//         "strf" size                   of "vids": a 40-byte bitmap header, then its colours
//     "LIST" size "movi"                the movie data
//       "##db" / "##dc" size            a frame of stream ## (two upper-case hex digits)
//       "##pc" size                     a palette change of stream ##, for its frames after it:
//                                       +0 the first entry, +1 the entry count (0: 256), +2
//                                       flags, +4 the entries, 4 bytes each: red, green, blue, 0
//       "LIST" size "rec "              frames grouped
//     "idx1" size                       16-byte entries: id, flags, offset, size; an offset
//                                       counts from the "movi" type or from the file's start

enum {
    AVI_MAX_STREAMS = 100,   // stream numbers have two digits
    AVI_MAX_DEPTH = 8,
    AVI_MAIN_HEADER_BYTES = 56,
    AVI_STREAM_HEADER_BYTES = 48,
    AVI_BITMAP_HEADER_BYTES = 40,
    AVI_INDEX_ENTRY_BYTES = 16,
    AVI_INDEX_BATCH = 256,
    AVI_KEY_FRAME = 0x10,    // an index entry's flag: the frame decodes on its own
    AVI_PALETTE_CHANGE_BYTES = 4,
    AVI_PALETTE_ENTRIES = 256
};

// The check's answers, as numbered messages.
enum {
    AVIBAD_OPEN = 6, AVIBAD_TOO_LARGE = 7, AVIBAD_NOT_AVI = 17, AVIBAD_NO_MEMORY = 22, AVIBAD_HEADER = 24,
    AVIBAD_TRUNCATED = 25, AVIBAD_NO_SIZE = 80, AVIBAD_NO_VIDEO = 98, AVIBAD_DATA = 110
};

enum { AVIFRAME_FOUND = 1000 };   // ends a walk for a frame: the frame asked for was reached

static uint32_t Le32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static constexpr uint32_t Fourcc(const char (&text)[5])
{
    return (uint32_t)(uint8_t)text[0] | (uint32_t)(uint8_t)text[1] << 8 | (uint32_t)(uint8_t)text[2] << 16 |
           (uint32_t)(uint8_t)text[3] << 24;
}

static constexpr uint32_t IdRiff = Fourcc("RIFF"), IdList = Fourcc("LIST"), IdAvi = Fourcc("AVI "),
                      IdHdrl = Fourcc("hdrl"), IdAvih = Fourcc("avih"), IdStrl = Fourcc("strl"),
                      IdStrh = Fourcc("strh"), IdStrf = Fourcc("strf"), IdMovi = Fourcc("movi"),
                      IdIdx1 = Fourcc("idx1"), IdRec = Fourcc("rec "), IdVids = Fourcc("vids");

struct AviStreamSeen {
    uint32_t Type;          // the stream header's type; 0 while none was seen
    uint32_t Handler;       // its handler (the codec's four letters), or 0
    uint32_t Start;
    uint32_t Length;
    uint64_t Format;        // where the stream format's data starts; 0 while none was seen
    uint32_t FormatBytes;
};

struct AviChunkHead {
    uint64_t At;            // the chunk's first byte
    uint32_t Id;
    uint32_t Size;          // of its data; a list's type and children included
    uint32_t Type;          // a list's type, else 0
};

// A walk for the frame asked for: the video stream's frames seen, and the last one that was not
// empty (where its data starts, its id and size); the last key frame the index flags up to it;
// where the data of the frame asked for starts, empty or not.
struct AviFrameSeek {
    int32_t Index;
    int32_t Seen;
    uint64_t At;
    uint32_t Id;
    uint32_t Size;
    int32_t Key;
    uint64_t Reached;
};

// The colour table in effect at a frame: the format's, then the palette changes before the
// frame's chunk. Table in the bitmap's order (blue, green, red, 0); Entries of a full table at
// the format's depth.
struct AviPaletteWalk {
    uint8_t Table[AVI_PALETTE_ENTRIES * 4];
    uint32_t Entries;
    uint32_t Changes;       // the palette changes applied
};

// A walk over a compressed frame's chain: the frames from From on are read into Data (of
// Room bytes) and given to Visit.
struct AviChainWalk {
    int32_t From;
    AviChainVisitor Visit;
    void* Context;
    AviChainStep Step;
    uint8_t* Data;
    uint32_t Room;
};

struct AviCheck {
    FILE* Stream;
    uint64_t FileLength;
    int32_t EndedEarly;     // the file ended before the RIFF chunk did, between two chunks
    uint64_t HeaderList;    // the first header list's position, 0 none
    uint64_t Movie;         // the first movie list's position, 0 none
    uint64_t MovieEnd;
    uint64_t Index;         // the first index's data, 0 none
    uint32_t IndexBytes;
    uint64_t StreamList;    // the stream list being walked
    int32_t HasMain;
    uint32_t StreamCount;   // the main header's
    int32_t MainWidth;      // the main header's frame size
    int32_t MainHeight;
    uint32_t ListCount;     // stream lists in the header list
    AviStreamSeen Streams[AVI_MAX_STREAMS];
    int32_t Video;          // the video stream's number
    uint64_t FormatUsed;    // of the video format: its header and colour table
    int32_t TooLarge;       // the format's frame does not fit an image
    AviFileFacts Facts;     // FrameBytes: of an uncompressed frame; 0 when frames are compressed
    AviFrameSeek Seek;
    AviChainWalk Chain;
    AviPaletteWalk Palette;
};

typedef int32_t (*AviVisitor)(AviCheck* c, uint64_t parent, const AviChunkHead* chunk, int* descend);

static int AviRead(AviCheck* c, uint64_t at, void* out, size_t count)
{
    return FileSeek64(c->Stream, (int64_t)at, SEEK_SET) == 0 && fread(out, 1, count, c->Stream) == count ? 0 : 1;
}

// The children of the list at parent lie from `from` to `end`, each inside it (a list with its
// type) and inside the file; visit sees each and may have a list walked in turn. 0, or the
// message: `damage`, or 24 for a header list and what it holds, or 25 where the file ends
// inside a chunk. Only the RIFF chunk's end can lie past the file's: its walk stops there.
static int32_t AviWalk(AviCheck* c, uint64_t parent, uint64_t from, uint64_t end, int depth, int32_t damage,
                       AviVisitor visit)
{
    for (uint64_t at = from; at < end;) {
        uint8_t h[12];
        if (at >= c->FileLength) {
            c->EndedEarly = 1;
            return 0;
        }
        if (end - at < 8) return damage;
        if (at + 8 > c->FileLength || AviRead(c, at, h, 8)) return AVIBAD_TRUNCATED;
        AviChunkHead chunk = {at, Le32(h), Le32(h + 4), 0};
        if (chunk.Id == IdList && (chunk.Size < 4 || end - at < 12 || AviRead(c, at + 8, h + 8, 4))) return damage;
        if (chunk.Id == IdList) chunk.Type = Le32(h + 8);
        int32_t own = chunk.Type == IdHdrl ? AVIBAD_HEADER : damage;
        uint64_t dataEnd = at + 8 + chunk.Size;
        if (dataEnd > end) return own;
        if (dataEnd > c->FileLength) return AVIBAD_TRUNCATED;
        int descend = chunk.Id == IdList;
        int32_t rc = visit(c, parent, &chunk, &descend);
        if (rc == 0 && descend)
            rc = depth >= AVI_MAX_DEPTH ? own : AviWalk(c, at, at + 12, dataEnd, depth + 1, own, visit);
        if (rc) return rc;
        at = dataEnd + (chunk.Size & 1);
    }
    return 0;
}

// ---- The first walk: lengths, and what the header list holds ----

static int32_t AviTakeStreamHeader(AviCheck* c, const AviChunkHead* chunk, AviStreamSeen* s)
{
    uint8_t h[AVI_STREAM_HEADER_BYTES];
    if (chunk->Size < sizeof h || AviRead(c, chunk->At + 8, h, sizeof h)) return AVIBAD_HEADER;
    s->Type = Le32(h);
    s->Handler = Le32(h + 4);
    s->Start = Le32(h + 28);
    s->Length = Le32(h + 32);
    return 0;
}

static int32_t AviVisitTree(AviCheck* c, uint64_t parent, const AviChunkHead* chunk, int* descend)
{
    if (parent == 0) {
        if (chunk->Type == IdHdrl && !c->HeaderList) c->HeaderList = chunk->At;
        if (chunk->Type == IdMovi && !c->Movie) {
            c->Movie = chunk->At;
            c->MovieEnd = chunk->At + 8 + chunk->Size;
        }
        if (chunk->Type == IdMovi) *descend = 0;   // the second walk's
        if (chunk->Id == IdIdx1 && !c->Index) {
            c->Index = chunk->At + 8;
            c->IndexBytes = chunk->Size;
        }
        return 0;
    }
    if (parent == c->HeaderList && chunk->Id == IdAvih && !c->HasMain) {
        uint8_t h[AVI_MAIN_HEADER_BYTES];
        if (chunk->Size < sizeof h || AviRead(c, chunk->At + 8, h, sizeof h)) return AVIBAD_HEADER;
        c->StreamCount = Le32(h + 24);
        c->MainWidth = (int32_t)Le32(h + 32);
        c->MainHeight = (int32_t)Le32(h + 36);
        c->HasMain = 1;
    }
    if (parent == c->HeaderList && chunk->Type == IdStrl) {
        c->StreamList = chunk->At;
        c->ListCount++;
    }
    if (parent != c->StreamList || c->ListCount > AVI_MAX_STREAMS) return 0;
    AviStreamSeen* s = &c->Streams[c->ListCount - 1];
    if (chunk->Id == IdStrh && !s->Type) return AviTakeStreamHeader(c, chunk, s);
    if (chunk->Id == IdStrf && !s->Format) {
        s->Format = chunk->At + 8;
        s->FormatBytes = chunk->Size;
    }
    return 0;
}

// ---- The header's facts ----

// The video format: its bitmap header and colour table inside the format, a frame size; the
// bytes of an uncompressed frame. A frame too large for an image is noted: the movie data
// or the main header may yet show the size to be damage.
static int32_t AviCheckVideoFormat(AviCheck* c, const AviStreamSeen* s)
{
    uint8_t h[AVI_BITMAP_HEADER_BYTES];
    if (!s->Format || s->FormatBytes < sizeof h || AviRead(c, s->Format, h, sizeof h)) return AVIBAD_HEADER;
    uint32_t size = Le32(h), compression = Le32(h + 16), colours = Le32(h + 32);
    int32_t width = (int32_t)Le32(h + 4), height = (int32_t)Le32(h + 8);
    uint32_t bits = (uint32_t)h[14] | (uint32_t)h[15] << 8;
    uint64_t entries = AviDibColours(colours, bits);
    if (size < sizeof h || size + entries * 4 > s->FormatBytes) return AVIBAD_HEADER;
    // The library serves a stream's frames from its start on, and ours are asked from 0: a
    // later start leaves no frame to read, and one past 2^31 fails its assertion.
    if (s->Length > (uint32_t)INT32_MAX || s->Start != 0) return AVIBAD_HEADER;
    if (width < 1 || height == 0 || height == INT32_MIN) return AVIBAD_NO_SIZE;
    int32_t rows = height < 0 ? -height : height;
    c->TooLarge = !ImageSizeFits(width, rows);
    // Uncompressed rows of any other depth are no bitmap: the library's copy runs wild on them.
    bool packed = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (compression == 0 && !packed) return AVIBAD_HEADER;
    if (compression == 0) c->Facts.FrameBytes = AviDibRowsBytes(width, rows, bits);
    c->FormatUsed = size + entries * 4;
    c->Facts.Width = width;
    c->Facts.Height = rows;
    return 0;
}

// A file that ended before its RIFF chunk did and lacks what the reader needs is a cut file.
static int32_t AviCheckHeader(AviCheck* c)
{
    if (!c->HeaderList || !c->HasMain) return c->EndedEarly ? AVIBAD_TRUNCATED : AVIBAD_HEADER;
    uint32_t count = c->StreamCount;
    if (count == 0 || count > c->ListCount || count > AVI_MAX_STREAMS) return AVIBAD_HEADER;
    c->Video = -1;
    for (uint32_t i = 0; i < count && c->Video < 0; i++)
        if (c->Streams[i].Type == IdVids) c->Video = (int32_t)i;
    if (c->Video < 0) return AVIBAD_NO_VIDEO;
    int32_t rc = AviCheckVideoFormat(c, &c->Streams[c->Video]);
    if (rc) return rc;
    return c->Movie ? 0 : c->EndedEarly ? AVIBAD_TRUNCATED : AVIBAD_DATA;
}

// ---- The movie list and the index ----

// The stream a chunk id names ("##xx", ## in upper-case hex), or -1.
static int32_t AviStreamOfId(uint32_t id)
{
    int32_t number = 0;
    for (int i = 0; i < 2; i++) {
        int ch = (int)((id >> (8 * i)) & 0xFF);
        int digit = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
        if (digit < 0) return -1;
        number = number * 16 + digit;
    }
    return number;
}

// 0 when a chunk of the id and size may be given to the frame decoder: it names a stream the
// file has, and an uncompressed frame of the video stream is empty (a dropped frame) or whole.
static int32_t AviCheckFrameChunk(const AviCheck* c, uint32_t id, uint32_t size)
{
    int32_t stream = AviStreamOfId(id);
    if (stream < 0 || (uint32_t)stream >= c->StreamCount) return AVIBAD_DATA;
    uint32_t kind = id >> 16;
    bool frame = kind == ('d' | 'b' << 8) || kind == ('d' | 'c' << 8);
    uint64_t whole = c->Facts.FrameBytes;
    if (stream == c->Video && frame && whole && size && size < whole) return AVIBAD_DATA;
    return 0;
}

// Without an index the movie list is the index, and every chunk in it must name a stream.
static int32_t AviVisitMovie(AviCheck* c, uint64_t, const AviChunkHead* chunk, int*)
{
    if (chunk->Id == IdList) return 0;
    if (AviStreamOfId(chunk->Id) < 0 && c->Index) return 0;
    return AviCheckFrameChunk(c, chunk->Id, chunk->Size);
}

typedef int32_t (*AviIndexVisitor)(AviCheck* c, uint32_t id, uint32_t flags, uint64_t at, uint32_t size);

// Each index entry but a record list's, in order: its id, its flags, where its chunk starts and
// its size.
static int32_t AviWalkIndex(AviCheck* c, AviIndexVisitor visit)
{
    uint64_t count = c->IndexBytes / AVI_INDEX_ENTRY_BYTES, base = 0;
    uint8_t batch[AVI_INDEX_BATCH * AVI_INDEX_ENTRY_BYTES];
    for (uint64_t done = 0; done < count;) {
        uint64_t n = count - done < (uint64_t)AVI_INDEX_BATCH ? count - done : (uint64_t)AVI_INDEX_BATCH;
        if (AviRead(c, c->Index + done * AVI_INDEX_ENTRY_BYTES, batch, (size_t)n * AVI_INDEX_ENTRY_BYTES))
            return AVIBAD_DATA;
        if (done == 0 && Le32(batch + 8) < c->Movie + 8) base = c->Movie + 8;
        for (uint64_t k = 0; k < n; k++) {
            const uint8_t* e = batch + k * AVI_INDEX_ENTRY_BYTES;
            uint32_t id = Le32(e);
            if (id == IdRec) continue;
            int32_t rc = visit(c, id, Le32(e + 4), base + Le32(e + 8), Le32(e + 12));
            if (rc) return rc;
        }
        done += n;
    }
    return 0;
}

// Every entry names a stream and a chunk inside the movie list.
static int32_t AviCheckIndexEntry(AviCheck* c, uint32_t id, uint32_t, uint64_t at, uint32_t size)
{
    if (at < c->Movie + 12 || at + 8 + size > c->MovieEnd) return AVIBAD_DATA;
    return AviCheckFrameChunk(c, id, size);
}

static int32_t AviCheckStream(AviCheck* c)
{
    int64_t length = FileLength(c->Stream);
    uint8_t h[12];
    if (length < (int64_t)sizeof h || AviRead(c, 0, h, sizeof h)) return AVIBAD_TRUNCATED;
    if (Le32(h) != IdRiff || Le32(h + 8) != IdAvi) return AVIBAD_NOT_AVI;
    c->FileLength = (uint64_t)length;
    // The library takes the chunk's end as a 32-bit position.
    uint64_t end = 8 + (uint64_t)Le32(h + 4);
    if (end > UINT32_MAX) return AVIBAD_TRUNCATED;
    if (end < sizeof h) return AVIBAD_HEADER;
    int32_t rc = AviWalk(c, 0, sizeof h, end, 1, AVIBAD_DATA, AviVisitTree);
    if (rc == 0) rc = AviCheckHeader(c);
    if (rc == 0) rc = AviWalk(c, c->Movie, c->Movie + 12, c->MovieEnd, 2, AVIBAD_DATA, AviVisitMovie);
    if (rc == 0 && c->Index) rc = AviWalkIndex(c, AviCheckIndexEntry);
    // A frame too large for an image whose data or main header says otherwise is damage.
    bool otherSize = c->MainWidth > 0 && c->MainHeight > 0 &&
                     (c->MainWidth != c->Facts.Width || c->MainHeight != c->Facts.Height);
    if (rc == 0 && c->TooLarge) rc = otherSize ? AVIBAD_HEADER : AVIBAD_TOO_LARGE;
    return rc;
}

// ---- An uncompressed frame ----

static bool AviIsVideoFrame(const AviCheck* c, uint32_t id)
{
    uint32_t kind = id >> 16;
    bool frame = kind == ('d' | 'b' << 8) || kind == ('d' | 'c' << 8);
    return frame && AviStreamOfId(id) == c->Video;
}

// A chunk of the movie data whose data starts at at, with the index's flags (0 without one):
// a frame of the video stream is the next frame, and an empty one stands for the one before
// it. 1 when it is the frame asked for.
static int AviSeekStep(AviCheck* c, uint32_t id, uint32_t flags, uint64_t at, uint32_t size)
{
    if (!AviIsVideoFrame(c, id)) return 0;
    AviFrameSeek* seek = &c->Seek;
    if (size) {
        seek->At = at;
        seek->Id = id;
        seek->Size = size;
    }
    if (flags & AVI_KEY_FRAME) seek->Key = seek->Seen;
    if (seek->Seen == seek->Index) seek->Reached = at;
    return seek->Seen++ == seek->Index;
}

static int32_t AviSeekIndexEntry(AviCheck* c, uint32_t id, uint32_t flags, uint64_t at, uint32_t size)
{
    return AviSeekStep(c, id, flags, at + 8, size) ? AVIFRAME_FOUND : 0;
}

static int32_t AviSeekMovieChunk(AviCheck* c, uint64_t, const AviChunkHead* chunk, int*)
{
    if (chunk->Id == IdList) return 0;
    return AviSeekStep(c, chunk->Id, 0, chunk->At + 8, chunk->Size) ? AVIFRAME_FOUND : 0;
}

// Finds the frame's chunk in a checked file; where the index put it, its header must say what
// the index said. 0, AVIFRAME_NONE, or the damage.
static int32_t AviSeekFrame(AviCheck* c, int32_t index)
{
    memset(&c->Seek, 0, sizeof c->Seek);
    c->Seek.Index = index;
    int32_t rc = c->Index ? AviWalkIndex(c, AviSeekIndexEntry)
                          : AviWalk(c, c->Movie, c->Movie + 12, c->MovieEnd, 2, AVIBAD_DATA, AviSeekMovieChunk);
    if (rc != AVIFRAME_FOUND) return rc ? rc : AVIFRAME_NONE;
    if (!c->Seek.Size) return AVIFRAME_NONE;
    uint8_t h[8];
    if (AviRead(c, c->Seek.At - 8, h, sizeof h)) return AVIBAD_TRUNCATED;
    return Le32(h) == c->Seek.Id && Le32(h + 4) == c->Seek.Size ? 0 : AVIBAD_DATA;
}

// ---- Palette changes ----

// The format's colour table as the walk's start: its entries up to a full table at its depth,
// the rest black. 0 when the frames have a palette (8 bits or fewer), else 1.
static int AviPaletteStart(AviCheck* c)
{
    uint8_t h[AVI_BITMAP_HEADER_BYTES];
    const AviStreamSeen* s = &c->Streams[c->Video];
    if (AviRead(c, s->Format, h, sizeof h)) return 1;
    uint32_t size = Le32(h), bits = (uint32_t)h[14] | (uint32_t)h[15] << 8;
    if (bits < 1 || bits > 8) return 1;
    AviPaletteWalk* p = &c->Palette;
    memset(p, 0, sizeof *p);
    p->Entries = 1u << bits;
    uint64_t stored = AviDibColours(Le32(h + 32), bits);
    if (stored > p->Entries) stored = p->Entries;
    return AviRead(c, s->Format + size, p->Table, (size_t)stored * 4) ? 1 : 0;
}

// A palette change of the video stream whose data starts at at: its entries into the table.
// A change whose entries leave its chunk or the 256 a change can name is damage.
static int32_t AviApplyPaletteChange(AviCheck* c, uint64_t at, uint32_t size)
{
    uint8_t head[AVI_PALETTE_CHANGE_BYTES], entries[AVI_PALETTE_ENTRIES * 4];
    if (size < sizeof head || AviRead(c, at, head, sizeof head)) return AVIBAD_DATA;
    uint32_t first = head[0], count = head[1] ? (uint32_t)head[1] : (uint32_t)AVI_PALETTE_ENTRIES;
    if (first + count > AVI_PALETTE_ENTRIES || sizeof head + (uint64_t)count * 4 > size) return AVIBAD_DATA;
    if (AviRead(c, at + sizeof head, entries, (size_t)count * 4)) return AVIBAD_TRUNCATED;
    AviPaletteWalk* p = &c->Palette;
    for (uint32_t i = 0; i < count && first + i < p->Entries; i++) {
        uint8_t* quad = p->Table + (first + i) * 4;
        quad[0] = entries[i * 4 + 2];
        quad[1] = entries[i * 4 + 1];
        quad[2] = entries[i * 4];
        quad[3] = 0;
    }
    p->Changes++;
    return 0;
}

// The movie data in order, up to the frame asked for: each palette change of the video stream
// before it applies.
static int32_t AviPaletteChunk(AviCheck* c, uint64_t, const AviChunkHead* chunk, int*)
{
    if (chunk->Id == IdList) return 0;
    if (chunk->At + 8 >= c->Seek.Reached) return AVIFRAME_FOUND;
    bool change = (chunk->Id >> 16) == ('p' | 'c' << 8) && AviStreamOfId(chunk->Id) == c->Video;
    return change ? AviApplyPaletteChange(c, chunk->At + 8, chunk->Size) : 0;
}

// The colour table in effect at the frame the seek found. 0 (no changes when the frames have
// no palette), or the damage.
static int32_t AviPaletteAtFrame(AviCheck* c)
{
    if (AviPaletteStart(c)) return 0;
    int32_t rc = AviWalk(c, c->Movie, c->Movie + 12, c->MovieEnd, 2, AVIBAD_DATA, AviPaletteChunk);
    return rc == AVIFRAME_FOUND ? 0 : rc;
}

// The format and the frame's rows read into one new block; after palette changes the format's
// header says a full table and the table is the one in effect.
static int32_t AviTakeFrame(AviCheck* c, uint8_t** dib, uint64_t* bytes)
{
    const AviPaletteWalk* p = &c->Palette;
    uint64_t format = c->FormatUsed, header = format;
    if (p->Changes) {
        uint8_t h[4];
        if (AviRead(c, c->Streams[c->Video].Format, h, sizeof h)) return AVIBAD_TRUNCATED;
        header = Le32(h);
        format = header + (uint64_t)p->Entries * 4;
    }
    uint64_t total = format + c->Facts.FrameBytes;
    uint8_t* block = total <= UINT32_MAX ? (uint8_t*)MemAlloc((uint32_t)total, "AVI frame") : nullptr;
    if (!block) return AVIBAD_NO_MEMORY;
    if (AviRead(c, c->Streams[c->Video].Format, block, (size_t)header) ||
        AviRead(c, c->Seek.At, block + format, (size_t)c->Facts.FrameBytes)) {
        MemFree(block);
        return AVIBAD_TRUNCATED;
    }
    if (p->Changes) {
        for (int i = 0; i < 4; i++) block[32 + i] = (uint8_t)(p->Entries >> (8 * i));   // the colour count
        memcpy(block + header, p->Table, (size_t)p->Entries * 4);
    }
    *dib = block;
    *bytes = total;
    return 0;
}

int32_t AviReadUncompressedFrame(const char* path, int32_t index, uint8_t** dib, uint64_t* bytes)
{
    *dib = nullptr;
    *bytes = 0;
    AviCheck c;
    memset(&c, 0, sizeof c);
    c.Stream = path ? fopen(path, "rb") : nullptr;
    if (!c.Stream) return AVIBAD_OPEN;
    // The file is checked again: it may have changed while its frame was chosen.
    int32_t rc = AviCheckStream(&c);
    if (rc == 0 && (!c.Facts.FrameBytes || index < 0)) rc = AVIFRAME_NONE;
    if (rc == 0) rc = AviSeekFrame(&c, index);
    if (rc == 0) rc = AviPaletteAtFrame(&c);
    if (rc == 0) rc = AviTakeFrame(&c, dib, bytes);
    fclose(c.Stream);
    return rc;
}

// ---- A compressed frame's chain ----

// A frame of the video stream met on the chain's walk (its data at at): from the chain's first
// on, its chunk is read (where the index put it, its header must say what the index said) and
// given on. AVIFRAME_FOUND after the frame asked for.
static int32_t AviChainFrame(AviCheck* c, uint32_t id, uint64_t at, uint32_t size, int indexed)
{
    if (!AviIsVideoFrame(c, id)) return 0;
    int32_t frame = c->Seek.Seen++;
    AviChainWalk* w = &c->Chain;
    if (frame < w->From) return 0;
    if (size > w->Room) {
        if (w->Data) MemFree(w->Data);
        w->Room = 0;
        w->Data = (uint8_t*)MemAlloc(size, "AVI chunk");
        if (!w->Data) return AVIBAD_NO_MEMORY;
        w->Room = size;
    }
    uint8_t h[8];
    if (size && indexed && (AviRead(c, at - 8, h, sizeof h) || Le32(h) != id || Le32(h + 4) != size)) return AVIBAD_DATA;
    if (size && AviRead(c, at, w->Data, size)) return AVIBAD_TRUNCATED;
    w->Step.Frame = frame;
    w->Step.Chunk = w->Data;
    w->Step.ChunkBytes = size;
    int32_t rc = w->Visit(w->Context, &w->Step);
    w->Step.First = 0;
    return rc ? rc : frame == c->Seek.Index ? AVIFRAME_FOUND : 0;
}

static int32_t AviChainIndexEntry(AviCheck* c, uint32_t id, uint32_t, uint64_t at, uint32_t size)
{
    return AviChainFrame(c, id, at + 8, size, 1);
}

static int32_t AviChainMovieChunk(AviCheck* c, uint64_t, const AviChunkHead* chunk, int*)
{
    if (chunk->Id == IdList) return 0;
    return AviChainFrame(c, chunk->Id, chunk->At + 8, chunk->Size, 0);
}

// Where the chain starts: at the frame after the one held when no key frame lies between, else at
// the key frame. Then the stream's format, and the walk from there.
static int32_t AviWalkChain(AviCheck* c, int32_t index, int32_t held)
{
    int32_t rc = AviSeekFrame(c, index);
    if (rc) return rc;
    int32_t key = c->Seek.Key;
    AviChainWalk* w = &c->Chain;
    w->From = held >= key && held < index ? held + 1 : key;
    w->Step.First = w->From == key;
    w->Step.Handler = c->Streams[c->Video].Handler;
    w->Step.FormatBytes = (uint32_t)c->FormatUsed;
    uint8_t* format = (uint8_t*)MemAlloc((uint32_t)c->FormatUsed, "AVI format");
    if (!format) return AVIBAD_NO_MEMORY;
    w->Step.Format = format;
    rc = AviRead(c, c->Streams[c->Video].Format, format, (size_t)c->FormatUsed) ? AVIBAD_TRUNCATED : 0;
    c->Seek.Seen = 0;
    if (rc == 0)
        rc = c->Index ? AviWalkIndex(c, AviChainIndexEntry)
                      : AviWalk(c, c->Movie, c->Movie + 12, c->MovieEnd, 2, AVIBAD_DATA, AviChainMovieChunk);
    MemFree(format);
    if (w->Data) MemFree(w->Data);
    return rc == AVIFRAME_FOUND ? 0 : rc ? rc : AVIFRAME_NONE;
}

int32_t AviReadCompressedChain(const char* path, int32_t index, int32_t held, AviChainVisitor visit, void* context)
{
    AviCheck c;
    memset(&c, 0, sizeof c);
    c.Chain.Visit = visit;
    c.Chain.Context = context;
    c.Stream = path ? fopen(path, "rb") : nullptr;
    if (!c.Stream) return AVIBAD_OPEN;
    int32_t rc = AviCheckStream(&c);
    if (rc == 0 && (c.Facts.FrameBytes || index < 0)) rc = AVIFRAME_NONE;
    if (rc == 0) rc = AviWalkChain(&c, index, held);
    fclose(c.Stream);
    return rc;
}

int32_t AviCheckFile(const char* path, AviFileFacts* facts)
{
    AviCheck c;
    memset(&c, 0, sizeof c);
    c.Stream = path ? fopen(path, "rb") : nullptr;
    if (!c.Stream) return AVIBAD_OPEN;
    int32_t rc = AviCheckStream(&c);
    fclose(c.Stream);
    if (rc == 0 && facts) *facts = c.Facts;
    return rc;
}

int AviRefuseDamaged(const char* path, AviFileFacts* facts)
{
    int32_t rc = AviCheckFile(path, facts);
    if (rc) ShowNumberedMessage2(rc, 0, path);
    return rc ? 1 : 0;
}
