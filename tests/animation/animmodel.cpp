/*
 * Gives the animation model's tests a known start: fake operations whose parameter rows point into
 * Params, counters in Windows fed through AnimHost callbacks, and helpers that turn tracks into
 * text patterns and back. Each SetUp zeroes the parameters and the counters, then puts its
 * callbacks in place; TearDown detaches the operation table and the strings before the base class
 * cleans up. As the descriptors hold addresses and not values, a test changes an operation's
 * parameters by writing to Params.
 */
#include "tests/animation/animmodel.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "animation/animhost.h"
#include "animation/animsettings.h"
#include "animation/animwindows.h"
#include "animation/filmstore.h"
#include "animation/sheet.h"
#include "animation/trends.h"
#include "core/memory.h"
#include "core/messages.h"
#include "opframework/opregistry.h"
#include "services/filmstate.h"

TestParams Params;
WindowRecord Windows;

// One entry more than OpCount admits; the last stays zeroed.
static OperationDescriptor TestOps[3];

struct TestString {
    int32_t Id;
    const char* Text;
};
static const TestString TestStrings[] = {
    {TEST_OP_GLOW, "Glow Test"}, {TEST_OP_GLOWING, "Glowing"}, {CAP_RADIUS, "Radius"},  {CAP_AMOUNT, "Amount"},
    {CAP_TINT, "Tint"},          {CAP_COLOURS, "Colours"},     {CAP_BACKDROP, "Backdrop"}, {CAP_SHAPE, "Shape"},
    {CAP_CAPTION, "Caption"},    {CAP_NOTE, "Note"},           {CAP_MODE, "Mode"},        {CAP_LABEL, "Label"},
    {CAP_ENABLED, "Enabled"},    {CAP_RED, "Red"},             {CAP_DEPTH, "Depth"},
};

// Returns null for an id that is not in the test table.
static const char* TestStringText(int32_t id)
{
    for (const TestString& s : TestStrings)
        if (s.Id == id) return s.Text;
    return nullptr;
}

// Stores the address of the variable, which must therefore outlive the descriptor, and gives the
// plain and the entry limits the same range.
static void Row(OperationDescriptor& d, int32_t row, void* value, int32_t id, int32_t kind, int32_t lo, int32_t hi)
{
    d.ParamValue[row] = value;
    d.ParamId[row] = id;
    d.ParamKind[row] = kind;
    d.ParamMin[row] = d.ParamEntryMin[row] = lo;
    d.ParamMax[row] = d.ParamEntryMax[row] = hi;
}

void InstallTestOps(void)
{
    memset(TestOps, 0, sizeof TestOps);
    memset(&Params, 0, sizeof Params);
    OperationDescriptor& glow = TestOps[0];
    glow.OpId = TEST_OP_GLOW;
    Row(glow, 0, &Params.Radius, CAP_RADIUS, PARAM_INT, 0, 100);
    Row(glow, 1, &Params.Amount, CAP_AMOUNT, PARAM_FLOAT, 0, 0);
    Row(glow, 2, &Params.Tint, CAP_TINT, PARAM_COLOR, 0, 0);
    Row(glow, 3, &Params.Colours, CAP_COLOURS, PARAM_PALETTE1, 0, 0);
    Row(glow, 4, &Params.Backdrop, CAP_BACKDROP, PARAM_PALETTE2, 0, 0);
    Row(glow, 5, Params.Shape, CAP_SHAPE, PARAM_PROFILE0, 0, 0);
    Row(glow, 6, Params.Caption, CAP_CAPTION, PARAM_TEXT1, 0, 0);
    Row(glow, 7, Params.Note, CAP_NOTE, PARAM_TEXT2, 0, 0);
    Row(glow, 8, &Params.Mode, CAP_MODE, PARAM_PLAIN, 0, 0);
    Row(glow, 9, Params.Label, CAP_LABEL, PARAM_TEXT3, 0, 0);
    Row(glow, 10, &Params.Enabled, CAP_ENABLED, PARAM_INT, 0, 1);
    Row(glow, 11, &Params.Red, CAP_RED, PARAM_INT, 0, 255);
    OperationDescriptor& glowing = TestOps[1];
    glowing.OpId = TEST_OP_GLOWING;
    // Same caption id as row 11 of the other operation but a different variable, so tests can tell
    // a match by caption from a match by address.
    Row(glowing, 0, &Params.OtherRed, CAP_RED, PARAM_INT, 0, 255);
    Row(glowing, 1, &Params.Depth, CAP_DEPTH, PARAM_INT, 0, 50);
    // Set after the memset above, which would otherwise leave both palettes with no colours.
    Params.Colours.Count = Params.Backdrop.Count = 4;
    OpTable = TestOps;
    OpCount = 2;
    CurrentOpId = TEST_OP_GLOW;
    StringTableExtension = TestStringText;
}

