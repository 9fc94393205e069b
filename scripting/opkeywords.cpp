// The operation keywords: each row of OpKeywordTable stores a keyword's arguments into the
// parameter variables of its operation and runs it on the script's view, one undo level for the
// whole script. The few settings without a parameter row are named by their owner's variable.
#include "scripting/opkeywords.h"

#include <cstring>

#include "areas/areaobject.h"
#include "areas/selection.h"
#include "core/image.h"
#include "display/colorusage.h"
#include "display/colorutil.h"
#include "display/undo.h"
#include "opframework/applydrivers.h"
#include "execution/execute.h"
#include "opframework/ophost.h"
#include "opframework/opregion.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "opframework/savedimages.h"
#include "ops/colour/colormap.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/convolve.h"
#include "ops/geometry/geometryops.h"
#include "ops/generators/generatorops.h"
#include "scene3d/terrainops.h"
#include "scripting/scriptops.h"
#include "scripting/statements.h"
#include "services/opids.h"
#include "services/shellstate.h"

ImageRecord* ScriptTargetImage;
int32_t ScriptTargetClosed;
ImageRecord* ScriptRunCapture;
int (*OpKeywordRunner)(HostWindow window, int32_t viewIndex) = RunOperationStep;

static int HistogramGatherOnly(int32_t opId, int32_t count, ScriptValue* arguments);
static int SampledAlphaResult(int32_t opId, int32_t count, ScriptValue* arguments);
static int MinimumOption(int32_t opId, int32_t count, ScriptValue* arguments);
static int MaximumOption(int32_t opId, int32_t count, ScriptValue* arguments);
static int LineRemoveChannels(int32_t opId, int32_t count, ScriptValue* arguments);
static int StrokeFlipHalves(int32_t opId, int32_t count, ScriptValue* arguments);
static int GridColorCopy(int32_t opId, int32_t count, ScriptValue* arguments);

// The keywords that differ from the common pattern.
static const struct {
    const char* Keyword;
    OpKeywordSpecialFn Special;
} KeywordSpecials[] = {
    {"HISTO",   HistogramGatherOnly},
    {"SAMPLEA", SampledAlphaResult},
    {"MINIMUM", MinimumOption},
    {"MAXIMUM", MaximumOption},
    {"HREMOVE", LineRemoveChannels},
    {"VREMOVE", LineRemoveChannels},
    {"STFLIP",  StrokeFlipHalves},
    {"GRID",    GridColorCopy},
};

OpKeywordSpecialFn OpKeywordSpecial(const char* keyword)
{
    for (const auto& s : KeywordSpecials)
        if (strcmp(s.Keyword, keyword) == 0) return s.Special;
    return nullptr;
}

const OpKeywordSpec* FindOpKeyword(const char* keyword, int32_t* opId)
{
    for (int32_t i = 0; OpTable && i < OpCount; i++)
        for (int32_t k = 0; k < OpTable[i].KeywordCount; k++)
            if (strcmp(OpTable[i].Keywords[k].Keyword, keyword) == 0) {
                if (opId) *opId = OpTable[i].OpId;
                return &OpTable[i].Keywords[k];
            }
    return nullptr;
}

const OpKeywordSpec* FindOpStatementKeyword(const char* word)
{
    for (int32_t i = 0; OpTable && i < OpCount; i++)
        for (int32_t k = 0; k < OpTable[i].KeywordCount; k++) {
            const OpKeywordSpec& row = OpTable[i].Keywords[k];
            if (row.Count == OP_KEYWORD_STATEMENT && strncmp(word, row.Keyword, strlen(row.Keyword)) == 0) return &row;
        }
    return nullptr;
}

// ---- Running an operation from a script ----

// What a nested run of the execution driver overwrites of the run that the script is part of.
// The image roles are kept by the run state itself, which clears an image that the step
// closes; the saved set is let go however the step ends.
struct SavedRunState {
    OpSavedImages Images;
    OpRunRecord Run;
    int32_t Running, ViewsBusy;   // OperationRunning and ViewOperationBusy, the program's own
    bool Restored = false;
    ~SavedRunState()
    {
        if (!Restored) OpStateRestoreImages(&Images);
    }
};

