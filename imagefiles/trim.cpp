// The TRIM codec: left/up prediction per channel, errors folded to 0..255 and ranked by
// frequency, ranks written per 16x16 tile with a code of one to four bit widths chosen per
// tile. The decoder reads only inside the data it is given and refuses widths above 8.
#include "imagefiles/trim.h"

#include <cstdlib>
#include <cstring>

#include "core/image.h"
#include "core/messages.h"
#include "imagefiles/streams.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/shellmsg.h"

int32_t TrimDiagnosticLevel;
int32_t TrimBlockSize = 16;

void TrimReset(void)
{
    TrimDiagnosticLevel = 0;
    TrimBlockSize = 16;
}

// The bit position, the pending byte and the read or write index of the one encoding or
// decoding that runs.
struct TrimBitState {
    uint8_t* Out;             // encoder output and its capacity
    uint32_t OutSize;
    uint32_t OutIndex;
    uint32_t Pending;         // encoder: bits not yet written, lowest PendingBits of them
    int32_t PendingBits;
    const uint8_t* In;        // decoder input
    uint32_t InLength;
    uint64_t InBit;           // decoder: the next bit to read, counted from the start
    int32_t Overrun;          // a read past the data, or a write past the buffer
};
static TrimBitState TrimBits;

// A block's code: bit widths k1..k4 and the limits L1..L3 of the first three ranges.
struct TrimCode {
    int32_t K[4];
    int32_t Limit[3];
};

static int32_t Fold(int32_t d) { return d >= 0 ? 2 * d : -2 * d - 1; }
static int32_t Unfold(int32_t z) { return (z & 1) ? -(z + 1) / 2 : z / 2; }
static int32_t WrapSigned(int32_t d) { return ((d + 128) & 255) - 128; }
static int16_t AbsShort(int16_t v) { return v < 0 ? (int16_t)-v : v; }

static void MakeTrimCode(TrimCode* code, int32_t k1, int32_t k2, int32_t k3, int32_t k4)
{
    code->K[0] = k1;
    code->K[1] = k2;
    code->K[2] = k3;
    code->K[3] = k4;
    int32_t limit = 0;
    for (int i = 0; i < 3; i++) {
        limit += (1 << code->K[i]) - 1;
        if (limit > 256) limit = 256;
        code->Limit[i] = limit;
    }
}

// The tile side; blocks hold at most 256 values.
static int32_t TrimSide(void)
{
    return TrimBlockSize < 1 ? 1 : TrimBlockSize > 16 ? 16 : TrimBlockSize;
}

// Prediction from the left, upper and upper-left values of the same channel.
static int32_t TrimPredict(int32_t l, int32_t u, int32_t ul, int32_t x, int32_t y)
{
    if (y == 0) return x == 0 ? 0 : l;
    if (x == 0) return u;
    return AbsShort((int16_t)(u - ul)) > AbsShort((int16_t)(l - ul)) ? u : l;
}

// ---- Bit output ----

static void PutTrimByte(uint32_t byte)
{
    TrimBitState* s = &TrimBits;
    if (s->OutIndex < s->OutSize) s->Out[s->OutIndex++] = (uint8_t)byte;
    else s->Overrun = 1;
}

// Appends the low bits of value, most significant first; bits <= 8.
static void PutTrimBits(uint32_t value, int32_t bits)
{
    TrimBitState* s = &TrimBits;
    s->Pending = (s->Pending << bits) | (value & ((1u << bits) - 1));
    s->PendingBits += bits;
    if (s->PendingBits >= 8) {
        s->PendingBits -= 8;
        PutTrimByte(s->Pending >> s->PendingBits);
        s->Pending &= (1u << s->PendingBits) - 1;
    }
}

static void FlushTrimBits(void)
{
    TrimBitState* s = &TrimBits;
    if (s->PendingBits) PutTrimByte(s->Pending << (8 - s->PendingBits));
    s->Pending = 0;
    s->PendingBits = 0;
}

