// Targa: files made by independent tools (netpbm, ImageMagick, Pillow, ffmpeg) read pixel for
// pixel like the tools' own decoding; our files decoded by Pillow; the written layout (stamp,
// extension area, footer); run-length packing; short and damaged files.
#include <cstdio>
#include <cstring>
#include <string>

#include "areas/areasettings.h"
#include "core/image.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/targa.h"
#include "services/filmstate.h"
#include "tests/imagefiles/formattest.h"

class TargaTest : public FormatTest {};

static ImageRecord* ReadTgaPath(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    return f ? ReadTga(f) : nullptr;
}

static void Checker(int32_t x, int32_t y, uint8_t* p)
{
    p[0] = (uint8_t)(x * 37 + y);
    p[1] = (uint8_t)(y * 11);
    p[2] = (uint8_t)((x ^ y) * 5);
    p[3] = (uint8_t)((x + y) % 3 == 0 ? 255 : x * 20 + y);
}

static void Expect(ImageRecord* image, const Bytes& rgba, bool withAlpha, const std::string& what)
{
    ASSERT_NE(image, nullptr) << what;
    Bytes ours = ImageRgba(image);
    ASSERT_EQ(ours.size(), rgba.size()) << what;
    size_t bad = 0, first = 0;
    for (size_t i = 0; i < ours.size(); i++)
        if ((withAlpha || i % 4 != 3) && ours[i] != rgba[i] && bad++ == 0) first = i;
    EXPECT_EQ(bad, 0u) << what << ": first difference at byte " << first;
}

struct ToolFixture {
    const char* Name;
    const char* Tool;       // must exist
    const char* Command;    // %1 the pattern PPM, %2 the Targa to make
    bool WithAlpha;
    const char* Decoder;    // the tool's own decoding into %2 from %1; null: Pillow
};

static std::string Fill(std::string command, const std::string& in, const std::string& out)
{
    size_t at;
    while ((at = command.find("%1")) != std::string::npos) command.replace(at, 2, in);
    while ((at = command.find("%2")) != std::string::npos) command.replace(at, 2, out);
    return command;
}

TEST_F(TargaTest, FilesOfIndependentToolsReadLikeTheToolsDecodeThem)
{
    static const ToolFixture fixtures[] = {
        {"netpbm rgb", "/usr/bin/pamtotga", "pamtotga -rgb -norle %1 > %2", false, nullptr},
        {"netpbm rgb rle", "/usr/bin/pamtotga", "pamtotga -rgb %1 > %2", false, nullptr},
        {"netpbm colour map", "/usr/bin/pnmquant", "pnmquant 200 %1 | pamtotga -cmap -norle > %2", false, nullptr},
        {"netpbm colour map rle", "/usr/bin/pnmquant", "pnmquant 60 %1 | pamtotga -cmap > %2", false, nullptr},
        {"ImageMagick rle", "/usr/bin/convert", "/usr/bin/convert %1 -compress RLE %2", false, nullptr},
        {"ImageMagick rgba rle, top right", "/usr/bin/convert",
         "/usr/bin/convert %1 -alpha set -channel A -fx '(i+1)/w' -orient TopRight -compress RLE %2", true, nullptr},
        {"ImageMagick bottom right", "/usr/bin/convert", "/usr/bin/convert %1 -orient BottomRight -compress None %2",
         false, nullptr},
        {"Pillow rle", "/usr/bin/python3",
         "/usr/bin/python3 -c \"import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2], "
         "rle=True)\" %1 %2",
         false, nullptr},
        {"Pillow rgba rle", "/usr/bin/python3",
         "/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]).convert('RGBA'); "
         "im.putalpha(im.getchannel('G')); im.save(sys.argv[2], rle=True)\" %1 %2",
         true, nullptr},
        {"ffmpeg 16-bit", "/usr/bin/ffmpeg", "ffmpeg -y -i %1 -c:v targa -pix_fmt bgr555le %2", false,
         "ffmpeg -y -i %1 -pix_fmt rgb24 %2"},
    };
    std::string ppm = Temp(".ppm");
    WritePatternPpm(ppm, 61, 37);
    for (const ToolFixture& f : fixtures) {
        if (!HaveTool(f.Tool)) {
            ADD_FAILURE() << f.Name << ": " << f.Tool << " missing";
            continue;
        }
        std::string tga = Temp(".tga");
        ASSERT_EQ(RunTool(Fill(f.Command, ppm, tga)), 0) << f.Name;
        std::string decoded = tga;
        if (f.Decoder) {
            decoded = Temp(".ppm");
            ASSERT_EQ(RunTool(Fill(f.Decoder, tga, decoded)), 0) << f.Name;
        }
        int32_t w = 0, h = 0;
        Bytes rgba;
        ASSERT_TRUE(PillowRgba(decoded, &w, &h, &rgba)) << f.Name;
        LoaderFailure = LOADFAIL_UNKNOWN;
        ImageRecord* image = ReadTgaPath(tga);
        Expect(image, rgba, f.WithAlpha, f.Name);
        EXPECT_EQ(LoaderFailure, LOADFAIL_UNKNOWN) << f.Name << ": its bytes add up";
        if (image) EXPECT_EQ(image->Width * 1000 + image->Height, w * 1000 + h) << f.Name;
        ImageDestroy(image);
    }
}

