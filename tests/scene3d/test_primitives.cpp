// Hit tests and normals of spheres, triangles and rects; the octree that finds them.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "scene3d/octree.h"
#include "scene3d/primitives.h"
#include "scene3d/raycast.h"
#include "scene3d/scenestore.h"
#include "tests/scene3d/scenetest.h"

namespace {

class PrimitiveTest : public SceneTest {};

Ray MakeRay(Vec3 origin, Vec3 direction)
{
    Ray ray = {};
    ray.Origin = origin;
    ray.Direction = V3Normalize(direction);
    ray.InsideTop = -1;
    ray.RayId = 1;
    return ray;
}

struct SphereCase {
    Vec3 Origin, Direction;
    double Distance;   // 0: a miss
};

TEST_F(PrimitiveTest, SpheresAreHitAtTheNearerRootAboveTheThreshold)
{
    SceneObject* s = makesphere("s", 0, 0, 0, 1, 0, 1);
    const double graze = sqrt(1.0 - 0.0002);   // discriminant 0.0008: at most 0.001, a miss
    const SphereCase cases[] = {
        {V3(0, 0, -5), V3(0, 0, 1), 4.0},
        {V3(0, 0, 0.5), V3(0, 0, 1), 0.5},      // from inside: the far wall
        {V3(0, 0, -0.5), V3(0, 0, 1), 1.5},
        {V3(0, 0, 5), V3(0, 0, 1), 0.0},         // behind the origin
        {V3(0, graze, -5), V3(0, 0, 1), 0.0},
        {V3(0, 0.9, -5), V3(0, 0, 1), 5.0 - sqrt(1 - 0.81)},
        {V3(0, 2, -5), V3(0, 0, 1), 0.0},
    };
    for (const SphereCase& c : cases) {
        Ray ray = MakeRay(c.Origin, c.Direction);
        EXPECT_NEAR(SphereIntersect(s, &ray), c.Distance, 1e-12) << c.Origin.Y << " " << c.Origin.Z;
    }
    Vec3 n = SphereNormal(s, V3(0, 0, 0));
    EXPECT_EQ(n.X, 0.01);
    n = SphereNormal(s, V3(0, 2, 0));
    EXPECT_EQ(n.Y, 1.0);
}

struct FlatCase {
    Vec3 Origin;
    int Hit;
    double U, V;
};

TEST_F(PrimitiveTest, TrianglesAndRectsAreHitInsideTheirEdges)
{
    // Scene corners (0,0,0), (2,0,0), (0,2,0): a rect of the unit square, a triangle of the half.
    SceneObject* rect = makerect("r", V3(0, 0, 0), V3(2, 0, 0), V3(0, 2, 0), 0, 1, 0, 0, 0);
    SceneObject* tri = maketriangle("t", V3(0, 0, 0), V3(2, 0, 0), V3(0, 2, 0), V3(0, 0, 0), V3(0, 0, 0),
                                    V3(0, 0, 0), 0, 1);
    const FlatCase rectCases[] = {
        {V3(0.9, 0.9, -5), 1, 0.45, 0.45}, {V3(1.1, 0.5, -5), 0, 0, 0}, {V3(0.5, 1.1, -5), 0, 0, 0},
        {V3(0, 0, -5), 1, 0, 0},           {V3(-0.1, 0.5, -5), 0, 0, 0},
    };
    for (const FlatCase& c : rectCases) {
        Ray ray = MakeRay(c.Origin, V3(0, 0, 1));
        double t = RectIntersect(rect, &ray);
        EXPECT_EQ(t > 0.001, c.Hit != 0) << c.Origin.X << "," << c.Origin.Y;
        if (c.Hit) {
            EXPECT_NEAR(t, 5.0, 1e-12);
            EXPECT_NEAR(IntersectU, c.U, 1e-12);
            EXPECT_NEAR(IntersectV, c.V, 1e-12);
        }
    }
    const FlatCase triCases[] = {{V3(1.5, 0.4, 3), 1, 0.75, 0.2}, {V3(1.5, 0.6, 3), 0, 0, 0}};
    for (const FlatCase& c : triCases) {
        Ray ray = MakeRay(c.Origin, V3(0, 0, -1));   // both faces count
        double t = TriIntersect(tri, &ray);
        EXPECT_EQ(t > 0.001, c.Hit != 0);
        if (c.Hit) EXPECT_NEAR(IntersectU, c.U, 1e-12);
    }
    Ray parallel = MakeRay(V3(0.2, 0.2, 0), V3(1, 0, 0));
    EXPECT_EQ(TriIntersect(tri, &parallel), 0.0);
    // Face normals live in the internal frame (z negated).
    EXPECT_EQ(tri->FaceNormal.Z, -1.0);
    EXPECT_EQ(RectNormal(rect, V3(0, 0, 0)).Z, -1.0);
}

TEST_F(PrimitiveTest, SmoothTrianglesInterpolateTheirVertexNormals)
{
    SceneObject* tri = maketriangle("t", V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 2), V3(3, 0, 0),
                                    V3(0, 0, 1), 0, 1);
    ASSERT_EQ(tri->Smooth, 1);
    HitU = 1.0;
    HitV = 0.0;
    Vec3 n = TriNormal(tri, V3(0, 0, 0));
    EXPECT_EQ(n.X, tri->VertexNormal1.X);
    EXPECT_EQ(n.X, 1.0);
    HitU = HitV = 0.0;
    EXPECT_EQ(TriNormal(tri, V3(0, 0, 0)).Z, 1.0);
    SceneObject* cancel = maketriangle("c", V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, -1),
                                       V3(0, 0, 1), 0, 1);
    HitU = 0.5;
    HitV = 0.0;
    EXPECT_EQ(TriNormal(cancel, V3(0, 0, 0)).X, 0.01);
}

