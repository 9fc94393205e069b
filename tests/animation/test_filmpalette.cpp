// The film's common palette: the usage cube over every frame of the film, with the empty
// slots reported once; and the GIF animation written with it, its colour table and frames
// read back by Pillow.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "animation/filmexport.h"
#include "animation/filmstore.h"
#include "animation/timeline.h"
#include "core/image.h"
#include "display/colorusage.h"
#include "display/outputpalette.h"
#include "display/palette.h"
#include "display/quantise.h"
#include "display/rendercolors.h"
#include "imagefiles/filesettings.h"
#include "opframework/opregion.h"
#include "services/settings.h"
#include "tests/animation/filmframes.h"
#include "tests/imagefiles/animtest.h"
#include "tests/testutil.h"

namespace {

class FilmPaletteTest : public FilmFixture<QvTest> {
protected:
    void TearDown() override
    {
        ColorUsageCubeFree();
        FilmFixture::TearDown();
    }
};

// The render palette chosen from the union of the frames: each film colour has an entry near
// it, the empty slots are reported in one message that counts them and the rest still count,
// and the Build Palette settings and the operation region are as they were.
TEST_F(FilmPaletteTest, CommonPaletteHoldsEveryFramesColours)
{
    MakeColourFilm(6, {2, 5});
    RenderPalette->Count = 8;
    PaletteClear = 0, PaletteAccumulate = 0, PaletteGenerate = 0;
    OpRegion = {3, 4, 5, 6};
    ASSERT_EQ(FilmBuildCommonPalette(), 0);
    EXPECT_EQ(MessagesShown(), std::vector<int>{11});
    EXPECT_EQ(Recorded.Details, std::vector<std::string>{"2 empty frames left out"});
    EXPECT_EQ(PaletteClear * 100 + PaletteAccumulate * 10 + PaletteGenerate, 0);
    EXPECT_EQ(OpRegion.Left * 1000 + OpRegion.Top * 100 + OpRegion.Right * 10 + OpRegion.Bottom, 3456);
    for (int32_t k : {0, 1, 3, 4, -1}) {
        uint32_t c = k < 0 ? 0xFFFFFFu : FrameColour(k);
        int best = 1 << 30;
        for (uint32_t i = 0; i < RenderPalette->Count; i++) {
            int dr = RenderPalette->Red[i] - (int)(c & 0xFF), dg = RenderPalette->Green[i] - (int)(c >> 8 & 0xFF);
            int db = RenderPalette->Blue[i] - (int)(c >> 16 & 0xFF);
            best = std::min(best, dr * dr + dg * dg + db * db);
        }
        EXPECT_LE(best, 3 * 8 * 8) << k;
    }
}

// Pillow's reading of a GIF: the first line the global colour table as "r,g,b" words, then
// per frame "r,g,b" of pixel (5, 5) and of pixel (0, 5).
std::vector<std::vector<std::string>> PillowGifColours(const std::string& path)
{
    std::string out = CommandOutput(
        "/usr/bin/python3 -c \"\nimport sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
        "p = im.global_palette.palette if im.global_palette else b''\n"
        "print(' '.join('%d,%d,%d' % tuple(p[i:i + 3]) for i in range(0, len(p) - 2, 3)))\n"
        "for i in range(im.n_frames):\n    im.seek(i)\n    rgb = im.convert('RGB')\n"
        "    print('%d,%d,%d' % rgb.getpixel((5, 5)), '%d,%d,%d' % rgb.getpixel((0, 5)))\n\" '" +
        path + "' 2>&1");
    std::vector<std::vector<std::string>> lines;
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        std::vector<std::string> words;
        std::string line = out.substr(at, end - at);
        for (size_t w = 0; w < line.size();) {
            size_t space = line.find(' ', w);
            if (space == std::string::npos) space = line.size();
            if (space > w) words.push_back(line.substr(w, space - w));
            w = space + 1;
        }
        lines.push_back(words);
        at = end + 1;
    }
    return lines;
}

// The largest channel difference between "r,g,b" and the colour R | G << 8 | B << 16.
int Distance(const std::string& rgb, uint32_t c)
{
    int r = -999, g = -999, b = -999;
    if (sscanf(rgb.c_str(), "%d,%d,%d", &r, &g, &b) != 3) return 999;
    return std::max({abs(r - (int)(c & 0xFF)), abs(g - (int)(c >> 8 & 0xFF)), abs(b - (int)(c >> 16 & 0xFF))});
}

}  // namespace

