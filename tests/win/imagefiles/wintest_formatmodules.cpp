// Wine tests of the external format modules: JPEG and TIFF saved and loaded through the real
// DLLs, found by name beside the test program and loaded for one call each.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/host.h"
#include "core/image.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/moduleloader.h"
#include "imagefiles/readers.h"
#include "imagefiles/saveimage.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/win/modulebind.h"

static std::string TempFile(const char* name)
{
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    return std::string(folder) + "qvmod-" + std::to_string(GetCurrentProcessId()) + name;
}

static ImageRecord* Pattern(int32_t width, int32_t height)
{
    ImageRecord* image = ImageCreate(width, height, "wtst");
    if (!image || ImageLock(image)) return image;
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = (uint8_t)(x * 5);
            p[1] = (uint8_t)(y * 7);
            p[2] = (uint8_t)(x + y);
            p[3] = (uint8_t)(200 + x % 50);
        }
    ImageUnlock(image);
    return image;
}

class FormatModulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostReset();   // quiet: a message would otherwise wait for a click
        ImageRegistryClear();
        ModuleLoaderReset();
        ModuleBindInstall();
    }
};

TEST_F(FormatModulesTest, TiffRoundTripsThroughTheModuleExactly)
{
    ImageRecord* image = Pattern(33, 21);
    image->HasAlpha = 1;
    std::string path = TempFile(".tif");
    for (int32_t compress = 0; compress < 2; compress++) {
        ASSERT_EQ(SaveWithFormatDll(image, path.c_str(), FORMAT_MODULE_TIFF, compress), 0);
        ImageRecord* back = LoadWithFormatDll(path.c_str(), FORMAT_MODULE_TIFF);
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(ImageLock(image), 0);
        ASSERT_EQ(ImageLock(back), 0);
        EXPECT_EQ(back->Width, 33);
        EXPECT_EQ(memcmp(back->Pixels, image->Pixels, 33 * 21 * 4), 0) << compress;
        EXPECT_EQ(back->HasAlpha, 1);
        ImageUnlock(back);
        ImageUnlock(image);
        ImageDestroy(back);
    }
    remove(path.c_str());
    ImageDestroy(image);
}

// A TIFF saved under a ".tiff" name in any case keeps it and opens through the dispatcher,
// the road that opening, dropping, the command line and the image manager all take.
TEST_F(FormatModulesTest, ATiffNamedTiffSavesAndOpensUnderThatName)
{
    ImageRecord* image = Pattern(33, 21);
    for (const char* suffix : {".tiff", ".TIFF"}) {
        std::string path = TempFile(suffix);
        char saved[QV_MAX_PATH];
        snprintf(saved, sizeof saved, "%s", path.c_str());
        SaveType = FILETYPE_TIFF;
        SaveDepth = 2;
        ASSERT_EQ(SaveImageFile(image, saved), 0) << suffix;
        EXPECT_EQ(std::string(saved), path);
        image->FileName[0] = 0;
        ImageRecord* back = LoadImageFile(saved);
        ASSERT_NE(back, nullptr) << suffix;
        EXPECT_STREQ(back->FormatName, "TIFF");
        ASSERT_EQ(ImageLock(image), 0);
        ASSERT_EQ(ImageLock(back), 0);
        EXPECT_EQ(back->Width * 100 + back->Height, 3321);
        for (int32_t y = 0; y < 21; y++)
            for (int32_t x = 0; x < 33; x++)
                ASSERT_EQ(memcmp(ImagePixel(back, x, y), ImagePixel(image, x, y), 3), 0) << suffix << " " << x << "," << y;
        ImageUnlock(back);
        ImageUnlock(image);
        ImageDestroy(back);
        remove(path.c_str());
    }
    ImageDestroy(image);
}

TEST_F(FormatModulesTest, JpegSavedByOneModuleLoadsInTheOther)
{
    ImageRecord* image = Pattern(40, 24);
    image->HasAlpha = 1;   // no chroma subsampling
    std::string path = TempFile(".jpg");
    ASSERT_EQ(SaveWithFormatDll(image, path.c_str(), FORMAT_MODULE_JPEG_SAVE, 95), 0);
    ImageRecord* back = LoadWithFormatDll(path.c_str(), FORMAT_MODULE_JPEG_LOAD);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->LockCount, 0);
    ASSERT_EQ(ImageLock(image), 0);
    ASSERT_EQ(ImageLock(back), 0);
    long total = 0;
    for (int32_t i = 0; i < 40 * 24 * 4; i++)
        if (i % 4 != 3) total += abs(back->Pixels[i] - image->Pixels[i]);
    EXPECT_LT(total / (40 * 24 * 3), 4);
    EXPECT_EQ(back->Pixels[3], 255);
    ImageUnlock(back);
    ImageUnlock(image);
    ImageDestroy(back);
    ImageDestroy(image);
    remove(path.c_str());
}

TEST_F(FormatModulesTest, MissingModuleAndDamagedFileGiveNothing)
{
    std::string path = TempFile(".jpg");
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("not a picture", f);
    fclose(f);
    EXPECT_EQ(LoadWithFormatDll(path.c_str(), "QVNOSUCH.DLL"), nullptr);
    EXPECT_EQ(LoadWithFormatDll(path.c_str(), FORMAT_MODULE_JPEG_LOAD), nullptr);
    EXPECT_EQ(LoadWithFormatDll(path.c_str(), FORMAT_MODULE_TIFF), nullptr);
    EXPECT_EQ(ImageRegistryCount, 0);
    remove(path.c_str());
}