TEST_F(PrimitiveTest, RayBoxHitFollowsTheSlabs)
{
    const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
    struct BoxCase {
        Vec3 Origin, Direction;
        int Hit;
    } cases[] = {
        {V3(0.5, 0.5, 0.5), V3(1, 0, 0), 1},     // starts inside
        {V3(-1, 0.5, 0.5), V3(1, 0, 0), 1},
        {V3(-1, 0.5, 0.5), V3(-1, 0, 0), 0},     // points away
        {V3(-1, 2, 0.5), V3(1, 0, 0), 0},        // parallel outside the y slab
        {V3(-1, 1, 0.5), V3(1, 0, 0), 1},        // on the boundary: inclusive
        {V3(-1, -1, 0.5), V3(1, 1, 0), 1},
        {V3(2, 2, 2), V3(-1, -1, -1), 1},
    };
    for (const BoxCase& c : cases) {
        Vec3 point;
        EXPECT_EQ(RayBoxHit(lo, hi, c.Origin, c.Direction, &point), c.Hit) << c.Origin.X << "," << c.Origin.Y;
    }
}

int LeafCount(const OctreeNode* node, int* deepest, int depth = 0)
{
    if (!node->Children[0]) {
        if (depth > *deepest) *deepest = depth;
        return 1;
    }
    EXPECT_EQ(node->Count, 0);
    int leaves = 0;
    for (const OctreeNode* c : node->Children) leaves += LeafCount(c, deepest, depth + 1);
    return leaves;
}

TEST_F(PrimitiveTest, TheOctreeSplitsCrowdedCellsOnly)
{
    // One sphere: the root is split anyway and the sphere listed where its box touches.
    makesphere("one", 0.5, 0.5, -0.5, 0.25, 0, 1);
    ASSERT_EQ(BuildOctree(), 0);
    int deepest = 0;
    EXPECT_EQ(LeafCount(&OctreeRoot, &deepest), 8);
    for (const OctreeNode* c : OctreeRoot.Children) EXPECT_EQ(c->Count, 1);
    OctreeFree();
    SceneFree();
    // 32 objects in one octant stay a leaf; 33 split it once (they fall apart in two halves).
    for (int count : {32, 33}) {
        makesphere("corner", 10, 10, -10, 0.1, 0, 1);
        for (int i = 0; i < count; i++) makesphere("crowd", 0.1 + (i % 2) * 3.0, 0.1, -0.1, 0.001, 0, 1);
        ASSERT_EQ(BuildOctree(), 0);
        deepest = 0;
        LeafCount(&OctreeRoot, &deepest);
        EXPECT_EQ(deepest, count == 32 ? 1 : 2) << count;
        OctreeFree();
        SceneFree();
    }
    // Many objects in one spot stop four levels below the root.
    for (int i = 0; i < 100; i++) makesphere("pile", 0, 0, 0, 0.001, 0, 1);
    makesphere("far", 100, 100, -100, 0.001, 0, 1);
    ASSERT_EQ(BuildOctree(), 0);
    deepest = 0;
    LeafCount(&OctreeRoot, &deepest);
    EXPECT_EQ(deepest, 4);
    OctreeFree();
}

