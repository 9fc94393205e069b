// IFF reader and writer on hand-built files: the chunk walk (pads, containers, sizes past the
// end), aspects, palette, HAM, Extra-Halfbrite, deep and VORL rows, the mask plane, hostile
// files that must fail cleanly, ByteRun1 packing and the deep ILBM the writer makes.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "core/host.h"
#include "core/image.h"
#include "core/memory.h"
#include "imagefiles/iff.h"
#include "imagefiles/trim.h"
#include "tests/imagefiles/ifftestutil.h"

class IffTest : public FormatTest {};

// Compares the RGB of every pixel with want(x, y) (0xRRGGBB); reports the first difference.
static void ExpectPixels(ImageRecord* image, const std::function<uint32_t(int32_t, int32_t)>& want,
                         const std::string& what)
{
    ASSERT_NE(image, nullptr) << what;
    ASSERT_EQ(ImageLock(image), 0);
    for (int32_t y = 0; y < image->Height; y++)
        for (int32_t x = 0; x < image->Width; x++) {
            const uint8_t* p = ImagePixel(image, x, y);
            uint32_t got = (uint32_t)p[0] << 16 | p[1] << 8 | p[2], w = want(x, y);
            if (got != w) {
                ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << std::hex << got << " not " << w;
                ImageUnlock(image);
                return;
            }
        }
    ImageUnlock(image);
}

static uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r & 255) << 16 | (g & 255) << 8 | (b & 255); }

// ---- Chunk walk ----

TEST_F(IffTest, ChunkWalkFollowsPadsContainersAndTheEndOfTheFile)
{
    Bytes bmhd = IffChunk("BMHD", Bmhd(3, 2, 1));
    Bytes cmap = IffChunk("CMAP", Cmap({0x000000, 0xFFFFFF}));
    bmhd.insert(bmhd.end(), cmap.begin(), cmap.end());
    Bytes body = IffChunk("BODY", PlaneBody(3, 2, 1, [](uint32_t x, uint32_t) { return x & 1; }));
    // A packed BODY of odd size: each plane row one literal packet of 2 bytes, plus one -128.
    Bytes odd = {0x80, 0x01, 0x40, 0x00, 0x01, 0x40, 0x00};
    struct Case {
        const char* Name;
        Bytes File;
        bool Image;
        const char* Author;
        const char* Annotation;
        std::vector<int> Messages;
    } cases[] = {
        {"odd ANNO then AUTH", IffForm("FORM", "ILBM", {bmhd, IffChunk("ANNO", TextBytes("hello")),
                                                        IffChunk("AUTH", TextBytes("Bo")), body}),
         true, "Bo", "hello", {}},
        {"odd packed BODY then AUTH",
         IffForm("FORM", "ILBM", {IffChunk("BMHD", Bmhd(3, 2, 1, 0, 1)), cmap, IffChunk("BODY", odd),
                                  IffChunk("AUTH", TextBytes("Cy"))}),
         true, "Cy", nullptr, {}},
        {"FORM size past the end", IffForm("FORM", "ILBM", {bmhd, body, IffChunk("AUTH", TextBytes("Di"))}, 100000),
         true, "Di", nullptr, {}},
        {"LIST with a FORM inside", IffForm("LIST", "ILBM", {IffForm("FORM", "ILBM", {bmhd, body})}), false, nullptr,
         nullptr, {}},
        {"LIST of plain chunks", IffForm("LIST", "ILBM", {bmhd, body}), true, "", nullptr, {}},
        {"CAT of plain chunks", IffForm("CAT ", "ILBM", {bmhd, body}), true, "", nullptr, {}},
        // Files the reader does not handle give nothing, quietly (thumbnails meet them too).
        {"ACBM", IffForm("FORM", "ACBM", {bmhd, body}), false, nullptr, nullptr, {}},
        {"8SVX", IffForm("FORM", "8SVX", {IffChunk("VHDR", Bytes(20, 0))}), false, nullptr, nullptr, {}},
        {"AIFF", IffForm("FORM", "AIFF", {IffChunk("COMM", Bytes(18, 0))}), false, nullptr, nullptr, {}},
        {"not IFF", TextBytes("ILBM and nothing else"), false, nullptr, nullptr, {}},
        {"no BMHD", IffForm("FORM", "ILBM", {body}), false, nullptr, nullptr, {}},
        {"texts before the BMHD are skipped", IffForm("FORM", "ILBM", {IffChunk("AUTH", TextBytes("Ed")), bmhd, body}),
         true, "", nullptr, {}},
        {"empty file", Bytes(), false, nullptr, nullptr, {}},
    };
    for (const Case& c : cases) {
        Recorded = HostRecord();
        ImageRecord* image = ReadIffBytes(c.File);
        EXPECT_EQ(image != nullptr, c.Image) << c.Name;
        EXPECT_EQ(MessagesShown(), c.Messages) << c.Name;
        if (image) {
            EXPECT_STREQ(image->Author, c.Author) << c.Name;
            if (c.Annotation) {
                ASSERT_NE(image->Annotation, nullptr) << c.Name;
                EXPECT_STREQ(image->Annotation, c.Annotation) << c.Name;
            }
            ExpectPixels(image, [](int32_t x, int32_t) { return x & 1 ? 0xFFFFFFu : 0u; }, c.Name);
            EXPECT_EQ(image->FileType, 2) << c.Name;
            EXPECT_STREQ(image->FormatName, "IFF/ILBM") << c.Name;
        }
        ImageDestroy(image);
        EXPECT_EQ(ImageRegistryCount, 0) << c.Name;
    }
}

