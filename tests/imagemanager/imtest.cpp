/*
 * Builds a throwaway image folder with its vozavevo cache for each test and leads the live manager
 * state through it. SetUp puts loader, host, palette, caches and manager back to their start
 * before making the folders; TearDown frees the list and deletes the folder. A test writes files
 * with Put, PutThumb or PutImage, calls Read to turn the cache into sorted entries, and then looks
 * at the list through Names, Selected and Entry. Questions is shared by the whole program, so
 * SetUp replaces it for each test.
 */
#include "tests/imagemanager/imtest.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "core/host.h"
#include "core/image.h"
#include "display/outputpalette.h"
#include "imagefiles/fileio.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/moduleloader.h"
#include "imagefiles/readers.h"
#include "imagefiles/saveimage.h"
#include "imagefiles/thumbcache.h"
#include "imagemanager/filesystem.h"
#include "imagemanager/managersettings.h"
#include "imagemanager/pane.h"

QuestionRecord Questions;

// The text is stored before While runs and Answer is read after it, so the callback sees the
// question already recorded and may still change the reply.
static int RecordQuestion(const char* text, const char*)
{
    Questions.Texts.push_back(text);
    if (Questions.While) Questions.While();
    return Questions.Answer;
}

void ImageManagerTest::SetUp()
{
    QvTest::SetUp();
    LoaderReset();
    FileIoReset();
    SaveFrontEndReset();
    OutputPaletteReset();
    OutputPaletteAlloc();
    InstallHostRecorder();
    Questions = QuestionRecord();
    // Set after InstallHostRecorder, so that nothing it installs can take this handler's place.
    Host.AskYesNo = RecordQuestion;
    ModuleLoaderReset();
    ThumbCacheReset();
    ImageManagerReset();
    Folder = TempPath("-im");
    ASSERT_EQ(mkdir(Folder.c_str(), 0777), 0);
    ASSERT_EQ(mkdir((Folder + "/vozavevo").c_str(), 0777), 0);
    // What start-up reads when the settings file has no filter.
    snprintf(IMfilter, sizeof IMfilter, "*.*");
    State = &ImageManagerLive;
    ImageManagerInitState(State, 220, 50, 50, 5, 810, 590);
    snprintf(State->BaseTitle, sizeof State->BaseTitle, "The Image Manager");
    ASSERT_EQ(ThumbListNew(State), 0);
}

void ImageManagerTest::TearDown()
{
    ThumbListFree(State);
    ThumbCellsFree(State);
    // Permissions come back first: rm cannot empty a folder that a test left without write
    // permission.
    int rc = system(("chmod -R u+rwx '" + Folder + "' 2>/dev/null; rm -rf '" + Folder + "'").c_str());
    (void)rc;
    ImageManagerReset();
    ThumbCacheReset();
    ModuleLoaderReset();
    OutputPaletteReset();
    LoaderReset();
    QvTest::TearDown();
}

std::string ImageManagerTest::Put(const std::string& name, const std::string& bytes)
{
    std::string path = Path(name);
    FILE* f = fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr) << path;
    if (!f) return path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
}

std::string ImageManagerTest::PutThumb(const std::string& imageName, const std::string& bytes)
{
    return Put("vozavevo/" + imageName + ".jpg", bytes);
}

static void Gradient(ImageRecord* image)
{
    for (int32_t y = 0; y < image->Height; y++)
        for (int32_t x = 0; x < image->Width; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            // Dividing by Width - 1 makes the last column reach 255: at width 30, x = 29 gives 29
            // * 255 / 29. A width of 1 divides by 1 instead of 0.
            p[0] = (uint8_t)(x * 255 / (image->Width > 1 ? image->Width - 1 : 1));
            p[1] = (uint8_t)(y * 255 / (image->Height > 1 ? image->Height - 1 : 1));
            // Squares of 8 pixels alternate: (8, 0) gives 1 and so 200, (8, 8) gives 2 and so 40.
            p[2] = (uint8_t)((x / 8 + y / 8) % 2 ? 200 : 40);
            p[3] = 255;
        }
}

std::string ImageManagerTest::PutImage(const std::string& name, int32_t width, int32_t height)
{
    ImageRecord* image = ImageCreate(width, height, "imtest");
    EXPECT_NE(image, nullptr);
    std::string path = Path(name);
    if (!image || ImageLock(image)) return path;
    Gradient(image);
    ImageUnlock(image);
    EXPECT_EQ(WritePng(image, path.c_str(), 24, 0), 0) << path;
    ImageDestroy(image);
    return path;
}

void ImageManagerTest::Read(const std::string& folder)
{
    // The new list replaces the old one, so entry pointers must be fetched again with Entry after
    // each Read.
    ASSERT_EQ(ThumbListNew(State), 0);
    State->EntryCount = 0;
    ReadThumbFolderPath(State, (folder.empty() ? Folder : folder).c_str());
    SortThumbEntries(State);
}

std::vector<std::string> ImageManagerTest::Names() const
{
    std::vector<std::string> names;
    for (ListNode* node = State->Entries ? State->Entries->First : nullptr; node; node = node->ln_succ)
        if (!EntryOf(node)->Removed) names.push_back(EntryOf(node)->Name);
    return names;
}

std::vector<std::string> ImageManagerTest::Selected() const
{
    std::vector<std::string> names;
    for (ListNode* node = State->Entries ? State->Entries->First : nullptr; node; node = node->ln_succ)
        if (!EntryOf(node)->Removed && EntryOf(node)->Selected) names.push_back(EntryOf(node)->Name);
    return names;
}

ThumbEntry* ImageManagerTest::Entry(const std::string& name) const
{
    // The comparison is exact, case included, and removed entries are found too, so that tests can
    // check their Removed flag.
    for (ListNode* node = State->Entries ? State->Entries->First : nullptr; node; node = node->ln_succ)
        if (name == EntryOf(node)->Name) return EntryOf(node);
    return nullptr;
}

bool ImageManagerTest::Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}
