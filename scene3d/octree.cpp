// Octree build and search. Objects that overlap several cells are listed in each; the
// per-object mailbox (RayId) skips re-testing an object that already won for the same ray.
// Cells live in one block and their object arrays in a few large ones, all freed together.
#include "scene3d/octree.h"

#include <cmath>
#include <climits>
#include <cstring>

#include "core/labelalloc.h"
#include "scene3d/raycast.h"

OctreeNode OctreeRoot;
int32_t OctreeFailAfter = -1;

static OctreeNode* Cells;          // "subcube": every cell below the root
static int32_t CellsUsed;
static int32_t SubdivisionDepth;

// Object arrays are carved from chunks; a chunk starts with the link to the previous one.
struct ArrayChunk {
    ArrayChunk* Previous;
    int64_t Used, Capacity;        // in pointers
};
static ArrayChunk* Chunks;
const int64_t ChunkPointers = 1 << 20;

static SceneObject** CarveArray(int64_t count)
{
    if (OctreeFailAfter == 0) return nullptr;
    if (OctreeFailAfter > 0) OctreeFailAfter--;
    if (count == 0) count = 1;
    if (!Chunks || Chunks->Used + count > Chunks->Capacity) {
        int64_t capacity = count > ChunkPointers ? count : ChunkPointers;
        int64_t bytes = (int64_t)sizeof(ArrayChunk) + capacity * (int64_t)sizeof(SceneObject*);
        if (bytes > 0x7FFFFFF0) return nullptr;
        ArrayChunk* chunk = (ArrayChunk*)LabelAlloc(1, (int32_t)bytes, "cube_list");
        if (!chunk) return nullptr;
        chunk->Previous = Chunks;
        chunk->Capacity = capacity;
        Chunks = chunk;
    }
    SceneObject** array = (SceneObject**)(Chunks + 1) + Chunks->Used;
    Chunks->Used += count;
    return array;
}

static void BoxOf(SceneObject* o)
{
    if (o->Kind == KIND_SPHERE) {
        o->BoxMinX = o->Center.X - o->Radius;
        o->BoxMaxX = o->Center.X + o->Radius;
        o->BoxMinY = o->Center.Y - o->Radius;
        o->BoxMaxY = o->Center.Y + o->Radius;
        o->BoxMinZ = o->Center.Z - o->Radius;
        o->BoxMaxZ = o->Center.Z + o->Radius;
        return;
    }
    o->BoxMinX = fmin(o->Vertex0.X, fmin(o->Vertex1.X, o->Vertex2.X));
    o->BoxMaxX = fmax(o->Vertex0.X, fmax(o->Vertex1.X, o->Vertex2.X));
    o->BoxMinY = fmin(o->Vertex0.Y, fmin(o->Vertex1.Y, o->Vertex2.Y));
    o->BoxMaxY = fmax(o->Vertex0.Y, fmax(o->Vertex1.Y, o->Vertex2.Y));
    o->BoxMinZ = fmin(o->Vertex0.Z, fmin(o->Vertex1.Z, o->Vertex2.Z));
    o->BoxMaxZ = fmax(o->Vertex0.Z, fmax(o->Vertex1.Z, o->Vertex2.Z));
}

// Finer cells for leaves that stay crowded at the depth limit: a mesh of many small
// triangles leaves hundreds in each such leaf. They come from chunks of their own.
enum { FINE_LEAF = 12, FINE_DEPTH = 5, FINE_MAX_CELLS = 1 << 18 };
struct CellChunk {
    CellChunk* Previous;
    int32_t Used, Capacity;   // in cells
};
static CellChunk* FineChunks;
static int32_t FineCellsUsed;

static OctreeNode* CarveCells(int32_t count)
{
    if (FineCellsUsed + count > FINE_MAX_CELLS) return nullptr;
    if (!FineChunks || FineChunks->Used + count > FineChunks->Capacity) {
        const int32_t capacity = 4096;
        CellChunk* chunk = (CellChunk*)LabelAlloc(1, (int32_t)(sizeof(CellChunk) + capacity * sizeof(OctreeNode)), "subcube");
        if (!chunk) return nullptr;
        chunk->Previous = FineChunks;
        chunk->Used = 0;
        chunk->Capacity = capacity;
        FineChunks = chunk;
    }
    // The header is 16 bytes, so the cells after it stay aligned for their doubles.
    OctreeNode* cells = (OctreeNode*)(FineChunks + 1) + FineChunks->Used;
    FineChunks->Used += count;
    FineCellsUsed += count;
    return cells;
}

