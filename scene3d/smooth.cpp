// Triangle smoothing: each vertex normal of a solid becomes the mean of the face normals that
// meet at that corner, creases of more than about 85 degrees kept. A hash of vertex cells
// finds the neighbours; they are summed in list order so the result equals the plain scan.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/labelalloc.h"
#include "scene3d/scene.h"
#include "services/progress.h"

int32_t SmoothUseIndex = 1;

// Vertices closer than this on every axis meet.
const double SmoothReach = 0.01;
// Cell edge of the vertex hash: twice the reach, so a corner's neighbours lie in at most two
// cells per axis.
const double SmoothCell = 0.02;

struct VertexEntry {
    int64_t Cell[3];
    SceneObject* Triangle;
};

static int64_t CellOf(double v)
{
    double c = floor(v / SmoothCell);
    if (!(c > -1e15)) return INT64_MIN / 2;   // NaN and far below
    if (c > 1e15) return INT64_MAX / 2;
    return (int64_t)c;
}

static bool CellLess(const VertexEntry& a, const VertexEntry& b)
{
    if (a.Cell[0] != b.Cell[0]) return a.Cell[0] < b.Cell[0];
    if (a.Cell[1] != b.Cell[1]) return a.Cell[1] < b.Cell[1];
    return a.Cell[2] < b.Cell[2];
}

static int NearVertex(Vec3 a, Vec3 b)
{
    return fabs(a.X - b.X) < SmoothReach && fabs(a.Y - b.Y) < SmoothReach && fabs(a.Z - b.Z) < SmoothReach;
}

// Triangles with a corner in a cell within reach of p, each once, in list order (newest first).
static int32_t GatherNeighbours(const VertexEntry* entries, int32_t entryCount, Vec3 p, SceneObject** out)
{
    int32_t found = 0;
    int64_t lo[3] = {CellOf(p.X - SmoothReach), CellOf(p.Y - SmoothReach), CellOf(p.Z - SmoothReach)};
    int64_t hi[3] = {CellOf(p.X + SmoothReach), CellOf(p.Y + SmoothReach), CellOf(p.Z + SmoothReach)};
    for (int64_t x = lo[0]; x <= hi[0] && x <= lo[0] + 1; x++)
        for (int64_t y = lo[1]; y <= hi[1] && y <= lo[1] + 1; y++)
            for (int64_t z = lo[2]; z <= hi[2] && z <= lo[2] + 1; z++) {
                VertexEntry key = {{x, y, z}, nullptr};
                const VertexEntry* first = std::lower_bound(entries, entries + entryCount, key, CellLess);
                for (const VertexEntry* e = first; e < entries + entryCount && !CellLess(key, *e); e++)
                    out[found++] = e->Triangle;
            }
    std::sort(out, out + found, [](SceneObject* a, SceneObject* b) { return a->ListIndex > b->ListIndex; });
    return (int32_t)(std::unique(out, out + found) - out);
}

// Adds s's face normal once for each of its corners that meets the given corner of t.
static void AddCorner(Vec3* sum, SceneObject* t, Vec3 corner, SceneObject* s, double threshold)
{
    if (V3Dot(s->FaceNormal, t->FaceNormal) < threshold) return;
    if (NearVertex(s->Vertex0, corner)) *sum = V3Add(*sum, s->FaceNormal);
    if (NearVertex(s->Vertex1, corner)) *sum = V3Add(*sum, s->FaceNormal);
    if (NearVertex(s->Vertex2, corner)) *sum = V3Add(*sum, s->FaceNormal);
}

void SmoothTriangles(int32_t solid)
{
    double threshold = cos(85.0 * 2.0 * PiCrease / 360.0);
    int32_t count = 0, triangles = 0;
    for (SceneObject* t = ObjectList; t; t = t->Next) {
        if (t->Kind != KIND_TRIANGLE) continue;
        triangles++;
        if (t->Solid == solid) count++;
    }
    BeginProgress("Smoothing Triangles", count, 1);
    VertexEntry* entries = triangles && SmoothUseIndex ? (VertexEntry*)LabelAlloc(triangles, 3 * (int32_t)sizeof(VertexEntry), "smhash")
                                     : nullptr;
    // Every corner of every triangle may be a candidate of one query, through 8 cells at most.
    SceneObject** candidates =
        entries ? (SceneObject**)LabelAlloc(triangles, 3 * (int32_t)sizeof(SceneObject*), "smcand") : nullptr;
    int32_t entryCount = 0;
    if (candidates) {
        for (SceneObject* t = ObjectList; t; t = t->Next) {
            if (t->Kind != KIND_TRIANGLE) continue;
            const Vec3 corners[3] = {t->Vertex0, t->Vertex1, t->Vertex2};
            for (const Vec3& c : corners) entries[entryCount++] = VertexEntry{{CellOf(c.X), CellOf(c.Y), CellOf(c.Z)}, t};
        }
        std::sort(entries, entries + entryCount, CellLess);
    }
    int32_t step = 0;
    for (SceneObject* t = ObjectList; t; t = t->Next) {
        if (t->Kind != KIND_TRIANGLE || t->Solid != solid) continue;
        StepProgress(step++);
        const Vec3 corners[3] = {t->Vertex0, t->Vertex1, t->Vertex2};
        Vec3 normals[3];
        for (int c = 0; c < 3; c++) {
            Vec3 sum = V3(0, 0, 0);
            if (candidates) {
                int32_t n = GatherNeighbours(entries, entryCount, corners[c], candidates);
                for (int32_t i = 0; i < n; i++) AddCorner(&sum, t, corners[c], candidates[i], threshold);
            } else {
                // Without memory for the hash: the plain scan.
                for (SceneObject* s = ObjectList; s; s = s->Next)
                    if (s->Kind == KIND_TRIANGLE) AddCorner(&sum, t, corners[c], s, threshold);
            }
            normals[c] = IsNonZeroVector(sum.X, sum.Y, sum.Z) ? V3Normalize(sum) : t->FaceNormal;
        }
        t->VertexNormal0 = normals[0];
        t->VertexNormal1 = normals[1];
        t->VertexNormal2 = normals[2];
        t->Smooth = 1;
    }
    if (candidates) LabelFree(candidates);
    if (entries) LabelFree(entries);
    EndProgress();
}