TEST_F(PrimitiveTest, OctreeSearchFindsTheNearestAndAFailedCellStaysALeaf)
{
    // 40 spheres in each half of x: those cells split; with the 13th array refused, the first
    // of them stays a leaf with its objects.
    for (int i = 0; i < 80; i++) makesphere("row", i * 0.25, 0, 0, 0.1, 0, 1);
    for (int failAfter : {-1, 12}) {
        OctreeFailAfter = failAfter;
        ASSERT_EQ(BuildOctree(), 0);
        OctreeFailAfter = -1;
        Ray ray = MakeRay(V3(5.0, 0, -10), V3(0, 0, 1));
        ray.RayId = 7 + failAfter;   // a new ray: the last one's winner keeps its mailbox
        double nearest = SceneNoHit;
        SceneObject* hit = nullptr;
        OctreeSearch(&ray, &OctreeRoot, &nearest, &hit);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->Center.X, 5.0);
        EXPECT_NEAR(nearest, 9.9, 1e-12);
        EXPECT_EQ(OctreeRoot.Children[0]->Children[0] == nullptr, failAfter == 12);
        EXPECT_EQ(hit->RayId, 7 + failAfter);
        OctreeFree();
    }
}

// A small fixed-seed generator for the awkward scenes below.
struct Lcg {
    uint32_t State;
    double Next(double lo, double hi)
    {
        State = State * 1664525u + 1013904223u;
        return lo + (hi - lo) * (State >> 8) / 16777216.0;
    }
    Vec3 Point(double lo, double hi) { return V3(Next(lo, hi), Next(lo, hi), Next(lo, hi)); }
};

SceneObject* Tri(Vec3 p, Vec3 q, Vec3 r)
{
    return maketriangle("t", p, q, r, V3(0, 0, 0), V3(0, 0, 0), V3(0, 0, 0), 0, 1);
}

// Crossing and coincident triangles: random ones in a small cube, exact copies of some of
// them, and overlapping ones in one plane.
void OverlappingTriangles(void)
{
    Lcg g = {7};
    std::vector<SceneObject*> made;
    for (int i = 0; i < 300; i++) made.push_back(Tri(g.Point(-2, 2), g.Point(-2, 2), g.Point(-2, 2)));
    for (int i = 0; i < 300; i += 15) Tri(made[i]->Vertex0, made[i]->Vertex1, made[i]->Vertex2);
    for (int i = 0; i < 30; i++) {
        Vec3 c = V3(g.Next(-2, 2), g.Next(-2, 2), 0.5);
        Tri(c, V3(c.X + 1, c.Y, 0.5), V3(c.X, c.Y + 1, 0.5));
    }
}

// Points, slivers and needles; triangles edge-on to the axes in the planes the rays start
// in; a floor far wider than the rest; rects on the same planes.
void DegenerateTriangles(void)
{
    Lcg g = {11};
    for (int i = 0; i < 20; i++) {
        Vec3 p = g.Point(-2, 2), d = g.Point(-1, 1);
        Tri(p, p, p);
        Tri(p, V3Add(p, d), V3Add(p, V3Scale(d, 2)));
        Tri(p, V3Add(p, V3(1e-9, 0, 0)), V3Add(p, V3(0, 1e-9, 0)));
    }
    for (double k = -2; k <= 2; k += 0.5) {
        Tri(V3(k, -2, -2), V3(k, 2, -1), V3(k, 0, 2));
        Tri(V3(-2, k, -2), V3(2, k, 0), V3(0, k, 2));
        Tri(V3(-1, -1, k), V3(1.5, -1, k), V3(-1, 1.5, k));
    }
    Tri(V3(-1000, -2.5, -1000), V3(1000, -2.5, -1000), V3(0, -2.5, 1000));
    makerect("r", V3(-2, -2, 1), V3(2, -2, 1), V3(-2, 2, 1), 0, 1, 0, 0, 0);
    makerect("r", V3(0, -2, -2), V3(0, 2, -2), V3(0, -2, 2), 0, 1, 0, 0, 0);
}

