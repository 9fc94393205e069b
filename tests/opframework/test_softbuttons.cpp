// The soft-button kit's state machine with a recording painter: press, drag off and back,
// release inside and outside, latched buttons, sliders at and beyond the track, the release
// half, hit test against mouse on overlapping rows, the full table and row removal, captions.
#include <string>
#include <vector>

#include "core/memory.h"
#include "opframework/softbuttons.h"
#include "tests/coreutil.h"
#include "tests/testutil.h"

namespace {

// Drives the soft-button table through pointer events and checks the returned ids, the slider
// values and the state stored in the rows. Recorder takes the place of real drawing: it notes
// button paints and knob values, and gives a slider the track start its values are measured from.
// SetUp allocates an empty table and installs Recorder; a test then adds rows for one or more
// windows and sends events with SoftButtonMouse. The table is global, so a test whose cases need
// fresh rows frees and allocates it again between them.
struct Paint {
    int32_t Row, State;
};
std::vector<Paint> Painted;
std::vector<int32_t> Knobs;

void RecordButton(int32_t row)
{
    // The state is copied at the time of the paint, since later events change bdwn.
    Painted.push_back({row, SoftButtons.bdwn[row]});
}
// The track starts 20 pixels into the slider, as a caption of 14 pixels would put it.
void RecordSlider(int32_t row)
{
    // The painter is what fills in bxt. The slider values expected below count from it, so a
    // change of the 20 changes them all.
    SoftButtons.bxt[row] = SoftButtons.bx1[row] + 20;
}
void RecordKnob(int32_t, int32_t value)
{
    Knobs.push_back(value);
}
const SoftButtonPainter Recorder = {RecordButton, RecordSlider, RecordKnob};

HostWindow Win(uintptr_t n)
{
    return (HostWindow)n;
}

class SoftButtonTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        SoftButtonsReset();
        ASSERT_EQ(SoftButtonTableAlloc(), 0);
        SoftButtonPaint = &Recorder;
        Painted.clear();
        Knobs.clear();
    }
    void TearDown() override
    {
        FreeSoftButtons();
        SoftButtonsReset();
        QvTest::TearDown();
    }
    // The row must exist: SoftButtonRowOf gives -1 for an unknown id, which would index before the
    // array.
    static int32_t Drawn(HostWindow w, int32_t id) { return SoftButtons.bdwn[SoftButtonRowOf(w, id)]; }
    // bsel holds 1 for a pressed button, 2 for a latched one, and for a slider its value from 0 to
    // 1000.
    static int32_t Tracked(HostWindow w, int32_t id) { return SoftButtons.bsel[SoftButtonRowOf(w, id)]; }
};

