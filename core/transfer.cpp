// The 34 pixel transfer modes and the combine that writes a computed pixel into an image.
// The combine runs once per changed pixel of every operation, so the alpha union and the
// mixing weight come from the blend tables and each mode is one call through its row.
#include "core/transfer.h"

#include "core/blend.h"
#include "core/colormodel.h"
#include "core/hooks.h"
#include "core/hslbytes.h"
#include "core/numeric.h"

int32_t PixelTransferMode = TRANSFER_MATTE;
int32_t TransferGrayLevel = 128;
int32_t ChannelWriteRed = 1;
int32_t ChannelWriteGreen = 1;
int32_t ChannelWriteBlue = 1;
int32_t ChannelWriteAlpha = 1;
int32_t AlphaEditActive = 0;
int32_t CombineKeepsAlpha = 0;
int32_t TransferUsesAlpha;
int32_t TransferLevel;
uint8_t TransferExchangeAlpha;

static inline int ByteOf(uint32_t p, int shift)
{
    return (int)((p >> shift) & 0xFF);
}

static inline uint32_t MakePixel(int r, int g, int b, int a)
{
    return (uint32_t)(uint8_t)r | (uint32_t)(uint8_t)g << 8 | (uint32_t)(uint8_t)b << 16 | (uint32_t)(uint8_t)a << 24;
}

static inline uint32_t WithAlpha(uint32_t p, int a)
{
    return (p & 0x00FFFFFFu) | (uint32_t)(uint8_t)a << 24;
}

// x / 255 for a product of two bytes (at most 65535); the table is missing only when
// start-up could not allocate it.
static inline int Div255(int x)
{
    return Div255Table ? Div255Table[x] : x / 255;
}

// --- channel modes ------------------------------------------------------------------------

static int ChannelMatte(int, int n)
{
    TransferUsesAlpha = 1;
    return n;
}
static int ChannelNew(int, int n) { return n; }
static int ChannelAdditive(int d, int n) { return ClampByte(d + n); }
static int ChannelAbsSubtract(int d, int n) { return ClampByte(d - n); }
static int ChannelSubtract(int d, int n) { return d > n ? d - n : n - d; }
static int ChannelMultiply(int d, int n) { return Div255(d * n); }
static int ChannelDodge(int d, int n) { return BlendDodge(d, n); }
static int ChannelBurn(int d, int n) { return BlendBurn(d, n); }
static int ChannelExpress(int d, int n) { return BlendExpress(d, n); }
static int ChannelExclude(int d, int n) { return BlendExclude(d, n); }
static int ChannelDivide(int d, int n) { return BlendDivide(d, n); }

// Hard Light and Overlay: Q[2 d n] on the dark side (the tested byte below 128), 255 -
// Q[2 (255 - d)(255 - n)] on the light side. For bytes 255 - v is v ^ 255, so with flip 0
// (dark) or 255 (light) one look-up serves both and noisy images meet no mispredicted jumps.
static inline int LightOrDark(int flip, int d, int n)
{
    return Div255(2 * (d ^ flip) * (n ^ flip)) ^ flip;
}

static int ChannelHardLight(int d, int n)
{
    return LightOrDark(-(n >> 7) & 255, d, n);
}

static int ChannelSoftLight(int d, int n)
{
    int m = MapRangeLinear(n, 0, 255, 64, 192);
    if (n >= 128) return 255 - Div255((255 - m) * 2 * (255 - d));
    return Div255(m * 2 * d);
}

static int ChannelOverlay(int d, int n)
{
    return LightOrDark(-(d >> 7) & 255, d, n);
}