// ---- Block packing ----

static void WriteTrimBlock(const TrimCode* code, int32_t headerBytes, const uint8_t* values, int32_t count)
{
    PutTrimByte((uint32_t)(code->K[0] << 4 | code->K[1]));
    if (headerBytes == 2) PutTrimByte((uint32_t)(code->K[2] << 4 | code->K[3]));
    const int32_t* k = code->K;
    const int32_t* limit = code->Limit;
    for (int32_t i = 0; i < count; i++) {
        int32_t v = values[i];
        int32_t range = v < limit[0] ? 0 : v < limit[1] ? 1 : v < limit[2] ? 2 : 3;
        for (int32_t j = 0; j < range; j++) PutTrimBits(0xFF, k[j]);
        PutTrimBits((uint32_t)(v - (range ? limit[range - 1] : 0)), k[range]);
    }
    FlushTrimBits();
}

struct TrimChoice {
    int32_t Cost;       // bytes of the bit string
    int32_t K[3];       // k1, k2, k3 (k3 0 when the code has two widths)
};

static void ConsiderTrimCode(TrimChoice* best, int32_t cost, int32_t a, int32_t b, int32_t c)
{
    if (cost >= best->Cost) return;
    best->Cost = cost;
    best->K[0] = a;
    best->K[1] = b;
    best->K[2] = c;
}

// The cheapest code in the fixed candidate order: the first of equal cost wins.
static TrimChoice ChooseTrimCode(const int32_t* below, int32_t count)
{
    TrimChoice best = {2 * count, {0, 0, 0}};
    for (int32_t a = 1; a <= 7; a++) {
        int32_t l1 = below[(1 << a) - 1];
        ConsiderTrimCode(&best, (l1 * a + (count - l1) * (a + 8) + 7) / 8, a, 8, 0);
        for (int32_t b = a; b <= 7; b++) {
            int32_t lim2 = (1 << b) + (1 << a) - 2;
            int32_t l2 = below[lim2 > 256 ? 256 : lim2];
            ConsiderTrimCode(&best, (l1 * a + (l2 - l1) * (a + b) + (count - l2) * (a + b + 8) + 7) / 8, a, b, 8);
            for (int32_t c = b; c <= 7; c++) {
                int32_t lim3 = (1 << c) + (lim2 > 256 ? 256 : lim2) - 1;
                int32_t l3 = below[lim3 > 256 ? 256 : lim3];
                int32_t bits = l1 * a + (l2 - l1) * (a + b) + (l3 - l2) * (a + b + c) + (count - l3) * (a + b + c + 8);
                ConsiderTrimCode(&best, (bits + 7) / 8, a, b, c);
            }
        }
    }
    return best;
}

// Writes one block of count values (1..256) at the output index; the bytes written.
static int32_t PackTrimBlock(const uint8_t* values, int32_t count)
{
    uint32_t start = TrimBits.OutIndex;
    int32_t same = 1;
    for (int32_t i = 1; i < count && same; i++) same = values[i] == values[0];
    if (same) {
        PutTrimByte(0xF0);
        PutTrimByte(values[0]);
        return (int32_t)(TrimBits.OutIndex - start);
    }
    int32_t below[257];
    memset(below, 0, sizeof below);
    for (int32_t i = 0; i < count; i++) below[values[i] + 1]++;
    for (int32_t v = 1; v <= 256; v++) below[v] += below[v - 1];
    TrimChoice best = ChooseTrimCode(below, count);
    // (a, b) + (8, 0) and (a, b) + (c, 8) take a second header byte.
    int32_t headerBytes = best.K[2] ? 2 : 1;
    if (best.K[0] == 0 || best.Cost + headerBytes > count) {
        PutTrimByte(0x80);
        for (int32_t i = 0; i < count; i++) PutTrimByte(values[i]);
    } else {
        TrimCode code;
        if (best.K[2] == 0) MakeTrimCode(&code, best.K[0], 8, 0, 0);
        else if (best.K[2] == 8) MakeTrimCode(&code, best.K[0], best.K[1], 8, 0);
        else MakeTrimCode(&code, best.K[0], best.K[1], best.K[2], 8);
        WriteTrimBlock(&code, headerBytes, values, count);
    }
    return (int32_t)(TrimBits.OutIndex - start);
}