TEST_F(IffTest, AspectsBecomeResolutionsWithTheTelevisionCorrections)
{
    struct Case {
        uint32_t Width, Height, XAspect, YAspect;
        int32_t XRes, YRes;
    } cases[] = {
        {320, 400, 10, 11, 52, 88},  {100, 100, 1, 1, 100, 100}, {640, 200, 10, 11, 104, 44},
        {700, 400, 1, 1, 52, 44},    {700, 400, 20, 11, 52, 44}, {700, 400, 88, 52, 52, 44},
        {37, 13, 10, 10, 10, 10},    {320, 400, 3, 2, 200, 300},
    };
    for (const Case& c : cases) {
        Bytes body((c.Width + 15) / 16 * 2 * c.Height, 0);   // one plane, every row
        ImageRecord* image = ReadIffBytes(IffForm(
            "FORM", "ILBM",
            {IffChunk("BMHD", Bmhd(c.Width, c.Height, 1, 0, 0, c.XAspect, c.YAspect)), IffChunk("BODY", body)}));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->XResNum, c.XRes) << c.Width << "x" << c.Height << " " << c.XAspect << "/" << c.YAspect;
        EXPECT_EQ(image->YResNum, c.YRes) << c.Width << "x" << c.Height << " " << c.XAspect << "/" << c.YAspect;
        EXPECT_EQ(image->XResDen, 1);
        ImageDestroy(image);
    }
    Bytes dpi;
    PutBe16(dpi, 300);
    PutBe16(dpi, 0xFFFF);   // not positive: kept
    ImageRecord* image =
        ReadIffBytes(IffForm("FORM", "ILBM", {IffChunk("BMHD", Bmhd(4, 4, 1, 0, 0, 1, 1)), IffChunk("DPI ", dpi)}));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->XResNum, 300);
    EXPECT_EQ(image->YResNum, 100);
    ImageDestroy(image);
}

// ---- Row decoders ----

static std::vector<uint32_t> Ramp(int n)
{
    std::vector<uint32_t> c;
    for (int i = 0; i < n; i++) c.push_back(Rgb(i * 8, 255 - i * 4, i * 37));
    return c;
}

