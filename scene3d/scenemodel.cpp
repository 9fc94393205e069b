// The scene model: makers that turn scene-frame values into records on the three lists, the
// surface copy, the group box and extent the parser sizes bounds and axes with, the vector
// rotations shared by the surface code, and triangle smoothing.
#include "scene3d/scene.h"

#include <cmath>
#include <cstring>

#include "core/labelalloc.h"
#include "ops/geometry/planerotation.h"
#include "scene3d/primitives.h"
#include "scene3d/scenelang.h"
#include "ops/scenenumber.h"
#include "scene3d/scenestore.h"
#include "services/progress.h"

// Builds scene objects as linked records and keeps the running measurements taken while they are
// made. Each maker allocates a record, fills in its shape and callbacks and pushes it onto a list,
// and spheres, rects and triangles also feed their outer points to GroupBoxAdd, which passes them
// on to the extent tracker. The surface is a separate step: ApplySurface copies attributes onto a
// record that already exists. LinkBoundMembers then joins bounds to objects by group number, so it
// has to run after both lists are complete. All of this state is global, so only one scene can be
// built at a time.
SceneObject* ObjectList;
SceneObject* BoundList;
SceneObject* LightList;
int32_t ObjectCount;
// The first member is the Empty flag. While it is 1, Min and Max mean nothing and the next point
// replaces both.
GroupBoxRecord GroupBox = {1, {0, 0, 0}, {0, 0, 0}};
Vec3 GroupCenter;
double GroupHalfExtent;
ExtentTrackerRecord ExtentTracker = {{0, 0, 0}, {0, 0, 0}, 1e-9};
double BoundRadiusFactor = 1.4142135623730951 * 1.1;
AxisFrame DefaultAxis = {{0, 0, 0}, {0, 0, 0}, 1.0, ""};

float CameraEye[3] = {0.0f, 0.0f, -14.0f};
double CameraTarget[3];
double AmbientIndex = 1.0;
int32_t DepthMapMode;
float DepthMapNear, DepthMapFar;

// Repeats the start values of the definitions above, so a changed default must be changed in both
// places. The list heads are only dropped: no record is freed here, and CurrentBoundGroup keeps
// its value.
void SceneModelReset(void)
{
    ObjectList = BoundList = LightList = nullptr;
    ObjectCount = 0;
    GroupBox = GroupBoxRecord{1, {0, 0, 0}, {0, 0, 0}};
    GroupCenter = Vec3{0, 0, 0};
    GroupHalfExtent = 0;
    ExtentTracker = ExtentTrackerRecord{{0, 0, 0}, {0, 0, 0}, 1e-9};
    BoundRadiusFactor = 1.4142135623730951 * 1.1;
    DefaultAxis = AxisFrame{{0, 0, 0}, {0, 0, 0}, 1.0, ""};
    CameraEye[0] = CameraEye[1] = 0.0f;
    CameraEye[2] = -14.0f;
    CameraTarget[0] = CameraTarget[1] = CameraTarget[2] = 0.0;
    AmbientIndex = 1.0;
    DepthMapMode = 0;
    DepthMapNear = DepthMapFar = 0.0f;
}

// The newest record becomes the head, so lists run in reverse order of creation. Next is
// overwritten, so a record can be on only one of these lists at a time.
void SceneListPush(SceneObject** head, SceneObject* record)
{
    record->Next = *head;
    *head = record;
}

static void PushObject(SceneObject* object)
{
    SceneListPush(&ObjectList, object);
    // Indices follow creation order from 0. After three objects the head has ListIndex 2 and the
    // tail 0.
    object->ListIndex = ObjectCount++;
}

// Unlike the shapes, a light keeps its Z as given, takes no ListIndex and does not widen the group
// box.
SceneObject* makelight(const char* name, double x, double y, double z, double r, double g, double b)
{
    SceneObject* light = SceneObjectAlloc();
    if (!light) return nullptr;
    light->Name = SceneNameStore(name);
    light->Kind = KIND_LIGHT;
    light->Position = V3(x, y, z);
    light->Color0 = V3(r, g, b);
    SceneListPush(&LightList, light);
    return light;
}