static int ChannelLighten(int d, int n) { return d <= n ? n : d; }
static int ChannelDarken(int d, int n) { return d >= n ? n : d; }
static int ChannelAnd(int d, int n) { return d & n; }
static int ChannelOr(int d, int n) { return d | n; }
static int ChannelXor(int d, int n) { return d ^ n; }
static int ChannelNand(int d, int n) { return 255 - (d & n); }
static int ChannelNor(int d, int n) { return 255 - (d | n); }
static int ChannelXnor(int d, int n) { return 255 - (d ^ n); }
// Scripts may set any gray level; the sums are taken wide enough not to overflow.
static int ClampWide(int64_t v)
{
    return v < 0 ? 0 : v > 255 ? 255 : (int)v;
}
static int ChannelAddGray(int d, int n) { return ClampWide((int64_t)d + n - TransferGrayLevel); }
static int ChannelSubGray(int d, int n) { return ClampWide((int64_t)d - ((int64_t)n - TransferGrayLevel)); }

#if defined(__GNUC__)
#define QV_INLINE inline __attribute__((always_inline))
#define QV_OUT_OF_LINE __attribute__((noinline))
#else
#define QV_INLINE inline
#define QV_OUT_OF_LINE
#endif

// A channel mode over R, G and B of whole pixels; new keeps its alpha. Inlined into each
// mode's own combine, so a pixel costs at most one indirect call.
template <int (*F)(int, int)>
static QV_INLINE uint32_t ChannelsOf(uint32_t d, uint32_t n)
{
    int r = F(ByteOf(d, 0), ByteOf(n, 0));
    int g = F(ByteOf(d, 8), ByteOf(n, 8));
    int b = F(ByteOf(d, 16), ByteOf(n, 16));
    return MakePixel(r, g, b, ByteOf(n, 24));
}

template <int (*F)(int, int)>
static uint32_t ThreeChannels(uint32_t d, uint32_t n)
{
    return ChannelsOf<F>(d, n);
}

// --- pixel modes --------------------------------------------------------------------------

static HueColor HslOf(uint32_t p)
{
    HueColor c = {};
    c.Red = (int16_t)ByteOf(p, 0);
    c.Green = (int16_t)ByteOf(p, 8);
    c.Blue = (int16_t)ByteOf(p, 16);
    RgbToHsl(&c);
    return c;
}

// Back to RGB with new's alpha byte.
static uint32_t PixelOfHsl(HueColor c, uint32_t n)
{
    HslToRgb(&c);
    return MakePixel(c.Red, c.Green, c.Blue, ByteOf(n, 24));
}

// Hue keeps dest's saturation and lightness, and with them the largest and smallest byte of
// the result, which depend on dest's own largest and smallest byte alone: a table of them
// (v | w << 8) leaves per pixel only new's hue and the ramp between them.
struct HueSpreadTable {
    uint16_t Of[256 * 256];
    constexpr HueSpreadTable() : Of()
    {
        for (int32_t max = 0; max < 256; max++)
            for (int32_t min = 0; min <= max; min++) {
                int32_t sum = max + min, l = hslbytes::Lightness(sum), v = 0, w = 0;
                hslbytes::Spread(hslbytes::Saturation(max - min, sum, l), l, &v, &w);
                Of[max * 256 + min] = (uint16_t)(v | w << 8);
            }
    }
};
static constexpr HueSpreadTable HueSpreads;

static inline uint32_t PixelHue(uint32_t d, uint32_t n)
{
    using namespace hslbytes;
    int dr = ByteOf(d, 0), dg = ByteOf(d, 8), db = ByteOf(d, 16);
    int nr = ByteOf(n, 0), ng = ByteOf(n, 8), nb = ByteOf(n, 16);
    uint32_t vw = HueSpreads.Of[Max3(dr, dg, db) * 256 + Min3(dr, dg, db)];
    int nmax = Max3(nr, ng, nb);
    int32_t r, g, b;
    RgbOfSpread(Hue(nr, ng, nb, nmax, nmax - Min3(nr, ng, nb)), (int32_t)(vw & 255), (int32_t)(vw >> 8), &r, &g, &b);
    return MakePixel(r, g, b, ByteOf(n, 24));
}

