// Ray casting: the pinhole camera, the nearest-hit search, shading with shadows, reflection
// and refraction through a stack of entered objects, and writing results into the target.
#pragma once
#include <cstdint>

#include "scene3d/scene.h"

enum { RAY_INSIDE_MAX = 32 };

struct Ray {
    Vec3 Origin;
    Vec3 Direction;      // unit length
    int32_t InsideTop;   // innermost entry of Inside, -1 outside everything
    int32_t RayId;
    SceneObject* Inside[RAY_INSIDE_MAX];   // entered transparent objects, outermost first
};

struct RayColor {
    double R, G, B;
    double Coverage;     // 1 when the ray hit an object
};

struct CameraBasis {
    Vec3 Eye, Forward, Up, Right;
};

// ---- Render state, one render at a time ----
extern int32_t TraceWidth, TraceHeight;
extern uint8_t* TracePixels;          // 4 bytes a pixel, rows of TraceWidth
extern uint32_t TraceDepth;           // reflection nesting
extern uint32_t RefractionNesting;
extern uint32_t MaxTraceDepth;
extern int32_t NextRayId;
extern double HitU, HitV;             // barycentric coordinates of the accepted hit
extern double IntersectU, IntersectV; // written by every triangle and rect test
extern float* DepthBuffer;            // TraceWidth x TraceHeight, may be null
extern CameraBasis Camera;
extern int32_t RayTraceAntialias;     // 0..4: 1, 4, 9, 16 or 25 samples a pixel
extern int32_t RayTraceRecursion;     // 0..16
extern int32_t ShadowOctree;          // 1: shadow rays take candidates from the octree (tests set 0)
extern void (*TraceRayHook)(const Ray* ray);   // sees every traced ray (tests)

void CameraUpdate(void);
void PrimaryRay(double x, double y, Ray* ray);
double Trace(Ray* ray, RayColor* color);
double TraceOctree(Ray* ray, RayColor* color);
void Shade(SceneObject* object, Ray* ray, Vec3 normal, Vec3 point, RayColor* color);
double LightRay(SceneObject* light, Vec3 point, Ray* ray);
Vec3 LightTransmission(SceneObject* light, Ray* ray, double distance);
void Refract(SceneObject* object, Ray* ray, Vec3 normal, Vec3 point, RayColor* color, double transparency, Vec3 surface,
             Vec3 lit);
void PutTracedPixel(const RayColor* color, int32_t x, int32_t y);
void PutAveragedPixel(const RayColor* sum, int32_t x, int32_t y, int32_t k, int32_t n);
// Traces the parsed scene into TracePixels. 0 done, 1 stopped by the user.
int RenderScene(void);

void RayCastReset(void);