SceneObject* makesphere(const char* name, double cx, double cy, double cz, double radius, int isBound, int32_t group)
{
    SceneObject* sphere = SceneObjectAlloc();
    if (!sphere) return nullptr;
    sphere->Name = SceneNameStore(name);
    sphere->Kind = KIND_SPHERE;
    // Z changes sign between the scene frame and the internal frame. The box points below use the
    // same -cz, so the box and the sphere agree.
    sphere->Center = V3(cx, cy, -cz);
    sphere->Radius = radius;
    sphere->RadiusSquared = radius * radius;
    sphere->Group = group;
    sphere->Intersect = SphereIntersect;
    sphere->ColorAt = SphereColor;
    sphere->Normal = SphereNormal;
    sphere->Describe = DescribeSphere;
    // A bound goes on its own list and returns before the box is touched; otherwise it would
    // enlarge the very group it encloses. It also gets no ListIndex and is not counted in
    // ObjectCount.
    if (isBound) {
        SceneListPush(&BoundList, sphere);
        return sphere;
    }
    PushObject(sphere);
    // The six axis extremes are enough to box a sphere. Centre (1, 0, 2) with radius 3 spans X -2
    // to 4, Y -3 to 3 and Z -5 to 1.
    GroupBoxAdd(cx + radius, cy, -cz);
    GroupBoxAdd(cx - radius, cy, -cz);
    GroupBoxAdd(cx, cy + radius, -cz);
    GroupBoxAdd(cx, cy - radius, -cz);
    GroupBoxAdd(cx, cy, -cz + radius);
    GroupBoxAdd(cx, cy, -cz - radius);
    return sphere;
}

static int SamePoint(Vec3 a, Vec3 b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z; }

// Face normal from scene-frame corners, then turned into the internal frame.
static Vec3 FaceNormalOf(Vec3 p, Vec3 q, Vec3 r)
{
    Vec3 e1 = V3Normalize(V3Sub(q, p));
    Vec3 e2 = V3Normalize(V3Sub(r, p));
    Vec3 n = V3Normalize(V3Cross(e1, e2));
    n.Z = -n.Z;
    return n;
}

// The corner work shared by rects and triangles; null for two equal corners.
static SceneObject* MakeFlat(const char* name, Vec3 p, Vec3 q, Vec3 r, int32_t solid, int32_t group)
{
    // Tested before allocation, so a refused shape leaves the list, the count and the group box as
    // they were.
    if (SamePoint(p, q) || SamePoint(p, r) || SamePoint(q, r)) return nullptr;
    SceneObject* flat = SceneObjectAlloc();
    if (!flat) return nullptr;
    flat->Name = SceneNameStore(name);
    flat->Group = group;
    flat->Solid = solid;
    Vec3 corners[3] = {p, q, r};
    for (Vec3& c : corners) {
        GroupBoxAdd(c.X, c.Y, -c.Z);
        c.Z = -c.Z;
    }
    flat->Vertex0 = corners[0];
    flat->Vertex1 = corners[1];
    flat->Vertex2 = corners[2];
    // Uses the scene-frame p, q, r and not the mirrored corners. Mirroring reverses the winding,
    // so a cross product of the mirrored corners would point the opposite way. For (0,0,0),
    // (1,0,0), (0,1,0) the cross product is (0,0,1) and the stored normal (0,0,-1).
    flat->FaceNormal = FaceNormalOf(p, q, r);
    PushObject(flat);
    return flat;
}

SceneObject* makerect(const char* name, Vec3 p, Vec3 q, Vec3 r, int32_t solid, int32_t group, double rx, double ry,
                      double rz)
{
    SceneObject* rect = MakeFlat(name, p, q, r, solid, group);
    if (!rect) return nullptr;
    rect->Kind = KIND_RECT;
    rect->Intersect = RectIntersect;
    rect->ColorAt = RectColor;
    rect->Normal = RectNormal;
    rect->Describe = [](SceneObject*) { TraceDiscard("rect"); };
    rect->MapRotation = V3(rx, ry, rz);
    return rect;
}

SceneObject* maketriangle(const char* name, Vec3 p, Vec3 q, Vec3 r, Vec3 np, Vec3 nq, Vec3 nr, int32_t solid,
                          int32_t group)
{
    // MakeFlat makes the same test, but doing it here first means a null from MakeFlat can only be
    // a failed allocation, which keeps the message below true.
    if (SamePoint(p, q) || SamePoint(p, r) || SamePoint(q, r)) return nullptr;
    SceneObject* tri = MakeFlat(name, p, q, r, solid, group);
    if (!tri) {
        TraceDiscard("no memory for maketriangle()");
        return nullptr;
    }
    tri->Kind = KIND_TRIANGLE;
    tri->Intersect = TriIntersect;
    tri->ColorAt = TriColor;
    tri->Normal = TriNormal;
    // Smoothing needs all three corner normals; if one is zero, none is stored and Smooth is left
    // alone.
    if (IsNonZeroVector(np.X, np.Y, np.Z) && IsNonZeroVector(nq.X, nq.Y, nq.Z) && IsNonZeroVector(nr.X, nr.Y, nr.Z)) {
        tri->VertexNormal0 = V3Normalize(np);
        tri->VertexNormal1 = V3Normalize(nq);
        tri->VertexNormal2 = V3Normalize(nr);
        tri->Smooth = 1;
    }
    return tri;
}