static uint32_t PixelSaturation(uint32_t d, uint32_t n)
{
    HueColor dc = HslOf(d);
    dc.Saturation = HslOf(n).Saturation;
    return PixelOfHsl(dc, n);
}

static uint32_t PixelLumaMode(uint32_t d, uint32_t n)
{
    HueColor dc = HslOf(d);
    dc.Lightness = HslOf(n).Lightness;
    return PixelOfHsl(dc, n);
}

static uint32_t PixelColor(uint32_t d, uint32_t n)
{
    HueColor nc = HslOf(n);
    nc.Lightness = HslOf(d).Lightness;
    return PixelOfHsl(nc, n);
}

static uint32_t PixelNew(uint32_t, uint32_t n)
{
    return n;
}

static uint32_t PixelBehind(uint32_t d, uint32_t n)
{
    TransferUsesAlpha = 1;
    int na = ByteOf(n, 24);
    if (na == 0) return d;
    int u = ByteOf(d, 24);
    int r = (ByteOf(d, 0) * u + ByteOf(n, 0) * (255 - u)) / 255;
    int g = (ByteOf(d, 8) * u + ByteOf(n, 8) * (255 - u)) / 255;
    int b = (ByteOf(d, 16) * u + ByteOf(n, 16) * (255 - u)) / 255;
    return MakePixel(r, g, b, ClampByte(u + na));
}

static uint32_t PixelDye(uint32_t d, uint32_t n)
{
    HueColor dc = HslOf(d);
    HueColor nc = HslOf(n);
    int16_t top = nc.Red;
    if (nc.Green > top) top = nc.Green;
    if (nc.Blue > top) top = nc.Blue;
    nc.Saturation = (int16_t)(dc.Saturation * nc.Saturation / 100);
    nc.Lightness = (int16_t)(dc.Lightness * top / 255);
    return PixelOfHsl(nc, n);
}

// Dissolve and Mist: all of new or all of dest, decided per pixel by a random byte. The
// choice is random by design, so it is made with masks rather than jumps.
static uint32_t TakeAllOrNothing(uint32_t d, uint32_t n, int threshold)
{
    TransferUsesAlpha = 1;
    uint32_t keep = 0u - (uint32_t)(RandomByte() > threshold);   // all ones: dest stays
    TransferLevel = (int)(~keep & (0u - (uint32_t)(TransferLevel != 0)) & 255u);
    return (d & keep) | (n & ~keep);
}

// Soft Dissolve and Soft Mist: where dest is kept, new takes dest's alpha in the mix.
static uint32_t TakeSoftly(uint32_t d, uint32_t n, int threshold)
{
    TransferUsesAlpha = 1;
    uint32_t keep = 0u - (uint32_t)(RandomByte() > threshold);
    TransferExchangeAlpha = (uint8_t)(((d >> 24) & keep) | (TransferExchangeAlpha & ~keep));
    return (WithAlpha(d, ByteOf(n, 24)) & keep) | (n & ~keep);
}

static uint32_t PixelDissolve(uint32_t d, uint32_t n) { return TakeAllOrNothing(d, n, TransferExchangeAlpha); }
static uint32_t PixelSoftDissolve(uint32_t d, uint32_t n) { return TakeSoftly(d, n, TransferExchangeAlpha); }
static uint32_t PixelMist(uint32_t d, uint32_t n) { return TakeAllOrNothing(d, n, TransferLevel); }
static uint32_t PixelSoftMist(uint32_t d, uint32_t n) { return TakeSoftly(d, n, TransferLevel); }

// --- the combine --------------------------------------------------------------------------

// Everything the combine reads besides the two pixels and the level, read once per call
// or once per span.
struct CombineSetup {
    const TransferModeRow* Row;
    int32_t Mode;
    int32_t ForceOpaque;     // the action image has no alpha: dest counts as opaque
    int32_t AlphaEdit;
    uint32_t KeepMask;       // bits of dest that the write enables keep
    int32_t WriteAlpha;
    int32_t KeepAlpha;       // colour-only work: the alpha union never becomes the alpha
    const uint8_t* Union;
    const uint8_t* Share;
};

