// The panel of Melt, the one warp with callbacks of its own, driven by messages as the operation
// panel passes them on: the boxes filled from the settings, the direction radios, typed
// gradients held to 0..10000 and written back, and the scroll bars' bindings.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ops/geometry/geometryops.h"
#include "tests/win/paneldriver.h"

namespace {

TEST(GeometryPanelTest, MeltFillsItsBoxesAndHoldsTypedGradients)
{
    MeltAmount = 50, MeltDirection = 2, MeltStartGradient = 100, MeltEndGradient = 30;
    HWND dialog = Open("MELTDLG", {MeltDialogInit, MeltCommand});
    ASSERT_NE(dialog, nullptr);
    for (int id : {1094, 1095, 1096, 1034, 1035, 1036, 1049}) EXPECT_NE(GetDlgItem(dialog, id), nullptr) << id;
    EXPECT_EQ(Text(dialog, 10102), "50");
    EXPECT_EQ(Text(dialog, 10103), "100");
    EXPECT_EQ(Text(dialog, 10104), "30");
    const struct {
        int Id;
        const char* Text;
    } radios[] = {{1059, "Down"}, {1060, "Up"}, {1061, "Left"}, {1062, "Right"}};
    for (int d = 0; d < 4; d++) {
        EXPECT_EQ(Text(dialog, radios[d].Id), radios[d].Text);
        EXPECT_EQ(Checked(dialog, radios[d].Id), d == 2) << radios[d].Text;
    }
    Click(dialog, 1062);
    EXPECT_EQ(MeltDirection, 3);
    Click(dialog, 1059);
    EXPECT_EQ(MeltDirection, 0);

    // Gradients: held to 0..10000 and the box shows what was kept; a minus sign reads as 0.
    const struct {
        int Edit;
        const char* Typed;
        int32_t* Value;
        int32_t Held;
        const char* Shown;
    } typed[] = {
        {10103, "12000", &MeltStartGradient, 10000, "10000"}, {10104, "99999999999", &MeltEndGradient, 10000, "10000"},
        {10103, "-40", &MeltStartGradient, 0, "-40"},         {10104, "250", &MeltEndGradient, 250, "250"},
        {10103, "10000", &MeltStartGradient, 10000, "10000"},
    };
    for (const auto& t : typed) {
        Type(dialog, t.Edit, t.Typed);
        EXPECT_EQ(*t.Value, t.Held) << t.Typed;
        EXPECT_EQ(Text(dialog, t.Edit), t.Shown) << t.Typed;
    }
    // The amount is read as an unsigned number.
    Type(dialog, 10102, "321");
    EXPECT_EQ(MeltAmount, 321);
    Close(dialog);

    // The scroll bars drive the three values with their edits and ranges.
    const struct {
        int32_t Bar, Edit, Max;
        int32_t* Value;
    } bars[] = {{1094, 10102, 999999, &MeltAmount}, {1095, 10103, 10000, &MeltStartGradient},
                {1096, 10104, 10000, &MeltEndGradient}};
    for (const auto& b : bars) {
        int32_t edit = 0, lo = -1, hi = -1, *value = nullptr;
        MeltParamLookup(b.Bar, &edit, &lo, &hi, &value);
        EXPECT_EQ(edit, b.Edit) << b.Bar;
        EXPECT_EQ(lo, 0) << b.Bar;
        EXPECT_EQ(hi, b.Max) << b.Bar;
        EXPECT_EQ(value, b.Value) << b.Bar;
    }
    int32_t edit = 7, lo = 7, hi = 7, *value = nullptr;
    MeltParamLookup(1097, &edit, &lo, &hi, &value);
    EXPECT_EQ(edit, 7);
    EXPECT_EQ(value, nullptr);
    MeltAmount = 50, MeltDirection = 0, MeltStartGradient = MeltEndGradient = 100;
}

}   // namespace
