// Octree build and search, and the box tree rays walk. Objects that overlap several cells
// are listed in each; the per-object mailbox (RayId) skips re-testing an object that already
// won for the same ray. Cells live in one block and their object arrays in a few large ones,
// all freed together.
#include "scene3d/octree.h"

#include <cmath>
#include <climits>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/labelalloc.h"
#include "scene3d/primitives.h"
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
// A chunk holds a few times the scene's objects (a small scene's tree fits one small chunk),
// at most 1 << 20 pointers unless one array needs more.
static int64_t ChunkPointers = 1 << 20;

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

static int Overlaps(const SceneObject* o, const OctreeNode* c);

// ---- The box tree the rays walk ----
// A binary tree of object boxes split by surface area, kept in one array of nodes in depth
// order, with each object once in one leaf as its corner and edges (triangles) or centre
// (spheres). The octree above stays for the full walk that settles ties and for the tests.

enum { BOX_LEAF_MOST = 8, BOX_BINS = 16, BOX_MEDIAN_DEPTH = 40, BOX_STACK = 128 };
enum { PRIM_OTHER, PRIM_TRIANGLE, PRIM_SPHERE };

// A node while building: the second child of an inner node follows the first at First + 1.
struct BoxNode {
    double Min[3], Max[3];
    int32_t First;   // first primitive of a leaf, first child of an inner node
    int32_t Count;   // primitives of a leaf, 0 for an inner node
};

struct BoxPrim {
    Vec3 P, E1, E2;   // triangle: corner and edges; sphere: centre, E1.X the squared radius
    SceneObject* Object;
    int16_t Kind;
    int16_t Light;    // a light on the object list: shadow rays pass it
    int32_t Order;    // place on the object list, newest first: of tied hits the first wins
};

int32_t NearFirstSearch = 1;
// What rays walk: an inner node with the boxes of its two children side by side, so both
// are tested at once.
struct BoxPair {
    double B[2][3][2];   // [low, high corner][axis][child]
    int32_t Child[2];    // an inner child's pair, or a leaf child's first primitive
    int32_t Count[2];    // primitives of a leaf child, 0 for an inner one, -1 for none
};

static BoxNode* BoxNodes;
static BoxPair* BoxPairs;
static BoxPrim* BoxPrims;
static double BoxSlack;   // how far a box reaches beyond its objects, against rounding

struct BoxSpan {
    double Min[3], Max[3];
};

static inline void SpanGrow(BoxSpan& s, const double lo[3], const double hi[3])
{
    for (int a = 0; a < 3; a++) {
        if (lo[a] < s.Min[a]) s.Min[a] = lo[a];
        if (hi[a] > s.Max[a]) s.Max[a] = hi[a];
    }
}

static inline double SpanArea(const BoxSpan& s)
{
    double x = s.Max[0] - s.Min[0], y = s.Max[1] - s.Min[1], z = s.Max[2] - s.Min[2];
    if (!(x >= 0 && y >= 0 && z >= 0)) return 0.0;
    return x * y + y * z + z * x;
}

static const BoxSpan EmptySpan = {{HUGE_VAL, HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}};

// The objects being split, each with its box (low then high corner) and the box's centre,
// kept side by side so the splits read no object records.
struct BoxBuild {
    SceneObject** Objects;
    double* Bounds;   // six a primitive
    double* Centre;   // three a primitive
    int32_t* Order;   // place on the object list
    int32_t Nodes;
};

// The bin of a centre along an axis; NaN and infinite centres fall in the end bins.
static inline int BinOf(double c, double lo, double scale)
{
    double f = (c - lo) * scale;
    return f > 0.0 ? (f < BOX_BINS ? (int)f : BOX_BINS - 1) : 0;
}

