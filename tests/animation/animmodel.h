// Shared fixture of the animation model's tests: a clean model, a small operation table of
// our own with a parameter of every kind (names and captions in a test string table), a
// recorder of what the model asks of its windows, and helpers that write and read tracks as
// short patterns ("R . = ==" for a record, an empty cell and the two holds).
#pragma once
#include <string>
#include <vector>

#include "animation/imagecell.h"
#include "animation/timeline.h"
#include "display/palette.h"
#include "tests/animation/imagecells.h"
#include "tests/testutil.h"

// The test operations and their parameter variables.
enum {
    TEST_OP_GLOW = 60001,      // "Glow Test": a parameter of every kind
    TEST_OP_GLOWING = 60002,   // "Glowing": shares the caption id of "Red", has "Depth"
    CAP_RADIUS = 60101,
    CAP_AMOUNT = 60102,
    CAP_TINT = 60103,
    CAP_COLOURS = 60104,
    CAP_BACKDROP = 60105,
    CAP_SHAPE = 60106,
    CAP_CAPTION = 60107,
    CAP_NOTE = 60108,
    CAP_MODE = 60109,
    CAP_LABEL = 60110,
    CAP_ENABLED = 60111,
    CAP_RED = 60201,
    CAP_DEPTH = 60202
};

struct TestParams {
    int32_t Radius;
    float Amount;
    uint32_t Tint;
    PaletteRecord Colours;
    PaletteRecord Backdrop;
    int16_t Shape[256];
    char Caption[OP_TEXT_PARAM_SIZE];
    char Note[OP_TEXT_PARAM_SIZE];
    int32_t Mode;
    char Label[OP_TEXT_PARAM_SIZE];
    int32_t Enabled;
    int32_t Red;          // "Red" of Glow Test
    int32_t OtherRed;     // "Red" of Glowing
    int32_t Depth;        // "Depth" of Glowing
};
extern TestParams Params;

// What the model asked of its windows.
struct WindowRecord {
    int TimeLineRedraws = 0;
    int SheetRedraws = 0;
    int FilmInvalidates = 0;
    int FilmOpens = 0;
    std::vector<std::pair<int32_t, int32_t>> PanelFollows;   // (previous op, new op)
};
extern WindowRecord Windows;

class AnimModelTest : public QvTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Installs the two test operations as the whole operation table, their strings with them.
void InstallTestOps(void);

// A new op record of Glow Test with Radius set to radius.
OpSettingsRecord* GlowRecord(int32_t radius);

// Fills the track of (level, kind) from a pattern of words: "R" takes the next record of
// records, "." empty, "=" and "==" the holds; the track is made when missing.
void SetTrack(int32_t level, int32_t kind, const char* pattern, const std::vector<TrackCell>& records = {});
// The track as a pattern ("R" for any record); "none" when the level has no such track.
std::string TrackPattern(int32_t level, int32_t kind);
