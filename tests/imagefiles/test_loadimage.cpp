// The load dispatcher: which reader each kind of first bytes reaches (the order of the magic
// tests is behaviour), the dispatcher's own failures and messages, the path repair, and
// what every loaded image is given.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "core/image.h"
#include "core/messages.h"
#include "core/text.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"
#include "tests/imagefiles/formattest.h"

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
