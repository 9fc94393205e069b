// The save front end: depth codes and their bits, the bits-to-code mapping that keeps
// re-saves and old settings at full colour, the writer and extension per save type, the
// alpha flag per format, sequence names and the extension helpers; an edit made while the
// write lets the program's loop run keeps the picture changed.
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/host.h"
#include "core/image.h"
#include "core/text.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/readers.h"
#include "imagefiles/saveimage.h"
#include "tests/imagefiles/formattest.h"
#include "tests/imagefiles/savesettingstext.h"

class SaveImageTest : public FormatTest {};

TEST_F(SaveImageTest, DepthCodesAndBits)
{
    struct Case {
        int32_t Code, WriterBits, Recorded;
    } cases[] = {{0, 32, 32}, {1, 32, 31}, {2, 24, 24}, {3, 24, 23}, {4, 16, 16},
                 {5, 8, 8},   {6, 4, 4},   {7, 1, 1},   {8, 0, 0},   {24, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(SaveDepthCodeToBits(c.Code), c.WriterBits) << c.Code;
        EXPECT_EQ(SaveDepthToBits(c.Code), c.Recorded) << c.Code;
    }
    struct Back {
        int32_t Bits, HasAlpha, Code;
    } backs[] = {{32, 0, 0}, {31, 0, 1}, {24, 1, 2}, {23, 0, 3}, {16, 0, 4}, {8, 0, 5}, {4, 0, 6},
                 {1, 0, 7},  {56, 1, 0}, {48, 0, 2}, {2, 0, 2},  {0, 0, 2}};
    for (const Back& b : backs) EXPECT_EQ(SaveDepthCodeFromBits(b.Bits, b.HasAlpha), b.Code) << b.Bits;
    struct Setting {
        int32_t Stored, Code;
    } settings[] = {{24, 2}, {32, 0}, {16, 4}, {8, 5}, {2, 2}, {7, 7}, {0, 0}, {-3, 2}, {99, 2}};
    for (const Setting& s : settings) EXPECT_EQ(SaveDepthCodeFromSetting(s.Stored), s.Code) << s.Stored;
    EXPECT_EQ(SaveDepth, 2);   // the default is full colour
    EXPECT_EQ(SeqDepth, 2);
}

static void Half(int32_t x, int32_t, uint8_t* p)
{
    p[0] = (uint8_t)(x * 60), p[1] = 10, p[2] = 20, p[3] = x ? 255 : 128;
}

// The colour type of a PNG and the bits field of a BMP, whichever the file is.
static int FileDepth(const Bytes& file)
{
    if (file.size() > 29 && file[0] == 'B') return file[28];
    return file.size() > 25 ? file[25] : -1;
}

TEST_F(SaveImageTest, WriterExtensionAndAlphaPerType)
{
    struct Case {
        int32_t Type, Depth;
        int16_t HasAlpha;
        const char* Given;      // path suffix handed in
        const char* Saved;      // suffix of the file written
        int DepthField;         // BMP bits or PNG colour type
    } cases[] = {
        {0, 2, 0, ".bmp", ".bmp", 24},
        {0, 0, 1, "", ".bmp", 32},
        {0, 0, 0, ".BMP", ".BMP", 24},
        {11, 0, 0, ".png", ".png", 6},      // PNG at code 0 writes alpha even without
        {11, 2, 1, ".PNG", ".PNG", 2},
        {11, 2, 0, ".png.bmp", ".png.bmp.png", 2},
        {11, 24, 0, ".png", ".png", 2},     // a bit count from older settings is full colour
        {0, 8, 0, ".bmp", ".bmp", 8},
        {11, 2, 0, ".png.", ".png", 2},     // the name the system makes: no second extension
        {11, 2, 0, ".png .", ".png", 2},
        {0, 2, 0, ".bmp ", ".bmp", 24},
    };
    for (const Case& c : cases) {
        ImageRecord* image = MakeImage(4, 2, Half);
        image->HasAlpha = c.HasAlpha;
        image->ChangeCount = 3;
        SaveType = c.Type;
        SaveDepth = c.Depth;
        std::string base = Temp("");
        char path[QV_MAX_PATH];
        snprintf(path, sizeof path, "%s%s", base.c_str(), c.Given);
        Made.push_back(base + c.Saved);
        ASSERT_EQ(SaveImageFile(image, path), 0) << c.Type << c.Given;
        EXPECT_EQ(std::string(path), base + c.Saved);
        EXPECT_EQ(FileDepth(ReadBytes(path)), c.DepthField) << c.Type << c.Given;
        EXPECT_EQ(image->HasAlpha, c.HasAlpha);   // restored
        EXPECT_EQ(image->ChangeCount, 0);
        EXPECT_STREQ(image->FileName, path);      // it had none
        EXPECT_EQ(image->BitsPerPixel, SaveDepthCodeToBits(SaveDepthCodeFromSetting(c.Depth)));
        ImageDestroy(image);
    }
}

TEST_F(SaveImageTest, UnsavableTypesAndFailuresCountAsUnsaved)
{
    ImageRecord* image = MakeImage(2, 2, Half);
    image->ChangeCount = 1;
    snprintf(image->FileName, sizeof image->FileName, "kept.bmp");
    for (int32_t type : {12, 13, 21, 99, -1}) {
        Recorded = HostRecord();
        SaveType = type;
        char path[QV_MAX_PATH] = "never.xyz";
        EXPECT_EQ(SaveImageFile(image, path), 1) << type;
        EXPECT_EQ(MessagesShown(), std::vector<int>{103}) << type;
    }
    SaveType = 0;
    char path[QV_MAX_PATH];
    snprintf(path, sizeof path, "%s/none/x.bmp", Temp("-missing").c_str());
    EXPECT_NE(SaveImageFile(image, path), 0);
    EXPECT_EQ(image->ChangeCount, 1);
    EXPECT_STREQ(image->FileName, "kept.bmp");
    ImageDestroy(image);
}

// The picture an edit reaches from the program's loop during the next save, once.
static ImageRecord* EditedDuringSave;

static int EditFromTheLoop(void)
{
    if (EditedDuringSave) EditedDuringSave->ChangeCount++;
    EditedDuringSave = nullptr;
    return 0;
}

// A PNG save of a picture with two changes: saved, it counts none; with an edit made from the
// loop while its rows are written (the file may not hold it), it counts that one.
TEST_F(SaveImageTest, AnEditMadeWhileTheWriteRunsKeepsThePictureChanged)
{
    Host.ProgressPump = EditFromTheLoop;
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "an edit during the write" : "no edit");
        ImageRecord* image = MakeImage(96, 64, Half);
        image->ChangeCount = 2;
        SaveType = FILETYPE_PNG;
        SaveDepth = SAVEDEPTH_24;
        EditedDuringSave = edit ? image : nullptr;
        char path[QV_MAX_PATH];
        snprintf(path, sizeof path, "%s", Temp(edit ? "-edited.png" : "-saved.png").c_str());
        EXPECT_EQ(SaveImageFile(image, path), 0);
        EXPECT_EQ(EditedDuringSave, nullptr) << "the write never let the loop run";
        EXPECT_EQ(image->ChangeCount, edit ? 1 : 0);
        unlink(path);
        ImageDestroy(image);
    }
    EditedDuringSave = nullptr;
}

