// Reading transition control files. The file is read once, byte by byte; the lines grow as
// "line" entries come, up to a cap, so a file that changes while it is read cannot overrun
// them. A value that is not a finite number refuses the file.
#include "ops/geometry/tcffile.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "core/labelalloc.h"
#include "core/text.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/planerotation.h"
#include "ops/geometry/transitiontime.h"
#include "ops/scenenumber.h"

// Turns a transition control file into a settings record and an array of rotated segments, all
// kept in globals. ParseTransitionControlFile empties those results, opens the file and passes it
// to ParseTransitionStream, which takes lines from ReadTransitionLine and fills settings or
// appends segments. Order within the file matters: a segment is rotated as it is read, so a
// "rotate" entry affects only the "line" entries after it.
const char TransitionFileFilter[] = "*.TCF\0*.tcf\0*.TXT\0*.txt\0All Files (*.*)\0*.*\0";
TransitionSettingsRecord TransitionSettings;
TransitionLine* TransitionLines;
int32_t TransitionLineCount;
int32_t TransitionRefusedLine;
int32_t TransitionRepeatsLine;

enum { TCF_MAX_LINES = 1 << 20, TCF_FIRST_CAPACITY = 64 };

static int32_t LineCapacity;
static int32_t LinesEnded;   // line ends met by this parse, a CR LF pair counted once
static int EndedByCR;        // the last byte read was a CR that ended a line

void ClearTransitionSettings(TransitionSettingsRecord* s)
{
    memset(s, 0, sizeof *s);
}

int ReadTransitionLine(char* line, FILE* file)
{
    for (;;) {
        int32_t n = 0, read = 0, comment = 0, c;
        while ((c = getc(file)) != EOF && c != '\r' && c != '\n') {
            read++;
            if (c == ';') comment = 1;
            if (!comment && n < TCF_LINE_KEPT) line[n++] = (char)c;
        }
        if (c == EOF) return 0;
        // In a CR LF pair the CR has already counted the line, so an LF with nothing before it
        // adds nothing. The test uses read, not n, because a line holding only a comment keeps no
        // characters yet still counts.
        if (!(c == '\n' && EndedByCR && read == 0)) LinesEnded++;
        EndedByCR = c == '\r';
        line[n] = 0;
        if (n > 3) return 1;
    }
}

int BuildTransitionPath(char* out, size_t size, const char* folder, const char* name)
{
    const size_t f = strlen(folder), n = strlen(name);
    const int slash = f > 0 && folder[f - 1] != '\\';
    // The 1 is for the terminator, which the last memcpy brings along with the name. Folder "C:\A"
    // and name "b.tcf" need 4 + 1 + 5 + 1 = 11 bytes.
    if (f + (size_t)slash + n + 1 > size) return 1;
    memcpy(out, folder, f);
    if (slash) out[f] = '\\';
    memcpy(out + f + slash, name, n + 1);
    return 0;
}

void ReleaseTransitionLines(void)
{
    if (TransitionLines) LabelFree(TransitionLines);
    TransitionLines = nullptr;
    // Capacity must drop to 0 with the pointer, or AddLine would write through null. The line
    // count is left to the caller.
    LineCapacity = 0;
}

static int AddLine(const TransitionLine& l)
{
    if (TransitionLineCount >= TCF_MAX_LINES) return TCF_TOO_MANY_LINES;
    if (TransitionLineCount >= LineCapacity) {
        // Capacity runs 64, 128, 256 and so on, reaching the cap exactly after 14 doublings. If
        // allocation fails, the old array and count stay intact.
        const int32_t capacity = LineCapacity ? LineCapacity * 2 : TCF_FIRST_CAPACITY;
        auto* grown = (TransitionLine*)LabelAlloc(capacity + 5, (int32_t)sizeof(TransitionLine), "tunits");
        if (!grown) return TCF_NO_MEMORY;
        if (TransitionLines) {
            memcpy(grown, TransitionLines, (size_t)TransitionLineCount * sizeof(TransitionLine));
            LabelFree(TransitionLines);
        }
        TransitionLines = grown, LineCapacity = capacity;
    }
    TransitionLines[TransitionLineCount++] = l;
    return TCF_OK;
}

