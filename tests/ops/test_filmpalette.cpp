// The film's common palette: Build Palette over every frame of the film, through the entry
// the program hands the animation model, with an empty slot reported once.
#include <algorithm>
#include <vector>

#include "animation/animhooks.h"
#include "animation/filmexport.h"
#include "animation/filmstore.h"
#include "animation/timeline.h"
#include "core/image.h"
#include "display/outputpalette.h"
#include "display/palette.h"
#include "display/quantise.h"
#include "display/rendercolors.h"
#include "opframework/opregion.h"
#include "ops/colour/colourops.h"
#include "services/settings.h"
#include "tests/animation/filmframes.h"
#include "tests/testutil.h"

namespace {

class FilmExportTest : public FilmFixture<QvTest> {
protected:
    void SetUp() override
    {
        FilmFixture::SetUp();
        AnimationHooks.BuildPalette = BuildPaletteWith;   // as start-up installs it
    }
    void TearDown() override
    {
        AnimationHooksReset();
        ColorUsageCubeFree();
        FilmFixture::TearDown();
    }
};

// The render palette chosen from the union of the frames: each film colour has an entry near
// it, an empty slot is reported once and the rest still count, and the Build Palette
// settings and the operation region are as they were.
TEST_F(FilmExportTest, CommonPaletteHoldsEveryFramesColours)
{
    MakeColourFilm(5, {2});
    RenderPalette->Count = 8;
    PaletteClear = 0, PaletteAccumulate = 0, PaletteGenerate = 0;
    OpRegion = {3, 4, 5, 6};
    ASSERT_EQ(FilmBuildCommonPalette(), 0);
    EXPECT_EQ(MessagesShown(), std::vector<int>{11});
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

}  // namespace
