// The ray tracer's scene: one record type for renderable objects, the bound spheres that
// group them and the lights, kept on three lists for exactly one trace. Geometry is held in
// the internal frame, the scene file's frame with z negated.
#pragma once
#include <cstdint>
#include <cstdio>

#include "scene3d/vec3.h"

struct ImageRecord;
struct SceneObject;
struct Ray;

// Distances along a ray: hits nearer than this are ignored; this one means "no hit".
const double SceneMinHit = 0.001;
const double SceneNoHit = 1e10;

// The pi values of the tracer's routines, each where its routine uses it.
const double PiCrease = 3.141926265397938;    // the smoothing crease angle
const float PiSingle = 3.1415927f;            // PolarAngle, SphereMapUV, RenderScene
const double PiTexture = 3.141592654;         // procedural textures

enum ObjectKind { KIND_LIGHT = 1, KIND_SPHERE = 2, KIND_TRIANGLE = 4, KIND_RECT = 5 };

// A procedural texture choice: selector (0 = none) and its three parameters.
struct TextureBlock {
    int32_t Kind;
    float P1, P2, P3;
};

// A texture reference frame of the scene language; the renderer reads Origin and Scale.
struct AxisFrame {
    Vec3 Origin;
    Vec3 Centre;
    double Scale;
    char Name[256];
};

typedef double (*IntersectFn)(SceneObject* object, const Ray* ray);
// Surface colour at a hit: may bend the normal; writes the transparency and the colour.
typedef void (*ColorAtFn)(SceneObject* object, const Ray* ray, Vec3* normal, Vec3 point, float* transparency,
                          Vec3* color);
typedef Vec3 (*NormalFn)(SceneObject* object, Vec3 point);
typedef void (*DescribeFn)(SceneObject* object);

// One object, bound or light, from the pools of SceneObjectAlloc (zero-filled). No file holds
// it; the long names live out of line in the scene's name store.
struct SceneObject {
    SceneObject* Next;
    SceneObject* NextMember;
    double BoxMinX, BoxMaxX, BoxMinY, BoxMaxY, BoxMinZ, BoxMaxZ;
    int32_t Group;
    int32_t RayId;         // last ray for which the object became the nearest hit
    int32_t Kind;          // ObjectKind
    int32_t ListIndex;     // position on ObjectList, newest first (shadow rays keep list order)
    const char* Name;
    IntersectFn Intersect;
    ColorAtFn ColorAt;
    NormalFn Normal;
    DescribeFn Describe;
    Vec3 Color0, Color1, Color2, Color3, Color4, Color5;
    double Ambient, Diffuse, Brilliance, Specular, Roughness, Reflectivity;
    double Transparency;
    double RefractionIndex;
    double Translucency;
    int32_t Metal;
    Vec3 Rotation;
    Vec3 ImageScale;
    Vec3 BumpScale;
    float BumpDrama;
    int32_t SpinX, SpinY, SpinZ;
    int32_t HasImageMap;
    ImageRecord* ImageMap;
    const char* ImageMapName;
    int32_t HasBumpMap;
    ImageRecord* BumpMap;
    float* BumpGradX;
    float* BumpGradY;
    const char* BumpMapName;
    AxisFrame* Axis;
    float TileU, TileV, BumpTileU, BumpTileV;
    int32_t LightSource;
    float AmbientThreshold;
    TextureBlock Texture, Texture2, UvTexture, BlendMap;
    int32_t TestedRayId;   // last ray that tested the object (a non-winner tests the same again)
    // Kind-dependent geometry.
    Vec3 Position;                                  // light
    Vec3 Center;                                    // sphere, bound
    double Radius, RadiusSquared;
    SceneObject* FirstMember;                       // bound
    Vec3 Vertex0, Vertex1, Vertex2;                 // triangle, rect
    Vec3 VertexNormal0, VertexNormal1, VertexNormal2;
    Vec3 FaceNormal;
    Vec3 MapRotation;                               // rect
    int32_t Solid;
    int32_t Smooth;
};

// The attributes the scene language copies into an object (ApplySurface's trait).
struct SurfaceTrait {
    Vec3 Color[6];
    double Ambient, Diffuse, Brilliance, Specular, Roughness, Reflectivity;
    double Transparency, Refraction, Translucency;
    int32_t Metal;
    Vec3 Rotation;
    float ImageScale[3];
    float BumpScale[3];
    float BumpDrama;
    int32_t SpinX, SpinY, SpinZ;
    int32_t HasImageMap, HasBumpMap;
    const char* ImageMapName;
    const char* BumpMapName;
    AxisFrame* Axis;
    float TileU, TileV, BumpTileU, BumpTileV;
    int32_t LightSource;
    float AmbientThreshold;
    TextureBlock Texture, Texture2, UvTexture, BlendMap;
};

// ---- Scene lists and globals ----
extern SceneObject* ObjectList;   // renderable objects, newest first
extern SceneObject* BoundList;    // bound spheres, newest first
extern SceneObject* LightList;    // lights, newest first
extern int32_t ObjectCount;       // records on ObjectList

struct GroupBoxRecord {
    int32_t Empty;
    Vec3 Min, Max;
};
extern GroupBoxRecord GroupBox;
extern Vec3 GroupCenter;
extern double GroupHalfExtent;

struct ExtentTrackerRecord {
    Vec3 Centre;
    Vec3 Reach;       // largest |coordinate - centre| per axis
    double Extent;    // the largest of the three; 1e-9 before any point
};
extern ExtentTrackerRecord ExtentTracker;
extern double BoundRadiusFactor;

extern AxisFrame DefaultAxis;

// Scene-wide values of one trace.
extern float CameraEye[3];
extern double CameraTarget[3];
extern double AmbientIndex;
extern int32_t DepthMapMode;
extern float DepthMapNear, DepthMapFar;

// ---- Makers ----
void SceneListPush(SceneObject** head, SceneObject* record);
SceneObject* makelight(const char* name, double x, double y, double z, double r, double g, double b);
SceneObject* makesphere(const char* name, double cx, double cy, double cz, double radius, int isBound, int32_t group);
SceneObject* makerect(const char* name, Vec3 p, Vec3 q, Vec3 r, int32_t solid, int32_t group, double rx, double ry,
                      double rz);
SceneObject* maketriangle(const char* name, Vec3 p, Vec3 q, Vec3 r, Vec3 np, Vec3 nq, Vec3 nr, int32_t solid,
                          int32_t group);
void ApplySurface(SceneObject* object, const SurfaceTrait* trait);

void GroupBoxReset(void);
void GroupBoxAdd(double x, double y, double z);
void ExtentBegin(double cx, double cy, double cz);
void ExtentAdd(double x, double y, double z);
void LinkBoundMembers(void);
// Vertex normals of every triangle of the solid from the face normals around each vertex.
void SmoothTriangles(int32_t solid);
// 1: smoothing finds neighbours through a vertex hash; 0: by scanning the list (tests).
extern int32_t SmoothUseIndex;
// buffer: 242 bytes. 0 a line was read, 1 end of file or an over-long line.
int ReadRawLine(char* buffer, FILE* file);

int IsNonZeroVector(double x, double y, double z);
void RotateVectorZXY(Vec3* v, double ax, double ay, double az);
void UnrotateVectorZXY(Vec3* v, double ax, double ay, double az);
double ArcCos(double x);
float PolarAngle(float x, float z);

void DescribeSphere(SceneObject* object);
void DescribeSurface(SceneObject* object);

// Puts the lists, group box, extent and camera values back to start-up (tests).
void SceneModelReset(void);
