// The operation keywords: the table against the registry (a golden dump), what the keywords
// with exceptions store, the op ids they run, and the undo level of a script run on a headless
// view when its operations apply, are refused or fail.
#include <cstring>
#include <string>
#include <vector>

#include "areas/areahooks.h"
#include "areas/feather.h"
#include "display/displayhooks.h"
#include "display/views.h"
#include "opframework/ophooks.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "ops/colour/blur.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/geometryops.h"
#include "ops/generators/generatorops.h"
#include "ops/geometry/convolve.h"
#include "scene3d/terrainops.h"
#include "scripting/opkeywords.h"
#include "scripting/script.h"
#include "scripting/scriptbindings.h"
#include "scripting/scriptop.h"
#include "scripting/scriptops.h"
#include "display/displaysettings.h"
#include "scripting/scriptsettings.h"
#include "tests/ops/runfixture.h"
#include "tests/scripting/scripttest.h"

namespace {

std::vector<int32_t> RanOps;
int RecordRun(HostWindow, int32_t)
{
    RanOps.push_back(CurrentOpId);
    return 0;
}

std::vector<std::string> Boxes;
int RecordBox(const char* text, const char* caption, int)
{
    if (strcmp(caption, "Script Output") == 0) Boxes.push_back(text);
    return 1;
}

// Runs a program as a script file; the "Script Output" boxes it raised, joined with '|'.
std::string RunProgram(const std::string& program)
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

// Puts the script file's folder (with its separator) and its name into the two slots of the
// Script operation or of a function key.
void NameScript(const std::string& path, char* folder, size_t folderSize, char* name, size_t nameSize)
{
    size_t slash = path.rfind('/');
    snprintf(folder, folderSize, "%s", path.substr(0, slash + 1).c_str());
    snprintf(name, nameSize, "%s", path.substr(slash + 1).c_str());
}

const char KindLetter[] = "-IFRBTCZXS";

// One line per keyword: keyword, op id, count, runs, then each argument as kind letter and
// target (row index and caption id, or "global").
std::string DumpTable(void)
{
    std::string out;
    char line[128];
    for (int32_t i = 0; i < OP_KEYWORD_COUNT; i++) {
        const OpKeywordRow& row = OpKeywordTable[i];
        snprintf(line, sizeof line, "%s %d %d %d%s", row.Keyword, row.OpId, row.Count, row.Runs, row.Special ? " special" : "");
        out += line;
        for (int32_t a = 0; a < row.Count; a++) {
            const OpKeywordArg& arg = row.Args[a];
            const OperationDescriptor* d = OpDescriptorById(row.OpId);
            if (arg.Row >= 0)
                snprintf(line, sizeof line, " %c%d:%d", KindLetter[arg.Kind], arg.Row, d ? d->ParamId[arg.Row] : -1);
            else
                snprintf(line, sizeof line, " %c:%s", KindLetter[arg.Kind], arg.Global ? arg.GlobalName : "special");
            out += line;
            if (arg.Kind == KWA_BYTE && arg.Row >= 0) out += "." + std::to_string(arg.Part);
        }
        out += "\n";
    }
    return out;
}

class OpKeywordTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        RanOps.clear();
        OpKeywordRunner = RecordRun;
    }
    void TearDown() override
    {
        OpKeywordRunner = RunOperationStep;
        SetScriptTarget(nullptr);
        ScriptRunCapture = nullptr;
        RunTest::TearDown();
    }
};