TEST_F(IffTest, PaletteHamHalfBriteAndDeepRowsDecode)
{
    std::vector<uint32_t> c16 = Ramp(16), c32 = Ramp(32), c64 = Ramp(64);
    auto half = [&](uint32_t v) { return v < 32 ? c32[v] : (c32[v - 32] >> 1) & 0x7F7F7F; };
    // HAM: control in the top two planes, data below; the held colour starts at entry 0.
    auto ham6 = [](uint32_t x, uint32_t) -> uint32_t {
        static const uint32_t v[6] = {0x03, 0x25, 0x3F, 0x11, 0x00, 0x2A};
        return v[x % 6];
    };
    auto ham8 = [](uint32_t x, uint32_t) -> uint32_t {
        static const uint32_t v[5] = {0x07, 0x80 | 63, 0xC0 | 32, 0x40 | 48, 0x80 | 1};
        return v[x % 5];
    };
    struct Case {
        const char* Name;
        uint32_t Width, Height, Planes;
        std::vector<Bytes> Before;   // chunks between BMHD and BODY
        std::function<uint32_t(uint32_t, uint32_t)> Value;
        std::function<uint32_t(int32_t, int32_t)> Want;
    } cases[] = {
        {"5 planes", 21, 3, 5, {IffChunk("CMAP", Cmap(c32))}, [](uint32_t x, uint32_t y) { return (x + y) % 32; },
         [&](int32_t x, int32_t y) { return c32[(x + y) % 32]; }},
        {"EHB, CAMG after CMAP", 64, 1, 6, {IffChunk("CMAP", Cmap(c32)), IffChunk("CAMG", {0, 0, 0, 0x80})},
         [](uint32_t x, uint32_t) { return x; }, [&](int32_t x, int32_t) { return half(x); }},
        {"EHB, CAMG before CMAP", 64, 1, 6, {IffChunk("CAMG", {0, 0, 0, 0x80}), IffChunk("CMAP", Cmap(c32))},
         [](uint32_t x, uint32_t) { return x; }, [&](int32_t x, int32_t) { return half(x); }},
        {"EHB over a CMAP of 64", 64, 1, 6, {IffChunk("CMAP", Cmap(c64)), IffChunk("CAMG", {0, 0, 0, 0x80})},
         [](uint32_t x, uint32_t) { return x; }, [&](int32_t x, int32_t) { return half(x); }},
        {"EHB flag on 5 planes keeps 0..31", 32, 1, 5, {IffChunk("CMAP", Cmap(c32)), IffChunk("CAMG", {0, 0, 0, 0x80})},
         [](uint32_t x, uint32_t) { return x; }, [&](int32_t x, int32_t) { return c32[x]; }},
        {"HAM6 by 16 colours, CAMG silent", 12, 2, 6, {IffChunk("CMAP", Cmap(c16))}, ham6,
         [&](int32_t x, int32_t) {
             uint32_t held, seq[6];
             seq[0] = held = c16[3];
             seq[1] = held = (held & 0x00FFFF) | (5u * 17) << 16;
             seq[2] = held = (held & 0xFF00FF) | 255u << 8;
             seq[3] = held = (held & 0xFFFF00) | 17u;
             seq[4] = held = c16[0];
             seq[5] = held = (held & 0x00FFFF) | (10u * 17) << 16;
             return seq[x % 6];
         }},
        {"HAM8 by 64 colours", 10, 1, 8, {IffChunk("CMAP", Cmap(c64))}, ham8,
         [&](int32_t x, int32_t) {
             uint32_t seq[5], held;
             seq[0] = held = c64[7];
             seq[1] = held = (held & 0x00FFFF) | 255u << 16;
             seq[2] = held = (held & 0xFF00FF) | 130u << 8;
             seq[3] = held = (held & 0xFFFF00) | 195u;
             seq[4] = held = (held & 0x00FFFF) | 4u << 16;
             return x < 5 ? seq[x] : x == 5 ? c64[7] : seq[x - 5];
         }},
        {"12-plane deep", 19, 2, 12, {}, [](uint32_t x, uint32_t y) { return x % 16 | (y * 5 % 16) << 4 | (15 - x % 16) << 8; },
         [](int32_t x, int32_t y) { return Rgb(x % 16 * 17, y * 5 % 16 * 17, (15 - x % 16) * 17); }},
        {"9-plane deep", 8, 1, 9, {}, [](uint32_t x, uint32_t) { return x | (7 - x) << 3 | 5 << 6; },
         [](int32_t x, int32_t) {
             auto w = [](uint32_t v) { return (v << 5 | v << 2 | v >> 1) & 255; };
             return Rgb(w(x), w(7 - x), w(5));
         }},
        {"24-plane deep", 33, 5, 24, {}, [](uint32_t x, uint32_t y) { return (x * 7 + y) | (y * 40) << 8 | (x ^ 0x5A) << 16; },
         [](int32_t x, int32_t y) { return Rgb(x * 7 + y, y * 40, x ^ 0x5A); }},
    };
    for (const Case& c : cases) {
        std::vector<Bytes> chunks = {IffChunk("BMHD", Bmhd(c.Width, c.Height, c.Planes))};
        chunks.insert(chunks.end(), c.Before.begin(), c.Before.end());
        chunks.push_back(IffChunk("BODY", PlaneBody(c.Width, c.Height, c.Planes, c.Value)));
        ImageRecord* image = ReadIffBytes(IffForm("FORM", "ILBM", chunks));
        ExpectPixels(image, c.Want, c.Name);
        if (image) EXPECT_EQ(image->BitsPerPixel, c.Planes) << c.Name;
        ImageDestroy(image);
    }
    // 16 colours with 5 planes is no HAM: values index the palette.
    ImageRecord* five = ReadIffBytes(IffForm(
        "FORM", "ILBM", {IffChunk("BMHD", Bmhd(2, 1, 5)), IffChunk("CMAP", Cmap(c16)),
                         IffChunk("BODY", PlaneBody(2, 1, 5, [](uint32_t x, uint32_t) { return x ? 0x15 : 0x05; }))}));
    ASSERT_NE(five, nullptr);
    ExpectPixels(five, [&](int32_t x, int32_t) {
        return x ? Rgb(five->PaletteRed[0x15], five->PaletteGreen[0x15], five->PaletteBlue[0x15]) : c16[5];
    }, "16 colours, 5 planes");
    ImageDestroy(five);
}

