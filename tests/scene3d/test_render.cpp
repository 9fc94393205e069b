// Shading, shadows, reflection, refraction, sampling and writing of traced pixels.
#include <cmath>
#include <cstring>
#include <vector>

#include "core/host.h"
#include "scene3d/octree.h"
#include "scene3d/raytrace.h"
#include "scene3d/raycast.h"
#include "scene3d/scenelang.h"
#include "scene3d/scenestore.h"
#include "services/progress.h"
#include "tests/scene3d/scenetest.h"

namespace {

class RenderTest : public SceneTest {};

// Traces one ray through the parsed scene with the given recursion.
RayColor TraceOne(Vec3 origin, Vec3 direction, uint32_t maxDepth = 5)
{
    BuildOctree();
    MaxTraceDepth = maxDepth;
    TraceDepth = RefractionNesting = 0;
    Ray ray = {};
    ray.Origin = origin;
    ray.Direction = V3Normalize(direction);
    ray.InsideTop = -1;
    ray.RayId = NextRayId++;
    RayColor color;
    Trace(&ray, &color);
    OctreeFree();
    return color;
}

const char* const Plain = "<ambient 0><diffuse 0><specular 0><reflectivity 0><transparency 0><brilliance 1>";

struct ShadeCase {
    const char* Scene;
    double R, G, B;
};

TEST_F(RenderTest, ShadingFollowsTheLightingModel)
{
    const ShadeCase cases[] = {
        // A white surface lit straight along its normal.
        {"<diffuse 1><color 1 1 1><position 0 0 10><object light \"l\"><position 0 0 0><radius 1>"
         "<object sphere \"s\">", 1, 1, 1},
        // Half the light at 60 degrees.
        {"<diffuse 1><color 1 1 1><position 0 8.660254037844387 6><object light \"l\"><position 0 0 0><radius 1>"
         "<object sphere \"s\">", 0.5, 0.5, 0.5},
        // Ambient only; a colour above 1 keeps its hue.
        {"<ambient 1><color 2 1 0.5><radius 1><object sphere \"s\">", 1, 0.5, 0.25},
        {"<ambient 0.5><color 0.4 0.2 1><radius 1><object sphere \"s\">", 0.2, 0.1, 0.5},
        // Above the ambient threshold the surface shows unlit.
        {"<ambient 0.1><ambithresh 0.5><color 0.6 0.2 0><radius 1><object sphere \"s\">", 0.6, 0.2, 0},
        // Highlights: metal takes the surface colour, others the light's.
        {"<specular 1><roughness 1><color 1 1 1><position 0 0 10><object light \"l\"><color 1 0 0><metal 1>"
         "<position 0 0 0><radius 1><object sphere \"s\">", 1, 0, 0},
        {"<specular 1><roughness 1><color 1 1 1><position 0 0 10><object light \"l\"><color 1 0 0><metal 0>"
         "<position 0 0 0><radius 1><object sphere \"s\">", 1, 1, 1},
    };
    for (const ShadeCase& c : cases) {
        Scene3dReset();
        ASSERT_EQ(ParseScene(std::string(Plain) + c.Scene), 0) << c.Scene;
        RayColor color = TraceOne(V3(0, 0, -14), V3(0, 0, 1));
        EXPECT_EQ(color.Coverage, 1.0);
        // Scene numbers are single precision.
        EXPECT_NEAR(color.R, c.R, 1e-7) << c.Scene;
        EXPECT_NEAR(color.G, c.G, 1e-7) << c.Scene;
        EXPECT_NEAR(color.B, c.B, 1e-7) << c.Scene;
    }
}

TEST_F(RenderTest, ShadowsAreCastFilteredOrSkipped)
{
    // The light above and in front; a small occluder halfway on the shadow ray only.
    const char* base = "<diffuse 1><color 1 1 1><position 0 10 11><object light \"l\">"
                       "<position 0 0 0><radius 1><object sphere \"s\"><radius 0.5><position 0 5 6>";
    struct {
        const char* Occluder;
        double R, G;
    } cases[] = {
        {"<object sphere \"o\">", 0, 0},
        {"<lightsource 1><object sphere \"o\">", sqrt(0.5), sqrt(0.5)},
        {"<transparency 0.5><color 1 0 0><object sphere \"o\">", 0.5 * sqrt(0.5), 0},
    };
    for (int octree : {1, 0})
        for (const auto& c : cases) {
            Scene3dReset();
            ShadowOctree = octree;
            ASSERT_EQ(ParseScene(std::string(Plain) + base + c.Occluder), 0);
            RayColor color = TraceOne(V3(0, 0, -14), V3(0, 0, 1));
            EXPECT_NEAR(color.R, c.R, 1e-12) << c.Occluder << octree;
            EXPECT_NEAR(color.G, c.G, 1e-12) << c.Occluder << octree;
        }
}

TEST_F(RenderTest, RecursionOneShowsTheOtherMirrorWithoutItsReflection)
{
    // A mirror at the origin facing the camera; a second one behind the camera facing back.
    const std::string scene = std::string(Plain) +
                              "<reflectivity 1><ambient 1><color 0.2 0 0><radius 1><object sphere \"a\">"
                              "<color 0 0.5 0><position 0 0 30><radius 5><object sphere \"b\">";
    const double expected[][3] = {{0.2, 0, 0}, {0.2, 0.5, 0}, {0.4, 0.5, 0}, {0.4, 1.0, 0}};
    for (uint32_t depth = 0; depth < 4; depth++) {
        Scene3dReset();
        ASSERT_EQ(ParseScene(scene), 0);
        RayColor color = TraceOne(V3(0, 0, -14), V3(0, 0, 1), depth);
        EXPECT_NEAR(color.R, expected[depth][0], 1e-7) << depth;
        EXPECT_NEAR(color.G, expected[depth][1], 1e-7) << depth;
    }
}

std::vector<Ray> Traced;
void RecordRay(const Ray* ray) { Traced.push_back(*ray); }

// Where a ray from o along d meets the sphere of radius r around the origin, first root
// above 0.001.
Vec3 SphereHit(Vec3 o, Vec3 d, double r)
{
    double b = 2 * V3Dot(o, d), c = V3Dot(o, o) - r * r, s = sqrt(b * b - 4 * c);
    double t = (-b - s) / 2 > 0.001 ? (-b - s) / 2 : (-b + s) / 2;
    return V3Add(o, V3Scale(d, t));
}

// The refraction of d at a surface with outward unit normal n, from index a into b.
Vec3 Bend(Vec3 d, Vec3 n, double a, double b)
{
    double c = V3Dot(n, d);
    Vec3 facing = c < 0 ? n : V3Scale(n, -1);
    c = fabs(c);
    Vec3 t = V3Sub(V3Scale(V3Add(d, V3Scale(facing, c)), a / b), facing);
    return V3Scale(t, 1.0 / V3Length(t));
}

TEST_F(RenderTest, NestedGlassBendsEachSurfaceByItsTwoIndices)
{
    ASSERT_EQ(ParseScene(std::string(Plain) +
                         "<transparency 0.9><refraction 1.3><radius 3><object sphere \"outer\">"
                         "<refraction 1.5><radius 1><object sphere \"inner\">"),
              0);
    Traced.clear();
    TraceRayHook = RecordRay;
    Vec3 o = V3(0, 0.5, -14), d = V3(0, 0, 1);
    TraceOne(o, d, 16);
    ASSERT_EQ(Traced.size(), 5u);
    // Hand-computed path: air 1.0 -> 1.3 -> 1.5 -> 1.3 -> air.
    const double radii[] = {3, 1, 1, 3};
    const double glass = 1.3f, inner = 1.5f;   // as the scene reads them
    const double from[] = {1.0, glass, inner, glass}, to[] = {glass, inner, glass, 1.0};
    const int insideTop[] = {0, 1, 0, -1};
    for (int i = 0; i < 4; i++) {
        Vec3 p = SphereHit(o, d, radii[i]);
        Vec3 n = V3Scale(p, 1.0 / radii[i]);
        d = Bend(d, n, from[i], to[i]);
        o = p;
        const Ray& r = Traced[i + 1];
        EXPECT_NEAR(r.Origin.Y, o.Y, 1e-9) << i;
        EXPECT_NEAR(r.Direction.Y, d.Y, 1e-9) << i;
        EXPECT_NEAR(r.Direction.Z, d.Z, 1e-9) << i;
        EXPECT_EQ(r.InsideTop, insideTop[i]) << i;
    }
    EXPECT_STREQ(Traced[2].Inside[1]->Name, "inner");
    EXPECT_STREQ(Traced[3].Inside[0]->Name, "outer");
    // A recursion that stops refraction before the inner sphere traces only two rays.
    Traced.clear();
    TraceOne(V3(0, 0.5, -14), V3(0, 0, 1), 2);
    EXPECT_EQ(Traced.size(), 2u);
    TraceRayHook = nullptr;
}

TEST_F(RenderTest, MissesLeaveTheTargetAsItWas)
{
    for (int antialias : {0, 2}) {
        TracedImage image = TraceScene("<radius 1><position 100 0 0><object sphere \"away\">", 8, 6, antialias, 5, 77);
        for (uint8_t byte : image.Pixels) EXPECT_EQ(byte, 77) << antialias;
    }
}

TEST_F(RenderTest, AveragedPixelsKeepTheOldShareOfMissedSamples)
{
    uint8_t pixels[4] = {255, 0, 100, 0};
    TraceWidth = TraceHeight = 1;
    TracePixels = pixels;
    RayColor sum = {2.0, 0.5, 3.0, 2.0};   // two of four samples hit
    uint8_t bright[4] = {250, 250, 250, 250};
    TracePixels = bright;
    RayColor over = {3, 3, 3, 2};
    PutAveragedPixel(&over, 0, 0, 2, 4);
    EXPECT_EQ(bright[0], 255);   // above 1 is 1
    TracePixels = pixels;
    PutAveragedPixel(&sum, 0, 0, 2, 4);
    EXPECT_EQ(pixels[0], (uint8_t)((2 * 1.0 + 2.0) / 4 * 255.0));
    EXPECT_EQ(pixels[1], (uint8_t)(0.5 / 4 * 255.0));
    EXPECT_EQ(pixels[2], (uint8_t)((2 * (100 / 255.0) + 3.0) / 4 * 255.0));
    EXPECT_EQ(pixels[3], (uint8_t)(2.0 / 4 * 255.0));
    RayColor negative = {-0.5, NAN, 0.5, 1};
    PutTracedPixel(&negative, 0, 0);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[1], 0);
    EXPECT_EQ(pixels[2], 127);
    EXPECT_EQ(pixels[3], 255);
    PutTracedPixel(&negative, 1, 0);   // outside: ignored
}