TEST_F(SoftButtonTest, ClickSequencesReturnIdsAndEndReleased)
{
    // Button 7 covers 10 to 30 both ways and button 8 starts at x 100, so 50,50 is on neither. A
    // release returns the id under the pointer, not the one pressed: 105,15 gives 8, and a point
    // on no button gives -1.
    struct Case {
        const char* Name;
        int MoveOffX, MoveOffY, BackX, BackY, ReleaseX, ReleaseY;
        int32_t ReleaseResult, DrawnAfterOff, DrawnAfterBack;
    } const cases[] = {
        {"release inside", 50, 50, 15, 15, 12, 12, 7, 0, 1},
        {"release outside", 50, 50, 60, 60, 70, 70, -1, 0, 0},
        {"released on another button", 50, 50, 50, 50, 105, 15, 8, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without a new table each case would add the same two ids again behind the old rows.
        FreeSoftButtons();
        ASSERT_EQ(SoftButtonTableAlloc(), 0);
        AddOpButton(Win(1), 7, 10, 10, 30, 30, "Seven", nullptr, 0);
        AddOpButton(Win(1), 8, 100, 10, 120, 30, nullptr, nullptr, 0);
        EXPECT_EQ(SoftButtonMouse(Win(1), 20, 20, SOFT_PRESS), 7);
        EXPECT_EQ(Drawn(Win(1), 7), 1);
        EXPECT_EQ(Tracked(Win(1), 7), 1);
        SoftButtonMouse(Win(1), c.MoveOffX, c.MoveOffY, SOFT_MOVE);
        EXPECT_EQ(Drawn(Win(1), 7), c.DrawnAfterOff);
        SoftButtonMouse(Win(1), c.BackX, c.BackY, SOFT_MOVE);
        EXPECT_EQ(Drawn(Win(1), 7), c.DrawnAfterBack);
        EXPECT_EQ(SoftButtonMouse(Win(1), c.ReleaseX, c.ReleaseY, SOFT_RELEASE), c.ReleaseResult);
        EXPECT_EQ(Drawn(Win(1), 7), 0);
        EXPECT_EQ(Tracked(Win(1), 7), 0);
        EXPECT_EQ(Drawn(Win(1), 8), 0);   // the other button was never pressed
    }
}

TEST_F(SoftButtonTest, LatchedButtonStaysDownThroughClicks)
{
    AddOpButton(Win(1), 9750, 0, 0, 20, 20, nullptr, nullptr, 0);
    // State 2 latches the button: clicks still return its id, but bdwn stays 2 until the state is
    // set back to 0.
    SetSoftButtonState(Win(1), 9750, 2);
    EXPECT_EQ(Tracked(Win(1), 9750), 2);
    EXPECT_EQ(SoftButtonMouse(Win(1), 5, 5, SOFT_PRESS), 9750);
    SoftButtonMouse(Win(1), 50, 50, SOFT_MOVE);
    EXPECT_EQ(Drawn(Win(1), 9750), 2);
    EXPECT_EQ(SoftButtonMouse(Win(1), 5, 5, SOFT_RELEASE), 9750);
    EXPECT_EQ(Drawn(Win(1), 9750), 2);
    SetSoftButtonState(Win(1), 9750, 0);
    EXPECT_EQ(Drawn(Win(1), 9750), 0);
}

TEST_F(SoftButtonTest, SliderValuesAtTheTrackEndsAndBeyond)
{
    // Track from x 20 to 120, the usable part 20..112.
    AddSoftSlider(Win(2), 9708, 0, 0, 120, 20, "Frame", nullptr, 0);
    // The last 8 of the track's 100 pixels do not count, so x 66 gives (66 - 20) * 1000 / 92 =
    // 500. Presses at 5 and 119 are on the slider but outside the usable part, and clamp to 0 and
    // 1000.
    struct Case {
        int32_t PressX, Expected;
    } const cases[] = {{20, 0}, {112, 1000}, {66, 500}, {5, 0}, {119, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.PressX);
        EXPECT_EQ(SoftButtonMouse(Win(2), c.PressX, 10, SOFT_PRESS), 9708);
        EXPECT_EQ(SliderValue, c.Expected);
        EXPECT_EQ(Tracked(Win(2), 9708), c.Expected);
        SoftButtonMouse(Win(2), c.PressX, 10, SOFT_RELEASE);
    }
    // A drag keeps following the pointer outside the slider until the release.
    SoftButtonMouse(Win(2), 20, 10, SOFT_PRESS);
    EXPECT_EQ(SoftButtonMouse(Win(2), 66, 300, SOFT_MOVE), 9708);
    EXPECT_EQ(SliderValue, 500);
    // A release off the slider returns -1 and keeps the value of the last move; x 90 would have
    // given about 760.
    EXPECT_EQ(SoftButtonMouse(Win(2), 90, 300, SOFT_RELEASE), -1);
    EXPECT_EQ(SliderValue, 500);
    EXPECT_EQ(SoftButtons.bdwn[SoftButtonRowOf(Win(2), 9708)], 0);
    EXPECT_EQ(SoftButtonMouse(Win(2), 90, 300, SOFT_MOVE), -1);   // the drag is over
}

TEST_F(SoftButtonTest, NarrowSliderGivesZeroInsteadOfDividing)
{
    // With the track starting at 20 and 8 pixels taken off, the usable widths are 0, -1, -8 and
    // -18: the zero divisor and the negative ones.
    for (int32_t right : {28, 27, 20, 10}) {
        SCOPED_TRACE(right);
        FreeSoftButtons();
        ASSERT_EQ(SoftButtonTableAlloc(), 0);
        AddSoftSlider(Win(2), 1, 0, 0, right, 20, "x", nullptr, 0);
        SoftButtonMouse(Win(2), 5, 5, SOFT_PRESS);
        EXPECT_EQ(SliderValue, 0);
    }
}

TEST_F(SoftButtonTest, ReleaseHalfSplitsAtTheDiagonal)
{
    AddOpButton(Win(1), 9722, 0, 0, 40, 40, nullptr, nullptr, 0);
    // The half is 1 where y is greater than x in this square button, the lower left. The diagonal
    // itself counts as 0: 20,20 gives 0, 19,21 gives 1.
    struct Case {
        int32_t X, Y;
        int16_t Half;
    } const cases[] = {{5, 35, 1}, {35, 5, 0}, {20, 20, 0}, {19, 21, 1}, {0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        SoftButtonMouse(Win(1), c.X, c.Y, SOFT_PRESS);
        SoftButtonMouse(Win(1), c.X, c.Y, SOFT_RELEASE);
        EXPECT_EQ(SoftButtonReleaseHalf, c.Half);
    }
}

TEST_F(SoftButtonTest, HitTestTakesTheFirstRowMouseTheLast)
{
    AddOpButton(Win(1), 1, 0, 0, 50, 50, nullptr, nullptr, 0);
    AddOpButton(Win(1), 2, 25, 25, 75, 75, nullptr, nullptr, 0);
    AddSoftArea(Win(3), 3, 0, 0, 100, 100);   // another window's row never answers
    // Both buttons cover 30,30. The hit test answers with the first row that matches, while a
    // press goes on through the rows and returns the last.
    EXPECT_EQ(SoftButtonHitTest(Win(1), 30, 30), 1);
    EXPECT_EQ(SoftButtonMouse(Win(1), 30, 30, SOFT_PRESS), 2);
    // Only button 2 covers 60,60, so this hit is what changes the answer for 30,30 on the next
    // line.
    EXPECT_EQ(SoftButtonHitTest(Win(1), 60, 60), 2);
    EXPECT_EQ(SoftButtonHitTest(Win(1), 30, 30), 2);   // the row found last is asked first
    // This makes button 1 the row found last. The buttons overlap at 50,50 too, and the final
    // check would give 2 if button 2 were still asked first.
    EXPECT_EQ(SoftButtonHitTest(Win(1), 10, 10), 1);
    EXPECT_EQ(SoftButtonHitTest(Win(1), 90, 90), 0);
    EXPECT_EQ(SoftButtonHitTest(Win(1), 50, 50), 1);   // edges are inside
}

TEST_F(SoftButtonTest, OpBarButtonsOutsideTheSpanAreHidden)
{
    SoftButtonOpBarWindow = Win(1);
    OpBarSpanLeft = 1;
    OpBarSpanRight = 100;
    AddOpButton(Win(1), 3155, 90, 0, 130, 30, nullptr, nullptr, 0);   // an operation
    AddOpButton(Win(1), 3150, 90, 0, 130, 30, nullptr, nullptr, 0);   // a group tab
    // Inside the span both rows are pressed, as the operation's drawn state shows, though only the
    // later row's id is returned.
    EXPECT_EQ(SoftButtonMouse(Win(1), 95, 10, SOFT_PRESS), 3150);
    EXPECT_EQ(Drawn(Win(1), 3155), 1);
    SoftButtonMouse(Win(1), 95, 10, SOFT_RELEASE);
    // x 120 is still on both buttons but past the span's right end at 100. The limit holds for the
    // operation only; the group tab answers there as before.
    EXPECT_EQ(SoftButtonMouse(Win(1), 120, 10, SOFT_PRESS), 3150);
    EXPECT_EQ(Drawn(Win(1), 3155), 0);
    EXPECT_EQ(SoftButtonHitTest(Win(1), 120, 10), 3150);
}

TEST_F(SoftButtonTest, TheTableHolds380RowsAndRemovalMakesRoom)
{
    // 375 rows for one window and 5 for another fill the table exactly, so that removing the
    // second window frees a known number of places.
    for (int32_t i = 0; i < 375; i++) ASSERT_EQ(AddSoftArea(Win(1), i, 0, 0, 1, 1), 0);
    for (int32_t i = 0; i < 5; i++) ASSERT_EQ(AddOpButton(Win(2), 500 + i, 0, 0, 9, 9, "b", nullptr, 0), 0);
    // Drops the paints of the filling, so that any paint left afterwards comes from a refused row.
    Painted.clear();
    EXPECT_EQ(SoftButtonCount, 380);
    EXPECT_EQ(AddOpButton(Win(3), 999, 0, 0, 9, 9, "full", nullptr, 0), 1);
    EXPECT_EQ(AddSoftArea(Win(3), 999, 0, 0, 9, 9), 1);
    EXPECT_EQ(AddSoftSlider(Win(3), 999, 0, 0, 9, 9, "s", nullptr, 0), 1);
    EXPECT_TRUE(Painted.empty());
    EXPECT_EQ(SoftButtonRowOf(Win(3), 999), -1);
    RemoveWindowSoftButtons(Win(2));
    EXPECT_EQ(SoftButtonCount, 375);
    // Five new rows fit in the five freed places, and the add after them is refused again.
    for (int32_t i = 0; i < 5; i++) EXPECT_EQ(AddOpButton(Win(3), 600 + i, 0, 0, 9, 9, "new", nullptr, 0), 0);
    EXPECT_EQ(AddSoftArea(Win(3), 999, 0, 0, 9, 9), 1);
}

TEST_F(SoftButtonTest, RemovalKeepsOrderAndCaptions)
{
    AddOpButton(Win(1), 1, 0, 0, 9, 9, "one", nullptr, 0);
    AddOpButton(Win(2), 2, 0, 0, 9, 9, "two", nullptr, 0);
    AddOpButton(Win(1), 3, 0, 0, 9, 9, "three", nullptr, 0);
    AddOpButton(Win(2), 4, 0, 0, 9, 9, "four", nullptr, 5);
    // Removes rows 0 and 2. The remaining rows close up to 0 and 1, and id, captions and flags
    // have to move together.
    RemoveWindowSoftButtons(Win(1));
    ASSERT_EQ(SoftButtonCount, 2);
    EXPECT_EQ(SoftButtons.bret[0], 2);
    EXPECT_STREQ(SoftButtons.btxt1[0], "two");
    EXPECT_EQ(SoftButtons.bret[1], 4);
    EXPECT_STREQ(SoftButtons.btxt1[1], "four");
    EXPECT_EQ(SoftButtons.bflags[1], 5);
    RemoveWindowSoftButtons(Win(2));
    EXPECT_EQ(SoftButtonCount, 0);
    // Removing a window that has no rows left must change nothing.
    RemoveWindowSoftButtons(Win(2));
    EXPECT_EQ(SoftButtonCount, 0);
}

TEST_F(SoftButtonTest, CaptionsSplitAtNewlinesAndStayWithin19)
{
    // A third line replaces the second, so "one\ntwo\nthree" ends with "three". Each line is cut
    // to 19 characters on its own, and a null caption gives two empty lines.
    struct Case {
        const char* Caption;
        const char* Line1;
        const char* Line2;
    } const cases[] = {
        {"Blur", "Blur", ""},
        {"Apply\nCanvas", "Apply", "Canvas"},
        {"one\ntwo\nthree", "one", "three"},
        {"A caption far longer than nineteen", "A caption far longe", ""},
        {"short\nsecond line far too long", "short", "second line far too"},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        char a[SOFT_CAPTION_SLOT], b[SOFT_CAPTION_SLOT];
        SoftSplitCaption(c.Caption, a, b);
        EXPECT_STREQ(a, c.Line1);
        EXPECT_STREQ(b, c.Line2);
    }
}

TEST_F(SoftButtonTest, GeometryAndBitmapChanges)
{
    AddOpButton(Win(1), 5, 10, 10, 30, 40, nullptr, nullptr, 0);
    // A move sets the top left corner and keeps the size: 20 wide and 30 high gives right 120 and
    // bottom 230.
    MoveSoftButton(Win(1), 5, 100, 200);
    int32_t l = -1, r = -1;
    GetSoftButtonSpan(Win(1), 5, &l, &r);
    EXPECT_EQ(l, 100);
    EXPECT_EQ(r, 120);
    EXPECT_EQ(SoftButtons.by2[0], 230);
    // No button has id 6. The span is set to 0,0 rather than left at the 100 and 120 read before.
    GetSoftButtonSpan(Win(1), 6, &l, &r);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, 0);
    Painted.clear();
    // Any address will do as the bitmap, since Recorder never looks at it.
    int bitmap = 0;
    SetSoftButtonBitmap(Win(1), 5, &bitmap);
    SetSoftButtonBitmap(Win(1), 5, &bitmap);   // unchanged: no repaint
    EXPECT_EQ(Painted.size(), 1u);
}

TEST_F(SoftButtonTest, RefusedAllocationShowsMessage54)
{
    // SetUp has already allocated a table, which has to go before an allocation can be refused.
    FreeSoftButtons();
    InstallHostRecorder();
    MemFailAfter = 3;
    EXPECT_EQ(SoftButtonTableAlloc(), 1);
    MemFailAfter = -1;
    ASSERT_EQ(Recorded.Texts.size() + Recorded.Boxes.size(), 1u);
    // A failure partway leaves no half-built table behind, and adding a row without a table is
    // refused with 1.
    EXPECT_EQ(SoftButtons.bx1, nullptr);
    EXPECT_EQ(AddOpButton(Win(1), 1, 0, 0, 1, 1, nullptr, nullptr, 0), 1);
}

TEST(UiFont, HeightFollowsTheScreenWidth)
{
    // 640 still gives 10 and one pixel more gives 11, while half that width gives no less than 10.
    EXPECT_EQ(UiFontHeightFor(640), 10);
    EXPECT_EQ(UiFontHeightFor(641), 11);
    EXPECT_EQ(UiFontHeightFor(320), 10);
}

}   // namespace
