// Pixels, masks, selections and the image stack from scripts, on a headless view: the edge
// reads and writes, the mask blend of the PUT functions, the run's undo copy after keyword
// operations, the selection builders, the stacks' limits, entries of another size, and
// CALCULATE against ImageMagick's multiply and the amount blend.
#include <cstring>
#include <string>
#include <vector>

#include "areas/areahooks.h"
#include "areas/areasettings.h"
#include "areas/feather.h"
#include "areas/fontarea.h"
#include "areas/selection.h"
#include "core/blend.h"
#include "core/transfer.h"
#include "display/displaysettings.h"
#include "display/imagelist.h"
#include "scripting/opkeywords.h"
#include "scripting/script.h"
#include "scripting/scriptbindings.h"
#include "services/areatoolstate.h"
#include "tests/core/recordtext.h"
#include "tests/ops/runfixture.h"
#include "tests/scripting/scripttest.h"
#include "tests/tools/ttengine.h"

namespace {

std::vector<std::string> Boxes;
int RecordBox(const char* text, const char* caption, int)
{
    if (strcmp(caption, "Script Output") == 0) Boxes.push_back(text);
    return 1;
}

class ScriptPixelTest : public RunTest {
protected:
    int32_t View = 0;
    ImageRecord* Image = nullptr;
    void SetUp() override
    {
        RunTest::SetUp();
        View = MakeView(64, 48, [](int32_t x, int32_t y) {
            return 0xFF000000u | (uint32_t)(x * 3 + 7) | (uint32_t)(y * 5) << 8 | (uint32_t)((x + y) & 0xFF) << 16;
        });
        Image = ImageOf(View);
        SelectAll(View);
        ScriptTargetImage = ActionImage = Image;
        ExecuteLastWindow = ViewTable[View].Window;
        ExecuteLastView = View;
        ImageStackClear();
        MaskStackClear();
        // The program's entry: the area tools tell the script of their mask (the end of a run
        // empties its image stack).
        ScriptMaskEventsInstall();
    }
    void TearDown() override
    {
        ImageStackClear();
        MaskStackClear();
        ReleaseSelectionMask();
        ScriptTargetImage = ActionImage = nullptr;
        ScriptRunCapture = nullptr;
        RunTest::TearDown();
    }
    // A locked mask over the image, every byte m (as during a script run).
    void LockMask(uint8_t m)
    {
        ASSERT_EQ(EnsureSelectionMask(Image->Width, Image->Height), 0);
        memset(SelectionMask, m, (size_t)Image->Width * Image->Height);
    }
    // Runs the program; the "Script Output" boxes joined with '|'.
    std::string Run(const std::string& program)
    {
        std::string path = TempPath(".lvs");
        WriteWholeFile(path, program);
        Boxes.clear();
        Host.MessageBox = RecordBox;
        const char* vector[2] = {"qv", path.c_str()};
        RunScript(2, vector);
        remove(path.c_str());
        std::string joined;
        for (size_t i = 0; i < Boxes.size(); i++) joined += (i ? "|" : "") + Boxes[i];
        return joined;
    }
    // PRINT of one expression: the box text.
    std::string Value(const std::string& expression) { return Run("10 PRINT " + expression + "\n"); }
    uint8_t Red(int32_t x, int32_t y) { return (uint8_t)At(Image, x, y); }
};

TEST_F(ScriptPixelTest, ReadsOutsideTheImageTakeColumnOrRowZero)
{
    EXPECT_EQ(Value("GETRED(-5, 3)"), Value("GETRED(0, 3)"));
    EXPECT_EQ(Value("GETRED(64, 48)"), " 7");
    EXPECT_EQ(Value("GETGREEN(2, 4)"), " 20");
    EXPECT_EQ(Value("GETLUMA(2, 4)"), " " + std::to_string((30 * 13 + 59 * 20 + 11 * 6) / 100));
    EXPECT_EQ(Value("GETRED(1)"), ErrorReport(10, "Syntax error"));
    ScriptTargetImage = nullptr;
    EXPECT_EQ(Value("GETRED(1, 1)"), " 0");
}

TEST_F(ScriptPixelTest, WritesBlendByTheMask)
{
    struct Case {
        uint8_t Mask;
        int32_t OldRed, Value, NewRed;
    } cases[] = {{255, 10, 300, 44}, {0, 10, 300, 10}, {128, 0, 255, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mask);
        ImageLock(Image);
        ImagePixel(Image, 1, 1)[0] = (uint8_t)c.OldRed;
        ImageUnlock(Image);
        LockMask(c.Mask);
        EXPECT_EQ(Value("PUTRED(1, 1, " + std::to_string(c.Value) + ")"), " " + std::to_string(c.OldRed));
        EXPECT_EQ(Red(1, 1), c.NewRed);
    }
    LockMask(255);
    EXPECT_EQ(Run("10 X = PUTLUMA(5, 5, 255)\n20 Y = PUTLUMA(6, 6, 0)\n30 PRINT GETSAT(5, 5); GETLUMA(6, 6)\n"), " 0 0");
    EXPECT_EQ(At(Image, 5, 5) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(At(Image, 6, 6) & 0xFFFFFFu, 0u);
    // Outside the image the hue functions write column or row 0, like the others.
    EXPECT_EQ(Run("10 X = PUTHUE(-1, 900, 120)\n20 X = PUTSAT(1000, -7, 0)\n"), "");
}

TEST_F(ScriptPixelTest, UndoFunctionsReadTheRunsOwnCopyAfterKeywords)
{
    ASSERT_EQ(CaptureUndo(0, 0, Image->Width - 1, Image->Height - 1, Image), 0);
    ScriptRunCapture = CurrentUndoCapture;
    LockMask(255);
    std::string before = Value("GETREDU(3, 2); GETGREENU(3, 2)");
    EXPECT_EQ(Run("10 X = BRIGHT(60)\n20 X = FLIP(1, 0)\n30 X = PUTRED(3, 2, 1)\n"), "");
    EXPECT_EQ(Red(3, 2), 1);
    EXPECT_EQ(Value("GETREDU(3, 2); GETGREENU(3, 2)"), before);
    // Without a copy the U functions give 0.
    UndoDropNewest(Image);
    EXPECT_EQ(Value("GETREDU(3, 2)"), " 0");
}

TEST_F(ScriptPixelTest, MaskBytesAndServices)
{
    LockMask(255);
    EXPECT_EQ(Run("10 X = PUTM(2, 3, 258)\n20 PRINT X; GETM(2, 3); GETM(-9, 99999)\n"), " 255 2 255");
    EXPECT_EQ(Run("10 X = SETMASK(300)\n20 PRINT GETM(2, 3)\n"), " 255");
    EXPECT_EQ(Run("10 PUSHMASK\n20 X = SETMASK(0)\n30 PRINT GETM(1, 1)\n40 POPMASK\n50 PRINT GETM(1, 1)\n"), " 0| 255");
    EXPECT_EQ(MaskStackFree, MASK_STACK_SLOTS);
    EXPECT_EQ(Run("10 X = MASKRECT(50, 40, 10, 20, 7)\n20 PRINT GETM(10, 20); GETM(50, 40); GETM(51, 40)\n"), " 7 7 255");
    ReleaseSelectionMask();
    EXPECT_EQ(Value("GETM(1, 1); PUTM(1, 1, 5)"), " 0 0");
}

TEST_F(ScriptPixelTest, SelectionsSetTheRegionAndTheMask)
{
    EXPECT_EQ(Run("10 X = SELRECT(50, 40, 10, 20)\n20 PRINT GETX1(0); GETY1(0); GETX2(0); GETY2(0)\n"), " 10 20 50 40");
    EXPECT_EQ(SelectionCentre[0], 30);
    EXPECT_EQ(SelectionCentre[1], 30);
    EXPECT_EQ(SelectionRadii[0], 20);
    EXPECT_EQ(SelectionRadii[1], 10);
    EXPECT_EQ(RegionPreset, 1);
    ASSERT_NE(SelectionMask, nullptr);
    EXPECT_EQ(SelectionMask[30 * 64 + 30], 255);
    EXPECT_EQ(SelectionMask[30 * 64 + 9], 0);
    EXPECT_EQ(Run("10 X = SELOVAL(0, 0, 10, 10)\n20 PRINT GETX1(0); GETY1(0); GETX2(0); GETY2(0); GETXW(0); GETYW(0)\n"),
              " 0 0 10 10 64 48");
    EXPECT_EQ(Value("TEXTSEL(\"\", \"Arial\", 12, 400, 0, 0, 1, 1, 0, 0, 0)"), " 0");
    EXPECT_EQ(Value("TEXTSEL(\"\", STRING$(200, \"f\"), 12, 400, 0, 0, 1, 1, 0, 0, 0)"), " 0");
    ImageRecord* small = ImageCreate(10, 8, "small");
    ScriptTargetImage = small;
    AreaToolMode = 9751;
    EXPECT_EQ(Value("GETLI(2); GETLI(0); GETLI(7)"), " 6 2.5 6");
    ScriptTargetImage = Image;
    ImageDestroy(small);
}

// TEXTSEL through a font engine of blocks ("I" a 10 x 20 rectangle advancing 12 at 23
// pixels): the text's mask and bounds, the returned rightmost column, the font asked for,
// and the user's area font and transform put back.
TEST_F(ScriptPixelTest, TextSelectionThroughAFontEngine)
{
    namespace tt = ttengine;
    tt::Font = tt::TtFont{};
    tt::Font.Upem = 23;
    tt::Font.Glyphs['I'].Advance = 12;
    tt::Font.Glyphs['I'].Contours.push_back({{0, 0, true}, {10, 0, true}, {10, 20, true}, {0, 20, true}});
    tt::Font.Glyphs[' '].Advance = 12;
    const FontEngine* savedEngine = AreaFontEngine;
    AreaFontEngine = &tt::TtEngine;
    snprintf(AreaFontFace, sizeof AreaFontFace, "Mine");
    AreaFontHeight = -40, AreaFontWeight = 400, AreaFontItalic = 0, AreaAntialias = 0;
    // The user's transform differs from every one the calls below ask for.
    FontW = 1.5f, FontH = 0.5f, FontRot = 7, FontShear = 0.25f, FontPosX = 3, FontPosY = 4;
    tt::OpenCount = tt::CloseCount = 0;
    const std::string users = RecordText(AreaToolStateFields, &AreaToolState);

    EXPECT_EQ(Value("TEXTSEL(\"I I\", \"Blocks\", 22.6, 700, 20, 30, 1, 1, 0, 0, 1)"), " 53");
    EXPECT_EQ(SelectionBox[BOX_LEFT], 20);
    EXPECT_EQ(SelectionBox[BOX_TOP], 10);
    EXPECT_EQ(SelectionBox[BOX_RIGHT], 53);
    EXPECT_EQ(SelectionBox[BOX_BOTTOM], 29);
    ASSERT_NE(SelectionMask, nullptr);
    struct {
        int32_t X, Y;
        uint8_t Mask;
    } const spots[] = {{20, 10, 255}, {29, 29, 255}, {30, 20, 0}, {31, 20, 0}, {43, 20, 0},
                       {44, 20, 255}, {53, 29, 255}, {54, 20, 0},  {25, 9, 0},  {25, 30, 0}};
    for (const auto& spot : spots)
        EXPECT_EQ(SelectionMask[spot.Y * 64 + spot.X], spot.Mask) << spot.X << "," << spot.Y;
    EXPECT_STREQ(tt::Opened.Face, "Blocks");
    EXPECT_EQ(tt::Opened.Height, -23);
    EXPECT_EQ(tt::Opened.Weight, 700);
    EXPECT_EQ(tt::Opened.Italic, 1);
    EXPECT_EQ(tt::OpenCount, tt::CloseCount);
    EXPECT_STREQ(AreaFontFace, "Mine");
    EXPECT_EQ(AreaFontHeight, -40);
    EXPECT_EQ(AreaFontWeight, 400);
    EXPECT_EQ(AreaFontItalic, 0);
    EXPECT_EQ(FontPosX, 3);
    EXPECT_EQ(FontPosY, 4);
    EXPECT_EQ(RecordText(AreaToolStateFields, &AreaToolState), users) << "every area-tool setting is the user's again";

    // Sheared by a half: the top row starts about half the height further right.
    EXPECT_EQ(Value("TEXTSEL(\"I\", \"Blocks\", -23, 400, 20, 30, 1, 1, 0, 0.5, 0)"), " 39");
    EXPECT_EQ(SelectionMask[29 * 64 + 20], 255);
    EXPECT_EQ(SelectionMask[10 * 64 + 20], 0);
    EXPECT_EQ(FontShear, 0.25f);
    // A face past the font record's 31 characters is cut; a text wholly outside selects nothing.
    EXPECT_EQ(Value("TEXTSEL(\"I\", STRING$(40, \"f\"), 23, 400, 500, 30, 1, 1, 0, 0, 0)"), " 0");
    EXPECT_EQ(std::string(tt::Opened.Face), std::string(31, 'f'));
    EXPECT_EQ(SelectionMask[20 * 64 + 25], 0);
    AreaFontEngine = savedEngine;
}

TEST_F(ScriptPixelTest, ImageStackKeepsItsLimits)
{
    std::string before = Pixels(Image);
    LockMask(255);
    EXPECT_EQ(Run("10 PUSHIMAGE\n20 X = PUTRED(0, 0, 99)\n30 POPIMAGE\n"), "");
    EXPECT_EQ(Pixels(Image), before);
    EXPECT_EQ(ScriptImageStackFree, SCRIPT_IMAGE_STACK_SLOTS);
    EXPECT_EQ(Run("10 DUPIMAGE\n"), "");
    EXPECT_EQ(ScriptImageStackFree, SCRIPT_IMAGE_STACK_SLOTS);
    EXPECT_EQ(Run("10 FOR I = 1 TO 101\n20 PUSHIMAGE\n30 NEXT I\n40 DUPIMAGE\n"), "");
    EXPECT_EQ(ScriptImageStackFree, 0);
    ImageStackClear();
    // Two entries exchanged by SWAPIMAGE(1); SWAPIMAGE(5) names none.
    EXPECT_EQ(Run("10 PUSHIMAGE\n20 X = PUTRED(0, 0, 99)\n30 PUSHIMAGE\n40 X = SWAPIMAGE(5)\n50 X = SWAPIMAGE(1)\n60 POPIMAGE\n"
                  "70 PRINT GETRED(0, 0)\n80 POPIMAGE\n90 PRINT GETRED(0, 0)\n"),
              " 7| 99");
    // The mask through the image stack and back.
    std::vector<uint8_t> mask(64 * 48);
    for (size_t i = 0; i < mask.size(); i++) SelectionMask[i] = mask[i] = (uint8_t)(i * 7);
    EXPECT_EQ(Run("10 PUSHMAI\n20 X = SETMASK(0)\n30 POPIAM\n"), "");
    EXPECT_EQ(std::vector<uint8_t>(SelectionMask, SelectionMask + mask.size()), mask);
    // Both stacks are empty after a run's end.
    EXPECT_EQ(Run("10 PUSHIMAGE\n20 PUSHMASK\n30 PUSHIAM\n"), "");
    FreeMaskAndImageStacks();
    EXPECT_EQ(ScriptImageStackFree, SCRIPT_IMAGE_STACK_SLOTS);
    EXPECT_EQ(MaskStackFree, MASK_STACK_SLOTS);
}

// An entry pushed before the image changed its size is left alone by every use.
TEST_F(ScriptPixelTest, EntriesOfAnotherSizeAreLeftAlone)
{
    LockMask(255);
    EXPECT_EQ(Run("10 PUSHIMAGE\n20 PUSHIMAGE\n"), "");
    ReleaseSelectionMask();
    ImageRecord* other = ImageCreate(20, 10, "resized");
    ASSERT_NE(other, nullptr);
    ActionImage = ScriptTargetImage = other;
    ImageLock(other);
    memset(other->Pixels, 33, 20 * 10 * 4);
    ImageUnlock(other);
    std::string before = Pixels(other);
    EXPECT_EQ(Run("10 POPIMAGE\n20 EXGIMAGE\n30 X = CALCULATE(\"multiply\", 100, 0, 0, 0, 1, 1, 1, 1, 0)\n40 POPIAM\n"
                  "50 X = SWAPIMAGE(1)\n60 DUPIMAGE\n"),
              "");
    EXPECT_EQ(Pixels(other), before);
    EXPECT_EQ(ScriptImageStackFree, SCRIPT_IMAGE_STACK_SLOTS - 3);
    ActionImage = ScriptTargetImage = Image;
    ImageDestroy(other);
}

TEST_F(ScriptPixelTest, TransferModeNamesMatchTheCore)
{
    const struct {
        const char* Name;
        int32_t Mode;
    } expected[] = {{"MULTIPLY", TRANSFER_MULTIPLY}, {"Additive", TRANSFER_ADDITIVE}, {"softmist", TRANSFER_SOFT_MIST},
                    {"addgray", TRANSFER_ADD_GRAY}, {"subgray", TRANSFER_SUB_GRAY},  {"nonsense", TRANSFER_MATTE}};
    for (const auto& e : expected) EXPECT_EQ(TransferModeByName(e.Name), e.Mode) << e.Name;
    // Every mode of the core has exactly one name.
    std::vector<int> seen(TRANSFER_MODE_COUNT);
    for (const TransferModeName& row : TransferModeNameTable) seen[row.Mode]++;
    for (int m = 0; m < TRANSFER_MODE_COUNT; m++) EXPECT_EQ(seen[m], 1) << m;
}

// Reads a binary PPM written by an outside tool into RGB bytes.
std::string ReadPpm(const std::string& path, int32_t* w, int32_t* h)
{
    std::string bytes = ReadWholeFile(path);
    int maxValue = 0, consumed = 0;
    if (sscanf(bytes.c_str(), "P6 %d %d %d%n", w, h, &maxValue, &consumed) != 3) return "";
    return bytes.substr((size_t)consumed + 1);
}

TEST_F(ScriptPixelTest, CalculateMultiplyMatchesImageMagick)
{
    if (Shell("convert -version") != 0) GTEST_SKIP() << "no ImageMagick";
    if (Shell("/usr/bin/python3 -c 'import numpy'") != 0) GTEST_SKIP() << "no numpy";
    // The entry: another picture pushed from the same image.
    EXPECT_EQ(Run("10 PUSHIMAGE\n"), "");
    ImageLock(Image);
    for (int32_t i = 0; i < 64 * 48; i++) {
        uint8_t* p = Image->Pixels + 4 * i;
        p[0] = (uint8_t)(255 - p[0]), p[1] = (uint8_t)(i * 13), p[2] = (uint8_t)(i >> 3);
    }
    ImageUnlock(Image);
    std::string img = TempPath("-img.ppm"), entry = TempPath("-entry.ppm"), out = TempPath("-out.ppm");
    WritePpm(Image, img);
    {
        // The entry as an image of its own, for the outside tool.
        ImageRecord* e = ImageCreate(64, 48, "entry");
        ImageLock(e);
        memcpy(e->Pixels, ScriptImageStack[ScriptImageStackFree].Pixels, 64 * 48 * 4);
        ImageUnlock(e);
        WritePpm(e, entry);
        ImageDestroy(e);
    }
    std::string image100 = Pixels(Image);
    EXPECT_EQ(Run("10 DUPIMAGE\n20 X = CALCULATE(\"Multiply\", 100, 0, 0, 0, 0, 1, 1, 1, 0)\n"), "");
    ASSERT_EQ(Shell("convert " + img + " " + entry + " -compose Multiply -composite " + out), 0);
    int32_t w = 0, h = 0;
    std::string theirs = ReadPpm(out, &w, &h);
    ASSERT_EQ(theirs.size(), (size_t)64 * 48 * 3);
    std::string ours = Rgb(Image);
    for (size_t i = 0; i < ours.size(); i++) ASSERT_NEAR((uint8_t)ours[i], (uint8_t)theirs[i], 2) << i;
    // Amount 50 against numpy's (d * 50 + r * 50) // 100 of the image and that result.
    std::string multiplied = Pixels(Image);
    ImageLock(Image);
    memcpy(Image->Pixels, image100.data(), image100.size());
    ImageUnlock(Image);
    EXPECT_EQ(Run("10 X = CALCULATE(\"multiply\", 50, 0, 0, 0, 0, 1, 1, 1, 0)\n"), "");
    std::string d = TempPath("-d.raw"), r = TempPath("-r.raw"), want = TempPath("-want.raw");
    WriteWholeFile(d, image100);
    WriteWholeFile(r, multiplied);
    ASSERT_EQ(Shell("/usr/bin/python3 -c 'import numpy as n, sys; d, r = (n.fromfile(p, n.uint8).astype(n.int32) for p in "
                    "sys.argv[1:3]); ((d * 50 + r * 50) // 100).astype(n.uint8).tofile(sys.argv[3])' " +
                    d + " " + r + " " + want),
              0);
    EXPECT_EQ(Pixels(Image), ReadWholeFile(want));
    for (const std::string& path : {img, entry, out, d, r, want}) remove(path.c_str());
}

TEST_F(ScriptPixelTest, CalculateWritesOnlyTheEnabledChannels)
{
    std::string before = Pixels(Image);
    EXPECT_EQ(Run("10 PUSHIMAGE\n20 X = CALCULATE(\"ADDITIVE\", 100, 0, 0, 0, 0, 1, 0, 0, 0)\n"), "");
    std::string after = Pixels(Image);
    PixelTransferMode = TRANSFER_ADDITIVE;
    ChannelWriteGreen = ChannelWriteBlue = 0;
    for (size_t i = 0; i < after.size(); i += 4) {
        uint32_t d;
        memcpy(&d, &before[i], 4);
        uint32_t r = (d & 0xFF) * 2 > 255 ? 255 : (d & 0xFF) * 2;   // Additive of an opaque pixel with itself
        ASSERT_EQ((uint8_t)after[i], (uint8_t)r) << i;
        ASSERT_EQ(after.substr(i + 1, 3), before.substr(i + 1, 3)) << i;
    }
    EXPECT_NE(after, before);
    TransferReset();
}

TEST_F(ScriptPixelTest, CalculatePutsTheModeAndEnablesBack)
{
    EXPECT_EQ(Run("10 PUSHIMAGE\n20 X = CALCULATE(\"dodge\", 30, 1, 1, 1, 1, 0, 1, 0, 0)\n"), "");
    EXPECT_EQ(ChannelWriteRed, 1);
    EXPECT_EQ(ChannelWriteGreen, 1);
    EXPECT_EQ(ChannelWriteBlue, 1);
    EXPECT_EQ(PixelTransferMode, 0);
    EXPECT_EQ(Value("CALCULATE(\"dodge\", 30)"), ErrorReport(10, "Syntax error"));
}

}  // namespace
