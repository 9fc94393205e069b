// The area object dialogs' model: what a typed value in the detail page becomes, the text
// fields and the key method radios.
#include <cstring>
#include <string>

#include "areas/areadetail.h"
#include "areas/areaobject.h"
#include "areas/selection.h"
#include "core/memory.h"
#include "tests/areas/areacell.h"
#include "tests/coreutil.h"

namespace {

class AreaCellTest : public AreaDialogTest {};

std::string Shown(const AreaObject* o, int32_t control)
{
    char text[128];
    AreaDetailFieldText(o, control, text, sizeof text);
    return text;
}

TEST_F(AreaCellTest, TypedValuesAreHeldToTheirRanges)
{
    const struct {
        int32_t Control;
        const char* Typed;
        const char* Kept;
    } cases[] = {
        {6033, "0", "1"},               // Width
        {6033, "", "1"},                // no number counts as 0, then clamped
        {6035, "2000000", "1000000"},   // Height
        {6046, "2000000", "1000000"},   // Centre X
        {6049, "-3000000", "-1000000"},
        {6046, "-17", "-17"},
        {6142, "400", "360"},           // Range R
        {6144, "400", "255"},           // Range G
        {6132, "-1", "0"},              // Key red
        {6112, "abc", "0"},             // Level
        {6120, "999", "200"},           // Feather
        {6162, "-5", "0"},              // Roundness
        {6122, "250", "100"},           // Points
        {6192, "0", "1"},               // Splatter number
        {6194, "-4", "0"},              // Seed
        {6596, "5000000", "100000"},    // Size
        {6124, "2.5", " 2.50"},         // Width scale
        {6124, "wide", " 2.50"},        // no number: unchanged
        {6126, "-90", "-90.00"},        // Rotation
        {6056, "12", "12"},             // X1 of a box is Left
    };
    AreaObject* o = NewObject(AREA_RECT);
    for (const auto& c : cases) {
        EXPECT_EQ(AreaDetailCommit(o, c.Control, c.Typed), 0) << c.Control;
        EXPECT_EQ(Shown(o, c.Control), c.Kept) << c.Control << " " << c.Typed;
    }
    EXPECT_EQ(o->Width, 1);
    EXPECT_EQ(o->RangeRed, 360);
    EXPECT_EQ(o->Left, 12);
    EXPECT_EQ(AreaDetailCommit(o, 6012, "3"), 1);   // the Method list is no edit
    EXPECT_EQ(AreaDetailCommit(nullptr, 6033, "3"), 1);
    FreeAreaObject(o);
    EXPECT_EQ(ClampField(-1, 0, 9), 0);
    EXPECT_EQ(ClampField(10, 0, 9), 9);
}

TEST_F(AreaCellTest, FontPositionIsTheTextOrigin)
{
    AreaObject* o = NewObject(AREA_FONT);
    o->Left = 1, o->Top = 2, o->TextX = 30, o->TextY = 40;
    EXPECT_EQ(Shown(o, 6056), "30");
    EXPECT_EQ(Shown(o, 6059), "40");
    AreaDetailCommit(o, 6056, "55");
    EXPECT_EQ(o->TextX, 55);
    EXPECT_EQ(o->Left, 1);
    o->Mode = AREA_ELLIPSE;   // the method changed: the edits show the box again
    EXPECT_EQ(Shown(o, 6056), "1");
    FreeAreaObject(o);
}

TEST_F(AreaCellTest, TextsStayWithinTheirFieldsAndBlocks)
{
    AreaObject* o = NewObject(AREA_ISHAPE);
    std::string longName(80, 'n');
    AreaDetailCommit(o, 6022, longName.c_str());
    EXPECT_EQ(strlen(o->ShapeName), 37u);
    AreaDetailCommit(o, 6172, longName.c_str());
    EXPECT_EQ(strlen(o->FontFace), 31u);
    // No text block: nothing is stored and the edit shows an empty text.
    AreaDetailCommit(o, 6182, "hello");
    EXPECT_EQ(o->Text, nullptr);
    EXPECT_EQ(Shown(o, 6182), "");
    // A text block smaller than the field's length keeps what fits.
    o->Text = (char*)MemAlloc(8, "atxt");
    std::string longText(200, 't');
    AreaDetailCommit(o, 6182, longText.c_str());
    EXPECT_EQ(strlen(o->Text), 7u);
    FreeAreaObject(o);
    // A snapshot's block holds the field's 101 characters.
    AreaObject* fresh = CreateAreaObject(AREA_FONT);
    ASSERT_NE(fresh, nullptr);
    AreaDetailCommit(fresh, 6182, longText.c_str());
    EXPECT_EQ(strlen(fresh->Text), 101u);
    FreeAreaObject(fresh);
}

TEST_F(AreaCellTest, KeyMethodRadios)
{
    AreaObject* o = NewObject(AREA_KEY);
    const struct {
        int32_t Method;
        uint16_t OnHue, KeySpace;
    } steps[] = {{KEY_METHOD_SPACE, 0, 1}, {KEY_METHOD_RGB, 0, 0}, {KEY_METHOD_HUE, 1, 0}, {KEY_METHOD_SPACE, 0, 1}};
    for (const auto& s : steps) {
        SetAreaKeyMethod(o, s.Method);
        EXPECT_EQ(o->OnHue, s.OnHue) << s.Method;
        EXPECT_EQ(o->KeySpace, s.KeySpace) << s.Method;
    }
    FreeAreaObject(o);
}

}  // namespace
