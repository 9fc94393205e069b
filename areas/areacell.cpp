// The area object dialogs' model: the cell they edit and the detail page's fields and ranges.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "areas/areadetail.h"
#include "areas/areaobject.h"
#include "areas/selection.h"
#include "core/memory.h"
#include "core/messages.h"
#include "display/displaysettings.h"
#include "opframework/runsettings.h"

// Links dialog controls to AreaObject members through a table of offsets, kinds and ranges.
// AreaDetailFieldText turns a member into text, and AreaDetailCommit parses text, limits it and
// stores it; both find the entry with AreaDetailFieldOf, so they agree on which member a control
// means in the object's mode.
AreaDlgContextRecord AreaDlgContext;
uint16_t KeepSplined;
int32_t MakeAreaUpdateTimeLine;

enum { FIELD_LIMIT = 1000000, TEXT_LONGEST = 101, FLOAT_READ = 37 };

// The kind must match the member's real type, because readers and writers cast the address by it.
// For the text kinds hi is the greatest length, and for floats the range is not applied.
#define FIELD(control, kind, member, lo, hi) {control, kind, offsetof(AreaObject, member), lo, hi}
static const AreaDetailField DetailFields[] = {
    FIELD(6022, FIELD_CHARS, ShapeName, 0, 37),
    FIELD(6033, FIELD_INT32, Width, 1, FIELD_LIMIT),
    FIELD(6035, FIELD_INT32, Height, 1, FIELD_LIMIT),
    FIELD(6162, FIELD_INT32, Roundness, 0, 100),
    FIELD(6046, FIELD_INT32, CentreX, -FIELD_LIMIT, FIELD_LIMIT),
    FIELD(6049, FIELD_INT32, CentreY, -FIELD_LIMIT, FIELD_LIMIT),
    FIELD(6056, FIELD_INT32, Left, -FIELD_LIMIT, FIELD_LIMIT),
    FIELD(6059, FIELD_INT32, Top, -FIELD_LIMIT, FIELD_LIMIT),
    FIELD(6066, FIELD_INT32, Right, -FIELD_LIMIT, FIELD_LIMIT),
    FIELD(6069, FIELD_INT32, Bottom, -FIELD_LIMIT, FIELD_LIMIT),
    FIELD(6112, FIELD_INT32, TranLevel, 0, 255),
    FIELD(6114, FIELD_INT32, TranEdge, 0, 100),
    FIELD(6116, FIELD_INT32, TranGrow, 0, 100),
    FIELD(6120, FIELD_INT32, Feather, 0, 200),
    FIELD(6172, FIELD_CHARS, FontFace, 0, 31),
    FIELD(6122, FIELD_INT32, FontHeight, 0, 100),
    FIELD(6124, FIELD_FLOAT, MagX, 0, 0),
    FIELD(6128, FIELD_FLOAT, MagY, 0, 0),
    FIELD(6126, FIELD_FLOAT, Rotation, 0, 0),
    FIELD(6130, FIELD_FLOAT, Shear, 0, 0),
    FIELD(6182, FIELD_TEXT, Text, 0, TEXT_LONGEST),
    FIELD(6132, FIELD_INT16, KeyRed, 0, 255),
    FIELD(6134, FIELD_INT16, KeyGreen, 0, 255),
    FIELD(6136, FIELD_INT16, KeyBlue, 0, 255),
    FIELD(6142, FIELD_INT16, RangeRed, 0, 360),
    FIELD(6144, FIELD_INT16, RangeGreen, 0, 255),
    FIELD(6146, FIELD_INT16, RangeBlue, 0, 255),
    FIELD(6192, FIELD_INT32, SplatterNumber, 1, 999999),
    FIELD(6194, FIELD_INT32, SplatterSeed, 0, 999999),
    FIELD(6596, FIELD_INT32, SplatterSize, 0, 100000),
};
// For Font the Position edits hold the text origin.
static const AreaDetailField FontOrigin[] = {
    FIELD(6056, FIELD_INT32, TextX, -FIELD_LIMIT, FIELD_LIMIT),
    FIELD(6059, FIELD_INT32, TextY, -FIELD_LIMIT, FIELD_LIMIT),
};
#undef FIELD

void SetAreaDlgContext(AreaObject* object, int32_t level, int32_t frame)
{
    // The last member resets the result to AREADLG_OK for each new object.
    AreaDlgContext = {object, level, frame, AREADLG_OK};
}

