// Numbers typed into the operation panel as a user types them: keys into the box, then Tab.
// A number beyond a box's range is clamped when the box is left, and the box then shows the
// number kept, the one the next run uses, not the text typed; its spin bar moves with it.
// First a table of boxes with their ranges, then a sweep over every box of every panel, whose
// bound boxes are held to the ranges the panels are described with.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "catalogue/panelrows.h"
#include "display/imagelist.h"
#include "opframework/opregistry.h"
#include "opframework/panellogic.h"
#include "opframework/win/oppanel.h"
#include "ops/colour/blur.h"
#include "ops/colour/colourops.h"
#include "ops/generators/generatorops.h"
#include "ops/geometry/geometryops.h"
#include "scene3d/raycast.h"
#include "scene3d/terrainops.h"
#include "services/win/appwin.h"
#include "tests/catalogue/panelboxes.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/programrun.h"

namespace {

FixtureRgb Grey(int32_t x, int32_t y)
{
    return {(uint8_t)(x * 2), (uint8_t)(y * 3), 90};
}

std::string Text(HWND dialog, int id)
{
    char text[600] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

int32_t* ParamOf(int32_t opId, int32_t paramId)
{
    void* value = nullptr;
    int32_t lo, hi;
    if (FindParamEntryRange(FindOpIndex(opId), paramId, &value, &lo, &hi) != 0) return nullptr;
    return (int32_t*)value;
}

// Settings a test moves come back when it ends: the program's settings outlive one start.
std::vector<std::pair<int32_t*, int32_t>> Kept;

void Set(int32_t* v, int32_t value)
{
    Kept.push_back({v, *v});
    *v = value;
}

class PanelTypedTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvpaneltyped")); }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void SetUp() override
    {
        std::string png = std::string(programrun::SettingsFolder()) + "\\photo.png";
        ASSERT_TRUE(programrun::WritePngFixture(png, 120, 80, Grey));
        ASSERT_EQ(programrun::Start("\"" + png + "\""), 1);
        programrun::Pump();
        ASSERT_NE(OpTable, nullptr);
        ASSERT_EQ(ImageCount, 1);
    }
    void TearDown() override
    {
        for (auto i = Kept.rbegin(); i != Kept.rend(); ++i) *i->first = i->second;
        Kept.clear();
        if (OpPanelDialog) DestroyOpPanel();
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
    }
    static void Open(int32_t opId)
    {
        ShowOpControls = 1;
        OpenOpPanel(CurrentOpId, opId);
        programrun::Pump();
    }
    // Into the box as the keyboard types: the box gets the focus, its text is selected, the
    // characters come one by one, then Tab moves on to the next control.
    static void TypeAndTab(int id, const char* text)
    {
        HWND edit = GetDlgItem(OpPanelDialog, id);
        SetFocus(edit);
        programrun::Pump();
        SendMessageA(edit, EM_SETSEL, 0, -1);
        for (const char* c = text; *c; c++) SendMessageA(edit, WM_CHAR, (WPARAM)(unsigned char)*c, 1);
        PostMessageA(edit, WM_KEYDOWN, VK_TAB, 0);
        PostMessageA(edit, WM_KEYUP, VK_TAB, 0);
        programrun::Pump();
    }
};

// The bar's position for a value, as the panel sets it (max - value, held to the bar's range).
int32_t BarFor(HWND bar, int32_t value, int32_t max)
{
    int lo = 0, hi = 0;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    int32_t p = max - value;
    return p < lo ? lo : p > hi ? hi : p;
}

TEST_F(PanelTypedTest, TypedBeyondTheRangeTheBoxShowsTheValueKept)
{
    struct Case {
        int32_t Op, Edit, Bar;
        const char* Typed;
        const char* Shown;      // the box once left, and the value kept
        int32_t* Value;
        int32_t Max;            // the bar's upper end, for its position
    };
    const Case cases[] = {
        {3155, 6033, 6032, "500", "200", &BlurRadius, 200},                  // Blur 0..200
        {3155, 6033, 6032, "-7", "0", &BlurRadius, 200},
        {3155, 6033, 6032, "0150", "150", &BlurRadius, 200},
        {3213, 6013, 6012, "9000", "8000", ParamOf(3213, 15910), 8000},     // Fire's Length types 0..8000
        {3213, 6013, 6012, "5000", "5000", ParamOf(3213, 15910), 8000},
        {3211, 6046, 0, "123456", "99999", &LightningSeed, 0},               // seed boxes
        {3129, 6046, 0, "1001", "1000", ParamOf(3129, 15330), 0},
        {3185, 6033, 6032, "-101", "-100", &HistogramBrightness, 100},       // Histogram's brightness
        {3251, 6033, 6032, "200", "180", ParamOf(3251, 13351), 180},        // Landscape's Y rotation
        {3251, 6033, 6032, "-200", "-179", ParamOf(3251, 13351), 180},
        {3173, 6013, 6012, "50", "100", &EnlargeXSize, 1000},               // Enlarge 100..1000 %
        {3174, 6013, 6012, "150", "100", &ReduceXSize, 100},                // Reduce 1..100 %
        {3214, 6013, 6012, "10000", "9999", ParamOf(3214, 17110), 9999},    // Extend's amount
        {3727, 10102, 0, "250", "100", &PageCurlTransparency, 0},            // Page Curl's transparency
        {3215, 10102, 0, "40", "16", &RayTraceRecursion, 0},                 // Ray Trace's recursion
        {3215, 10102, 0, "-3", "0", &RayTraceRecursion, 0},
        {3192, 10103, 0, "300", "255", &MakeAlphaLevel, 0},                  // alpha levels 0..255
        {3192, 10103, 0, "-4", "0", &MakeAlphaLevel, 0},
        {3726, 10102, 0, "999", "255", &SampledAlphaLevel, 0},
        {3189, 6032, 0, "2000", "1024", nullptr, 0},                         // Remap's palette size
        {3189, 6032, 0, "0", "1", nullptr, 0},
        {3229, 10102, 1094, "300", "255", &TruncateN, 255},                 // Truncate's N 2..255
        {3229, 10102, 1094, "1", "2", &TruncateN, 255},
        {3226, 10102, 1094, "-3", "0", &NLogBase, 255},                     // a minus sign reads as 0
        {3237, 10103, 1095, "20000", "10000", &MeltStartGradient, 10000},   // Melt's gradients
        {3237, 10102, 1094, "-12", "0", &MeltAmount, 999999},
        {3244, 10105, 1129, "300", "255", &RulerNumberColor[0], 255},       // colour fields
        {3244, 10104, 1095, "-9", "0", &RulerStart, 9999},
        {3801, 10102, 0, "0", "1", &StrokeInterval, 0},                      // Stroke's spacing from 1
        {3801, 10116, 0, "120", "100", &StrokeShadowBlend, 0},
    };
    Set(&TruncateLevel, 8);   // N is live
    Set(&RulerNewImage, 0);   // the offset shows as kept
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Op << " box " << c.Edit << " typed " << c.Typed);
        Open(c.Op);
        ASSERT_NE(OpPanelDialog, nullptr);
        TypeAndTab(c.Edit, c.Typed);
        ASSERT_NE(OpPanelDialog, nullptr);
        EXPECT_EQ(Text(OpPanelDialog, c.Edit), c.Shown);
        int32_t kept = c.Value ? *c.Value : (int32_t)RemapFromPalette.Count;
        EXPECT_EQ(std::to_string(kept), c.Shown);
        if (c.Bar) {
            HWND bar = GetDlgItem(OpPanelDialog, c.Bar);
            EXPECT_EQ(GetScrollPos(bar, SB_CTL), BarFor(bar, kept, c.Max));
        }
    }
}

