// The load and save commands after their dialogs: Save Image As (the file, its thumbnail,
// the recent list and when the image takes the new names), the numbered sequence frames,
// Open Any File and loading the files of a multiple selection. A project opened as any file is
// the execution tests' (its reader stands above the image files).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/image.h"
#include "display/imagelist.h"
#include "display/viewhost.h"
#include "display/viewtable.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/filetypes.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/moduleloader.h"
#include "imagefiles/modules/formatmodule.h"
#include "imagefiles/readers.h"
#include "imagefiles/thumbcache.h"
#include "opframework/opstate.h"
#include "services/filmstate.h"
#include "services/recent.h"
#include "services/settings.h"
#include "services/shellstate.h"
#include "tests/imagefiles/formattest.h"
#include "tests/imagefiles/savesettingstext.h"

class LoadCommandsTest : public FormatTest {
protected:
    void SetUp() override
    {
        FormatTest::SetUp();
        LoadCommandsReset();
        ThumbCacheReset();
        FileTypesReset();
        RecentReset();
        ViewHostReset();
        ViewTablesReset();
        ASSERT_EQ(ViewTablesAlloc(), 0);
        ModuleLoaderReset();
        Folder = TempPath("-cmds");
        ASSERT_EQ(mkdir(Folder.c_str(), 0777), 0);
        ASSERT_NE(getcwd(Here, sizeof Here), nullptr);
        ASSERT_EQ(chdir(Folder.c_str()), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(Here), 0);
        while (ImageCount > 0) {
            ImageRecord* image = ImageList[ImageCount - 1];
            ImageListRemove(image);
            ImageDestroy(image);
        }
        SourceImage = BrushImage = ActionImage = nullptr;
        ViewTablesFree();
        ViewTablesReset();
        RunTool("rm -rf '" + Folder + "'");
        ModuleLoaderReset();
        LoadCommandsReset();
        ThumbCacheReset();
        RecentReset();
        FormatTest::TearDown();
    }
    static void Grey(int32_t x, int32_t y, uint8_t* p) { p[0] = p[1] = p[2] = (uint8_t)(x * 16 + y), p[3] = 255; }
    void Picture(const char* name)
    {
        ImageRecord* image = MakeImage(12, 9, Grey);
        EXPECT_EQ(WriteBmp(image, name, 24), 0);
        ImageDestroy(image);
    }
    static bool Exists(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }
    std::string Folder;
    char Here[1024] = "";
};

