// The operation registry: building OpTable from the catalogue's group fillers, finding a
// descriptor by op id, the flag queries and the row look-ups every consumer of parameters shares.
#include "opframework/opregistry.h"

#include <cstring>

#include "core/memory.h"
#include "core/messages.h"
#include "display/outline.h"
#include "opframework/opcatalogue.h"
#include "opframework/opstrings.h"
#include "services/opids.h"

// Builds and serves one flat table with a row for each operation. BuildOpTable lets the
// catalogue's group fillers write their rows through RegisterOp, which turns an OpSpec into an
// OperationDescriptor; the queries then scan rows 0 to OpCount - 1 by op id, or take a row index
// directly. OpTable and OpCount are the shared state, so building comes first, and before it the
// queries answer with a neutral default. The descriptors hold pointers to parameter values, not
// the values, so what they point to must live as long as the table does.
OperationDescriptor* OpTable;
int32_t OpCount;
int32_t PluginOpIndex;
int32_t PluginRangeRow;

// Returns 0 once the table is filled, 1 when there is no catalogue or the memory is refused. A
// second call keeps the block already allocated and writes its rows again from index 0.
int BuildOpTable(void)
{
    // Without the catalogue there is nothing to register: no table that only looks built.
    if (!OpCatalogue.Groups || OpCatalogue.GroupCount <= 0) return 1;
    const int32_t capacity = OpTableCapacity();
    if (!OpTable) {
        // One descriptor beyond the capacity holds the terminating OpId 0.
        OpTable = (OperationDescriptor*)MemAlloc((uint32_t)((capacity + 1) * sizeof(OperationDescriptor)), "ops");
        if (!OpTable) return 1;
    }
    OpStringsInstall();
    int32_t index = 0;
    // The index one filler returns is where the next one starts, so the groups lie in catalogue
    // order and the last return is the row count.
    for (int32_t g = 0; g < OpCatalogue.GroupCount; g++) index = OpCatalogue.Groups[g](OpTable, index);
    OpCount = index;
    // Written on each build, because a reused block may still hold a row of an earlier, longer
    // build here.
    OpTable[OpCount] = OperationDescriptor();
    return 0;
}

// Clearing the pointer and the count makes the look-ups find nothing and lets a later BuildOpTable
// allocate again.
void OpTableFree(void)
{
    if (OpTable) MemFree(OpTable);
    OpTable = nullptr;
    OpCount = 0;
}

static void CopyTableName(char* out, const char* name)
{
    size_t n = name ? strlen(name) : 0;
    // Cuts the name so that the terminator always fits. A null name has length 0, skips the memcpy
    // and gives an empty string.
    if (n > OP_TABLE_NAME_SIZE - 1) n = OP_TABLE_NAME_SIZE - 1;
    if (n) memcpy(out, name, n);
    out[n] = 0;
}

