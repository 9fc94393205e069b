// The load dispatcher: which reader each kind of first bytes reaches (the order of the magic
// tests is behaviour), the dispatcher's own failures and messages, the path repair, and
// what every loaded image is given.
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/text.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/rawfiles.h"
#include "imagefiles/readers.h"
#include "imagefiles/selectframe.h"
#include "tests/imagefiles/avitree.h"
#include "tests/imagefiles/formattest.h"
#include "tests/imagefiles/toolpixels.h"

class LoadImageTest : public FormatTest {};

static Bytes Pad(Bytes b, size_t size)
{
    if (b.size() < size) b.resize(size, 0);
    return b;
}

static Bytes At(size_t offset, const Bytes& b, size_t size = 0)
{
    Bytes out(offset, 0);
    out.insert(out.end(), b.begin(), b.end());
    return Pad(out, size);
}

static Bytes Text(const char* s)
{
    return Bytes(s, s + strlen(s));
}

static Bytes Join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

static const Bytes PngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
static const Bytes Jfif = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0};

TEST_F(LoadImageTest, MagicTestsRunInTheirOrder)
{
    struct Case {
        const char* Suffix;
        Bytes Content;
        int32_t Kind;
    } cases[] = {
        {".x", Pad(Join(Text("RIFF1234"), Text("AVI LIST")), 32), LOADKIND_AVI},
        {".x", Pad(Text("I24 640 480"), 32), LOADKIND_IRAW},
        {".x", Pad({0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 32), LOADKIND_MNG},
        {".x", Pad({0x8A, 'm', 'N', 'g', 0x0D, 0x0A, 0x1A, 0x0A}, 32), LOADKIND_MNG},
        {".x", Pad(Text("BM"), 64), LOADKIND_BMP},
        {".tif", Pad(Text("BM"), 64), LOADKIND_BMP},             // magic before extension
        {".x", Pad({0x01, 0xDA, 0x01, 0x01}, 32), LOADKIND_SGI},
        {".x", Pad(Text("GIF89a"), 32), LOADKIND_GIF},
        {".x", Pad(Text("FORM"), 32), LOADKIND_IFF},
        {".x", Pad(Text("ILBM"), 32), LOADKIND_IFF},
        {".tif", Pad(Text("junk"), 32), LOADKIND_TIFF},          // whatever the content
        {".TiF", Pad(Text("junk"), 32), LOADKIND_TIFF},
        {".tiff", Pad(Text("junk"), 32), LOADKIND_TIFF},
        {".TIFF", Pad(Text("junk"), 32), LOADKIND_TIFF},
        {".tiffx", Pad(Text("junk"), 32), LOADKIND_UNKNOWN},
        {".orf", Pad(Text("II*\0"), 32), LOADKIND_TIFF},
        {".orf", At(128, Text("MM\0*"), 160), LOADKIND_TIFF},     // behind a MacBinary header
        {".orf", Pad(Join({'I', 'I', 0x1A, 0, 0, 0}, Text("HEAPCCDR")), 32), LOADKIND_UNKNOWN},
        {".orf", Pad(Text("junk"), 32), LOADKIND_UNKNOWN},
        {".x", Pad(Text("TFLM"), 32), LOADKIND_FILM},
        {".x", Pad(Text("P6\n1 1\n255\n"), 32), LOADKIND_PPM},
        {".x", Pad({0, 0, 0, 0, 0x12, 0xAF}, 32), LOADKIND_FLIC},
        {".x", Pad({10, 0, 2, 0}, 32), LOADKIND_PCX},             // a Targa with a 10-byte id is PCX
        {".x", Pad(Jfif, 32), LOADKIND_JPEG},
        {".x", Pad({0xFF, 0xD8, 0xFF, 0xE1, 0, 0, 'e', 'X', 'i', 'F'}, 32), LOADKIND_JPEG},
        {".x", At(128, Jfif, 160), LOADKIND_JPEG},
        {".x", Pad({0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 'j', 'f', 'i', 'f'}, 32), LOADKIND_JPEG_LATE},
        {".x", At(82, Text("JPEGStrm"), 100), LOADKIND_JPEGSTRM},
        {".x", Pad({0x00, 0x00, 0x01, 0xBA}, 32), LOADKIND_MPEG},
        {".x", Pad({0, 0, 2, 0}, 32), LOADKIND_TGA},
        {".x", Pad({0, 0, 10, 0}, 32), LOADKIND_TGA},
        {".x", Pad({0, 0, 3, 0}, 32), LOADKIND_UNKNOWN},          // grey Targa is not taken
        {".pix", Pad({0, 0, 0, 0}, 32), LOADKIND_PIX4},
        {".pdx", Pad({0, 0, 0, 0}, 32), LOADKIND_PIX4},
        {".PIX", Pad({0, 0, 0, 0}, 32), LOADKIND_UNKNOWN},        // case-sensitive
        {".raw", Pad(PngSignature, 32), LOADKIND_PNG},            // signature before extension
        {".x", Pad(PngSignature, 32), LOADKIND_PNG},
        {".raw", Pad({0, 0, 0, 0}, 32), LOADKIND_RAW},
        {".RED", Pad({0, 0, 0, 0}, 32), LOADKIND_RAW},
        {".x", At(2786, Text("jFiF"), 2800), LOADKIND_JPEG_LATE},
        {".x", At(2784, Text("JFIF"), 2800), LOADKIND_JPEG_LATE},
        {".x", Pad({0x12, 0x34, 0x56, 0x78}, 32), LOADKIND_UNKNOWN},
    };
    for (const Case& c : cases) {
        std::string path = Temp(c.Suffix);
        WriteBytes(path, c.Content);
        LoadProbe probe;
        ASSERT_EQ(LoaderReadProbe(path.c_str(), &probe), 0) << path;
        int32_t kind = LoaderFindKind(&probe);
        fclose(probe.Header);
        EXPECT_STREQ(LoaderKinds[kind].Name, LoaderKinds[c.Kind].Name) << "case " << (&c - cases) << " " << c.Suffix;
    }
}

TEST_F(LoadImageTest, DispatcherFailuresAndTheirMessages)
{
    struct Case {
        Bytes Content;   // empty with Missing: no file at all
        bool Missing;
        int Message;
    } cases[] = {
        {{}, true, 6},
        {{}, false, 79},
        {{'B', 'M', 0}, false, 79},
        {Pad({0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 16), false, 18},
        {Pad({0x00, 0x00, 0x01, 0xBA}, 16), false, 18},
        {Pad({0x12, 0x34, 0x56, 0x78}, 16), false, 18},
    };
    for (const Case& c : cases) {
        std::string path = Temp(".bin");
        if (!c.Missing) WriteBytes(path, c.Content);
        Recorded = HostRecord();
        InstallHostRecorder();
        EXPECT_EQ(LoadPath(path), nullptr);
        EXPECT_EQ(MessagesShown(), std::vector<int>{c.Message}) << "case " << (&c - cases);
        EXPECT_EQ(LoadInProgress, 0);

        Thumbing = 1;   // thumbnails show nothing
        Recorded = HostRecord();
        EXPECT_EQ(LoadPath(path), nullptr);
        EXPECT_TRUE(MessagesShown().empty());
        Thumbing = 0;
    }
}

TEST_F(LoadImageTest, SecondLoadWhileOneRunsIsRefused)
{
    std::string path = Temp(".bin");
    WriteBytes(path, Pad(Text("BM"), 64));
    LoadInProgress = 1;
    EXPECT_EQ(LoadPath(path), nullptr);
    EXPECT_EQ(MessagesShown(), std::vector<int>{83});
    EXPECT_EQ(LoadInProgress, 1);   // the running load still owns it
}

// A 2 x 1 24-bit BMP: blue then red.
static Bytes TinyBmp(void)
{
    Bytes b = Text("BM");
    Put32(b, 62), Put32(b, 0), Put32(b, 54), Put32(b, 40), Put32(b, 2), Put32(b, 1);
    Put16(b, 1), Put16(b, 24), Put32(b, 0), Put32(b, 8);
    for (int i = 0; i < 4; i++) Put32(b, 0);
    Bytes pixels = {255, 0, 0, 0, 0, 255, 0, 0};
    return Join(b, pixels);
}

TEST_F(LoadImageTest, LoadedImageIsCompleted)
{
    std::string path = Temp("-done.bmp");
    WriteBytes(path, TinyBmp());
    ImageRecord* image = LoadPath(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->FileType, 0);
    EXPECT_STREQ(image->FormatName, "BMP");
    EXPECT_STREQ(image->FileName, path.c_str());
    std::string name = image->Name;
    EXPECT_EQ(name.substr(name.size() - 9), "-done.bmp");
    EXPECT_EQ(image->LockCount, 0);
    EXPECT_EQ(image->Origin, nullptr);
    EXPECT_EQ(image->XResNum, 200);   // a BMP keeps the record's own resolution
    EXPECT_EQ(ImageRgba(image), (Bytes{0, 0, 255, 255, 255, 0, 0, 255}));
    ImageDestroy(image);
}

// Paths are joined with '\', as on the platform; here the repaired name is a file name of
// its own in the working folder.
TEST_F(LoadImageTest, MissingPathIsRepairedFromTheProjectFolder)
{
    std::string folder = Temp("-repair");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    char here[1024];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    WriteBytes("proj\\pic.bmp", TinyBmp());
    snprintf(ProjPath, sizeof ProjPath, "proj");
    snprintf(ImagePath, sizeof ImagePath, "images");
    char path[QV_MAX_PATH] = "elsewhere\\pic.bmp";
    ImageRecord* image = LoadImageFile(path);
    EXPECT_STREQ(path, "proj\\pic.bmp");
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(image->FileName, "proj\\pic.bmp");
    EXPECT_STREQ(image->Name, "pic.bmp");
    ImageDestroy(image);

    snprintf(ProjPath, sizeof ProjPath, "nowhere");   // the image folder is tried second
    snprintf(ImagePath, sizeof ImagePath, "proj");
    snprintf(path, sizeof path, "elsewhere\\pic.bmp");
    image = LoadImageFile(path);
    EXPECT_STREQ(path, "proj\\pic.bmp");
    ImageDestroy(image);
    remove("proj\\pic.bmp");
    ASSERT_EQ(chdir(here), 0);
    rmdir(folder.c_str());
}

// The repair finds a file whose folder moved and nothing else: a missing name whose cut form
// (at a point, a blank or a bracket) or whose stem names another file of the project folder
// gives the "not found" message with the path asked for, and opens nothing.
TEST_F(LoadImageTest, RepairChangesOnlyTheFolder)
{
    std::string folder = Temp("-repairnames");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    char here[1024];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    const char* const present[] = {"c256.png", "c256.pngzzz", "my.bmp", "my picture.bmp", "photo.bmp", "a.bmp",
                                   "moved.b.bmp"};
    for (const char* name : present) WriteBytes(std::string("proj\\") + name, TinyBmp());
    WriteBytes("cwd.bmp", TinyBmp());
    struct Case {
        const char* Asked;
        const char* ProjFolder;
        const char* Opened;   // null: message 6 with the path asked for, and no image
    } cases[] = {
        {"elsewhere\\c256.pngzzz.png", "proj", nullptr},
        {"elsewhere\\c256.png", "proj", "proj\\c256.png"},
        {"elsewhere\\my picture.bmp", "proj", "proj\\my picture.bmp"},   // not my.bmp
        {"elsewhere\\my pictures.bmp", "proj", nullptr},
        {"elsewhere\\photo[clone].bmp", "proj", nullptr},
        {"elsewhere\\a.b.bmp", "proj", nullptr},
        {"elsewhere\\moved.b.bmp", "proj", "proj\\moved.b.bmp"},
        {"elsewhere\\moved.b.bmp", "proj\\", "proj\\moved.b.bmp"},
        {"elsewhere\\cwd.bmp", "", nullptr},   // an empty folder setting names no folder
    };
    for (const Case& c : cases) {
        snprintf(ProjPath, sizeof ProjPath, "%s", c.ProjFolder);
        ImagePath[0] = 0;
        char path[QV_MAX_PATH];
        snprintf(path, sizeof path, "%s", c.Asked);
        Recorded = HostRecord();
        InstallHostRecorder();
        ImageRecord* image = LoadImageFile(path);
        if (c.Opened) {
            EXPECT_STREQ(path, c.Opened) << c.Asked;
            ASSERT_NE(image, nullptr) << c.Asked;
            EXPECT_STREQ(image->FileName, c.Opened) << c.Asked;
            EXPECT_TRUE(MessagesShown().empty()) << c.Asked;
        } else {
            EXPECT_EQ(image, nullptr) << c.Asked;
            EXPECT_STREQ(path, c.Asked) << c.Asked;
            EXPECT_EQ(MessagesShown(), std::vector<int>{6}) << c.Asked;
            EXPECT_STREQ(MsgBuf.Detail, c.Asked) << c.Asked;
        }
        if (image) ImageDestroy(image);
    }
    for (const char* name : present) remove((std::string("proj\\") + name).c_str());
    remove("cwd.bmp");
    ASSERT_EQ(chdir(here), 0);
    rmdir(folder.c_str());
}

TEST_F(LoadImageTest, FormatNamesAndExtensionStems)
{
    struct Case {
        int32_t Code;
        const char* FormatName;   // null: left as it was
        const char* Stem;         // "": nothing written
    } cases[] = {
        {0, "BMP", "BMP"},  {3, "JPG", "JPG"},  {6, "TIFF", "TIF"}, {9, "FS", "FS"},   {12, "FLM", "FLM"},
        {17, "PSD", "PSD"}, {18, nullptr, ""},  {21, nullptr, ""},  {22, nullptr, "MNG"}, {23, nullptr, "GIF"},
        {-1, nullptr, ""},
    };
    ImageRecord* image = ImageCreate(1, 1, "names");
    for (const Case& c : cases) {
        snprintf(image->FormatName, sizeof image->FormatName, "old");
        EXPECT_EQ(ImageSetFormatName(image, c.Code), 0);
        EXPECT_STREQ(image->FormatName, c.FormatName ? c.FormatName : "old") << c.Code;
        char stem[4] = "";
        FileTypeShortName(stem, c.Code);
        EXPECT_STREQ(stem, c.Stem) << c.Code;
    }
    ImageDestroy(image);
}

TEST_F(LoadImageTest, LoaderEntriesForTheReaders)
{
    LoaderMaxPixels = 100;
    EXPECT_EQ(LoaderCreateImage(11, 10, "big", 0), nullptr);
    EXPECT_EQ(MessagesShown(), std::vector<int>{7});
    ImageRecord* image = LoaderCreateImage(10, 10, "fits", 0);
    ASSERT_NE(image, nullptr);
    ImageDestroy(image);
    EXPECT_EQ(LoaderProgressBegin("Reading", 10, 5), 0);
    EXPECT_EQ(LoaderProgressStep(3), 0);
}

// ---- Damaged files: one message each, naming the file ----

static void SetLe16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = (uint8_t)v, b[at + 1] = (uint8_t)(v >> 8);
}

static void SetBe16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = (uint8_t)(v >> 8), b[at + 1] = (uint8_t)v;
}

