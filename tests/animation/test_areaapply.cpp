// Area cells applied at a frame: restoring into a view of another size, what a restore copies
// and what it leaves, the transitional values taking their trends' values, the mask blend
// when the keys' shapes do not match, and a user's run giving back every setting an object set.
#include <cstring>
#include <string>
#include <vector>

#include "animation/areaapply.h"
#include "animation/runkeep.h"
#include "animation/timeline.h"
#include "animation/trends.h"
#include "areas/areaobject.h"
#include "areas/areasettings.h"
#include "areas/ishape.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "core/memory.h"
#include "display/colorutil.h"
#include "display/displaysettings.h"
#include "display/outline.h"
#include "display/viewtable.h"
#include "opframework/opstate.h"
#include "opframework/runsettings.h"
#include "services/filmstate.h"
#include "services/shellstate.h"
#include "tests/areas/areatest.h"
#include "tests/areas/areatoolsettings.h"

namespace {

class AreaApplyTest : public AreaTest {
protected:
    void SetUp() override
    {
        AreaTest::SetUp();
        AreaAntialias = 0;
        Feathering = 0;
    }
};

AreaObject* Object(int32_t mode, int32_t w, int32_t h, int32_t cx, int32_t cy, int32_t l, int32_t t, int32_t r,
                   int32_t b)
{
    AreaObject* o = (AreaObject*)MemAlloc(sizeof(AreaObject), "area");
    o->RecordKind = 3, o->Mode = (uint16_t)mode, o->Width = w, o->Height = h;
    o->CentreX = cx, o->CentreY = cy, o->Left = l, o->Top = t, o->Right = r, o->Bottom = b;
    o->TranLevel = 255, o->TranGrow = 100, o->Interpolate = 1, o->Roundness = 50;
    o->MagX = o->MagY = 1.0f;
    return o;
}

void SetPoints(AreaObject* o, const std::vector<AreaPoint>& points)
{
    o->Points = (AreaPoint*)MemAlloc((uint32_t)(points.size() * sizeof(AreaPoint)), "apts");
    memcpy(o->Points, points.data(), points.size() * sizeof(AreaPoint));
    o->PointCount = (int32_t)points.size();
}

}  // namespace

TEST_F(AreaApplyTest, RestoringIntoALargerView)
{
    EXPECT_EQ(RestoreAreaObject(Object(AREA_RECT, 640, 480, 320, 240, 220, 190, 420, 290), nullptr, 0), 1);
    ASSERT_EQ(Recorded.Texts.size(), 1u);
    EXPECT_EQ(Recorded.Texts[0], "This TimeLine has been improperly constructed.  It lacks:");
    int32_t view = AddView(1280, 960);
    AreaObject* rect = Object(AREA_RECT, 640, 480, 320, 240, 220, 190, 420, 290);
    ViewOperationBusy = 0;
    ASSERT_EQ(RestoreAreaObject(rect, ViewWindow(view), view), 0);
    EXPECT_EQ(ViewOperationBusy, 0);
    EXPECT_EQ(SelectionCentre[0], 640);
    EXPECT_EQ(SelectionBox[BOX_LEFT], 220 * 1279 / 639);
    EXPECT_EQ(SelectionBox[BOX_RIGHT], 420 * 1279 / 639);
    EXPECT_EQ(MaskWidth, 1280);
    Plane p = MaskPlane();
    EXPECT_EQ(p.At(640, 480), 255);
    EXPECT_EQ(p.At(100, 100), 0);
    EXPECT_EQ(AreaToolMode, AREA_RECT);
    // Freehand points are scaled by the size ratio.
    AreaObject* free = Object(AREA_FREEHAND, 640, 480, 0, 0, 0, 0, 0, 0);
    SetPoints(free, {{320, 100, 0}, {600, 400, 255}, {100, 400, 255}, {320, 100, 255}});
    ASSERT_EQ(RestoreAreaObject(free, ViewWindow(view), view), 0);
    EXPECT_EQ(ImagePointList.X[0], 640);
    EXPECT_EQ(ImagePointList.Y[1], 800);
    EXPECT_EQ(MaskPlane().At(640, 500), 255);
    FreeAreaObject(rect);
    FreeAreaObject(free);
}

