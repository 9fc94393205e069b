// Named colours: reading "colorset.ini" (missing keys, the "-" mark, every model, lower case,
// cut and broken values), writing each model's form and the stale keys after the last, the
// nearest colour with its grey rule and cache, the list operations and their failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "paletteeditor/namedcolors.h"
#include "paletteeditor/palmodel.h"
#include "tests/paletteeditor/palfake.h"

namespace {

// Drives the named colour list through the fake host: the tests fill PalFake.Colors or set
// FailAfter, call the library, then compare the list, the messages and the stored keys. ListNow
// flattens the live list into Named records, with the model number and the RGB each value converts
// to, so that whole lists can be checked against tables. Tests that loop over cases reinstall the
// host where a case needs a fresh one, and the fixture checks after each test that no block is
// left.
struct Named {
    std::string Name;
    int Model, R, G, B;
};

// An absent list gives an empty vector, the same as a list without items. The top byte of a value
// is its model; NamedColorRgb converts the rest.
std::vector<Named> ListNow(void)
{
    std::vector<Named> out;
    for (NamedColorItem* item = ColorList ? ColorList->First : nullptr; item; item = item->Next) {
        int32_t r, g, b;
        NamedColorRgb(item->Value, &r, &g, &b);
        out.push_back({item->Text, (int)(item->Value >> 24), r, g, b});
    }
    return out;
}

// The caller passes its own line, since a failure in here would otherwise point only at this
// helper.
void ExpectList(const std::vector<Named>& expected, int line)
{
    std::vector<Named> got = ListNow();
    // Guards the indexing below. It leaves only this helper, so the calling test carries on after
    // a mismatch in size.
    ASSERT_EQ(got.size(), expected.size()) << "line " << line;
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_EQ(got[i].Name, expected[i].Name) << "line " << line << " item " << i;
        EXPECT_EQ(got[i].Model, expected[i].Model) << "line " << line << " item " << i;
        EXPECT_EQ(got[i].R, expected[i].R) << "line " << line << " item " << i;
        EXPECT_EQ(got[i].G, expected[i].G) << "line " << line << " item " << i;
        EXPECT_EQ(got[i].B, expected[i].B) << "line " << line << " item " << i;
    }
}

// The list in the links both ways.
void ExpectLinked(void)
{
    // Walks forward by Next and checks each Prev against the item just left, so the first item
    // must have a null Prev. At the end the last item seen must be the list's Last and the steps
    // must match ColorListCount; with no list both sides are null and zero.
    int32_t n = 0;
    NamedColorItem* last = nullptr;
    for (NamedColorItem* item = ColorList ? ColorList->First : nullptr; item; item = item->Next, n++) {
        EXPECT_EQ(item->Prev, last);
        last = item;
    }
    EXPECT_EQ(ColorList ? ColorList->Last : nullptr, last);
    EXPECT_EQ(ColorListCount(), n);
}

// The order counts: Red, Green and Blue are stored as Col1 to Col3 and found as indexes 0 to 2.
const std::vector<Named> Defaults = {{"Red", 0, 255, 0, 0}, {"Green", 0, 0, 255, 0}, {"Blue", 0, 0, 0, 255}};

}  // namespace

class NamedColorTest : public PalTest {};