// The same rows stored top-down (descriptor bit 5) give the same image.
TEST_F(TargaTest, TopDownFileReadsTheSameAsBottomUp)
{
    if (!HaveTool("/usr/bin/pamtotga")) GTEST_SKIP() << "netpbm missing";
    std::string ppm = Temp(".ppm"), tga = Temp(".tga"), flipped = Temp(".tga");
    WritePatternPpm(ppm, 23, 9);
    ASSERT_EQ(RunTool("pamtotga -rgb -norle " + ppm + " > " + tga), 0);
    Bytes bytes = ReadBytes(tga);
    size_t start = 18 + bytes[0], row = 23 * 3;
    ASSERT_GE(bytes.size(), start + row * 9);
    Bytes top = bytes;
    for (int r = 0; r < 9; r++) memcpy(&top[start + r * row], &bytes[start + (8 - r) * row], row);
    top[17] |= 0x20;
    WriteBytes(flipped, top);
    ImageRecord* a = ReadTgaPath(tga);
    ImageRecord* b = ReadTgaPath(flipped);
    ASSERT_NE(a, nullptr);
    Expect(b, ImageRgba(a), true, "top-down");
    ImageDestroy(a);
    ImageDestroy(b);
}

// A hand-made type 10 file: 16-bit pixels, a run that crosses the end of the first row.
TEST_F(TargaTest, SixteenBitRunAcrossRowsAndTinyFileWithoutFooter)
{
    Bytes b = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(b, 2);        // width
    Put16(b, 2);        // height
    b.push_back(16);
    b.push_back(0x20);  // top-down
    b.push_back(0x82);  // three of 0x7FFF: a row and one more
    Put16(b, 0x7FFF);
    b.push_back(0x00);  // one raw: 0x001F
    Put16(b, 0x001F);
    ASSERT_LT(b.size(), 26u);   // shorter than a footer: still a valid file
    std::string path = Temp(".tga");
    WriteBytes(path, b);
    ImageRecord* image = ReadTgaPath(path);
    ASSERT_NE(image, nullptr);
    const uint8_t want[4][3] = {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {0, 0, 255}};
    Bytes rgba = ImageRgba(image);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(0, memcmp(&rgba[i * 4], want[i], 3)) << "pixel " << i;
    EXPECT_EQ(image->BitsPerPixel, 16);
    ImageDestroy(image);
}