TEST_F(AreaApplyTest, WhatARestoreCopiesAndWhatItLeaves)
{
    int32_t view = AddView(64, 48);
    AreaObject* redo = Object(AREA_REDO, 64, 48, 1, 1, 0, 0, 2, 2);
    AreaToolMode = AREA_ELLIPSE;
    ViewOperationBusy = 0;
    EXPECT_EQ(RestoreAreaObject(redo, ViewWindow(view), view), 0);
    EXPECT_EQ(AreaToolMode, AREA_REDO);
    EXPECT_EQ(LastBuiltMode, AREA_REDO);
    EXPECT_EQ(SelectionCentre[0], 0);
    EXPECT_EQ(ViewOperationBusy, 0);
    AreaObject* o = Object(AREA_RECT, 64, 48, 30, 20, 20, 10, 40, 30);
    o->OnHue = 1;
    SplatterNumber = 17;
    TypedTextSet("kept");
    ASSERT_EQ(RestoreAreaObject(o, ViewWindow(view), view), 0);
    EXPECT_EQ(KeyMode, 1);
    EXPECT_EQ(SplatterNumber, 17);   // splatter off: its settings stay
    EXPECT_STREQ(TypedText, "kept");  // no text: the typed text stays
    o->OnHue = 0, o->KeySpace = 1;
    // A text from a time-line file is kept within the typed text's bound.
    std::string longText(6000, 'w');
    o->Text = (char*)MemAlloc((uint32_t)longText.size() + 1, "atxt");
    memcpy(o->Text, longText.c_str(), longText.size() + 1);
    ASSERT_EQ(RestoreAreaObject(o, ViewWindow(view), view), 0);
    EXPECT_EQ(KeyMode, 2);
    EXPECT_EQ(TypedTextLength, 4095);
    EXPECT_EQ(strlen(TypedText), 4095u);
    // A mirrored I-shape comes back with its points mirrored.
    AreaObject* ishape = Object(AREA_ISHAPE, 64, 48, 30, 20, 50, 10, 10, 30);
    SetPoints(ishape, {{0, 0, 0}, {1000, 0, 255}, {500, 1000, 255}, {0, 0, 255}});
    ASSERT_EQ(RestoreAreaObject(ishape, ViewWindow(view), view), 0);
    EXPECT_EQ(ImagePointList.X[0], 50);
    EXPECT_EQ(ImagePointList.X[1], 10);
    EXPECT_EQ(ImagePointList.X[2], 30);
    for (AreaObject* x : {redo, o, ishape}) FreeAreaObject(x);
}

TEST_F(AreaApplyTest, MasksOfUnmatchedKeysAreBlended)
{
    int32_t view = AddView(64, 48);
    AreaObject* a = Object(AREA_RECT, 64, 48, 15, 15, 10, 10, 20, 20);
    AreaObject* b = Object(AREA_ELLIPSE, 64, 48, 45, 30, 35, 20, 55, 40);
    AreaObject* at = InterpolateAreaObjects(a, b, 0, 10, 5);
    ASSERT_EQ(MaskBlendPending, 1);
    ASSERT_EQ(ApplyAreaObjectAtFrame(at, ViewWindow(view), view), 0);
    EXPECT_EQ(MaskBlendPending, 0);
    Plane p = MaskPlane();
    // Boxes 10..20 and the ellipse's 36..54 halfway.
    EXPECT_EQ(SelectionBox[BOX_LEFT], 23);
    EXPECT_EQ(SelectionBox[BOX_TOP], 15);
    EXPECT_EQ(SelectionBox[BOX_RIGHT], 37);
    EXPECT_EQ(SelectionBox[BOX_BOTTOM], 30);
    EXPECT_EQ(p.At(30, 22), 255);
    EXPECT_EQ(p.At(15, 15), 0);
    EXPECT_EQ(p.At(45, 30), 0);
    EXPECT_EQ(SelectionCentre[0], 30);
    FreeAreaObject(a);
    FreeAreaObject(b);
}

