// A stop through the progress window during any of the Lighting, Plasma and Particles
// operations: the run reports failure, the image is as it was and no undo level is left.
#include <gtest/gtest.h>

#include <cstdio>

#include "areas/selection.h"
#include "display/displaysettings.h"
#include "ops/generators/generatorops.h"
#include "ops/operationsettings.h"
#include "tests/ops/runfixture.h"

namespace {

int Pumped;
int StopAtOnce(void)
{
    if (++Pumped == 1) RequestProgressAbort();
    return 0;
}

class PlasmaStopTest : public RunTest {};

TEST_F(PlasmaStopTest, AStopThroughProgressRollsEachBack)
{
    const int32_t w = 64, h = 48, l = 20, t = 14, r = 43, b = 33;
    std::string psy = TempPath(".psy");
    FILE* f = fopen(psy.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("qvpsystem 1\nparticlecount 400\nforcecount 1\nxw 0.7 yw 0.7 zw 0.2\nminsize 1 maxsize 3 seed 4\n"
          "force 1\nftype vortex\nfta 0.5\nftr 0.3\n",
          f);
    fclose(f);
    snprintf(ParticleSystem, sizeof ParticleSystem, "%s", psy.c_str());
    LightningPreset(0);
    AuraPreset(1);
    FirePreset(1);
    AreaToolMode = AREA_RECT;
    const struct {
        int32_t Op;
        const char* Name;
    } ops[] = {{3111, "Asterize"}, {3112, "Annular"},   {3113, "Refract"}, {3114, "Shine"},
               {3211, "Lightning"}, {3212, "Aura"},     {3213, "Fire"},    {3701, "Particles"}};
    for (const auto& op : ops) {
        int32_t view = MakeView(w, h, [](int32_t x, int32_t y) {
            uint32_t v = (uint32_t)x * 73856093u ^ (uint32_t)y * 19349663u;
            return (v ^ v >> 13) | 0x80000000u;
        }, 1);
        // The box in the middle, as the box tool leaves it.
        SelectionBox[0] = l, SelectionBox[1] = t, SelectionBox[2] = r, SelectionBox[3] = b;
        SelectionCentre[0] = (l + r) / 2, SelectionCentre[1] = (t + b) / 2;
        SelectionRadii[0] = (r - l + 1) / 2, SelectionRadii[1] = (b - t + 1) / 2;
        SetMask(view, [=](int32_t x, int32_t y) { return (uint8_t)(x >= l && x <= r && y >= t && y <= b ? 255 : 0); });
        const std::string before = Pixels(ImageOf(view));
        Pumped = 0;
        int (*pump)(void) = Host.ProgressPump;
        Host.ProgressPump = StopAtOnce;
        CurrentOpId = op.Op;
        EXPECT_EQ(RunOperationOnView(nullptr, view), 1) << op.Name;
        Host.ProgressPump = pump;
        EXPECT_GT(Pumped, 0) << op.Name;
        EXPECT_EQ(Pixels(ImageOf(view)), before) << op.Name;
        EXPECT_EQ(UndoLevelCount(), 0) << op.Name;
        // Without the stop each changes the picture.
        EXPECT_EQ(RunOperationOnView(nullptr, view), 0) << op.Name;
        EXPECT_NE(Pixels(ImageOf(view)), before) << op.Name;
        UndoReset();
    }
    remove(psy.c_str());
}

}  // namespace