// The DPI and Aspect Ratio boxes keep 1..10000 dots per inch; a negative number is no
// resolution and gives 1, as a text that is no number does.
TEST_F(PanelTypedTest, DpiBoxesShowTheResolutionKept)
{
    const struct {
        int32_t Op, Edit;
        const char* Typed;
        const char* Shown;
        int32_t Num;
    } cases[] = {
        {3756, 6032, "20000", "10000", 10000}, {3756, 6034, "-72", "1", 1}, {3756, 6032, "x", "1", 1},
        {3757, 6032, "150", "150", 150},       {3757, 6034, "99999", "10000", 10000},
    };
    ImageRecord* image = ImageList[0];
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Op << " box " << c.Edit << " typed " << c.Typed);
        Open(c.Op);
        TypeAndTab(c.Edit, c.Typed);
        EXPECT_EQ(Text(OpPanelDialog, c.Edit), c.Shown);
        EXPECT_EQ(c.Edit == 6032 ? image->XResNum : image->YResNum, c.Num);
        EXPECT_EQ(c.Edit == 6032 ? image->XResDen : image->YResDen, 1);
    }
}

// Enlarge's pixel sizes: a negative width is no width (0) and an old width below 1 is 1.
TEST_F(PanelTypedTest, EnlargePixelBoxesShowTheSizesKept)
{
    Open(3173);
    TypeAndTab(6015, "-40");
    EXPECT_EQ(Text(OpPanelDialog, 6015), "0");
    EXPECT_EQ(EnlargeXDim, 0);
    TypeAndTab(6026, "0");
    EXPECT_EQ(Text(OpPanelDialog, 6026), "1");
    EXPECT_EQ(EnlargeOldHeight, 1);
    TypeAndTab(6015, "360");   // 360 of 120 pixels: 300 %, shown beside it
    EXPECT_EQ(Text(OpPanelDialog, 6015), "360");
    EXPECT_EQ(Text(OpPanelDialog, 6013), "300");
    EXPECT_EQ(EnlargeXSize, 300);
}