TEST_F(OpKeywordTest, TableMatchesTheGoldenDumpAndTheRegistry)
{
    std::string golden = ReadWholeFile(SourceDir() + "/tests/scripting/opkeywords.golden");
    std::string dump = DumpTable();
    if (getenv("QV_WRITE_GOLDEN")) WriteWholeFile(SourceDir() + "/tests/scripting/opkeywords.golden", dump);
    EXPECT_EQ(dump, golden);
    // Every row target exists with a kind that takes the argument.
    for (int32_t i = 0; i < OP_KEYWORD_COUNT; i++) {
        const OpKeywordRow& row = OpKeywordTable[i];
        SCOPED_TRACE(row.Keyword);
        EXPECT_NE(OpDescriptorById(row.OpId), nullptr);
        EXPECT_EQ(FindScriptFunction(row.Keyword)->Handler, OpKeywordHandlers[i]);
        for (int32_t a = 0; a < row.Count; a++) {
            const OpKeywordArg& arg = row.Args[a];
            if (arg.Row < 0) {
                EXPECT_TRUE(arg.Global || arg.Kind == KWA_SPECIAL) << a;
                continue;
            }
            int32_t kind = -1;
            EXPECT_NE(OpKeywordRowValue(row.OpId, arg.Row, &kind), nullptr) << a;
            if (arg.Kind == KWA_TEXT) EXPECT_TRUE(kind == PARAM_TEXT1 || kind == PARAM_TEXT2 || kind == PARAM_TEXT3) << a;
            else if (arg.Kind == KWA_BYTE) EXPECT_EQ(kind, PARAM_COLOR) << a;
            else if (arg.Kind == KWA_REAL) EXPECT_EQ(kind, PARAM_FLOAT) << a;
            else EXPECT_TRUE(kind == PARAM_INT || kind == PARAM_PLAIN || kind == PARAM_FLOAT) << a;
        }
    }
}

// With a registry of stand-in operations whose rows point at our own slots, every keyword
// stores argument k (the number 10 k + 1, or 1 for flags) into its row and runs its op id.
TEST_F(OpKeywordTest, EveryKeywordStoresIntoItsRowsAndRunsItsOperation)
{
    enum { SLOT_BYTES = OP_TEXT_PARAM_SIZE };
    static uint8_t slots[OP_PARAM_ROWS][SLOT_BYTES];
    for (int32_t i = 0; i < OP_KEYWORD_COUNT; i++) {
        const OpKeywordRow& row = OpKeywordTable[i];
        SCOPED_TRACE(row.Keyword);
        if (row.Count <= 0) continue;
        // The fake operation: the real kinds, our slots.
        const OperationDescriptor* real = OpDescriptorById(row.OpId);
        ASSERT_NE(real, nullptr);
        OpRowSpec rows[OP_PARAM_ROWS] = {};
        int32_t used = 0;
        while (used < OP_PARAM_ROWS && real->ParamId[used]) {
            rows[used] = {slots[used], nullptr, real->ParamId[used], real->ParamKind[used], 0, 0, 0, 0, 0, ""};
            used++;
        }
        memset(slots, 0, sizeof slots);
        OpSpec fake = {row.OpId, "", 0, {}, {}, rows, used};
        int32_t index = FindOpIndex(row.OpId);
        OperationDescriptor saved = OpTable[index];
        RegisterOp(index, saved.GroupId, fake);
        std::string call = std::string("10 X = ") + row.Keyword + "(";
        for (int32_t a = 0; a < row.Count; a++) {
            const OpKeywordArg& arg = row.Args[a];
            int32_t v = arg.Kind == KWA_FLAG ? 1 : 10 * (a + 1) + 1;
            call += (a ? "," : "") + (arg.Kind == KWA_TEXT ? "\"T" + std::to_string(a) + "\"" : std::to_string(v));
        }
        RanOps.clear();
        EXPECT_EQ(RunProgram(call + ")\n"), "");
        for (int32_t a = 0; a < row.Count; a++) {
            const OpKeywordArg& arg = row.Args[a];
            if (arg.Row < 0) continue;
            const uint8_t* slot = slots[arg.Row];
            int32_t v = arg.Kind == KWA_FLAG ? 1 : 10 * (a + 1) + 1;
            if (arg.Kind == KWA_CLAMP) v = v < arg.Low ? arg.Low : v > arg.High ? arg.High : v;
            if (arg.Kind == KWA_IN_RANGE && (v < arg.Low || v > arg.High)) v = 0;
            int32_t kind = real->ParamKind[arg.Row];
            if (arg.Kind == KWA_TEXT) EXPECT_STREQ((const char*)slot, ("T" + std::to_string(a)).c_str()) << a;
            else if (arg.Kind == KWA_BYTE) EXPECT_EQ(slot[arg.Part], v) << a;
            else if (kind == PARAM_FLOAT) EXPECT_EQ(*(const float*)slot, (float)v) << a;
            else EXPECT_EQ(*(const int32_t*)slot, v) << a;
        }
        if (row.Runs) EXPECT_EQ(RanOps, std::vector<int32_t>{row.OpId});
        else EXPECT_TRUE(RanOps.empty());
        RegisterOp(index, saved.GroupId, OpSpec{});
        OpTable[index] = saved;
    }
}