static int Overlaps(const SceneObject* o, const OctreeNode* c);

static void Refine(OctreeNode* node, int level)
{
    if (node->Count <= FINE_LEAF || level >= FINE_DEPTH) return;
    OctreeNode* children = CarveCells(8);
    if (!children) return;
    double mid[3];
    for (int a = 0; a < 3; a++) mid[a] = node->Min[a] + (node->Max[a] - node->Min[a]) / 2;
    int32_t least = node->Count;
    for (int i = 0; i < 8; i++) {
        OctreeNode* c = &children[i];
        memset(c, 0, sizeof *c);
        c->Parent = node;
        for (int a = 0; a < 3; a++) {
            int upper = (i >> a) & 1;
            c->Min[a] = upper ? mid[a] : node->Min[a];
            c->Max[a] = upper ? node->Max[a] : mid[a];
        }
        for (int32_t k = 0; k < node->Count; k++) c->Count += Overlaps(node->Objects[k], c);
        if (c->Count < least) least = c->Count;
    }
    // Objects that all reach into every child gain nothing from a split.
    if (least == node->Count) return;
    for (int i = 0; i < 8; i++) {
        OctreeNode* c = &children[i];
        c->Objects = CarveArray(c->Count);
        if (!c->Objects) return;
    }
    for (int i = 0; i < 8; i++) {
        OctreeNode* c = &children[i];
        int32_t n = 0;
        for (int32_t k = 0; k < node->Count; k++)
            if (Overlaps(node->Objects[k], c)) c->Objects[n++] = node->Objects[k];
    }
    node->Finer = children;
    for (int i = 0; i < 8; i++) Refine(&children[i], level + 1);
}

static void RefineLeaves(OctreeNode* node)
{
    if (!node->Children[0]) {
        Refine(node, 0);
        return;
    }
    for (OctreeNode* c : node->Children) RefineLeaves(c);
}

int BuildOctree(void)
{
    SubdivisionDepth = 0;
    memset(&OctreeRoot, 0, sizeof OctreeRoot);
    Cells = (OctreeNode*)LabelAlloc(OCTREE_MAX_CELLS, (int32_t)sizeof(OctreeNode), "subcube");
    CellsUsed = 0;
    int32_t count = 0;
    for (SceneObject* o = ObjectList; o; o = o->Next) {
        BoxOf(o);
        const double lo[3] = {o->BoxMinX, o->BoxMinY, o->BoxMinZ}, hi[3] = {o->BoxMaxX, o->BoxMaxY, o->BoxMaxZ};
        for (int a = 0; a < 3; a++) {
            if (count == 0 || lo[a] < OctreeRoot.Min[a]) OctreeRoot.Min[a] = lo[a];
            if (count == 0 || hi[a] > OctreeRoot.Max[a]) OctreeRoot.Max[a] = hi[a];
        }
        count++;
    }
    OctreeRoot.Objects = CarveArray(count);
    if (!OctreeRoot.Objects || !Cells) return 1;
    for (SceneObject* o = ObjectList; o; o = o->Next) OctreeRoot.Objects[OctreeRoot.Count++] = o;
    OctreeSubdivide(&OctreeRoot);
    FineCellsUsed = 0;
    RefineLeaves(&OctreeRoot);
    return 0;
}

static int Overlaps(const SceneObject* o, const OctreeNode* c)
{
    return o->BoxMinX <= c->Max[0] && c->Min[0] <= o->BoxMaxX && o->BoxMinY <= c->Max[1] && c->Min[1] <= o->BoxMaxY &&
           o->BoxMinZ <= c->Max[2] && c->Min[2] <= o->BoxMaxZ;
}

void OctreeSubdivide(OctreeNode* node)
{
    SubdivisionDepth++;
    if (!Cells || CellsUsed + 8 > OCTREE_MAX_CELLS) {
        SubdivisionDepth--;
        return;
    }
    OctreeNode* children = Cells + CellsUsed;
    double mid[3];
    for (int a = 0; a < 3; a++) mid[a] = node->Min[a] + (node->Max[a] - node->Min[a]) / 2;
    for (int i = 0; i < 8; i++) {
        OctreeNode* c = &children[i];
        memset(c, 0, sizeof *c);
        c->Parent = node;
        for (int a = 0; a < 3; a++) {
            int upper = (i >> a) & 1;
            c->Min[a] = upper ? mid[a] : node->Min[a];
            c->Max[a] = upper ? node->Max[a] : mid[a];
        }
        int32_t n = 0;
        for (int32_t k = 0; k < node->Count; k++) n += Overlaps(node->Objects[k], c);
        c->Objects = CarveArray(n);
        if (!c->Objects) {
            // The cell stays a leaf with its objects; the children made are dropped.
            SubdivisionDepth--;
            return;
        }
    }
    CellsUsed += 8;
    for (int i = 0; i < 8; i++) {
        OctreeNode* c = &children[i];
        for (int32_t k = 0; k < node->Count; k++)
            if (Overlaps(node->Objects[k], c)) c->Objects[c->Count++] = node->Objects[k];
        node->Children[i] = c;
    }
    // An interior cell lists nothing.
    node->Count = 0;
    for (int i = 0; i < 8; i++)
        if (children[i].Count > OCTREE_LEAF_CAPACITY && SubdivisionDepth <= OCTREE_DEPTH_LIMIT)
            OctreeSubdivide(&children[i]);
    SubdivisionDepth--;
}