TEST_F(LoadCommandsTest, SaveImageAsWritesTheFileAndDecidesTheNames)
{
    struct Case {
        const char* Name;        // the image before the save
        const char* FileName;
        uint16_t Bits;
        int32_t Type, Depth, Rename;
        const char* SaveAs;      // the dialog's choice: name and extension
        const char* SaveExtn;
        const char* NameAfter;
        bool FileNameChanged;
        uint16_t BitsAfter;
        const char* Format;
    } cases[] = {
        {"NEW_3", "", 24, FILETYPE_PNG, 2, 1, "pic", "png", "pic.png", true, 24, "PNG"},
        {"sky", "old/sky.bmp", 24, FILETYPE_BMP, 2, 1, "sky", "bmp", "sky", false, 24, ""},
        {"sky.bmp", "old/sky.bmp", 24, FILETYPE_BMP, 2, 0, "other", "bmp", "sky.bmp", false, 24, ""},
        {"sky.bmp", "old/sky.bmp", 24, FILETYPE_BMP, 2, 1, "other", "bmp", "other.bmp", true, 24, "BMP"},
        {"sky", "old/sky.bmp", 24, FILETYPE_BMP, 7, 1, "sky", "bmp", "sky.bmp", true, 1, "BMP"},
        // Saved with alpha, but SaveDepth falls back to 24 bits first: the names stay.
        {"sky", "old/sky.bmp", 24, FILETYPE_TGA, 0, 1, "sky", "", "sky", false, 24, ""},
    };
    FastThumbs = 1;
    for (const Case& c : cases) {
        ImageRecord* image = MakeImage(12, 9, Grey);
        snprintf(image->Name, sizeof image->Name, "%s", c.Name);
        snprintf(image->FileName, sizeof image->FileName, "%s", c.FileName);
        image->BitsPerPixel = c.Bits;
        image->ChangeCount = 3;
        SaveType = c.Type, SaveDepth = c.Depth;
        PreferenceTable[PREF_SAVE_AS_RENAME].Value = c.Rename;
        snprintf(SaveName, sizeof SaveName, "%s", c.SaveAs);
        snprintf(SaveExtn, sizeof SaveExtn, "%s", c.SaveExtn);
        char path[QV_MAX_PATH];
        snprintf(path, sizeof path, "%s/%s%s%s", Folder.c_str(), c.SaveAs, c.SaveExtn[0] ? "." : "", c.SaveExtn);
        ASSERT_EQ(SaveImageAsChosen(image, path), 0) << c.Name;
        EXPECT_TRUE(Exists(path)) << path;
        EXPECT_EQ(image->ChangeCount, 0);
        EXPECT_STREQ(RecentFiles[0], path);
        // The thumbnail refreshed is the written file's.
        std::string name = strrchr(path, '/') + 1;
        EXPECT_TRUE(Exists(Folder + "/vozavevo/" + name + ".jpg")) << name;
        EXPECT_STREQ(image->Name, c.NameAfter) << c.Name << " as " << c.SaveAs;
        if (c.FileNameChanged)
            EXPECT_STREQ(image->FileName, path) << c.Name;
        else
            EXPECT_STREQ(image->FileName, c.FileName) << c.Name;
        EXPECT_EQ(image->BitsPerPixel, c.BitsAfter) << c.Name;
        EXPECT_STREQ(image->FormatName, c.Format) << c.Name;
        ImageDestroy(image);
    }
    // A 24/32-bit save of an image without alpha leaves the next save at 24 bits.
    EXPECT_EQ(SaveDepth, SAVEDEPTH_24);
    EXPECT_TRUE(MessagesShown().empty());
}

TEST_F(LoadCommandsTest, AFailedSaveKeepsTheImageAsItWas)
{
    ImageRecord* image = MakeImage(4, 4, Grey);
    snprintf(image->Name, sizeof image->Name, "NEW_1");
    image->ChangeCount = 2;
    SaveType = 99;
    snprintf(SaveName, sizeof SaveName, "gone");
    char path[QV_MAX_PATH] = "gone.xyz";
    EXPECT_EQ(SaveImageAsChosen(image, path), 1);
    EXPECT_STREQ(image->Name, "NEW_1");
    EXPECT_STREQ(image->FileName, "");
    EXPECT_EQ(image->ChangeCount, 2);
    EXPECT_STREQ(RecentFiles[0], "");
    EXPECT_EQ(MessagesShown(), std::vector<int>({103}));
    ImageDestroy(image);
    // Natively there is no dialog: the command saves nothing and says so through the count; the
    // settings it proposed for the picture (PNG with alpha) give way to the last save's again.
    image = MakeImage(4, 4, Grey);
    image->ChangeCount = 1;
    image->HasAlpha = 1;
    SaveType = FILETYPE_BMP, SaveDepth = SAVEDEPTH_24, SaveCompress = 1, JPEGQuality = 33, JPEGChromaSS = 44;
    const std::string users = SaveSettingsText();
    EXPECT_EQ(SaveImageAsCommand(image), 0);
    EXPECT_EQ(image->ChangeCount, 1);
    EXPECT_EQ(SaveSettingsText(), users);
    ImageDestroy(image);
}