// The keywords' own exceptions, with the real operations' variables.
TEST_F(OpKeywordTest, ExceptionsOfTheCommonPattern)
{
    struct Case {
        const char* Program;
        std::vector<int32_t*> Targets;
        std::vector<int32_t> Expected;
        int32_t Start;
    };
    const Case cases[] = {
        {"10 X = FLIP(2, 1)", {&FlipHorizontal, &FlipVertical}, {0, 1}, -99},
        {"10 X = BRIGHT(250)", {&BrightnessAmount}, {250}, -99},
        {"10 X = MINIMUM(3, 1)", {&MinimumChannel, &MinimumAlphaOnly}, {3, 1}, -99},
        {"10 X = MINIMUM(0, 7)", {&MinimumChannel, &MinimumReplaceAlpha}, {0, 7}, -99},
        {"10 X = MAXIMUM(3, 2)", {&MaximumChannel, &MaximumAlphaOnly}, {3, 0}, -99},
        {"10 X = MAXIMUM(1, 1)", {&MaximumReplaceAlpha}, {1}, -99},
        {"10 X = BANG(0,0,0,0,0,0,4,0,0,0,0,0,0,0,0,0,0,0)", {&BangClass}, {1}, -99},
        {"10 X = BANG(0,0,0,0,0,0,4,0,0,0,0,1,0,0,0,0,0,0)", {&BangClass}, {0}, -99},
        {"10 X = BANG(0,0,0,0,0,0,4,0,0,0,0,2,0,0,0,0,0,0)", {&BangClass}, {2}, -99},
        {"10 X = TEXTURE(0,0,0,0,0,4,0,0,0,0,0,0,0,0,0)", {&TextureClass}, {1}, -99},
        {"10 X = RIS(150, 0)", {&RisVertical, &RisHorizontal}, {100, 1}, -99},
        {"10 X = STFADE(5)", {&StrokeFadeMode}, {0}, -99},
        {"10 X = STFADE(3)", {&StrokeFadeMode}, {3}, -99},
        {"10 X = STFLIP(1, 0, 2, 0)", {&StrokeFlipSeed, &StrokeFlipReseed, &StrokeFlipMode}, {1, 0, 0x14}, 0},
        {"10 X = STFLIP(1, 0, 1, 2)", {&StrokeFlipMode}, {0x41}, 0x0F},
        {"10 X = STROTATE(0, 0, 7, 1, 3)", {&StrokeSizeSeed, &StrokeSizeReseed, &StrokeSizeMode}, {7, 1, 3}, -99},
        {"10 X = STSIZING(0, 0, 9, 1, 2)", {&StrokeRotateSeed, &StrokeRotateReseed, &StrokeRotationMode}, {9, 1, 2}, -99},
        {"10 X = HREMOVE(1, 1, 0, 1, 1)", {&HRemoveMode, &HRemoveChannels[4], &HRemoveChannels[5], &HRemoveChannels[6], &HRemoveChannels[3]}, {1, 1, 0, 1, -99}, -99},
        {"10 X = VREMOVE(0, 1, 1, 0, 1)", {&VRemoveMode, &VRemoveChannels[0], &VRemoveChannels[1], &VRemoveChannels[2], &VRemoveChannels[3]}, {0, 1, 1, 0, 1}, -99},
        {"10 X = STABILIZE(1, 2, 0, 0, 1, 300, 255, -5, 999, 1)", {&StabilizeEdgeColor[0], &StabilizeEdgeColor[1], &StabilizeEdgeColor[2], &StabilizeEdgeColor[3]}, {255, 255, -5, 255}, -99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Program);
        for (int32_t* t : c.Targets) *t = c.Start;
        EXPECT_EQ(RunProgram(std::string(c.Program) + "\n"), "");
        for (size_t k = 0; k < c.Targets.size(); k++) EXPECT_EQ(*c.Targets[k], c.Expected[k]) << k;
    }
}