// A setting changed from the loop during the next save, once.
static int32_t* SettingChangedDuringSave;

static int SettingFromTheLoop(void)
{
    if (SettingChangedDuringSave) *SettingChangedDuringSave = 0;
    SettingChangedDuringSave = nullptr;
    return 0;
}

// A picture saved for the first time records the compression its file was written with, not
// one chosen from the loop while the rows were written.
TEST_F(SaveImageTest, ASettingChangedWhileTheWriteRunsIsNotRecordedAsTheFiles)
{
    Host.ProgressPump = SettingFromTheLoop;
    ImageRecord* image = MakeImage(96, 64, Half);
    SaveType = FILETYPE_PNG;
    SaveDepth = SAVEDEPTH_24;
    SaveCompress = 1;
    SettingChangedDuringSave = &SaveCompress;
    char path[QV_MAX_PATH];
    snprintf(path, sizeof path, "%s", Temp("-compressed.png").c_str());
    EXPECT_EQ(SaveImageFile(image, path), 0);
    EXPECT_EQ(SettingChangedDuringSave, nullptr) << "the write never let the loop run";
    EXPECT_EQ(SaveCompress, 0);
    EXPECT_STREQ(image->FileName, path);
    EXPECT_EQ(image->Compression, 1);
    unlink(path);
    ImageDestroy(image);
}

