// I-shapes: a stored outline, normalised to 0..1000 on both axes, that the I-shape tool
// stretches into the dragged box; the default triangle and the ".ISH" text files. A reader
// checks every number: non-finite values and spans that do not fit a double once scaled to
// thousandths are refused.
#include "areas/ishape.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "areas/areasettings.h"
#include "areas/pointlists.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "core/text.h"
#include "display/outline.h"
#include "imagefiles/filetypes.h"
#include "services/progress.h"

char (&CurrentShapeName)[AREA_SHAPE_NAME_SIZE] = AreaToolState.ShapeName;

enum { ISH_LINE = 160, ISH_MAGIC_LINE = 80 };

void AddShapePoint(int32_t x, int32_t y, int32_t flag)
{
    static const char* const names[3] = {"xshape", "yshape", "mshape"};
    PointListAppend(&IShapeTemplate, names, x, y, flag);
}

int InitShapeBuffers(void)
{
    IShapeTemplate.Count = 0;
    AddShapePoint(500, 0, 0);
    AddShapePoint(0, 1000, 255);
    AddShapePoint(1000, 1000, 255);
    AddShapePoint(500, 0, 255);
    snprintf(CurrentShapeName, sizeof CurrentShapeName, "%s", "Triangle");
    return IShapeTemplate.Count == 4 ? 0 : 1;
}

int FreeShapeBuffers(void)
{
    PointListFree(&IShapeTemplate);
    return 0;
}

// ---- Writing ----

// The window points of the current shape become the I-shape, normalised to their box.
static void ShapeFromWindowPoints(void)
{
    const OutlinePointList& w = ShapePoints;
    if (!w.X || w.Count <= 0) return;
    int64_t minX = w.X[0], maxX = w.X[0], minY = w.Y[0], maxY = w.Y[0];
    for (int32_t i = 1; i < w.Count; i++) {
        minX = w.X[i] < minX ? w.X[i] : minX, maxX = w.X[i] > maxX ? w.X[i] : maxX;
        minY = w.Y[i] < minY ? w.Y[i] : minY, maxY = w.Y[i] > maxY ? w.Y[i] : maxY;
    }
    int64_t width = maxX - minX ? maxX - minX : 1, height = maxY - minY ? maxY - minY : 1;
    IShapeTemplate.Count = 0;
    for (int32_t i = 0; i < w.Count; i++)
        AddShapePoint((int32_t)((w.X[i] - minX) * 1000 / width), (int32_t)((w.Y[i] - minY) * 1000 / height), w.Stroke[i]);
}

int WriteIShapeFile(const char* path, const char* name)
{
    if (IShapeTemplate.Count <= 0) return 1;
    SafeFile file;
    if (SafeFileOpen(&file, path) != 0) {
        ShowNumberedMessage2(84, 0, path);
        return 1;
    }
    const OutlinePointList& s = IShapeTemplate;
    BeginProgress("-Saving shape file-", s.Count, 2);
    int ok = fprintf(file.Stream, "ISHAPE\r\n%s\r\n", name) > 0;
    for (int32_t i = 0; i < s.Count && ok; i++) {
        if (s.Stroke[i] == 0) ok = fputs("\r\n", file.Stream) >= 0;
        ok = ok && fprintf(file.Stream, "%4ld %4ld\r\n", (long)s.X[i], (long)(1000 - (int64_t)s.Y[i])) > 0;
        if (!ok) break;
        StepProgress(i);
    }
    if (!ok) SafeFileWriteFailed(&file);
    EndProgress();
    if (SafeFileCommit(&file) != 0) {
        ShowWriteFailed(path, &file);
        return 1;
    }
    return 0;
}

// ---- Reading ----

// The next line, cut after its last character in 33..125; the rest of an over-long line is
// passed over. 0 at the end of the file.
static int NextLine(FILE* f, char* line, int size)
{
    if (!fgets(line, size, f)) return 0;
    size_t n = strlen(line);
    if (n && line[n - 1] != '\n' && !feof(f)) {
        int c;
        while ((c = fgetc(f)) != EOF && c != '\n') {
        }
    }
    TrimTrailingBlanks(line);
    return 1;
}

