// Facts a row brings to the registry: the selection sample the colour key asks for, the panel's
// turn to an op, and the on-view outline that answers only while its op is current.
#include <gtest/gtest.h>

#include <string>

#include "display/outline.h"
#include "opframework/opcatalogue.h"
#include "opframework/opregistry.h"
#include "services/currentop.h"
#include "tests/testutil.h"

namespace {

// Each fake call appends its name and any arguments to Calls, so one string shows which row was
// asked and in what order. FillRows registers three rows in one group: a plain one, one with a
// sample call, and one with an outline and an opening call. A test that needs these rows calls
// Build first. TearDown then takes table, catalogue, registry and current op back, so that nothing
// carries over into the next test.
enum { PLAIN_OP = 3111, SAMPLING_OP = 3112, OUTLINED_OP = 3113 };

// What the fake calls were asked, in order.
std::string Calls;

int Sample(void)
{
    // The 0 returned below differs from the 1 that OpSampleSelection gives with no sampling row,
    // so the result alone shows who answered.
    Calls += "sample ";
    return 0;
}
int Opening(void)
{
    Calls += "opening ";
    return 1;
}
int RedrawInView(int32_t view)
{
    Calls += "inview" + std::to_string(view) + " ";
    return 1;
}
void Redraw(void)
{
    Calls += "redraw ";
}
int DragBy(int32_t view, int32_t dx, int32_t dy)
{
    Calls += "drag" + std::to_string(view) + "," + std::to_string(dx) + "," + std::to_string(dy) + " ";
    return 1;
}
void Leaving(void)
{
    Calls += "leaving ";
}
void Shutdown(void)
{
    Calls += "shutdown ";
}
const OpOutlineCalls Outline = {RedrawInView, Redraw, DragBy, Leaving, Shutdown};

int32_t FillRows(OperationDescriptor*, int32_t index)
{
    const OpSpec plain = {PLAIN_OP, "TestDlg", 0, {}, {}, nullptr};
    // The calls are set by position: Sample has to be the thirteenth value, so the unused calls
    // before it need their nullptr.
    const OpSpec sampling = {SAMPLING_OP, "TestDlg", 0, {}, {}, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr, Sample};
    // The outline is the eleventh value and the opening call the twelfth; the sample call after
    // them is left out and so stays null.
    const OpSpec outlined = {OUTLINED_OP, "TestDlg", 0, {}, {}, nullptr, nullptr, nullptr, nullptr, nullptr, &Outline,
                             Opening};
    index = RegisterOp(index, 3110, plain);
    index = RegisterOp(index, 3110, sampling);
    return RegisterOp(index, 3110, outlined);
}

class RowFactsTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        Calls.clear();
    }
    void TearDown() override
    {
        OpTableFree();
        OpCatalogueReset();
        OpRegistryReset();
        CurrentOpId = 0;
        QvTest::TearDown();
    }
    void Build(void)
    {
        // Static, because OpCatalogue still points at the array after Build has returned.
        static const OpGroupFiller Fillers[] = {FillRows};
        OpCatalogue.Groups = Fillers;
        OpCatalogue.GroupCount = 1;
        ASSERT_EQ(BuildOpTable(), 0);
    }
};

TEST_F(RowFactsTest, WithoutARowThatBringsThemNothingAnswers)
{
    // Build has not run, so there is no table: sampling falls back to 1, the questions below to 0.
    EXPECT_EQ(OpSampleSelection(), 1);
    EXPECT_EQ(OpPanelOpening(OUTLINED_OP), 0);
    CurrentOpId = OUTLINED_OP;
    EXPECT_EQ(CurrentOpOutlineRedrawInView(0), 0);
    EXPECT_EQ(CurrentOpOutlineDragBy(0, 1, 1), 0);
    CurrentOpOutlineRedraw();
    OpOutlineLeaving(OUTLINED_OP);
    OpOutlineShutdown();
    EXPECT_EQ(Calls, "");
}

TEST_F(RowFactsTest, TheSamplingRowSamplesAndTheOpeningRowAnswersForItself)
{
    Build();
    EXPECT_EQ(OpSampleSelection(), 0);
    EXPECT_EQ(OpPanelOpening(PLAIN_OP), 0);
    EXPECT_EQ(OpPanelOpening(SAMPLING_OP), 0);
    EXPECT_EQ(OpPanelOpening(OUTLINED_OP), 1);
    // Three ops were asked about opening but only one entry appears, so no other row's call was
    // borrowed.
    EXPECT_EQ(Calls, "sample opening ");
}

TEST_F(RowFactsTest, TheOutlineAnswersWhileItsOpIsCurrentAndShutsDownRegardless)
{
    Build();
    CurrentOpId = PLAIN_OP;
    EXPECT_EQ(CurrentOpOutlineRedrawInView(2), 0);
    EXPECT_EQ(CurrentOpOutlineDragBy(2, 5, -3), 0);
    CurrentOpOutlineRedraw();
    OpOutlineLeaving(PLAIN_OP);
    EXPECT_EQ(Calls, "");
    CurrentOpId = OUTLINED_OP;
    EXPECT_EQ(CurrentOpOutlineRedrawInView(2), 1);
    EXPECT_EQ(CurrentOpOutlineDragBy(2, 5, -3), 1);
    CurrentOpOutlineRedraw();
    OpOutlineLeaving(OUTLINED_OP);
    // Shutdown must reach the outline even when another op is current, unlike the redraw and drag
    // calls above.
    CurrentOpId = PLAIN_OP;
    OpOutlineShutdown();
    EXPECT_EQ(Calls, "inview2 drag2,5,-3 redraw leaving shutdown ");
    // The registry back to no table: no op has an outline.
    OpTableFree();
    OpRegistryReset();
    Calls.clear();
    CurrentOpId = OUTLINED_OP;
    CurrentOpOutlineRedraw();
    OpOutlineShutdown();
    EXPECT_EQ(Calls, "");
}

}   // namespace