TEST_F(OpKeywordTest, KeyInSharesItsKeyColourWithKeyToAlpha)
{
    EXPECT_EQ(RunProgram("10 X = KEYIN(10, 20, 30, 4, 5, 6, 1, 0, 2)\n20 X = KEYTOALPHA(1, 0, 10, 20, 30, 4, 5, 6)\n"), "");
    EXPECT_EQ(RanOps, (std::vector<int32_t>{3177, 3193}));
    const OperationDescriptor* keyIn = OpDescriptorById(3177);
    const OperationDescriptor* keyToAlpha = OpDescriptorById(3193);
    for (int32_t r = 0; r < 6; r++) EXPECT_EQ(keyIn->ParamValue[r], keyToAlpha->ParamValue[r]) << r;
    EXPECT_EQ(*(int32_t*)keyIn->ParamValue[1], 20);
    EXPECT_EQ(*(int32_t*)keyIn->ParamValue[5], 6);
}

TEST_F(OpKeywordTest, ConvolveTakesItsKernelColumnByColumn)
{
    EXPECT_EQ(RunProgram("10 X = CONVOLVE(1, 2, 3, 4, 5, 6, 7, 8, 9, 0.5, 1, 0.25, 1)\n"), "");
    const float expected[9] = {1, 4, 7, 2, 5, 8, 3, 6, 9};
    for (int k = 0; k < 9; k++) EXPECT_EQ(ConvolveKernel[k], expected[k]) << k;
}

TEST_F(OpKeywordTest, GridKeepsItsThirtyTwoBitCopy)
{
    std::string args = "20, 20, 0, 1, 0, 0, 0, 0";
    for (int k = 0; k < 16; k++) args += ", " + std::to_string(k * 16 + 1);
    EXPECT_EQ(RunProgram("10 X = GRID(" + args + ")\n"), "");
    for (int k = 0; k < 16; k++) EXPECT_EQ(GridColorTable32[k], k * 16 + 1) << k;
    EXPECT_EQ(GridBorderColor[3], 15 * 16 + 1);
}

TEST_F(OpKeywordTest, StatementsRunTheirOperations)
{
    EXPECT_EQ(RunProgram("10 MULTIPLY\n20 WONK\n30 CIRCE\n40 POLARREC\n50 FORCED\n60 INVALPHA\n70 TOONIZE\n80 PSEUDO\n"
                         "90 FALSEC\n100 SOLARIZE\n"),
              "");
    EXPECT_EQ(RanOps, (std::vector<int32_t>{3202, 3239, 3241, 3238, 3219, 3194, 3218, 3712, 3714, 3715}));
}

TEST_F(OpKeywordTest, ArgumentFaults)
{
    int32_t blur = BlurRadius = 5;
    EXPECT_EQ(RunProgram("10 X = BLUR(1, 2)\n"), ErrorReport(10, "Syntax error"));
    EXPECT_EQ(BlurRadius, blur);
    EXPECT_TRUE(RanOps.empty());
    // A string where a number is read stores 0 and still runs, when the trap handles it.
    EXPECT_EQ(RunProgram("10 ON ERROR GOSUB 100\n20 X = BLUR(\"A\")\n30 END\n100 RETURN\n"), "");
    EXPECT_EQ(BlurRadius, 0);
    EXPECT_EQ(RanOps, std::vector<int32_t>{3155});
    // Text longer than nothing is copied whole within the field.
    EXPECT_EQ(RunProgram("10 X = ENCRYPT(STRING$(255, \"k\"))\n"), "");
    EXPECT_EQ(strlen((const char*)OpDescriptorById(3227)->ParamValue[0]), 255u);
}

// ---- On a headless view with the real execution driver ----