// Files with no picture to give are refused and leave no image; pixel data one byte short
// keeps the rows it holds.
TEST_F(TargaTest, DamagedFilesGiveNullOrTheRowsTheyHold)
{
    Bytes header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(header, 4);
    Put16(header, 4);
    header.push_back(24);
    header.push_back(0);
    Bytes shortData = header;
    shortData.resize(header.size() + 4 * 4 * 3 - 1);     // one byte missing
    Bytes rleCut = header;
    rleCut[2] = 10;
    rleCut.push_back(0x8F);                               // a run of 16, its pixel cut off
    rleCut.push_back(1);
    Bytes badDepth = header;
    badDepth[16] = 12;
    badDepth.resize(200);
    struct Case {
        const char* Name;
        Bytes Data;
        bool Kept;
    } cases[] = {{"header cut", Bytes(header.begin(), header.begin() + 10), false},
                 {"pixels cut", shortData, true},
                 {"run cut", rleCut, false},
                 {"12-bit pixels", badDepth, false}};
    for (const Case& c : cases) {
        std::string path = Temp(".tga");
        WriteBytes(path, c.Data);
        ImageRecord* image = ReadTgaPath(path);
        EXPECT_EQ(image != nullptr, c.Kept) << c.Name;
        if (image) EXPECT_EQ(image->Width * 1000 + image->Height, 4004) << c.Name;
        ImageDestroy(image);
        EXPECT_EQ(ImageRegistryCount, 0) << c.Name;
    }
}

// Header, ID, colour map and pixel data account for every byte up to the footer or the first
// area it names, whatever the footer holds. Files of ImageMagick (no footer; one with an ID,
// one colour-mapped, one packed) and our own (a footer naming the stamp and the extension
// area), each changed where a lying length moves, cuts or stretches the pixel data: each keeps
// the picture of the header's size and says what is wrong once with the file's name. Packets
// that end with the last pixel decoded every pixel as coded: bytes after them say nothing.
// Where the rows read are the file's own rows they hold the pixels Pillow decodes from the
// unchanged file.
TEST_F(TargaTest, FilesThatCannotAccountForTheirBytesKeepThePictureAndSaySo)
{
    if (!HaveTool("/usr/bin/convert") || !HaveTool("/usr/bin/python3")) GTEST_SKIP() << "ImageMagick and Pillow";
    std::string ppm = Temp(".ppm");
    WritePatternPpm(ppm, 40, 30);
    auto magick = [&](const char* options) {
        std::string out = Temp(".tga");
        EXPECT_EQ(RunTool("/usr/bin/convert " + ppm + " -compress None " + options + " " + out), 0) << options;
        return out;
    };
    std::string withId = magick("-type TrueColor -set comment 'hello tga id'");
    std::string mapped = magick("-type Palette");
    std::string packed = magick("-type TrueColor -compress RLE");
    ImageRecord* picture = MakeImage(40, 30, Checker);
    std::string ours = Temp(".tga"), oursPacked = Temp(".tga");
    ASSERT_EQ(WriteTga(picture, ours.c_str(), 24, 0), 0);
    ASSERT_EQ(WriteTga(picture, oursPacked.c_str(), 24, 1), 0);
    ImageDestroy(picture);

    struct Case {
        const char* What;
        std::string File;
        size_t At;          // the byte set to Value; at or past the end: the file's length changes
        int Value;          // -1: the file is cut to At bytes; -2: one byte is added at its end
        int32_t W, H;       // the picture kept
        int32_t First, Rows;   // the image rows that are the file's own (bottom-up files keep their lower rows)
        int32_t Shift;         // image row y holds the unchanged file's row y + Shift
        int Message;           // 45 data short or a packet astray; 24 plain rows that leave bytes over;
                               // 0 none: packets that end with the last pixel
    } cases[] = {
        {"ID length 12 read as 5", withId, 0, 5, 40, 30, 0, 0, 0, 24},
        {"ID length 12 read as 20", withId, 0, 20, 40, 30, 0, 0, 0, 45},
        {"cut 100 bytes short: 29 rows and 20 bytes", withId, 3530, -1, 40, 30, 1, 29, 0, 45},
        {"one byte after the pixels", withId, 3630, -2, 40, 30, 0, 30, 0, 24},
        {"colour-map entries of 24 bits read as 12", mapped, 7, 12, 40, 30, 0, 0, 0, 24},
        {"colour-map entries of 24 bits read as 32", mapped, 7, 32, 40, 30, 0, 0, 0, 45},
        {"ours, width 40 read as 39", ours, 12, 39, 39, 30, 0, 0, 0, 24},
        {"ours, height 30 read as 29", ours, 14, 29, 40, 29, 0, 29, 1, 24},
        {"ours packed, width 40 read as 39", oursPacked, 12, 39, 39, 30, 0, 0, 0, 45},
        {"ours packed, height 30 read as 29", oursPacked, 14, 29, 40, 29, 0, 29, 1, 0},
        {"packed, one byte after the packets", packed, 100000, -2, 40, 30, 0, 30, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        int32_t w = 0, h = 0;
        Bytes theirs;
        ASSERT_TRUE(PillowRgba(c.File, &w, &h, &theirs));
        ASSERT_EQ(w * 1000 + h, 40030);
        Recorded = HostRecord();
        InstallHostRecorder();
        ImageRecord* image = LoadPath(c.File);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(ImageRgba(image), theirs) << "unchanged";
        EXPECT_TRUE(MessagesShown().empty()) << "unchanged";
        ImageDestroy(image);

        Bytes file = ReadBytes(c.File);
        if (c.Value == -1) file.resize(c.At);
        else if (c.Value == -2) file.push_back(0);
        else file[c.At] = (uint8_t)c.Value;
        std::string changed = Temp(".tga");
        WriteBytes(changed, file);
        Recorded = HostRecord();
        image = LoadPath(changed);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Width * 1000 + image->Height, c.W * 1000 + c.H);
        EXPECT_EQ(MessagesShown(), c.Message ? std::vector<int>{c.Message} : std::vector<int>{});
        EXPECT_EQ(Recorded.Details, c.Message ? std::vector<std::string>{changed} : std::vector<std::string>{});
        Bytes kept = ImageRgba(image);
        size_t row = (size_t)c.W * 4;
        for (int32_t y = c.First; y < c.First + c.Rows; y++)
            EXPECT_EQ(Bytes(kept.begin() + (long)(y * row), kept.begin() + (long)((y + 1) * row)),
                      Bytes(theirs.begin() + (long)((y + c.Shift) * row), theirs.begin() + (long)((y + c.Shift + 1) * row)))
                << "row " << y;
        ImageDestroy(image);
    }
    EXPECT_EQ(ImageRegistryCount, 0);
}

