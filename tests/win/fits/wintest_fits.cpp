// Wine tests of the FITS importer as the program uses it: the real qvfits.lvp beside the test
// program, found in the importer folder, identified, described and asked by the load
// dispatcher, and its load read back as grey pixels.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/importers.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/moduleloader.h"
#include "imagefiles/win/modulebind.h"
#include "shell/programhooks.h"

static std::string ProgramFolder(void)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    char* slash = strrchr(path, '\\');
    if (slash) slash[1] = 0;
    return path;
}

static std::string Card(const char* keyword, const char* value)
{
    char card[81];
    snprintf(card, sizeof card, value ? "%-8s= %20s" : "%-8s", keyword, value ? value : "");
    std::string text = card;
    text.resize(80, ' ');
    return text;
}

// A 16-bit 3 x 2 image: rows -100 0 100 / 50 150 -100, first row first in the file.
static std::string WriteSixteenBit(void)
{
    std::string header = Card("SIMPLE", "T") + Card("BITPIX", "16") + Card("NAXIS", "2") + Card("NAXIS1", "3") +
                         Card("NAXIS2", "2") + Card("END", nullptr);
    header.resize(2880, ' ');
    const int16_t samples[6] = {-100, 0, 100, 50, 150, -100};
    for (int16_t s : samples) {
        header.push_back((char)((uint16_t)s >> 8));
        header.push_back((char)(s & 0xFF));
    }
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    std::string path = std::string(folder) + "qvfits-" + std::to_string(GetCurrentProcessId()) + ".fits";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return "";
    fwrite(header.data(), 1, header.size(), f);
    fclose(f);
    return path;
}

class FitsImporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostReset();
        ImageRegistryClear();
        ProgramHooksInstall();   // importers are called through the plug-in host
        ModuleLoaderReset();
        ModuleBindInstall();
        ImportersReset();
        snprintf(ImporterPath, sizeof ImporterPath, "%s", ProgramFolder().c_str());
        BuildImporterList();
    }
    void TearDown() override { ImportersReset(); }
};

TEST_F(FitsImporterTest, ModuleInTheImporterFolderReadsFitsAsGrey)
{
    ASSERT_GE(ImporterCount, 1);
    std::string path = WriteSixteenBit();
    ASSERT_FALSE(path.empty());
    char buffer[MAX_PATH];
    snprintf(buffer, sizeof buffer, "%s", path.c_str());
    ImageRecord* image = LoadImageFile(buffer);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(ImageLock(image), 0);
    EXPECT_EQ(image->Width, 3);
    EXPECT_EQ(image->Height, 2);
    // (v + 100) / 250 * 255, truncated.
    const uint8_t grey[6] = {0, 102, 204, 153, 255, 0};
    for (int32_t i = 0; i < 6; i++) {
        const uint8_t* p = ImagePixel(image, i % 3, i / 3);
        EXPECT_EQ(p[0], grey[i]) << i;
        EXPECT_EQ(p[1], grey[i]) << i;
        EXPECT_EQ(p[3], 255) << i;
    }
    ImageUnlock(image);
    ImageDestroy(image);
    remove(path.c_str());
}
