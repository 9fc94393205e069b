// ILBM against netpbm: files made by ppmtoilbm read pixel for pixel like ilbmtoppm decodes
// them, our deep ILBM decoded by ilbmtoppm, hand-made Extra-Halfbrite files compared with
// ilbmtoppm, and the FORM size and pad rules of our files checked by a Python chunk walker.
#include <cstdio>
#include <string>

#include "core/image.h"
#include "services/filmstate.h"
#include "tests/imagefiles/ifftestutil.h"

class IffNetpbmTest : public FormatTest {};

static std::string Fill(std::string command, const std::string& in, const std::string& out, const std::string& mask)
{
    const std::pair<const char*, const std::string*> keys[] = {{"%1", &in}, {"%2", &out}, {"%m", &mask}};
    for (const auto& key : keys)
        for (size_t at; (at = command.find(key.first)) != std::string::npos;) command.replace(at, 2, *key.second);
    return command;
}

static ImageRecord* ReadIffPath(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    return f ? ReadIff(f, path.c_str()) : nullptr;
}

// Our pixels against ilbmtoppm's decoding of the same file, colour for colour. HAM files hold
// 4 or 6 bits per modified component: ilbmtoppm widens them by shifting, we repeat their top
// bits, so those are compared in the bits the file holds (shift 4 or 2).
static void ExpectLikeIlbmtoppm(const std::string& iff, const std::string& ppm, const std::string& what, int shift = 0)
{
    ASSERT_EQ(RunTool("ilbmtoppm " + iff + " > " + ppm), 0) << what;
    int32_t w = 0, h = 0;
    Bytes theirs;
    ASSERT_TRUE(PillowRgba(ppm, &w, &h, &theirs)) << what;
    ImageRecord* image = ReadIffPath(iff);
    ASSERT_NE(image, nullptr) << what;
    EXPECT_EQ(image->Width * 10000 + image->Height, w * 10000 + h) << what;
    Bytes ours = ImageRgba(image);
    ASSERT_EQ(ours.size(), theirs.size()) << what;
    size_t bad = 0, first = 0;
    for (size_t i = 0; i < ours.size(); i++)
        if (i % 4 != 3 && ours[i] >> shift != theirs[i] >> shift && bad++ == 0) first = i;
    EXPECT_EQ(bad, 0u) << what << ": first difference at pixel " << first / 4 << " channel " << first % 4;
    ImageDestroy(image);
}

// A picture of 29 colours that the palette forms can hold.
static void WriteFewColourPpm(const std::string& path, int32_t width, int32_t height)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fprintf(f, "P6\n%d %d\n255\n", width, height);
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            int32_t i = (x / 3 + y * 5) % 29;
            uint8_t rgb[3] = {(uint8_t)(i * 8), (uint8_t)(255 - i * 7), (uint8_t)(i * 37)};
            fwrite(rgb, 1, 3, f);
        }
    fclose(f);
}

static void WriteMaskPbm(const std::string& path, int32_t width, int32_t height)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fprintf(f, "P1\n%d %d\n", width, height);
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) fprintf(f, "%d%c", (x + y) % 3 == 0, x + 1 == width ? '\n' : ' ');
    fclose(f);
}

