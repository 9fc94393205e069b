// Area tool names and the name lookups of the time-line files (see tmlnames.h).
#include "animation/tmlnames.h"

#include "animation/imagecell.h"
#include "core/messages.h"
#include "core/text.h"
#include "opframework/opregistry.h"
#include "opframework/opstrings.h"

// Indexed by tool id less AREA_TOOL_FREEHAND, so the order must follow the enum: 9753 gives index
// 3, "Rectangle". Reading matches these spellings, so a renamed tool turns up as Redo from files
// with the old name.
static const char* const AreaToolNames[] = {
    "Freehand", "Polygon", "I-shape", "Rectangle", "Round Rect", "Ellipse", "Poly-arc", "Spline",
    "Bezier", "Num Rect", "Color Wand", "Entire", "Font", "Redo", "Edit Area", "Color Key",
};
static_assert(sizeof AreaToolNames / sizeof AreaToolNames[0] == AREA_TOOL_KEY - AREA_TOOL_FREEHAND + 1,
              "one name per area tool");

const char* AreaToolName(int32_t mode)
{
    return mode >= AREA_TOOL_FREEHAND && mode <= AREA_TOOL_KEY ? AreaToolNames[mode - AREA_TOOL_FREEHAND] : "";
}

int32_t AreaToolFromName(const char* name)
{
    for (int32_t mode = AREA_TOOL_FREEHAND; mode <= AREA_TOOL_KEY; mode++)
        if (EqualNoCase(AreaToolNames[mode - AREA_TOOL_FREEHAND], name) == 0) return mode;
    return AREA_TOOL_REDO;
}

const char* TimeLineIdText(int32_t id)
{
    const char* text = OpStringText(id);
    return text ? text : StringTableText(id);
}

static int NameIs(int32_t id, const char* name)
{
    const char* text = id ? TimeLineIdText(id) : nullptr;
    // EqualNoCase gives 0 for equal texts. An id of 0 or an empty name matches nothing, so a blank
    // caption cannot pick an unused row.
    return text && name && name[0] && EqualNoCase(text, name) == 0;
}

int32_t TimeLineOpIdFromName(const char* name)
{
    for (int32_t i = 0; OpTable && i < OpCount; i++)
        if (NameIs(OpTable[i].OpId, name)) return OpTable[i].OpId;
    return 0;
}

int32_t TimeLineParamRowInOp(int32_t opId, const char* caption, int32_t from)
{
    const OperationDescriptor* d = OpDescriptorById(opId);
    // ReadVar passes the last row + 1 to reach the next row sharing a caption; past the end this
    // gives -1. An unknown operation also gives -1, so a row >= 0 proves the descriptor exists,
    // which ReadOpTrend relies on.
    for (int32_t r = from < 0 ? 0 : from; d && r < OP_PARAM_ROWS; r++)
        if (d->ParamValue[r] && NameIs(d->ParamId[r], caption)) return r;
    return -1;
}