static void TimeLineRedrawn(void) { Windows.TimeLineRedraws++; }
static void SheetRedrawn(void) { Windows.SheetRedraws++; }
static void FilmInvalidated(int) { Windows.FilmInvalidates++; }
static void PanelFollowed(int32_t previous, int32_t next) { Windows.PanelFollows.push_back({previous, next}); }

// The filmstrip "window" opens as the real one does: an empty store.
static int FilmOpened(void)
{
    Windows.FilmOpens++;
    // A failed allocation is passed on as 1 with the window still closed, though the attempt has
    // been counted.
    if (FilmStoreAllocate()) return 1;
    // A made-up handle that is merely non-null; it must not reach a real window call.
    FilmWindow = (HostWindow)(uintptr_t)0x1000;
    ShowFilm = 1;
    return 0;
}

void AnimModelTest::SetUp()
{
    QvTest::SetUp();
    InstallHostRecorder();
    InstallTestOps();
    Windows = WindowRecord();
    // These five are assigned after InstallHostRecorder, so they replace whatever it put in the
    // same slots.
    AnimHost.TimeLineRedraw = TimeLineRedrawn;
    AnimHost.SheetRedraw = SheetRedrawn;
    AnimHost.FilmInvalidate = FilmInvalidated;
    AnimHost.FilmStripOpen = FilmOpened;
    AnimHost.OpPanelFollow = PanelFollowed;
    TimeLineModel = {7, 1, 7, 4};
}

void AnimModelTest::TearDown()
{
    OpTable = nullptr;
    OpCount = 0;
    StringTableExtension = nullptr;
    QvTest::TearDown();
}

OpSettingsRecord* GlowRecord(int32_t radius)
{
    // The new record takes its values from the parameter variables, so Radius is swapped in for
    // the call and then put back, leaving Params as the test had it.
    int32_t keep = Params.Radius;
    Params.Radius = radius;
    OpSettingsRecord* r = NewOpSettingsRecord(TEST_OP_GLOW, 0);
    Params.Radius = keep;
    return r;
}

void SetTrack(int32_t level, int32_t kind, const char* pattern, const std::vector<TrackCell>& records)
{
    TimeLineInit(TimeLineModel.FrameCount);
    TrackCell** table = TimeLineTableOfKind(kind);
    if (!table[level]) table[level] = TimeLineNewTrack("test");
    std::istringstream words(pattern);
    std::string word;
    size_t next = 0;
    // Ends at the shorter of pattern and track; frames beyond the pattern are not written by this
    // loop.
    for (int32_t f = 0; words >> word && f < TimeLineModel.FrameCount; f++) {
        // Frees what the cell held before it is overwritten, so the track owns the records given
        // to it.
        TimeLineFreeCellRecord(table[level][f]);
        // "R . = ==" with one record fills frames 0 to 3 with the record, 0, CELL_HOLD and
        // CELL_HOLD_END. Any other word counts as empty, and more "R" words than records makes
        // at() throw.
        table[level][f] = word == "R" ? records.at(next++) : word == "=" ? CELL_HOLD : word == "==" ? CELL_HOLD_END : 0;
    }
}

std::string TrackPattern(int32_t level, int32_t kind)
{
    const TrackCell* track = TimeLineTrack(level, kind);
    if (!track) return "none";
    std::string out;
    for (int32_t f = 0; f < TimeLineModel.FrameCount; f++) {
        if (f) out += ' ';
        // The record test comes first; a cell that is neither a record nor a hold is written as
        // ".".
        out += TrackCellIsRecord(track[f]) ? "R" : track[f] == CELL_HOLD ? "=" : track[f] == CELL_HOLD_END ? "==" : ".";
    }
    return out;
}