// With the common palette the GIF's frames are reduced to the palette chosen from all of
// them, not to the default colour cube: the global colour table holds every film colour to
// within the 64 levels a channel the palette is chosen at, each frame decodes to its own
// colours as closely, and no frame needs a table of its own.
TEST_F(FilmPaletteTest, GifWithTheCommonPaletteUsesThePaletteItBuilt)
{
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "Pillow reads the file";
    MakeColourFilm(5);
    AnimFileCommonPalette = 1, AnimFilePonging = 0;
    ChooseColors = RENDER_PAL_DEFAULT;
    std::string path = TempPath(".gif");
    ASSERT_EQ(FilmExportGif(path.c_str()), 0);
    std::vector<std::vector<std::string>> seen = PillowGifColours(path);
    remove(path.c_str());
    ASSERT_EQ(seen.size(), 6u);
    const std::vector<std::string>& table = seen[0];
    ASSERT_EQ(table.size(), 256u);
    for (int32_t k = -1; k < 5; k++) {
        uint32_t c = k < 0 ? 0xFFFFFFu : FrameColour(k);
        int best = 999;
        for (const std::string& entry : table) best = std::min(best, Distance(entry, c));
        EXPECT_LE(best, 3) << "colour of frame " << k << " in the colour table";
    }
    for (int32_t k = 0; k < 5; k++) {
        ASSERT_EQ(seen[1 + (size_t)k].size(), 2u);
        EXPECT_LE(Distance(seen[1 + (size_t)k][0], FrameColour(k)), 3) << "frame " << k << ": " << seen[1 + (size_t)k][0];
        EXPECT_LE(Distance(seen[1 + (size_t)k][1], 0xFFFFFFu), 3) << "frame " << k << ": " << seen[1 + (size_t)k][1];
    }
}

// Frames whose colours fit the palette together keep exactly those colours: the render palette
// holds them in the order met, its other entries as they were, and the GIF and MNG written with
// it decode to every frame's own colours (Pillow, ImageMagick). A film of more colours than the
// entries is chosen from Build Palette's cube as before.
TEST_F(FilmPaletteTest, FramesThatFitTogetherKeepTheirColoursExactly)
{
    MakeColourFilm(5, {2});
    RenderPalette->Count = 8;
    for (int i = 0; i < 256; i++) RenderPalette->Red[i] = 1, RenderPalette->Green[i] = 2, RenderPalette->Blue[i] = 3;
    ASSERT_EQ(FilmBuildCommonPalette(), 0);
    EXPECT_EQ(ColorUsageCube, nullptr) << "the cube was used";
    EXPECT_EQ(MessagesShown(), std::vector<int>{11});
    // White (frame 0's left column) first, then the frames' colours in their order.
    const uint32_t want[8] = {0xFFFFFFu,      FrameColour(0), FrameColour(1), FrameColour(3),
                              FrameColour(4), 0x030201u,      0x030201u,      0x030201u};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ((uint32_t)RenderPalette->Red[i] | (uint32_t)RenderPalette->Green[i] << 8 |
                      (uint32_t)RenderPalette->Blue[i] << 16,
                  want[i])
            << i;
    FilmFreeFrames();

    if (!HaveTool("/usr/bin/python3") || !HaveTool("/usr/bin/convert")) GTEST_SKIP() << "Pillow and ImageMagick judge";
    MakeColourFilm(4);
    RenderPalette->Count = 256;
    AnimFileCommonPalette = 1, AnimFilePonging = 0;
    std::string gif = TempPath(".gif"), mng = TempPath(".mng");
    ASSERT_EQ(FilmExportGif(gif.c_str()), 0);
    ASSERT_EQ(FilmExportMng(mng.c_str()), 0);
    int32_t w, h;
    std::vector<Bytes> seen;
    ASSERT_TRUE(PillowFrames(gif, 0, &w, &h, &seen));
    ASSERT_EQ(seen.size(), 4u);
    for (int32_t k = 0; k < 4; k++) EXPECT_EQ(RgbDifferences(seen[k], 4, ImageRgba(FilmFrames[k]), 4), 0u) << "GIF " << k;
    ASSERT_EQ(RunTool("/usr/bin/convert '" + mng + "' '" + mng + "-f%d.png'"), 0);
    for (int32_t k = 0; k < 4; k++) {
        std::string png = mng + "-f" + std::to_string(k) + ".png";
        Bytes rgba;
        ASSERT_TRUE(PillowRgba(png, &w, &h, &rgba)) << k;
        EXPECT_EQ(RgbDifferences(rgba, 4, ImageRgba(FilmFrames[k]), 4), 0u) << "MNG " << k;
        remove(png.c_str());
    }
    remove(gif.c_str());
    remove(mng.c_str());
    FilmFreeFrames();

    // Frames of 384 colours each: the cube chooses the palette.
    MakeColourFilm(2);
    for (int32_t k = 0; k < 2; k++) {
        ImageLock(FilmFrames[k]);
        for (int32_t y = 0; y < FILM_FRAME_HEIGHT; y++)
            for (int32_t x = 0; x < FILM_FRAME_WIDTH; x++) {
                uint8_t* p = ImagePixel(FilmFrames[k], x, y);
                p[0] = (uint8_t)(x * 10), p[1] = (uint8_t)(y * 15), p[2] = (uint8_t)(k * 60);
            }
        ImageUnlock(FilmFrames[k]);
    }
    ASSERT_EQ(FilmBuildCommonPalette(), 0);
    EXPECT_NE(ColorUsageCube, nullptr) << "the cube was not used";
}