TEST_F(LoadCommandsTest, SequenceFramesAreNumberedAndSavedWithTheSequenceSettings)
{
    ImageRecord* image = MakeImage(12, 9, Grey);
    snprintf(OutPath, sizeof OutPath, "seq");
    snprintf(OutName, sizeof OutName, "frame");
    snprintf(OutExtn, sizeof OutExtn, "tga");
    SeqType = FILETYPE_TGA, SeqDepth = 24, SeqCompress = 0, SeqQuality = 80;
    SaveType = FILETYPE_PNG, SaveDepth = 5, SaveCompress = 1, JPEGQuality = 50, JPEGChromaSS = 44;
    const std::string users = SaveSettingsText();
    TimeLineModel.CurrentFrame = 4;
    SequenceCounter = 3;
    ASSERT_EQ(SaveSequenceFrame(image), 0);
    EXPECT_STREQ(SequencePath, "seq\\frame0007.tga");
    Bytes tga = ReadBytes("seq\\frame0007.tga");
    ASSERT_GT(tga.size(), 18u);
    EXPECT_EQ(tga[2], 2);    // uncompressed true colour
    EXPECT_EQ(tga[16], 24);
    EXPECT_EQ(SaveSettingsText(), users);
    // A remote command's path is used as it is.
    SequencePathIsRemote = 1;
    snprintf(SequencePath, sizeof SequencePath, "given.bmp");
    SeqType = FILETYPE_BMP;
    ASSERT_EQ(SaveSequenceFrame(image), 0);
    EXPECT_TRUE(Exists("given.bmp"));
    EXPECT_EQ(SaveSettingsText(), users);
    SeqType = 99;
    EXPECT_EQ(SaveSequenceFrame(image), 1);
    EXPECT_EQ(SaveSettingsText(), users);
    ImageDestroy(image);
}

TEST_F(LoadCommandsTest, OpenAnyFileByItsFirstBytes)
{
    Picture("a.bmp");
    WriteBytes("film.flm", Bytes{'T', 'F', 'L', 'M', 0, 0});
    WriteBytes("odd.dat", Bytes{'?', '?', '?', '?', '?'});
    struct Case {
        const char* Path;
        int Result;
        int32_t Images;
        const char* Recent;
    } cases[] = {
        {"missing.bmp", 1, 0, ""},     // message 71
        {"a.bmp", 0, 1, "a.bmp"},
        {"odd.dat", 0, 1, "a.bmp"},    // opened, but no image: not recent
        {"film.flm", 0, 1, "a.bmp"},   // a film strip, not an image
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpenAnyFile(c.Path), c.Result) << c.Path;
        EXPECT_EQ(ImageCount, c.Images) << c.Path;
        EXPECT_STREQ(RecentFiles[0], c.Recent) << c.Path;
    }
    ASSERT_EQ(ImageCount, 1);
    EXPECT_STREQ(ImageList[0]->Name, "a.bmp");
    std::vector<int> shown = MessagesShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], 71);
    EXPECT_EQ(OpenAnyFile(nullptr), 1);
    // A path too long for the program is refused, not cut to another file's name.
    std::string deep = "deep";
    ASSERT_EQ(mkdir(deep.c_str(), 0777), 0);
    for (int i = 0; i < 5; i++) {
        deep += "/" + std::string(50, (char)('a' + i));
        ASSERT_EQ(mkdir(deep.c_str(), 0777), 0);
    }
    std::string longPath = deep + "/a.bmp";
    Picture(longPath.c_str());
    ASSERT_GE(longPath.size(), (size_t)QV_MAX_PATH);
    EXPECT_EQ(OpenAnyFile(longPath.c_str()), 0);
    EXPECT_EQ(ImageCount, 1);
    EXPECT_EQ(MessagesShown().back(), 6);
}

TEST_F(LoadCommandsTest, EveryFileOfAMultipleSelectionIsLoaded)
{
    // The dialog gives the folder and the names; names joined with '\' are files of the
    // working folder here.
    Picture("pics\\a.bmp");
    Picture("pics\\b.bmp");
    static const char multiple[] = "pics\0a.bmp\0b.bmp\0missing.bmp\0";
    EXPECT_EQ(LoadChosenFiles(multiple), 2);
    EXPECT_EQ(ImageCount, 2);
    EXPECT_STREQ(RecentFiles[0], "");   // several files are not recorded one by one
    EXPECT_STREQ(ImagePath, "pics");
    EXPECT_STREQ(LoadDialogName, "a");
    EXPECT_STREQ(LoadDialogExtn, "bmp");
    static const char single[] = "pics\\b.bmp\0";
    EXPECT_EQ(LoadChosenFiles(single), 1);
    EXPECT_EQ(ImageCount, 3);
    EXPECT_STREQ(RecentFiles[0], "pics\\b.bmp");
    EXPECT_STREQ(LoadDialogName, "b");
}