static void SetBe32(Bytes& b, size_t at, uint32_t v)
{
    SetBe16(b, at, v >> 16), SetBe16(b, at + 2, v & 0xFFFF);
}

static size_t Find(const Bytes& b, const Bytes& what)
{
    auto at = std::search(b.begin(), b.end(), what.begin(), what.end());
    return at == b.end() ? 0 : (size_t)(at - b.begin());
}

static Bytes Cut(const Bytes& b)
{
    return Bytes(b.begin(), b.begin() + (long)(b.size() * 6 / 10));
}

// Width and height tags of a little-endian TIFF (types SHORT or LONG).
static Bytes TiffClaiming(Bytes b, uint32_t side)
{
    uint32_t ifd = b[4] | b[5] << 8 | b[6] << 16 | (uint32_t)b[7] << 24;
    uint32_t count = b[ifd] | b[ifd + 1] << 8;
    for (uint32_t k = 0; k < count; k++) {
        size_t e = ifd + 2 + 12 * k;
        uint32_t tag = b[e] | b[e + 1] << 8, type = b[e + 2] | b[e + 3] << 8;
        if (tag != 256 && tag != 257) continue;
        SetLe16(b, e + 8, side);
        if (type == 4) SetLe16(b, e + 10, 0);
    }
    return b;
}

