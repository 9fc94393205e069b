// Writing the lines of time-line and sheet files: the header, operation details (values,
// palettes, profiles, texts, trends) and area details.
#include <cstdarg>
#include <cstring>

#include "animation/imagecell.h"
#include "animation/tmlfile.h"
#include "animation/tmlnames.h"
#include "animation/trends.h"
#include "opframework/opregistry.h"
#include "areas/areaobject.h"
#include "areas/wand.h"
#include "core/host.h"
#include "core/memory.h"
#include "core/messages.h"
#include "services/filmstate.h"

// Turns time-line state into CRLF-ended text lines in a SafeFile: the header, one operation's
// settings with its trends, and one area's fields. Whole lines mostly go through TmlLine, which
// formats into a stack buffer and formats again into a heap block when the text is too long, so
// long lines are not cut. Results are joined with |, not ||, so a failed write does not stop the
// later ones and any nonzero result reaches the caller. A formatting or allocation failure also
// sets Failed on the file.
int TmlLine(SafeFile* out, const char* format, ...)
{
    char small[512];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) return out->Failed = 1;
    char* text = small;
    // vsnprintf returns the length without the terminator, so 511 characters still fit and 512
    // already need the heap block.
    if ((size_t)n >= sizeof small) {
        text = (char*)MemAlloc((uint32_t)n + 1, "tmlw");
        if (!text) return out->Failed = 1;
        // The first pass used up args, so the list has to be started again before the second.
        va_start(args, format);
        vsnprintf(text, (size_t)n + 1, format, args);
        va_end(args);
    }
    int rc = SafeFileWrite(out, text, (uint32_t)n) | SafeFileWrite(out, "\r\n", 2);
    if (text != small) MemFree(text);
    return rc;
}