// The mask plane after the bit planes is skipped, so the rows stay where they are.
TEST_F(IffTest, MaskPlaneIsSkippedPackedOrNot)
{
    auto value = [](uint32_t x, uint32_t y) { return (x * 3 + y) % 4; };
    std::vector<uint32_t> c4 = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    Bytes raw = PlaneBody(21, 6, 2, value, true);
    // The same rows packed: every plane row as one literal packet.
    Bytes packed;
    for (size_t at = 0; at < raw.size(); at += 4) {
        packed.push_back(3);
        packed.insert(packed.end(), raw.begin() + at, raw.begin() + at + 4);
    }
    for (int compress = 0; compress < 2; compress++) {
        ImageRecord* image = ReadIffBytes(IffForm(
            "FORM", "ILBM",
            {IffChunk("BMHD", Bmhd(21, 6, 2, 1, compress)), IffChunk("CMAP", Cmap(c4)),
             IffChunk("BODY", compress ? packed : raw)}));
        ExpectPixels(image, [&](int32_t x, int32_t y) { return c4[value(x, y)]; }, compress ? "packed" : "raw");
        ImageDestroy(image);
    }
}

// ---- VORL ----

static uint32_t VorlColour(uint32_t i) { return Rgb(i, 255 - i, i * 7); }

// Rows 0..3 cookie rows of banks 0..3, row 4 pixel pairs, row 5 zero, row 6 plain palette.
static uint32_t VorlValue(uint32_t x, uint32_t y)
{
    static const uint32_t cookie[15] = {10, 2, 15, 5, 8, 4, 13, 12, 6, 13, 11, 0, 7, 15, 1};
    if (y < 4) {
        if (x < 15) return cookie[x];
        if (x == 15) return 4;
        uint32_t odd = x | 1, entry = (odd - 17) / 6 + 64 * y, component = ((odd - 17) % 6) / 2;
        uint32_t byte = (VorlColour(entry) >> (16 - 8 * component)) & 255;
        return x & 1 ? byte & 15 : byte >> 4;
    }
    if (y == 4) {
        uint32_t index = ((x / 2) * 37 + 5) & 255;
        return x & 1 ? index & 15 : index >> 4;
    }
    return y == 5 ? 0 : x % 16;
}

TEST_F(IffTest, VorlCookieRowsFillTheBanksAndPairsPickColours)
{
    std::vector<uint32_t> c16 = Ramp(16);
    auto average = [](uint32_t a, uint32_t b) {
        return Rgb(((a >> 16) + (b >> 16)) / 2, (((a >> 8) & 255) + ((b >> 8) & 255)) / 2, ((a & 255) + (b & 255)) / 2);
    };
    auto want = [&](int32_t x, int32_t y) -> uint32_t {
        if (y < 4 || y == 5) return VorlColour(0);
        if (y == 6) return c16[x % 16];
        uint32_t here = VorlColour(((x / 2) * 37 + 5) & 255);
        if (x & 1 || x == 0) return here;
        return average(here, VorlColour(((x / 2 - 1) * 37 + 5) & 255));
    };
    Bytes file = IffForm("FORM", "ILBM", {IffChunk("BMHD", Bmhd(400, 7, 4)), IffChunk("CMAP", Cmap(c16)),
                                          IffChunk("BODY", PlaneBody(400, 7, 4, VorlValue))});
    LogToTempFile();
    ImageRecord* image = ReadIffBytes(file);
    ExpectPixels(image, want, "VORL");
    EXPECT_NE(LogText().find("VORL REG cookie found\n"), std::string::npos);
    ImageDestroy(image);

    // A narrow picture whose rows start like the cookie is no VORL picture.
    ImageRecord* narrow = ReadIffBytes(IffForm(
        "FORM", "ILBM", {IffChunk("BMHD", Bmhd(3, 1, 4)), IffChunk("CMAP", Cmap(c16)),
                         IffChunk("BODY", PlaneBody(3, 1, 4, [](uint32_t x, uint32_t) { return x == 0 ? 10 : x == 1 ? 2 : 15; }))}));
    ExpectPixels(narrow, [&](int32_t x, int32_t) { return c16[x == 0 ? 10 : x == 1 ? 2 : 15]; }, "narrow");
    ImageDestroy(narrow);
}