// Stroke's brush sizes are held to 0.05..9.5.
TEST_F(PanelTypedTest, StrokeSizesShowTheSizeKept)
{
    Set(&StrokeSizeMode, 1);   // both size fields live
    Open(3801);
    TypeAndTab(10103, "12");
    EXPECT_EQ(Text(OpPanelDialog, 10103), "9.500000");
    EXPECT_FLOAT_EQ(StrokeSize1, 9.5f);
    TypeAndTab(10107, "-1");
    EXPECT_EQ(Text(OpPanelDialog, 10107), "0.050000");
    EXPECT_FLOAT_EQ(StrokeSize2, 0.05f);
    TypeAndTab(10107, "2.5");
    EXPECT_EQ(Text(OpPanelDialog, 10107), "2.5");
    EXPECT_FLOAT_EQ(StrokeSize2, 2.5f);
}

// ---- Every box of every panel ----

// The number rows of every operation, kept before the sweep and put back after it.
std::vector<std::pair<void*, int32_t>> KeptRows;

void KeepRows()
{
    KeptRows.clear();
    for (int32_t i = 0; i < OpCount; i++) {
        const OperationDescriptor& d = OpTable[i];
        for (int r = 0; r < OP_PARAM_ROWS && (d.ParamId[r] || d.ParamValue[r]); r++) {
            int32_t kind = d.ParamKind[r];
            if (!d.ParamValue[r] || !(kind == PARAM_INT || kind == PARAM_PLAIN || kind == PARAM_FLOAT || kind == PARAM_COLOR))
                continue;
            int32_t v;
            memcpy(&v, d.ParamValue[r], sizeof v);
            KeptRows.push_back({d.ParamValue[r], v});
        }
    }
}

void RestoreRows()
{
    for (auto& k : KeptRows) memcpy(k.first, &k.second, sizeof k.second);
    KeptRows.clear();
}

// Boxes whose number the panel's fill computes from others (the pixel sizes follow the
// percentages): once left they show their variable, which the fill may then round.
struct ComputedBox {
    int32_t Op, Edit;
    int32_t* Value;
};
const ComputedBox ComputedBoxes[] = {
    {3173, 6015, &EnlargeXDim}, {3173, 6016, &EnlargeOldWidth}, {3173, 6025, &EnlargeYDim},
    {3173, 6026, &EnlargeOldHeight}, {3174, 6015, &ReduceXDim}, {3174, 6025, &ReduceYDim},
};

// Boxes the sweep leaves out, with the reason.
struct LeftOut {
    int32_t Op, Edit;   // Edit 0: every box of the panel
    const char* Why;
};
const LeftOut LeftOutBoxes[] = {
    {3174, 6016, "Reduce reads its old width when New Width is left, not before"},
    {3174, 6026, "Reduce reads its old height when New Height is left, not before"},
    {3801, 10106, "the barrel seed is live only with a layered brush"},
    {3731, 0, "a plug-in's fields are live only with a plug-in chosen"},
    {3136, 0, "Perspective keeps what is typed, unclamped, and its fill moves the outline"},
};

bool IsLeftOut(int32_t op, int32_t edit)
{
    for (const LeftOut& l : LeftOutBoxes)
        if (l.Op == op && (l.Edit == 0 || l.Edit == edit)) return true;
    return false;
}

int32_t* ComputedValue(int32_t op, int32_t edit)
{
    for (const ComputedBox& c : ComputedBoxes)
        if (c.Op == op && c.Edit == edit) return c.Value;
    return nullptr;
}

// The range a bound box takes, as the descriptions of the panels give it; null when none.
const PanelBoxRange* DescribedRange(int32_t op, int32_t edit)
{
    for (const PanelBoxRange& r : PanelBoxRanges)
        if (r.OpId == op && r.Edit == edit) return &r;
    return nullptr;
}

