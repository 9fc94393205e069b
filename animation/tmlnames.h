// The names a time-line file writes instead of numbers: area tools, operations and parameter
// captions, and their lookups back to ids. Names match whole, case ignored: a name that only
// begins another never stands for it.
#pragma once
#include <cstdint>

// The area tools as files name them.
enum {
    AREA_TOOL_FREEHAND = 9750, AREA_TOOL_POLYGON = 9751, AREA_TOOL_ISHAPE = 9752, AREA_TOOL_RECT = 9753,
    AREA_TOOL_ROUNDRECT = 9754, AREA_TOOL_ELLIPSE = 9755, AREA_TOOL_POLYARC = 9756, AREA_TOOL_SPLINE = 9757,
    AREA_TOOL_BEZIER = 9758, AREA_TOOL_NUMRECT = 9759, AREA_TOOL_WAND = 9760, AREA_TOOL_ENTIRE = 9761,
    AREA_TOOL_FONT = 9762, AREA_TOOL_REDO = 9763, AREA_TOOL_EDIT = 9764, AREA_TOOL_KEY = 9765
};

// The string of an operation's name or caption id (the registry's table first), or null.
const char* TimeLineIdText(int32_t id);
// The tool's name ("Rectangle"), "" for an id that is no area tool.
const char* AreaToolName(int32_t mode);
// The tool of a name; Redo (9763) when none has it.
int32_t AreaToolFromName(const char* name);
// The op id of the operation with that name; 0 when none has it.
int32_t TimeLineOpIdFromName(const char* name);
// The row of that operation from `from` on whose caption is the text; -1 when none.
int32_t TimeLineParamRowInOp(int32_t opId, const char* caption, int32_t from);
