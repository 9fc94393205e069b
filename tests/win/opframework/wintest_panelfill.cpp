// Every operation's panel shows the values its next run will use, every edit of it shows a
// number or a text unless it is listed as empty on purpose, and a focus passing through its
// controls writes nothing back: one run of the program sweeps all operations with settings
// moved off their start values; then the commands that used to copy a shown value back.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/image.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "opframework/panellogic.h"
#include "opframework/win/oppanel.h"
#include "catalogue/panelrows.h"
#include "catalogue/win/cataloguewin.h"
#include "ops/generators/generatorops.h"
#include "ops/geometry/geometryops.h"
#include "scene3d/raycast.h"
#include "scene3d/raytrace.h"
#include "scene3d/terrainops.h"
#include "scripting/opkeywords.h"
#include "scripting/scriptops.h"
#include "ops/operationsettings.h"
#include "services/settingsrows.h"
#include "services/win/appwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/programrun.h"

namespace {

const int32_t Width = 120, Height = 80;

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

std::vector<int32_t> ControlIds(HWND dialog)
{
    std::vector<int32_t> ids;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ids.push_back(GetDlgCtrlID(c));
    return ids;
}

// A value in min..max other than v: the next one up, or down at the top.
int32_t Other(int32_t v, int32_t lo, int32_t hi)
{
    if (hi <= lo) return lo;
    if (v < lo || v > hi) return lo;
    return v < hi ? v + 1 : v - 1;
}

int32_t* ParamOf(int32_t opId, int32_t paramId)
{
    void* value = nullptr;
    int32_t lo, hi;
    if (!paramId || FindParamEntryRange(FindOpIndex(opId), paramId, &value, &lo, &hi) != 0) return nullptr;
    return (int32_t*)value;
}

template <typename Fn>
void ForEachRow(int32_t opId, Fn fn)
{
    PanelCommandRow rows[PANEL_COMMAND_ROWS];
    int32_t count = PanelCommandRowsOf(opId, rows, PANEL_COMMAND_ROWS);
    for (int32_t i = 0; i < count; i++) fn(rows[i]);
}

int32_t* RowTarget(const PanelCommandRow& row)
{
    return row.Value ? (int32_t*)row.Value : ParamOf(row.OpId, row.Param[0]);
}

// Settings the tests move are put back when each test ends: the program's settings outlive
// one test's run of it.
std::vector<std::pair<void*, std::string>> Kept;

void Keep(void* p, size_t n)
{
    if (p) Kept.push_back({p, std::string((const char*)p, n)});
}

void PutBack()
{
    for (auto i = Kept.rbegin(); i != Kept.rend(); ++i) memcpy(i->first, i->second.data(), i->second.size());
    Kept.clear();
}

// The edits that show a setting without a slider row or a command kind of their own.
struct NumberEdit {
    int32_t OpId, Edit;
    int32_t* Value;
};
const NumberEdit NumberEdits[] = {
    {3215, 10102, &RayTraceRecursion},
    {3727, 10102, &PageCurlTransparency},
    {3216, 10107, &JuliaPaletteOffset},
    {3217, 10107, &MandelbrotPaletteOffset},
};
struct TextEdit {
    int32_t OpId, Edit;
    char* Value;
    size_t Size;
    const char* Set;
};
const TextEdit TextEdits[] = {
    {3701, 10102, ParticleSystem, sizeof ParticleSystem, "C:\\systems\\storm.psy"},
    {3215, 10103, RayTracePath, SETTINGS_OP_TEXT, "C:\\scenes"},
    {3215, 10104, RayTraceFile, SETTINGS_OP_TEXT, "harbour.l3d"},
    {3231, 10102, TransitionFileName, OP_TEXT_PARAM_SIZE, "wipe.tcf"},
    {3231, 10104, TransitionFolder, OP_TEXT_PARAM_SIZE, "C:\\transitions"},
    {3124, 10102, ScriptName, OP_TEXT_PARAM_SIZE, "frames.lvs"},
    {3124, 10104, ScriptFolder, OP_TEXT_PARAM_SIZE, "C:\\scripts"},
};

// The edits that stay empty when their panel opens, and why; every other edit shows a number
// or a text. Edit 0: every edit of the panel.
const struct {
    int32_t OpId, Edit;
    const char* Why;
} EmptyEdits[] = {
    {3801, 10104, "the displacement seed is off while Roughness is 0"},
    {3801, 10106, "the barrel seed is off without a layered brush"},
    {3801, 10112, "the flip seed is off without a random flip"},
    {3731, 0, "a plug-in's fields are empty until a plug-in is chosen"},
};

bool EmptyOnPurpose(int32_t op, int32_t edit)
{
    for (const auto& e : EmptyEdits)
        if (e.OpId == op && (e.Edit == 0 || e.Edit == edit)) return true;
    return false;
}

// Every edit of the panel that is empty and not meant to be, as "id id ...".
std::string EmptyEditsOf(HWND dialog, int32_t op)
{
    std::string empty;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char kind[16] = "";
        GetClassNameA(c, kind, sizeof kind);
        if (lstrcmpiA(kind, "Edit") || GetWindowTextLengthA(c) > 0 || EmptyOnPurpose(op, GetDlgCtrlID(c))) continue;
        empty += std::to_string(GetDlgCtrlID(c)) + " ";
    }
    return empty;
}