class OpKeywordRunTest : public RunTest {
protected:
    int32_t View = 0;
    ImageRecord* Image = nullptr;
    std::string Before;
    uint8_t Red(int32_t x, int32_t y) { return (uint8_t)At(Image, x, y); }
    void SetUp() override
    {
        RunTest::SetUp();
        // The program's entries: a closed image is let go by the run state and the script,
        // and the run's end empties the script's image stack.
        DisplayHooks.OpStateForgetImage = OpStateForgetImage;
        OpHooks.ForgetImage = ScriptForgetImage;
        AreaHooks.ImageStackClear = ImageStackClear;
        View = MakeView(16, 12, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 15) | (uint32_t)(y * 20) << 8 | 0x400000u; });
        Image = ImageOf(View);
        SelectAll(View);
        Before = Pixels(Image);
    }
    void TearDown() override
    {
        SetScriptTarget(nullptr);
        ScriptRunCapture = nullptr;
        RunTest::TearDown();
    }
    // What the Script operation does around a run: one whole-image capture of its own.
    void BeginScriptRun(void)
    {
        ASSERT_EQ(CaptureUndo(0, 0, Image->Width - 1, Image->Height - 1, Image), 0);
        ScriptRunCapture = CurrentUndoCapture;
        ScriptTargetImage = Image;
        ExecuteLastWindow = ViewTable[View].Window;
        ExecuteLastView = View;
    }
};

int RefuseSetup(ImageRecord*, int32_t)
{
    return 1;
}
int FailWorker(uint8_t* pixels, uint8_t*)
{
    pixels[0] ^= 0xFF;
    return 1;
}

TEST_F(OpKeywordRunTest, ARunLeavesOneUndoLevelThatRestoresTheImage)
{
    BeginScriptRun();
    EXPECT_EQ(RunProgram("10 X = BRIGHT(40)\n20 X = FLIP(1, 0)\n30 MULTIPLY\n"), "");
    EXPECT_NE(Pixels(Image), Before);
    EXPECT_EQ(UndoLevelCount(), 1);
    EXPECT_EQ(CurrentUndoCapture, ScriptRunCapture);
    EXPECT_EQ(UndoImage(Image), 0);
    EXPECT_EQ(Pixels(Image), Before);
}

TEST_F(OpKeywordRunTest, ARefusedOrFailedOperationKeepsTheScriptsLevel)
{
    const OpSpec refusing = {3182, "", 0, {RefuseSetup, nullptr, ApplyWholeImage, FailWorker, nullptr, nullptr, nullptr}, {}, nullptr, 0};
    const OpSpec failing = {3181, "", 0, {nullptr, nullptr, ApplyWholeImage, FailWorker, nullptr, nullptr, nullptr}, {}, nullptr, 0};
    Substitute(refusing);
    Substitute(failing);
    CurrentOpId = 3124;
    BeginScriptRun();
    ImageRecord* own = ScriptRunCapture;
    EXPECT_EQ(RunProgram("10 X = BRIGHT(40)\n20 X = CONTRAST(40)\n30 X = FLIP(1, 0)\n"), "");
    EXPECT_EQ(CurrentOpId, 3124);
    EXPECT_EQ(UndoLevelCount(), 1);
    EXPECT_TRUE(UndoIsLevel(own));
    EXPECT_EQ(ScriptRunCapture, own);
    EXPECT_NE(Pixels(Image), Before);   // the flip applied
    EXPECT_EQ(UndoImage(Image), 0);
    EXPECT_EQ(Pixels(Image), Before);
}

ImageRecord* Closing;
int CloseImageSetup(ImageRecord*, int32_t)
{
    ImageDiscard(Closing);
    return 0;
}
int KeepWorker(uint8_t*, uint8_t*)
{
    return 0;
}