// ffmpeg's packed files (its cellular automaton, each seed a picture of its own) with the ID
// length set to 200: the packets are read from inside the stream. Some of them end on the last
// pixel and leave bytes over, having run across rows where every writer ends a row with a
// packet; each file keeps a picture of its size and says so once with its name, as Pillow
// calls it "buffer overrun". Unchanged, each reads as Pillow decodes it, saying nothing.
TEST_F(TargaTest, PacketsThatALyingIdLengthMovesSaySo)
{
    if (!HaveTool("/usr/bin/ffmpeg") || !HaveTool("/usr/bin/python3")) GTEST_SKIP() << "ffmpeg and Pillow";
    LogToTempFile();
    int acrossRows = 0;
    for (int seed = 1; seed <= 12; seed++) {
        std::string what = "seed " + std::to_string(seed);
        std::string tga = Temp(".tga");
        ASSERT_EQ(RunTool("ffmpeg -y -f lavfi -i cellauto=size=64x48:seed=" + std::to_string(seed) +
                          " -frames:v 1 -pix_fmt bgr24 " + tga),
                  0)
            << what;
        int32_t w = 0, h = 0;
        Bytes theirs;
        ASSERT_TRUE(PillowRgba(tga, &w, &h, &theirs)) << what;
        Recorded = HostRecord();
        ImageRecord* image = LoadPath(tga);
        Expect(image, theirs, false, what + ", unchanged");
        EXPECT_TRUE(MessagesShown().empty()) << what << ", unchanged";
        ImageDestroy(image);

        Bytes file = ReadBytes(tga);
        ASSERT_EQ(file[0], 0) << what;
        file[0] = 200;
        std::string lying = Temp(".tga");
        WriteBytes(lying, file);
        size_t logged = LogText().size();
        Recorded = HostRecord();
        image = LoadPath(lying);
        ASSERT_NE(image, nullptr) << what;
        EXPECT_EQ(image->Width * 1000 + image->Height, 64048) << what;
        EXPECT_EQ(MessagesShown(), std::vector<int>{45}) << what;
        EXPECT_EQ(Recorded.Details, std::vector<std::string>{lying}) << what;
        ImageDestroy(image);
        if (LogText().find("run across rows and leave bytes", logged) != std::string::npos) acrossRows++;
    }
    EXPECT_GT(acrossRows, 0) << "no file ended its packets on the last pixel";
}