int32_t ClampField(int32_t v, int32_t lo, int32_t hi)
{
    if (v < lo) return lo;
    return v < hi ? v : hi;
}

const AreaDetailField* AreaDetailFieldOf(int32_t control, int32_t mode)
{
    // Font entries are searched first, so control 6056 means TextX in that mode and Left in the
    // others; controls not listed there fall through to the common table.
    if (mode == AREA_FONT)
        for (const AreaDetailField& f : FontOrigin)
            if (f.Control == control) return &f;
    for (const AreaDetailField& f : DetailFields)
        if (f.Control == control) return &f;
    return nullptr;
}

void AreaDetailFieldText(const AreaObject* object, int32_t control, char* out, size_t size)
{
    if (!size) return;
    // Terminated at once, so a null object or unknown control gives an empty string.
    out[0] = 0;
    const AreaDetailField* f = object ? AreaDetailFieldOf(control, object->Mode) : nullptr;
    if (!f) return;
    const char* at = (const char*)object + f->Offset;
    switch (f->Kind) {
    case FIELD_INT32: snprintf(out, size, "%ld", (long)*(const int32_t*)at); break;
    case FIELD_INT16: snprintf(out, size, "%d", (int)*(const int16_t*)at); break;
    case FIELD_FLOAT: snprintf(out, size, "%5.2f", (double)*(const float*)at); break;
    case FIELD_CHARS: snprintf(out, size, "%s", at); break;
    case FIELD_TEXT: snprintf(out, size, "%s", object->Text ? object->Text : ""); break;
    }
}

int ParseDialogFloat(const char* text, float* value)
{
    char copy[FLOAT_READ + 1];
    snprintf(copy, sizeof copy, "%s", text ? text : "");
    char* end = nullptr;
    errno = 0;
    float v = strtof(copy, &end);
    // On failure the caller's value is left untouched. Trailing text is accepted, so "1.5x" gives
    // 1.5, and only the first 37 characters are read.
    if (end == copy || errno == ERANGE) return 1;
    *value = v;
    return 0;
}

static int32_t ReadInteger(const char* text)
{
    char* end = nullptr;
    long long v = text ? strtoll(text, &end, 10) : 0;
    // Text without a number counts as 0, which the field's range may then raise: an empty Width is
    // stored as 1.
    if (!text || end == text) return 0;
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
}

// Copied within both the field's length and the block the text lives in.
static void CopyLimited(char* to, size_t room, int32_t longest, const char* from)
{
    if (!room) return;
    size_t n = strnlen(from ? from : "", (size_t)longest);
    // Leaves room for the terminator, so a block of 10 takes at most 9 characters even where the
    // field allows 37.
    if (n > room - 1) n = room - 1;
    if (n) memcpy(to, from, n);
    to[n] = 0;
}

// Returns 1 only when there is no object or no such field. A float that cannot be parsed keeps its
// old value and still returns 0.
int AreaDetailCommit(AreaObject* object, int32_t control, const char* text)
{
    const AreaDetailField* f = object ? AreaDetailFieldOf(control, object->Mode) : nullptr;
    if (!f) return 1;
    char* at = (char*)object + f->Offset;
    switch (f->Kind) {
    case FIELD_INT32: *(int32_t*)at = ClampField(ReadInteger(text), f->Low, f->High); break;
    // Limited before it is narrowed, so 40000 typed for KeyRed becomes 255 instead of wrapping to
    // a negative number.
    case FIELD_INT16: *(int16_t*)at = (int16_t)ClampField(ReadInteger(text), f->Low, f->High); break;
    case FIELD_FLOAT: ParseDialogFloat(text, (float*)at); break;
    case FIELD_CHARS: {
        // The table has just two character arrays, so a third would need its own size here.
        size_t room = control == 6022 ? sizeof object->ShapeName : sizeof object->FontFace;
        CopyLimited(at, room, f->High, text);
        break;
    }
    case FIELD_TEXT:
        // Only into the text block the object has; without one it keeps no text.
        if (object->Text) CopyLimited(object->Text, MemSizeOf(object->Text), f->High, text);
        break;
    }
    return 0;
}

void SetAreaKeyMethod(AreaObject* object, int32_t method)
{
    if (!object) return;
    // At most one flag is set, and any other method clears both.
    object->OnHue = method == KEY_METHOD_HUE;
    object->KeySpace = method == KEY_METHOD_SPACE;
}