// Makes node at over objects [begin, end): a leaf, or an inner node whose two children are
// left on the pending list.
static void BuildNode(BoxBuild& b, int32_t at, int32_t begin, int32_t end, int depth, int32_t* pending, int32_t& top)
{
    BoxNode& node = BoxNodes[at];
    BoxSpan box = EmptySpan, centres = EmptySpan;
    for (int32_t i = begin; i < end; i++) {
        SpanGrow(box, b.Bounds + 6 * i, b.Bounds + 6 * i + 3);
        SpanGrow(centres, b.Centre + 3 * i, b.Centre + 3 * i);
    }
    for (int a = 0; a < 3; a++) node.Min[a] = box.Min[a], node.Max[a] = box.Max[a];
    int32_t n = end - begin;
    node.First = begin;
    node.Count = n;
    if (n <= 2) return;
    int axis = -1, splitBin = 0;
    double best = HUGE_VAL;
    // Binned along the axis the centres spread most on: a third of the work of all three,
    // for trees nearly as good.
    int widest = 0;
    for (int a = 1; a < 3; a++)
        if (centres.Max[a] - centres.Min[a] > centres.Max[widest] - centres.Min[widest]) widest = a;
    double extent = centres.Max[widest] - centres.Min[widest];
    if (depth < BOX_MEDIAN_DEPTH && extent > 0.0 && std::isfinite(extent)) {
        double scale = BOX_BINS / extent;
        BoxSpan bins[BOX_BINS];
        int32_t counts[BOX_BINS] = {};
        for (int k = 0; k < BOX_BINS; k++) bins[k] = EmptySpan;
        for (int32_t i = begin; i < end; i++) {
            int k = BinOf(b.Centre[3 * i + widest], centres.Min[widest], scale);
            SpanGrow(bins[k], b.Bounds + 6 * i, b.Bounds + 6 * i + 3);
            counts[k]++;
        }
        double rightArea[BOX_BINS];
        int32_t rightCount[BOX_BINS];
        BoxSpan right = EmptySpan;
        int32_t r = 0;
        for (int k = BOX_BINS - 1; k > 0; k--) {
            SpanGrow(right, bins[k].Min, bins[k].Max);
            r += counts[k];
            rightArea[k] = SpanArea(right);
            rightCount[k] = r;
        }
        BoxSpan left = EmptySpan;
        int32_t l = 0;
        for (int k = 1; k < BOX_BINS; k++) {
            SpanGrow(left, bins[k - 1].Min, bins[k - 1].Max);
            l += counts[k - 1];
            if (!l || !rightCount[k]) continue;
            double cost = SpanArea(left) * l + rightArea[k] * rightCount[k];
            if (cost < best) best = cost, axis = widest, splitBin = k;
        }
    }
    int32_t middle;
    if (axis >= 0 && (n > BOX_LEAF_MOST || best < SpanArea(box) * (n - 1))) {
        double scale = BOX_BINS / (centres.Max[axis] - centres.Min[axis]);
        int32_t i = begin, j = end - 1;
        while (i <= j) {
            if (BinOf(b.Centre[3 * i + axis], centres.Min[axis], scale) < splitBin) {
                i++;
                continue;
            }
            SceneObject* o = b.Objects[i];
            b.Objects[i] = b.Objects[j], b.Objects[j] = o;
            int32_t order = b.Order[i];
            b.Order[i] = b.Order[j], b.Order[j] = order;
            for (int a = 0; a < 3; a++) {
                double c = b.Centre[3 * i + a];
                b.Centre[3 * i + a] = b.Centre[3 * j + a], b.Centre[3 * j + a] = c;
            }
            for (int a = 0; a < 6; a++) {
                double c = b.Bounds[6 * i + a];
                b.Bounds[6 * i + a] = b.Bounds[6 * j + a], b.Bounds[6 * j + a] = c;
            }
            j--;
        }
        middle = i;
    } else if (n > BOX_LEAF_MOST) {
        middle = begin + n / 2;   // no usable split (or too deep): halves keep the depth bounded
    } else {
        return;
    }
    node.First = b.Nodes;
    node.Count = 0;
    b.Nodes += 2;
    // Pending work: child node, range and depth, four entries each.
    int32_t* w = pending + 4 * top;
    w[0] = node.First, w[1] = begin, w[2] = middle, w[3] = depth + 1;
    w[4] = node.First + 1, w[5] = middle, w[6] = end, w[7] = depth + 1;
    top += 2;
}

