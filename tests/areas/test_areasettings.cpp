// The area tools' program links no shell: its settings still start at what a fresh settings
// file gives, its own and those of the floors below it.
#include "areas/areasettings.h"
#include "display/displaysettings.h"
#include "opframework/runsettings.h"
#include "services/filmstate.h"
#include "tests/testutil.h"

TEST_F(QvTest, AreaSettingsStartAtAFreshFilesValues)
{
    struct Case {
        const char* Name;
        int32_t Value, Want;
    } cases[] = {
        {"Feathering", Feathering, 15},
        {"AreaMode, the Ellipse", AreaToolMode, 9755},
        {"Points, held as a font height", AreaFontHeight, -23},
        {"Weight", AreaFontWeight, 400},
        {"WithAlpha", WithAlpha, 1},
        {"TOLRange", TOLRange, 3},
        {"KeyColor blue", KeyColor[2], 255},
        {"WandRange mode", WandMode, 1},
        {"Splatter number", SplatterNumber, 20},
        {"Splatter sizing", SplatterSizing, 100},
        {"KeepAspect", KeepAspect, 1},
        {"UndoWant", UndoWant, 20},
        {"LineDash1 red", LineDash1[0], 255},
        {"FrameControl count", TimeLineModel.FrameCount, 7},
        {"FilmSize width", FilmStore.FrameWidth, 96},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Value, c.Want) << c.Name;
    EXPECT_STREQ(AreaFontFace, "Arial");
}