TEST_F(RenderTest, PrimaryRaysPassPixelCornersAndTheCameraFollowsItsTarget)
{
    TraceWidth = 4;
    TraceHeight = 2;
    CameraUpdate();
    Ray ray;
    PrimaryRay(2, 0, &ray);   // the picture's centre
    EXPECT_NEAR(ray.Direction.X, 0, 1e-15);
    EXPECT_NEAR(ray.Direction.Y, 0, 1e-15);
    PrimaryRay(0, 1, &ray);
    EXPECT_NEAR(ray.Direction.X / ray.Direction.Z, -0.5, 1e-12);
    EXPECT_NEAR(ray.Direction.Y / ray.Direction.Z, -0.5, 1e-12);
    // A target straight above the eye leaves only the fallback vectors.
    CameraTarget[1] = 100;
    CameraEye[2] = 0;
    CameraUpdate();
    EXPECT_EQ(Camera.Right.X, 0.01);
    EXPECT_EQ(Camera.Right.Z, 0.01);
}

TEST_F(RenderTest, DepthMapsSpanTheHitsFound)
{
    const float depths[] = {2, 4, 1e10f, 3};
    uint8_t pixels[16];
    DepthMapNear = DepthMapFar = 0;
    RayTraceDepthMap(pixels, depths, 2, 2);
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[4], 0);
    EXPECT_EQ(pixels[8], 0);     // a miss is black
    EXPECT_EQ(pixels[12], 127);
    EXPECT_EQ(pixels[15], 255);
    DepthMapNear = 2.5f;
    DepthMapFar = 3.5f;
    RayTraceDepthMap(pixels, depths, 2, 2);
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[4], 0);
    EXPECT_EQ(pixels[12], 127);
    const float flat[] = {5, 5, 1e10f, 5};
    DepthMapNear = DepthMapFar = 0;
    RayTraceDepthMap(pixels, flat, 2, 2);
    EXPECT_EQ(pixels[0], 255);   // every hit at one distance: all shown nearest
    EXPECT_EQ(pixels[8], 0);
}

