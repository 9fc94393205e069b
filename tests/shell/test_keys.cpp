// The keystroke dispatcher's portable side: which handler the key table gives a key with
// the modifiers held, the characters keys type, the typed text and its bound, the hidden key
// sequence and the index arithmetic of Tab and V.
#include <gtest/gtest.h>

#include <string>

#include "opframework/opregistry.h"
#include "shell/keys.h"
#include "services/progress.h"
#include "services/settings.h"
#include "shell/settingsfile.h"
#include "services/shellstate.h"
#include "tests/testutil.h"

class KeysTest : public QvTest {
protected:
    char Typed[TYPED_TEXT_SIZE];
    void SetUp() override
    {
        QvTest::SetUp();
        KeysReset();
        TypedText = Typed;
        Typed[0] = 0;
        TypedTextLength = 0;
    }
    void TearDown() override
    {
        TypedText = nullptr;
        TypedTextLength = 0;
        KeysReset();
        QvTest::TearDown();
    }
};

enum { S = KEYMOD_SHIFT, C = KEYMOD_CTRL, A = KEYMOD_ALT, T = KEYCTX_TIMELINE };

static std::string HandlerOf(int32_t key, int32_t modifiers, int32_t context)
{
    int32_t row = KeyTableFind(key, modifiers, context);
    return row < 0 ? "(log)" : KeyRows[row].Handler;
}