// What the operation will run with: its parameter rows, the variables its controls are bound
// to, and the resolution of the open image.
std::string Snapshot(int32_t opId, const std::vector<int32_t*>& bound)
{
    std::string s;
    const OperationDescriptor& d = OpTable[FindOpIndex(opId)];
    for (int r = 0; r < OP_PARAM_ROWS && (d.ParamId[r] || d.ParamValue[r]); r++) {
        const void* v = d.ParamValue[r];
        if (!v) continue;
        int32_t kind = d.ParamKind[r];
        if (kind == PARAM_TEXT1 || kind == PARAM_TEXT2 || kind == PARAM_TEXT3)
            s += std::string((const char*)v, strnlen((const char*)v, OP_TEXT_PARAM_SIZE)) + "|";
        else if (kind == PARAM_INT || kind == PARAM_PLAIN || kind == PARAM_FLOAT || kind == PARAM_COLOR)
            s += std::string((const char*)v, 4) + "|";
    }
    for (int32_t* v : bound) s += std::to_string(*v) + ",";
    for (const TextEdit& t : TextEdits) s += std::string(t.Value) + "|";
    const ImageRecord* image = ImageList[0];
    s += std::to_string(image->XResNum) + "/" + std::to_string(image->XResDen) + "," +
         std::to_string(image->YResNum) + "/" + std::to_string(image->YResDen);
    return s;
}

class PanelFillTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvpanelfill"));
    }
    static void TearDownTestSuite()
    {
        programrun::EndSuite();
    }
    void SetUp() override
    {
        std::string png = std::string(programrun::SettingsFolder()) + "\\photo.png";
        ASSERT_TRUE(programrun::WritePngFixture(png, Width, Height, Grey));
        ASSERT_EQ(programrun::Start("\"" + png + "\""), 1);
        programrun::Pump();
        ASSERT_NE(OpTable, nullptr);
        ASSERT_EQ(ImageCount, 1);
        // A PNG reads as 72 dots per inch kept as 7200/100.
        ASSERT_EQ(ImageList[0]->XResNum, 7200);
        ASSERT_EQ(ImageList[0]->XResDen, 100);
        // The texts the Author, Copyright and Annotation panels show.
        ImageRecord* image = ImageList[0];
        snprintf(image->Author, sizeof image->Author, "%s", "A. Painter");
        snprintf(image->Copyright, sizeof image->Copyright, "%s", "(c) A. Painter");
        ASSERT_EQ(ImageAllocAnnotation(image, 64), 0);
        snprintf(image->Annotation, 64, "%s", "harbour at dusk");
    }
    void TearDown() override
    {
        PutBack();
        if (OpPanelDialog) DestroyOpPanel();
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
    }
    static void Open(int32_t opId)
    {
        ShowOpControls = 1;
        OpenOpPanel(CurrentOpId, opId);
        programrun::Pump();
        ASSERT_NE(OpPanelDialog, nullptr) << opId;
    }
    // The focus moves on as the Tab key moves it, once round every control.
    static void TabThrough()
    {
        size_t n = ControlIds(OpPanelDialog).size();
        SetFocus(OpPanelDialog);
        for (size_t i = 0; i < n + 1 && OpPanelDialog; i++) {
            SendMessageA(OpPanelDialog, WM_NEXTDLGCTL, 0, FALSE);
            programrun::Pump();
        }
    }
    static void FocusInAndOut(int32_t id)
    {
        HWND edit = GetDlgItem(OpPanelDialog, id);
        ASSERT_NE(edit, nullptr);
        SetFocus(edit);
        programrun::Pump();
        SetFocus(GetDlgItem(OpPanelDialog, 799) ? GetDlgItem(OpPanelDialog, 799) : OpPanelDialog);
        programrun::Pump();
    }
};

