// The operation registry: one descriptor per operation in OpTable, built once at start-up by
// the group fillers and read by everything that deals with "an operation" (op bar, menus,
// panel, execution driver, time line, op-settings files). An operation is its descriptor plus
// the functions its slots point to; nothing reaches an operation's code any other way.
#pragma once
#include <cstddef>
#include <cstdint>

#include "display/viewtable.h"
#include "opframework/opcontrols.h"
#include "opframework/opkeyword.h"
#include "services/currentop.h"
#include "services/opids.h"

struct ImageRecord;
struct OpOutlineCalls;
struct PaletteRecord;

enum {
    OP_PARAM_ROWS = 55,           // rows of a parameter table
    OP_TABLE_NAME_SIZE = 12,      // ParamTableName, NUL included
    OP_TEXT_PARAM_SIZE = 520,     // a text parameter's buffer (kinds 17, 18, 20)
    OP_PROFILE_POINTS = 201       // points of a profile curve that records copy
};

// The operations the id list names, each registered once by the catalogue.
enum : int32_t {
    OP_CATALOGUE_COUNT = 0
#define QV_OP_ID(name, id, floor, row, text) +1
#define QV_OP_BY(name, id, floor, routine, text) +1
#define QV_OP_GROUP(name, id, text)
#define QV_OP_OTHER(name, id)
#include "services/opids.tbl"
#undef QV_OP_ID
#undef QV_OP_BY
#undef QV_OP_GROUP
#undef QV_OP_OTHER
};

// ParamKind: what a row's ParamValue points at.
enum OpParamKind {
    PARAM_INT = 0,        // int32_t, the only trendable kind
    PARAM_FLOAT = 1,      // float
    PARAM_COLOR = 2,      // 4 bytes R, G, B, A
    PARAM_PALETTE1 = 3,   // PaletteRecord, the operation's first colour table
    PARAM_PALETTE2 = 4,   // and its second
    PARAM_PROFILE0 = 5,   // int16_t curve of profile slot kind - 5 (0..11)
    PARAM_PROFILE11 = 16,
    PARAM_TEXT1 = 17,     // char[OP_TEXT_PARAM_SIZE]
    PARAM_TEXT2 = 18,
    PARAM_PLAIN = 19,     // int32_t that records do not keep
    PARAM_TEXT3 = 20
};

// Descriptor flags as OpSpec carries them.
enum OpFlag {
    OPF_NEEDS_SOURCE = 1,
    OPF_WHOLE_IMAGE = 2,
    OPF_ALPHA = 4,
    OPF_MAP_CAPABLE = 8,
    OPF_NEEDS_BRUSH = 16,
    OPF_OWN_RESULT = 32,   // builds its result in a record of its own: the image's pixels are only read
    OPF_REGION_UNDO = 64,  // a whole-image worker that changes nothing outside the region its setup sets
    // The worker reads only the unchanged copy, the mask and its settings and writes only its
    // own pixel (a whole-image worker: its own rows, through RunBands), so bands of rows may
    // run on several threads and give the same bytes.
    OPF_BANDS = 128,
    // With OPF_BANDS: the worker writes through the pixel transfer mode, whose pixel modes keep
    // values between pixels and whose dissolves draw random numbers: bands under channel modes only.
    OPF_COMBINES = 256,
    // Changes nothing while no pixel is selected: the worker leaves unselected pixels as they
    // were, or changes them only by what selected ones give them (a trail, a glow, a ring
    // around the area). A run on an area without a pixel is refused before the setup.
    OPF_KEEPS_TO_AREA = 512
};