// The slab ray-box test on plain arrays; *entry is the distance along the direction at which
// the ray meets the box (0 from inside), *at the point where it does.
static inline int SlabTest(const double min[3], const double max[3], const double o[3], const double d[3],
                           double* entry, double at[3])
{
    enum { LEFT, RIGHT, MIDDLE };
    int quadrant[3];
    double candidate[3] = {0, 0, 0};
    int inside = 1;
    for (int i = 0; i < 3; i++) {
        if (o[i] < min[i]) {
            quadrant[i] = LEFT;
            candidate[i] = min[i];
            inside = 0;
        } else if (o[i] > max[i]) {
            quadrant[i] = RIGHT;
            candidate[i] = max[i];
            inside = 0;
        } else {
            quadrant[i] = MIDDLE;
        }
    }
    if (inside) {
        *entry = 0.0;
        at[0] = o[0], at[1] = o[1], at[2] = o[2];
        return 1;
    }
    double distance[3];
    for (int i = 0; i < 3; i++)
        distance[i] = (quadrant[i] != MIDDLE && d[i] != 0.0) ? (candidate[i] - o[i]) / d[i] : -1.0;
    int plane = 0;
    for (int i = 1; i < 3; i++)
        if (distance[plane] < distance[i]) plane = i;
    if (distance[plane] < 0.0) return 0;
    for (int i = 0; i < 3; i++) {
        if (i == plane) {
            at[i] = candidate[i];
            continue;
        }
        at[i] = o[i] + distance[plane] * d[i];
        if (at[i] < min[i] || at[i] > max[i]) return 0;
    }
    *entry = distance[plane];
    return 1;
}

int RayBoxHit(const double min[3], const double max[3], Vec3 origin, Vec3 direction, Vec3* point)
{
    const double o[3] = {origin.X, origin.Y, origin.Z}, d[3] = {direction.X, direction.Y, direction.Z};
    double entry, at[3];
    if (!SlabTest(min, max, o, d, &entry, at)) return 0;
    *point = V3(at[0], at[1], at[2]);
    return 1;
}

void OctreeSearch(const Ray* ray, OctreeNode* node, double* nearest, SceneObject** hit)
{
    Vec3 point;
    for (int i = 0; i < 8; i++) {
        OctreeNode* c = node->Children[i];
        if (!c || !RayBoxHit(c->Min, c->Max, ray->Origin, ray->Direction, &point)) continue;
        if (c->Children[0]) {
            OctreeSearch(ray, c, nearest, hit);
            continue;
        }
        for (int32_t k = 0; k < c->Count; k++) {
            SceneObject* o = c->Objects[k];
            // A winner is skipped by its mailbox; an object that lost once loses again (its
            // distance is the same), so it is not tested twice either.
            if (o->RayId == ray->RayId || o->TestedRayId == ray->RayId) continue;
            o->TestedRayId = ray->RayId;
            double t = o->Intersect(o, ray);
            // NaN distances fail both comparisons.
            if (t > SceneMinHit && t < *nearest) {
                *hit = o;
                *nearest = t;
                HitU = IntersectU;
                HitV = IntersectV;
                o->RayId = ray->RayId;
            }
        }
    }
}

// The near-first walk: children in the order the ray enters them, a cell entered beyond the
// nearest hit so far left out, each object tested once. It finds the hit the full walk finds;
// only when another object meets the ray at exactly the nearest distance can the full walk's
// order pick the other one, and then the full walk decides.
int32_t NearFirstSearch = 1;
static int32_t NearWalkId;

struct NearWalk {
    const Ray* RayOf;
    double O[3], D[3];
    double Nearest;
    SceneObject* Hit;
    double U, V;
    int Tie;
    int32_t Mark;   // negative, so it never equals a ray id the full walk marks with
};