// ---- Encoding ----

struct TrimRank {
    int32_t Count;
    int32_t Code;
};

// Largest count first; equal counts by code so the file does not depend on the sort.
static int CompareCountsDescending(const void* a, const void* b)
{
    const TrimRank* x = (const TrimRank*)a;
    const TrimRank* y = (const TrimRank*)b;
    if (x->Count != y->Count) return x->Count > y->Count ? -1 : 1;
    return x->Code - y->Code;
}

static const char* TrimChannelName(int32_t channel)
{
    return channel == 0 ? "Red" : channel == 1 ? "Green" : "Blue";
}

// The histogram a diagnostic level asks for goes to the log; the data never change with it.
static void LogTrimHistogram(const uint32_t* histogram, int32_t channel)
{
    uint64_t total = 0;
    for (int v = 0; v < 256; v++) total += histogram[v];
    if (total == 0) total = 1;
    LogPrintf("%s plane level histogram. Diagnostic level %d\n", TrimChannelName(channel), 5 - TrimDiagnosticLevel);
    for (int v = 0; v < 256; v++)
        LogPrintf("Char %3ld # %6ld = %4.1lf %%\n", (long)v, (long)histogram[v], histogram[v] * 100.0 / (double)total);
}

// Folded prediction errors of one channel into codes; counts them.
static void PredictTrimChannel(ImageRecord* image, int32_t channel, uint8_t* codes, uint32_t* counts,
                               uint32_t* diagnostic)
{
    int32_t w = image->Width, h = image->Height, level = TrimDiagnosticLevel;
    const uint8_t* above = nullptr;
    for (int32_t y = 0; y < h; y++) {
        const uint8_t* row = ImagePixel(image, 0, y) + channel;
        uint8_t* out = codes + (size_t)y * w;
        for (int32_t x = 0; x < w; x++) {
            int32_t l = x ? row[(x - 1) * 4] : 0;
            int32_t u = y ? above[x * 4] : 0;
            int32_t ul = x && y ? above[(x - 1) * 4] : 0;
            int32_t d = WrapSigned(row[x * 4] - TrimPredict(l, u, ul, x, y));
            out[x] = (uint8_t)Fold(d);
            counts[out[x]]++;
        }
        for (int32_t x = 0; x < w && level; x++)
            diagnostic[level == 4 ? row[x * 4] : level == 3 ? (Unfold(out[x]) + 128) & 255 : out[x]]++;
        above = row;
        if (y % 17 == 16) StepProgressNext();
    }
}

// The order table block; turns codes into order numbers in place.
static void RankTrimCodes(uint8_t* codes, size_t pixels, const uint32_t* counts)
{
    TrimRank ranks[256];
    for (int32_t c = 0; c < 256; c++) ranks[c] = {(int32_t)counts[c], c};
    qsort(ranks, 256, sizeof ranks[0], CompareCountsDescending);
    uint8_t table[256], order[256];
    int32_t previous = 0;
    for (int32_t r = 0; r < 256; r++) {
        table[r] = (uint8_t)Fold(WrapSigned(ranks[r].Code - previous));
        previous = ranks[r].Code;
        order[ranks[r].Code] = (uint8_t)r;
    }
    PackTrimBlock(table, 256);
    for (size_t i = 0; i < pixels; i++) codes[i] = order[codes[i]];
}

