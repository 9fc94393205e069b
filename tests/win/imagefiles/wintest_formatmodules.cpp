// Wine tests of the external format modules: JPEG and TIFF saved and loaded through the real
// DLLs, found by name beside the test program and loaded for one call each; TIFF files of the
// tools read as Pillow decodes them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "core/messages.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/moduleloader.h"
#include "imagefiles/readers.h"
#include "imagefiles/saveimage.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/win/modulebind.h"
#include "tests/win/unixtools.h"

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

static std::string Shown;   // the last numbered message: its title and detail

static int RecordMessage(int)
{
    Shown = std::string(MsgBuf.Title) + " " + MsgBuf.Detail;
    return IDOK;
}

// TIFF files as ImageMagick and libtiff's tools write them read through the real DLL as Pillow
// decodes them (12-bit grey over its range): on its side as orientation 6 asks, 12-bit grey,
// 16-bit CMYK, and LogLuv as libtiff's tiff2rgba gives it; a kind no reader takes is named in
// message 18, the kind first.
TEST_F(FormatModulesTest, TiffKindsOfTheToolsReadThroughTheModuleAsPillowDecodesThem)
{
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    std::string stem = "qvkinds" + std::to_string(GetCurrentProcessId());
    const char* names[] = {"r6", "g12", "c16", "luv"};
    const char* judged[] = {"r6", "g12", "c16", "luvj"};   // LogLuv: Pillow reads tiff2rgba's file
    // Wine hands the command over quoted: it holds no double quotes, and the judge is a file.
    FILE* judge = fopen((std::string(folder) + stem + ".py").c_str(), "w");
    ASSERT_NE(judge, nullptr);
    fputs("import sys\nimport numpy as np\nfrom PIL import Image\n"
          "for path in sys.argv[1:]:\n"
          "    im = Image.open(path + '.tif')\n"
          "    im.load()\n"
          "    if im.mode == 'I;16':\n"
          "        g = np.round(np.array(im) / 4095 * 255).astype(np.uint8)\n"
          "        a = np.dstack([g, g, g, np.full(g.shape, 255, np.uint8)])\n"
          "    else:\n"
          "        a = np.array(im.convert('RGBA'))\n"
          "    open(path + '.rgba', 'wb').write(a.tobytes())\n"
          "    print(a.shape[1], a.shape[0])\n",
          judge);
    fclose(judge);
    std::string made = UnixOutput(
        folder, "S=" + stem + "; /usr/bin/convert -size 41x29 gradient:red-blue -swirl 90 -depth 8 $S.ppm && "
                "/usr/bin/convert $S.ppm -compress none ${S}r6.tif && tiffset -s 274 6 ${S}r6.tif && "
                "/usr/bin/convert $S.ppm -colorspace gray -depth 12 -compress none ${S}g12.tif && "
                "/usr/bin/convert $S.ppm -colorspace cmyk -depth 16 -compress none ${S}c16.tif && "
                "{ /usr/bin/convert $S.ppm -depth 24 -define quantum:format=floating-point -compress none "
                "${S}f24.tif 2>/dev/null; /usr/bin/convert $S.ppm -depth 32 -define quantum:format=floating-point "
                "-compress none ${S}f32.tif 2>/dev/null; tiffcp -c sgilog ${S}f32.tif ${S}luv.tif && "
                "tiff2rgba -n ${S}luv.tif ${S}luvj.tif && "
                "/usr/bin/python3 $S.py ${S}r6 ${S}g12 ${S}c16 ${S}luvj; }; rm -f $S.ppm $S.py ${S}f32.tif ${S}luvj.tif");
    int sizes[4][2];
    ASSERT_EQ(sscanf(made.c_str(), "%d %d %d %d %d %d %d %d", &sizes[0][0], &sizes[0][1], &sizes[1][0],
                     &sizes[1][1], &sizes[2][0], &sizes[2][1], &sizes[3][0], &sizes[3][1]),
              8)
        << made;
    EXPECT_EQ(sizes[0][0] * 100 + sizes[0][1], 2941);   // turned on its side
    for (int i = 0; i < 4; i++) {
        std::string path = std::string(folder) + stem + names[i];
        std::string judgedPath = std::string(folder) + stem + judged[i];
        std::vector<uint8_t> want = ReadFileBytes(judgedPath + ".rgba");
        ImageRecord* image = LoadWithFormatDll((path + ".tif").c_str(), FORMAT_MODULE_TIFF);
        ASSERT_NE(image, nullptr) << names[i];
        ASSERT_EQ(ImageLock(image), 0);
        EXPECT_EQ(image->Width * 100 + image->Height, sizes[i][0] * 100 + sizes[i][1]) << names[i];
        ASSERT_EQ(want.size(), (size_t)image->Width * image->Height * 4) << names[i];
        int apart = 0;
        for (size_t k = 0; k < want.size(); k++) apart = std::max(apart, abs(image->Pixels[k] - want[k]));
        EXPECT_LE(apart, 1) << names[i];
        ImageUnlock(image);
        ImageDestroy(image);
        DeleteFileA((judgedPath + ".rgba").c_str());
        DeleteFileA((path + ".tif").c_str());
    }
    std::string f24 = std::string(folder) + stem + "f24.tif";
    Host.RunMessageDialog = RecordMessage;
    Shown.clear();
    EXPECT_EQ(LoadWithFormatDll(f24.c_str(), FORMAT_MODULE_TIFF), nullptr);
    EXPECT_EQ(Shown, "Message 018 24-bit float RGB TIFF: " + f24);
    EXPECT_EQ(ImageRegistryCount, 0);
    DeleteFileA(f24.c_str());
}