// A closed cube of triangles around spheres: nested, touching its faces, on its corners, a
// grid of small ones and one that glows.
void SpheresInABox(void)
{
    const Vec3 c[8] = {V3(-2, -2, -2), V3(2, -2, -2), V3(-2, 2, -2), V3(2, 2, -2),
                       V3(-2, -2, 2),  V3(2, -2, 2),  V3(-2, 2, 2),  V3(2, 2, 2)};
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 4, 5}, {2, 3, 6, 7}, {0, 2, 4, 6}, {1, 3, 5, 7}};
    for (const auto& f : faces) {
        Tri(c[f[0]], c[f[1]], c[f[2]]);
        Tri(c[f[3]], c[f[2]], c[f[1]]);
    }
    makesphere("s", 0, 0, 0, 1, 0, 1);
    makesphere("s", 0, 0, 0, 0.5, 0, 1);
    makesphere("s", 0, 0, 0, 2, 0, 1);
    makesphere("s", 2, 2, 2, 0.5, 0, 1);
    makesphere("s", -1.5, 0, 0, 0.5, 0, 1);
    makesphere("glow", 1, -1, -1, 0.3, 0, 1)->LightSource = 1;   // shadow rays pass it
    for (double x = -1.5; x <= 1.5; x += 1)
        for (double y = -1.5; y <= 1.5; y += 1) makesphere("s", x, y, 1.5, 0.25, 0, 1);
}

// The nearest hit of every ray by a scan of every object with its own test: the distance,
// the object (any of those at the very distance when several are) and its u, v.
struct ScanHit {
    double T = SceneNoHit;
    std::vector<SceneObject*> At;
    double U = 0, V = 0;
};

ScanHit ScanNearest(const Ray& ray)
{
    ScanHit h;
    for (SceneObject* o = ObjectList; o; o = o->Next) {
        double t = o->Intersect(o, &ray);
        if (!(t > SceneMinHit && t < SceneNoHit) || t > h.T) continue;
        if (t < h.T) h.At.clear();
        h.T = t;
        h.At.push_back(o);
        if (h.At.size() == 1) h.U = IntersectU, h.V = IntersectV;
    }
    return h;
}

// The octree walk as its description gives it, to say which of several objects at the
// nearest distance wins. The scene box is split into eight cells (child i takes the upper
// half of x for bit 0 of i, of y for bit 1, of z for bit 2), each listing, in list order,
// the objects whose boxes overlap it boundaries included; a cell of more than 32 objects is
// split again, down to four levels below the root. The walk visits the cells a ray meets in
// index order and a leaf's objects in list order, and an object wins only by being strictly
// nearer than the nearest so far: of tied objects the first one walked wins.
struct ModelCell {
    double Min[3], Max[3];
    std::vector<SceneObject*> Objects;
    std::vector<ModelCell> Children;
};

void ModelBox(const SceneObject* o, double lo[3], double hi[3])
{
    if (o->Kind == KIND_SPHERE) {
        const double c[3] = {o->Center.X, o->Center.Y, o->Center.Z};
        for (int a = 0; a < 3; a++) lo[a] = c[a] - o->Radius, hi[a] = c[a] + o->Radius;
        return;
    }
    const Vec3 v[3] = {o->Vertex0, o->Vertex1, o->Vertex2};
    for (int a = 0; a < 3; a++) {
        lo[a] = HUGE_VAL, hi[a] = -HUGE_VAL;
        for (const Vec3& p : v) {
            const double x = a == 0 ? p.X : a == 1 ? p.Y : p.Z;
            lo[a] = std::min(lo[a], x), hi[a] = std::max(hi[a], x);
        }
    }
}