// A step whose operation closes an image that the run around it holds: the roles come back
// empty instead of naming the freed record, and the script goes on.
TEST_F(OpKeywordRunTest, AStepThatClosesAnImageLeavesNoFreedRecordBehind)
{
    const OpSpec closing = {3182, "", 0, {CloseImageSetup, nullptr, ApplyWholeImage, KeepWorker, nullptr, nullptr, nullptr}, {}, nullptr, 0};
    Substitute(closing);
    ImageRecord* second = ImageOf(MakeView(8, 6, [](int32_t, int32_t) { return 0xFF102030u; }));
    CurrentOpId = 3124;
    BeginScriptRun();
    // the run around the script took the second picture as its source, brush and result
    ActionImage = Image;
    SourceImage = BrushImage = OpResultImage = second;
    ASSERT_EQ(ImageLock(second), 0);
    SourceWidth = BrushWidth = second->Width;
    SourceHeight = BrushHeight = second->Height;
    SourcePixels = BrushPixels = second->Pixels;
    SourceRows = BrushRows = second->RowOffsets;
    Closing = second;
    EXPECT_EQ(RunProgram("10 X = BRIGHT(40)\n20 X = PUTRED(1, 1, 9)\n"), "");
    EXPECT_EQ(SourceImage, nullptr);
    EXPECT_EQ(BrushImage, nullptr);
    EXPECT_EQ(OpResultImage, nullptr);
    EXPECT_EQ(SourcePixels, nullptr);
    EXPECT_EQ(BrushRows, nullptr);
    EXPECT_EQ(SourceWidth, 0);
    EXPECT_EQ(ActionImage, Image);
    EXPECT_EQ(ScriptTargetImage, Image);
    EXPECT_EQ(Red(1, 1), 9);
}

std::vector<int32_t> BusyAtKeywords;
int RecordBusyAndRun(HostWindow window, int32_t view)
{
    BusyAtKeywords.push_back(ViewOperationBusy);
    return RunOperationStep(window, view);
}