// A Targa 2 file of plain rows built byte by byte: the rows, the bytes of a developer field,
// the developer directory naming them, and the footer naming the directory. The field's bytes
// are the developer area's, not damage; the same bytes before an extension area are left over
// (24), and rows that run into the developer area are cut (45).
TEST_F(TargaTest, BytesBeforeTheDeveloperDirectoryAreItsFields)
{
    if (!HaveTool("/usr/bin/python3")) GTEST_SKIP() << "Pillow";
    const int32_t w = 5, h = 3;
    auto make = [&](bool developer, uint8_t width) {
        Bytes b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        Put16(b, width), Put16(b, h);
        b.insert(b.end(), {24, 0});
        for (int32_t i = 0; i < w * h; i++) b.insert(b.end(), {(uint8_t)(i * 17), (uint8_t)(200 - i * 9), (uint8_t)(i * 5 + 3)});
        uint32_t field = (uint32_t)b.size();
        b.insert(b.end(), {'L', 'u', 'm', 'Q', 'v', 0, 1, 2});
        uint32_t area = (uint32_t)b.size();
        if (developer) {
            Put16(b, 1), Put16(b, 40000), Put32(b, field), Put32(b, 8);
        } else {
            Bytes extension(TGA_EXTENSION_SIZE, 0);
            extension[0] = TGA_EXTENSION_SIZE & 255, extension[1] = TGA_EXTENSION_SIZE >> 8;
            b.insert(b.end(), extension.begin(), extension.end());
        }
        Put32(b, developer ? 0 : area), Put32(b, developer ? area : 0);
        const char signature[] = "TRUEVISION-XFILE.";
        b.insert(b.end(), signature, signature + sizeof signature);
        return b;
    };
    struct Case {
        const char* What;
        Bytes File;
        int Message;
    } cases[] = {
        {"a developer field between the rows and its directory", make(true, w), 0},
        {"the same bytes before an extension area", make(false, w), 24},
        {"rows one pixel wider run into the developer area", make(true, w + 1), 45},
    };
    std::string plain = Temp(".tga");
    WriteBytes(plain, cases[0].File);
    int32_t pw = 0, ph = 0;
    Bytes theirs;
    ASSERT_TRUE(PillowRgba(plain, &pw, &ph, &theirs));
    ASSERT_EQ(pw * 1000 + ph, w * 1000 + h);
    for (const Case& c : cases) {
        std::string path = Temp(".tga");
        WriteBytes(path, c.File);
        Recorded = HostRecord();
        ImageRecord* image = LoadPath(path);
        ASSERT_NE(image, nullptr) << c.What;
        if (c.Message != 45) Expect(image, theirs, false, c.What);
        EXPECT_EQ(MessagesShown(), c.Message ? std::vector<int>{c.Message} : std::vector<int>{}) << c.What;
        ImageDestroy(image);
    }
}