// ---- Hostile files ----

TEST_F(IffTest, HostileFilesFailWithTheirMessageAndLeaveNoImage)
{
    Bytes bmhd = IffChunk("BMHD", Bmhd(5, 3, 1));
    Bytes body = IffChunk("BODY", PlaneBody(5, 3, 1, [](uint32_t x, uint32_t) { return x & 1; }));
    Bytes vorlTooBig = PlaneBody(20, 2, 5, [](uint32_t x, uint32_t y) {
        static const uint32_t cookie[16] = {10, 2, 15, 5, 8, 4, 13, 12, 6, 13, 11, 0, 7, 15, 1, 4};
        return y == 0 ? (x < 16 ? cookie[x] : 3) : 17;
    });
    Bytes badWidth(200, 0);
    badWidth[0] = 0x9F;
    struct Case {
        const char* Name;
        Bytes File;
        int Message;
    } cases[] = {
        {"25 planes", IffForm("FORM", "ILBM", {IffChunk("BMHD", Bmhd(4, 4, 25)), body}), 17},
        {"no planes", IffForm("FORM", "ILBM", {IffChunk("BMHD", Bmhd(4, 4, 0)), body}), 17},
        {"short BMHD", IffForm("FORM", "ILBM", {IffChunk("BMHD", Bytes(10, 1)), body}), 17},
        {"ANNO of 8192", IffForm("FORM", "ILBM", {bmhd, IffChunk("ANNO", Bytes(8192, 'a')), body}), 17},
        {"AUTH of 9000", IffForm("FORM", "ILBM", {bmhd, body, IffChunk("AUTH", Bytes(9000, 'a'))}), 17},
        {"(c) of 8192", IffForm("FORM", "ILBM", {bmhd, IffChunk("(c) ", Bytes(8192, 'a'))}), 17},
        {"VORL value 17", IffForm("FORM", "ILBM", {IffChunk("BMHD", Bmhd(20, 2, 5)), IffChunk("BODY", vorlTooBig)}), 17},
        {"framestore of 1040", IffForm("FORM", "ILBM", {IffChunk("BMHD", Bmhd(1040, 1, 16)), IffChunk("PLTP", Bytes(32, 6)),
                                                        IffChunk("BODY", Bytes(1040 / 8 * 16, 0))}), 17},
        {"framestore of 8 planes", IffForm("FORM", "ILBM", {IffChunk("PLTP", Bytes(32, 6)), IffChunk("BMHD", Bmhd(16, 1, 8)),
                                                            IffChunk("BODY", Bytes(16, 0))}), 17},
        {"TRIM width above 8", IffForm("FORM", "TRIM", {IffChunk("BMHD", Bmhd(4, 4, 24)), IffChunk("RGBT", badWidth)}), 17},
        {"colour map only without colours", IffForm("FORM", "ILBM", {IffChunk("BMHD", Bmhd(0, 0, 0))}), 17},
    };
    for (const Case& c : cases) {
        Recorded = HostRecord();
        EXPECT_EQ(ReadIffBytes(c.File, "bad.iff"), nullptr) << c.Name;
        EXPECT_EQ(MessagesShown(), std::vector<int>{c.Message}) << c.Name;
        EXPECT_EQ(ImageRegistryCount, 0) << c.Name;
    }
    // Just below the limit a text is read whole.
    Bytes longest(8191, 'z');
    ImageRecord* image = ReadIffBytes(IffForm("FORM", "ILBM", {bmhd, IffChunk("ANNO", longest), body}));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(strlen(image->Annotation), 8191u);
    ImageDestroy(image);
}

