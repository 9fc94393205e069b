// Cell records: capturing every kind of parameter, the in-between values per kind (with a
// parameter B lacks and the wrap past the last frame), and writing a record back.
#include <cstring>

#include "animation/imagecell.h"
#include "animation/timeline.h"
#include "animation/trends.h"
#include "opframework/opstate.h"
#include "services/filmstate.h"
#include "tests/animation/animmodel.h"

class CellRecordTest : public AnimModelTest {
protected:
    void SetUp() override
    {
        AnimModelTest::SetUp();
        Params.Radius = 12;
        Params.Amount = 0.5f;
        Params.Tint = 0x000000FF;
        for (int i = 0; i < 4; i++) Params.Colours.Red[i] = (uint8_t)(10 * i);
        Params.Shape[200] = 200;
        snprintf(Params.Caption, sizeof Params.Caption, "hello");
        snprintf(Params.Note, sizeof Params.Note, "a note");
        snprintf(Params.Label, sizeof Params.Label, "label");
        Params.Mode = 3;
    }
};

TEST_F(CellRecordTest, ARecordCapturesEveryKindWhereItBelongs)
{
    OpSettingsRecord* r = NewOpSettingsRecord(TEST_OP_GLOW, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Kind, CELL_OP);
    EXPECT_EQ(r->Interpolate, 1);
    EXPECT_EQ(r->SlotVar[0], &Params.Radius);
    EXPECT_EQ(r->SlotValue[0], 12u);
    float amount;
    memcpy(&amount, &r->SlotValue[1], 4);
    EXPECT_EQ(amount, 0.5f);
    EXPECT_EQ(r->SlotValue[2], 0xFFu);
    EXPECT_EQ(r->PaletteA.Count, 4u);
    EXPECT_EQ(r->PaletteA.Red[3], 30);
    EXPECT_EQ(r->Profiles[0][200], 200);
    EXPECT_STREQ(r->TextA, "hello");
    EXPECT_STREQ(r->TextB, "a note");
    EXPECT_STREQ(r->TextC, "label");
    EXPECT_EQ(r->SlotValue[8], 3u);
    EXPECT_EQ(r->SlotId[6], (uint32_t)CAP_CAPTION);
    EXPECT_EQ(r->SlotKind[6], (uint32_t)PARAM_TEXT1);
    EXPECT_EQ(r->SlotVar[12], nullptr) << "rows without a caption stay empty";
    // An operation that is not registered gives a record without slots.
    OpSettingsRecord* none = NewOpSettingsRecord(4242, 0);
    ASSERT_NE(none, nullptr);
    for (void* var : none->SlotVar) EXPECT_EQ(var, nullptr);
}

TEST_F(CellRecordTest, TextsKeepTheParametersFullLength)
{
    memset(Params.Caption, 'x', sizeof Params.Caption - 1);
    Params.Caption[sizeof Params.Caption - 1] = 0;
    OpSettingsRecord* r = NewOpSettingsRecord(TEST_OP_GLOW, 0);
    EXPECT_EQ(strlen(r->TextA), (size_t)OP_TEXT_PARAM_SIZE - 1);
    memset(Params.Caption, 0, sizeof Params.Caption);
    ApplyOpSettingsRecord(r, 0);
    EXPECT_EQ(strlen(Params.Caption), (size_t)OP_TEXT_PARAM_SIZE - 1);
}

TEST_F(CellRecordTest, TrendsSetTheCapturedValueWhenAsked)
{
    TimeLineCursor = {0, 3, TRACK_OP};
    TrendRecord* t = TrendCreate(&Params.Radius, CAP_RADIUS, 0, 100, 0);
    ASSERT_NE(t, nullptr);
    TrendSetPoint(t, 6, 72);
    TrendEvaluate(t);   // 12 at frame 0 to 72 at frame 6: 42 at frame 3
    OpSettingsRecord* plain = NewOpSettingsRecord(TEST_OP_GLOW, 0);
    EXPECT_EQ(plain->SlotValue[0], 12u);
    EXPECT_EQ(Params.Radius, 12);
    OpSettingsRecord* trended = NewOpSettingsRecord(TEST_OP_GLOW, 1);
    EXPECT_EQ(trended->SlotValue[0], 42u);
    EXPECT_EQ(Params.Radius, 42);
}

// The in-between value of one kind at frame f between A at 2 and B at 6.
static OpSettingsRecord* Between(OpSettingsRecord* a, OpSettingsRecord* b, int32_t fa, int32_t fb, int32_t f)
{
    return TimeLineInterpolateOpValues(a, b, fa, fb, f);
}