// (w x + ((w x) >> 8)) >> 8 with flooring shifts: w x / 255 without a division.
static inline int Mix(int x, int w)
{
    int p = w * x;
    return (p + (p >> 8)) >> 8;
}

// The last step: n mixed into d by the weight that the level and new's alpha na give,
// the alpha union becoming the alpha when the mode writes alpha. At full level an opaque
// new pixel replaces dest exactly: the shift approximation would stop one short of it.
// An opaque dest stays opaque under any coverage: the union's float rule stops at 254 there,
// which would leave pasted and filled parts of an opaque picture faintly transparent.
static QV_INLINE uint32_t MixInto(const CombineSetup& s, uint32_t d, uint32_t n, int level, int na, bool usesAlpha)
{
    int la = level * na;
    int da = ByteOf(d, 24);
    bool alpha = s.WriteAlpha && !s.KeepAlpha && usesAlpha;
    if (la == 255 * 255) {
        uint32_t whole = WithAlpha(n, alpha ? 255 : da);
        return (whole & ~s.KeepMask) | (d & s.KeepMask);
    }
    int q = (la + (la >> 8)) >> 8;
    int m = s.Union[da * 256 + q];
    int w = s.Share[m * 256 + q];
    int r = ByteOf(d, 0) + Mix(ByteOf(n, 0) - ByteOf(d, 0), w);
    int g = ByteOf(d, 8) + Mix(ByteOf(n, 8) - ByteOf(d, 8), w);
    int b = ByteOf(d, 16) + Mix(ByteOf(n, 16) - ByteOf(d, 16), w);
    int a = !alpha || da == 255 ? da : m;
    uint32_t mixed = MakePixel(r, g, b, a);
    return (mixed & ~s.KeepMask) | (d & s.KeepMask);
}

// Alpha editing works on the alpha byte as if it were green: dest's alpha against new's luma.
// It takes its steering values one by one, so no caller's setup has to stand in memory.
static uint32_t AlphaEditOf(const TransferModeRow* row, int32_t mode, int32_t writeAlpha, uint32_t d, uint32_t n, int level)
{
    uint32_t kept = d;
    d = (d & 0xFFFF00FFu) | (d >> 24) << 8;
    n = (n & 0xFFFF00FFu) | (uint32_t)PixelLuma(n) << 8;
    TransferUsesAlpha = 0;
    TransferLevel = level;
    TransferExchangeAlpha = (uint8_t)(n >> 24);
    n = WithAlpha(row->Apply(d, n), TransferExchangeAlpha);
    level = TransferLevel;
    int keptAlpha = ByteOf(kept, 24);
    // Clear works on dest's own colour, not on the alpha copied into its green byte.
    if (mode == TRANSFER_CLEAR) return WithAlpha(kept, ClampByte(keptAlpha - level));
    if (!writeAlpha) return kept;
    if (level == 255) return WithAlpha(kept, ByteOf(n, 8));   // full level reaches the new value
    return WithAlpha(kept, keptAlpha + Mix(ByteOf(n, 8) - keptAlpha, level));
}

// The combine of one pixel mode, with its function inlined: pixel modes read and change the
// level and the exchange alpha.
template <uint32_t (*P)(uint32_t, uint32_t)>
static uint32_t CombinePixels(const CombineSetup& s, uint32_t d, uint32_t n, int level)
{
    if (s.ForceOpaque) d |= 0xFF000000u;
    if (s.AlphaEdit) return AlphaEditOf(s.Row, s.Mode, s.WriteAlpha, d, n, level);
    TransferUsesAlpha = 0;
    TransferLevel = level;
    TransferExchangeAlpha = (uint8_t)(n >> 24);
    n = P(d, n);
    if (s.Mode == TRANSFER_CLEAR) return WithAlpha(d, ClampByte(ByteOf(d, 24) - TransferLevel));
    return MixInto(s, d, n, TransferLevel, TransferExchangeAlpha, TransferUsesAlpha != 0);
}