// ---- Slot forms ----
// Setup and Finish: (action image, view index); a non-zero Setup refuses the run.
typedef int (*OpSetupFn)(ImageRecord* image, int32_t viewIndex);
typedef int (*OpFinishFn)(ImageRecord* image, int32_t viewIndex);
typedef void (*OpPrepareFn)(void);
// An apply driver: (view window, view index) -> 0 applied, non-zero not applied.
typedef int (*OpDriverFn)(HostWindow window, int32_t viewIndex);
// Workers, one form per driver (the driver names its form):
typedef int (*OpWholeWorkerFn)(uint8_t* pixels, uint8_t* mask);              // whole image, analysis
typedef void (*OpPixelWorkerFn)(uint8_t* pixel, int32_t level);               // per pixel
typedef uint32_t (*OpColorFn)(uint32_t pixel);                               // colour function
typedef uint32_t (*OpColorAtFn)(uint32_t pixel, int32_t x, int32_t y);       // colour function at
// A colour function's row form: every pixel of the row takes the function's colour, alpha kept.
typedef void (*OpColorRowFn)(uint8_t* row, int32_t count);
// The row form's answers for the count pixels of from written into to, past the caches (the
// rows do not overlap): what the row form would leave in from, which is left as it is.
typedef void (*OpColorRowIntoFn)(uint8_t* to, const uint8_t* from, int32_t count);
typedef void (*OpPixelAtWorkerFn)(uint8_t* pixel, int32_t x, int32_t y, int32_t level);  // at, generations, geometry
// A generations worker's row form: the count pixels of row y from x0 on, levels[i] the mask
// of pixel x0 + i; the same bytes as the worker called on each of them in turn.
typedef void (*OpPixelRowAtFn)(uint8_t* row, int32_t x0, int32_t y, const uint8_t* levels, int32_t count);
// The coordinate map of a geometry operation: destination pixel in, source position and gain out.
typedef void (*OpMapCoordsFn)(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain);
// Panel slots.
typedef void (*OpPanelFn)(void);
typedef void (*OpPanelMessageFn)(HostWindow panel, uintptr_t wParam, intptr_t lParam);
typedef void (*OpPanelWindowFn)(HostWindow panel);
// (control id, out paired control id, out minimum, out maximum, out value address)
typedef void (*OpLookupFn)(int32_t control, int32_t* paired, int32_t* minimum, int32_t* maximum, int32_t** value);

// The Worker and MapWorker slots: one of the worker forms, with a tag saying which, so a
// driver never calls a worker through the wrong form.
enum OpWorkerForm { OPW_NONE = 0, OPW_WHOLE, OPW_PIXEL, OPW_COLOR, OPW_COLOR_AT, OPW_PIXEL_AT };
struct OpWorkerSlot {
    union {
        OpWholeWorkerFn Whole;
        OpPixelWorkerFn Pixel;
        OpColorFn Color;
        OpColorAtFn ColorAt;
        OpPixelAtWorkerFn PixelAt;
    };
    int32_t Form;            // OpWorkerForm
    OpColorRowFn Row;        // optional, beside a colour function: the same answers a row at a time
    OpPixelRowAtFn RowAt;    // optional, beside a generations worker: the same work a row at a time
    OpColorRowIntoFn RowInto;   // optional, beside a row form: its answers into another row
    constexpr OpWorkerSlot() : Whole(nullptr), Form(OPW_NONE), Row(nullptr), RowAt(nullptr), RowInto(nullptr) {}
    constexpr OpWorkerSlot(std::nullptr_t) : Whole(nullptr), Form(OPW_NONE), Row(nullptr), RowAt(nullptr), RowInto(nullptr) {}
    constexpr OpWorkerSlot(OpWholeWorkerFn f) : Whole(f), Form(f ? OPW_WHOLE : OPW_NONE), Row(nullptr), RowAt(nullptr), RowInto(nullptr) {}
    constexpr OpWorkerSlot(OpPixelWorkerFn f) : Pixel(f), Form(f ? OPW_PIXEL : OPW_NONE), Row(nullptr), RowAt(nullptr), RowInto(nullptr) {}
    constexpr OpWorkerSlot(OpColorFn f) : Color(f), Form(f ? OPW_COLOR : OPW_NONE), Row(nullptr), RowAt(nullptr), RowInto(nullptr) {}
    constexpr OpWorkerSlot(OpColorFn f, OpColorRowFn row)
        : Color(f), Form(f ? OPW_COLOR : OPW_NONE), Row(row), RowAt(nullptr), RowInto(nullptr) {}
    constexpr OpWorkerSlot(OpColorFn f, OpColorRowFn row, OpColorRowIntoFn into)
        : Color(f), Form(f ? OPW_COLOR : OPW_NONE), Row(row), RowAt(nullptr), RowInto(into) {}
    constexpr OpWorkerSlot(OpColorAtFn f) : ColorAt(f), Form(f ? OPW_COLOR_AT : OPW_NONE), Row(nullptr), RowAt(nullptr), RowInto(nullptr) {}
    constexpr OpWorkerSlot(OpPixelAtWorkerFn f)
        : PixelAt(f), Form(f ? OPW_PIXEL_AT : OPW_NONE), Row(nullptr), RowAt(nullptr), RowInto(nullptr) {}
    constexpr OpWorkerSlot(OpPixelAtWorkerFn f, OpPixelRowAtFn row)
        : PixelAt(f), Form(f ? OPW_PIXEL_AT : OPW_NONE), Row(nullptr), RowAt(row), RowInto(nullptr) {}
};

