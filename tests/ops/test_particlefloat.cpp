// The text of a real number in the particle editor's fields and the Stroke panel.
#include <gtest/gtest.h>

#include "ops/generators/particledlg.h"

TEST(ParticleFloatText, WholeNumbersShortOthersSixDecimals)
{
    struct Case {
        double Value;
        const char* Text;
    } cases[] = {
        {3.0, "3"}, {-3.0, "-3"}, {3.5, "3.500000"}, {30000.0, "30000.000000"}, {-30000.0, "-30000.000000"},
        {29999.0, "29999"}, {0.05, "0.050000"}, {0.0, "0"}, {9.5, "9.500000"},
    };
    for (const Case& c : cases) {
        char text[64];
        ParticleFloatText(text, sizeof text, c.Value);
        EXPECT_STREQ(text, c.Text) << c.Value;
    }
}
