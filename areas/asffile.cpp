// Area-selection files: a header line, the transparency, the shape's mode block and the
// feather, as text. Besides the lines every version reads, the writer keeps what a faithful
// reload needs under keys that older readers skip: the exact image box ("Box"), the image
// points ("Image"), the image control points ("Knot"), the wand's seed ("Wand"), its test,
// ranges and options ("Flood") and the text's anchor ("Anchor"). Every value read is checked
// and kept within its dialog's range.
#include "areas/asffile.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/viewtable.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "areas/wand.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/safefile.h"
#include "core/text.h"
#include "display/colorutil.h"
#include "services/log.h"
#include "areas/areasettings.h"
#include "display/displaysettings.h"
#include "services/shellstate.h"

namespace {

// That is 33,554,432 bytes. ReadAreaSelectionFile asks for one byte more, so a file of exactly
// this size is accepted and a longer one shows itself by filling the extra byte.
enum { ASF_FILE_LIMIT = 32 << 20 };   // larger files are refused unread

// ModeBlock writes Written and ReadMode tests the file's word against Prefix, so Prefix must
// remain a beginning of Written or a saved mode would not load again.
struct ModeWord {
    const char* Prefix;   // recognised by its beginning, in this order
    const char* Written;
    int32_t Mode;
};

// No prefix here begins another one. POLYG and POLYA go to the fifth letter because POLY would
// match both words, and ReadMode stops at its first match; a new row needs the same care.
const ModeWord ModeWords[] = {
    {"FREE", "FREEHAND", AREA_FREEHAND}, {"POLYG", "POLYGON", AREA_POLYGON}, {"ISH", "ISHAPE", AREA_ISHAPE},
    {"RECT", "RECT", AREA_RECT},         {"ROUN", "ROUNDRECT", AREA_ROUNDRECT}, {"ELLI", "ELLIPSE", AREA_ELLIPSE},
    {"POLYA", "POLYARC", AREA_POLYARC},  {"SPLI", "SPLINE", AREA_SPLINE},   {"BEZ", "BEZIER", AREA_BEZIER},
    {"NUM", "NUMRECT", AREA_NUMRECT},    {"FLOO", "FLOOD", AREA_WAND},      {"KEY", "KEY", AREA_KEY},
    {"ENT", "ENTIRE", AREA_ENTIRE},      {"FONT", "FONT", AREA_FONT},       {"REDO", "REDO", AREA_REDO},
};

// Folds ASCII letters only, so the result does not depend on the locale. A text shorter than the
// prefix fails at its terminating zero, before anything past its end is read; an empty line
// therefore matches no key.
int StartsNoCase(const char* text, const char* prefix)
{
    for (; *prefix; text++, prefix++) {
        char a = *text, b = *prefix;
        if (a >= 'a' && a <= 'z') a = (char)(a - 32);
        if (b >= 'a' && b <= 'z') b = (char)(b - 32);
        if (a != b) return 0;
    }
    return 1;
}

// Null for a mode without a row; ModeBlock then leaves out the whole block.
const ModeWord* ModeOf(int32_t mode)
{
    for (const ModeWord& m : ModeWords)
        if (m.Mode == mode) return &m;
    return nullptr;
}

// These modes keep their shape as a point list, saved in window points ("P:") and image points
// ("Image:"). BuildStoredSelection derives no box from centre and radii for them.
int IsPointMode(int32_t m)
{
    return m == AREA_FREEHAND || m == AREA_POLYGON || m == AREA_ISHAPE;
}

int IsCurveMode(int32_t m)
{
    return m == AREA_POLYARC || m == AREA_SPLINE || m == AREA_BEZIER;
}

// AREA_ISHAPE is a point mode as well, so ModeBlock gives it point lines and a "Box:" line but no
// "Pos:" or "Rad:".
int HasBox(int32_t m)
{
    return m == AREA_RECT || m == AREA_ROUNDRECT || m == AREA_ELLIPSE || m == AREA_NUMRECT || m == AREA_ISHAPE;
}

// ---- Writing ----

struct Out {
    char* Text;
    // Length counts the characters that did not fit too, which lets a first call with capacity 0
    // measure the text.
    size_t Capacity, Length;
};

// Declared apart from the definition to carry the attribute: argument 2 is the format and checking
// of the values starts at argument 3.
void Line(Out* o, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Appends one formatted line with CR LF. Characters beyond the capacity are counted but not
// stored, and one byte is held back for the terminating zero that FormatAreaSelection sets.
void Line(Out* o, const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(line, sizeof line - 2, format, args);
    va_end(args);
    if (n < 0) n = 0;
    // vsnprintf returns the length it wanted, not what it stored. With 510 bytes to fill it stores
    // at most 509 characters, so n is cut to 509 and CR LF land at 509 and 510, inside the buffer.
    if ((size_t)n > sizeof line - 3) n = (int)(sizeof line - 3);
    line[n++] = '\r', line[n++] = '\n';
    for (int i = 0; i < n; i++, o->Length++)
        if (o->Length + 1 < o->Capacity) o->Text[o->Length] = line[i];
}

// The key is word 1 for the reader, x and y are words 2 and 3 and the stroke is word 4. The widths
// are minimums, so longer numbers still stay apart by the blank.
void PointLines(Out* o, const char* key, const OutlinePointList& l)
{
    for (int32_t i = 0; i < l.Count; i++) Line(o, "%s %4ld %4ld %4d", key, (long)l.X[i], (long)l.Y[i], l.Stroke[i]);
}

// True at the first character that is neither an ASCII letter or digit nor one of the listed
// signs, such as a blank. An empty text needs no quotes.
int NeedsQuotes(const char* text)
{
    for (const char* p = text; *p; p++) {
        char c = *p;
        int word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   strchr(".-_:/\\<>=", c) != nullptr;
        if (!word) return 1;
    }
    return 0;
}

// The text is kept within one piece of a line, as much as a reader can take back.
void FontLines(Out* o)
{
    char text[ASF_PIECE];
    // At most 188 characters are kept: with the 7 of the key, blank and opening quote and the
    // closing quote the line has 196, within the 197 of one piece. A longer line would be split
    // and its rest read as a line of its own.
    snprintf(text, sizeof text - 8, "%s", TypedText ? TypedText : "");
    if (NeedsQuotes(text) && !strchr(text, '"') && !strpbrk(text, "\r\n"))
        Line(o, "Text: \"%s\"", text);
    else
        Line(o, "Text: %s", text);
    Line(o, "Rot: %8.2lf", (double)FontRot);
    Line(o, "Mag: %8.2lf %8.2lf", (double)FontW, (double)FontH);
    Line(o, "Shear: %8.2lf", (double)FontShear);
    Line(o, "Anchor: %4ld %4ld", (long)FontPosX, (long)FontPosY);
}

// Writes what ReadLine needs to restore the shape. Modes without a branch below, such as
// AREA_ENTIRE, get just their word and the image size.
void ModeBlock(Out* o, int32_t mode)
{
    const ModeWord* word = ModeOf(mode);
    if (!word) return;
    Line(o, "Mode: %s", word->Written);
    Line(o, "Size: %4ld %4ld", (long)LastBuiltWidth, (long)LastBuiltHeight);
    // Tested before HasBox, since AREA_ISHAPE satisfies both.
    if (IsPointMode(mode)) {
        PointLines(o, "P:", ShapePoints);
        PointLines(o, "Image:", ImagePointList);
    } else if (IsCurveMode(mode)) {
        PointLines(o, "S:", CurvePoints);
        PointLines(o, "Knot:", ImageControlPoints);
    } else if (mode == AREA_WAND) {
        Line(o, "Pos: %4ld %4ld", (long)WandSeed[0], (long)WandSeed[1]);
        Line(o, "Range: %3ld %3ld %3ld", (long)KeyRgbRange[0], (long)KeyRgbRange[1], (long)KeyRgbRange[2]);
        // The same seed as in "Pos:", under its own key: the reader puts "Pos" into
        // SelectionCentre and "Wand" into WandSeed, and falls back on "Pos" when this line is
        // absent.
        Line(o, "Wand: %4ld %4ld", (long)WandSeed[0], (long)WandSeed[1]);
        // ReadWandTest takes these values by word number, 2 to 12, so a value inserted in the
        // middle would shift all those after it. New ones belong at the end.
        Line(o, "Flood: %ld  %3ld %3ld %3ld  %3ld %3ld %3ld  %3ld  %ld %ld %ld", (long)WandMode, (long)WandRgbRange[0],
             (long)WandRgbRange[1], (long)WandRgbRange[2], (long)WandHsbRange[0], (long)WandHsbRange[1],
             (long)WandHsbRange[2], (long)TOLRange, (long)WandResample, (long)WandSoft, (long)WandEightWay);
    } else if (mode == AREA_KEY) {
        Line(o, "Color: %3ld %3ld %3ld", (long)KeyColor[0], (long)KeyColor[1], (long)KeyColor[2]);
        Line(o, "Range: %3ld %3ld %3ld", (long)KeyRgbRange[0], (long)KeyRgbRange[1], (long)KeyRgbRange[2]);
    } else if (mode == AREA_FONT) {
        FontLines(o);
    } else if (HasBox(mode)) {
        Line(o, "Pos: %4ld %4ld", (long)BuiltCentre[0], (long)BuiltCentre[1]);
        Line(o, "Rad: %4ld %4ld", (long)BuiltRadii[0], (long)BuiltRadii[1]);
        if (mode == AREA_ROUNDRECT) Line(o, "Roundness: %4d", (int)RoundRectPercent);
    }
    // The shape's own box, not the bounds feathering gave the mask.
    if (HasBox(mode))
        Line(o, "Box: %4ld %4ld %4ld %4ld", (long)BuiltBox[BOX_LEFT], (long)BuiltBox[BOX_TOP], (long)BuiltBox[BOX_RIGHT],
             (long)BuiltBox[BOX_BOTTOM]);
}

// ---- Reading ----

// Leading signed decimal of a word; 0 when it holds none.
int ParseInt(const char* word, int64_t* value)
{
    const char* p = word;
    if (*p == '-' || *p == '+') p++;
    if (*p < '0' || *p > '9') return 0;
    char* end = nullptr;
    // Text after the digits is ignored, so "12abc" gives 12. Numbers too large for 64 bits come
    // back as the nearest limit, which the callers' bounds then reduce.
    long long v = strtoll(word, &end, 10);
    *value = v;
    return 1;
}

// Compares in 64 bits before narrowing, so a huge number ends at the limit instead of wrapping:
// 5000000000 within 0..255 becomes 255.
int32_t Bounded(int64_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : (int32_t)v;
}

// Word n of the line as an integer within lo..hi into *out; unchanged when it is none.
void ReadInt(const char* line, int32_t n, int32_t* out, int32_t lo, int32_t hi)
{
    char word[QV_MAX_FIELD];
    int64_t v = 0;
    if (GetWord(word, line, n) && ParseInt(word, &v)) *out = Bounded(v, lo, hi);
}

// For values that must not inherit an earlier one: a missing or unreadable word gives 0, where
// ReadInt would leave the old value standing.
int32_t IntOrZero(const char* line, int32_t n, int32_t lo, int32_t hi)
{
    int32_t v = 0;
    ReadInt(line, n, &v, lo, hi);
    return v;
}

void ReadFloat(const char* line, int32_t n, float* out)
{
    char word[QV_MAX_FIELD];
    if (!GetWord(word, line, n)) return;
    char* end = nullptr;
    double v = strtod(word, &end);
    // A word without a number, an infinity or a NaN leaves *out as it was; other values are held
    // within -10000..10000.
    if (end == word || !std::isfinite(v)) return;
    *out = (float)(v < -1e4 ? -1e4 : v > 1e4 ? 1e4 : v);
}

// Lives for one file and starts all zero. The Started fields tell ReadPoint to empty a list once;
// the Saw fields tell ReadAreaSelectionText which fallbacks are needed after the last line.
struct ReadState {
    int PointsStarted;    // the first P or S line empties its list
    int ImageStarted, KnotStarted;
    int SawImage, SawKnot, SawWand, SawPos, SawPoints, SawControls;
};

const int32_t Lim = ASF_COORD_LIMIT;

// The list is emptied at its first line, not when the file is opened, so a file without such lines
// leaves the list alone. A missing coordinate counts as 0.
void ReadPoint(const char* line, OutlinePointList* list, int32_t (*append)(int32_t, int32_t, int32_t), int* started)
{
    if (!*started) list->Count = 0;
    *started = 1;
    int32_t x = IntOrZero(line, 2, -Lim, Lim), y = IntOrZero(line, 3, -Lim, Lim);
    int64_t flag = 0;
    char word[QV_MAX_FIELD];
    if (GetWord(word, line, 4)) ParseInt(word, &flag);
    // The stroke is reduced to its low 8 bits, so 257 is stored as 1; a missing word gives 0.
    append(x, y, (int32_t)(uint8_t)flag);
}

// A word that matches no row leaves LastBuiltMode unchanged.
void ReadMode(const char* line)
{
    char word[QV_MAX_FIELD];
    GetWord(word, line, 2);
    for (const ModeWord& m : ModeWords)
        if (StartsNoCase(word, m.Prefix)) {
            LastBuiltMode = m.Mode;
            break;
        }
    LogPrintf("Mode: %s\n", word);
}

// The wand's test, ranges and options, as its dialog bounds them.
void ReadWandTest(const char* line)
{
    // Words missing at the end of a shorter line leave the current settings in place.
    ReadInt(line, 2, &WandMode, WAND_HSL, WAND_TOLERANCE);
    for (int i = 0; i < 3; i++) ReadInt(line, 3 + i, &WandRgbRange[i], 0, 255);
    ReadInt(line, 6, &WandHsbRange[0], 0, 180);
    for (int i = 1; i < 3; i++) ReadInt(line, 6 + i, &WandHsbRange[i], 0, 255);
    ReadInt(line, 9, &TOLRange, 0, 255);
    ReadInt(line, 10, &WandResample, 0, 1);
    ReadInt(line, 11, &WandSoft, 0, 1);
    ReadInt(line, 12, &WandEightWay, 0, 1);
}

// One line of the file after the first.
void ReadLine(const char* line, ReadState* s)
{
    // Keys are recognised by their beginning, so order matters: the one-letter keys "P" and "S"
    // come last, after "Pos", "Size" and "Shear", which they would otherwise swallow. A new key
    // with either initial must go above them. Lines that match nothing are skipped.
    if (StartsNoCase(line, "TranL")) {
        ReadInt(line, 2, &TranLevel, 0, 255);
        LogPrintf("TranLevel: %4ld\n", (long)TranLevel);
    } else if (StartsNoCase(line, "TranE")) {
        ReadInt(line, 2, &TranEdge, 0, 100);
        LogPrintf("TranEdge:  %4ld\n", (long)TranEdge);
    } else if (StartsNoCase(line, "TranG")) {
        ReadInt(line, 2, &TranGrow, 0, 100);
        LogPrintf("TranGrow:  %4ld\n\n", (long)TranGrow);
    } else if (StartsNoCase(line, "Mode")) {
        ReadMode(line);
    } else if (StartsNoCase(line, "Size")) {
        // The size of the image the selection was made on: a reference, never the mask's.
        ReadInt(line, 2, &LastBuiltWidth, 1, Lim);
        ReadInt(line, 3, &LastBuiltHeight, 1, Lim);
        LogPrintf("Size: %4ld %4ld\n", (long)LastBuiltWidth, (long)LastBuiltHeight);
    } else if (StartsNoCase(line, "Pos")) {
        ReadInt(line, 2, &SelectionCentre[0], -Lim, Lim);
        ReadInt(line, 3, &SelectionCentre[1], -Lim, Lim);
        s->SawPos = 1;
        LogPrintf("Pos: %4ld %4ld\n", (long)SelectionCentre[0], (long)SelectionCentre[1]);
    } else if (StartsNoCase(line, "Rad")) {
        ReadInt(line, 2, &SelectionRadii[0], 0, Lim);
        ReadInt(line, 3, &SelectionRadii[1], 0, Lim);
        LogPrintf("Rad: %4ld %4ld\n", (long)SelectionRadii[0], (long)SelectionRadii[1]);
    } else if (StartsNoCase(line, "Round")) {
        ReadInt(line, 2, &RoundRectPercent, 0, 100);
    } else if (StartsNoCase(line, "Rang")) {
        for (int i = 0; i < 3; i++) ReadInt(line, 2 + i, &KeyRgbRange[i], 0, 255);
    } else if (StartsNoCase(line, "Col")) {
        for (int i = 0; i < 3; i++) ReadInt(line, 2 + i, &KeyColor[i], 0, 255);
    } else if (StartsNoCase(line, "Text")) {
        char word[QV_MAX_FIELD];
        GetWord(word, line, 2);
        TypedTextSet(word);
    } else if (StartsNoCase(line, "Rot")) {
        ReadFloat(line, 2, &FontRot);
    } else if (StartsNoCase(line, "Mag")) {
        ReadFloat(line, 2, &FontW);
        ReadFloat(line, 3, &FontH);
    } else if (StartsNoCase(line, "Shear")) {
        ReadFloat(line, 2, &FontShear);
    } else if (StartsNoCase(line, "Feath")) {
        // In tenths of a pixel, so 200 is 20 pixels. The second number FormatAreaSelection writes
        // is not read.
        ReadInt(line, 2, &Feathering, 0, 200);
    } else if (StartsNoCase(line, "Box")) {
        // Stored by index in the order of the line, which relies on BOX_LEFT, BOX_TOP, BOX_RIGHT
        // and BOX_BOTTOM being 0 to 3 in that order.
        for (int i = 0; i < 4; i++) ReadInt(line, 2 + i, &SelectionBox[i], -Lim, Lim);
        StoredBoxRead = 1;
    } else if (StartsNoCase(line, "Image")) {
        ReadPoint(line, &ImagePointList, AddImagePoint, &s->ImageStarted);
        s->SawImage = 1;
    } else if (StartsNoCase(line, "Knot")) {
        ReadPoint(line, &ImageControlPoints, AddImageControlPoint, &s->KnotStarted);
        s->SawKnot = 1;
    } else if (StartsNoCase(line, "Wand")) {
        ReadInt(line, 2, &WandSeed[0], -Lim, Lim);
        ReadInt(line, 3, &WandSeed[1], -Lim, Lim);
        s->SawWand = 1;
    } else if (StartsNoCase(line, "Flood")) {
        ReadWandTest(line);
    } else if (StartsNoCase(line, "Anchor")) {
        ReadInt(line, 2, &FontPosX, -Lim, Lim);
        ReadInt(line, 3, &FontPosY, -Lim, Lim);
    } else if (StartsNoCase(line, "P")) {
        ReadPoint(line, &ShapePoints, AddWindowPoint, &s->PointsStarted);
        s->SawPoints = 1;
        const OutlinePointList& l = ShapePoints;
        if (l.Count > 0)
            LogPrintf("X: %4ld \nY: %4ld \nM: %4ld \n", (long)l.X[l.Count - 1], (long)l.Y[l.Count - 1],
                      (long)l.Stroke[l.Count - 1]);
    } else if (StartsNoCase(line, "S")) {
        ReadPoint(line, &CurvePoints, AddControlPoint, &s->PointsStarted);
        s->SawControls = 1;
    }
}

// Empties the target before copying, so the two lists must be different ones.
void CopyList(OutlinePointList* to, const OutlinePointList& from, int32_t (*append)(int32_t, int32_t, int32_t))
{
    to->Count = 0;
    for (int32_t i = 0; i < from.Count; i++) append(from.X[i], from.Y[i], from.Stroke[i]);
}

// A piece of at most ASF_PIECE characters up to a line end (CR LF or LF), without it; null
// at the end of the data.
const char* NextPiece(const char** at, const char* end, char* piece)
{
    const char* p = *at;
    if (p >= end) return nullptr;
    int32_t n = 0;
    // A line longer than ASF_PIECE is handed out in several pieces. One of exactly that length
    // leaves its line end behind, which comes back as an empty piece and matches no key.
    while (p < end && n < ASF_PIECE) {
        if (*p == '\n') {
            p++;
            break;
        }
        // A CR without LF after it is kept as an ordinary character.
        if (*p == '\r' && p + 1 < end && p[1] == '\n') {
            p += 2;
            break;
        }
        piece[n++] = *p++;
    }
    piece[n] = 0;
    *at = p;
    return piece;
}

// Multiplies in 64 bits and truncates towards zero: 251 on an image 1000 wide becomes 200 at 800
// (200.8). Equal sizes return the value untouched.
int32_t ScaleAxis(int32_t v, int32_t size, int32_t reference)
{
    return size == reference ? v : (int32_t)((int64_t)v * size / NonZeroDivisor(reference));
}

// Works in place, so repeating it with the same unequal sizes would scale the points again.
void ScaleList(OutlinePointList* l, int32_t w, int32_t h, int32_t rw, int32_t rh)
{
    for (int32_t i = 0; i < l->Count; i++) {
        l->X[i] = ScaleAxis(l->X[i], w, rw);
        l->Y[i] = ScaleAxis(l->Y[i], h, rh);
    }
}

}  // namespace

// The returned length leaves out the terminating zero, so a caller needs one byte more. With
// capacity 0 nothing is written and out may be null.
size_t FormatAreaSelection(char* out, size_t capacity)
{
    Out o = {out, capacity, 0};
    Line(&o, "AREASELECT Lumivexor:Q/v File");
    Line(&o, "%s", "");
    Line(&o, "TranLevel: %4ld", (long)TranLevel);
    Line(&o, "TranEdge:  %4ld", (long)TranEdge);
    Line(&o, "TranGrow:  %4ld", (long)TranGrow);
    Line(&o, "%s", "");
    ModeBlock(&o, LastBuiltMode);
    Line(&o, "Feather: %4ld %4ld", (long)Feathering, 0L);
    if (capacity) out[o.Length < capacity ? o.Length : capacity - 1] = 0;
    return o.Length;
}

// Fills the selection state directly, line by line; what the file does not mention keeps its
// former value. When the first line is refused, nothing has been changed yet.
int ReadAreaSelectionText(const char* data, size_t size)
{
    const char* at = data;
    const char* end = data + size;
    char piece[ASF_PIECE + 1];
    if (!NextPiece(&at, end, piece) || !StartsNoCase(piece, "AREASEL")) {
        ShowNumberedMessage(42, 0);
        return 1;
    }
    ReadState s = {};
    // Cleared so that a box from an earlier file is not taken for this one's.
    StoredBoxRead = 0;
    while (NextPiece(&at, end, piece)) ReadLine(piece, &s);
    // The mode is looked at after the last line, so the "Mode" line may stand anywhere in the
    // file.
    int32_t mode = LastBuiltMode;
    // Files of earlier versions: the wand's seed in "Pos", the window points as the shape.
    if (mode == AREA_WAND && !s.SawWand && s.SawPos) WandSeed[0] = SelectionCentre[0], WandSeed[1] = SelectionCentre[1];
    // Lines under the newer key win; the copy is made when there are none but "P" lines were read.
    if (IsPointMode(mode) && !s.SawImage && s.SawPoints) CopyList(&ImagePointList, ShapePoints, AddImagePoint);
    if (IsCurveMode(mode) && !s.SawKnot && s.SawControls) CopyList(&ImageControlPoints, CurvePoints, AddImageControlPoint);
    SelectionFromRecord = 1;
    // Nothing is built here, because the stored coordinates must first be carried to the size of
    // the target image, which BuildStoredSelection learns from its view.
    StoredSelectionPending = 1;
    return 0;
}

int ReadAreaSelectionFile(void)
{
    FILE* f = fopen(AreaPath, "rb");
    if (!f) {
        ShowNumberedMessage2(71, 0, AreaPath);
        return 0;
    }
    char* data = (char*)malloc(ASF_FILE_LIMIT + 1);
    // Reading one byte past the limit detects an oversized file without asking for its size. A
    // failed allocation reads nothing and shows the same message.
    size_t size = data ? fread(data, 1, ASF_FILE_LIMIT + 1, f) : 0;
    fclose(f);
    if (!data || size > ASF_FILE_LIMIT)
        ShowNumberedMessage(42, 0);
    else
        ReadAreaSelectionText(data, size);
    free(data);
    return 0;
}

int WriteAreaSelectionFile(void)
{
    // Two passes over the same state: the first measures, the second fills the buffer. The
    // selection must not change between them.
    size_t need = FormatAreaSelection(nullptr, 0) + 1;
    char* text = (char*)malloc(need);
    SafeFile file;
    // The buffer comes first, so a failed allocation never opens the file.
    if (!text || SafeFileOpen(&file, AreaPath) != 0) {
        free(text);
        ShowNumberedMessage2(71, 0, AreaPath);
        return 0;
    }
    size_t length = FormatAreaSelection(text, need);
    // Writes length bytes, without the terminating zero.
    SafeFileWrite(&file, text, (uint32_t)length);
    if (SafeFileCommit(&file) != 0) {
        ShowWriteFailed(AreaPath, &file);
    }
    free(text);
    return 0;
}

void BuildStoredSelection(HostWindow window, int32_t viewIndex)
{
    // Cleared before the checks, so a request for a view without an image is dropped rather than
    // tried again.
    StoredSelectionPending = 0;
    if (viewIndex < 0 || viewIndex >= ViewCount || !ViewTable[viewIndex].Image) return;
    ImageRecord* image = ViewTable[viewIndex].Image;
    int32_t w = image->Width, h = image->Height;
    // A file without a usable size falls back on the image's own, which makes all scaling below do
    // nothing.
    int32_t rw = LastBuiltWidth > 0 ? LastBuiltWidth : w, rh = LastBuiltHeight > 0 ? LastBuiltHeight : h;
    int32_t mode = LastBuiltMode;
    // Without a "Box" line the box comes from centre and radii: centre 100 with radius 30 gives 70
    // and 130.
    if (!IsPointMode(mode) && !IsCurveMode(mode) && !StoredBoxRead) {
        SelectionBox[BOX_LEFT] = SelectionCentre[0] - SelectionRadii[0];
        SelectionBox[BOX_RIGHT] = SelectionCentre[0] + SelectionRadii[0];
        SelectionBox[BOX_TOP] = SelectionCentre[1] - SelectionRadii[1];
        SelectionBox[BOX_BOTTOM] = SelectionCentre[1] + SelectionRadii[1];
    }
    // Paired by axis: the x values follow the width and the y values the height, each axis being
    // left exact when its size is unchanged.
    int32_t* xs[4] = {&SelectionCentre[0], &SelectionBox[BOX_LEFT], &SelectionBox[BOX_RIGHT], &WandSeed[0]};
    int32_t* ys[4] = {&SelectionCentre[1], &SelectionBox[BOX_TOP], &SelectionBox[BOX_BOTTOM], &WandSeed[1]};
    for (int i = 0; i < 4; i++) {
        if (w != rw) *xs[i] = UnscaleCoordinate(*xs[i], w, rw);
        if (h != rh) *ys[i] = UnscaleCoordinate(*ys[i], h, rh);
    }
    if (w != rw) FontPosX = UnscaleCoordinate(FontPosX, w, rw);
    if (h != rh) FontPosY = UnscaleCoordinate(FontPosY, h, rh);
    ScaleList(&ImagePointList, w, h, rw, rh);
    ScaleList(&ImageControlPoints, w, h, rw, rh);
    // The radii are not scaled with the rest, so this has to follow once box and centre have their
    // final values.
    UpdateSelectionRadii();
    // Must come after the scaling, to copy the seed as it lies in this image.
    if (mode == AREA_WAND) SelectionCentre[0] = WandSeed[0], SelectionCentre[1] = WandSeed[1];
    // A stored selection starts no press: no key combines it with the mask before it.
    SelectionCombineCode = 0;
    // The stored mode replaces the user's tool just for FinishAreaShape and is put back
    // afterwards, so loading a file does not switch tools.
    int16_t user = AreaToolMode;
    AreaToolMode = (int16_t)mode;
    FinishAreaShape(window, viewIndex);
    AreaToolMode = user;
}