void ModelSplit(ModelCell& cell, int level)
{
    double mid[3];
    for (int a = 0; a < 3; a++) mid[a] = cell.Min[a] + (cell.Max[a] - cell.Min[a]) / 2;
    cell.Children.resize(8);
    for (int i = 0; i < 8; i++) {
        ModelCell& c = cell.Children[i];
        for (int a = 0; a < 3; a++) {
            c.Min[a] = (i >> a & 1) ? mid[a] : cell.Min[a];
            c.Max[a] = (i >> a & 1) ? cell.Max[a] : mid[a];
        }
        for (SceneObject* o : cell.Objects) {
            double lo[3], hi[3];
            ModelBox(o, lo, hi);
            bool overlaps = true;
            for (int a = 0; a < 3; a++) overlaps = overlaps && lo[a] <= c.Max[a] && c.Min[a] <= hi[a];
            if (overlaps) c.Objects.push_back(o);
        }
    }
    cell.Objects.clear();
    for (ModelCell& c : cell.Children)
        if (c.Objects.size() > 32 && level < 3) ModelSplit(c, level + 1);
}

ModelCell ModelOctree(void)
{
    ModelCell root;
    for (SceneObject* o = ObjectList; o; o = o->Next) {
        double lo[3], hi[3];
        ModelBox(o, lo, hi);
        for (int a = 0; a < 3; a++) {
            if (root.Objects.empty() || lo[a] < root.Min[a]) root.Min[a] = lo[a];
            if (root.Objects.empty() || hi[a] > root.Max[a]) root.Max[a] = hi[a];
        }
        root.Objects.push_back(o);
    }
    ModelSplit(root, 0);   // the root is always split
    return root;
}

// Woo's ray-box test: an origin inside the box meets it; else the largest distance to a
// candidate plane (the first of equal ones) must be >= 0 and its point inside on the others.
bool ModelMeets(const ModelCell& c, const Ray& ray)
{
    const double o[3] = {ray.Origin.X, ray.Origin.Y, ray.Origin.Z};
    const double d[3] = {ray.Direction.X, ray.Direction.Y, ray.Direction.Z};
    double candidate[3] = {0, 0, 0}, distance[3];
    bool inside = true, middle[3];
    for (int a = 0; a < 3; a++) {
        middle[a] = !(o[a] < c.Min[a]) && !(o[a] > c.Max[a]);
        candidate[a] = o[a] < c.Min[a] ? c.Min[a] : c.Max[a];
        inside = inside && middle[a];
    }
    if (inside) return true;
    for (int a = 0; a < 3; a++) distance[a] = !middle[a] && d[a] != 0.0 ? (candidate[a] - o[a]) / d[a] : -1.0;
    int plane = 0;
    for (int a = 1; a < 3; a++)
        if (distance[plane] < distance[a]) plane = a;
    if (distance[plane] < 0.0) return false;
    for (int a = 0; a < 3; a++) {
        if (a == plane) continue;
        const double at = o[a] + distance[plane] * d[a];
        if (at < c.Min[a] || at > c.Max[a]) return false;
    }
    return true;
}

void ModelWalk(const ModelCell& node, const Ray& ray, double& nearest, SceneObject*& hit)
{
    for (const ModelCell& c : node.Children) {
        if (!ModelMeets(c, ray)) continue;
        if (!c.Children.empty()) {
            ModelWalk(c, ray, nearest, hit);
            continue;
        }
        for (SceneObject* o : c.Objects) {
            const double t = o->Intersect(o, &ray);
            if (t > SceneMinHit && t < nearest) nearest = t, hit = o;
        }
    }
}

std::vector<SceneObject*> Occluders;

int CollectOccluder(SceneObject* o, void*)
{
    Occluders.push_back(o);
    return 0;
}