// Rows of single-pixel runs of an Alias picture, count first.
static Bytes AliasPicture(uint16_t width, uint16_t height)
{
    Bytes b;
    for (uint16_t v : {width, height, (uint16_t)0, (uint16_t)0, (uint16_t)24})
        b.push_back((uint8_t)(v >> 8)), b.push_back((uint8_t)v);
    for (int32_t i = 0; i < width * height; i++) b.insert(b.end(), {1, (uint8_t)i, (uint8_t)(i * 3), 7});
    return b;
}

static void Paint(int32_t x, int32_t y, uint8_t* p)
{
    p[0] = (uint8_t)(x * 9), p[1] = (uint8_t)(y * 13), p[2] = (uint8_t)(x + y), p[3] = 255;
}

// Every damaged file that a reader refused in silence, or said twice, or said something else
// of, now says one thing: the numbered message with the file's name (0 stands for the
// reader's own box, where it has one, with the file's name under its text), before any
// frame question. A reader that keeps what it read keeps it. While thumbnails are made the
// same files show nothing at all.
TEST_F(LoadImageTest, DamagedFilesSayWhyOnce)
{
    if (!HaveTool("/usr/bin/convert") || !HaveTool("/usr/bin/ppmtoilbm"))
        GTEST_SKIP() << "ImageMagick and netpbm make the fixtures";
    std::string ppm = Temp(".ppm");
    WritePatternPpm(ppm, 40, 30);
    auto made = [&](const char* options, const char* suffix) {
        std::string out = Temp(suffix);
        EXPECT_EQ(RunTool("/usr/bin/convert " + ppm + " " + options + " " + out), 0) << suffix;
        return ReadBytes(out);
    };
    Bytes tga = made("-compress none", ".tga"), sgi = made("-compress RLE", ".sgi");
    Bytes psd = made("-compress RLE", ".psd"), pcx = made("", ".pcx"), png = made("", ".png");
    Bytes gif = made("", ".gif"), jpg = made("", ".jpg"), tif = made("-compress none", ".tif");
    Bytes bmp = made("", ".bmp");
    std::string iffPath = Temp(".iff");
    EXPECT_EQ(RunTool("/usr/bin/ppmtoilbm " + ppm + " > " + iffPath), 0);
    Bytes iff = ReadBytes(iffPath), ppmBytes = ReadBytes(ppm);
    // Targa files of our own writer end in a stamp, an extension area and the footer.
    ImageRecord* picture = MakeImage(40, 30, Paint);
    std::string ours = Temp(".tga"), oursPacked = Temp(".tga");
    ASSERT_EQ(WriteTga(picture, ours.c_str(), 24, 0), 0);
    ASSERT_EQ(WriteTga(picture, oursPacked.c_str(), 24, 1), 0);
    ImageDestroy(picture);
    Bytes stamped = ReadBytes(ours), packed = ReadBytes(oursPacked);

    Bytes tgaHuge = tga, tgaId = tga, stampedId = stamped, packedId = packed;
    SetLe16(tgaHuge, 12, 60000), SetLe16(tgaHuge, 14, 60000);
    tgaId[0] = stampedId[0] = packedId[0] = 0x40;   // 64 bytes of ID field that are pixels
    Bytes sgiHuge = sgi, sgiTable = sgi;
    SetBe16(sgiHuge, 6, 60000), SetBe16(sgiHuge, 8, 60000);
    sgiTable[512 + 4 * 40] ^= 0x40;   // a line's offset far past the end
    Bytes psdSection = psd, psdHuge = psd;
    SetBe32(psdSection, 26, 0x00FF0000);   // the colour-mode section runs past the end
    SetBe32(psdHuge, 14, 60000), SetBe32(psdHuge, 18, 60000);
    Bytes pixHuge = AliasPicture(40, 30);
    SetBe16(pixHuge, 0, 60000), SetBe16(pixHuge, 2, 60000);
    Bytes pcxHuge = pcx;
    SetLe16(pcxHuge, 8, 59999), SetLe16(pcxHuge, 10, 59999);
    Bytes gifHuge = gif;
    size_t descriptor = Find(gif, {0x2C, 0, 0, 0, 0});
    SetLe16(gifHuge, 6, 60000), SetLe16(gifHuge, 8, 60000);
    SetLe16(gifHuge, descriptor + 5, 60000), SetLe16(gifHuge, descriptor + 7, 60000);
    Bytes iffHuge = iff;
    size_t bmhd = Find(iff, Text("BMHD"));
    SetBe16(iffHuge, bmhd + 8, 60000), SetBe16(iffHuge, bmhd + 10, 60000);
    Bytes jpgHuge = jpg;
    size_t sof = Find(jpg, {0xFF, 0xC0});
    SetBe16(jpgHuge, sof + 5, 60000), SetBe16(jpgHuge, sof + 7, 60000);
    Bytes bmpHuge = bmp;
    SetLe16(bmpHuge, 18, 60000), SetLe16(bmpHuge, 22, 60000);
    Bytes pcxPlanes = pcx, pcxNoSize = pcx;
    pcxPlanes[65] = 7;
    SetLe16(pcxNoSize, 4, 50);   // the left edge right of the right one
    Bytes jpgTable = jpg;
    size_t dht = Find(jpg, {0xFF, 0xC4});
    std::fill(jpgTable.begin() + (long)dht + 4, jpgTable.begin() + (long)dht + 40, 0xFF);
    Bytes pngCrc = png;
    pngCrc[29] ^= 0xFF;   // the header chunk's checksum
    Bytes strip = Join(Text("TFLM"), {4, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0});
    strip = Pad(strip, 24);   // a header and 8 bytes of a frame of 48

    struct Case {
        const char* What;
        const char* Suffix;
        Bytes File;
        int Message;
        bool Kept;
    } cases[] = {
        {"Targa cut short", ".tga", Cut(tga), 45, true},
        {"Targa of 60000 x 60000", ".tga", tgaHuge, 7, false},
        {"Targa whose ID length runs its pixels past the end", ".tga", tgaId, 45, true},
        {"Targa whose ID length runs its pixels into the stamp", ".tga", stampedId, 45, true},
        {"packed Targa read from a lying ID length", ".tga", packedId, 45, true},
        {"SGI cut short", ".sgi", Cut(sgi), 25, false},
        {"SGI of 60000 x 60000", ".sgi", sgiHuge, 7, false},
        {"SGI line table pointing past the end", ".sgi", sgiTable, 25, false},
        {"PSD section running past the end", ".psd", psdSection, 25, false},
        {"packed PSD of 60000 x 60000", ".psd", psdHuge, 7, false},
        {"Alias cut short", ".pix", Cut(AliasPicture(40, 30)), 25, true},
        {"Alias of 60000 x 60000", ".pix", pixHuge, 7, false},
        {"PCX of 60000 x 60000", ".pcx", pcxHuge, 7, false},
        {"PPM cut short", ".ppm", Cut(ppmBytes), 25, true},
        {"PNG cut short", ".png", Cut(png), 25, false},
        {"GIF of 60000 x 60000", ".gif", gifHuge, 7, false},
        {"IFF of 60000 x 60000", ".iff", iffHuge, 7, false},
        {"JPEG of 60000 x 60000", ".jpg", jpgHuge, 7, false},
        {"TIFF of 60000 x 60000", ".tif", TiffClaiming(tif, 60000), 7, false},
        // Readers that named no file, or the wrong cause.
        {"BMP cut short", ".bmp", Cut(bmp), 25, false},
        {"BMP of 60000 x 60000", ".bmp", bmpHuge, 0, false},
        {"PCX cut short", ".pcx", Cut(pcx), 0, false},
        {"PCX of seven planes", ".pcx", pcxPlanes, 24, false},
        {"PCX of no width", ".pcx", pcxNoSize, 80, false},
        {"JPEG with a damaged Huffman table", ".jpg", jpgTable, 24, false},
        {"TIFF cut before its directory", ".tif", Cut(tif), 25, false},
        {"PNG with a damaged header", ".png", pngCrc, 24, false},
        {"AVI cut short", ".avi", Cut(avitree::Film().File), 25, false},
        {"film strip of a header and a piece of a frame", ".flm", strip, 25, false},
    };
    for (const Case& c : cases) {
        std::string path = Temp(c.Suffix);
        WriteBytes(path, c.File);
        Recorded = HostRecord();
        InstallHostRecorder();
        VideoFrameCountAsked = -1;
        ImageRecord* image = LoadPath(path);
        EXPECT_EQ(image != nullptr, c.Kept) << c.What;
        EXPECT_EQ(Recorded.Titles.size() + Recorded.Boxes.size(), 1u) << c.What;
        if (c.Message) {
            EXPECT_EQ(MessagesShown(), std::vector<int>{c.Message}) << c.What;
            EXPECT_EQ(Recorded.Details, std::vector<std::string>{path}) << c.What;
        } else {
            ASSERT_EQ(Recorded.Boxes.size(), 1u) << c.What;
            const std::string& box = Recorded.Boxes[0];
            std::string named = "\n" + path;
            bool last = box.size() >= named.size() && box.compare(box.size() - named.size(), named.size(), named) == 0;
            EXPECT_TRUE(last) << c.What << ": the box names the file: " << box;
        }
        EXPECT_EQ(VideoFrameCountAsked, -1) << c.What << ": no frame is asked for";
        ImageDestroy(image);

        Thumbing = 1;
        Recorded = HostRecord();
        image = LoadPath(path);
        Thumbing = 0;
        EXPECT_TRUE(Recorded.Titles.empty() && Recorded.Boxes.empty()) << c.What << ": a thumbnail shows nothing";
        ImageDestroy(image);
    }
    EXPECT_EQ(ImageRegistryCount, 0);

    // A question the user cancelled is no failure to report.
    std::string raw = Temp(".raw");
    WriteBytes(raw, Pad({1, 2, 3}, 300));
    RawDialogHook = [] { return 0; };
    Recorded = HostRecord();
    EXPECT_EQ(LoadPath(raw), nullptr);
    EXPECT_TRUE(Recorded.Titles.empty() && Recorded.Boxes.empty());
    RawDialogHook = nullptr;
    // Nor is a frame question a host answers later: it asks its user, then loads again.
    std::string film = Temp(".flc");
    ImageRecord* frame = ImageCreate(8, 6, "frame");
    ASSERT_EQ(WriteFlicFrame(frame, film.c_str(), 0), 0);
    ImageDestroy(frame);
    SelectFrameHook = [](int32_t, double, const char*) { return -1; };
    Recorded = HostRecord();
    EXPECT_EQ(LoadPath(film), nullptr);
    SelectFrameHook = nullptr;
    EXPECT_TRUE(Recorded.Titles.empty() && Recorded.Boxes.empty());
}

