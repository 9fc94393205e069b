// Wine tests of the Font area mode's engine: a placed text's mask built from GetGlyphOutlineA's
// native outlines of Liberation Sans against Pillow's drawing of the same font, and the pen
// moving down the image when the text is turned a quarter clockwise.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "areas/areasettings.h"
#include "areas/fontarea.h"
#include "areas/selection.h"
#include "core/image.h"
#include "services/win/appwin.h"
#include "tests/win/unixtools.h"

namespace {

std::string TempFolder(void)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return folder;
}

bool WriteMaskPgm(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fprintf(f, "P5\n%d %d\n255\n", (int)MaskWidth, (int)MaskHeight);
    int locked = 0;
    const uint8_t* mask = MaskBytes(&locked);
    bool ok = mask && fwrite(mask, 1, (size_t)MaskWidth * (size_t)MaskHeight, f) == (size_t)MaskWidth * (size_t)MaskHeight;
    MaskRelease(locked);
    return fclose(f) == 0 && ok;
}

class WinFontAreaTest : public ::testing::Test {
protected:
    ImageRecord* Image = nullptr;
    void SetUp() override
    {
        AppInstance = GetModuleHandleA(nullptr);
        FrameWindow = nullptr;
        SelectionReset();
        snprintf(AreaFontFace, sizeof AreaFontFace, "Liberation Sans");
        AreaFontHeight = -61, AreaFontWeight = 400, AreaFontItalic = 0;
        FontW = FontH = 1, FontRot = FontShear = 0;
        AreaAntialias = 0;
    }
    void TearDown() override
    {
        SelectionFreeMasks();
        SelectionReset();
        if (Image) ImageDestroy(Image);
    }
};

}  // namespace

// Beside what the native tests allow (rows sampled at their tops, stroked edges), Wine
// grid-fits the native outlines of an unscaled font: a stem may move one pixel more.
TEST_F(WinFontAreaTest, GlyphOutlinesMatchTheFontToolsPathButForEdges)
{
    const char* root = QV_SOURCE_ROOT;
    std::string font = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
    if (UnixOutput(TempFolder(), "test -f " + font + " && /usr/bin/python3 -c 'import scipy, PIL; print(1)'").find('1') ==
        std::string::npos)
        GTEST_SKIP() << "no Liberation Sans, scipy or Pillow";
    Image = ImageCreate(183, 122, "text");
    ASSERT_NE(Image, nullptr);
    for (int aa : {0, 1}) {
        SCOPED_TRACE(aa);
        AreaAntialias = aa;
        ASSERT_EQ(BuildFontMask(Image, 5, 91, "Ag"), 0);
        EXPECT_GT(SelectionBox[BOX_RIGHT], SelectionBox[BOX_LEFT]);
        ASSERT_TRUE(WriteMaskPgm(TempFolder() + "fontmask.pgm"));
        std::string out = UnixOutput(TempFolder(), std::string("/usr/bin/python3 '") + root +
                                                       "/tests/areas/fontoracle.py' compare " + font +
                                                       " 61 Ag 5 91 fontmask.pgm 3");
        EXPECT_EQ(out.substr(0, 6), "far 0 ") << out;
    }
    DeleteFileA((TempFolder() + "fontmask.pgm").c_str());
}

TEST_F(WinFontAreaTest, QuarterTurnRunsDownTheImage)
{
    Image = ImageCreate(120, 300, "text");
    ASSERT_NE(Image, nullptr);
    AreaFontHeight = -40;
    FontRot = 90;
    ASSERT_EQ(BuildFontMask(Image, 60, 10, "HHHH"), 0);
    int32_t w = SelectionBox[BOX_RIGHT] - SelectionBox[BOX_LEFT], h = SelectionBox[BOX_BOTTOM] - SelectionBox[BOX_TOP];
    EXPECT_GT(h, 3 * w);
    EXPECT_GE(SelectionBox[BOX_TOP], 10);
    // The glyphs' tops face right: they stand right of the pen's line.
    EXPECT_GE(SelectionBox[BOX_LEFT], 60 - 1);
    EXPECT_LE(SelectionBox[BOX_RIGHT], 60 + 40);
}
