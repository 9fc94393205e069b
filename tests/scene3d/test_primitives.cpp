// Hit tests and normals of spheres, triangles and rects; the octree that finds them.
#include <cmath>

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