// The count values after the line's first blank; a value the line does not have is 0.
static int ReadValues(char* line, float* out, int count)
{
    char* p = strchr(line, ' ');
    for (int i = 0; i < count; i++) {
        out[i] = 0.0f;
        if (!p) continue;
        while (*p == ' ' || *p == '\t' || *p == ',' || *p == '\r' || *p == '\n') p++;
        if (!*p) {
            p = nullptr;
            continue;
        }
        char* next = SceneParseNumber(p, &out[i]);
        if (!std::isfinite(out[i])) return TCF_BAD_VALUE;
        // If the parser did not advance, one character is skipped so the next value starts further
        // on.
        p = next && *next ? next + (next == p) : nullptr;
    }
    return TCF_OK;
}

static int KeywordIs(const char* line, size_t length, const char* keyword)
{
    // Equal lengths keep "lines" from matching "line" and bound the loop. The keyword must be
    // given in lower case.
    if (strlen(keyword) != length) return 0;
    for (size_t i = 0; i < length; i++)
        if (tolower((unsigned char)line[i]) != keyword[i]) return 0;
    return 1;
}

int ParseTransitionStream(FILE* file, float t)
{
    static const struct {
        const char* Keyword;
        // ReadValues writes two floats from here, so each pair must stay adjacent and in order in
        // TransitionSettingsRecord.
        float* First;
    } pairs[] = {
        {"rotate", &TransitionSettings.RotateStart}, {"initxy", &TransitionSettings.InitX},
        {"repeats", &TransitionSettings.RepeatsX},   {"offsets", &TransitionSettings.OffsetX},
        {"xscales", &TransitionSettings.XScaleStart}, {"yscales", &TransitionSettings.YScaleStart},
    };
    char line[TCF_LINE_KEPT + 1];
    LinesEnded = 0, EndedByCR = 0;
    TransitionRefusedLine = TransitionRepeatsLine = 0;
    while (ReadTransitionLine(line, file)) {
        const size_t length = strcspn(line, " \t");
        int rc = TCF_OK;
        // Set before anything can fail, so an early return leaves the refusing line's number.
        TransitionRefusedLine = LinesEnded;
        if (KeywordIs(line, length, "repeats")) TransitionRepeatsLine = LinesEnded;
        if (KeywordIs(line, length, "line")) {
            float v[4];
            if ((rc = ReadValues(line, v, 4)) != TCF_OK) return rc;
            const float s = TransitionSettings.RotateStart;
            // Linear in t: from 0 to 90 degrees, t = 0.5 gives 45.
            const float angle = s + (TransitionSettings.RotateEnd - s) * t;
            TransitionLine l;
            RotateXYDegrees(angle, v[0], v[1]);
            // Each call leaves its result in RotatedX and RotatedY, so the first point is copied
            // before the second is rotated.
            l.X0 = (float)RotatedX, l.Y0 = (float)RotatedY;
            RotateXYDegrees(angle, v[2], v[3]);
            l.X1 = (float)RotatedX, l.Y1 = (float)RotatedY;
            // Finite inputs can still overflow float once rotated.
            if (!std::isfinite(l.X0) || !std::isfinite(l.Y0) || !std::isfinite(l.X1) || !std::isfinite(l.Y1))
                return TCF_BAD_VALUE;
            if ((rc = AddLine(l)) != TCF_OK) return rc;
            continue;
        }
        for (const auto& p : pairs)
            if (KeywordIs(line, length, p.Keyword) && (rc = ReadValues(line, p.First, 2)) != TCF_OK) return rc;
    }
    TransitionRefusedLine = 0;
    return TCF_OK;
}

int ParseTransitionControlFile(void)
{
    TransitionLineCount = 0;
    TransitionRefusedLine = TransitionRepeatsLine = 0;
    ReleaseTransitionLines();
    ClearTransitionSettings(&TransitionSettings);
    char path[OP_TEXT_PARAM_SIZE];
    if (BuildTransitionPath(path, sizeof path, TransitionFolder, TransitionFileName)) return TCF_PATH_TOO_LONG;
    // Binary mode keeps CR bytes visible to the line counting.
    FILE* file = fopen(path, "rb");
    if (!file) return TCF_CANNOT_OPEN;
    const int rc = ParseTransitionStream(file, TransitionTime);
    fclose(file);
    if (rc != TCF_OK) {
        // A refused file leaves no partial outline, but the settings read so far and the refused
        // line's number remain.
        ReleaseTransitionLines();
        TransitionLineCount = 0;
    }
    return rc;
}

void FormatTransitionTime(char* out, size_t size)
{
    snprintf(out, size, "%f", (double)TransitionTime);
    TrimTrailingZeros(out);
}