// A read-only file is refused in every save type before any writer runs: one numbered message
// naming it, the file as it was, nothing left beside it, and the image still unsaved.
TEST_F(SaveImageTest, AReadOnlyFileIsRefusedNamedAndKept)
{
    static const char* const Extensions[] = {".bmp", ".flc", ".iff", ".jpg", ".pcx", ".tga",
                                             ".tif", ".trm", ".avi", ".fs",  ".gif", ".png"};
    ImageRecord* image = MakeImage(4, 2, Half);
    image->ChangeCount = 2;
    for (int32_t type = 0; type < 12; type++) {
        std::string target = Temp(Extensions[type]);
        WriteBytes(target, {'o', 'l', 'd'});
        ASSERT_EQ(chmod(target.c_str(), 0444), 0);
        Recorded = HostRecord();
        SaveType = type;
        char path[QV_MAX_PATH];
        snprintf(path, sizeof path, "%s", target.c_str());
        EXPECT_EQ(SaveImageFile(image, path), 1) << type;
        EXPECT_EQ(MessagesShown(), std::vector<int>{37}) << type;
        EXPECT_EQ(Recorded.Details, std::vector<std::string>{target}) << type;
        EXPECT_EQ(ReadBytes(target), (Bytes{'o', 'l', 'd'})) << type;
        EXPECT_FALSE(FileExists(SafeTempOf(target).c_str())) << type;
        EXPECT_EQ(image->ChangeCount, 2) << type;
        EXPECT_STREQ(image->FileName, "") << type;
        chmod(target.c_str(), 0644);
    }
    ImageDestroy(image);
}

// Paths up to the longest the program holds (259 characters): one that already ends in its
// extension is written as it is, one without gets the extension where the sum still fits, and
// 260 is refused with message 37 before anything is written. Read back, a path longer than
// the image's file name (255) leaves the name empty rather than cut into another file's.
TEST_F(SaveImageTest, LongPathsSaveUpToTheLongestAndOpenAgain)
{
    std::string base = Temp("-long");
    ASSERT_EQ(mkdir(base.c_str(), 0700), 0);
    std::string folder = base + "/" + std::string(120, 'd');   // no part of a path over 255
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    struct Case {
        size_t Given;
        const char* Ending;   // of the path handed in
        size_t Written;       // length of the path written, 0: refused
    } cases[] = {
        {254, ".png", 254}, {255, ".png", 255}, {256, ".png", 256}, {257, ".png", 257},
        {258, ".PNG", 258}, {259, ".png", 259}, {255, "", 259},      {256, "", 0},
    };
    SaveType = FILETYPE_PNG;
    SaveDepth = SAVEDEPTH_24;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Given) + c.Ending);
        size_t fixed = folder.size() + 1 + strlen(c.Ending);
        ASSERT_LT(fixed, c.Given);
        std::string given = folder + "/" + std::string(c.Given - fixed, 'n') + c.Ending;
        ASSERT_EQ(given.size(), c.Given);
        std::string written = c.Ending[0] ? given : given + ".png";
        ImageRecord* image = MakeImage(4, 2, Half);
        Recorded = HostRecord();
        char path[QV_MAX_PATH];
        snprintf(path, sizeof path, "%s", given.c_str());
        EXPECT_EQ(SaveImageFile(image, path), c.Written ? 0 : 1);
        EXPECT_EQ(MessagesShown(), c.Written ? std::vector<int>{} : std::vector<int>{37});
        EXPECT_EQ(FileExists(written.c_str()) != 0, c.Written != 0);
        EXPECT_STREQ(image->FileName, c.Written && c.Written < 256 ? written.c_str() : "");
        ImageDestroy(image);
        if (!c.Written) continue;
        EXPECT_EQ(std::string(path), written);
        image = LoadPath(written);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Width, 4);
        EXPECT_STREQ(image->FileName, c.Written < 256 ? written.c_str() : "");
        ImageDestroy(image);
        remove(written.c_str());
    }
    rmdir(folder.c_str());
    rmdir(base.c_str());
}

// A 24-bit PNG read back and saved in its own format stays a 24-bit RGB file.
TEST_F(SaveImageTest, ResaveInOwnFormatKeepsFullColor)
{
    ImageRecord* image = MakeImage(4, 2, Half);
    std::string path = Temp(".png");
    ASSERT_EQ(WritePng(image, path.c_str(), 24, 1), 0);
    ImageDestroy(image);
    image = LoadPath(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->BitsPerPixel, 24);
    image->Compression = 0, image->Quality = 90;
    SaveType = 0, SaveDepth = 7, SaveCompress = 1, JPEGQuality = 33, JPEGChromaSS = 44;
    const std::string users = SaveSettingsText();
    ASSERT_EQ(ResaveImageInOwnFormat(image), 0);
    EXPECT_EQ(FileDepth(ReadBytes(path)), 2);   // RGB, not a palette
    EXPECT_EQ(SaveSettingsText(), users);       // the settings are put back
    ImageDestroy(image);
}