static void PackTrimTiles(const uint8_t* orders, int32_t w, int32_t h)
{
    int32_t side = TrimSide();
    uint8_t values[256];
    for (int32_t y0 = 0; y0 < h; y0 += side) {
        int32_t y1 = y0 + side < h ? y0 + side : h;
        for (int32_t x0 = 0; x0 < w; x0 += side) {
            int32_t x1 = x0 + side < w ? x0 + side : w, n = 0;
            for (int32_t y = y0; y < y1; y++)
                for (int32_t x = x0; x < x1; x++) values[n++] = orders[(size_t)y * w + x];
            PackTrimBlock(values, n);
        }
        StepProgressNext();
    }
}

static void EncodeTrimChannel(ImageRecord* image, uint8_t* codes, int32_t channel)
{
    uint32_t counts[256], diagnostic[256];
    memset(counts, 0, sizeof counts);
    memset(diagnostic, 0, sizeof diagnostic);
    PredictTrimChannel(image, channel, codes, counts, diagnostic);
    if (TrimDiagnosticLevel) LogTrimHistogram(diagnostic, channel);
    RankTrimCodes(codes, (size_t)image->Width * image->Height, counts);
    PackTrimTiles(codes, image->Width, image->Height);
}

// The output of one channel can never exceed its pixels, a byte per tile and the table.
static uint64_t TrimOutputBound(uint64_t pixels)
{
    return pixels * 4 / 256 + pixels * 2 + 2048;
}

static int WriteTrimOutput(FILE* stream, uint32_t length)
{
    return FileWriteInPieces(TrimBits.Out, length, 1, stream) == length ? 0 : 1;
}

const char* const TrimWriteFailureText = "Problem writing image chunk.";

uint32_t WriteTrimChannels(FILE* stream, ImageRecord* image, int32_t channels, int32_t* writeFailed)
{
    *writeFailed = 0;
    if (channels == 2) channels = 3;
    uint64_t pixels = (uint64_t)image->Width * (uint64_t)image->Height;
    uint64_t outSize = TrimOutputBound(pixels);
    uint8_t* codes = pixels <= 0xFFFFFFFFu ? (uint8_t*)FileMemAlloc((uint32_t)pixels, 12001) : nullptr;
    if (!codes) {
        ShowMessage("Not enough memory for new buffer", nullptr);
        return 0;
    }
    uint8_t* out = outSize <= 0xFFFFFFFFu ? (uint8_t*)FileMemAlloc((uint32_t)outSize, 12002) : nullptr;
    if (!out) {
        FileMemFree(codes);
        ShowMessage("Not enough memory for new compressed area.", nullptr);
        return 0;
    }
    // Inside a save the user may stop (a layered file), a stop asked for during the channels
    // waits for that save to take it; a save of its own cannot be stopped here.
    int32_t total = (image->Height + 15) / 16 * channels * 2;
    if (ProgressState.LevelCount > 0 && ProgressState.Levels[0].Abortable)
        BeginProgressAbortable("hi-comp save", total, 1);
    else
        BeginProgress("hi-comp save", total, 1);
    uint64_t written = 0;
    int failed = channels < 1 || channels > 4;
    for (int32_t c = 0; c < channels && !failed; c++) {
        memset(&TrimBits, 0, sizeof TrimBits);
        TrimBits.Out = out;
        TrimBits.OutSize = (uint32_t)outSize;
        EncodeTrimChannel(image, codes, c);
        if (TrimBits.OutIndex & 1) PutTrimByte(0);
        failed = TrimBits.Overrun || WriteTrimOutput(stream, TrimBits.OutIndex);
        written += TrimBits.OutIndex;
        if (written > 0xFFFFFFF0u) failed = 1;
    }
    EndProgress();
    memset(&TrimBits, 0, sizeof TrimBits);
    FileMemFree(out);
    FileMemFree(codes);
    // Said by the writer once its unfinished file is gone.
    *writeFailed = failed;
    return failed ? 0 : (uint32_t)written;
}