// What one operation's panel must show; filled before the panel opens.
struct Expectations {
    std::vector<int32_t*> Bound;                              // for the snapshot
    std::vector<std::pair<int32_t, int32_t*>> Numbers;        // edit shows the value
    std::vector<std::pair<int32_t, float*>> Reals;            // edit shows "%f"
    std::vector<std::pair<int32_t, int32_t*>> Checks;         // box ticked = value non-zero
    std::vector<std::pair<int32_t, int32_t*>> Inverse;        // box ticked = value zero
    std::vector<std::pair<int32_t, std::pair<int32_t*, int32_t>>> Radios;   // ticked = value is K
};

// Moves every setting the panel's controls are bound to off its value and notes what the
// controls must show.
Expectations MoveSettings(int32_t op, const std::set<int32_t>& controls)
{
    Expectations e;
    const OperationDescriptor& d = OpTable[FindOpIndex(op)];
    std::set<int32_t*> moved;
    auto move = [&](int32_t* v, int32_t lo, int32_t hi) {
        if (!v || moved.count(v)) return;
        moved.insert(v);
        Keep(v, sizeof *v);
        e.Bound.push_back(v);
        *v = Other(*v, lo, hi);
    };
    // Numeric rows, by the slots of their own or the catalogue's rows.
    for (int32_t id : controls) {
        PanelBinding b = {};
        int32_t edit = id;
        if (d.Panel.EditLookup) {
            d.Panel.EditLookup(id, &b.Bar, &b.Min, &b.Max, &b.Value);
        } else if (d.Panel.ParamLookup) {
            d.Panel.ParamLookup(id, &edit, &b.Min, &b.Max, &b.Value);   // by its bar
        } else if (PanelFindEdit(op, id, &b) != 0) {
            continue;
        }
        if (!b.Value || !edit || !controls.count(edit)) continue;
        move(b.Value, b.Min, b.Max);
        e.Numbers.push_back({edit, b.Value});
    }
    for (const NumberEdit& n : NumberEdits) {
        if (n.OpId != op || !controls.count(n.Edit)) continue;
        move(n.Value, 1, 9);
        e.Numbers.push_back({n.Edit, n.Value});
    }
    // Switches and choices, by the command rows that store them.
    std::map<int32_t*, std::vector<std::pair<int32_t, int32_t>>> radios;
    ForEachRow(op, [&](const PanelCommandRow& row) {
        if (!controls.count(row.Control)) return;
        int32_t* v = nullptr;
        switch (row.Kind) {
        case PCK_CHECK:
        case PCK_INVERSE:
            v = RowTarget(row);
            if (!v) return;
            if (!moved.count(v)) {
                moved.insert(v);
                Keep(v, sizeof *v);
                e.Bound.push_back(v);
                *v = *v ? 0 : 1;
            }
            (row.Kind == PCK_CHECK ? e.Checks : e.Inverse).push_back({row.Control, v});
            break;
        case PCK_RADIO:
        case PCK_RADIO_ALWAYS:
            if ((v = RowTarget(row))) radios[v].push_back({row.Control, row.K});
            break;
        case PCK_UNSIGNED:
            if (row.Value) {
                move((int32_t*)row.Value, 1, 9);
                e.Numbers.push_back({row.Control, (int32_t*)row.Value});
            }
            break;
        case PCK_FLOAT:
            if (row.Value) {
                Keep(row.Value, sizeof(float));
                *(float*)row.Value = 1.25f;
                e.Reals.push_back({row.Control, (float*)row.Value});
            }
            break;
        }
    });
    for (auto& r : radios) {
        int32_t* v = r.first;
        if (!moved.count(v)) {
            moved.insert(v);
            Keep(v, sizeof *v);
            e.Bound.push_back(v);
            for (auto& c : r.second)
                if (c.second != *v) *v = c.second;   // the last choice that is not the current one
        }
        for (auto& c : r.second) e.Radios.push_back({c.first, {v, c.second}});
    }
    for (const TextEdit& t : TextEdits) {
        if (t.OpId != op) continue;
        Keep(t.Value, t.Size);
        snprintf(t.Value, t.Size, "%s", t.Set);
    }
    return e;
}