// A bumpy closed mesh of triangles: a subdivided octahedron pushed out to a sphere.
std::string MeshScene(int n)
{
    std::string scene = "<structure>";
    char line[256];
    auto vertex = [&](int face, double a, double b) {
        double sx = face & 1 ? 1 : -1, sy = face & 2 ? 1 : -1, sz = face & 4 ? 1 : -1;
        double x = sx * a, y = sy * b, z = sz * (1 - a - b);
        double r = sqrt(x * x + y * y + z * z) * (1 + 0.05 * sin(7 * x));
        return V3(x / r, y / r, z / r);
    };
    for (int face = 0; face < 8; face++)
        for (int i = 0; i < n; i++)
            for (int j = 0; i + j < n; j++) {
                Vec3 p = vertex(face, (double)i / n, (double)j / n);
                Vec3 q = vertex(face, (double)(i + 1) / n, (double)j / n);
                Vec3 r = vertex(face, (double)i / n, (double)(j + 1) / n);
                snprintf(line, sizeof line, "<vtx0 %.9f %.9f %.9f><vtx1 %.9f %.9f %.9f><vtx2 %.9f %.9f %.9f>"
                         "<object tri \"t\">", p.X, p.Y, p.Z, q.X, q.Y, q.Z, r.X, r.Y, r.Z);
                scene += line;
            }
    return scene + "<smooth>";
}