// A file chosen in the dialog that has moved to the project folder is read from there, and
// the recent list names the file that was read; a name that is nowhere opens nothing.
TEST_F(LoadCommandsTest, TheRecentListNamesTheFileThatWasOpened)
{
    Picture("proj\\b.bmp");
    Picture("proj\\c256.png");
    snprintf(ProjPath, sizeof ProjPath, "proj");
    struct Case {
        const char* Chosen;
        int32_t Shown;
        const char* Recent;
    } cases[] = {
        {"pics\\b.bmp", 1, "proj\\b.bmp"},
        {"pics\\c256.pngzzz.png", 0, "proj\\b.bmp"},
    };
    for (const Case& c : cases) {
        std::string result = std::string(c.Chosen) + '\0';
        EXPECT_EQ(LoadChosenFiles(result.c_str()), c.Shown) << c.Chosen;
        EXPECT_STREQ(RecentFiles[0], c.Recent) << c.Chosen;
    }
    ASSERT_EQ(ImageCount, 1);
    EXPECT_STREQ(ImageList[0]->FileName, "proj\\b.bmp");
    EXPECT_EQ(MessagesShown().back(), 6);
}

TEST_F(LoadCommandsTest, PathsTooLongAreNeverCutToAnotherFilesName)
{
    // A file sits exactly where each too long path would be cut (259 characters).
    std::string deep = "deep";
    ASSERT_EQ(mkdir(deep.c_str(), 0777), 0);
    for (int i = 0; i < 3; i++) {
        deep += "/" + std::string(50, (char)('a' + i));
        ASSERT_EQ(mkdir(deep.c_str(), 0777), 0);
    }
    std::string cutName = std::string(QV_MAX_PATH - 2 - deep.size() - 4, 'p') + ".bmp";
    std::string cut = deep + "/" + cutName;
    ASSERT_EQ(cut.size(), (size_t)QV_MAX_PATH - 1);
    Picture(cut.c_str());
    // The folder of a multiple selection is joined with '\': here a name in the last folder.
    std::string folder = deep + "/m";
    std::string joinedName = std::string(QV_MAX_PATH - 2 - folder.size() - 4, 'q') + ".bmp";
    Picture((folder + "\\" + joinedName).c_str());
    Picture((folder + "\\ok.bmp").c_str());
    std::string single = cut + "x";
    single.push_back('\0');
    std::string multiple = folder + '\0' + joinedName + "x" + '\0' + "ok.bmp" + '\0';
    struct Case {
        const char* What;
        std::string Result;
        int32_t Shown;
    } cases[] = {
        {"one file", single, 0},
        {"a multiple selection", multiple, 1},   // only ok.bmp
    };
    for (const Case& c : cases) {
        size_t seen = MessagesShown().size();
        int32_t before = ImageCount;
        EXPECT_EQ(LoadChosenFiles(c.Result.c_str()), c.Shown) << c.What;
        EXPECT_EQ(ImageCount - before, c.Shown) << c.What;
        std::vector<int> shown = MessagesShown();
        EXPECT_EQ(shown.size() > seen ? shown[seen] : -1, 6) << c.What;
    }

    // A written file whose path does not fit the image's file name leaves it without one.
    std::string saved = deep + "/" + std::string(QV_MAX_PATH - 4 - deep.size() - 4, 's') + ".fs";
    ASSERT_EQ(saved.size(), sizeof(ImageRecord::FileName));
    ImageRecord* image = MakeImage(12, 9, Grey);
    snprintf(image->Name, sizeof image->Name, "NEW_1");
    SaveType = FILETYPE_FS, SaveDepth = SAVEDEPTH_24;
    snprintf(SaveName, sizeof SaveName, "s");
    snprintf(SaveExtn, sizeof SaveExtn, "fs");
    char path[QV_MAX_PATH];
    snprintf(path, sizeof path, "%s", saved.c_str());
    ASSERT_EQ(SaveImageAsChosen(image, path), 0);
    EXPECT_TRUE(Exists(saved));
    EXPECT_STREQ(image->FileName, "");
    // The save front end names an unnamed image the same way.
    snprintf(path, sizeof path, "%s", saved.c_str());
    ASSERT_EQ(SaveImageFile(image, path), 0);
    EXPECT_STREQ(image->FileName, "");
    ImageDestroy(image);
}