static void SaveRunState(SavedRunState& s)
{
    OpStateSaveImages(&s.Images);
    s.Run = OpRun;
    s.Running = OperationRunning;
    s.ViewsBusy = ViewOperationBusy;
}

static void RestoreRunState(SavedRunState& s)
{
    OpStateRestoreImages(&s.Images);
    s.Restored = true;
    OpRun = s.Run;
    OperationRunning = s.Running;
    ViewOperationBusy = s.ViewsBusy;   // the views stay deaf to the mouse for the rest of the run
}

// The run's own capture published again for the U functions, or nothing when it is gone.
static void RepublishRunCapture(void)
{
    ImageRecord* level = UndoIsLevel(ScriptRunCapture) ? ScriptRunCapture : nullptr;
    ScriptRunCapture = level;
    CurrentUndoCapture = level;
    UndoCopyPixels = level ? level->Pixels : nullptr;
    UndoCopyRows = level ? level->RowOffsets : nullptr;
    UndoWidth = level ? level->Width : 0;
    UndoHeight = level ? level->Height : 0;
    UndoX0 = level && level->OriginX >= 0 ? level->OriginX : 0;
    UndoY0 = level && level->OriginY >= 0 ? level->OriginY : 0;
}

void SetScriptTarget(ImageRecord* image)
{
    ScriptTargetImage = image;
    ScriptTargetClosed = 0;
}

void ScriptForgetImage(const ImageRecord* image)
{
    if (!image || image != ScriptTargetImage) return;
    ScriptTargetImage = nullptr;
    ScriptRunCapture = nullptr;   // a level of the image, dropped with it
    if (ScriptRun.Running) ScriptTargetClosed = 1;
}

// The view a keyword runs on: the one the driver last ran on while it shows the script's
// image, else another view of it (the last one may have closed, moving the others up); 1 when
// no view shows it. Without a target image the last view is taken as it is.
static int ViewOfScriptTarget(HostWindow* window, int32_t* view)
{
    *window = ExecuteLastWindow;
    *view = ExecuteLastView;
    if (!ScriptTargetImage) return 0;
    for (int32_t i = 0; i < ViewCount && ViewTable; i++)
        if (ViewTable[i].Window == ExecuteLastWindow && ViewTable[i].Image == ScriptTargetImage) {
            *view = i;
            return 0;
        }
    for (int32_t i = 0; i < ViewCount && ViewTable; i++)
        if (ViewTable[i].Image == ScriptTargetImage) {
            *window = ViewTable[i].Window;
            *view = i;
            return 0;
        }
    return 1;
}

int RunOperationById(int32_t opId)
{
    HostWindow window;
    int32_t view;
    if (ScriptTargetClosed || ViewOfScriptTarget(&window, &view)) return 1;
    int32_t savedOp = CurrentOpId;
    SavedRunState saved;
    SaveRunState(saved);
    // Only a level this run adds is dropped: when the operation is refused or rolls itself
    // back, the newest level is the script's own and must stay.
    ImageRecord* before = UndoNewestLevel(ScriptTargetImage);
    CurrentOpId = opId;
    int result = OpKeywordRunner(window, view);
    ImageRecord* after = UndoNewestLevel(ScriptTargetImage);
    if (after && after != before) UndoDropNewest(ScriptTargetImage);
    CurrentOpId = savedOp;
    RestoreRunState(saved);
    RepublishRunCapture();
    // The nested run released the mask; the script goes on working under it.
    if (ScriptTargetImage && ScriptTargetImage->Width > 0 && !SelectionMask && SelectionMaskHandle)
        EnsureSelectionMask(ScriptTargetImage->Width, ScriptTargetImage->Height);
    return result;
}

// ---- Storing arguments ----

