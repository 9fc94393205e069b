// Kernel files as coreutils' printf writes them with the same C formats: the bytes Convolve's
// "Save" writes equal printf's (no line end), and printf's file loads back into the kernel.
#include <cstdlib>
#include <string>

#include "ops/geometry/convolve.h"
#include "ops/geometry/geometryops.h"
#include "tests/ops/filtertest.h"

namespace {

class CnvGoldenTest : public FilterTest {};

TEST_F(CnvGoldenTest, SavedBytesEqualPrintfAndPrintfLoads)
{
    const ConvolveSettings cases[] = {
        {{0, 0, 0, 0, 1, 0, 0, 0, 0}, 0.5f, 0.0f, 0, 1},
        {{1.0f / 9, 1.0f / 9, 1.0f / 9, -2.25f, 360, -360, 0.000001f, 12.5f, -0.5f}, 0.75f, -0.125f, 1, 0},
    };
    for (const ConvolveSettings& s : cases) {
        ConvolveSetSettings(s);
        std::string ours = Temp(".cnv"), theirs = Temp(".cnv");
        ASSERT_EQ(ConvolveSaveFile(ours.c_str()), CNV_OK);
        char command[1024];
        // The floats widened to double for printing, as the writer's "%f" does.
        snprintf(command, sizeof command,
                 "printf '%%f %%f %%f %%f %%f %%f %%f %%f %%f %%f %%f %%d %%d' %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g "
                 "%.9g %.9g %.9g %d %d > %s",
                 (double)s.Kernel[0], (double)s.Kernel[1], (double)s.Kernel[2], (double)s.Kernel[3],
                 (double)s.Kernel[4], (double)s.Kernel[5], (double)s.Kernel[6], (double)s.Kernel[7],
                 (double)s.Kernel[8], (double)s.ThresholdLevel, (double)s.Bias, s.UseThreshold, s.TwoPass,
                 theirs.c_str());
        ASSERT_EQ(std::system(command), 0);
        EXPECT_EQ(FileText(ours), FileText(theirs));
        ASSERT_EQ(std::system(("cmp -s " + ours + " " + theirs).c_str()), 0);

        ConvolveSetSettings(cases[0]);
        ASSERT_EQ(ConvolveLoadFile(theirs.c_str()), CNV_OK);
        ConvolveSettings back;
        ConvolveGetSettings(&back);
        for (int i = 0; i < 9; i++) EXPECT_NEAR(back.Kernel[i], s.Kernel[i], 0.0000005f) << i;
        EXPECT_EQ(back.UseThreshold, s.UseThreshold);
        EXPECT_EQ(back.TwoPass, s.TwoPass);
    }
}

}  // namespace