int TmlWriteHeader(SafeFile* out, const char* path)
{
    char recorded[QV_MAX_PATH];
    Host.RecordedFileName(recorded, sizeof recorded, path);
    const char* name = recorded;
    // Ends just past the last separator: "C:\films\a.tml" gives "a.tml", and a path without
    // separators is kept whole.
    for (const char* p = recorded; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    return TmlLine(out, "TIMELINE - %s", name) | TmlLine(out, "Frames:%ld", (long)TimeLineModel.FrameCount);
}

int TmlWriteTrendPoints(SafeFile* out, const TrendRecord* t)
{
    int rc = 0;
    for (int32_t i = 0; i < t->PointCount; i++) {
        char pair[32];
        // The leading space lets the pairs follow a prefix directly; points (0,10) and (50,200)
        // give " 0,10 50,200". The longest 32-bit pair takes 24 characters, so n never exceeds the
        // buffer.
        int n = snprintf(pair, sizeof pair, " %ld,%ld", (long)t->PointFrames[i], (long)t->PointValues[i]);
        rc |= SafeFileWrite(out, pair, (uint32_t)n);
    }
    return rc | SafeFileWrite(out, "\r\n", 2);
}

// ---- Operation cells ----

static const char* Caption(uint32_t id)
{
    // An id without text becomes an empty string, because the callers pass the result to %s, which
    // must not get a null pointer.
    const char* text = TimeLineIdText((int32_t)id);
    return text ? text : "";
}

// A palette as "count,RRGGBB..." (hex, count entries; 0 stands for 256).
static int WritePalette(SafeFile* out, const char* key, const PaletteRecord* p)
{
    uint32_t n = p->Count == 0 ? 256 : p->Count > (uint32_t)PALETTE_MAX_ENTRIES ? (uint32_t)PALETTE_MAX_ENTRIES : p->Count;
    char* hex = (char*)MemAlloc(n * 6 + 1, "tmlp");
    if (!hex) return out->Failed = 1;
    // Each entry writes six digits and a terminator that the next entry overwrites; the last one
    // stays and ends the string. Red 255, green 128, blue 0 gives "FF8000".
    for (uint32_t i = 0; i < n; i++) snprintf(hex + i * 6, 7, "%02X%02X%02X", p->Red[i], p->Green[i], p->Blue[i]);
    int rc = TmlLine(out, "- %s:%lu,%s", key, (unsigned long)p->Count, hex);
    MemFree(hex);
    return rc;
}

static int WriteProfile(SafeFile* out, int32_t slot, const int16_t* values)
{
    // A point needs at most 7 characters (a comma and "-32768"), so 8 per point plus 32 for the
    // key and slot leaves n inside the buffer.
    char line[OP_PROFILE_POINTS * 8 + 32];
    int n = snprintf(line, sizeof line, "- Profile:%ld", (long)slot);
    for (int32_t k = 0; k < OP_PROFILE_POINTS; k++) n += snprintf(line + n, sizeof line - (size_t)n, ",%d", values[k]);
    return TmlLine(out, "%s", line);
}

// The palettes, profiles and texts the record holds, once each.
static int WriteKeptObjects(SafeFile* out, const OpSettingsRecord* r)
{
    // Indexed by kind, so several rows that refer to the same object produce it only once.
    int rc = 0, written[PARAM_TEXT3 + 1] = {0};
    for (int32_t i = 0; i < OP_PARAM_ROWS; i++) {
        int32_t kind = (int32_t)r->SlotKind[i];
        // The range tests must stay ahead of written[kind], since a kind outside the array would
        // otherwise be used as an index.
        if (!r->SlotVar[i] || kind < PARAM_PALETTE1 || kind > PARAM_TEXT3 || kind == PARAM_PLAIN || written[kind]) continue;
        written[kind] = 1;
        if (kind == PARAM_PALETTE1) rc |= WritePalette(out, "PaletteA", &r->PaletteA);
        else if (kind == PARAM_PALETTE2) rc |= WritePalette(out, "PaletteB", &r->PaletteB);
        else if (kind <= PARAM_PROFILE11) rc |= WriteProfile(out, kind - PARAM_PROFILE0, r->Profiles[kind - PARAM_PROFILE0]);
        else if (kind == PARAM_TEXT1) rc |= TmlTextLine(out, "- TextA:", r->TextA);
        else if (kind == PARAM_TEXT2) rc |= TmlTextLine(out, "- TextB:", r->TextB);
        else rc |= TmlTextLine(out, "- TextC:", r->TextC);
    }
    return rc;
}

// Writes the kept objects ahead of the variables, and puts each variable's trends directly after
// its own line. A negative trendLevel leaves the trends out.
int TmlWriteOpDetail(SafeFile* out, const OpSettingsRecord* r, int32_t trendLevel)
{
    int rc = TmlLine(out, "- Interpolate:%d", (int)r->Interpolate);
    // The precision stops the read within the field even if the name fills it without a
    // terminator.
    if (r->ParamFile[0]) rc |= TmlLine(out, "- Pfile:\"%.*s\"", OP_RECORD_FILE_SIZE - 1, r->ParamFile);
    rc |= WriteKeptObjects(out, r);
    int trends = 0;
    for (int32_t i = 0; i < OP_PARAM_ROWS; i++) {
        if (!r->SlotVar[i]) continue;
        // The value is written as signed, so 0xFFFFFFFF appears as -1.
        rc |= TmlLine(out, "- Var:\"%.79s\",%ld", Caption(r->SlotId[i]), (long)(int32_t)r->SlotValue[i]);
        for (int32_t t = 0; trendLevel >= 0 && t < TrendCount; t++) {
            const TrendRecord* trend = TrendTable[t];
            // A trend belongs to this row only if both its level and its variable match; several
            // matches each get a line.
            if (trend->Level != trendLevel || trend->Var != r->SlotVar[i]) continue;
            char prefix[128];
            // Has no line end of its own, because TmlWriteTrendPoints supplies the one that closes
            // the line. With the caption cut to 79 characters the prefix fits in 128.
            snprintf(prefix, sizeof prefix, "- Trend Var:\"%.79s\" Splined:%d", Caption(r->SlotId[i]), (int)trend->Splined);
            rc |= SafeFileWrite(out, prefix, (uint32_t)strlen(prefix)) | TmlWriteTrendPoints(out, trend);
            trends = 1;
        }
    }
    // The line before has already ended, so this leaves one blank line after an operation that
    // wrote a trend.
    if (trends) rc |= SafeFileWrite(out, "\r\n", 2);
    return rc;
}

// ---- Area cells ----

static int HasBox(int32_t mode)
{
    return mode == AREA_TOOL_RECT || mode == AREA_TOOL_ROUNDRECT || mode == AREA_TOOL_ELLIPSE ||
           mode == AREA_TOOL_NUMRECT || mode == AREA_TOOL_FONT || mode == AREA_TOOL_ISHAPE;
}

// AREA_TOOL_ISHAPE passes this test and HasBox too, so such an area gets both a Pos line and Point
// lines.
static int HasPoints(int32_t mode)
{
    return mode == AREA_TOOL_FREEHAND || mode == AREA_TOOL_POLYGON || mode == AREA_TOOL_ISHAPE ||
           mode == AREA_TOOL_POLYARC || mode == AREA_TOOL_SPLINE || mode == AREA_TOOL_BEZIER;
}

// Decides whether the Range line is doubled and whether the hue, key space and PosF lines appear.
static int IsColourTool(int32_t mode)
{
    return mode == AREA_TOOL_WAND || mode == AREA_TOOL_KEY;
}

static int WriteFontDetail(SafeFile* out, const AreaObject* a)
{
    int rc = TmlLine(out, "- FontW:%8.3f", (double)a->MagX) | TmlLine(out, "- FontH:%8.3f", (double)a->MagY) |
             TmlLine(out, "- FontRot:%8.3f", (double)a->Rotation) | TmlLine(out, "- FontShear:%8.3f", (double)a->Shear);
    rc |= TmlLine(out, "- FontName:\"%.*s\"", AREA_FONT_FACE - 1, a->FontFace);
    rc |= TmlLine(out, "- FontPoint:%ld", (long)a->FontHeight);
    rc |= TmlLine(out, "- FontPos:%ld,%ld", (long)a->TextX, (long)a->TextY);
    return rc | TmlTextLine(out, "- FontText:", a->Text ? a->Text : "");
}

// A null area writes nothing and counts as success. The mode decides which optional lines appear,
// and their order is fixed by the code here.
int TimeLineWriteAreaDetail(SafeFile* out, const AreaObject* a)
{
    if (!a) return 0;
    int32_t mode = a->Mode;
    int rc = TmlLine(out, "- Mode:%s", AreaToolName(mode)) | TmlLine(out, "- Image:%ld,%ld", (long)a->Width, (long)a->Height);
    if (mode != AREA_TOOL_ENTIRE && mode != AREA_TOOL_REDO)
        rc |= TmlLine(out, "- Center:%ld,%ld", (long)a->CentreX, (long)a->CentreY);
    if (HasBox(mode)) rc |= TmlLine(out, "- Pos:%ld,%ld,%ld,%ld", (long)a->Left, (long)a->Top, (long)a->Right, (long)a->Bottom);
    if (mode == AREA_TOOL_FONT) rc |= WriteFontDetail(out, a);
    if (mode == AREA_TOOL_ISHAPE) rc |= TmlLine(out, "- ShapeName:\"%.*s\"", AREA_SHAPE_NAME - 1, a->ShapeName);
    if (mode == AREA_TOOL_ROUNDRECT) rc |= TmlLine(out, "- Roundness:%ld", (long)a->Roundness);
    rc |= TmlLine(out, "- TranLevel:%ld", (long)a->TranLevel) | TmlLine(out, "- TranEdge:%ld", (long)a->TranEdge) |
          TmlLine(out, "- TranGrow:%ld", (long)a->TranGrow);
    rc |= TmlLine(out, "- Interpolate:%d", (int)a->Interpolate) | TmlLine(out, "- Splined:%d", (int)a->Splined);
    rc |= TmlLine(out, "- Prompt:%d", (int)a->Prompt) | TmlLine(out, "- Modify:%d", (int)a->Modify) |
          TmlLine(out, "- Exclude:%d", (int)a->Exclude);
    rc |= TmlLine(out, "- Key:%d,%d,%d", (int)a->KeyRed, (int)a->KeyGreen, (int)a->KeyBlue);
    // Colour tools get the same Range line twice, other modes once.
    for (int k = IsColourTool(mode) ? 2 : 1; k > 0; k--)
        rc |= TmlLine(out, "- Range:%d,%d,%d", (int)a->RangeRed, (int)a->RangeGreen, (int)a->RangeBlue);
    rc |= TmlLine(out, "- Use:%d", (int)a->Use) | TmlLine(out, "- Feather:%ld", (long)a->Feather);
    if (IsColourTool(mode)) {
        rc |= TmlLine(out, "- OnHue:%d", (int)a->OnHue) | TmlLine(out, "- Key Space:%d", (int)a->KeySpace);
        rc |= TmlLine(out, "- PosF:%ld,%ld", (long)WandSeed[0], (long)WandSeed[1]);
    }
    // The mode and the null pointer are tested in the loop condition, before a point is read, so
    // an area without points simply adds no lines.
    for (int32_t i = 0; HasPoints(mode) && a->Points && i < a->PointCount; i++)
        rc |= TmlLine(out, "- Point:%ld,%ld,%ld,%d", (long)i, (long)a->Points[i].X, (long)a->Points[i].Y,
                      (int)a->Points[i].Flag);
    return rc;
}