// A data line's numbers; a field that cannot be read keeps its value. 0, or 1 when a value
// is not finite.
static int ReadPoint(const char* line, double* x, double* y)
{
    double a = *x, b = *y;
    int n = sscanf(line, "%lf %lf", &a, &b);
    if (n >= 1) *x = a;
    if (n >= 2) *y = b;
    return std::isfinite(*x) && std::isfinite(*y) ? 0 : 1;
}

static int Refuse(FILE* f, int message, const char* path)
{
    fclose(f);
    ShowNumberedMessage2(message, 0, path);
    return 1;
}

int ReadIShapeFile(const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f) {
        ShowNumberedMessage2(71, 0, path);
        return 1;
    }
    char line[ISH_LINE];
    if (!NextLine(f, line, ISH_MAGIC_LINE) || strncasecmp(line, "ISHAPE", 6) != 0) return Refuse(f, 42, path);
    // First pass: the counted lines and the data's bounding box.
    int32_t counted = 0;
    double x = 0, y = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
    while (NextLine(f, line, sizeof line)) {
        if (!line[0] || line[0] == '*') continue;
        if (counted == INT32_MAX) return Refuse(f, 42, path);
        if (++counted == 1) continue;
        if (ReadPoint(line, &x, &y) != 0) return Refuse(f, 42, path);
        if (counted == 2) minX = maxX = x, minY = maxY = y;
        minX = x < minX ? x : minX, maxX = x > maxX ? x : maxX;
        minY = y < minY ? y : minY, maxY = y > maxY ? y : maxY;
    }
    double w = maxX - minX, h = maxY - minY;
    // Each point is scaled as (x - minX) * 1000 / w: the product must stay a double too.
    if (!counted || !std::isfinite(w * 1000) || !std::isfinite(h * 1000)) return Refuse(f, 42, path);
    w = w < 0.001 ? 0.001 : w, h = h < 0.001 ? 0.001 : h;
    rewind(f);
    NextLine(f, line, ISH_MAGIC_LINE);
    IShapeTemplate.Count = 0;
    BeginProgress("- Loading Shape File -", counted, 2);
    int32_t flag = 0, seen = 0;
    x = y = 0;
    while (NextLine(f, line, sizeof line)) {
        if (!line[0]) {
            flag = 0;
            continue;
        }
        if (line[0] == '*' || ++seen == 1) continue;
        ReadPoint(line, &x, &y);
        AddShapePoint((int32_t)((x - minX) * 1000 / w), (int32_t)(1000 - (y - minY) * 1000 / h), flag);
        flag = 255;
        StepProgress(IShapeTemplate.Count);
    }
    EndProgress();
    fclose(f);
    return 0;
}

// ---- The commands ----

// The shape name the user sees: the file's name up to its first '.'.
static void NameFromFile(void)
{
    snprintf(CurrentShapeName, sizeof CurrentShapeName, "%.*s", (int)sizeof CurrentShapeName - 1, IShapeName);
    if (char* dot = strchr(CurrentShapeName, '.')) *dot = 0;
}

static int ShapeDialog(const char* title, char* path)
{
    static const char Filter[] = "I-Shapes (*.ISH)\0*.ISH\0";
    path[0] = 0;
    return FileDialog(path, IShapePath, IShapeName, IShapeExtn, title, Filter, 0, 0);
}

int LoadIShapeFile(void)
{
    char path[QV_MAX_PATH];
    if (ShapeDialog("Load Shape", path) != 0) return 1;
    if (ReadIShapeFile(path) != 0) return 1;
    NameFromFile();
    return 0;
}

int SaveIShapeFile(void)
{
    ShapeFromWindowPoints();
    if (IShapeTemplate.Count <= 0) return 1;
    char path[QV_MAX_PATH];
    if (ShapeDialog("Save Shape", path) != 0) return 1;
    if (WriteIShapeFile(path, IShapeName) != 0) return 1;
    snprintf(CurrentShapeName, sizeof CurrentShapeName, "%.*s", (int)sizeof CurrentShapeName - 1, IShapeName);
    return 0;
}