// Slots 0-6, called through the execution driver.
struct OpRunSlots {
    OpSetupFn Setup;
    OpPrepareFn Prepare;
    OpDriverFn ApplyDriver;
    OpWorkerSlot Worker;
    OpWorkerSlot MapWorker;
    OpMapCoordsFn MapCoords;
    OpFinishFn Finish;
};

// Slots 7-15, called by the operation panel. The panel is a Win32 window: natively these
// slots stay empty (OP_PANEL gives null outside the Windows build).
struct OpPanelSlots {
    OpPanelFn PanelOpen;
    OpPanelFn DialogInit;
    OpPanelMessageFn MouseDown;
    OpPanelFn Paint;
    OpLookupFn ParamLookup;
    OpPanelWindowFn ScrollChanged;
    OpPanelMessageFn Command;
    OpLookupFn EditLookup;
    OpPanelFn EditChanged;
};
#ifdef _WIN32
#define OP_PANEL(f) f
#else
#define OP_PANEL(f) nullptr
#endif

// One operation. The parameter table is nine parallel arrays of OP_PARAM_ROWS entries; used
// rows run from row 0 without gaps and an empty row has ParamId 0 and a null ParamValue.
struct OperationDescriptor {
    int32_t OpId;                  // string id of the name; 0 ends the table
    int32_t GroupId;               // string id of the group's name
    const char* DialogTemplate;    // the panel's template, matched without regard to case
    OpRunSlots Run;
    OpPanelSlots Panel;
    void* ParamValue[OP_PARAM_ROWS];
    int32_t ParamId[OP_PARAM_ROWS];          // caption string id
    int32_t ParamKind[OP_PARAM_ROWS];        // OpParamKind
    int32_t ParamMin[OP_PARAM_ROWS];         // slider (and trend window) range
    int32_t ParamMax[OP_PARAM_ROWS];
    int32_t ParamEntryMin[OP_PARAM_ROWS];    // typed and trended values; 0..1 is a check box
    int32_t ParamEntryMax[OP_PARAM_ROWS];
    int32_t ParamPeriod[OP_PARAM_ROWS];      // 360 for angles
    char ParamTableName[OP_PARAM_ROWS][OP_TABLE_NAME_SIZE];
    void* Bitmap;                  // the op bar button's bitmap, loaded after the table is built
    uint16_t NeedsSource;
    uint16_t WholeImage;
    uint16_t AlphaOp;
    uint16_t MapCapable;
    uint16_t NeedsBrush;
    uint16_t OwnResult;
    uint16_t RegionUndo;
    uint16_t Banded;        // OPF_BANDS
    uint16_t Combines;      // OPF_COMBINES
    uint16_t KeepsToArea;   // OPF_KEEPS_TO_AREA
    const int32_t* InPlace;               // the op's "in place" switch: it resizes the image itself
    int (*RunInstead)(OpRunSlots* run);   // OpSpec::RunInstead
    int (*MakeProfiles)(void);            // OpSpec::MakeProfiles
    int (*PanelOpening)(void);            // OpSpec::PanelOpening
    int (*SampleSelection)(void);         // OpSpec::SampleSelection
    const char* PanelLayout;              // OpDialogSpec::Controls
    const OpBarRow* PanelBars;            // OpDialogSpec::Bars
    int32_t PanelBarCount;
    const OpFillRow* PanelFills;          // OpDialogSpec::Fills
    int32_t PanelFillCount;
    const OpCommandRow* PanelCommands;    // OpDialogSpec::Commands
    int32_t PanelCommandCount;
    const OpKeywordSpec* Keywords;        // OpSpec::Keywords
    int32_t KeywordCount;
};