// A file cut short, or a chunk that runs dry, keeps the rows decoded before the damage
// exactly; the rows not reached stay as made (opaque black); message 25 names the file.
TEST_F(IffTest, FilesCutShortKeepTheRowsDecodedWithTheirMessage)
{
    auto stripes = [](uint32_t x, uint32_t) { return x & 1; };
    Bytes bmhd = IffChunk("BMHD", Bmhd(5, 3, 1));
    Bytes cmap = IffChunk("CMAP", Cmap({0x102030, 0xF0E0D0}));
    Bytes body = IffChunk("BODY", PlaneBody(5, 3, 1, stripes));
    Bytes cut = IffForm("FORM", "ILBM", {bmhd, cmap, body});
    cut.resize(cut.size() - 3);
    Bytes bigTrim = TextBytes("RGBT");   // claims a megabyte, holds ten bytes
    PutBe32(bigTrim, 0x100000);
    bigTrim.resize(bigTrim.size() + 10);
    struct Case {
        const char* Name;
        Bytes File;
        int32_t Rows;   // rows decoded (stripes of colours 0 and 1, or colour 0 for a BODY of zeros)
    } cases[] = {
        {"BODY cut by the end of the file", cut, 1},
        {"BODY of two rows for three", IffForm("FORM", "ILBM", {bmhd, cmap, IffChunk("BODY", PlaneBody(5, 2, 1, stripes))}), 2},
        {"BODY row crossing the chunk",
         IffForm("FORM", "ILBM", {IffChunk("BMHD", Bmhd(5, 3, 2)), cmap, IffChunk("BODY", Bytes(6, 0)), bmhd}), 1},
        {"packed run past the chunk",
         IffForm("FORM", "ILBM", {IffChunk("BMHD", Bmhd(5, 1, 1, 0, 1)), cmap, IffChunk("BODY", {0x05, 1, 2}), bmhd}), 0},
        {"TRIM chunk past the end", IffForm("FORM", "TRIM", {IffChunk("BMHD", Bmhd(4, 4, 24)), bigTrim}), 0},
        {"TRIM shorter than its channels", IffForm("FORM", "TRIM", {IffChunk("BMHD", Bmhd(4, 4, 24)),
                                                                    IffChunk("MONO", {0x28, 0x2A, 0xAA})}), 0},
    };
    for (const Case& c : cases) {
        Recorded = HostRecord();
        ImageRecord* image = ReadIffBytes(c.File, "cut.iff");
        ASSERT_NE(image, nullptr) << c.Name;
        EXPECT_EQ(MessagesShown(), std::vector<int>{25}) << c.Name;
        ExpectPixels(image, [&](int32_t x, int32_t y) -> uint32_t {
            if (y >= c.Rows) return 0;
            bool zeros = std::string(c.Name).find("crossing") != std::string::npos;
            return x & 1 && !zeros ? 0xF0E0D0u : 0x102030u;
        }, c.Name);
        ImageDestroy(image);
        EXPECT_EQ(ImageRegistryCount, 0) << c.Name;
    }

    // Files of our writers cut short: an ILBM and a TRIM keep their first rows pixel-exact.
    ImageRecord* picture = ImageCreate(37, 40, "picture");
    ImageLock(picture);
    for (int32_t y = 0; y < 40; y++)
        for (int32_t x = 0; x < 37; x++) {
            uint8_t* p = ImagePixel(picture, x, y);
            p[0] = (uint8_t)(x * 7 + y), p[1] = (uint8_t)(y * 6), p[2] = (uint8_t)((x ^ y) * 5);
        }
    ImageUnlock(picture);
    for (int32_t trim : {0, 1}) {
        std::string path = Temp(".iff");
        ASSERT_EQ(WriteIff(picture, path.c_str(), trim, 1), 0);
        Bytes whole = ReadBytes(path);
        ImageRecord* full = ReadIffBytes(whole);
        ASSERT_NE(full, nullptr);
        Bytes want = ImageRgba(full);
        ImageDestroy(full);
        // The ILBM loses its last rows; the TRIM the end of its last channel, blue.
        Bytes part(whole.begin(), whole.end() - (trim ? 60 : (long)whole.size() / 8));
        Recorded = HostRecord();
        ImageRecord* image = ReadIffBytes(part, "cut.iff");
        ASSERT_NE(image, nullptr) << trim;
        EXPECT_EQ(MessagesShown(), std::vector<int>{25}) << trim;
        Bytes got = ImageRgba(image);
        size_t same = 0;
        while (same < got.size() && got[same] == want[same]) same++;
        int32_t rows = (int32_t)(same / (37 * 4));
        EXPECT_GE(rows, 16) << trim;
        EXPECT_LT(rows, 40) << trim;
        // Below them the rows stay as made, black and opaque; a TRIM's channels come one after
        // the other, so there red and green are whole and blue alone is missing.
        for (size_t i = (size_t)rows * 37 * 4; i < got.size(); i += 4) {
            Bytes pixel(got.begin() + (long)i, got.begin() + (long)i + 4);
            Bytes expected = {trim ? want[i] : (uint8_t)0, trim ? want[i + 1] : (uint8_t)0, 0, 255};
            ASSERT_EQ(pixel, expected) << (trim ? "TRIM" : "ILBM") << " byte " << i;
        }
        ImageDestroy(image);
    }
    ImageDestroy(picture);
}