// ---- Tiny files that claim huge pictures ----

static void SetLe32(Bytes& b, size_t at, uint32_t v)
{
    SetLe16(b, at, v & 0xFFFF), SetLe16(b, at + 2, v >> 16);
}

// The width and height of a PNG's header, its checksum made to match.
static Bytes PngClaiming(Bytes b, uint32_t width, uint32_t height)
{
    SetBe32(b, 16, width), SetBe32(b, 20, height);
    SetBe32(b, 29, (uint32_t)crc32(0, b.data() + 12, 17));
    return b;
}

static Bytes PpmText(const char* header, size_t samples)
{
    Bytes b = Text(header);
    for (size_t i = 0; i < samples; i++) b.push_back((uint8_t)(i * 7));
    return b;
}

// A file of a few bytes whose header claims a picture of more than a gigabyte is refused
// before the picture is made, with one message naming the file: the readers measure what the
// file can hold against the claim (a file holding its first row but hardly any more of a
// tall picture too). The fixtures are the tools' files of tiny pictures with their sizes
// changed; the memory manager's peak shows that nothing large was allocated.
TEST_F(LoadImageTest, TinyFilesClaimingHugePicturesAreRefusedBeforeAllocating)
{
    if (!HaveTool("/usr/bin/convert") || !HaveTool("/usr/bin/ppmtoilbm") || !HaveTool("/usr/bin/ffmpeg"))
        GTEST_SKIP() << "ImageMagick, netpbm and ffmpeg make the fixtures";
    std::string ppm = Temp(".ppm");
    WritePatternPpm(ppm, 2, 2);
    auto made = [&](const std::string& command, const char* suffix) {
        std::string out = Temp(suffix);
        EXPECT_EQ(RunTool(command + " " + out), 0) << command;
        return ReadBytes(out);
    };
    auto magick = [&](const char* options, const char* suffix) {
        return made("/usr/bin/convert " + ppm + " " + options, suffix);
    };
    const uint32_t side = 20000;   // 1.6 GB of pixels
    Bytes iff = made("/usr/bin/ppmtoilbm " + ppm + " >", ".iff");
    size_t bmhd = Find(iff, Text("BMHD"));
    Bytes iffBig = iff, iffHeaderOnly(iff.begin(), iff.begin() + (long)bmhd + 28);
    SetBe16(iffBig, bmhd + 8, side), SetBe16(iffBig, bmhd + 10, side);
    SetBe16(iffHeaderOnly, bmhd + 8, side), SetBe16(iffHeaderOnly, bmhd + 10, side);
    Bytes pix = made("ffmpeg -v error -y -i " + ppm + " -c:v alias_pix -pix_fmt bgr24 -f image2", ".pix");
    SetBe16(pix, 0, side), SetBe16(pix, 2, side);
    // One grey row of 6885 pixels is 27 runs: 64 bytes, then claimed 65535 rows tall.
    Bytes matte = made("ffmpeg -v error -y -f lavfi -i color=gray:size=6886x2,format=gray,crop=6885:1:0:0 -frames:v 1 -c:v alias_pix "
                       "-pix_fmt gray -f image2",
                       ".pix");
    SetBe16(matte, 2, 65535);
    Bytes gif = magick("", ".gif");
    size_t descriptor = Find(gif, {0x2C, 0, 0, 0, 0});
    SetLe16(gif, 6, side), SetLe16(gif, 8, side), SetLe16(gif, descriptor + 5, side), SetLe16(gif, descriptor + 7, side);
    Bytes jpg = magick("", ".jpg"), progressive = magick("-interlace plane", ".jpg");
    size_t sof = Find(jpg, {0xFF, 0xC0}), sof2 = Find(progressive, {0xFF, 0xC2});
    SetBe16(jpg, sof + 5, side), SetBe16(jpg, sof + 7, side);
    SetBe16(progressive, sof2 + 5, side), SetBe16(progressive, sof2 + 7, side);
    Bytes sgi = magick("-compress none", ".sgi"), sgiRle = magick("-compress RLE", ".sgi");
    SetBe16(sgi, 6, side), SetBe16(sgi, 8, side), SetBe16(sgiRle, 6, side), SetBe16(sgiRle, 8, side);
    Bytes tga = magick("-compress none", ".tga"), tgaRle = magick("-compress RLE", ".tga");
    SetLe16(tga, 12, side), SetLe16(tga, 14, side), SetLe16(tgaRle, 12, side), SetLe16(tgaRle, 14, side);
    Bytes bmp = magick("", ".bmp");
    SetLe32(bmp, 18, side), SetLe32(bmp, 22, side);
    Bytes pcx = magick("", ".pcx");
    SetLe16(pcx, 8, side - 1), SetLe16(pcx, 10, side - 1);
    Bytes psd = magick("", ".psd");
    SetBe32(psd, 14, side), SetBe32(psd, 18, side);

    struct Case {
        const char* What;
        const char* Suffix;
        Bytes File;
        int Message;   // with the file's name; 0: the reader's own
    } cases[] = {
        {"PPM of 20000 x 20000 in 31 bytes", ".ppm", PpmText("P6\n20000 20000\n255\n", 12), 25},
        {"PPM of 15 x 26 million holding its first row", ".ppm", PpmText("P6\n15 26000000\n255\n", 45), 25},
        {"Alias picture", ".pix", pix, 25},
        {"Alias matte holding its first row of 65535", ".pix", matte, 25},
        {"IFF", ".iff", iffBig, 25},
        {"IFF of a bitmap header only", ".iff", iffHeaderOnly, 25},
        {"GIF", ".gif", gif, 25},
        {"JPEG", ".jpg", jpg, 25},
        {"progressive JPEG", ".jpg", progressive, 25},
        {"TIFF", ".tif", TiffClaiming(magick("-compress none", ".tif"), side), 25},
        {"LZW TIFF", ".tif", TiffClaiming(magick("-compress LZW", ".tif"), side), 25},
        {"PNG", ".png", PngClaiming(magick("", ".png"), side, side), 25},
        {"SGI", ".sgi", sgi, 25},
        {"SGI run-length", ".sgi", sgiRle, 25},
        {"Targa", ".tga", tga, 25},
        {"Targa run-length", ".tga", tgaRle, 25},
        {"layered PSD", ".psd", psd, 25},
        {"BMP", ".bmp", bmp, 0},
        {"PCX", ".pcx", pcx, 0},
    };
    for (const Case& c : cases) {
        std::string path = Temp(c.Suffix);
        WriteBytes(path, c.File);
        Recorded = HostRecord();
        InstallHostRecorder();
        int32_t start = MemVirtualBytes;
        MemPeakVirtualBytes = start;
        ImageRecord* image = LoadPath(path);
        EXPECT_EQ(image, nullptr) << c.What;
        EXPECT_LT(MemPeakVirtualBytes - start, 16 << 20) << c.What << ": " << c.File.size() << " bytes";
        EXPECT_EQ(Recorded.Titles.size() + Recorded.Boxes.size(), 1u) << c.What;
        if (c.Message) {
            EXPECT_EQ(MessagesShown(), std::vector<int>{c.Message}) << c.What;
            EXPECT_EQ(Recorded.Details, std::vector<std::string>{path}) << c.What;
        }
        ImageDestroy(image);
    }
    EXPECT_EQ(ImageRegistryCount, 0);
}