// Keys are read from Col1 upwards, and the first missing, dashed or too short value ends the
// reading, even if later keys are good. If nothing was read by then, the default set is taken,
// message 108 is sent and the set is stored.
TEST_F(NamedColorTest, ReadingStopsAtTheFirstMissingKeyOrDash)
{
    struct Case {
        const char* What;
        std::map<std::string, std::string> File;
        std::vector<Named> Expected;
        int Message108;
    } cases[] = {
        {"keys 1 and 3, no 2", {{"Col1", "Sky, RGB, 1,2,3"}, {"Col3", "Sea, RGB, 4,5,6"}}, {{"Sky", 0, 1, 2, 3}}, 0},
        {"first value a dash", {{"Col1", "-Sky, RGB, 1,2,3"}, {"Col2", "Sea, RGB, 4,5,6"}}, Defaults, 1},
        {"no file", {}, Defaults, 1},
        {"dash ends the count", {{"Col1", "A, RGB, 1,1,1"}, {"Col2", "-"}, {"Col3", "C, RGB, 3,3,3"}}, {{"A", 0, 1, 1, 1}}, 0},
        {"a short value ends the reading", {{"Col1", "A, RGB, 1,1,1"}, {"Col2", "ab"}, {"Col3", "C, RGB, 3,3,3"}},
         {{"A", 0, 1, 1, 1}}, 0},
    };
    for (const Case& c : cases) {
        PalFakeInstall();
        // Must follow the install, which empties Colors.
        PalFake.Colors = c.File;
        LoadNamedColors();
        ExpectList(c.Expected, __LINE__);
        ASSERT_EQ(PalFake.Messages.size(), (size_t)c.Message108) << c.What;
        if (c.Message108) EXPECT_EQ(PalFake.Messages[0].Number, 108) << c.What;
        EXPECT_EQ(ColorListChanged, 0) << c.What;
        NamedColorsFree();
        EXPECT_TRUE(PalFakeLiveBlocks().empty()) << c.What;
        if (!c.Message108) continue;
        // The default set the message announces is in the file, and the next reading finds it.
        EXPECT_EQ(PalFake.Colors["Col1"], "Red, RGB, 255,0,0") << c.What;
        EXPECT_EQ(PalFake.Colors["Col3"], "Blue, RGB, 0,0,255") << c.What;
        LoadNamedColors();
        ExpectList(Defaults, __LINE__);
        // Still the one message from the first reading: the second found the stored set and had
        // nothing to announce.
        EXPECT_EQ(PalFake.Messages.size(), 1u) << c.What;
        NamedColorsFree();
    }
}