// The Script operation's run keeps the views busy (no mouse) from its first keyword to its end.
TEST_F(OpKeywordRunTest, TheViewsStayBusyBetweenKeywords)
{
    std::string path = TempPath(".lvs");
    WriteWholeFile(path, "10 X = BRIGHT(40)\n20 X = FLIP(1, 0)\n30 SOLARIZE\n");
    NameScript(path, ScriptFolder, sizeof ScriptFolder, ScriptName, sizeof ScriptName);
    BusyAtKeywords.clear();
    OpKeywordRunner = RecordBusyAndRun;
    CurrentOpId = 3124;
    EXPECT_EQ(RunOperationOnView(ViewTable[View].Window, View), 0);
    OpKeywordRunner = RunOperationStep;
    EXPECT_EQ(BusyAtKeywords, (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(ViewOperationBusy, 0);
    remove(path.c_str());
}

TEST_F(OpKeywordRunTest, WithoutACaptureOfItsOwnTheRunLeavesNoLevel)
{
    ScriptTargetImage = Image;
    ExecuteLastWindow = ViewTable[View].Window;
    ExecuteLastView = View;
    EXPECT_EQ(RunProgram("10 X = BRIGHT(40)\n20 SOLARIZE\n"), "");
    EXPECT_EQ(UndoLevelCount(), 0);
    EXPECT_NE(Pixels(Image), Before);
}

// The Script operation through the execution driver: one level for the whole run, the
// stacks emptied, no target left behind.
TEST_F(OpKeywordRunTest, TheScriptOperationRunsTheCurrentScriptWithOneUndoLevel)
{
    std::string path = TempPath(".lvs");
    WriteWholeFile(path, "10 X = BRIGHT(40)\n20 X = PUTRED(0, 0, 1)\n30 PUSHIMAGE\n40 PUSHMASK\n50 PRINT GETREDU(0, 0)\n");
    NameScript(path, ScriptFolder, sizeof ScriptFolder, ScriptName, sizeof ScriptName);
    Boxes.clear();
    Host.MessageBox = RecordBox;
    CurrentOpId = 3124;
    EXPECT_EQ(RunOperationOnView(ViewTable[View].Window, View), 0);
    EXPECT_EQ(Boxes, std::vector<std::string>{" " + std::to_string((uint8_t)Before[0])});
    EXPECT_EQ(Red(0, 0), 1);
    EXPECT_EQ(UndoLevelCount(), 1);
    EXPECT_EQ(ScriptImageStackFree, SCRIPT_IMAGE_STACK_SLOTS);
    EXPECT_EQ(MaskStackFree, MASK_STACK_SLOTS);
    EXPECT_EQ(ScriptTargetImage, nullptr);
    EXPECT_EQ(CurrentOpId, 3124);
    EXPECT_EQ(UndoImage(Image), 0);
    EXPECT_EQ(Pixels(Image), Before);
    remove(path.c_str());
}

TEST_F(OpKeywordRunTest, KeyScriptsRunTheirSlotAndLeaveTheCurrentScript)
{
    std::string path = TempPath(".lvs");
    WriteWholeFile(path, "10 X = PUTRED(2, 2, 5)\n");
    NameScript(path, FunctionKeyFolders[2], QV_MAX_PATH, FunctionKeyScripts[2], QV_MAX_PATH);
    snprintf(ScriptName, sizeof ScriptName, "panel.lvs");
    snprintf(ScriptFolder, sizeof ScriptFolder, "C:\\scripts");
    EXPECT_EQ(RunKeyScriptOnImage(3, Image), 0);
    EXPECT_EQ(Red(2, 2), 5);
    EXPECT_STREQ(ScriptName, "panel.lvs");
    EXPECT_STREQ(ScriptFolder, "C:\\scripts");
    EXPECT_EQ(UndoLevelCount(), 1);
    EXPECT_EQ(ScriptTargetImage, nullptr);
    EXPECT_EQ(UndoImage(Image), 0);
    EXPECT_EQ(Pixels(Image), Before);
    // A key with no script says so, names the key, and takes no undo level.
    UndoReset();
    Boxes.clear();
    Host.MessageBox = [](const char* text, const char* caption, int) {
        return Boxes.push_back(std::string(caption) + ": " + text), 1;
    };
    FunctionKeyScripts[4][0] = 0;
    snprintf(FunctionKeyFolders[4], QV_MAX_PATH, "C:\\scripts");
    EXPECT_EQ(RunKeyScriptOnImage(5, Image), 1);
    EXPECT_EQ(Boxes, std::vector<std::string>{"Script Engine Error: No script is assigned to the function key F5.\r\n"
                                              "The Shifted Function Key Scripts dialog assigns one."});
    EXPECT_EQ(UndoLevelCount(), 0);
    EXPECT_EQ(Pixels(Image), Before);
    // Immediate Painting refuses with the box.
    Boxes.clear();
    std::vector<std::string> captions;
    static std::vector<std::string>* seen;
    seen = &captions;
    Host.MessageBox = [](const char*, const char* caption, int) { return seen->push_back(caption), 1; };
    WorkMethod = 0;
    EXPECT_EQ(RunKeyScriptOnImage(3, Image), 1);
    EXPECT_EQ(captions, std::vector<std::string>{"Script Engine Error"});
    EXPECT_EQ(Pixels(Image), Before);
    remove(path.c_str());
}

// The driver last ran on another picture: a key script's keywords still change the image of
// the key's view, inside its one undo level.
TEST_F(OpKeywordRunTest, KeyScriptKeywordsActOnTheKeysImage)
{
    int32_t otherView = MakeView(16, 12, [](int32_t x, int32_t y) { return 0xFF203040u | (uint32_t)(x + y); });
    ImageRecord* other = ImageOf(otherView);
    std::string otherBefore = Pixels(other);
    std::string path = TempPath(".lvs");
    WriteWholeFile(path, "10 X = BRIGHT(40)\n");
    NameScript(path, FunctionKeyFolders[3], QV_MAX_PATH, FunctionKeyScripts[3], QV_MAX_PATH);
    ExecuteLastWindow = ViewTable[otherView].Window;
    ExecuteLastView = otherView;
    EXPECT_EQ(RunKeyScriptOnImage(4, Image), 0);
    EXPECT_NE(Pixels(Image), Before);
    EXPECT_EQ(Pixels(other), otherBefore);
    EXPECT_EQ(UndoLevelCount(), 1);
    EXPECT_EQ(UndoImage(Image), 0);
    EXPECT_EQ(Pixels(Image), Before);
    remove(path.c_str());
}

int CloseImageWorker(uint8_t*, uint8_t*)
{
    ImageDiscard(Closing);
    return 0;
}
int CloseImageAndFailWorker(uint8_t*, uint8_t*)
{
    ImageDiscard(Closing);
    return 1;
}

// A step that closes the script's own image, from the Script operation or a key: the
// script goes on without an image (pixel functions give 0, later keywords run nothing),
// and no step touches the freed record or the picture that takes the closed view's place.
TEST_F(OpKeywordRunTest, AStepThatClosesTheScriptsOwnImageLeavesTheScriptWithoutAnImage)
{
    struct Case {
        const char* what;
        OpSpec closing;
        int byKey;
    } cases[] = {
        {"setup, Script operation", {3182, "", 0, {CloseImageSetup, nullptr, ApplyWholeImage, KeepWorker, nullptr, nullptr, nullptr}, {}, nullptr, 0}, 0},
        {"worker, Script operation", {3182, "", 0, {nullptr, nullptr, ApplyWholeImage, CloseImageWorker, nullptr, nullptr, nullptr}, {}, nullptr, 0}, 0},
        {"failing worker, Script operation", {3182, "", 0, {nullptr, nullptr, ApplyWholeImage, CloseImageAndFailWorker, nullptr, nullptr, nullptr}, {}, nullptr, 0}, 0},
        {"setup, key", {3182, "", 0, {CloseImageSetup, nullptr, ApplyWholeImage, KeepWorker, nullptr, nullptr, nullptr}, {}, nullptr, 0}, 1},
        {"worker, key", {3182, "", 0, {nullptr, nullptr, ApplyWholeImage, CloseImageWorker, nullptr, nullptr, nullptr}, {}, nullptr, 0}, 1},
    };
    std::string path = TempPath(".lvs");
    WriteWholeFile(path, "10 X = PUTRED(0, 0, 1)\n20 X = BRIGHT(40)\n30 PRINT PUTRED(1, 1, 7); GETRED(1, 1); GETXW(0)\n"
                         "40 X = FLIP(1, 0)\n50 SOLARIZE\n60 PUSHIMAGE\n70 PRINT \"on\"\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UndoReset();
        while (ViewCount > 0) ImageDiscard(ViewTable[ViewCount - 1].Image);
        Image = ImageOf(MakeView(16, 12, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 15 + y); }));
        // the picture that takes the closed view's place in the view table
        ImageRecord* other = ImageOf(MakeView(16, 12, [](int32_t x, int32_t y) { return 0xFF203040u | (uint32_t)(x + y); }));
        std::string otherBefore = Pixels(other);
        SelectAll(0);
        Substitute(c.closing);
        Closing = Image;
        Boxes.clear();
        Host.MessageBox = RecordBox;
        if (c.byKey) {
            NameScript(path, FunctionKeyFolders[0], QV_MAX_PATH, FunctionKeyScripts[0], QV_MAX_PATH);
            ExecuteLastWindow = ViewTable[0].Window;
            ExecuteLastView = 0;
            EXPECT_EQ(RunKeyScriptOnImage(1, Image), 1);
        } else {
            NameScript(path, ScriptFolder, sizeof ScriptFolder, ScriptName, sizeof ScriptName);
            CurrentOpId = 3124;
            EXPECT_EQ(RunOperationOnView(ViewTable[0].Window, 0), 1);
        }
        EXPECT_EQ(Boxes, (std::vector<std::string>{" 0 0 0", "on"}));
        EXPECT_EQ(ScriptTargetImage, nullptr);
        EXPECT_EQ(ActionImage, nullptr);
        ASSERT_EQ(ViewCount, 1);
        EXPECT_EQ(ImageOf(0), other);
        EXPECT_EQ(Pixels(other), otherBefore);
        EXPECT_EQ(UndoLevelCount(), 0);
        EXPECT_EQ(ScriptImageStackFree, SCRIPT_IMAGE_STACK_SLOTS);
        Image = nullptr;
    }
    remove(path.c_str());
}

TEST(ScriptPath, AFolderWithOrWithoutItsSeparatorGivesTheSamePath)
{
    char a[64], b[64], c[64];
    ScriptPathOf(a, sizeof a, "C:\\lvs", "x.lvs");
    ScriptPathOf(b, sizeof b, "C:\\lvs\\", "x.lvs");
    ScriptPathOf(c, sizeof c, "", "x.lvs");
    EXPECT_STREQ(a, "C:\\lvs\\x.lvs");
    EXPECT_STREQ(b, a);
    EXPECT_STREQ(c, "x.lvs");
}

}  // namespace