// ---- Files whose bytes do not add up ----

// Files of other writers, each changed in one byte where the reader can tell that its bytes
// no longer account for the picture: pixel data that runs into the footer or past the end
// because the ID length claims more, bytes left before a footer that names nothing else, a
// packet past the last pixel, runs across a row's end or left after the last row. Each says so
// once with the file's name (an Alias picture 25 where its data falls short, 45 where it does
// not add up; a Targa 45, or 24 where its plain rows leave bytes over) and keeps the picture where the reader keeps a damaged
// file's; the unchanged files read exactly as the tool that wrote them decodes them (Pillow
// decodes ImageMagick's Targa).
TEST_F(LoadImageTest, FilesChangedInOneByteSayThatTheirBytesDoNotAddUp)
{
    if (!HaveTool("/usr/bin/convert") || !HaveTool("/usr/bin/ffmpeg") || !HaveTool("/usr/bin/python3"))
        GTEST_SKIP() << "ImageMagick, ffmpeg and Pillow make and decode the fixtures";
    const int32_t w = 96, h = 72;
    std::string ppm = Temp(".ppm");
    WritePatternPpm(ppm, w, h);
    const std::string pillow = "/usr/bin/python3 -c \"import sys; from PIL import Image; "
                               "Image.open(sys.argv[1]).save(sys.argv[2]";
    // Bars of one colour: ffmpeg packs them in runs (the pattern's rows it stores raw).
    const std::string bars = "ffmpeg -v error -y -f lavfi -i testsrc=size=96x72 -frames:v 1";
    struct Case {
        const char* What;
        std::string Make;        // the tool's command: the PPM, then the file to make
        const char* Suffix;
        char Decoder;            // who decodes the unchanged file: f ffmpeg, p Pillow
        size_t At;               // the byte changed
        uint8_t Xor;
        int Message;             // of the changed file, with its name
        bool Kept;
    } cases[] = {
        {"ffmpeg's run-length Targa, ID length 200", bars + " -c:v targa -pix_fmt bgr24 %2", ".tga", 'f', 0, 200, 45,
         true},
        {"ffmpeg's run-length Targa, first packet XOR 0x40", bars + " -c:v targa -pix_fmt bgr24 %2", ".tga", 'f', 18,
         0x40, 45, true},
        {"Pillow's Targa, ID length 7", pillow + ")\" %1 %2", ".tga", 'p', 0, 7, 45, true},
        {"Pillow's Targa with an ID of 7, ID length 0", pillow + ", id_section=b'pillow!')\" %1 %2", ".tga", 'p', 0, 7,
         24, true},
        {"Pillow's run-length Targa, ID length 3", pillow + ", rle=True)\" %1 %2", ".tga", 'p', 0, 3, 45, true},
        {"ImageMagick's Targa, ID length 1", "/usr/bin/convert %1 -compress none %2", ".tga", 'p', 0, 1, 45, true},
        {"ffmpeg's Alias picture of single runs, first run count XOR 0x40",
         "ffmpeg -v error -y -i %1 -c:v alias_pix -pix_fmt bgr24 -f image2 %2", ".pix", 'f', 10, 0x40, 45, true},
        {"ffmpeg's Alias bars of long runs, first run count XOR 0x40", bars + " -c:v alias_pix -pix_fmt bgr24 -f image2 %2", ".pix",
         'f', 10, 0x40, 45, true},
    };
    for (const Case& c : cases) {
        std::string made = Temp(c.Suffix), command = c.Make;
        if (command.find("%1") != std::string::npos) command.replace(command.find("%1"), 2, ppm);
        command.replace(command.find("%2"), 2, made);
        ASSERT_EQ(RunTool(command), 0) << c.What;
        Bytes theirs;
        int32_t tw = w, th = h;
        bool decoded = c.Decoder == 'p' ? PillowRgba(made, &tw, &th, &theirs)
                                        : FfmpegSamples(made, nullptr, "rgba", (size_t)w * h * 4, &theirs);
        ASSERT_TRUE(decoded && tw == w && th == h) << c.What;
        Recorded = HostRecord();
        InstallHostRecorder();
        ImageRecord* image = LoadPath(made);
        ASSERT_NE(image, nullptr) << c.What;
        EXPECT_EQ(ImageRgba(image), theirs) << c.What << ": unchanged";
        EXPECT_TRUE(Recorded.Titles.empty() && Recorded.Boxes.empty()) << c.What << ": unchanged";
        ImageDestroy(image);

        Bytes file = ReadBytes(made);
        file[c.At] ^= c.Xor;
        std::string changed = Temp(c.Suffix);
        WriteBytes(changed, file);
        Recorded = HostRecord();
        image = LoadPath(changed);
        EXPECT_EQ(image != nullptr, c.Kept) << c.What;
        EXPECT_EQ(MessagesShown(), std::vector<int>{c.Message}) << c.What;
        EXPECT_EQ(Recorded.Details, std::vector<std::string>{changed}) << c.What;
        ImageDestroy(image);
    }
    EXPECT_EQ(ImageRegistryCount, 0);
}