// ---- Bit input ----

// The next n bits (n <= 8), most significant first, across byte boundaries; 0 bits read
// nothing. Past the end of the data: 0 and the overrun flag.
static uint32_t GetTrimBits(int32_t n)
{
    TrimBitState* s = &TrimBits;
    if (n == 0) return 0;
    uint64_t end = s->InBit + (uint64_t)n;
    if (end > (uint64_t)s->InLength * 8) {
        s->Overrun = 1;
        s->InBit = end;
        return 0;
    }
    size_t byte = (size_t)(s->InBit >> 3);
    uint32_t window = (uint32_t)s->In[byte] << 8 | (byte + 1 < s->InLength ? s->In[byte + 1] : 0);
    uint32_t value = (window >> (16 - (s->InBit & 7) - n)) & ((1u << n) - 1);
    s->InBit = end;
    return value;
}

// Drops the rest of the current byte.
static void ResetTrimBits(void)
{
    TrimBits.InBit = (TrimBits.InBit + 7) & ~(uint64_t)7;
}

// A whole byte at a byte boundary (after ResetTrimBits).
static uint32_t TakeTrimByte(void)
{
    return GetTrimBits(8);
}

static uint32_t GetTrimValue(const TrimCode* code)
{
    const int32_t* k = code->K;
    uint32_t q = GetTrimBits(k[0]);
    if (q < (1u << k[0]) - 1) return q;
    for (int32_t j = 1; j < 3; j++) {
        q = GetTrimBits(k[j]);
        if (k[j] == 8 || q < (1u << k[j]) - 1) return (uint32_t)(code->Limit[j - 1] + (int32_t)q) & 255;
    }
    return (uint32_t)(code->Limit[2] + (int32_t)GetTrimBits(k[3])) & 255;
}

// count values (1..256) of one block. 0, or a TrimDecodeResult.
static int UnpackTrimBlock(uint8_t* values, int32_t count)
{
    ResetTrimBits();
    uint32_t first = TakeTrimByte();
    int32_t k1 = (int32_t)(first >> 4), k2 = (int32_t)(first & 15), k3 = 0, k4 = 0;
    if (k2 != 0 && k2 != 8) {
        uint32_t second = TakeTrimByte();
        k3 = (int32_t)(second >> 4);
        k4 = (int32_t)(second & 15);
    }
    if (k1 == 15) {
        memset(values, (int)TakeTrimByte(), (size_t)count);
    } else if (k1 > 8 || (k1 < 8 && (k2 > 8 || k3 > 8 || k4 > 8))) {
        return TRIM_DECODE_BAD;
    } else {
        TrimCode code;
        MakeTrimCode(&code, k1, k2, k3, k4);
        for (int32_t i = 0; i < count; i++) values[i] = (uint8_t)(k1 == 8 ? GetTrimBits(8) : GetTrimValue(&code));
    }
    ResetTrimBits();
    return TrimBits.Overrun ? TRIM_DECODE_SHORT : TRIM_DECODE_OK;
}

// ---- Decoding ----

static void ReconstructTrimTile(uint8_t* plane, int32_t w, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                const uint8_t* orders, const int32_t* diff)
{
    for (int32_t y = y0; y < y1; y++) {
        uint8_t* row = plane + (size_t)y * w;
        const uint8_t* above = y ? row - w : nullptr;
        int32_t x = x0;
        // The first row and column have their own predictions; the rest take the general one.
        for (; x < x1 && (x == 0 || y == 0); x++) {
            int32_t l = x ? row[x - 1] : 0, u = y ? above[x] : 0;
            row[x] = (uint8_t)(TrimPredict(l, u, 0, x, y) + diff[*orders++]);
        }
        for (; x < x1; x++) {
            int32_t l = row[x - 1], u = above[x], ul = above[x - 1];
            row[x] = (uint8_t)((abs(u - ul) > abs(l - ul) ? u : l) + diff[*orders++]);
        }
    }
}