void ApplySurface(SceneObject* o, const SurfaceTrait* t)
{
    o->Color0 = t->Color[0];
    o->Color1 = t->Color[1];
    o->Color2 = t->Color[2];
    o->Color3 = t->Color[3];
    o->Color4 = t->Color[4];
    o->Color5 = t->Color[5];
    o->Ambient = t->Ambient;
    o->Diffuse = t->Diffuse;
    o->Brilliance = t->Brilliance;
    o->Specular = t->Specular;
    o->Roughness = t->Roughness;
    o->Reflectivity = t->Reflectivity;
    o->Transparency = t->Transparency;
    o->RefractionIndex = t->Refraction;
    o->Translucency = t->Translucency;
    o->Metal = t->Metal;
    o->Rotation = t->Rotation;
    o->ImageScale = V3(t->ImageScale[0], t->ImageScale[1], t->ImageScale[2]);
    o->BumpScale = V3(t->BumpScale[0], t->BumpScale[1], t->BumpScale[2]);
    o->BumpDrama = t->BumpDrama;
    o->SpinX = t->SpinX;
    o->SpinY = t->SpinY;
    o->SpinZ = t->SpinZ;
    o->HasImageMap = t->HasImageMap;
    o->ImageMapName = SceneNameStore(t->ImageMapName);
    o->HasBumpMap = t->HasBumpMap;
    o->BumpMapName = SceneNameStore(t->BumpMapName);
    // Only the map names are set at this point; both image pointers start out null.
    o->ImageMap = nullptr;
    o->BumpMap = nullptr;
    // The frame is held by pointer and not copied, so it must outlive the object. Objects without
    // a frame all share DefaultAxis, and a change to it reaches each of them.
    o->Axis = t->Axis ? t->Axis : &DefaultAxis;
    o->TileU = t->TileU;
    o->TileV = t->TileV;
    o->BumpTileU = t->BumpTileU;
    o->BumpTileV = t->BumpTileV;
    o->LightSource = t->LightSource;
    o->AmbientThreshold = t->AmbientThreshold;
    o->Texture = t->Texture;
    o->Texture2 = t->Texture2;
    o->UvTexture = t->UvTexture;
    o->BlendMap = t->BlendMap;
}

// Min, Max, GroupCenter and GroupHalfExtent keep the old group's values until the next
// GroupBoxAdd. Moving the group number on here keeps a new box and a new group in step.
void GroupBoxReset(void)
{
    GroupBox.Empty = 1;
    CurrentBoundGroup++;
}

void GroupBoxAdd(double x, double y, double z)
{
    ExtentAdd(x, y, z);
    if (GroupBox.Empty) {
        GroupBox.Min = GroupBox.Max = V3(x, y, z);
        GroupBox.Empty = 0;
    } else {
        GroupBox.Min = V3(fmin(GroupBox.Min.X, x), fmin(GroupBox.Min.Y, y), fmin(GroupBox.Min.Z, z));
        GroupBox.Max = V3(fmax(GroupBox.Max.X, x), fmax(GroupBox.Max.Y, y), fmax(GroupBox.Max.Z, z));
    }
    // The half extent is the longest half side, not the distance to a corner. A box from (0,0,0)
    // to (4,2,6) has centre (2,1,3) and half extent 3.
    Vec3 half = V3Scale(V3Sub(GroupBox.Max, GroupBox.Min), 0.5);
    GroupCenter = V3Add(GroupBox.Min, half);
    Vec3 reach = V3Sub(GroupBox.Max, GroupCenter);
    GroupHalfExtent = fmax(reach.X, fmax(reach.Y, reach.Z));
}

void ExtentBegin(double cx, double cy, double cz)
{
    ExtentTracker.Centre = V3(cx, cy, cz);
    ExtentTracker.Reach = V3(0, 0, 0);
    // A tiny non-zero extent stands until the first ExtentAdd, which recomputes it from Reach.
    ExtentTracker.Extent = 1e-9;
}

// Reach is the largest distance from the fixed centre along each axis, whichever side the point
// lies on. With centre (1,0,0), the point (4,2,-5) gives reach (3,2,5) and extent 5.
void ExtentAdd(double x, double y, double z)
{
    Vec3& r = ExtentTracker.Reach;
    r.X = fmax(r.X, fabs(x - ExtentTracker.Centre.X));
    r.Y = fmax(r.Y, fabs(y - ExtentTracker.Centre.Y));
    r.Z = fmax(r.Z, fabs(z - ExtentTracker.Centre.Z));
    ExtentTracker.Extent = fmax(r.X, fmax(r.Y, r.Z));
}