// Values out of range are clamped, not wrapped: 300, -4 and 99999999999999 read as 255, 0 and 255.
// An unknown model gives black as RGB. "Split, name, RGB" ends there too, because its first comma
// ends the name and "name" is then taken for the model. Blanks before the name are dropped, those
// between it and the comma are kept, and it is cut at forty characters.
TEST_F(NamedColorTest, EveryModelReadsToItsColour)
{
    struct Case {
        const char* Value;
        Named Expected;
    } cases[] = {
        {"Sky, RGB, 10,20,30", {"Sky", 0, 10, 20, 30}},
        {"Night, cmyk, 0, 0, 0, 100", {"Night", 3, 0, 0, 0}},
        {"Ink, CMYK, 100,0,0,0", {"Ink", 3, 0, 255, 255}},
        {"Rose, CMYK2, 0,255,255,0", {"Rose", 6, 255, 0, 0}},
        {"Clamp, CMYK2, 0,100,300,55", {"Clamp", 6, 200, 100, 0}},
        {"Cyan, CMY, 100,0,0", {"Cyan", 4, 0, 255, 255}},
        {"Gray, YIQ, 100,50,50", {"Gray", 5, 255, 255, 255}},
        {"Lime, HSV, 120,100,100", {"Lime", 1, 0, 255, 0}},
        {"Teal, HSL, 180,100,25", {"Teal", 2, 0, 127, 127}},
        {"Sky2, HLS, 200, 40, 80", {"Sky2", 7, 21, 129, 183}},
        {"Odd, Lab, 1,2,3", {"Odd", 0, 0, 0, 0}},
        {"  Padded ,   rgb ,  7 , 8 ,9\r\n", {"Padded ", 0, 7, 8, 9}},
        {"Big, RGB, 300,-4,99999999999999", {"Big", 0, 255, 0, 255}},
        {"A name that runs on well past the forty kept, RGB, 1,2,3", {"A name that runs on well past the forty ", 0, 1, 2, 3}},
        {"Split, name, RGB, 1,2,3", {"Split", 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        char name[NAMED_NAME_MAX + 1];
        // A filler that no case expects: if the parser left the value alone, the model would read
        // as 0xDE.
        uint32_t value = 0xDEADBEEF;
        ParseNamedColor(c.Value, name, sizeof name, &value);
        int32_t r, g, b;
        NamedColorRgb(value, &r, &g, &b);
        EXPECT_EQ(name, c.Expected.Name) << c.Value;
        EXPECT_EQ((int)(value >> 24), c.Expected.Model) << c.Value;
        EXPECT_EQ(r, c.Expected.R) << c.Value;
        EXPECT_EQ(g, c.Expected.G) << c.Value;
        EXPECT_EQ(b, c.Expected.B) << c.Value;
    }
}

// The CMYK2 row shows the arithmetic for 200,100,50: black is 255 - 200 = 55, and each ink is 255
// - channel - 55, giving 0, 100 and 150. HSL and HLS differ in the order of the last two numbers,
// so the same colour is written 180,100,24 and 180,24,100.
TEST_F(NamedColorTest, WritingUsesEachColoursOwnModel)
{
    struct Case {
        int Model, R, G, B;
        const char* Expected;
    } cases[] = {
        {NAMEDMODEL_RGB, 1, 2, 3, "n, RGB, 1,2,3"},
        {NAMEDMODEL_HSV, 255, 0, 255, "n, HSV, 300,100,100"},
        {NAMEDMODEL_HSL, 0, 127, 127, "n, HSL, 180,100,24"},
        {NAMEDMODEL_HLS, 0, 127, 127, "n, HLS, 180,24,100"},
        {NAMEDMODEL_CMYK, 0, 0, 0, "n, CMYK, 0,0,0,100"},
        {NAMEDMODEL_CMY, 0, 255, 255, "n, CMY, 100,0,0"},
        {NAMEDMODEL_YIQ, 255, 255, 255, "n, YIQ, 100,50,50"},
        {NAMEDMODEL_YIQ, 255, 0, 0, "n, YIQ, 30,100,70"},
        {NAMEDMODEL_CMYK2, 200, 100, 50, "n, CMYK2, 0,100,150,55"},
    };
    for (const Case& c : cases) {
        char out[NAMED_VALUE_SIZE];
        FormatNamedColor("n", NamedColorValue(c.Model, c.R, c.G, c.B), out, sizeof out);
        EXPECT_STREQ(out, c.Expected);
        // What is written reads back to a colour of the same model within the conversions' steps.
        char name[NAMED_NAME_MAX + 1];
        uint32_t value;
        EXPECT_EQ(ParseNamedColor(out, name, sizeof name, &value), 0) << out;
        int32_t r, g, b;
        NamedColorRgb(value, &r, &g, &b);
        EXPECT_EQ((int)(value >> 24), c.Model) << out;
        // Whole percents lose a little: 127 is a lightness of 24.9, written as 24, which reads
        // back as about 122.
        EXPECT_NEAR(r, c.R, 6) << out;
        EXPECT_NEAR(g, c.G, 6) << out;
        EXPECT_NEAR(b, c.B, 6) << out;
    }
}

// Reading goes on until a key is missing, so a shortened list must delete the keys behind it or
// old colours would come back. Three items are left here, so Col4 to Col23 are deleted, though
// only Col4 and Col5 existed.
TEST_F(NamedColorTest, SavingWritesInOrderAndDeletesTheTwentyKeysAfter)
{
    for (int k = 1; k <= 5; k++) PalFake.Colors["Col" + std::to_string(k)] = "Old" + std::to_string(k) + ", RGB, 1,1,1";
    LoadNamedColors();
    ASSERT_EQ(ColorListCount(), 5);
    // The last item goes first, as index 4 would no longer exist after removing index 0. Old2,
    // Old3 and Old4 stay, and index 1 is then Old3.
    ColorListRemove(4);
    ColorListRemove(0);
    ColorListChange(1, "Renamed to something longer", NamedColorValue(NAMEDMODEL_CMYK2, 200, 100, 50));
    ASSERT_EQ(SaveNamedColors(), 0);
    EXPECT_EQ(PalFake.Colors.size(), 3u);
    EXPECT_EQ(PalFake.Colors["Col1"], "Old2, RGB, 1,1,1");
    EXPECT_EQ(PalFake.Colors["Col2"], "Renamed to something longer, CMYK2, 0,100,150,55");
    EXPECT_EQ(PalFake.Colors["Col3"], "Old4, RGB, 1,1,1");
    ASSERT_EQ(PalFake.Deleted.size(), 20u);
    EXPECT_EQ(PalFake.Deleted.front(), "Col4");
    EXPECT_EQ(PalFake.Deleted[1], "Col5");
    EXPECT_EQ(PalFake.Deleted.back(), "Col23");
    // And the file reads back as the list was.
    std::vector<Named> before = ListNow();
    // Loads over a list that is still live; the fixture's check at the end would show any blocks
    // the old one left behind.
    LoadNamedColors();
    ExpectList(before, __LINE__);
}

// Forty characters is the longest name that fits, and an empty one is accepted. A comma is refused
// because it would end the name when the value is read back.
TEST_F(NamedColorTest, NamesThatCannotBeStoredAreRefused)
{
    EXPECT_TRUE(NamedColorNameFits("Deep Sea Blue"));
    EXPECT_TRUE(NamedColorNameFits(""));
    EXPECT_TRUE(NamedColorNameFits(std::string(40, 'x').c_str()));
    EXPECT_FALSE(NamedColorNameFits(std::string(41, 'x').c_str()));
    EXPECT_FALSE(NamedColorNameFits("Red, dark"));
    EXPECT_FALSE(NamedColorNameFits(nullptr));
}

// The distance of 20 matches squared steps in whole percents: Blush is 4 off in saturation and 2
// in lightness, 16 + 4. Grey 120 has lightness 47 against 50, so 9, which is nearer but not four
// times nearer, and Blush wins. Grey 126 is 1 off, and 4 * 1 is below 20, so the grey wins.
TEST_F(NamedColorTest, NearestColourPrefersAGreyOnlyWhenFourTimesNearer)
{
    // A grey query (hue 0, saturation 0, lightness 50) against a faintly red colour at distance 20.
    struct Case {
        int GreyLevel;
        int Expected;   // 0 the named grey, 1 the coloured one
    } cases[] = {{100, 1}, {120, 1}, {126, 0}, {128, 0}};
    for (const Case& c : cases) {
        PalFakeInstall();
        LoadNamedColors();   // the defaults, and a cache
        // Drops the default colours but leaves the cache; the first append below makes a new list.
        ColorListFree();
        ColorListAppend("Grey", NamedColorValue(0, c.GreyLevel, c.GreyLevel, c.GreyLevel));
        ColorListAppend("Blush", NamedColorValue(0, 140, 128, 128));
        EXPECT_EQ(FindNamedColor(128, 128, 128), c.Expected) << c.GreyLevel;
        NamedColorsFree();
    }
    LoadNamedColors();
    EXPECT_EQ(FindNamedColor(250, 10, 10), 0);
    EXPECT_EQ(FindNamedColor(10, 10, 200), 2);
    EXPECT_EQ(FindNamedColor(20, 240, 30), 1);
    // The cell's answer is kept until the cache is cleared.
    ColorListInsert(0, "Navy", NamedColorValue(0, 0, 0, 128));
    // The kept answer is an index, and the insert has moved the items: 2 is now Green, and Blue is
    // found at 3 only after the clearing.
    EXPECT_EQ(FindNamedColor(10, 10, 200), 2);
    NamedColorsClearCache();
    EXPECT_EQ(FindNamedColor(10, 10, 200), 3);
    ColorListFree();
    // An empty list has no nearest colour, which is reported as -1.
    EXPECT_EQ(FindNamedColor(1, 2, 3), -1);
}

// The four additions give front, first, middle, last. Index 2 is then renamed to a longer and to a
// shorter text, and removing 3 and 0 leaves first and short. Indexes outside the list return 1 and
// change nothing.
TEST_F(NamedColorTest, ListOperationsKeepTheLinks)
{
    EXPECT_EQ(ColorListInsert(5, "first", 1), 0);   // no list yet: made, and the item goes at the end
    EXPECT_EQ(ColorListAppend("last", 2), 0);
    EXPECT_EQ(ColorListInsert(1, "middle", 3), 0);
    EXPECT_EQ(ColorListInsert(0, "front", 4), 0);
    ExpectLinked();
    EXPECT_STREQ(ColorListAt(0)->Text, "front");
    EXPECT_STREQ(ColorListAt(2)->Text, "middle");
    EXPECT_STREQ(ColorListAt(3)->Text, "last");
    EXPECT_EQ(ColorListChange(2, "a much longer middle name", 9), 0);
    EXPECT_EQ(ColorListChange(2, "short", 10), 0);
    EXPECT_STREQ(ColorListAt(2)->Text, "short");
    EXPECT_EQ(ColorListAt(2)->Value, 10u);
    EXPECT_EQ(ColorListRemove(3), 0);
    EXPECT_EQ(ColorListRemove(0), 0);
    EXPECT_EQ(ColorListRemove(7), 1);
    EXPECT_EQ(ColorListChange(-1, "x", 0), 1);
    ExpectLinked();
    EXPECT_STREQ(ColorListAt(0)->Text, "first");
    EXPECT_STREQ(ColorListAt(1)->Text, "short");
    std::vector<std::string> names = PalFakeLiveBlocks();
    EXPECT_EQ(std::count(names.begin(), names.end(), "thelist"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "listitem"), 2);
    // One text block for each item left: neither the renames nor the removals may leave an old
    // text allocated.
    EXPECT_EQ(std::count(names.begin(), names.end(), "listtext"), 2);
}

// A failed append gives up the whole list, while a failed insert or change keeps the items there
// were. FailAfter picks the allocation that fails: with 1 an append gets its item but not its
// text.
TEST_F(NamedColorTest, FailedAllocationsAreReportedAndFreeWhatTheySay)
{
    struct Case {
        const char* What;
        int Prepared;     // items appended first
        int FailAfter;
        int Call;         // 0 append, 1 insert, 2 change
        int32_t Message;
        const char* Detail;
        int ListLeft;     // items left afterwards (-1: no list)
    } cases[] = {
        {"append, no list", 0, 0, 0, 22, "for List creation", -1},
        {"append, no item", 2, 0, 0, 22, "for List expansion", -1},
        {"append, no text", 2, 1, 0, 22, "for List expansion", -1},
        {"insert, no item", 2, 0, 1, 22, "for List expansion", 2},
        {"change, no longer text", 2, 0, 2, 2, "for List expansion", 2},
    };
    for (const Case& c : cases) {
        PalFakeInstall();
        for (int i = 0; i < c.Prepared; i++) ColorListAppend("item", (uint32_t)i);
        // Set only after the preparing appends, which need their own allocations to succeed.
        PalFake.FailAfter = c.FailAfter;
        int rc = c.Call == 0 ? ColorListAppend("new", 7)
                 : c.Call == 1 ? ColorListInsert(0, "new", 7)
                               : ColorListChange(0, "a name longer than item", 7);
        EXPECT_EQ(rc, 1) << c.What;
        ASSERT_EQ(PalFake.Messages.size(), 1u) << c.What;
        EXPECT_EQ(PalFake.Messages[0].Number, c.Message) << c.What;
        EXPECT_EQ(PalFake.Messages[0].Detail, c.Detail) << c.What;
        // -1 tells a list that is gone from one that is merely empty.
        EXPECT_EQ(ColorList ? ColorListCount() : -1, c.ListLeft) << c.What;
        // The new name is too long for the old block, and the old text must outlive the failed
        // allocation.
        if (c.Call == 2) EXPECT_STREQ(ColorListAt(0)->Text, "item") << c.What;
        PalFake.FailAfter = -1;
        NamedColorsFree();
        EXPECT_TRUE(PalFakeLiveBlocks().empty()) << c.What;
    }
    // No cache: the defaults are tried instead of the file, and here fail as well.
    PalFakeInstall();
    PalFake.Colors["Col1"] = "Sky, RGB, 1,2,3";
    PalFake.FailAfter = 0;
    LoadNamedColors();
    EXPECT_EQ(ColorLook, nullptr);
    EXPECT_EQ(ColorList, nullptr);
    // A single message, about the list: the cache that could not be made is not reported by
    // itself.
    ASSERT_EQ(PalFake.Messages.size(), 1u);
    EXPECT_EQ(PalFake.Messages[0].Detail, "for List creation");
}