static void BoxTreeFree(void)
{
    if (BoxNodes) LabelFree(BoxNodes);
    if (BoxPairs) LabelFree(BoxPairs);
    if (BoxPrims) LabelFree(BoxPrims);
    BoxNodes = nullptr;
    BoxPairs = nullptr;
    BoxPrims = nullptr;
}

// The walked form of the built nodes: each inner node a pair, numbered in node order (the
// root first); a root that is a leaf sits in a pair of its own beside no second child.
static void MakePairs(int32_t nodes)
{
    int32_t* pairOf = (int32_t*)LabelAlloc(nodes, (int32_t)sizeof(int32_t), "box_pairs");
    if (!pairOf) return;
    int32_t pairs = 0;
    for (int32_t i = 0; i < nodes; i++) pairOf[i] = BoxNodes[i].Count ? -1 : pairs++;
    BoxPairs = (BoxPair*)LabelAlloc(pairs ? pairs : 1, (int32_t)sizeof(BoxPair), "box_tree");
    if (BoxPairs) {
        auto place = [](BoxPair& pair, int k, const BoxNode* n, int32_t pairIndex) {
            for (int a = 0; a < 3; a++) {
                pair.B[0][a][k] = n ? n->Min[a] - BoxSlack : HUGE_VAL;
                pair.B[1][a][k] = n ? n->Max[a] + BoxSlack : -HUGE_VAL;
            }
            pair.Child[k] = !n ? 0 : n->Count ? n->First : pairIndex;
            pair.Count[k] = !n ? -1 : n->Count;
        };
        if (!pairs) {
            place(BoxPairs[0], 0, &BoxNodes[0], 0);
            place(BoxPairs[0], 1, nullptr, 0);
        }
        for (int32_t i = 0; i < nodes; i++) {
            if (pairOf[i] < 0) continue;
            for (int k = 0; k < 2; k++) {
                int32_t c = BoxNodes[i].First + k;
                place(BoxPairs[pairOf[i]], k, &BoxNodes[c], pairOf[c]);
            }
        }
    }
    LabelFree(pairOf);
}

