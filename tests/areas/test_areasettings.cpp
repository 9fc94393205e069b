// The area tools' program links no shell: its settings still start at what a fresh settings
// file gives, its own and those of the floors below it, as the program starts (before any
// test resets them) and after every reset.
#include <string>
#include <vector>

#include "areas/areasettings.h"
#include "display/displaysettings.h"
#include "imagefiles/filesettings.h"
#include "opframework/panelsettings.h"
#include "opframework/runsettings.h"
#include "services/filmstate.h"
#include "services/settings.h"
#include "tests/testutil.h"

namespace {

struct Setting {
    const char* Name;
    int32_t Value, Want;
};

// One or more settings of each floor this program links, as they are now.
std::vector<Setting> Settings(void)
{
    return {
        {"Feathering", Feathering, 15},
        {"Points, held as a font height", AreaFontHeight, -23},
        {"Weight", AreaFontWeight, 400},
        {"WithAlpha", WithAlpha, 1},
        {"TOLRange", TOLRange, 3},
        {"KeyColor blue", KeyColor[2], 255},
        {"WandRange mode", WandMode, 1},
        {"AreaMode, the Ellipse", AreaToolMode, 9755},
        {"KeepAspect", KeepAspect, 1},
        {"UndoWant", UndoWant, 20},
        {"LineDash1 red", LineDash1[0], 255},
        {"Splatter number", SplatterNumber, 20},
        {"Splatter sizing", SplatterSizing, 100},
        {"ModAlpha", ModAlpha, 2},
        {"CHTools", CHTools, 3},
        {"CVTools", CVTools, 8},
        {"dlg_xp", DlgXPos, 130},
        {"JPEGQuality", JPEGQuality, 75},
        {"ThumbX", ThumbX, 128},
        {"FrameControl count", TimeLineModel.FrameCount, 7},
        {"FilmSize width", FilmStore.FrameWidth, 96},
        {"AnimMillis", AnimMillis, 70},
        {"PosView left", PosView[0], 136},
        {"PosTool top", PosTool[1], 69},
    };
}

std::vector<Setting> AtStart;
std::string FontAtStart;

void ReadAtStart(void)
{
    AtStart = Settings();
    FontAtStart = AreaFontFace;
}

const bool Registered = AtProgramStart(ReadAtStart);

TEST_F(QvTest, AreaSettingsStartAtAFreshFilesValues)
{
    ASSERT_TRUE(Registered);
    ASSERT_FALSE(AtStart.empty());
    for (const Setting& s : AtStart) EXPECT_EQ(s.Value, s.Want) << s.Name << ", as the program starts";
    EXPECT_EQ(FontAtStart, "Arial");
    for (const Setting& s : Settings()) EXPECT_EQ(s.Value, s.Want) << s.Name << ", after a reset";
    EXPECT_STREQ(AreaFontFace, "Arial");
}

}   // namespace