// Writes one row and returns the next free index. Without a table, or with an index outside the
// capacity, it writes nothing and returns the index unchanged, so a filler can go on passing the
// result along without running past the block.
int32_t RegisterOp(int32_t index, int32_t groupId, const OpSpec& entry)
{
    if (!OpTable || index < 0 || index >= OpTableCapacity()) return index;
    OperationDescriptor d = OperationDescriptor();
    d.OpId = entry.OpId;
    d.GroupId = groupId;
    d.DialogTemplate = entry.Dialog.Template;
    d.PanelLayout = entry.Dialog.Controls;
    d.PanelBars = entry.Dialog.Bars.Rows;
    d.PanelBarCount = entry.Dialog.Bars.Count;
    d.PanelFills = entry.Dialog.Fills.Rows;
    d.PanelFillCount = entry.Dialog.Fills.Count;
    d.PanelCommands = entry.Dialog.Commands.Rows;
    d.PanelCommandCount = entry.Dialog.Commands.Count;
    d.Keywords = entry.Keywords.Rows;
    d.KeywordCount = entry.Keywords.Count;
    d.Run = entry.Run;
    d.Panel = entry.Panel;
    // Rows beyond OP_PARAM_ROWS are dropped; unused ones keep ParamId 0, which the row look-ups
    // treat as empty.
    int32_t rows = entry.Rows.Count < OP_PARAM_ROWS ? entry.Rows.Count : OP_PARAM_ROWS;
    for (int32_t r = 0; r < rows; r++) {
        const OpRowSpec& row = entry.Rows.Rows[r];
        // The palette slot is read now, not at each use: the descriptor keeps the pointer the slot
        // holds at registration and does not follow a later change of the slot.
        d.ParamValue[r] = row.PaletteSlot ? (void*)*row.PaletteSlot : row.Value;
        d.ParamId[r] = row.Id;
        d.ParamKind[r] = row.Kind;
        d.ParamMin[r] = row.Min;
        d.ParamMax[r] = row.Max;
        d.ParamEntryMin[r] = row.EntryMin;
        d.ParamEntryMax[r] = row.EntryMax;
        d.ParamPeriod[r] = row.Period;
        CopyTableName(d.ParamTableName[r], row.TableName);
    }
    // Each flag bit becomes exactly 0 or 1, so the queries can return the field as it is.
    d.NeedsSource = (entry.Flags & OPF_NEEDS_SOURCE) ? 1 : 0;
    d.WholeImage = (entry.Flags & OPF_WHOLE_IMAGE) ? 1 : 0;
    d.AlphaOp = (entry.Flags & OPF_ALPHA) ? 1 : 0;
    d.MapCapable = (entry.Flags & OPF_MAP_CAPABLE) ? 1 : 0;
    d.NeedsBrush = (entry.Flags & OPF_NEEDS_BRUSH) ? 1 : 0;
    d.OwnResult = (entry.Flags & OPF_OWN_RESULT) ? 1 : 0;
    d.RegionUndo = (entry.Flags & OPF_REGION_UNDO) ? 1 : 0;
    d.Banded = (entry.Flags & OPF_BANDS) ? 1 : 0;
    d.Combines = (entry.Flags & OPF_COMBINES) ? 1 : 0;
    d.KeepsToArea = (entry.Flags & OPF_KEEPS_TO_AREA) ? 1 : 0;
    d.InPlace = entry.InPlace;
    d.RunInstead = entry.RunInstead;
    d.MakeProfiles = entry.MakeProfiles;
    d.PanelOpening = entry.PanelOpening;
    d.SampleSelection = entry.SampleSelection;
    // The outline is handed over under its op id and is not part of the descriptor.
    if (entry.Outline) OpOutlineRegister(entry.OpId, entry.Outline);
    OpTable[index] = d;
    return index + 1;
}

// Returns 0 for an unknown id, which is also the index of the first row. Callers that must tell
// the two apart use OpDescriptorById.
int32_t FindOpIndex(int32_t opId)
{
    for (int32_t i = 0; i < OpCount; i++)
        if (OpTable[i].OpId == opId) return i;
    return 0;
}

// Returns null for an unknown id or before the table is built. The pointer leads into OpTable and
// ends with OpTableFree.
const OperationDescriptor* OpDescriptorById(int32_t opId)
{
    for (int32_t i = 0; OpTable && i < OpCount; i++)
        if (OpTable[i].OpId == opId) return &OpTable[i];
    return nullptr;
}

// The descriptor the flag queries answer from; none before the table exists.
static const OperationDescriptor* FlagsOf(int32_t opId)
{
    // The count is tested too, because FindOpIndex gives 0 even for an empty table. An id that is
    // not registered gets the first row's descriptor.
    return OpTable && OpCount > 0 ? &OpTable[FindOpIndex(opId)] : nullptr;
}

int OpNeedsSource(int32_t opId)
{
    const OperationDescriptor* d = FlagsOf(opId);
    return d ? d->NeedsSource : 0;
}

int OpNeedsBrush(int32_t opId)
{
    const OperationDescriptor* d = FlagsOf(opId);
    return d ? d->NeedsBrush : 0;
}

int OpChangesWholeImage(int32_t opId)
{
    const OperationDescriptor* d = FlagsOf(opId);
    return d ? d->WholeImage : 0;
}

int OpWorksOnAlpha(int32_t opId)
{
    const OperationDescriptor* d = FlagsOf(opId);
    return d ? d->AlphaOp : 0;
}

int OpBuildsOwnResult(int32_t opId)
{
    const OperationDescriptor* d = FlagsOf(opId);
    return d ? d->OwnResult : 0;
}