// The combine of a pixel mode that leaves the level and new's alpha as they are (the HSL
// modes and Dye), with its function inlined; like a channel mode it writes no alpha.
template <uint32_t (*P)(uint32_t, uint32_t)>
static QV_INLINE uint32_t CombineColours(const CombineSetup& s, uint32_t d, uint32_t n, int level)
{
    if (s.ForceOpaque) d |= 0xFF000000u;
    if (s.AlphaEdit) return AlphaEditOf(s.Row, s.Mode, s.WriteAlpha, d, n, level);
    return MixInto(s, d, P(d, n), level, ByteOf(n, 24), false);
}

// The combine of Dissolve (threshold new's alpha) and Mist (threshold the level), without the
// exchange values: a pixel the random byte keeps, or any at level 0, is mixed at level 0,
// which gives dest back unchanged, so it returns at once; a taken one is new mixed at full
// level. Skipping the mix for half the pixels saves more than the mispredicted jumps cost.
template <bool ByLevel>
static uint32_t CombineAllOrNothing(const CombineSetup& s, uint32_t d, uint32_t n, int level)
{
    if (s.ForceOpaque) d |= 0xFF000000u;
    if (s.AlphaEdit) return AlphaEditOf(s.Row, s.Mode, s.WriteAlpha, d, n, level);
    const int na = ByteOf(n, 24);
    if (RandomByte() > (ByLevel ? level : na) || level == 0) return d;
    return MixInto(s, d, n, 255, na, true);
}

// The combine of one channel mode, with the channel function inlined. Channel modes leave
// the level and new's alpha as they are, so the exchange values need not be kept.
template <int (*F)(int, int), bool UsesAlpha>
static QV_INLINE uint32_t CombineChannels(const CombineSetup& s, uint32_t d, uint32_t n, int level)
{
    if (s.ForceOpaque) d |= 0xFF000000u;
    if (s.AlphaEdit) return AlphaEditOf(s.Row, s.Mode, s.WriteAlpha, d, n, level);
    return MixInto(s, d, ChannelsOf<F>(d, n), level, ByteOf(n, 24), UsesAlpha);
}

static inline const TransferModeRow* RowOfMode(int32_t mode);

// askTarget 0: every dest pixel the caller combines is opaque already, so whether the target
// has alpha could change nothing.
static CombineSetup ReadSetup(int askTarget)
{
    CombineSetup s;
    s.Row = RowOfMode(PixelTransferMode);
    s.Mode = PixelTransferMode;
    // Without an action image (plug-in and script combines) dest's alpha is taken as it is.
    s.ForceOpaque = askTarget && CoreHooks.TargetIsOpaque();
    s.AlphaEdit = AlphaEditActive;
    s.KeepMask = (ChannelWriteRed ? 0u : 0x000000FFu) | (ChannelWriteGreen ? 0u : 0x0000FF00u) |
                 (ChannelWriteBlue ? 0u : 0x00FF0000u);
    s.WriteAlpha = ChannelWriteAlpha;
    s.KeepAlpha = CombineKeepsAlpha;
    s.Union = AlphaUnionTable;
    s.Share = AlphaShareTable;
    return s;
}

// Levels come from masks, scripts and plug-ins; outside 0..255 they would index past the
// alpha tables.
static inline int LevelInRange(int32_t level)
{
    return level < 0 ? 0 : level > 255 ? 255 : level;
}

// The per-pixel entry of one mode, with its combine inlined: a pixel costs one call through
// the table, and the steering values stay in registers.
template <uint32_t (*C)(const CombineSetup&, uint32_t, uint32_t, int)>
static uint32_t CombinePixelOf(uint32_t d, uint32_t n, int32_t level)
{
    if (!AlphaUnionTable || !AlphaShareTable) return d;
    // The question costs a call per pixel, and most pictures are opaque throughout.
    const CombineSetup s = ReadSetup(d >> 24 != 255);
    return C(s, d, n, LevelInRange(level));
}

