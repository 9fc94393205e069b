// RAW triangle conversion: two passes over the RAW file (count, then read) so the table is
// allocated once, the whole model normalised in memory, then the scene written through a
// temporary file that replaces the target only when complete.
#include "scene3d/rawconvert.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/labelalloc.h"
#include "core/safefile.h"
#include "scene3d/scene.h"
#include "ops/scenenumber.h"
#include "services/progress.h"

struct RawTriangle {
    double V[3][3];   // three vertices, x y z
    int32_t Read;     // its line was read: an unread triangle keeps zero vertices
};

// The next line of more than 32 characters; 0, or 1 at the end of the usable lines.
static int NextTriangleLine(FILE* file, char* line)
{
    while (ReadRawLine(line, file) == 0)
        if (strlen(line) > RAW_SHORT_LINE) return 0;
    return 1;
}

static int EndsField(char c)
{
    return c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '"' || c == ',' || c == '>';
}

// Whether the next field holds a number as the scene reader takes one: a decimal literal
// that fills the field, or a "!" expression. A word of a name or remark holds none.
static int FieldIsNumber(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ',') p++;
    const char* end = p;
    while (!EndsField(*end)) end++;
    if (*p == '!') return 1;
    if (*p != '-' && *p != '.' && (*p < '0' || *p > '9')) return 0;
    double value;
    const char* literalEnd;
    return ReadDecimalLiteral(p, &value, &literalEnd) && literalEnd == end;
}

// The nine numbers of a triangle line; words after them are left alone. 0, or 1 when a field
// holds no number or a value is too large for the model.
static int ReadTriangle(char* line, RawTriangle* t)
{
    char* p = line;
    for (int v = 0; v < 3; v++)
        for (int a = 0; a < 3; a++) {
            if (!FieldIsNumber(p)) return 1;
            float value = 0.0f;
            p = SceneParseNumber(p, &value);
            if (!std::isfinite(value)) return 1;
            t->V[v][a] = value;
        }
    t->Read = 1;
    return 0;
}

static int32_t CountTriangleLines(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (!file) return 0;
    char line[242];
    int32_t count = 0;
    while (!NextTriangleLine(file, line) && count < INT32_MAX) count++;
    fclose(file);
    return count;
}

static int WriteText(SafeFile* out, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

static int WriteText(SafeFile* out, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0 || n >= (int)sizeof text) n = (int)strlen(text);
    return SafeFileWrite(out, text, (uint32_t)n);
}

static int32_t WriteScene(const char* sceneFileName, const RawTriangle* table, int32_t count, const double lo[3],
                          const double hi[3])
{
    SafeFile out;
    if (SafeFileOpen(&out, sceneFileName)) return RAW_CANNOT_WRITE;
    WriteText(&out, "file: %s\nminx=%f maxx=%f\nminy=%f maxy=%f\nminz=%f maxz=%f\n", sceneFileName, lo[0], hi[0], lo[1],
              hi[1], lo[2], hi[2]);
    for (int32_t i = 0; i < count; i++) {
        StepProgress(2 * count + i);
        WriteText(&out, "\n");
        for (int v = 0; v < 3; v++)
            WriteText(&out, "  <vtx%d %f %f %f>\n", v, table[i].V[v][0], table[i].V[v][1], table[i].V[v][2]);
        WriteText(&out, "<object tri \"t%d\">\n", (int)i);
        if ((i + 1) % RAW_TRIANGLES_PER_BOUND == 0) WriteText(&out, "<object bound>\n");
    }
    if (count % RAW_TRIANGLES_PER_BOUND) WriteText(&out, "<object bound>\n");
    return SafeFileCommit(&out) ? RAW_CANNOT_WRITE : RAW_CONVERTED;
}

int32_t ConvertRawTrianglesToScene(const char* rawFileName, const char* sceneFileName)
{
    int32_t count = CountTriangleLines(rawFileName);
    BeginProgress("Converting File", count > INT32_MAX / 3 ? INT32_MAX : 3 * count, 1);
    if (count == 0) {
        EndProgress();
        return RAW_NO_TRIANGLES;
    }
    int64_t records = (int64_t)count + count / 8;
    RawTriangle* table =
        records < INT32_MAX ? (RawTriangle*)LabelAlloc((int32_t)records, (int32_t)sizeof(RawTriangle), "ntris") : nullptr;
    if (!table) {
        EndProgress();
        return RAW_NO_MEMORY;
    }
    FILE* file = fopen(rawFileName, "rb");
    if (!file) {
        LabelFree(table);
        EndProgress();
        return RAW_CANNOT_REOPEN;
    }
    int32_t code = RAW_CONVERTED, first = 1;
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    char line[242];
    for (int32_t i = 0; i < count; i++) {
        StepProgress(i);
        // A line that cannot be read (a remark or a name of more than 32 characters, or the
        // file changed since it was counted) leaves its triangle out of the model's extents.
        if (NextTriangleLine(file, line) || ReadTriangle(line, &table[i])) {
            memset(&table[i], 0, sizeof table[i]);
            code = RAW_BAD_LINE;
            continue;
        }
        for (int a = 0; a < 3 && first; a++) lo[a] = hi[a] = table[i].V[0][a];
        first = 0;
        for (int v = 0; v < 3; v++)
            for (int a = 0; a < 3; a++) {
                lo[a] = fmin(lo[a], table[i].V[v][a]);
                hi[a] = fmax(hi[a], table[i].V[v][a]);
            }
    }
    fclose(file);
    double extent = fmax(hi[0] - lo[0], fmax(hi[1] - lo[1], hi[2] - lo[2]));
    // A model whose corners all coincide has no size to scale by: it is only centred.
    double scale = extent > 0.0 ? 1.0 / extent : 1.0;
    double centre[3];
    for (int a = 0; a < 3; a++) centre[a] = lo[a] + (hi[a] - lo[a]) / 2;
    for (int32_t i = 0; i < count; i++) {
        StepProgress(count + i);
        for (int v = 0; v < 3 && table[i].Read; v++)
            for (int a = 0; a < 3; a++) table[i].V[v][a] = (table[i].V[v][a] - centre[a]) * scale;
    }
    int32_t written = WriteScene(sceneFileName, table, count, lo, hi);
    if (written) code = written;
    LabelFree(table);
    EndProgress();
    return code;
}