int OpChangesRegionOnly(int32_t opId)
{
    const OperationDescriptor* d = FlagsOf(opId);
    return d ? d->RegionUndo : 0;
}

// Returns 0 for no bands, 1 for bands, 2 for bands whose results are combined. Combines counts
// only together with Banded.
int OpWorkerBands(int32_t opId)
{
    const OperationDescriptor* d = OpDescriptorById(opId);
    return !d || !d->Banded ? 0 : d->Combines ? 2 : 1;
}

int OpPanelOpening(int32_t opId)
{
    const OperationDescriptor* d = OpDescriptorById(opId);
    return d && d->PanelOpening ? d->PanelOpening() : 0;
}

// Calls the first SampleSelection found in table order, whichever operation it belongs to; 1 means
// that none has one.
int OpSampleSelection(void)
{
    for (int32_t i = 0; OpTable && i < OpCount; i++)
        if (OpTable[i].SampleSelection) return OpTable[i].SampleSelection();
    return 1;
}

int CurrentOpResizesInPlace(void)
{
    const OperationDescriptor* d = OpDescriptorById(CurrentOpId);
    // InPlace points to a variable that is read at each call, so the answer follows its present
    // value.
    return d && d->InPlace && *d->InPlace ? 1 : 0;
}

static int FindParamRow(int32_t opIndex, int32_t paramId)
{
    // Id 0 marks an empty row, so searching for it would match the first unused one.
    if (!OpTable || opIndex < 0 || opIndex >= OpCount || paramId == 0) return -1;
    for (int32_t r = 0; r < OP_PARAM_ROWS; r++)
        if (OpTable[opIndex].ParamId[r] == paramId) return r;
    return -1;
}

// Returns 0 when the parameter is found. On 1 the three outputs are left untouched, so the caller
// must test the result before reading them.
int FindParamSliderRange(int32_t opIndex, int32_t paramId, void** value, int32_t* minimum, int32_t* maximum)
{
    int r = FindParamRow(opIndex, paramId);
    if (r < 0) return 1;
    const OperationDescriptor& d = OpTable[opIndex];
    *value = d.ParamValue[r];
    *minimum = d.ParamMin[r];
    *maximum = d.ParamMax[r];
    return 0;
}

// Works as FindParamSliderRange does, but gives the limits for a typed entry, which are stored
// apart from the slider's.
int FindParamEntryRange(int32_t opIndex, int32_t paramId, void** value, int32_t* minimum, int32_t* maximum)
{
    int r = FindParamRow(opIndex, paramId);
    if (r < 0) return 1;
    const OperationDescriptor& d = OpTable[opIndex];
    *value = d.ParamValue[r];
    *minimum = d.ParamEntryMin[r];
    *maximum = d.ParamEntryMax[r];
    return 0;
}

int OpParamRowIsKept(int32_t opIndex, int32_t row)
{
    if (!OpTable || opIndex < 0 || opIndex >= OpCount || row < 0 || row >= OP_PARAM_ROWS) return 0;
    const OperationDescriptor& d = OpTable[opIndex];
    if (d.ParamId[row] == 0) return 0;
    // A password kept in the clear in settings files or on the time line would give it away.
    if (d.OpId == OP_ENCRYPT_IMAGE && d.ParamKind[row] == PARAM_TEXT1) return 0;
    return 1;
}

// Points each row of this kind at the curve, in each descriptor with this op id. The pointer is
// stored, not the samples, so the curve must outlive the table or be bound again.
void OpBindProfile(int32_t opId, int32_t kind, int16_t* curve)
{
    if (!OpTable) return;
    for (int32_t i = 0; i < OpCount; i++) {
        if (OpTable[i].OpId != opId) continue;
        // The id test leaves out empty rows, whose zero kind could otherwise equal the kind asked
        // for.
        for (int32_t r = 0; r < OP_PARAM_ROWS; r++)
            if (OpTable[i].ParamId[r] != 0 && OpTable[i].ParamKind[r] == kind) OpTable[i].ParamValue[r] = curve;
    }
}

// Forgets the table without freeing its block; OpTableFree is the call that gives the memory back.
void OpRegistryReset(void)
{
    OpOutlineReset();
    OpTable = nullptr;
    OpCount = 0;
    PluginOpIndex = 0;
    PluginRangeRow = 0;
}