TEST_F(RenderTest, SmoothingGivesTheSameNormalsWithOrWithoutTheIndex)
{
    std::string scene = MeshScene(8);
    std::vector<Vec3> normals[2];
    for (int indexed : {1, 0}) {
        Scene3dReset();
        SmoothUseIndex = indexed;
        ASSERT_EQ(ParseScene(scene), 0);
        for (SceneObject* t : ObjectsInOrder()) {
            EXPECT_EQ(t->Smooth, 1);
            normals[indexed].push_back(t->VertexNormal0);
            normals[indexed].push_back(t->VertexNormal1);
            normals[indexed].push_back(t->VertexNormal2);
        }
    }
    ASSERT_EQ(normals[0].size(), normals[1].size());
    ASSERT_GT(normals[0].size(), 500u);
    EXPECT_EQ(memcmp(normals[0].data(), normals[1].data(), normals[0].size() * sizeof(Vec3)), 0);
}

TEST_F(RenderTest, ShadowRaysFromTheOctreeDrawTheSameImage)
{
    std::string scene = "<transparency 0><reflectivity 0.3><brilliance 1><scale 4 4 4 1>" + MeshScene(8) +
                        "<diffuse 0.7><brilliance 1><transparency 0.4><color 0.5 0.9 0.2><position 0.8 0.8 -1.5>"
                        "<radius 0.4><object sphere \"glass\"><transparency 0><position -1 0 0><radius 0.5>"
                        "<object sphere \"solid\"><color 1 1 1><position 3 4 8><object light \"a\">"
                        "<color 0.5 0.5 1><position -4 2 6><object light \"b\">";
    TracedImage images[2];
    for (int octree : {1, 0}) {
        Scene3dReset();
        ShadowOctree = octree;
        images[octree] = TraceScene(scene, 48, 36, 0, 3);
    }
    EXPECT_EQ(images[0].Pixels, images[1].Pixels);
    int lit = 0;
    for (size_t i = 0; i < images[0].Pixels.size(); i += 4) lit += images[0].Pixels[i + 1] > 40;
    EXPECT_GT(lit, 100);
}