// One channel into plane; *rowsDone counts the rows whose tiles all decoded.
static int DecodeTrimChannel(uint8_t* plane, int32_t w, int32_t h, int32_t* rowsDone)
{
    *rowsDone = 0;
    if ((TrimBits.InBit >> 3) & 1) TrimBits.InBit += 8;
    uint8_t values[256];
    int rc = UnpackTrimBlock(values, 256);
    if (rc) return rc;
    int32_t diff[256], code = 0;
    for (int32_t r = 0; r < 256; r++) {
        code = (code + Unfold(values[r])) & 255;
        diff[r] = Unfold(code);
    }
    int32_t side = TrimSide();
    for (int32_t y0 = 0; y0 < h; y0 += side) {
        int32_t y1 = y0 + side < h ? y0 + side : h;
        for (int32_t x0 = 0; x0 < w; x0 += side) {
            int32_t x1 = x0 + side < w ? x0 + side : w;
            rc = UnpackTrimBlock(values, (x1 - x0) * (y1 - y0));
            if (rc) return rc;
            ReconstructTrimTile(plane, w, x0, y0, x1, y1, values, diff);
        }
        *rowsDone = y1;
        StepProgressNext();
    }
    return TRIM_DECODE_OK;
}

// Rows 0 .. rows - 1 of the channel plane into byte `channel` of every pixel (kind 1: into R,
// G and B).
static void StoreTrimChannel(ImageRecord* image, const uint8_t* plane, int32_t channel, int32_t kind, int32_t rows)
{
    for (int32_t y = 0; y < rows; y++) {
        uint8_t* p = ImagePixel(image, 0, y);
        const uint8_t* in = plane + (size_t)y * image->Width;
        for (int32_t x = 0; x < image->Width; x++, p += 4) {
            p[channel] = in[x];
            if (kind == 1) p[1] = p[2] = in[x];
            if (kind == 1 || kind == 3) p[3] = 255;
        }
    }
}

int DecodeTrimChunk(ImageRecord* image, const uint8_t* data, uint32_t length, int32_t kind)
{
    if (!image || !image->Pixels || (kind != 1 && kind != 3 && kind != 4) || (!data && length))
        return TRIM_DECODE_BAD;
    snprintf(image->FormatName, sizeof image->FormatName, "TRIM");
    image->FileType = 7;
    image->BitsPerPixel = 8;
    uint64_t pixels = (uint64_t)image->Width * (uint64_t)image->Height;
    uint8_t* plane = pixels <= 0xFFFFFFFFu ? (uint8_t*)FileMemAlloc((uint32_t)pixels, 12003) : nullptr;
    if (!plane) {
        ShowNumberedMessage(0, 0);
        return TRIM_DECODE_NO_MEMORY;
    }
    if (kind == 4) image->HasAlpha = 1;
    BeginProgress("Loading TRIM", (image->Height + 15) / 16 * kind, 4);
    memset(&TrimBits, 0, sizeof TrimBits);
    TrimBits.In = data;
    TrimBits.InLength = length;
    int rc = TRIM_DECODE_OK;
    // Data that ends early still gives the rows decoded before its end; the rest stay as made.
    for (int32_t c = 0; c < kind && rc == TRIM_DECODE_OK; c++) {
        int32_t rows = 0;
        rc = DecodeTrimChannel(plane, image->Width, image->Height, &rows);
        if (rc == TRIM_DECODE_OK || rc == TRIM_DECODE_SHORT) StoreTrimChannel(image, plane, c, kind, rows);
    }
    if (kind > 1) image->BitsPerPixel = kind == 4 ? 32 : 24;
    EndProgress();
    memset(&TrimBits, 0, sizeof TrimBits);
    FileMemFree(plane);
    return rc;
}