void* OpKeywordRowValue(int32_t opId, int32_t row, int32_t* kind)
{
    const OperationDescriptor* d = OpDescriptorById(opId);
    if (!d || row < 0 || row >= OP_PARAM_ROWS) return nullptr;
    if (kind) *kind = d->ParamKind[row];
    return d->ParamValue[row];
}

static int32_t NumberAsInt(const OpKeywordArg& a, double value)
{
    int32_t v = ScriptTruncToInt(value);
    switch (a.Kind) {
    case KWA_FLAG: return v == 1 ? 1 : 0;
    case KWA_BYTE: return v & 0xFF;
    case KWA_CLAMP: return v < a.Low ? a.Low : v > a.High ? a.High : v;
    case KWA_IN_RANGE: return v < a.Low || v > a.High ? 0 : v;
    case KWA_CLASS: return v == 0 ? 1 : v == 1 ? 0 : v;
    default: return v;
    }
}

static void StoreText(char* field, ScriptValue* argument)
{
    const ScriptString* s = VariableAsString(argument);
    size_t n = s && s->Text ? s->Length : 0;
    if (n > OP_TEXT_PARAM_SIZE - 1) n = OP_TEXT_PARAM_SIZE - 1;
    if (n) memcpy(field, s->Text, n);
    field[n] = 0;
}

static void StoreArgument(int32_t opId, const OpKeywordArg& a, ScriptValue* argument)
{
    if (a.Kind == KWA_SPECIAL || a.Kind == KWA_NONE) return;
    int32_t kind = a.Kind == KWA_REAL ? PARAM_FLOAT : a.Kind == KWA_BYTE ? PARAM_COLOR : a.Kind == KWA_TEXT ? PARAM_TEXT1 : PARAM_INT;
    void* target = a.Global;
    if (a.Row >= 0) target = OpKeywordRowValue(opId, a.Row, &kind);
    if (!target) return;
    if (a.Kind == KWA_TEXT) {
        if (kind == PARAM_TEXT1 || kind == PARAM_TEXT2 || kind == PARAM_TEXT3) StoreText((char*)target, argument);
        return;
    }
    double value = VariableAsDouble(argument);
    if (a.Kind == KWA_REAL || kind == PARAM_FLOAT) {
        *(float*)target = a.Kind == KWA_REAL ? (float)value : (float)NumberAsInt(a, value);
    } else if (a.Kind == KWA_BYTE) {
        ((uint8_t*)target)[a.Row >= 0 ? a.Part : 0] = (uint8_t)NumberAsInt(a, value);
    } else if (kind == PARAM_INT || kind == PARAM_PLAIN) {
        *(int32_t*)target = NumberAsInt(a, value);
    }
}

static double KeywordResult;

ScriptValue* RunOpKeyword(const char* keyword, int32_t count, ScriptValue* arguments, ScriptValue* result)
{
    int32_t opId = 0;
    const OpKeywordSpec* row = FindOpKeyword(keyword, &opId);
    if (!row || row->Count == OP_KEYWORD_STATEMENT) return nullptr;
    if (row->Count >= 0 && CheckExactArgCount(count, arguments, row->Count)) return nullptr;
    int32_t n = row->Count >= 0 ? row->Count : 0;
    for (int32_t i = 0; i < n && i < OP_KEYWORD_MAX_ARGS; i++) StoreArgument(opId, row->Args[i], &arguments[i]);
    // The open panel shows the values the script gave its operation.
    if (n > 0 && opId == CurrentOpId) OpHost.PanelRefresh();
    KeywordResult = 0;
    OpKeywordSpecialFn special = OpKeywordSpecial(keyword);
    int skipRun = special ? special(opId, count, arguments) : 0;
    if (row->Runs && !skipRun) RunOperationById(opId);
    return ScriptResultDouble(result, KeywordResult);
}

ScriptValue* OpKeywordFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    return RunOpKeyword(ScriptCalledFunction ? ScriptCalledFunction->Name : "", count, arguments, &result);
}

