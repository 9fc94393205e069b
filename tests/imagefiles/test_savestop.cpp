// Long saves show their progress and the user may stop them: every save that can take long
// steps a level the Stop button acts on, and a stopped save leaves the old file as it was,
// says so in message 114 and leaves the picture counted as changed. A quiet save (a
// thumbnail, the JPEG preview) belongs to the task around it and is never stopped itself.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "core/host.h"
#include "core/image.h"
#include "core/lists.h"
#include "imagefiles/elf.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/flic.h"
#include "imagefiles/saveimage.h"
#include "layers/layermodes.h"
#include "services/filmstate.h"
#include "services/progress.h"
#include "services/settings.h"
#include "tests/imagefiles/formattest.h"

namespace {

enum { PICTURE_WIDTH = 320, PICTURE_HEIGHT = 240 };

void Pattern(int32_t x, int32_t y, uint8_t* p)
{
    p[0] = (uint8_t)(x * 7 + y), p[1] = (uint8_t)(y * 3), p[2] = (uint8_t)((x ^ y) * 5), p[3] = (uint8_t)(x + 2 * y);
}

// What the user saw of the progress, and the Stop button clicked once, as soon as it shows
// live (the user cannot know which level of the report is current).
struct UserAtStatusBar {
    bool Pressing = false;
    bool Live = false;                       // the Stop button as the status bar shows it
    int Pressed = 0;
    std::set<std::string> StoppableTitles;   // the reports Stop acts on, as the status bar named them
};
UserAtStatusBar User;

void ButtonsLive(void)
{
    User.Live = true;
}

void ButtonsIdle(void)
{
    User.Live = false;
}

int PumpAsUser(void)
{
    const ProgressLevel& level = ProgressState.Levels[0];
    if (level.Total != 0 && level.Abortable) User.StoppableTitles.insert(level.Title);
    if (ProgressState.OverallTotal != 0) User.StoppableTitles.insert(ProgressState.OverallTitle);
    if (User.Pressing && User.Live && User.Pressed == 0) {
        RequestProgressAbort();
        User.Pressed++;
    }
    return 0;
}

// An Escape waiting in the queue of a dialog that runs a quiet save.
int EscapeWaiting(void)
{
    return 1;
}

class SaveStopTest : public FormatTest {
protected:
    std::string Folder;
    void SetUp() override
    {
        FormatTest::SetUp();
        InstallHostRecorder();
        Host.ProgressPump = PumpAsUser;
        Host.ProgressLive = ButtonsLive;
        Host.ProgressIdle = ButtonsIdle;
        User = UserAtStatusBar{};
        Folder = TempPath(".saves");
        ASSERT_EQ(mkdir(Folder.c_str(), 0700), 0);
    }
    void TearDown() override
    {
        for (const std::string& name : FilesInFolder()) remove((Folder + "/" + name).c_str());
        rmdir(Folder.c_str());
        FormatTest::TearDown();
    }
    std::set<std::string> FilesInFolder()
    {
        std::set<std::string> names;
        DIR* dir = opendir(Folder.c_str());
        for (dirent* e = dir ? readdir(dir) : nullptr; e; e = readdir(dir))
            if (e->d_name[0] != '.') names.insert(e->d_name);
        if (dir) closedir(dir);
        return names;
    }
};

// A layered picture of two layers, so that a stop asked during the first is taken before the second.
ImageRecord* MakeTwoLayers(void)
{
    ImageRecord* master = ImageCreate(PICTURE_WIDTH, PICTURE_HEIGHT, "test");
    master->IsMaster = 1, master->HasAlpha = 1, master->LayerNumber = 2;
    ListCreate(&master->Layers, "layerlist", nullptr, nullptr, 0);
    for (int k = 0; k < 2; k++) {
        ImageRecord* layer = MakeImage(PICTURE_WIDTH - 40 * k, PICTURE_HEIGHT - 30 * k, Pattern);
        snprintf(layer->Name, sizeof layer->Name, "layer %d", k);
        layer->IsLayer = 1, layer->HasAlpha = 1, layer->Master = master, layer->LayerNumber = (int16_t)(k + 1);
        layer->TransferMode = LAYER_MODE_NORMAL, layer->Flags = LayerVisible, layer->Opacity = 100, layer->Factor = 100;
        ListAppend(master->Layers)->Data = (uintptr_t)layer;
    }
    return master;
}

// Each save as its command makes it, on the picture (a layered one and a film make their own).
struct SaveCase {
    const char* What;
    const char* Name;
    std::function<int(ImageRecord* picture, char* path)> Save;
};

int SaveAs(int32_t type, int32_t depth, int32_t compress, ImageRecord* picture, char* path)
{
    SaveType = type, SaveDepth = depth, SaveCompress = compress, JPEGQuality = 90;
    return SaveImageFile(picture, path);
}

// Save Extended Layer Files with the preference "High Compression ELF" as given.
int SaveLayered(int32_t highCompression, char* path)
{
    PreferenceTable[PREF_HIGH_COMPRESSION_ELF].Value = highCompression;
    ImageRecord* master = MakeTwoLayers();
    int rc = WriteElfFile(path, master, 1);
    ImageDestroy(master);
    return rc;
}

const SaveCase SaveCases[] = {
    {"PNG", "pic.png", [](ImageRecord* p, char* path) { return SaveAs(FILETYPE_PNG, SAVEDEPTH_24, 0, p, path); }},
    {"PNG with alpha", "pic.png", [](ImageRecord* p, char* path) { return SaveAs(FILETYPE_PNG, SAVEDEPTH_ALPHA, 0, p, path); }},
    {"PNG of 256 colours", "pic.png", [](ImageRecord* p, char* path) { return SaveAs(FILETYPE_PNG, SAVEDEPTH_8, 0, p, path); }},
    {"JPEG module", "pic.jpg", [](ImageRecord* p, char* path) { return SaveAs(FILETYPE_JPEG, SAVEDEPTH_24, 0, p, path); }},
    {"TIFF module", "pic.tif", [](ImageRecord* p, char* path) { return SaveAs(FILETYPE_TIFF, SAVEDEPTH_24, 0, p, path); }},
    {"TIFF module, LZW", "pic.tif", [](ImageRecord* p, char* path) { return SaveAs(FILETYPE_TIFF, SAVEDEPTH_ALPHA, 1, p, path); }},
    {"layered file, run lengths", "pic.elf", [](ImageRecord*, char* path) { return SaveLayered(0, path); }},
    {"layered file, high compression", "pic.elf", [](ImageRecord*, char* path) { return SaveLayered(1, path); }},
    {"film as FLIC", "film.flc",
     [](ImageRecord*, char* path) {
         ImageRecord* film[3];
         for (ImageRecord*& frame : film) frame = MakeImage(PICTURE_WIDTH, PICTURE_HEIGHT, Pattern);
         TimeLineModel = {3, 1, 3, 1};
         int rc = SaveFilmAsFlic(path, film);
         for (ImageRecord* frame : film) ImageDestroy(frame);
         return rc;
     }},
};

TEST_F(SaveStopTest, AStoppedSaveLeavesTheOldFileAndTheChangesAndSaysSo)
{
    const std::string old = "the file as it was before the save\n";
    for (const SaveCase& c : SaveCases) {
        SCOPED_TRACE(c.What);
        std::string target = Folder + "/" + c.Name;
        WriteBytes(target, Bytes(old.begin(), old.end()));
        ImageRecord* picture = MakeImage(PICTURE_WIDTH, PICTURE_HEIGHT, Pattern);
        picture->ChangeCount = 3;
        Recorded = HostRecord{};
        User = UserAtStatusBar{};
        User.Pressing = true;
        char path[QV_MAX_PATH];
        snprintf(path, sizeof path, "%s", target.c_str());
        EXPECT_NE(c.Save(picture, path), 0);
        EXPECT_GT(User.Pressed, 0) << "no stoppable progress showed";
        std::string now = FileText(target);
        EXPECT_TRUE(now == old) << "the old file was replaced by " << now.size() << " bytes";
        EXPECT_EQ(FilesInFolder(), std::set<std::string>{c.Name}) << "a temporary file was left";
        EXPECT_EQ(MessagesShown(), std::vector<int>{114});
        if (!Recorded.Details.empty()) EXPECT_EQ(Recorded.Details.back(), target);
        EXPECT_EQ(picture->ChangeCount, 3);
        EXPECT_EQ(picture->FileName[0], 0) << "a stopped save named the picture's file";
        EXPECT_FALSE(IsProgressActive()) << "a report was left open";
        EXPECT_EQ(ProgressStopRequested, 0) << "the stop outlived the save";
        ImageDestroy(picture);
        remove(target.c_str());
    }
}

// Unstopped, each of them writes the file in full under a report the Stop button acts on.
TEST_F(SaveStopTest, UnstoppedEachSaveWritesUnderAStoppableLevel)
{
    const char* const levels[] = {"Saving PNG", "Saving PNG", "Saving PNG", "Saving JPEG", "Saving TIFF",
                                  "Saving TIFF", "Saving ELF", "Saving ELF", "Saving FLICK"};
    static_assert(sizeof levels / sizeof levels[0] == sizeof SaveCases / sizeof SaveCases[0], "one level a case");
    for (size_t i = 0; i < sizeof SaveCases / sizeof SaveCases[0]; i++) {
        const SaveCase& c = SaveCases[i];
        SCOPED_TRACE(c.What);
        std::string target = Folder + "/" + c.Name;
        ImageRecord* picture = MakeImage(PICTURE_WIDTH, PICTURE_HEIGHT, Pattern);
        Recorded = HostRecord{};
        User = UserAtStatusBar{};
        char path[QV_MAX_PATH];
        snprintf(path, sizeof path, "%s", target.c_str());
        EXPECT_EQ(c.Save(picture, path), 0);
        EXPECT_EQ(MessagesShown(), std::vector<int>{});
        EXPECT_EQ(User.StoppableTitles.count(levels[i]), 1u) << testing::PrintToString(User.StoppableTitles);
        EXPECT_EQ(FilesInFolder(), std::set<std::string>{c.Name});
        EXPECT_FALSE(IsProgressActive());
        ImageDestroy(picture);
        remove(target.c_str());
    }
}

// The JPEG preview and the thumbnails save quietly inside a dialog of their own: an Escape
// waiting for that dialog does not stop the save beneath it.
TEST_F(SaveStopTest, AQuietSaveIsNotStoppedByAnEscapeForItsDialog)
{
    Host.ProgressLook = EscapeWaiting;
    for (int32_t type : {FILETYPE_PNG, FILETYPE_JPEG, FILETYPE_TIFF}) {
        SCOPED_TRACE(SaveExtensionToAdd("x", type));
        std::string target = Folder + "/quiet" + SaveExtensionToAdd("x", type);
        ImageRecord* picture = MakeImage(PICTURE_WIDTH, PICTURE_HEIGHT, Pattern);
        Recorded = HostRecord{};
        char path[QV_MAX_PATH];
        snprintf(path, sizeof path, "%s", target.c_str());
        ProgressQuiet = 1;
        int rc = SaveAs(type, SAVEDEPTH_24, 0, picture, path);
        ProgressQuiet = 0;
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(MessagesShown(), std::vector<int>{});
        EXPECT_GT(FileText(target).size(), 100u);
        ImageDestroy(picture);
        remove(target.c_str());
    }
}

}   // namespace