TEST_F(TargaTest, RunsPackWholePixelsAndRoundTrip)
{
    uint8_t row[200 * 4];
    memset(row, 7, sizeof row);
    uint8_t out[200 * 4 + 16];
    EXPECT_EQ(PackTgaRle24(out, row, 200), 2 * 4);
    EXPECT_EQ(out[0], 0x80 | 127);
    EXPECT_EQ(out[4], 0x80 | 71);
    EXPECT_EQ(PackTgaRle32(out, row, 200), 2 * 5);
    EXPECT_EQ(out[5], 0x80 | 71);
    // raw, then a run of three after raw pixels
    const uint8_t mixed[6 * 3] = {1, 1, 1, 2, 2, 2, 5, 5, 5, 5, 5, 5, 5, 5, 5, 9, 9, 9};
    ASSERT_EQ(PackTgaRle24(out, mixed, 6), 1 + 6 + 1 + 3 + 1 + 3);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[7], 0x82);
    EXPECT_EQ(out[11], 0);
    // The pixel after the row counts as zero: two zero pixels after raw ones end in a run.
    const uint8_t tail[4 * 3] = {5, 5, 5, 1, 9, 9, 0, 0, 0, 0, 0, 0};
    const uint8_t packed[] = {0x01, 5, 5, 5, 1, 9, 9, 0x81, 0, 0, 0};
    ASSERT_EQ(PackTgaRle24(out, tail, 4), (int32_t)sizeof packed);
    EXPECT_EQ(Bytes(out, out + sizeof packed), Bytes(packed, packed + sizeof packed));
}

// Our files through Pillow, at both depths, packed and not; the depth actually written.
TEST_F(TargaTest, WrittenFilesDecodeInPillow)
{
    struct Case {
        int32_t Bits, Compress;
        bool Alpha;
    } cases[] = {{24, 0, false}, {24, 1, false}, {32, 0, true}, {32, 1, true}};
    for (const Case& c : cases) {
        ImageRecord* image = MakeImage(45, 17, Checker);
        image->HasAlpha = 1;
        std::string path = Temp(".tga");
        ASSERT_EQ(WriteTga(image, path.c_str(), c.Bits, c.Compress), 0);
        int32_t w, h;
        Bytes rgba;
        ASSERT_TRUE(PillowRgba(path, &w, &h, &rgba)) << c.Bits << " " << c.Compress;
        Bytes ours = ImageRgba(image);
        if (!c.Alpha)
            for (size_t i = 3; i < ours.size(); i += 4) ours[i] = 255;
        EXPECT_TRUE(ours == rgba) << c.Bits << " " << c.Compress;
        ImageRecord* back = ReadTgaPath(path);
        Expect(back, ours, c.Alpha, "read back");
        ImageDestroy(back);
        ImageDestroy(image);
    }
}

TEST_F(TargaTest, WrittenLayoutHasStampExtensionOf495AndFooter)
{
    ImageRecord* image = MakeImage(1, 1, Checker);
    snprintf(image->Author, sizeof image->Author, "Ada");
    image->XResNum = image->YResNum = 200;
    std::string path = Temp(".tga");
    ASSERT_EQ(WriteTga(image, path.c_str(), 24, 0), 0);
    Bytes b = ReadBytes(path);
    ASSERT_EQ(b.size(), 18u + 3 + 2 + 32 * 32 * 3 + 495 + 26);
    auto u16 = [&](size_t at) { return b[at] | b[at + 1] << 8; };
    auto u32 = [&](size_t at) { return (uint32_t)(u16(at) | u16(at + 2) << 16); };
    EXPECT_EQ(u16(3), 59);
    EXPECT_EQ(b[21], 32);
    EXPECT_EQ(b[22], 32);
    size_t ext = 3095, footer = b.size() - 26;
    EXPECT_EQ(u32(footer), ext);
    EXPECT_EQ(u16(ext), 495);
    EXPECT_STREQ((const char*)&b[ext + 2], "Ada");
    EXPECT_STREQ((const char*)&b[ext + 426], "Lumivexor:Q/v by Kestrovane");
    EXPECT_EQ(u16(ext + 467), 750);
    EXPECT_EQ(u32(ext + 486), 21u);
    EXPECT_EQ(0, memcmp(&b[footer + 8], "TRUEVISION-XFILE.", 18));
    // Read back: the author returns and an aspect of 200 / 200 keeps 200.
    ImageRecord* back = ReadTgaPath(path);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->Author, "Ada");
    EXPECT_EQ(back->XResNum, 200);
    ImageDestroy(back);
    ImageDestroy(image);
}

