// A document of three text layers over a background, opened by the program started fresh on
// it: every layer is shown and the master's view holds the picture each pixel of which is the
// topmost layer's colour there.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/image.h"
#include "display/viewtable.h"
#include "services/log.h"
#include "services/win/appwin.h"
#include "tests/imagefiles/psdtree.h"
#include "tests/win/programrun.h"
#include "tests/win/unixtools.h"

namespace {

class PsdProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvpsdtext")); }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void TearDown() override
    {
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        MdiClientWindow = nullptr;
        LogClose();
        ViewTablesReset();
    }
};

ImageRecord* MasterShown(void)
{
    for (int32_t i = 0; i < ViewCount; i++)
        if (ViewTable[i].Image && ViewTable[i].Image->IsMaster) return ViewTable[i].Image;
    return nullptr;
}

TEST_F(PsdProgramTest, TextLayersAreShownInTheComposedPicture)
{
    std::string path = std::string(programrun::SettingsFolder()) + "\\text.psd";
    psdtree::Bytes document = psdtree::TextDocument();
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fwrite(document.data(), 1, document.size(), f), document.size());
    fclose(f);
    ASSERT_EQ(programrun::Start("\"" + path + "\"", "[LumQv]\nOpenSplash=0\nUserPrefs018=0\n"), 1);
    // The master and its four layers, each in a view.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 10000 && (ViewCount < 5 || !MasterShown());)
        programrun::RunFor(50);
    ImageRecord* master = MasterShown();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(ViewCount, 5);
    programrun::RunFor(500);   // the views paint, the master's composing its layers
    ShotOfDisplay("psd_text_layers", FrameWindow);
    psdtree::Bytes want = psdtree::TextComposite();
    std::string pixels = programrun::Pixels(master);
    EXPECT_EQ(pixels, std::string(want.begin(), want.end()));
}

}  // namespace