// Builds the tree over the object list; without memory there is none and the octree walks.
static void BuildBoxTree(void)
{
    BoxTreeFree();
    int32_t count = 0;
    for (SceneObject* o = ObjectList; o; o = o->Next) count++;
    if (count == 0 || count > (1 << 25)) return;
    BoxBuild b = {};
    b.Objects = (SceneObject**)LabelAlloc(count, (int32_t)sizeof(SceneObject*), "box_list");
    b.Bounds = (double*)LabelAlloc(count, 6 * (int32_t)sizeof(double), "box_bounds");
    b.Centre = (double*)LabelAlloc(count, 3 * (int32_t)sizeof(double), "box_centre");
    b.Order = (int32_t*)LabelAlloc(count, (int32_t)sizeof(int32_t), "box_order");
    // Each split leaves a range on the pending list; at most one per level stays there.
    int32_t* pending = (int32_t*)LabelAlloc(2 * BOX_MEDIAN_DEPTH + 2 * 32 + 8, 4 * (int32_t)sizeof(int32_t), "box_work");
    BoxNodes = (BoxNode*)LabelAlloc(2 * count, (int32_t)sizeof(BoxNode), "box_nodes");
    BoxPrims = (BoxPrim*)LabelAlloc(count, (int32_t)sizeof(BoxPrim), "box_prims");
    if (b.Objects && b.Bounds && b.Centre && b.Order && pending && BoxNodes && BoxPrims) {
        int32_t i = 0;
        for (SceneObject* o = ObjectList; o; o = o->Next, i++) {
            b.Objects[i] = o;
            b.Order[i] = i;
            double* box = b.Bounds + 6 * i;
            box[0] = o->BoxMinX, box[1] = o->BoxMinY, box[2] = o->BoxMinZ;
            box[3] = o->BoxMaxX, box[4] = o->BoxMaxY, box[5] = o->BoxMaxZ;
            b.Centre[3 * i] = (o->BoxMinX + o->BoxMaxX) / 2;
            b.Centre[3 * i + 1] = (o->BoxMinY + o->BoxMaxY) / 2;
            b.Centre[3 * i + 2] = (o->BoxMinZ + o->BoxMaxZ) / 2;
        }
        b.Nodes = 1;
        int32_t top = 0;
        BuildNode(b, 0, 0, count, 0, pending, top);
        while (top > 0) {
            top--;
            const int32_t* w = pending + 4 * top;
            BuildNode(b, w[0], w[1], w[2], w[3], pending, top);
        }
        for (i = 0; i < count; i++) {
            SceneObject* o = b.Objects[i];
            BoxPrim& p = BoxPrims[i];
            memset(&p, 0, sizeof p);
            p.Object = o;
            p.Light = o->LightSource != 0;
            p.Order = b.Order[i];
            if (o->Intersect == TriIntersect) {
                p.Kind = PRIM_TRIANGLE;
                p.P = o->Vertex0;
                p.E1 = V3Sub(o->Vertex1, o->Vertex0);
                p.E2 = V3Sub(o->Vertex2, o->Vertex0);
            } else if (o->Intersect == SphereIntersect) {
                p.Kind = PRIM_SPHERE;
                p.P = o->Center;
                p.E1.X = o->RadiusSquared;
            } else {
                p.Kind = PRIM_OTHER;
            }
        }
        // Boxes reach a little beyond their objects: a hit the tests find on a box face is
        // then never lost to the rounding of the box test.
        const BoxNode& root = BoxNodes[0];
        double extent = 0.0, far = 0.0;
        for (int a = 0; a < 3; a++) {
            if (root.Max[a] - root.Min[a] > extent) extent = root.Max[a] - root.Min[a];
            double away = fabs(root.Min[a]) > fabs(root.Max[a]) ? fabs(root.Min[a]) : fabs(root.Max[a]);
            if (away > far) far = away;
        }
        BoxSlack = 1e-9 * extent + 1e-12 * far;
        MakePairs(b.Nodes);
    }
    if (!BoxPairs) BoxTreeFree();
    if (BoxNodes) LabelFree(BoxNodes);
    BoxNodes = nullptr;
    if (b.Objects) LabelFree(b.Objects);
    if (b.Bounds) LabelFree(b.Bounds);
    if (b.Centre) LabelFree(b.Centre);
    if (b.Order) LabelFree(b.Order);
    if (pending) LabelFree(pending);
}

// A ray ready for box tests: the reciprocal direction (a zero component made a huge finite
// one, so no slab test meets 0 times infinity), which corner each axis enters by, and a
// slack for an origin far out.
struct BoxRay {
    double O[3], Inv[3];
    int Near[3];
    int Enter[3], Leave[3];   // where each axis's entering and leaving planes sit in a pair
    double Slack;
#if defined(__SSE2__)
    __m128d O2[3], Inv2[3];
#endif
};

static inline void BoxRayOf(const Ray* ray, BoxRay& r)
{
    const double o[3] = {ray->Origin.X, ray->Origin.Y, ray->Origin.Z};
    const double d[3] = {ray->Direction.X, ray->Direction.Y, ray->Direction.Z};
    double far = 0.0;
    for (int a = 0; a < 3; a++) {
        r.O[a] = o[a];
        r.Inv[a] = fabs(d[a]) > 1e-300 ? 1.0 / d[a] : copysign(1e300, d[a]);
        r.Near[a] = r.Inv[a] < 0.0;
        r.Enter[a] = r.Near[a] * 6 + a * 2;
        r.Leave[a] = (1 - r.Near[a]) * 6 + a * 2;
        double away = fabs(o[a]);
        if (away > far) far = away;
#if defined(__SSE2__)
        r.O2[a] = _mm_set1_pd(r.O[a]);
        r.Inv2[a] = _mm_set1_pd(r.Inv[a]);
#endif
    }
    r.Slack = 1e-12 * far + BoxSlack;
}

