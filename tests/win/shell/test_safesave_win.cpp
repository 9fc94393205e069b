// Saves over files the system marks read-only, through each kind of file a user keeps: the
// file keeps its bytes and its mark, nothing is left beside it, and one numbered message names
// it. And paths of every length up to the longest the system makes, saved and read back. Run
// under Wine, where a rename moves a read-only file aside as Windows does.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "animation/timelinefile.h"
#include "core/host.h"
#include "core/image.h"
#include "core/lists.h"
#include "core/messages.h"
#include "execution/settingsfile.h"
#include "imagefiles/elf.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/readers.h"
#include "imagefiles/saveimage.h"
#include "tests/win/testfolders.h"
#include "tests/win/programrun.h"

namespace {

// The numbered messages shown, as "Message nnn|detail".
std::vector<std::string> Notes;

int RecordNote(int)
{
    Notes.push_back(std::string(MsgBuf.Title) + "|" + MsgBuf.Detail);
    return 1;
}

std::string Folder(void)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    return std::string(temp) + "qvsafesave-" + std::to_string(GetCurrentProcessId());
}

std::string Contents(const std::string& path)
{
    std::string bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return "<none>";
    for (int c; (c = fgetc(f)) != EOF;) bytes += (char)c;
    fclose(f);
    return bytes;
}

ImageRecord* Picture(void)
{
    ImageRecord* image = ImageCreate(6, 4, "wtst");
    if (image && ImageLock(image) == 0) {
        for (int32_t y = 0; y < 4; y++)
            for (int32_t x = 0; x < 6; x++) {
                uint8_t* p = ImagePixel(image, x, y);
                p[0] = (uint8_t)(40 * x), p[1] = (uint8_t)(60 * y), p[2] = 90, p[3] = 255;
            }
        ImageUnlock(image);
    }
    return image;
}

class SafeSaveWinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostReset();
        Host.RunMessageDialog = RecordNote;
        Notes.clear();
        CreateDirectoryA(Folder().c_str(), nullptr);
    }
    void TearDown() override
    {
        RemoveFolder(Folder());
        HostReset();
    }
};

// Each kind of file a user saves, over a read-only file of its name: the save fails, says so
// once with the file's name, and leaves the file and its folder as they were.
TEST_F(SafeSaveWinTest, AReadOnlyFileOfEveryKindIsLeftAsItWas)
{
    ImageRecord* image = Picture();
    ASSERT_NE(image, nullptr);
    // A layered picture of one layer, as the layered writer takes it.
    ImageRecord* master = Picture();
    ImageRecord* layer = Picture();
    ASSERT_TRUE(master && layer);
    master->IsMaster = 1;
    ASSERT_EQ(ListCreate(&master->Layers, "layerlist", nullptr, nullptr, 0), 0);
    ListAppend(master->Layers)->Data = (uintptr_t)layer;
    layer->IsLayer = 1;
    layer->Master = master;
    layer->LayerNumber = ++master->LayerNumber;
    struct Case {
        const char* Name;
        int Message;
        std::function<int(const char*)> Save;
    } cases[] = {
        {"keep.png", 37, [&](const char* path) {
             char given[QV_MAX_PATH];
             snprintf(given, sizeof given, "%s", path);
             SaveType = FILETYPE_PNG;
             return SaveImageFile(image, given);
         }},
        {"keep.bmp", 37, [&](const char* path) {
             char given[QV_MAX_PATH];
             snprintf(given, sizeof given, "%s", path);
             SaveType = FILETYPE_BMP;
             return SaveImageFile(image, given);
         }},
        {"keep.elf", 37, [&](const char* path) { return WriteElfFile(path, master, 1); }},
        {"keep.QVS", 71, [](const char* path) { return WriteOpSettingsFile(path); }},
        {"keep.QVP", 71, [](const char* path) { return WriteProjectFile(path, nullptr); }},
        {"keep.tml", 84, [](const char* path) { return TimeLineWrite(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string path = Folder() + "\\" + c.Name;
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs("old\r\n", f);
        fclose(f);
        ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
        Notes.clear();
        EXPECT_NE(c.Save(path.c_str()), 0);
        char number[16];
        snprintf(number, sizeof number, "Message %03d", c.Message);
        EXPECT_EQ(Notes, std::vector<std::string>{std::string(number) + "|" + path});
        EXPECT_EQ(Contents(path), "old\r\n");
        EXPECT_EQ(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY, (DWORD)FILE_ATTRIBUTE_READONLY);
        EXPECT_EQ(programrun::FilesIn(Folder()), std::set<std::string>{c.Name});
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
    }
    layer->Master = nullptr;
    layer->IsLayer = master->IsMaster = 0;
    ListFree(master->Layers);
    master->Layers = nullptr;
    ImageDestroy(layer);
    ImageDestroy(master);
    ImageDestroy(image);
}

// Every length from 254 to the longest path the system makes (259): the picture is written
// under its own name, with nothing beside it, and reads back.
TEST_F(SafeSaveWinTest, PathsUpToTheLongestSaveAndReadBack)
{
    std::string folder = Folder() + "\\" + std::string(120, 'd');
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ImageRecord* image = Picture();
    ASSERT_NE(image, nullptr);
    SaveType = FILETYPE_PNG;
    SaveDepth = SAVEDEPTH_24;
    for (size_t length = 254; length <= 259; length++) {
        std::string path = folder + "\\" + std::string(length - folder.size() - 5, 'n') + ".png";
        ASSERT_EQ(path.size(), length);
        char given[QV_MAX_PATH];
        snprintf(given, sizeof given, "%s", path.c_str());
        Notes.clear();
        EXPECT_EQ(SaveImageFile(image, given), 0) << length;
        EXPECT_EQ(Notes, std::vector<std::string>{}) << length;
        EXPECT_EQ(programrun::FilesIn(folder), std::set<std::string>{path.substr(folder.size() + 1)}) << length;
        ImageRecord* back = LoadImageFile(given);
        ASSERT_NE(back, nullptr) << length;
        EXPECT_EQ(back->Width, 6);
        ImageDestroy(back);
        DeleteFileA(path.c_str());
    }
    ImageDestroy(image);
    RemoveDirectoryA(folder.c_str());
}

}  // namespace