// Two texts that read as the same number (a real shown "%f" against one shown plainly).
bool SameNumber(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    char *endA = nullptr, *endB = nullptr;
    double x = strtod(a.c_str(), &endA), y = strtod(b.c_str(), &endB);
    return endA != a.c_str() && !*endA && endB != b.c_str() && !*endB && x == y;
}

std::vector<int32_t> TypedBoxes(HWND dialog)
{
    std::vector<int32_t> ids;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char kind[16] = "";
        GetClassNameA(c, kind, sizeof kind);
        if (lstrcmpiA(kind, "Edit") || (GetWindowLongA(c, GWL_STYLE) & ES_READONLY)) continue;
        ids.push_back(GetDlgCtrlID(c));
    }
    return ids;
}

// A number above and one below every range, typed into every box that takes typing: once
// left, the box reads as the panel shows the value kept (its fill, run again), and a box
// bound to a variable shows that variable.
TEST_F(PanelTypedTest, EveryBoxOfEveryPanelShowsTheValueKeptOnceLeft)
{
    // The modes that make every box live; typing into one box can switch another off.
    static const struct {
        int32_t* Value;
        int32_t Live;
    } modes[] = {{&TruncateLevel, 8},    {&ScalePercentPriority, 3}, {&ScalePixelPriority, 3}, {&GridPriority, 2},
                 {&TextureClass, 0},     {&BangClass, 0},            {&StrokeRoughness, 5},    {&StrokeFlipMode, 0x14},
                 {&StrokeSizeMode, 1},   {&StrokeRotationMode, 2},   {&RulerNewImage, 0}};
    for (const auto& m : modes) Set(m.Value, m.Live);
    int checked = 0;
    std::set<std::pair<int32_t, int32_t>> typedInto;
    KeepRows();
    for (int32_t i = 0; i < OpCount; i++) {
        int32_t op = OpTable[i].OpId;
        Open(op);
        ASSERT_NE(OpPanelDialog, nullptr) << op;
        for (int32_t id : TypedBoxes(OpPanelDialog)) {
            if (IsLeftOut(op, id)) continue;
            std::string original;
            for (const char* typed : {"9999999", "-9999999", ""}) {
                // Last, the box gets its first text back, and so its setting its value: the
                // settings outlive this test.
                if (!typed[0]) {
                    if (!OpPanelDialog || CurrentOpId != op) Open(op);
                    TypeAndTab(id, original.c_str());
                    break;
                }
                SCOPED_TRACE(testing::Message() << op << " " << OpTable[i].DialogTemplate << " box " << id << " typed " << typed);
                if (!OpPanelDialog || CurrentOpId != op) Open(op);
                ASSERT_NE(OpPanelDialog, nullptr);
                HWND box = GetDlgItem(OpPanelDialog, id);
                if (!IsWindowEnabled(box)) {
                    for (const auto& m : modes) *m.Value = m.Live;
                    Open(op);
                    box = GetDlgItem(OpPanelDialog, id);
                }
                ASSERT_TRUE(IsWindowVisible(box) && IsWindowEnabled(box)) << "a box the sweep cannot type into";
                if (typed[0] == '9') original = Text(OpPanelDialog, id);
                TypeAndTab(id, typed);
                ASSERT_NE(OpPanelDialog, nullptr);
                std::string shown = Text(OpPanelDialog, id);
                if (int32_t* v = ComputedValue(op, id)) {
                    EXPECT_EQ(shown, std::to_string(*v));
                } else {
                    FillOpPanel();
                    EXPECT_PRED2(SameNumber, shown, Text(OpPanelDialog, id)) << "the box and the value kept";
                }
                PanelBinding b = {};
                if (PanelFindEdit(op, id, &b) == 0 && b.Value) {
                    EXPECT_EQ(shown, std::to_string(*b.Value));
                    const PanelBoxRange* range = DescribedRange(op, id);
                    if (!range) {
                        ADD_FAILURE() << "a bound box without a described range";
                    } else {
                        EXPECT_EQ(*b.Value, typed[0] == '-' ? range->Min : range->Max);
                        typedInto.insert({op, id});
                    }
                }
                checked++;
            }
        }
    }
    printf("%d boxes typed into\n", checked / 2);
    RestoreRows();
    // Every described box was found in its panel and typed into.
    for (const PanelBoxRange& range : PanelBoxRanges) {
        if (IsLeftOut(range.OpId, range.Edit)) continue;
        EXPECT_TRUE(typedInto.count({range.OpId, range.Edit})) << range.OpId << " box " << range.Edit << " never typed into";
    }
}

}   // namespace