// The distances at which the ray enters the pair's two boxes within [0, reach], -1 for a box
// it does not meet. A NaN slab (a NaN box) narrows nothing, so such a box is always entered.
static inline void PairEntries(const BoxPair& p, const BoxRay& r, double reach, double e[2])
{
    double lo[2], hi[2];
#if defined(__SSE2__)
    // Both boxes in the two lanes; max and min keep the running bound on a NaN, as below.
    const double* planes = &p.B[0][0][0];
    __m128d l = _mm_setzero_pd(), h = _mm_set1_pd(reach + r.Slack);
    for (int a = 0; a < 3; a++) {
        __m128d t0 = _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(planes + r.Enter[a]), r.O2[a]), r.Inv2[a]);
        __m128d t1 = _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(planes + r.Leave[a]), r.O2[a]), r.Inv2[a]);
        l = _mm_max_pd(t0, l);
        h = _mm_min_pd(t1, h);
    }
    _mm_storeu_pd(lo, l);
    _mm_storeu_pd(hi, h);
#else
    lo[0] = lo[1] = 0.0;
    hi[0] = hi[1] = reach + r.Slack;
    for (int a = 0; a < 3; a++) {
        const double* enter = p.B[r.Near[a]][a];
        const double* leave = p.B[1 - r.Near[a]][a];
        for (int k = 0; k < 2; k++) {
            double t0 = (enter[k] - r.O[a]) * r.Inv[a], t1 = (leave[k] - r.O[a]) * r.Inv[a];
            lo[k] = t0 > lo[k] ? t0 : lo[k];
            hi[k] = t1 < hi[k] ? t1 : hi[k];
        }
    }
#endif
    for (int k = 0; k < 2; k++) e[k] = lo[k] <= hi[k] && p.Count[k] >= 0 ? lo[k] : -1.0;
}

// The same distance as the object's own test (and IntersectU, IntersectV on a hit).
static inline double PrimHit(const BoxPrim& p, const Ray* ray)
{
    if (p.Kind == PRIM_TRIANGLE) {
        double t, u, v;
        if (!TriangleEdgeHit(ray->Origin, ray->Direction, p.P, p.E1, p.E2, &t, &u, &v)) return 0.0;
        IntersectU = u;
        IntersectV = v;
        return t;
    }
    if (p.Kind == PRIM_SPHERE) return SphereHitDistance(ray->Origin, ray->Direction, p.P, p.E1.X);
    return p.Object->Intersect(p.Object, ray);
}

// The nearest hit over the box tree: nearer child first, a box entered beyond the nearest
// hit so far left out. *tie is set when another object meets the ray at the very distance;
// of such objects the first on the object list (the newest) is the one given, whatever
// order the boxes were met in, as the octree's walk gives it of copies of one object.
static void BoxNearest(const Ray* ray, double* nearest, SceneObject** hit, double* u, double* v, int* tie)
{
    BoxRay r;
    BoxRayOf(ray, r);
    struct Pending {
        int32_t Pair;
        double Entry;
    } stack[BOX_STACK];
    int sp = 0;
    double best = *nearest;
    int32_t order = INT32_MAX;
    int32_t at = 0;
    for (;;) {
        const BoxPair& p = BoxPairs[at];
        double e[2];
        PairEntries(p, r, best, e);
        int first = e[1] >= 0.0 && !(e[0] >= 0.0 && e[0] <= e[1]);
        int32_t next = -1;
        for (int m = 0; m < 2; m++) {
            int k = m ? 1 - first : first;
            if (e[k] < 0.0) continue;
            if (p.Count[k] == 0) {
                if (next < 0) {
                    next = p.Child[k];
                } else {
                    stack[sp].Pair = p.Child[k];
                    stack[sp].Entry = e[k];
                    sp++;
                }
                continue;
            }
            if (e[k] > best + r.Slack) continue;   // beyond a hit in the nearer box
            for (int32_t j = p.Child[k]; j < p.Child[k] + p.Count[k]; j++) {
                const BoxPrim& prim = BoxPrims[j];
                double t = PrimHit(prim, ray);
                if (!(t > SceneMinHit)) continue;
                if (t < best) {
                    best = t, *hit = prim.Object, *tie = 0, order = prim.Order;
                    *u = IntersectU, *v = IntersectV;
                } else if (t == best) {
                    *tie = 1;
                    if (prim.Order < order) {
                        *hit = prim.Object, order = prim.Order;
                        *u = IntersectU, *v = IntersectV;
                    }
                }
            }
        }
        if (next >= 0) {
            at = next;
            continue;
        }
        for (;;) {
            if (sp == 0) {
                *nearest = best;
                return;
            }
            sp--;
            if (stack[sp].Entry <= best + r.Slack) break;
        }
        at = stack[sp].Pair;
    }
}