// A combine kept out of line behind the per-pixel entry: the HSL modes need every register
// for themselves, and run faster reading the setup from memory.
template <uint32_t (*C)(const CombineSetup&, uint32_t, uint32_t, int)>
static QV_OUT_OF_LINE uint32_t OutOfLine(const CombineSetup& s, uint32_t d, uint32_t n, int level)
{
    return C(s, d, n, level);
}

// The setup is copied so that the compiler knows the stores into dest cannot change it.
template <uint32_t (*C)(const CombineSetup&, uint32_t, uint32_t, int)>
static void CombineSpanOf(const CombineSetup& setup, uint32_t* dest, const uint32_t* n, const uint8_t* levels,
                          int32_t count)
{
    const CombineSetup s = setup;
    if (levels) {
        for (int32_t i = 0; i < count; i++) dest[i] = C(s, dest[i], n[i], levels[i]);
    } else {
        for (int32_t i = 0; i < count; i++) dest[i] = C(s, dest[i], n[i], 255);
    }
}

// Matte sets the uses-alpha mark; its inlined form returns new and writes alpha directly.
#define COMBINE_ROW(id, text, channel, apply, c) {id, text, channel, apply, CombinePixelOf<c>, CombineSpanOf<c>}
#define MATTE_ROW(id, text, f) COMBINE_ROW(id, text, f, ThreeChannels<f>, (CombineChannels<ChannelNew, true>))
#define CHANNEL_ROW(id, text, f) COMBINE_ROW(id, text, f, ThreeChannels<f>, (CombineChannels<f, false>))
#define PIXEL_ROW(id, text, f) COMBINE_ROW(id, text, nullptr, f, CombinePixels<f>)
#define COLOUR_ROW(id, text, f) \
    {id, text, nullptr, f, CombinePixelOf<OutOfLine<CombineColours<f>>>, CombineSpanOf<CombineColours<f>>}
#define RANDOM_ROW(id, text, f, byLevel) COMBINE_ROW(id, text, nullptr, f, CombineAllOrNothing<byLevel>)

const TransferModeRow TransferModeRows[TRANSFER_MODE_COUNT] = {
    //          menu id  menu text        function
    MATTE_ROW  (40211, "Matte",          ChannelMatte),
    CHANNEL_ROW(40212, "Additive",       ChannelAdditive),
    CHANNEL_ROW(40213, "Abs. Subtract",  ChannelAbsSubtract),
    CHANNEL_ROW(40214, "Subtract",       ChannelSubtract),
    CHANNEL_ROW(40215, "Multiply",       ChannelMultiply),
    CHANNEL_ROW(40217, "Dodge",          ChannelDodge),
    CHANNEL_ROW(40218, "Burn",           ChannelBurn),
    CHANNEL_ROW(40219, "Express",        ChannelExpress),
    CHANNEL_ROW(40220, "Exclude",        ChannelExclude),
    CHANNEL_ROW(40216, "Divide",         ChannelDivide),
    CHANNEL_ROW(40221, "Hard Light",     ChannelHardLight),
    CHANNEL_ROW(40222, "Soft Light",     ChannelSoftLight),
    CHANNEL_ROW(40223, "Overlay",        ChannelOverlay),
    CHANNEL_ROW(40224, "Lighten",        ChannelLighten),
    CHANNEL_ROW(40225, "Darken",         ChannelDarken),
    COLOUR_ROW (40226, "Hue",            PixelHue),
    COLOUR_ROW (40227, "Saturation",     PixelSaturation),
    COLOUR_ROW (40228, "Luma",           PixelLumaMode),
    COLOUR_ROW (40229, "Color",          PixelColor),
    PIXEL_ROW  (40230, "Clear",          PixelNew),
    PIXEL_ROW  (40231, "Behind",         PixelBehind),
    COLOUR_ROW (40232, "Dye",            PixelDye),
    RANDOM_ROW (40233, "Dissolve",       PixelDissolve, false),
    PIXEL_ROW  (40234, "Soft Dissolve",  PixelSoftDissolve),
    CHANNEL_ROW(40235, "AND",            ChannelAnd),
    CHANNEL_ROW(40236, "OR",             ChannelOr),
    CHANNEL_ROW(40237, "XOR",            ChannelXor),
    CHANNEL_ROW(40238, "NAND",           ChannelNand),
    CHANNEL_ROW(40239, "NOR",            ChannelNor),
    CHANNEL_ROW(40240, "XNOR",           ChannelXnor),
    RANDOM_ROW (40241, "Mist",           PixelMist, true),
    PIXEL_ROW  (40242, "Soft Mist",      PixelSoftMist),
    CHANNEL_ROW(40243, "Add Gray",       ChannelAddGray),
    CHANNEL_ROW(40244, "Sub Gray",       ChannelSubGray),
};
static_assert(sizeof TransferModeRows / sizeof TransferModeRows[0] == TRANSFER_MODE_COUNT, "one row per mode");