// Crossing and coincident triangles, slivers, triangles edge-on to the camera and on the
// planes of their neighbours' boxes, a glass sphere and solid ones inside a box of triangles:
// the box tree and its shadow walk draw what the full walk and the plain scan draw.
TEST_F(RenderTest, AwkwardScenesDrawTheSameByTheBoxTreeAndThePlainPath)
{
    std::string scene = "<transparency 0><reflectivity 0.3><brilliance 1><color 0.9 0.6 0.3>";
    char line[256];
    uint32_t state = 5;
    auto next = [&state](double lo, double hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * (state >> 8) / 16777216.0;
    };
    auto tri = [&](Vec3 p, Vec3 q, Vec3 r) {
        snprintf(line, sizeof line, "<vtx0 %.9g %.9g %.9g><vtx1 %.9g %.9g %.9g><vtx2 %.9g %.9g %.9g><object tri \"t\">",
                 p.X, p.Y, p.Z, q.X, q.Y, q.Z, r.X, r.Y, r.Z);
        scene += line;
    };
    std::vector<Vec3> corners;
    for (int i = 0; i < 120; i++) {
        Vec3 p = V3(next(-3, 3), next(-3, 3), next(-1, 3));
        corners.push_back(p);
        tri(p, V3(p.X + next(-1, 1), p.Y + next(-1, 1), p.Z), V3(p.X, p.Y + next(-1, 1), p.Z + next(-1, 1)));
        if (i % 10 == 0) tri(p, V3(p.X + 1, p.Y, p.Z), V3(p.X, p.Y + 1, p.Z));   // twice the same
        if (i % 10 == 0) tri(p, V3(p.X + 1, p.Y, p.Z), V3(p.X, p.Y + 1, p.Z));
    }
    for (int i = 0; i < 10; i++) {
        Vec3 p = corners[i];
        tri(p, p, p);
        tri(p, V3(p.X + 1, p.Y + 1, p.Z), V3(p.X + 2, p.Y + 2, p.Z));
        tri(V3(p.X, -3, -1), V3(p.X, 3, -1), V3(p.X, 0, 3));   // edge-on to the camera
        tri(V3(-3, p.Y, -1), V3(3, p.Y, 0), V3(0, p.Y, 3));
    }
    const double b = 3.5;
    tri(V3(-b, -b, b), V3(b, -b, b), V3(-b, b, b));
    tri(V3(b, b, b), V3(-b, b, b), V3(b, -b, b));
    tri(V3(-b, -b, -2), V3(b, -b, -2), V3(-b, -b, b));
    tri(V3(b, -b, b), V3(-b, -b, b), V3(b, -b, -2));
    scene += "<reflectivity 0><color 0.3 0.8 0.8><position 0 0 1><radius 1><object sphere \"s\"><position 0 0 1>"
             "<radius 0.5><object sphere \"inner\"><position -3.5 -3.5 3.5><radius 0.7><object sphere \"corner\">"
             "<transparency 0.5><refraction 1.3><color 0.5 0.9 0.2><position 1.5 -1 -2><radius 0.8>"
             "<object sphere \"glass\"><transparency 0><color 1 1 1><position 3 4 -8><object light \"a\">"
             "<color 0.5 0.5 1><position -4 2 -6><object light \"b\">";
    TracedImage images[2];
    for (int tree : {1, 0}) {
        Scene3dReset();
        NearFirstSearch = ShadowOctree = tree;
        images[tree] = TraceScene(scene, 80, 60, 0, 4);
    }
    EXPECT_EQ(images[0].Pixels, images[1].Pixels);
    int drawn = 0;
    for (size_t i = 3; i < images[1].Pixels.size(); i += 4) drawn += images[1].Pixels[i] == 255;
    EXPECT_GT(drawn, 80 * 60 / 3);
}