// The full walk decides whenever two objects meet the ray at the nearest distance, so the
// box tree's other order never picks another of them. Where the walk cannot reach them (a
// scene box that is not finite leaves its cells empty) the box tree's pick stands, the
// newest of them: a hit is never lost to the tie.
void OctreeNearest(const Ray* ray, double* nearest, SceneObject** hit)
{
    if (!NearFirstSearch || !BoxPairs) {
        OctreeSearch(ray, &OctreeRoot, nearest, hit);
        return;
    }
    double best = *nearest, u = HitU, v = HitV;
    SceneObject* found = *hit;
    int tie = 0;
    BoxNearest(ray, &best, &found, &u, &v, &tie);
    if (tie) {
        double walked = *nearest;
        SceneObject* picked = *hit;
        OctreeSearch(ray, &OctreeRoot, &walked, &picked);
        if (walked <= best) {
            *nearest = walked;
            *hit = picked;
            return;
        }
    }
    if (found != *hit) found->RayId = ray->RayId;
    *nearest = best;
    *hit = found;
    HitU = u, HitV = v;
}

int OctreeOccluders(const Ray* ray, double distance, double reach, int (*visit)(SceneObject* object, void* context),
                    void* context)
{
    if (!BoxPairs) return -1;
    BoxRay r;
    BoxRayOf(ray, r);
    int32_t stack[BOX_STACK];
    int sp = 0;
    int32_t at = 0;
    for (;;) {
        const BoxPair& p = BoxPairs[at];
        double e[2];
        PairEntries(p, r, reach, e);
        int32_t next = -1;
        for (int k = 0; k < 2; k++) {
            if (e[k] < 0.0) continue;
            if (p.Count[k] == 0) {
                if (next < 0) next = p.Child[k];
                else stack[sp++] = p.Child[k];
                continue;
            }
            for (int32_t j = p.Child[k]; j < p.Child[k] + p.Count[k]; j++) {
                const BoxPrim& prim = BoxPrims[j];
                if (prim.Light) continue;
                double t = PrimHit(prim, ray);
                if (t > SceneMinHit && t < distance && visit(prim.Object, context)) return 1;
            }
        }
        if (next >= 0) {
            at = next;
            continue;
        }
        if (sp == 0) return 0;
        at = stack[--sp];
    }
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
    ChunkPointers = 4 * (int64_t)count + 1024;
    if (ChunkPointers > (1 << 20)) ChunkPointers = 1 << 20;
    OctreeRoot.Objects = CarveArray(count);
    if (!OctreeRoot.Objects || !Cells) return 1;
    for (SceneObject* o = ObjectList; o; o = o->Next) OctreeRoot.Objects[OctreeRoot.Count++] = o;
    OctreeSubdivide(&OctreeRoot);
    BuildBoxTree();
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

void OctreeFree(void)
{
    BoxTreeFree();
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
