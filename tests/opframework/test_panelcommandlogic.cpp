// What the panel makes of typed texts: numbers and words converted, or the value left as it
// was. The catalogue's own panel commands are tested with it.
#include <string>

#include "opframework/panelcommandlogic.h"
#include "tests/testutil.h"

namespace {

class PanelCommandLogicTest : public QvTest {};

TEST_F(PanelCommandLogicTest, TypedTextsConvertOrLeaveTheValue)
{
    float f = 7.0f;
    EXPECT_EQ(PanelScanFloat("abc", &f), 0);
    EXPECT_EQ(f, 7.0f);
    EXPECT_EQ(PanelScanFloat("", &f), 0);
    EXPECT_EQ(PanelScanFloat(" 0.111111 rest", &f), 1);
    EXPECT_EQ(f, 0.111111f);   // the float nearest to the text, not 1/9
    EXPECT_EQ(PanelScanFloat("-2.5e1", &f), 1);
    EXPECT_EQ(f, -25.0f);

    int32_t l = 3;
    EXPECT_EQ(PanelScanLong("x1", &l), 0);
    EXPECT_EQ(l, 3);
    EXPECT_EQ(PanelScanLong("-12abc", &l), 1);
    EXPECT_EQ(l, -12);
    EXPECT_EQ(PanelScanLong("99999999999", &l), 1);
    EXPECT_EQ(l, INT32_MAX);

    uint32_t u = 9;
    EXPECT_EQ(PanelScanUnsigned("-5", &u), 0);   // a sign makes it no unsigned number
    EXPECT_EQ(u, 9u);
    EXPECT_EQ(PanelScanUnsigned("", &u), 0);
    EXPECT_EQ(PanelScanUnsigned("  42x", &u), 1);
    EXPECT_EQ(u, 42u);
    EXPECT_EQ(PanelScanUnsigned("99999999999", &u), 1);
    EXPECT_EQ(u, 0xFFFFFFFFu);

    // Only the first 255 characters of a text are looked at.
    std::string longText(300, '7');
    EXPECT_EQ(PanelScanLong(longText.c_str(), &l), 1);
    EXPECT_EQ(l, INT32_MAX);
}

}  // namespace