// A TRIM chunk whose buffer cannot be had is skipped with message 7: the picture stays as
// made and the chunks after it are still read.
TEST_F(IffTest, TrimChunkWithoutItsBufferIsSkipped)
{
    ImageRecord* picture = MakeImage(9, 6, [](int32_t x, int32_t y, uint8_t* p) {
        p[0] = (uint8_t)(x * 20), p[1] = (uint8_t)(y * 30), p[2] = 200, p[3] = 255;
    });
    snprintf(picture->Author, sizeof picture->Author, "%s", "Di");
    std::string path = Temp(".trm");
    ASSERT_EQ(WriteIff(picture, path.c_str(), 1, 1), 0);
    ImageDestroy(picture);
    Bytes file = ReadBytes(path);
    int skipped = 0;
    for (int32_t after = 0; after < 40; after++) {
        Recorded = HostRecord();
        MemFailAfter = after;
        ImageRecord* image = ReadIffBytes(file);
        MemFailAfter = -1;
        // Earlier allocations fail the whole file (the picture's own may show 7 as well).
        if (!image || MessagesShown() != std::vector<int>{7}) {
            if (image) ImageDestroy(image);
            continue;
        }
        skipped++;
        EXPECT_EQ(std::string(image->Author), "Di") << after;
        ExpectPixels(image, [](int32_t, int32_t) -> uint32_t { return 0; }, "skipped chunk");
        ImageDestroy(image);
    }
    EXPECT_EQ(skipped, 1);
}

// A file of no picture size and a colour map: the colours as an n x 1 picture.
TEST_F(IffTest, ColourMapOnlyFileGivesItsColoursInARow)
{
    std::vector<uint32_t> c5 = Ramp(5);
    ImageRecord* image =
        ReadIffBytes(IffForm("FORM", "ILBM", {IffChunk("BMHD", Bmhd(0, 0, 0)), IffChunk("CMAP", Cmap(c5))}));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width, 5);
    EXPECT_EQ(image->Height, 1);
    ExpectPixels(image, [&](int32_t x, int32_t) { return c5[x]; }, "colour map");
    EXPECT_EQ(image->PaletteGreen[4], (c5[4] >> 8) & 255);
    ImageDestroy(image);
}

// ---- Writer ----

TEST_F(IffTest, ByteRun1PacksTheWorkedRows)
{
    Bytes equal200(200, 9);
    equal200.push_back(4);
    struct Case {
        const char* Name;
        Bytes Row, Packed;
    } cases[] = {
        {"94 equal", Bytes(94, 7), {(uint8_t)-93, 7}},
        {"1 2 2 3", {1, 2, 2, 3}, {3, 1, 2, 2, 3}},
        {"1 2 2 2 3", {1, 2, 2, 2, 3}, {0, 1, (uint8_t)-2, 2, 0, 3}},
        {"1 1 2 3", {1, 1, 2, 3}, {(uint8_t)-1, 1, 1, 2, 3}},
        {"200 equal and one", equal200, {(uint8_t)-127, 9, (uint8_t)-71, 9, 0, 4}},
        {"one byte", {5}, {0, 5}},
    };
    for (const Case& c : cases) {
        Bytes out(c.Row.size() * 4 + 2);
        int32_t n = PackByteRun1Row(out.data(), c.Row.data(), (int32_t)c.Row.size());
        EXPECT_EQ(Bytes(out.begin(), out.begin() + n), c.Packed) << c.Name;
    }
    // Unpacking what was packed gives the row back, whatever the row.
    uint32_t seed = 1;
    for (int trial = 0; trial < 300; trial++) {
        Bytes row(1 + trial % 260);
        for (uint8_t& b : row) b = (uint8_t)((seed = seed * 69069 + 1) >> 29);
        Bytes out(row.size() * 4 + 2), back;
        int32_t n = PackByteRun1Row(out.data(), row.data(), (int32_t)row.size());
        for (int32_t i = 0; i < n;) {
            int8_t h = (int8_t)out[i++];
            if (h >= 0) back.insert(back.end(), out.begin() + i, out.begin() + i + h + 1), i += h + 1;
            else back.insert(back.end(), (size_t)(1 - h), out[i++]);
        }
        ASSERT_EQ(back, row) << "trial " << trial;
    }
}

static void Pattern(int32_t x, int32_t y, uint8_t* p)
{
    p[0] = (uint8_t)(x * 11 + y);
    p[1] = (uint8_t)(y * 29);
    p[2] = (uint8_t)(x * y);
    p[3] = 255;
}