bool CrowdedLeafSeen;

bool HasCrowdedLeaf(const OctreeNode* node)
{
    if (!node->Children[0]) return node->Count > OCTREE_LEAF_CAPACITY;
    for (const OctreeNode* c : node->Children)
        if (c && HasCrowdedLeaf(c)) return true;
    return false;
}

void LookForCrowdedLeaf(const Ray*)
{
    if (!CrowdedLeafSeen) CrowdedLeafSeen = HasCrowdedLeaf(&OctreeRoot);
}

// A dense mesh on a wide floor crowds the octree's cells at the depth limit; the box tree's
// walk draws what the full walk draws, reflections, refraction, shadows and two triangles at
// the very same place included.
TEST_F(RenderTest, TheNearFirstWalkDrawsWhatTheFullWalkDraws)
{
    std::string scene = "<transparency 0><reflectivity 0.3><brilliance 1><scale 3 3 3 1>" + MeshScene(14) +
                        "<scale 1 1 1 1><reflectivity 0.2><color 0.6 0.6 0.6><vtx0 -200 -4 200><vtx1 200 -4 200>"
                        "<vtx2 0 -4 -200><object tri \"floor\"><reflectivity 0><color 1 0 0><vtx0 -1 2 -6>"
                        "<vtx1 1 2 -6><vtx2 0 3.5 -6><object tri \"first\"><color 0 0 1><object tri \"second\">"
                        "<diffuse 0.7><transparency 0.5><refraction 1.3><color 0.5 0.9 0.2><position 2 -1 -5>"
                        "<radius 0.8><object sphere \"glass\"><transparency 0><color 1 1 1><position 3 4 -8>"
                        "<object light \"a\"><color 0.5 0.5 1><position -4 2 -6><object light \"b\">";
    TracedImage images[2];
    for (int near : {1, 0}) {
        Scene3dReset();
        NearFirstSearch = near;
        CrowdedLeafSeen = false;
        TraceRayHook = LookForCrowdedLeaf;
        images[near] = TraceScene(scene, 64, 48, 0, 4);
        TraceRayHook = nullptr;
        EXPECT_TRUE(CrowdedLeafSeen);
    }
    EXPECT_EQ(images[0].Pixels, images[1].Pixels);
}

