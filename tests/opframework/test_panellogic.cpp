// The panel's scroll arithmetic: scroll codes step and clamp the bound variable and place the
// bar. Which variable each operation's bars drive is the catalogue's, tested with it.
#include "opframework/panellogic.h"
#include "tests/testutil.h"

namespace {

class PanelLogicTest : public QvTest {};

TEST_F(PanelLogicTest, ScrollCodesStepClampAndPlaceTheBar)
{
    int32_t v = 0;
    PanelBinding b = {&v, 10, 50, 6012, 6013};
    struct Case {
        int32_t Start, Code, Thumb, Value, SetBar, BarPos, Changed;
    } const cases[] = {
        {20, 0, 0, 21, 1, 29, 1},    // line up
        {50, 0, 0, 50, 1, 0, 1},     // at the maximum
        {10, 1, 0, 10, 1, 40, 1},    // at the minimum
        {47, 2, 0, 50, 1, 0, 1},     // page up from maximum - 3
        {12, 3, 0, 10, 1, 40, 1},    // page down past the minimum
        {20, 4, 0, 50, 1, 0, 1},     // thumb at 0 is the maximum
        {20, 4, 30, 20, 1, 30, 1},
        {20, 4, 45, 10, 1, 45, 1},   // beyond maximum - minimum gives the minimum
        {20, 5, 5, 45, 0, 0, 1},     // tracking leaves the bar alone
        {20, 8, 0, 20, 0, 0, 0},     // end of scroll
        {20, 6, 0, 20, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.Start << " code " << c.Code << " thumb " << c.Thumb);
        v = c.Start;
        PanelStep s = PanelScrollStep(b, c.Code, c.Thumb);
        EXPECT_EQ(v, c.Value);
        EXPECT_EQ(s.Changed, c.Changed);
        EXPECT_EQ(s.SetBar, c.SetBar);
        if (s.SetBar) EXPECT_EQ(s.BarPos, c.BarPos);
    }
    EXPECT_EQ(PanelBarMax(-100, 100), 200);
    EXPECT_EQ(PanelBarPos(-100, 100), 200);
}

}   // namespace