TEST_F(PrimitiveTest, TheBoxTreeFindsWhatAScanOfEveryObjectFinds)
{
    struct AwkwardScene {
        const char* Name;
        void (*Make)(void);
    } scenes[] = {{"overlapping", OverlappingTriangles}, {"degenerate", DegenerateTriangles}, {"boxed", SpheresInABox}};
    Lcg g = {3};
    std::vector<Vec3> directions = {V3(1, 0, 0), V3(-1, 0, 0), V3(0, 1, 0),  V3(0, -1, 0),
                                    V3(0, 0, 1), V3(0, 0, -1), V3(1, 1, 0), V3(-1, 1, 1)};
    for (int i = 0; i < 6; i++) directions.push_back(g.Point(-1, 1));
    int32_t id = 1;
    for (const AwkwardScene& scene : scenes) {
        SceneFree();
        scene.Make();
        ASSERT_EQ(BuildOctree(), 0);
        const ModelCell model = ModelOctree();
        int hits = 0, ties = 0;
        // Origins on a grid through the planes of the faces, edges and edge-on triangles.
        for (double x = -3; x <= 3; x += 0.5)
            for (double y = -3; y <= 3; y += 0.5)
                for (double z = -3; z <= 3; z += 1.5)
                    for (Vec3 d : directions) {
                        Ray ray = MakeRay(V3(x, y, z), d);
                        ray.RayId = id++;
                        ScanHit want = ScanNearest(ray);
                        double nearest = SceneNoHit;
                        SceneObject* hit = nullptr;
                        HitU = HitV = -1;
                        OctreeNearest(&ray, &nearest, &hit);
                        SCOPED_TRACE(std::string(scene.Name) + " " + std::to_string(x) + "," + std::to_string(y) +
                                     "," + std::to_string(z));
                        ASSERT_EQ(nearest, want.T);
                        if (want.At.empty()) {
                            EXPECT_EQ(hit, nullptr);
                            continue;
                        }
                        hits++;
                        if (want.At.size() > 1) {
                            // Of objects at the very distance the walk's first wins.
                            ties++;
                            double walked = SceneNoHit;
                            SceneObject* first = nullptr;
                            ModelWalk(model, ray, walked, first);
                            ASSERT_EQ(walked, want.T);
                            EXPECT_EQ(hit, first);
                            continue;
                        }
                        ASSERT_EQ(hit, want.At[0]);
                        if (hit->Kind != KIND_SPHERE) {
                            EXPECT_EQ(HitU, want.U);
                            EXPECT_EQ(HitV, want.V);
                        }
                        // The shadow walk meets every object short of the distance, lights aside.
                        double reach = want.T + 0.5;
                        std::vector<SceneObject*> blocking;
                        for (SceneObject* o = ObjectList; o; o = o->Next) {
                            double t = o->LightSource ? 0.0 : o->Intersect(o, &ray);
                            if (t > SceneMinHit && t < reach) blocking.push_back(o);
                        }
                        Occluders.clear();
                        EXPECT_EQ(OctreeOccluders(&ray, reach, reach * (1 + 1e-9) + SceneMinHit, CollectOccluder, nullptr), 0);
                        std::sort(blocking.begin(), blocking.end());
                        std::sort(Occluders.begin(), Occluders.end());
                        EXPECT_EQ(Occluders, blocking);
                    }
        // The scenes are awkward enough to need both rules.
        EXPECT_GT(hits, 1000) << scene.Name;
        if (scene.Make != SpheresInABox) EXPECT_GT(ties, 0) << scene.Name;
        OctreeFree();
    }
}