ScriptLine* OpKeywordStatement(ScriptLine* line)
{
    const ScriptStatementRow* statement = ScriptStatementAt(line->StatementIndex);
    const char* keyword = statement ? statement->Keyword : "";
    int32_t opId = 0;
    const OpKeywordSpec* row = FindOpKeyword(keyword, &opId);
    if (row && row->Count == OP_KEYWORD_STATEMENT) RunOperationById(opId);
    return ScriptSuccessor(line);
}

// ---- The keywords that differ from the common pattern ----

static int32_t IntArgument(ScriptValue* arguments, int32_t i)
{
    return ScriptTruncToInt(VariableAsDouble(&arguments[i]));
}

// The Independent R,G,B switch is cleared for the run and put back after it.
static int HistogramGatherOnly(int32_t opId, int32_t, ScriptValue*)
{
    uint16_t independent = HistogramIndependent;
    HistogramIndependent = 0;
    RunOperationById(opId);
    HistogramIndependent = independent;
    return 1;
}

static int SampledAlphaResult(int32_t opId, int32_t, ScriptValue*)
{
    RunOperationById(opId);
    KeywordResult = SampleAMethod >= 0 && SampleAMethod <= 2 ? SampledAlphaLevel : 128;
    return 1;
}

// The option goes to Affect Only Alpha for the alpha channel, else to Replace Alpha.
static int MinimumOption(int32_t, int32_t, ScriptValue* arguments)
{
    int32_t option = IntArgument(arguments, 1);
    *(MinimumChannel == 3 ? &MinimumAlphaOnly : &MinimumReplaceAlpha) = option;
    return 0;
}

static int MaximumOption(int32_t, int32_t, ScriptValue* arguments)
{
    int32_t option = IntArgument(arguments, 1) == 1 ? 1 : 0;
    *(MaximumChannel == 3 ? &MaximumAlphaOnly : &MaximumReplaceAlpha) = option;
    return 0;
}

// HSV (mode not 0) takes three switches into Remove Hue, Saturation, Value; RGBA four into
// Remove Red, Green, Blue, Alpha.
static int LineRemoveChannels(int32_t opId, int32_t, ScriptValue* arguments)
{
    int hsv = IntArgument(arguments, 0) != 0;
    int32_t first = hsv ? 4 : 0, n = hsv ? 3 : 4;
    for (int32_t i = 0; i < n; i++) {
        int32_t kind = 0;
        int32_t* value = (int32_t*)OpKeywordRowValue(opId, first + i, &kind);
        if (value && (kind == PARAM_INT || kind == PARAM_PLAIN)) *value = IntArgument(arguments, 1 + i) == 1 ? 1 : 0;
    }
    return 0;
}

// Horizontal 0, 1, 2 give the low nibble 0, 1, 4; vertical 0, 1, 2 the high nibble 0x10,
// 0x20, 0x40; any other value leaves its half alone.
static int StrokeFlipHalves(int32_t, int32_t, ScriptValue* arguments)
{
    static const int32_t horizontal[3] = {0x00, 0x01, 0x04};
    static const int32_t vertical[3] = {0x10, 0x20, 0x40};
    int32_t h = IntArgument(arguments, 2), v = IntArgument(arguments, 3);
    if (h >= 0 && h <= 2) StrokeFlipMode = (StrokeFlipMode & ~0x0F) | horizontal[h];
    if (v >= 0 && v <= 2) StrokeFlipMode = (StrokeFlipMode & ~0xF0) | vertical[v];
    return 0;
}

// Grid keeps a 32-bit copy of its four colours beside the byte colours of its rows.
static int GridColorCopy(int32_t opId, int32_t, ScriptValue*)
{
    for (int32_t c = 0; c < 4; c++) {
        const uint8_t* colour = (const uint8_t*)OpKeywordRowValue(opId, 8 + c, nullptr);
        for (int32_t k = 0; k < 4; k++) GridColorTable32[c * 4 + k] = colour ? colour[k] : 0;
    }
    return 0;
}