// Long texts end in a zero inside their fields (40 and 323 characters at most), and the
// stamp's height is truncated before it meets the cell: 72 x 65 in a 36 x 32 cell is 36 x 32.
TEST_F(TargaTest, LongTextsAreCutAndTheStampKeepsTheCellWidth)
{
    ImageRecord* image = MakeImage(72, 65, Checker);
    std::string author(60, 'a'), comment(400, 'c');
    snprintf(image->Author, sizeof image->Author, "%s", author.c_str());
    ASSERT_EQ(ImageAllocAnnotation(image, 401), 0);
    snprintf(image->Annotation, 401, "%s", comment.c_str());
    CellSize[0] = 36;
    CellSize[1] = 32;
    std::string path = Temp(".tga");
    ASSERT_EQ(WriteTga(image, path.c_str(), 24, 0), 0);
    Bytes b = ReadBytes(path);
    size_t stamp = 18 + 72 * 65 * 3;
    EXPECT_EQ(b[stamp], 36);
    EXPECT_EQ(b[stamp + 1], 32);
    size_t ext = stamp + 2 + 36 * 32 * 3;
    ASSERT_EQ(b.size(), ext + 495 + 26);
    EXPECT_EQ(std::string((const char*)&b[ext + 2], 41), std::string(40, 'a') + '\0');
    EXPECT_EQ(std::string((const char*)&b[ext + 43], 324), std::string(323, 'c') + '\0');
    int32_t w, h;
    Bytes rgba;
    EXPECT_TRUE(PillowRgba(path, &w, &h, &rgba));
    EXPECT_EQ(w * 1000 + h, 72065);
    if (HaveTool("/usr/bin/identify")) EXPECT_EQ(RunTool("/usr/bin/identify '" + path + "' > /dev/null"), 0);
    ImageRecord* back = ReadTgaPath(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::string(back->Author), std::string(40, 'a'));
    EXPECT_EQ(std::string(back->Annotation), std::string(323, 'c'));
    ImageDestroy(back);
    ImageDestroy(image);
}

TEST_F(TargaTest, AspectOfOneToOneReadsAsTenByTen)
{
    ImageRecord* image = MakeImage(3, 2, Checker);
    image->XResNum = image->YResNum = 1;
    std::string path = Temp(".tga");
    ASSERT_EQ(WriteTga(image, path.c_str(), 24, 1), 0);
    ImageRecord* back = ReadTgaPath(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->XResNum, 10);
    EXPECT_EQ(back->YResNum, 10);
    ImageDestroy(back);
    ImageDestroy(image);
}

// A save that cannot be made leaves the old file untouched and says so.
TEST_F(TargaTest, FailedSaveKeepsTheOldFile)
{
    ImageRecord* image = MakeImage(4, 4, Checker);
    std::string missing = TempPath("-no-such-folder") + "/x.tga";
    EXPECT_EQ(WriteTga(image, missing.c_str(), 24, 0), 1);
    EXPECT_EQ(MessagesShown(), std::vector<int>{37});
    std::string path = Temp(".tga");
    WriteBytes(path, Bytes{1, 2, 3});
    image->Width = 70000;   // not describable in the header: refused before anything is written
    EXPECT_EQ(WriteTga(image, path.c_str(), 24, 0), 1);
    image->Width = 4;
    EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3}));
    ImageDestroy(image);
}