// ---- Registration data: an operation's descriptor row ----
// One parameter row. A palette row names the variable that points at its palette (PaletteSlot)
// and takes the palette it points at when the operation is registered; every other row gives
// its variable's address in Value. Profile rows have no value until their curve is made
// (OpBindProfile).
struct OpRowSpec {
    void* Value;
    PaletteRecord* const* PaletteSlot;
    int32_t Id;
    int32_t Kind;
    int32_t Min, Max;
    int32_t EntryMin, EntryMax;
    int32_t Period;
    const char* TableName;
};
template <>
struct OpRowLimit<OpRowSpec> {
    static constexpr size_t Most = OP_PARAM_ROWS;
};

// An operation's panel: its dialog template; for the panels that tools/gen_opdialogs.py lays
// out, their controls: the caption ("caption "Text""), then one control a line in the
// generator's table language (the help pages are made from the same lines); and the rows that
// bind its bars and other controls to the operation's variables (opframework/opcontrols.h).
struct OpDialogSpec {
    const char* Template;
    const char* Controls;
    OpRowList<OpBarRow> Bars;
    OpRowList<OpFillRow> Fills;
    OpRowList<OpCommandRow> Commands;
    constexpr OpDialogSpec(const char* name = nullptr, const char* controls = nullptr, OpRowList<OpBarRow> bars = nullptr,
                           OpRowList<OpFillRow> fills = nullptr, OpRowList<OpCommandRow> commands = nullptr)
        : Template(name), Controls(controls), Bars(bars), Fills(fills), Commands(commands)
    {
    }
};

struct OpSpec {
    int32_t OpId;
    OpDialogSpec Dialog;
    uint32_t Flags;    // OpFlag
    OpRunSlots Run;
    OpPanelSlots Panel;
    OpRowList<OpRowSpec> Rows;   // its parameter rows, counted by the array they are
    OpRowList<OpKeywordSpec> Keywords = nullptr;   // its script keywords, if it has any
    // Facts only some operations have; a row that leaves them out has none of them.
    const int32_t* InPlace = nullptr;   // a switch that, when set, makes the op resize the image in place
    // Called by the driver in place of Setup: -1 runs the row as it stands (Setup then runs);
    // any other value is the setup's answer, the run going on with the slots *run was changed to.
    int (*RunInstead)(OpRunSlots* run) = nullptr;
    // Makes the op's profile curves before a settings file's profile block is read into them.
    int (*MakeProfiles)(void) = nullptr;
    // The figure the op shows live over a view while it is current (display/outline.h): the
    // registration makes it the current operation's outline whenever the op is current.
    const OpOutlineCalls* Outline = nullptr;
    // The panel turns to the op: 1 when the op took what it starts from (the only open image's
    // size); the outline of the op the panel leaves is then left on its view.
    int (*PanelOpening)(void) = nullptr;
    // Takes the selection's colours into the op's colour statistics and the colour key (the
    // colour key's sample): 0, or 1.
    int (*SampleSelection)(void) = nullptr;
};

// ---- The registry's globals ----
extern OperationDescriptor* OpTable;   // "ops": OpCount descriptors, then one whose OpId is 0
extern int32_t OpCount;
extern int32_t PluginOpIndex;          // table index of the Plugin operation
extern int32_t PluginRangeRow;         // its first integer row (4)

// Fills OpTable from the catalogue's group fillers (allocating it when it is still null). 0, or
// 1 when no catalogue is installed or the table cannot be allocated: then nothing is registered
// and OpCount is unchanged.
int BuildOpTable(void);
// Shut-down: frees the table; OpCount becomes 0.
void OpTableFree(void);
// Clears the descriptor at index, fills it from the entry with the group id, and returns
// index + 1. An index beyond the table's capacity registers nothing.
int32_t RegisterOp(int32_t index, int32_t groupId, const OpSpec& entry);