TEST_F(KeysTest, TheKeyTableGivesEachKeyItsHandlerByTheModifiersHeld)
{
    struct Case {
        int32_t Key, Modifiers, Context;
        const char* Handler;
    } cases[] = {
        {0x08, S | C, 0, "KeyTimeLineRemove"},   // any modifiers
        {0x2E, 0, 0, "KeyTimeLineRemove"},
        {0x09, 0, 0, "KeyTabForward"},
        {0x09, S, 0, "KeyTabBackward"},
        {0x09, C, 0, "(log)"},                   // Tab with Ctrl is no command
        {0x0D, 0, 0, "KeyEnter"},
        {0x0D, S, 0, "(log)"},
        {0x27, S | C, 0, "KeyArrow"},
        {'0', 0, 0, "KeySeparateCmy"},
        {'0', S, 0, "KeySeparateCmyk"},
        {'0', C, 0, "KeySeparateRgb"},
        {'0', S | C, 0, "KeySeparatePrinter"},
        {'1', A, 0, "KeyZoomIn10"},
        {'5', 0, 0, "KeySize1to2"},
        {'5', S, 0, "KeySize1to4"},
        {'6', S, 0, "KeySize1to3"},
        {'8', S | C, 0, "KeySize3to1"},
        {'A', 0, 0, "KeyOpenAreaTools"},
        {'A', S, 0, "KeyCloseAreaTools"},
        {'A', C, 0, "KeyContrastBrightness"},
        {'A', S | C, 0, "(log)"},
        {'C', 0, 0, "KeyChronographOpen"},
        {'C', S, 0, "KeyChronographClose"},
        {'C', C, 0, "KeyCopyImage"},
        {'C', S | C, 0, "KeyCopyImage"},
        {'D', C, T, "KeyClearLevelTrack"},
        {'D', C, 0, "KeyDrawFirst"},             // Ctrl+D without the time line: neither Shift nor Alt
        {'D', S | A, T, "KeyColorDiscriminator"},
        {'D', 0, 0, "KeyDrawFirst"},
        {'D', S, 0, "(log)"},
        {'E', C, 0, "KeyExecute"},
        {'L', C, 0, "KeyLevels"},
        {'O', C, 0, "KeyLoadImage"},
        {'S', S, 0, "KeySequenceControls"},
        {'S', C, 0, "KeySaveImage"},
        {'S', S | C, 0, "(log)"},
        {'U', S | C, 0, "KeyRedoOne"},
        {'V', C, 0, "KeyPaste"},
        {'Z', 0, 0, "KeyZoomInTool"},
        {'Z', S, 0, "KeyZoomOutTool"},
        {'Z', C, 0, "KeyUndoAsk"},
        {0x70, 0, 0, "KeyStatusHelp"},           // F1; Shift here is the function-key shift
        {0x70, S, 0, "KeyFunctionScript"},
        {0x71, 0, 0, "KeySystemInformation"},    // F2: "MemDlg"
        {0x71, S, 0, "KeyFunctionScript"},
        {0x75, 0, 0, "KeyNothing"},              // unshifted F6: nothing, no log line
        {0x75, S, 0, "KeyFunctionScript"},
        {0x76, C, 0, "KeyTrimDiagnostics"},      // Ctrl+F7: "TrimDlg"
        {0x76, S, 0, "KeyFunctionScript"},
        {0x76, 0, 0, "(log)"},
        {0x78, C, 0, "KeyCaptureScreen"},
        {0xBC, 0, 0, "KeyShrinkSelection"},
        {0xBE, S, 0, "KeyGrowSelection"},
        {'J', 0, 0, "KeyNothing"},
        {0x60, 0, 0, "KeyNothing"},
        {0xC0, C, 0, "KeyNothing"},
        {'X', 0, 0, "(log)"},
        {0x2B, 0, 0, "(log)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HandlerOf(c.Key, c.Modifiers, c.Context), c.Handler)
            << "key 0x" << std::hex << c.Key << " mods " << c.Modifiers;
}

// With Alt held only the rows that ask for Alt take a key from the menus: Shift+Alt+D; Alt
// alone, Alt+letter and Alt with the keys of rows that ignore Alt stay the menus' (Alt+F4 too).
TEST_F(KeysTest, AltKeysGoToTheMenusUnlessARowAsksForAlt)
{
    EXPECT_EQ(std::string(KeyRows[KeyTableFindAltRow('D', S, 0)].Handler), "KeyColorDiscriminator");
    EXPECT_EQ(std::string(KeyRows[KeyTableFindAltRow('D', S | A, T)].Handler), "KeyColorDiscriminator");
    const int32_t menuKeys[] = {0x12, 'F', 'E', 'D', 'V', 'O', 'H', 'W', '1', 0x73, 0x20};
    for (int32_t key : menuKeys)
        for (int32_t context : {0, (int32_t)T}) {
            EXPECT_EQ(KeyTableFindAltRow(key, 0, context), -1) << std::hex << key;
            EXPECT_EQ(KeyTableFindAltRow(key, C, context), -1) << std::hex << key;
        }
    // Every row of the table that asks for Alt is found with Alt held.
    for (int32_t i = 0; i < KeyRowCount; i++) {
        const KeyRow& row = KeyRows[i];
        if (!(row.Care & row.Want & KEYMOD_ALT)) continue;
        EXPECT_EQ(KeyTableFindAltRow(row.Key, row.Want & ~KEYMOD_ALT, row.Context), i) << row.Handler;
    }
}

// While an operation runs, the keys that close, replace or convert a picture (L offers to make
// the picture layered), or change what the run holds or reads (the undo levels, the mask, the
// source and brush, the film, the time line a generation reads), are refused with message 78
// before their handler; S and the filmstrip keys say 86 while only a progress runs. Escape,
// which stops the run, and the keys that only show or move windows still act.
TEST_F(KeysTest, KeysThatChangeWhatARunHoldsAreRefusedWhileOneRuns)
{
    struct Case {
        int32_t Key, Modifiers;
        int32_t WhileRunning, WhileProgress;
    } cases[] = {
        {'L', 0, 78, 0},     {'L', C, 78, 0},     {'E', C, 78, 0},     {'E', 0, 78, 0},     {0x08, 0, 78, 0},
        {0x2E, 0, 78, 0},    {0x0D, 0, 78, 0},    {'Y', 0, 78, 0},     {'9', 0, 78, 0},     {'B', 0, 78, 0},
        {'B', C, 78, 0},     {'G', 0, 78, 0},     {'O', C, 78, 0},     {'N', 0, 78, 0},     {'R', 0, 78, 0},
        {'U', 0, 78, 0},     {'U', C, 78, 0},     {'U', S, 78, 0},     {'U', S | C, 78, 0}, {'Z', C, 78, 0},
        {'Z', 0, 78, 0},     {'Z', S, 78, 0},     {'A', C, 78, 0},     {'W', C, 78, 0},     {'S', C, 78, 0},
        {0xBC, 0, 78, 0},    {0xBE, 0, 78, 0},    {0x78, 0, 78, 0},    {0x70, S, 78, 0},    {0x74, S, 78, 0},
        {'S', 0, 78, 86},    {'F', 0, 78, 86},    {'F', S, 78, 86},
        {0x1B, 0, 0, 0},     {'1', 0, 0, 0},      {'V', 0, 0, 0},      {'C', C, 0, 0},      {'P', 0, 0, 0},
        {'K', 0, 0, 0},      {'T', 0, 0, 0},      {'T', S, 0, 0},      {'H', 0, 0, 0},      {'A', 0, 0, 0},
        {'O', 0, 0, 0},      {'O', S, 0, 0},      {0x09, 0, 0, 0},     {0x25, 0, 0, 0},     {0x70, 0, 0, 0},
        {0x74, 0, 0, 0},     {'0', 0, 0, 0},      {'D', 0, 0, 0},      {'I', 0, 0, 0},      {'V', C, 0, 0},
    };
    InstallHostRecorder();
    for (const Case& c : cases) {
        int32_t row = KeyTableFind(c.Key, c.Modifiers, 0);
        ASSERT_GE(row, 0) << std::hex << c.Key;
        ProgressReset();
        OperationRunning = 0;
        EXPECT_EQ(RefuseKeyWhileBusy(row), 0) << KeyRows[row].Handler << " idle";
        OperationRunning = 1;
        EXPECT_EQ(RefuseKeyWhileBusy(row), c.WhileRunning) << KeyRows[row].Handler << " running";
        OperationRunning = 0;
        BeginProgress("Work", 10, 1);
        EXPECT_EQ(RefuseKeyWhileBusy(row), c.WhileProgress) << KeyRows[row].Handler << " progress";
        EndProgress();
    }
    ProgressReset();
    EXPECT_EQ(RefuseKeyWhileBusy(-1), 0);
    ASSERT_FALSE(Recorded.Titles.empty());
    EXPECT_EQ(Recorded.Titles[0], "Message 078");
}

// In a box of the operation panel the program's Ctrl keys run as from a view; the box keeps
// its typing, its editing keys and what Ctrl with Alt (AltGr) types.
TEST_F(KeysTest, APanelBoxGivesTheProgramItsCtrlKeysAndKeepsItsEditingKeys)
{
    struct Case {
        int32_t Key;
        int Ctrl, Alt, Program;
    } cases[] = {
        {'E', 1, 0, 1}, {'O', 1, 0, 1}, {'S', 1, 0, 1}, {'U', 1, 0, 1}, {0x70, 0, 0, 1}, {0x70, 1, 0, 1},
        {'E', 0, 0, 0}, {'H', 0, 0, 0}, {'5', 1, 0, 0}, {'E', 1, 1, 0}, {'Q', 1, 1, 0},
        {'A', 1, 0, 0}, {'C', 1, 0, 0}, {'V', 1, 0, 0}, {'X', 1, 0, 0}, {'Z', 1, 0, 0},
        {0x0D, 0, 0, 0}, {0x09, 0, 0, 0}, {0x25, 1, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyIsPanelControlKey(c.Key, c.Ctrl, c.Alt), c.Program)
            << std::hex << c.Key << " ctrl " << c.Ctrl << " alt " << c.Alt;
}

TEST_F(KeysTest, FunctionKeysReverseShiftWhenThePreferenceSaysSo)
{
    EXPECT_TRUE(IsFunctionKey(0x70) && IsFunctionKey(0x78));
    EXPECT_FALSE(IsFunctionKey(0x79) || IsFunctionKey(0x6F));
    EXPECT_EQ(FunctionKeyShift(0), 0);
    EXPECT_EQ(FunctionKeyShift(1), 1);
    PreferenceTable[PREF_FKEY_SHIFT_REVERSE].Value = 1;
    EXPECT_EQ(FunctionKeyShift(0), 1);   // an unshifted F3 runs script 3
    EXPECT_EQ(HandlerOf(0x72, KeyModifiers(FunctionKeyShift(0), 0, 0), 0), "KeyFunctionScript");
    EXPECT_EQ(HandlerOf(0x72, KeyModifiers(FunctionKeyShift(1), 0, 0), 0), "KeyTransparency");
}

TEST_F(KeysTest, KeysTypeTheCharactersOfAUsKeyboard)
{
    struct Case {
        int32_t Key;
        int Shift, CapsLock;
        char Typed;
    } cases[] = {
        {'A', 0, 0, 'a'}, {'A', 1, 0, 'A'}, {'A', 0, 1, 'A'}, {'A', 1, 1, 'a'},
        {'1', 0, 1, '1'}, {'1', 1, 0, '!'}, {'2', 1, 0, '@'}, {'0', 1, 0, ')'}, {'9', 1, 0, '('},
        {0x20, 0, 0, ' '}, {0x20, 1, 0, 0},
        {0x2B, 1, 0, '+'}, {0x2D, 0, 0, '-'}, {0x6A, 1, 0, '*'},
        {0xBA, 1, 0, ':'}, {0xBF, 0, 0, '/'}, {0xC0, 1, 0, '~'},
        {0xDC, 0, 0, '\\'}, {0xDE, 1, 0, '"'}, {0xDE, 0, 0, '\''},
        {0x0D, 0, 0, 0}, {0x70, 0, 0, 0}, {0x2C, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyCharOf(c.Key, c.Shift, c.CapsLock), c.Typed) << "key 0x" << std::hex << c.Key;
}

TEST_F(KeysTest, TypedTextNeverHoldsMoreThan4095Characters)
{
    EXPECT_EQ(KeyTypeCharacter('H', 1, 0), 1);
    EXPECT_EQ(KeyTypeCharacter('I', 0, 0), 1);
    EXPECT_EQ(KeyTypeCharacter(0x70, 0, 0), 0);   // types nothing
    EXPECT_STREQ(TypedText, "Hi");
    EXPECT_EQ(TypedTextBackspace(), 1);
    EXPECT_STREQ(TypedText, "H");
    EXPECT_EQ(TypedTextBackspace(), 1);
    EXPECT_EQ(TypedTextBackspace(), 0);

    for (int n = 0; n < 4100; n++) KeyTypeCharacter('X', 0, 0);
    EXPECT_EQ(TypedTextLength, 4095);
    EXPECT_EQ(std::string(TypedText).size(), 4095u);
    EXPECT_EQ(KeyTypeCharacter('X', 0, 0), 0);

    std::string longText(5000, 'q');
    EXPECT_EQ(TypedTextSet(longText.c_str()), 1);   // cut
    EXPECT_EQ(std::string(TypedText), std::string(4095, 'q'));
    EXPECT_EQ(TypedTextSet("area"), 0);
    EXPECT_STREQ(TypedText, "area");
    EXPECT_EQ(TypedTextLength, 4);
    EXPECT_EQ(TypedTextSet(nullptr), 0);
    EXPECT_STREQ(TypedText, "");
}

static int ChopMemWrites;
static int32_t CountWrite(const char*, const char* key, const char* value, const char*)
{
    if (std::string(key) == "Chopmem" && std::string(value) == "1") ChopMemWrites++;
    return 0;
}

TEST_F(KeysTest, TheHiddenSequenceTakesItsKeysAndEndsWithTheSheetOrChopMem)
{
    struct Case {
        const char* Keys;
        const char* Outcomes;   // per key: p pass, t taken, s sheet and pass
        int Writes;
        int32_t State;          // afterwards
    } cases[] = {
        {"X", "t", 0, 1},
        {"XP", "tt", 0, 2},
        {"XPOZ", "ttts", 0, 0},
        {"XCHP", "tttt", 1, 0},
        {"XPOX", "tttp", 0, 0},     // any other key ends the sequence and goes on
        {"XZP", "tpp", 0, 0},
        {"PXPOPZ", "pttttp", 1, 0},
    };
    ProfileWriteKey = CountWrite;
    for (const Case& c : cases) {
        KeySequenceState = 0;
        ChopMemWrites = 0;
        std::string seen;
        for (const char* k = c.Keys; *k; k++) {
            int outcome = KeySequenceAdvance(*k);
            seen += outcome == KEYSEQ_TAKEN ? 't' : outcome == KEYSEQ_SHEET ? 's' : 'p';
        }
        EXPECT_EQ(seen, c.Outcomes) << c.Keys;
        EXPECT_EQ(ChopMemWrites, c.Writes) << c.Keys;
        EXPECT_EQ(KeySequenceState, c.State) << c.Keys;
    }
}

TEST_F(KeysTest, TabStepsToTheNeighbouringOperationGroups)
{
    static const int32_t groups[] = {10, 10, 20, 20, 20, 30};
    OperationDescriptor ops[6] = {};
    for (int32_t i = 0; i < 6; i++) {
        ops[i].OpId = i + 1;
        ops[i].GroupId = groups[i];
    }
    OperationDescriptor* savedTable = OpTable;
    int32_t savedCount = OpCount;
    OpTable = ops;
    OpCount = 6;
    struct Case {
        int32_t First, Next, Previous;
    } cases[] = {
        {0, 2, -1}, {1, 2, 0}, {2, 5, 0}, {3, 5, 0}, {4, 5, 0}, {5, -1, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpBarNextGroupStart(c.First), c.Next) << c.First;
        EXPECT_EQ(OpBarPreviousGroupStart(c.First), c.Previous) << c.First;
    }
    OpTable = savedTable;
    OpCount = savedCount;
}

TEST_F(KeysTest, VCyclesThroughTheViewsWrappingAtBothEnds)
{
    struct Case {
        int32_t Index, Count, Backwards, Next;
    } cases[] = {
        {0, 3, 0, 1}, {2, 3, 0, 0}, {0, 3, 1, 2}, {1, 3, 1, 0}, {7, 3, 0, 1}, {0, 1, 0, 0}, {0, 0, 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ViewCycleNext(c.Index, c.Count, c.Backwards), c.Next);
}