TEST_F(PanelFillTest, EveryPanelShowsItsSettingsAndTabbingThroughWritesNothing)
{
    ASSERT_EQ(OpCount, OP_CATALOGUE_COUNT);
    for (int32_t i = 0; i < OpCount; i++) {
        int32_t op = OpTable[i].OpId;
        SCOPED_TRACE(testing::Message() << op << " " << OpTable[i].DialogTemplate);
        Open(op);
        std::vector<int32_t> ids = ControlIds(OpPanelDialog);
        std::set<int32_t> controls(ids.begin(), ids.end());
        Expectations e = MoveSettings(op, controls);
        Open(op);
        HWND dialog = OpPanelDialog;

        for (auto& n : e.Numbers) {
            HWND item = GetDlgItem(dialog, n.first);
            if (!IsWindowVisible(item) || !IsWindowEnabled(item)) continue;   // a field its mode does not use
            // Ruler's offset does not apply to a band drawn into a new image: it shows 0 then.
            int32_t shown = op == 3244 && n.first == 10103 && RulerNewImage == 1 ? 0 : *n.second;
            EXPECT_EQ(Text(dialog, n.first), std::to_string(shown)) << "edit " << n.first;
        }
        for (auto& r : e.Reals) {
            char want[64];
            snprintf(want, sizeof want, "%f", *r.second);
            EXPECT_EQ(Text(dialog, r.first), want) << "edit " << r.first;
        }
        for (auto& c : e.Checks) {
            if (!IsWindowEnabled(GetDlgItem(dialog, c.first))) continue;
            EXPECT_EQ(IsDlgButtonChecked(dialog, c.first) == BST_CHECKED, *c.second != 0) << "check " << c.first;
        }
        for (auto& c : e.Inverse)
            EXPECT_EQ(IsDlgButtonChecked(dialog, c.first) == BST_CHECKED, *c.second == 0) << "check " << c.first;
        for (auto& r : e.Radios)
            EXPECT_EQ(IsDlgButtonChecked(dialog, r.first) == BST_CHECKED, *r.second.first == r.second.second)
                << "radio " << r.first;
        for (const TextEdit& t : TextEdits) {
            if (t.OpId != op) continue;
            EXPECT_EQ(Text(dialog, t.Edit), t.Set) << "edit " << t.Edit;
        }
        if (op == 3756 || op == 3757) {
            EXPECT_EQ(Text(dialog, 6032), "72");
            EXPECT_EQ(Text(dialog, 6034), "72");
        }
        EXPECT_EQ(EmptyEditsOf(dialog, op), "") << "edits that show nothing";

        std::string before = Snapshot(op, e.Bound);
        TabThrough();
        ASSERT_NE(OpPanelDialog, nullptr);
        EXPECT_EQ(Snapshot(op, e.Bound), before) << "a setting changed while the focus went round";
    }
}

// Clicking into the system's file field and leaving it keeps the path the next run reads.
TEST_F(PanelFillTest, ParticlesFileShownAndKeptWhenTheFocusPasses)
{
    Keep(ParticleSystem, sizeof ParticleSystem);
    snprintf(ParticleSystem, sizeof ParticleSystem, "%s", "C:\\systems\\storm.psy");
    Open(3701);
    EXPECT_EQ(Text(OpPanelDialog, 10102), "C:\\systems\\storm.psy");
    FocusInAndOut(10102);
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(10102, EN_KILLFOCUS), (LPARAM)GetDlgItem(OpPanelDialog, 10102));
    programrun::Pump();
    EXPECT_STREQ(ParticleSystem, "C:\\systems\\storm.psy");
    // Typing still takes.
    HWND field = GetDlgItem(OpPanelDialog, 10102);
    SendMessageA(field, EM_SETSEL, 0, -1);
    SendMessageA(field, EM_REPLACESEL, TRUE, (LPARAM) "C:\\systems\\rain.psy");
    programrun::Pump();
    EXPECT_STREQ(ParticleSystem, "C:\\systems\\rain.psy");
}