TEST_F(SaveImageTest, SequenceNames)
{
    struct Case {
        const char* Path;
        int32_t Number;
        const char* ImageName;   // null: no image
        int32_t Code;
        const char* Expected;
    } cases[] = {
        {"c:\\out\\frame.tga", 7, nullptr, 5, "c:\\out\\frame0007.tga"},
        {"c:\\out\\frame.avi", 7, nullptr, 8, "c:\\out\\frame.avi"},
        {"c:\\out\\frame.flc", 7, nullptr, 1, "c:\\out\\frame.flc"},
        {"c:\\out\\*.bmp", 3, "sky.png", 0, "c:\\out\\sky.bmp"},
        {"c:\\out\\a*b.bmp", 3, "c:\\pics\\sea.tga", 0, "c:\\out\\aseab.bmp"},
        {"c:\\out\\*.bmp", 12, nullptr, 0, "c:\\out\\*0012.bmp"},
        {"frame", 123, nullptr, 0, "frame0123."},
        {"c:\\out\\", 5, nullptr, 0, "c:\\out\\0005."},
    };
    for (const Case& c : cases) {
        ImageRecord* image = nullptr;
        if (c.ImageName) {
            image = ImageCreate(1, 1, "seq");
            snprintf(image->Name, sizeof image->Name, "%s", c.ImageName);
        }
        char path[QV_MAX_PATH];
        snprintf(path, sizeof path, "%s", c.Path);
        EXPECT_EQ(MakeSequenceFileName(path, c.Number, image, c.Code), 0);
        EXPECT_STREQ(path, c.Expected) << c.Path;
        ImageDestroy(image);
    }
}

TEST_F(SaveImageTest, ExtensionHelpers)
{
    struct Case {
        const char* Path;
        const char* Extension;
        const char* Appended;
        const char* Forced;
    } cases[] = {
        {"image", ".bmp", "image.bmp", "image.bmp"},
        {"image.tga", ".bmp", "image.tga.bmp", "image.bmp"},
        {"x.PNG", ".png", "x.PNG", "x.png"},
        {"a.b.c.jpeg", ".bmp", "a.b.c.jpeg.bmp", "a.b.c.jpeg.bmp"},
        {"ab.x", ".gif", "ab.x.gif", "ab.x.gif"},   // not longer than 4: nothing is cut
        {"abc", ".gif", "abc.gif", "abc.gif"},
        {"s6.png.", ".jpg", "s6.png..jpg", "s6.jpg"},   // the type changed in the dialog
    };
    for (const Case& c : cases) {
        char path[QV_MAX_PATH];
        snprintf(path, sizeof path, "%s", c.Path);
        EXPECT_STREQ(AppendExtensionIfMissing(path, c.Extension), c.Appended);
        snprintf(path, sizeof path, "%s", c.Path);
        ForceFileExtension(path, c.Extension);
        EXPECT_STREQ(path, c.Forced) << c.Path;
    }
    EXPECT_EQ(AppendExtensionIfMissing(nullptr, ".bmp"), nullptr);
}

// What a save adds: the type's extension, unless the name ends in one of the type's. A JPEG
// name may end in ".jpe", as the short name of a ".jpeg" file does.
TEST_F(SaveImageTest, TheExtensionASaveAdds)
{
    struct Case {
        const char* Path;
        int32_t Type;
        const char* Added;
    } cases[] = {
        {"x", FILETYPE_PNG, ".png"},        {"x.PNG", FILETYPE_PNG, ""},      {"x.png.bmp", FILETYPE_PNG, ".png"},
        {"x.tiff", FILETYPE_TIFF, ""},      {"x.TIF", FILETYPE_TIFF, ""},     {"x.jpeg", FILETYPE_JPEG, ""},
        {"C:\\p\\__~~~NHS.JPE", FILETYPE_JPEG, ""}, {"x.jpe.png", FILETYPE_JPEG, ".jpg"},
        {"x.jpe", FILETYPE_PNG, ".png"},    {"x", -1, ""},                    {"x", FILETYPE_PNG + 1, ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(SaveExtensionToAdd(c.Path, c.Type), c.Added) << c.Path << " " << c.Type;
}