// Walks the whole object list once for each bound, so the cost is bounds times objects. Members
// keep ObjectList order, newest first. An object has a single NextMember, so two bounds with the
// same group number share one identical chain.
void LinkBoundMembers(void)
{
    for (SceneObject* bound = BoundList; bound; bound = bound->Next) {
        SceneObject* last = nullptr;
        bound->FirstMember = nullptr;
        for (SceneObject* o = ObjectList; o; o = o->Next) {
            if (o->Group != bound->Group) continue;
            if (last) last->NextMember = o;
            else bound->FirstMember = o;
            last = o;
        }
        // Ends the chain explicitly, since the last member may still hold a link from an earlier
        // run.
        if (last) last->NextMember = nullptr;
    }
}

int IsNonZeroVector(double x, double y, double z) { return (x == 0.0 && y == 0.0 && z == 0.0) ? 0 : 1; }

// Turns about Z, then X, then Y, each step working on the result of the one before.
// RotateXYDegrees leaves its answer in the globals RotatedX and RotatedY, so both must be copied
// out before the next call. The pair passed decides the plane: for the X turn, Z takes the first
// place and Y the second.
void RotateVectorZXY(Vec3* v, double ax, double ay, double az)
{
    RotateXYDegrees((float)az, v->X, v->Y);
    v->X = RotatedX;
    v->Y = RotatedY;
    RotateXYDegrees((float)ax, v->Z, v->Y);
    v->Z = RotatedX;
    v->Y = RotatedY;
    RotateXYDegrees((float)ay, v->X, v->Z);
    v->X = RotatedX;
    v->Z = RotatedY;
}

// Undoes RotateVectorZXY by taking the same planes in reverse order with negated angles. A change
// to the order or pairing in one must be mirrored in the other.
void UnrotateVectorZXY(Vec3* v, double ax, double ay, double az)
{
    RotateXYDegrees((float)-ay, v->X, v->Z);
    v->X = RotatedX;
    v->Z = RotatedY;
    RotateXYDegrees((float)-ax, v->Z, v->Y);
    v->Z = RotatedX;
    v->Y = RotatedY;
    RotateXYDegrees((float)-az, v->X, v->Y);
    v->X = RotatedX;
    v->Y = RotatedY;
}

// Uses acos(x) = atan(-x / sqrt(1 - x*x)) + pi/2, where 2 * atan(1) is pi/2. For x = 0.5 that is
// -pi/6 + pi/2 = pi/3. At x = 1 or -1 the division gives an infinity and the result is 0 or pi;
// beyond that range it is NaN.
double ArcCos(double x) { return atan(-x / sqrt(1.0 - x * x)) + 2.0 * atan(1.0); }

float PolarAngle(float x, float z)
{
    // Without this, atan2f would return pi or -pi for an origin whose x is negative zero.
    if (x == 0.0f && z == 0.0f) return 0.0f;
    float angle = atan2f(z, x);
    // atan2 gives -pi for (negative x, -0); the angle lies in (-pi, pi].
    if (angle <= -PiSingle) angle = PiSingle;
    return angle;
}

void DescribeSurface(SceneObject* o)
{
    printf("Surface Attributes:\n");
    printf(" Object's Color: Red=%g, Green=%g, Blue=%g\n", o->Color0.X, o->Color0.Y, o->Color0.Z);
    printf(" Ambient=%g, Diffuse=%g, Brilliance=%g, Specular=%g, Roughness=%g\n", o->Ambient, o->Diffuse,
           o->Brilliance, o->Specular, o->Roughness);
    printf(" Reflectivity=%g\n", o->Reflectivity);
}

void DescribeSphere(SceneObject* o)
{
    printf("\n\nSphere centered at <X=%g,Y=%g,Z=%g> with radius of %g\n", o->Center.X, o->Center.Y, o->Center.Z,
           o->Radius);
    DescribeSurface(o);
}

// Returns 0 for a line and 1 at the end of the file or when a line is too long. A last line
// without a newline still returns 0, and the next call returns 1.
int ReadRawLine(char* buffer, FILE* file)
{
    int32_t counted = 0, stored = 0;
    for (;;) {
        int c = fgetc(file);
        if (c == EOF) {
            buffer[stored] = 0;
            return counted == 0 ? 1 : 0;
        }
        if (c == '\n') {
            buffer[stored] = 0;
            return 0;
        }
        counted++;
        // Carriage returns are dropped from the text but count towards the limit.
        if (c != '\r') buffer[stored++] = (char)c;
        // The 241st character stops the read with the rest of the line still unread. Up to 241
        // characters and the NUL may have been stored, so the buffer needs at least 242 bytes.
        if (counted > 240) {
            buffer[stored] = 0;
            return 1;
        }
    }
}