// Copies of one triangle in the plane z = 0 tie on every ray that meets them. Of tied objects
// the walk's first wins, and a leaf lists its objects in list order (newest first) with every
// copy in each cell that holds one, so the newest copy shows. So it is where a sphere that is
// infinite, NaN or infinitely far, written before or after the rest, leaves the scene box
// without a finite extent and the octree's cells without objects; alone and among other
// triangles that the box tree sorts the copies with. Rays from z = -5 toward the copies meet
// them at u = (x + 1) / 4, v = (y + 1) / 4 of their corner (-1, -1) and edges 4 along x and y.
TEST_F(PrimitiveTest, OfCopiesAtTheNearestDistanceTheNewestWinsInFiniteAndNonFiniteScenes)
{
    struct Case {
        const char* Name;
        double X, Radius;
    } cases[] = {{"no sphere", 0, 0},     {"finite", 50, 1},      {"infinite", 50, HUGE_VAL},
                 {"NaN radius", 50, NAN}, {"NaN centre", NAN, 1}, {"far", -HUGE_VAL, 1}};
    const Vec3 origins[] = {V3(0, 0, -5), V3(8, 3, -5), V3(-6, -9, -5), V3(20, 20, -5)};
    for (int others : {0, 8})
        for (int copies : {2, 30})
            for (const Case& c : cases)
                for (bool sphereFirst : {true, false}) {
                    SCOPED_TRACE(std::string(c.Name) + ", sphere written " + (sphereFirst ? "first, " : "last, ") +
                                 std::to_string(copies) + " copies among " + std::to_string(others));
                    SceneFree();
                    const bool sphere = c.Radius != 0;
                    if (sphere && sphereFirst) makesphere("s", c.X, 50, 50, c.Radius, 0, 1);
                    Lcg g = {1};
                    for (int i = 0; i < others / 2; i++) Tri(g.Point(-20, 20), g.Point(-20, 20), g.Point(-20, 20));
                    SceneObject* newest = nullptr;
                    for (int i = 0; i < copies; i++) newest = Tri(V3(-1, -1, 0), V3(3, -1, 0), V3(-1, 3, 0));
                    for (int i = 0; i < others / 2; i++) Tri(g.Point(-20, 20), g.Point(-20, 20), g.Point(-20, 20));
                    if (sphere && !sphereFirst) makesphere("s", c.X, 50, 50, c.Radius, 0, 1);
                    ASSERT_EQ(BuildOctree(), 0);
                    int32_t id = 1;
                    for (Vec3 o : origins)
                        for (double x = -0.75; x <= 0.75; x += 0.25)
                            for (double y = -0.75; y <= 0.75; y += 0.25) {
                                Ray ray = MakeRay(o, V3(x - o.X, y - o.Y, -o.Z));
                                ray.RayId = id++;
                                double nearest = SceneNoHit;
                                SceneObject* hit = nullptr;
                                HitU = HitV = -1;
                                OctreeNearest(&ray, &nearest, &hit);
                                ScanHit want = ScanNearest(ray);
                                ASSERT_EQ(nearest, want.T) << x << "," << y;
                                // Where another triangle lies nearer, no copy shows.
                                if (std::find(want.At.begin(), want.At.end(), newest) == want.At.end()) continue;
                                EXPECT_EQ(hit, newest) << x << "," << y << " from " << o.X << "," << o.Y;
                                EXPECT_NEAR(HitU, (x + 1) / 4, 1e-12) << x << "," << y;
                                EXPECT_NEAR(HitV, (y + 1) / 4, 1e-12) << x << "," << y;
                            }
                    OctreeFree();
                }
}

TEST_F(PrimitiveTest, PoolsHandOutRecordsInThousands)
{
    SceneObject* first = SceneObjectAlloc();
    for (int i = 1; i < SCENE_POOL_RECORDS; i++) SceneObjectAlloc();
    SceneObject* next = SceneObjectAlloc();
    EXPECT_EQ(ScenePoolCount, 2);
    EXPECT_EQ(ScenePoolSlot, 0);
    EXPECT_EQ(next, (SceneObject*)ScenePools[1]);
    EXPECT_EQ(first, (SceneObject*)ScenePools[0]);
    SceneFree();
    EXPECT_EQ(ScenePoolCount, 0);
    SceneObject* again = SceneObjectAlloc();
    EXPECT_EQ(again, (SceneObject*)ScenePools[0]);
    EXPECT_EQ(ScenePoolSlot, 0);
    // A full pool table gives null from then on, never a record twice.
    SceneFree();
    ScenePoolCount = SCENE_POOL_LIMIT;   // pretend every pool is taken
    ScenePoolIndex = 0;
    EXPECT_EQ(SceneObjectAlloc(), nullptr);
    ScenePoolCount = 0;
    SceneObject* only = SceneObjectAlloc();
    ASSERT_NE(only, nullptr);
    ScenePoolCount = SCENE_POOL_LIMIT;
    ScenePoolSlot = SCENE_POOL_RECORDS - 1;
    EXPECT_EQ(SceneObjectAlloc(), nullptr);
    EXPECT_EQ(SceneObjectAlloc(), nullptr);
    ScenePoolCount = 1;
    SceneFree();
}

}  // namespace