TEST_F(IffNetpbmTest, PpmtoilbmFilesReadLikeIlbmtoppmDecodesThem)
{
    if (!HaveTool("/usr/bin/ppmtoilbm") || !HaveTool("/usr/bin/ilbmtoppm")) GTEST_SKIP() << "netpbm missing";
    struct Fixture {
        const char* Name;
        bool FewColours;     // start from the 29-colour picture
        const char* Command; // %1 the PPM, %2 the ILBM, %m the mask
        int Shift;           // HAM: compare the bits the file holds
    } fixtures[] = {
        {"-24force", false, "ppmtoilbm -24force %1 > %2", 0},
        {"-24force -nocompress", false, "ppmtoilbm -24force -nocompress %1 > %2", 0},
        {"-ham6", false, "ppmtoilbm -ham6 %1 > %2", 4},
        {"-ham8", false, "ppmtoilbm -ham8 %1 > %2", 2},
        {"-ham6 -nocompress", false, "ppmtoilbm -ham6 -nocompress %1 > %2", 4},
        {"-compress palette", true, "ppmtoilbm -compress %1 > %2", 0},
        {"-nocompress palette", true, "ppmtoilbm -nocompress %1 > %2", 0},
        {"-maskfile deep", false, "ppmtoilbm -maskfile %m %1 > %2", 0},
        {"-maskfile palette -nocompress", true, "ppmtoilbm -nocompress -maskfile %m %1 > %2", 0},
        {"-cmaponly", true, "ppmtoilbm -cmaponly %1 > %2", 0},
    };
    std::string full = Temp(".ppm"), few = Temp(".ppm"), mask = Temp(".pbm");
    WritePatternPpm(full, 37, 13);
    WriteFewColourPpm(few, 45, 11);
    WriteMaskPbm(mask, 37, 13);
    std::string fewMask = Temp(".pbm");
    WriteMaskPbm(fewMask, 45, 11);
    for (const Fixture& f : fixtures) {
        std::string iff = Temp(".iff"), ppm = Temp(".ppm");
        ASSERT_EQ(RunTool(Fill(f.Command, f.FewColours ? few : full, iff, f.FewColours ? fewMask : mask)), 0) << f.Name;
        ExpectLikeIlbmtoppm(iff, ppm, f.Name, f.Shift);
    }
}

static void Pattern(int32_t x, int32_t y, uint8_t* p)
{
    p[0] = (uint8_t)(x * 9 + y * 2);
    p[1] = (uint8_t)(255 - y * 17);
    p[2] = (uint8_t)((x * y) ^ 0x33);
    p[3] = 255;
}

TEST_F(IffNetpbmTest, OurDeepIlbmDecodesInIlbmtoppm)
{
    if (!HaveTool("/usr/bin/ilbmtoppm")) GTEST_SKIP() << "netpbm missing";
    struct Case {
        int32_t Width, Height, Compress;
    } cases[] = {{37, 13, 0}, {37, 13, 1}, {1, 1, 1}, {130, 3, 1}};
    for (const Case& c : cases) {
        ImageRecord* image = MakeImage(c.Width, c.Height, Pattern);
        std::string iff = Temp(".iff"), ppm = Temp(".ppm");
        ASSERT_EQ(WriteIff(image, iff.c_str(), 0, c.Compress), 0);
        ASSERT_EQ(RunTool("ilbmtoppm " + iff + " > " + ppm), 0) << c.Width << " " << c.Compress;
        int32_t w, h;
        Bytes theirs;
        ASSERT_TRUE(PillowRgba(ppm, &w, &h, &theirs));
        EXPECT_TRUE(theirs == ImageRgba(image)) << c.Width << "x" << c.Height << " compress " << c.Compress;
        ImageDestroy(image);
    }
}

// Extra-Halfbrite: colours 32..63 are 0..31 halved, whichever of CAMG and CMAP comes first.
TEST_F(IffNetpbmTest, HalfBriteFilesReadLikeIlbmtoppm)
{
    if (!HaveTool("/usr/bin/ilbmtoppm")) GTEST_SKIP() << "netpbm missing";
    std::vector<uint32_t> colours;
    for (uint32_t i = 0; i < 32; i++) colours.push_back((i * 8) << 16 | (255 - i * 4) << 8 | ((i * 37) & 255));
    Bytes body = IffChunk("BODY", PlaneBody(64, 2, 6, [](uint32_t x, uint32_t y) { return (x + y) % 64; }));
    Bytes bmhd = IffChunk("BMHD", Bmhd(64, 2, 6, 0, 0, 10, 10)), camg = IffChunk("CAMG", {0, 0, 0, 0x80});
    Bytes cmap = IffChunk("CMAP", Cmap(colours));
    struct Case {
        const char* Name;
        Bytes File;
    } cases[] = {
        {"CAMG first", IffForm("FORM", "ILBM", {bmhd, camg, cmap, body})},
        {"CMAP first", IffForm("FORM", "ILBM", {bmhd, cmap, camg, body})},
    };
    for (const Case& c : cases) {
        std::string iff = Temp(".iff"), ppm = Temp(".ppm");
        WriteBytes(iff, c.File);
        ExpectLikeIlbmtoppm(iff, ppm, c.Name);
    }
}