static void NearFirst(NearWalk& w, const OctreeNode* node)
{
    const OctreeNode* order[8];
    double entry[8];
    int n = 0;
    for (int i = 0; i < 8; i++) {
        const OctreeNode* c = node->Finer ? node->Finer + i : node->Children[i];
        double e, at[3];
        if (!c || !SlabTest(c->Min, c->Max, w.O, w.D, &e, at)) continue;
        int j = n++;
        for (; j > 0 && entry[j - 1] > e; j--) entry[j] = entry[j - 1], order[j] = order[j - 1];
        entry[j] = e, order[j] = c;
    }
    for (int k = 0; k < n; k++) {
        // Rounding of the entry point must not drop a cell the nearest hit lies in.
        if (entry[k] > w.Nearest * (1 + 1e-9) + 1e-9) return;
        const OctreeNode* c = order[k];
        if (c->Children[0] || c->Finer) {
            NearFirst(w, c);
            continue;
        }
        for (int32_t m = 0; m < c->Count; m++) {
            SceneObject* o = c->Objects[m];
            if (o->TestedRayId == w.Mark) continue;
            o->TestedRayId = w.Mark;
            double t = o->Intersect(o, w.RayOf);
            if (!(t > SceneMinHit)) continue;
            if (t < w.Nearest) {
                w.Hit = o, w.Nearest = t, w.Tie = 0;
                w.U = IntersectU, w.V = IntersectV;
            } else if (t == w.Nearest) {
                w.Tie = 1;
            }
        }
    }
}

void OctreeNearest(const Ray* ray, double* nearest, SceneObject** hit)
{
    if (!NearFirstSearch) {
        OctreeSearch(ray, &OctreeRoot, nearest, hit);
        return;
    }
    if (NearWalkId == INT32_MAX) {
        NearWalkId = 0;
        for (SceneObject* o = ObjectList; o; o = o->Next)
            if (o->TestedRayId < 0) o->TestedRayId = 0;
    }
    NearWalk w = {ray, {ray->Origin.X, ray->Origin.Y, ray->Origin.Z}, {ray->Direction.X, ray->Direction.Y, ray->Direction.Z},
                  *nearest, *hit, HitU, HitV, 0, -++NearWalkId};
    NearFirst(w, &OctreeRoot);
    if (w.Tie) {
        OctreeSearch(ray, &OctreeRoot, nearest, hit);
        return;
    }
    if (w.Hit != *hit) w.Hit->RayId = ray->RayId;
    *nearest = w.Nearest;
    *hit = w.Hit;
    HitU = w.U, HitV = w.V;
}

void OctreeNearestReset(void) { NearWalkId = 0; }

// 1 when the visitor asked to stop.
static int CandidateWalk(const Ray* ray, OctreeNode* node, int32_t id, double reach,
                         int (*visit)(SceneObject*, void*), void* context)
{
    Vec3 point;
    for (int i = 0; i < 8; i++) {
        OctreeNode* c = node->Finer ? node->Finer + i : node->Children[i];
        if (!c || !RayBoxHit(c->Min, c->Max, ray->Origin, ray->Direction, &point)) continue;
        // Cells that begin beyond the reach hold nothing nearer.
        if (V3Length(V3Sub(point, ray->Origin)) > reach) continue;
        if (c->Children[0] || c->Finer) {
            if (CandidateWalk(ray, c, id, reach, visit, context)) return 1;
            continue;
        }
        for (int32_t k = 0; k < c->Count; k++) {
            SceneObject* o = c->Objects[k];
            if (o->ShadowRayId == id) continue;
            o->ShadowRayId = id;
            if (visit(o, context)) return 1;
        }
    }
    return 0;
}

void OctreeCandidates(const Ray* ray, int32_t shadowRayId, double reach, int (*visit)(SceneObject*, void*),
                      void* context)
{
    CandidateWalk(ray, &OctreeRoot, shadowRayId, reach, visit, context);
}

void OctreeFree(void)
{
    while (FineChunks) {
        CellChunk* previous = FineChunks->Previous;
        LabelFree(FineChunks);
        FineChunks = previous;
    }
    FineCellsUsed = 0;
    while (Chunks) {
        ArrayChunk* previous = Chunks->Previous;
        LabelFree(Chunks);
        Chunks = previous;
    }
    if (Cells) LabelFree(Cells);
    Cells = nullptr;
    CellsUsed = 0;
    memset(&OctreeRoot, 0, sizeof OctreeRoot);
}