// A mode outside the table behaves like a channel mode that returns new.
static const TransferModeRow UnknownModeRow = CHANNEL_ROW(0, "", ChannelNew);

static inline const TransferModeRow* RowOfMode(int32_t mode)
{
    return mode >= 0 && mode < TRANSFER_MODE_COUNT ? &TransferModeRows[mode] : &UnknownModeRow;
}

// Only the low bytes take part: the table-driven modes index by products of two bytes.
int BlendValues(int dest, int newValue)
{
    const TransferModeRow* row = RowOfMode(PixelTransferMode);
    return row->Channel ? row->Channel(dest & 0xFF, newValue & 0xFF) : newValue;
}

uint32_t BlendPixels(uint32_t dest, uint32_t newPixel)
{
    const TransferModeRow* row = RowOfMode(PixelTransferMode);
    return row->Channel ? newPixel : row->Apply(dest, newPixel);
}

// --- entries --------------------------------------------------------------------------------

uint32_t CombineResultPixel(uint32_t dest, uint32_t newPixel, int32_t level)
{
    return RowOfMode(PixelTransferMode)->Pixel(dest, newPixel, level);
}

void CombineResultSpan(uint32_t* dest, const uint32_t* newPixels, const uint8_t* levels, int32_t count)
{
    if (!AlphaUnionTable || !AlphaShareTable) return;
    CombineSetup s = ReadSetup(1);
    s.Row->Span(s, dest, newPixels, levels, count);
}

// Matte at full level and full alpha takes MixInto's whole path: new's colour where it is
// written, alpha 255 where Matte writes it or dest counts as opaque, else dest's.
int CombineFullLevelCopy(uint32_t* keep, uint32_t* set)
{
    if (!AlphaUnionTable || !AlphaShareTable || AlphaEditActive) return 0;
    if (RowOfMode(PixelTransferMode) != &TransferModeRows[TRANSFER_MATTE]) return 0;
    const CombineSetup s = ReadSetup(1);
    const bool opaque = (s.WriteAlpha && !s.KeepAlpha) || s.ForceOpaque;
    *keep = s.KeepMask | (opaque ? 0u : 0xFF000000u);
    *set = opaque ? 0xFF000000u : 0u;
    return 1;
}

void TransferReset(void)
{
    PixelTransferMode = TRANSFER_MATTE;
    TransferGrayLevel = 128;
    ChannelWriteRed = ChannelWriteGreen = ChannelWriteBlue = ChannelWriteAlpha = 1;
    AlphaEditActive = 0;
    CombineKeepsAlpha = 0;
    TransferUsesAlpha = 0;
    TransferLevel = 0;
    TransferExchangeAlpha = 0;
}