TEST_F(CellRecordTest, InBetweenValuesPerKind)
{
    OpSettingsRecord* a = NewOpSettingsRecord(TEST_OP_GLOW, 0);
    OpSettingsRecord* b = NewOpSettingsRecord(TEST_OP_GLOW, 0);
    struct Case {
        int32_t A, B, Fa, Fb;
        int32_t Expect[3];   // frames fa + 1 .. fa + 3
    } ints[] = {
        {10, 30, 2, 6, {15, 20, 25}},
        {30, 10, 2, 6, {25, 20, 15}},
        {0, 7, 0, 3, {2, 4, 7}},
        {-5, 5, 0, 4, {-3, 0, 2}},
    };
    for (const Case& c : ints) {
        a->SlotValue[0] = (uint32_t)c.A, b->SlotValue[0] = (uint32_t)c.B;
        for (int k = 0; k < 3; k++)
            EXPECT_EQ((int32_t)Between(a, b, c.Fa, c.Fb, c.Fa + 1 + k)->SlotValue[0], c.Expect[k]) << c.A << " " << k;
    }
    // A colour byte by byte: 255, 0 toward 0, 255 halfway gives 128, 127.
    a->SlotValue[2] = 0x000000FF, b->SlotValue[2] = 0x0000FF00;
    EXPECT_EQ(Between(a, b, 0, 2, 1)->SlotValue[2], 0x00007F80u);
    // A float through float steps.
    float fa = 1.0f, fb = 2.0f, got;
    memcpy(&a->SlotValue[1], &fa, 4), memcpy(&b->SlotValue[1], &fb, 4);
    memcpy(&got, &Between(a, b, 0, 4, 1)->SlotValue[1], 4);
    EXPECT_EQ(got, 1.25f);
    // Palettes of equal counts blend; of different counts A's stays.
    a->PaletteA.Red[1] = 0, b->PaletteA.Red[1] = 200;
    EXPECT_EQ(Between(a, b, 0, 4, 1)->PaletteA.Red[1], 50);
    b->PaletteA.Count = 8;
    EXPECT_EQ(Between(a, b, 0, 4, 1)->PaletteA.Red[1], 0);
    // Profiles value by value; texts and plain words are A's.
    a->Profiles[0][7] = -100, b->Profiles[0][7] = 100;
    EXPECT_EQ(Between(a, b, 0, 4, 3)->Profiles[0][7], 50);
    snprintf(b->TextA, sizeof b->TextA, "other");
    b->SlotValue[8] = 99;
    EXPECT_STREQ(Between(a, b, 0, 4, 3)->TextA, "hello");
    EXPECT_EQ(Between(a, b, 0, 4, 3)->SlotValue[8], 3u);
}

TEST_F(CellRecordTest, AParameterBLacksKeepsAsValue)
{
    OpSettingsRecord* a = GlowRecord(40);
    OpSettingsRecord* b = GlowRecord(80);
    b->SlotVar[0] = nullptr;   // a record read from a file without that row
    EXPECT_EQ(Between(a, b, 0, 4, 2)->SlotValue[0], 40u);
}

TEST_F(CellRecordTest, DifferentOperationsHoldAsValues)
{
    OpSettingsRecord* a = GlowRecord(40);
    OpSettingsRecord* b = NewOpSettingsRecord(TEST_OP_GLOWING, 0);
    OpSettingsRecord* mid = Between(a, b, 0, 4, 2);
    EXPECT_NE(mid, a);
    EXPECT_EQ(mid->SlotValue[0], 40u);
    EXPECT_EQ(mid->OpId, (uint32_t)TEST_OP_GLOW);
}

// The wrap to a record at frame 0: every kind moves toward B over the frames past the end.
TEST_F(CellRecordTest, TheWrapMovesEveryKindTowardTheFirstRecord)
{
    TimeLineModel.FrameCount = 10;
    OpSettingsRecord* a = GlowRecord(100);   // at frame 6, held to the end
    OpSettingsRecord* b = GlowRecord(20);    // at frame 0
    a->PaletteA.Red[0] = 100, b->PaletteA.Red[0] = 20;
    a->Profiles[0][0] = 100, b->Profiles[0][0] = 20;
    for (int32_t f : {7, 8, 9}) {
        OpSettingsRecord* mid = Between(a, b, 6, 0, f);
        int32_t expect = 100 + (20 - 100) * (f - 6) / 4;
        EXPECT_EQ((int32_t)mid->SlotValue[0], expect) << f;
        EXPECT_EQ(mid->PaletteA.Red[0], expect) << f;
        EXPECT_EQ(mid->Profiles[0][0], expect) << f;
    }
}

TEST_F(CellRecordTest, ApplyingWritesBackAndFollowsThePanel)
{
    OpSettingsRecord* r = NewOpSettingsRecord(TEST_OP_GLOW, 0);
    r->SlotValue[0] = 77;
    r->PaletteA.Red[2] = 222;
    r->PaletteB.Count = 9;   // the variable's count is 4: its palette stays
    r->PaletteB.Red[0] = 99;
    r->Profiles[0][5] = -5;
    snprintf(r->TextC, sizeof r->TextC, "written");
    CurrentOpId = TEST_OP_GLOWING;
    EXPECT_EQ(ApplyOpSettingsRecord(r, 0), 0);
    EXPECT_EQ(CurrentOpId, TEST_OP_GLOW);
    EXPECT_EQ(Params.Radius, 77);
    EXPECT_EQ(Params.Colours.Red[2], 222);
    EXPECT_EQ(Params.Backdrop.Red[0], 0);
    EXPECT_EQ(Params.Shape[5], -5);
    EXPECT_STREQ(Params.Label, "written");
    ApplyOpSettingsRecord(r, 0);
    EXPECT_EQ(Windows.PanelFollows, (std::vector<std::pair<int32_t, int32_t>>{
                                        {TEST_OP_GLOWING, TEST_OP_GLOW}, {TEST_OP_GLOW, TEST_OP_GLOW}}));
    EXPECT_EQ(ApplyOpSettingsRecord(nullptr, 0), 0);
    // A trend of the current level has the last word.
    TrendRecord* t = TrendCreate(&Params.Radius, CAP_RADIUS, 0, 100, 0);
    TrendSetPoint(t, 0, 5);
    TrendSetPoint(t, 6, 5);
    TrendEvaluate(t);
    ApplyOpSettingsRecord(r, 2);
    EXPECT_EQ(Params.Radius, 5);
}

TEST_F(CellRecordTest, KindOfARowByTheOperationsName)
{
    EXPECT_EQ(OpParamKindByName("Glow Test", 5), PARAM_PROFILE0);
    EXPECT_EQ(OpParamKindByName("glowing", 0), PARAM_INT);
    EXPECT_EQ(OpParamKindByName("Flow", 0), 0);
}