// Thirty copies of one triangle, the newest red and the others blue, among white triangles
// that cross the scene, with a sphere of infinite radius (which leaves the scene box without
// a finite extent) written first, last or not at all: the newest copy shows wherever the
// copies do, never an older one.
TEST_F(RenderTest, TheNewestOfThirtyCopiesShowsWithAnInfiniteSphereWrittenFirstOrLast)
{
    const std::string sphere = "<color 0 1 0><position 0 0 50><radius 1e999><object sphere \"infinite\">";
    const char* const before =
        "<color 1 1 1><vtx0 -10.558 -15.873 -4.158><vtx1 -13.801 -17.339 -3.936><vtx2 16.718 12.018 10.607>"
        "<object tri \"o0\"><vtx0 -11.123 1.467 -8.933><vtx1 -13.093 -15.753 -11.424><vtx2 17.099 13.157 12.266>"
        "<object tri \"o1\"><vtx0 12.018 -12.263 -7.606><vtx1 5.079 9.276 14.186><vtx2 15.202 -16.531 4.234>"
        "<object tri \"o2\"><vtx0 6.868 0.238 -12.888><vtx1 -1.056 -16.426 17.384><vtx2 14.619 1.906 -7.99>"
        "<object tri \"o3\">";
    const char* const after =
        "<color 1 1 1><vtx0 16.355 2.895 15.293><vtx1 13.922 0.335 -3.442><vtx2 3.956 -2.758 -13.547>"
        "<object tri \"p0\"><vtx0 -7.796 12.504 -18.27><vtx1 -18.147 5.054 -8.783><vtx2 1.385 -1.15 -6.286>"
        "<object tri \"p1\"><vtx0 19.891 -12.177 -3.488><vtx1 -11.893 5.307 -8.948><vtx2 -5.767 9.878 -7.173>"
        "<object tri \"p2\"><vtx0 2.341 16.173 -15.961><vtx1 -17.536 -10.845 10.606><vtx2 4.617 -10.503 -6.757>"
        "<object tri \"p3\">";
    std::string copies;
    for (int i = 0; i < 30; i++)
        copies += std::string(i < 29 ? "<color 0 0 1>" : "<color 1 0 0>") +
                  "<vtx0 -3 -3 0><vtx1 3 -3 0><vtx2 -3 3 0><object tri \"copy\">";
    const std::string scene = std::string(Plain) + "<ambient 1>" + before + copies + after;
    for (const std::string& text : {sphere + scene, scene + sphere, scene}) {
        Scene3dReset();
        TracedImage image = TraceScene(text, 60, 45);
        int newest = 0, older = 0;
        for (size_t i = 0; i < image.Pixels.size(); i += 4) {
            const uint8_t* p = &image.Pixels[i];
            newest += p[0] > 0 && p[1] == 0 && p[2] == 0;
            older += p[0] == 0 && p[1] == 0 && p[2] > 0;
        }
        EXPECT_GT(newest, 100) << text.substr(0, 60);
        EXPECT_EQ(older, 0) << text.substr(0, 60);
    }
}

// A step of the render pumps messages, and the panel may set another antialias then: the
// picture is drawn to its end with the antialias it began with, the same bytes as alone.
int PumpsSeen;
int32_t AntialiasSetByPump;
int SetAntialiasOnSecondPump(void)
{
    if (strcmp(ProgressState.Levels[0].Title, "Tracing") == 0 && ++PumpsSeen == 2) RayTraceAntialias = AntialiasSetByPump;
    return 0;
}

TEST_F(RenderTest, AnAntialiasSetWhileTheRenderRunsWaitsForTheNextRender)
{
    const std::string scene = "<diffuse 1><color 1 1 1><position 3 4 -8><object light \"l\">"
                              "<color 0.9 0.3 0.2><radius 3><object sphere \"s\">";
    struct {
        int32_t Start, SetMidway;
    } cases[] = {{2, 0}, {0, 4}, {1, 3}};
    int (*kept)(void) = Host.ProgressPump;
    for (const auto& c : cases) {
        Scene3dReset();
        const TracedImage alone = TraceScene(scene, 40, 30, c.Start);
        Scene3dReset();
        PumpsSeen = 0;
        AntialiasSetByPump = c.SetMidway;
        Host.ProgressPump = SetAntialiasOnSecondPump;
        const TracedImage changed = TraceScene(scene, 40, 30, c.Start);
        Host.ProgressPump = kept;
        EXPECT_GT(PumpsSeen, 10);
        EXPECT_EQ(RayTraceAntialias, c.SetMidway) << "kept for the next render";
        EXPECT_TRUE(changed.Pixels == alone.Pixels) << c.Start << " then " << c.SetMidway;
    }
}

}  // namespace