// A 72 dpi image kept as 7200/100 shows 72, and keeps its fraction when the boxes are passed
// through, its image is chosen again or "Square" is pressed; a typed number is stored.
TEST_F(PanelFillTest, DpiOfAFractionShownAndKept)
{
    ImageRecord* image = ImageList[0];
    for (int32_t op : {3756, 3757}) {
        SCOPED_TRACE(op);
        image->XResNum = image->YResNum = 7200;
        image->XResDen = image->YResDen = 100;
        Open(op);
        EXPECT_EQ(Text(OpPanelDialog, 6032), "72");
        EXPECT_EQ(Text(OpPanelDialog, 6034), "72");
        FocusInAndOut(6032);
        FocusInAndOut(6034);
        EXPECT_EQ(image->XResNum, 7200);
        EXPECT_EQ(image->XResDen, 100);
        EXPECT_EQ(image->YResNum, 7200);
        EXPECT_EQ(image->YResDen, 100);
        SendDlgItemMessageA(OpPanelDialog, 388, CB_SETCURSEL, 0, 0);
        SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(388, CBN_SELCHANGE), (LPARAM)GetDlgItem(OpPanelDialog, 388));
        programrun::Pump();
        EXPECT_EQ(Text(OpPanelDialog, 6032), "72");
        EXPECT_EQ(Text(OpPanelDialog, 6034), "72");
    }
    // Aspect Ratio is open: Square makes the height's resolution the width's fraction.
    image->YResNum = 300;
    image->YResDen = 1;
    SendDlgItemMessageA(OpPanelDialog, 6014, BM_CLICK, 0, 0);
    programrun::Pump();
    EXPECT_EQ(image->XResNum, 7200);
    EXPECT_EQ(image->XResDen, 100);
    EXPECT_EQ(image->YResNum, 7200);
    EXPECT_EQ(image->YResDen, 100);
    EXPECT_EQ(Text(OpPanelDialog, 6034), "72");
    // Typing a new X resolution stores it; Y keeps its fraction.
    HWND x = GetDlgItem(OpPanelDialog, 6032);
    SetFocus(x);
    programrun::Pump();
    SendMessageA(x, EM_SETSEL, 0, -1);
    SendMessageA(x, EM_REPLACESEL, TRUE, (LPARAM) "150");
    SetFocus(GetDlgItem(OpPanelDialog, 799));
    programrun::Pump();
    EXPECT_EQ(image->XResNum, 150);
    EXPECT_EQ(image->XResDen, 1);
    EXPECT_EQ(image->YResNum, 7200);
    EXPECT_EQ(image->YResDen, 100);
}

// Landscape's switches show their settings, so one click turns one off.
TEST_F(PanelFillTest, LandscapeSwitchesShownAndOneClickToggles)
{
    struct Case {
        int32_t Control;
        int32_t* Value;
    } const cases[] = {
        {1000, &LandscapeGouraud}, {1001, &LandscapeShadows}, {1003, &LandscapeOverSky},
        {1002, ParamOf(3251, 13372)}, {6011, ParamOf(3251, 13350)}, {6013, ParamOf(3251, 13361)},
        {6015, ParamOf(3251, 13365)}, {6017, ParamOf(3251, 13367)}, {6019, ParamOf(3251, 13368)},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.Value, nullptr) << c.Control;
        Keep(c.Value, sizeof *c.Value);
        *c.Value = 1;
    }
    Open(3251);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Control);
        EXPECT_EQ(IsDlgButtonChecked(OpPanelDialog, c.Control), BST_CHECKED);
        SendDlgItemMessageA(OpPanelDialog, c.Control, BM_CLICK, 0, 0);
        programrun::Pump();
        EXPECT_EQ(*c.Value, 0);
    }
}

// A script keyword that sets the current operation's values shows them in its open panel.
TEST_F(PanelFillTest, ScriptValuesShowInTheOpenPanel)
{
    Keep(ParamOf(3181, OpTable[FindOpIndex(3181)].ParamId[0]), sizeof(int32_t));
    Open(3181);
    ScriptValue amount = {};
    ScriptValue result = {};
    ScriptResultDouble(&amount, 37);
    RunOpKeyword("CONTRAST", 1, &amount, &result);
    programrun::Pump();
    ASSERT_NE(OpPanelDialog, nullptr);
    EXPECT_EQ(Text(OpPanelDialog, 6033), "37");
    ReleaseValueStorage(&amount);
    ReleaseValueStorage(&result);
}

}   // namespace