TEST_F(IffTest, DeepIlbmHasItsLayoutAndReadsBack)
{
    for (int compress = 0; compress < 2; compress++) {
        ImageRecord* image = MakeImage(37, 13, Pattern);
        image->XResNum = 600;
        image->YResNum = 300;
        snprintf(image->Author, sizeof image->Author, "Abe");
        snprintf(image->Copyright, sizeof image->Copyright, "(c) Q");
        ImageAllocAnnotation(image, 400);
        snprintf(image->Annotation, 400, "note");
        std::string path = Temp(".iff");
        ASSERT_EQ(WriteIff(image, path.c_str(), 0, compress), 0);
        Bytes b = ReadBytes(path);
        ASSERT_GT(b.size(), 48u);
        EXPECT_EQ(GetBe32(b, 4), b.size() - 8);
        EXPECT_EQ(Bytes(b.begin() + 8, b.begin() + 16), TextBytes("ILBMBMHD"));
        Bytes bmhd(b.begin() + 20, b.begin() + 40);
        Bytes want = Bmhd(37, 13, 24, 0, compress, 75, 150);
        EXPECT_EQ(bmhd, want);
        EXPECT_EQ(Bytes(b.begin() + 40, b.begin() + 44), TextBytes("BODY"));
        uint32_t body = GetBe32(b, 44);
        if (!compress) EXPECT_EQ(body, 6u * 24 * 13);
        size_t texts = 48 + body + (body & 1);
        Bytes tail(b.begin() + texts, b.end());
        Bytes expected = IffChunk("AUTH", {'A', 'b', 'e', 0});
        Bytes rights = IffChunk("(c) ", {'(', 'c', ')', ' ', 'Q', 0}), note = IffChunk("ANNO", TextBytes("note"));
        expected.insert(expected.end(), rights.begin(), rights.end());
        expected.insert(expected.end(), note.begin(), note.end());
        EXPECT_EQ(tail, expected) << compress;

        ImageRecord* back = ReadIffBytes(b);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(ImageRgba(back) == ImageRgba(image)) << compress;
        EXPECT_EQ(back->XResNum, 150);
        EXPECT_EQ(back->YResNum, 75);
        EXPECT_STREQ(back->Copyright, "(c) Q");
        EXPECT_STREQ(back->Annotation, "note");
        ImageDestroy(back);
        ImageDestroy(image);
    }
}

// The unfinished file of the save under way when a box shows, as the box's recorder sees it.
static std::string UnfinishedFile;
static bool UnfinishedAtBox;
static int (*KeptBox)(const char*, const char*, int);
static int BoxNotingTheUnfinishedFile(const char* text, const char* caption, int icon)
{
    FILE* f = fopen(UnfinishedFile.c_str(), "rb");
    if (f) fclose(f);
    UnfinishedAtBox = UnfinishedAtBox || f != nullptr;
    return KeptBox(text, caption, icon);
}

// A save that cannot be completed keeps the old file and says why, naming the file, once its
// unfinished file has gone.
TEST_F(IffTest, FailedSavesKeepTheOldFile)
{
    ImageRecord* image = MakeImage(300, 200, Pattern);
    std::string missing = TempPath("-no-such-folder") + "/x.iff";
    EXPECT_EQ(WriteIff(image, missing.c_str(), 0, 0), 1);
    EXPECT_EQ(Recorded.Boxes, std::vector<std::string>{"Unable to Create file."});

    std::string path = Temp(".iff");
    WriteBytes(path, Bytes{1, 2, 3});
    struct Case {
        const char* Name;
        int32_t Trim;
        const char* Box;
    } cases[] = {{"ILBM", 0, "Problem writing IFF line."}, {"TRIM", 1, "Problem writing image chunk."}};
    UnfinishedFile = SafeTempOf(path);
    KeptBox = Host.MessageBox;
    Host.MessageBox = BoxNotingTheUnfinishedFile;
    for (const Case& c : cases) {
        Recorded = HostRecord();
        UnfinishedAtBox = false;
        {
            FileSizeLimit limit(5000);
            EXPECT_EQ(WriteIff(image, path.c_str(), c.Trim, 0), 1) << c.Name;
        }
        EXPECT_FALSE(UnfinishedAtBox) << c.Name << ": the unfinished file was there while the note showed";
        EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3})) << c.Name;
        ASSERT_FALSE(Recorded.Boxes.empty()) << c.Name;
        // The note names the file and the system's reason.
        EXPECT_EQ(Recorded.Boxes.back(), std::string(c.Box) + "\n" + path + " (File too large)") << c.Name;
    }
    Host.MessageBox = KeptBox;
    ImageDestroy(image);
}