// Lists each chunk as "ID size"; exits 1 when a size, a pad or the FORM size is wrong.
static const char ChunkWalker[] = R"(
import struct, sys
d = open(sys.argv[1], 'rb').read()
if d[:4] != b'FORM' or struct.unpack('>I', d[4:8])[0] != len(d) - 8: sys.exit('FORM size')
p = 12
while p < len(d):
    if p + 8 > len(d): sys.exit('chunk header cut')
    cid, size = d[p:p+4], struct.unpack('>I', d[p+4:p+8])[0]
    end = p + 8 + size + (size & 1)
    if end > len(d): sys.exit('chunk past the end')
    if size & 1 and d[end-1] != 0: sys.exit('pad not zero')
    print(cid.decode('latin-1'), size)
    p = end
)";

TEST_F(IffNetpbmTest, ChunkWalkerFindsTheSizesAndPadsOfOurFiles)
{
    if (!HaveTool("/usr/bin/python3")) GTEST_SKIP() << "python3 missing";
    std::string walker = Temp(".py");
    WriteBytes(walker, Bytes(ChunkWalker, ChunkWalker + sizeof ChunkWalker - 1));
    CellSize[0] = 37;
    CellSize[1] = 33;
    ImageRecord* image = MakeImage(37, 33, Pattern);
    snprintf(image->Author, sizeof image->Author, "Odd");
    snprintf(image->Copyright, sizeof image->Copyright, "Even");
    struct Case {
        const char* Name;
        int32_t Trim, Compress, HasAlpha;
        const char* Chunks;   // the walker's lines; sizes that depend on the data are '*'
    } cases[] = {
        {"plain", 0, 0, 0, "BMHD 20\nBODY 4752\nAUTH 4\n(c)  4\n"},
        {"packed", 0, 1, 0, "BMHD 20\nBODY *\nAUTH 4\n(c)  4\n"},
        {"TRIM", 1, 1, 0, "THUM 3667\nBMHD 20\nRGBT *\nAUTH 4\n(c)  4\n"},
        {"TRIM alpha", 1, 1, 1, "THUM 4888\nBMHD 20\nRGBA *\nAUTH 4\n(c)  4\n"},
    };
    for (const Case& c : cases) {
        image->HasAlpha = (int16_t)c.HasAlpha;
        std::string path = Temp(".iff"), listing = Temp(".txt");
        ASSERT_EQ(WriteIff(image, path.c_str(), c.Trim, c.Compress), 0) << c.Name;
        ASSERT_EQ(RunTool("/usr/bin/python3 " + walker + " " + path + " > " + listing), 0) << c.Name;
        Bytes text = ReadBytes(listing);
        std::string got(text.begin(), text.end()), want = c.Chunks;
        // Data-dependent sizes: compare the identifiers, and the numbers where given.
        for (size_t at; (at = want.find('*')) != std::string::npos;) {
            size_t line = got.find(want.substr(0, at));
            ASSERT_EQ(line, 0u) << c.Name << "\n" << got;
            size_t end = got.find('\n', at);
            want.replace(at, 1, got.substr(at, end - at));
        }
        EXPECT_EQ(got, want) << c.Name;
    }
    ImageDestroy(image);
}