// An interpolating object's transitional values and feather take their trends' values at the
// current frame; an object that does not interpolate keeps its own.
TEST_F(AreaApplyTest, InterpolatingObjectsTakeTheTrendsAtTheFrame)
{
    TimeLineModel.FrameCount = 10;
    ASSERT_EQ(TimeLineInit(10), 0);
    TimeLineCursor.Level = 0;
    struct {
        int32_t* Variable;
        uint32_t Id;
        int32_t Upper, Trended;
    } trends[] = {{&TranLevel, 14710, 255, 40}, {&TranEdge, 14720, 100, 30}, {&TranGrow, 14730, 100, 20},
                  {&Feathering, 14731, 255, 7}};
    for (const auto& t : trends) {
        TrendRecord* r = TrendCreate(t.Variable, t.Id, 0, t.Upper, 0);
        ASSERT_NE(r, nullptr);
        TrendSetPoint(r, 0, t.Trended);
        TrendSetPoint(r, 9, t.Trended);
        TrendEvaluate(r);
    }
    TimeLineModel.CurrentFrame = 4;
    int32_t view = AddView(64, 48);
    AreaObject* o = Object(AREA_RECT, 64, 48, 30, 20, 20, 10, 40, 30);
    o->TranEdge = 50, o->Feather = 3;
    ASSERT_EQ(RestoreAreaObject(o, ViewWindow(view), view), 0);
    for (const auto& t : trends) EXPECT_EQ(*t.Variable, t.Trended) << t.Id;
    o->Interpolate = 0;
    ASSERT_EQ(RestoreAreaObject(o, ViewWindow(view), view), 0);
    EXPECT_EQ(TranLevel, 255);
    EXPECT_EQ(TranEdge, 50);
    EXPECT_EQ(TranGrow, 100);
    EXPECT_EQ(Feathering, 3);
    FreeAreaObject(o);
    TrendsFreeAll();
}

// The two hands differ in every field of the area tools' record, so that a field a run leaves
// behind shows in the comparison of the test below, a field added to the record later too.
TEST_F(AreaApplyTest, TheTwoHandsOfAreaToolSettingsDifferInEveryField)
{
    std::vector<std::string> hands[2];
    for (int cell = 0; cell < 2; cell++) {
        SetAreaToolSettings(cell == 1);
        PointListFree(&IShapeTemplate);
        AddShapePoint(cell ? 0 : 100, cell ? 0 : 100, 0);
        for (int32_t i = 0; i < AreaToolStateFields.Count; i++) {
            char value[512];
            RecordFieldText(&AreaToolStateFields, i, &AreaToolState, value, (int32_t)sizeof value);
            hands[cell].push_back(value);
        }
    }
    for (int32_t i = 0; i < AreaToolStateFields.Count; i++)
        EXPECT_NE(hands[0][(size_t)i], hands[1][(size_t)i]) << AreaToolStateFields.Fields[i].Name << " is the same in both hands";
    PointListFree(&IShapeTemplate);
}

// An I-shape object keyed with settings of its own (its outline among them) and applied by a
// run the user started: the restore puts every setting the object carries into the area tools,
// and the run's end gives every one of them back as the user had it, the user's outline too.
TEST_F(AreaApplyTest, AUserRunGivesBackEverySettingAnObjectSets)
{
    const int32_t view = AddView(64, 48);
    auto outline = [](const std::vector<AreaPoint>& points) {
        PointListFree(&IShapeTemplate);
        for (const AreaPoint& p : points) AddShapePoint(p.X, p.Y, p.Flag);
    };
    SetAreaToolSettings(true);
    outline({{0, 0, 0}, {1000, 0, 255}, {500, 1000, 255}, {0, 0, 255}});
    MaskWidth = 64, MaskHeight = 48;
    const int32_t box[4] = {10, 8, 50, 40};
    for (int i = 0; i < 4; i++) SelectionBox[i] = box[i];
    UpdateSelectionRadii();
    SelectionCentre[0] = 30, SelectionCentre[1] = 24;
    AreaObject* cell = CreateAreaObject(AREA_ISHAPE);
    ASSERT_NE(cell, nullptr);
    const std::string cells = AreaToolSettingsText();
    SetAreaToolSettings(false);
    outline({{100, 100, 0}, {900, 100, 255}, {900, 900, 255}, {100, 900, 255}, {100, 100, 255}});
    const std::string users = AreaToolSettingsText();
    ASSERT_NE(users, cells);
    UserRunKeep keep = {};
    UserRunBegin(&keep);
    EXPECT_EQ(IShapeTemplate.Count, 0) << "the run starts with none of the user's outline in its way";
    ASSERT_EQ(RestoreAreaObject(cell, ViewWindow(view), view), 0);
    EXPECT_EQ(AreaToolSettingsText(), cells);
    UserRunEnd(&keep);
    EXPECT_EQ(AreaToolSettingsText(), users);
    FreeAreaObject(cell);
    PointListFree(&IShapeTemplate);
}