// Index of the first descriptor with that op id; 0 (Asterize) when none has it.
int32_t FindOpIndex(int32_t opId);
// The descriptor of the operation with exactly that id, or null.
const OperationDescriptor* OpDescriptorById(int32_t opId);
// The flags of FindOpIndex(opId).
int OpNeedsSource(int32_t opId);
int OpNeedsBrush(int32_t opId);
int OpChangesWholeImage(int32_t opId);
int OpWorksOnAlpha(int32_t opId);
int OpBuildsOwnResult(int32_t opId);
int OpChangesRegionOnly(int32_t opId);
// 1 when the operation's worker may run in bands (OPF_BANDS), 2 when only under a channel
// transfer mode (OPF_COMBINES too), 0 when it runs on one thread.
int OpWorkerBands(int32_t opId);
// 1 when the current operation resizes the action image in place (its "in place" switch is set).
int CurrentOpResizesInPlace(void);
// The panel turns to opId: the op's PanelOpening answer, 0 when it has none.
int OpPanelOpening(int32_t opId);
// The selection's colours taken by the registered op that samples them (its SampleSelection):
// its answer, or 1 when no registered op samples.
int OpSampleSelection(void);
// The first row of descriptor opIndex whose ParamId is paramId: its value address and slider
// (or entry) range. 0, or 1 when no row of the 55 has the id (the outputs are left alone).
int FindParamSliderRange(int32_t opIndex, int32_t paramId, void** value, int32_t* minimum, int32_t* maximum);
int FindParamEntryRange(int32_t opIndex, int32_t paramId, void** value, int32_t* minimum, int32_t* maximum);
// The row of the op that settings files and time-line records keep: every used row but the
// password of "encrypt image", which is never written anywhere. 1 kept, 0 not.
int OpParamRowIsKept(int32_t opIndex, int32_t row);
// Gives the profile rows of kind `kind` of the op the curve's address (the operations make
// their curves on first use, after the table was built).
void OpBindProfile(int32_t opId, int32_t kind, int16_t* curve);

// The capacity figure of each filler: the operations the id list gives its group, less what
// the group registers beyond its figure (Geom one, Render two, Art one, Video three; the empty
// filler keeps room for two), so a new operation raises its own group's figure.
constexpr int32_t LightingGroupCount() { return OpIdListGroupSize(OPGROUP_LIGHTING); }
constexpr int32_t PlasmaGroupCount() { return OpIdListGroupSize(OPGROUP_PLASMA); }
constexpr int32_t GeomGroupCount() { return OpIdListGroupSize(OPGROUP_GEOM) - 1; }
constexpr int32_t PatternGroupCount() { return OpIdListGroupSize(OPGROUP_PATTERN); }
constexpr int32_t FilterGroupCount() { return OpIdListGroupSize(OPGROUP_FILTER); }
constexpr int32_t CollageGroupCount() { return OpIdListGroupSize(OPGROUP_COLLAGE); }
constexpr int32_t RenderGroupCount() { return OpIdListGroupSize(OPGROUP_RENDER) - 2; }
constexpr int32_t StandardGroupCount() { return OpIdListGroupSize(OPGROUP_STANDARD); }
constexpr int32_t AlphaGroupCount() { return OpIdListGroupSize(OPGROUP_ALPHA); }
constexpr int32_t EmptyGroupCount() { return 2; }
constexpr int32_t ArtGroupCount() { return OpIdListGroupSize(OPGROUP_ART) - 1; }
constexpr int32_t PhotoGroupCount() { return OpIdListGroupSize(OPGROUP_PHOTO); }
constexpr int32_t VideoGroupCount() { return OpIdListGroupSize(OPGROUP_VIDEO) - 3; }
// Blur, Math and Attrib share the figures of Plasma, Photo and Video.
constexpr int32_t OpFigureSum()
{
    return LightingGroupCount() + PlasmaGroupCount() + PlasmaGroupCount() + GeomGroupCount() + PatternGroupCount() +
           FilterGroupCount() + PhotoGroupCount() + CollageGroupCount() + RenderGroupCount() + StandardGroupCount() +
           AlphaGroupCount() + EmptyGroupCount() + ArtGroupCount() + PhotoGroupCount() + VideoGroupCount() +
           VideoGroupCount() + 5;
}
// The table's size: the figures' sum, which is the number of registrations; a new operation in
// a group whose figure is another's (Blur, Math, Attrib) counts there once, so the table never
// holds fewer descriptors than the id list registers.
constexpr int32_t OpTableCapacity() { return OpFigureSum() > OP_CATALOGUE_COUNT ? OpFigureSum() : OP_CATALOGUE_COUNT; }

// Back to no table (tests); the table is forgotten, not freed, and no op has an outline.
// CurrentOpId is left alone.
void OpRegistryReset(void);
