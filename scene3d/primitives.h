// The renderable kinds' geometric and colour methods. Each kind lives in its own file behind
// the {intersect, colour, normal} slots of its records; a distance of 0 always means a miss.
#pragma once
#include <cmath>

#include "scene3d/scene.h"

// The barycentric ray-triangle test: 1 and t, u, v on a hit (both faces count).
int TriangleHitTest(Vec3 origin, Vec3 direction, Vec3 p, Vec3 q, Vec3 r, double* t, double* u, double* v);
// The same test on the corner p and the edges e1 = q - p, e2 = r - p, made once per triangle
// by the box tree; the sums are those of TriangleHitTest, so the hits are bit for bit the same.
inline int TriangleEdgeHit(Vec3 origin, Vec3 direction, Vec3 p, Vec3 e1, Vec3 e2, double* t, double* u, double* v)
{
    Vec3 pv = V3Cross(direction, e2);
    double det = V3Dot(e1, pv);
    if (!(det <= -1e-6 || det >= 1e-6)) return 0;   // parallel to the plane (or NaN)
    Vec3 tv = V3Sub(origin, p);
    double uu = V3Dot(tv, pv) / det;
    if (!(uu >= 0.0 && uu <= 1.0)) return 0;
    Vec3 qv = V3Cross(tv, e1);
    double vv = V3Dot(direction, qv) / det;
    if (!(vv >= 0.0 && uu + vv <= 1.0)) return 0;
    *t = V3Dot(e2, qv) / det;
    *u = uu;
    *v = vv;
    return 1;
}
// The nearer root of a sphere's quadratic above the threshold (the far one from inside), or 0.
inline double SphereHitDistance(Vec3 origin, Vec3 direction, Vec3 center, double radiusSquared)
{
    Vec3 oc = V3Sub(origin, center);
    double b = 2.0 * V3Dot(oc, direction);
    double c = V3Dot(oc, oc) - radiusSquared;
    double disc = b * b - 4.0 * c;
    if (!(disc > SceneMinHit)) return 0.0;   // grazing rays miss
    double root = sqrt(disc);
    double t1 = (-b - root) / 2.0;
    if (t1 > SceneMinHit) return t1;
    double t2 = (-b + root) / 2.0;
    return t2 > SceneMinHit ? t2 : 0.0;   // from inside: the far wall
}
// The same test that accepts only the parallelogram of the two half edges.
int ParallelogramHit(Vec3 origin, Vec3 direction, Vec3 p, Vec3 q, Vec3 r, double* t, double* u, double* v);

double SphereIntersect(SceneObject* object, const Ray* ray);
Vec3 SphereNormal(SceneObject* object, Vec3 point);
void SphereColor(SceneObject* object, const Ray* ray, Vec3* normal, Vec3 point, float* transparency, Vec3* color);

double TriIntersect(SceneObject* object, const Ray* ray);
Vec3 TriNormal(SceneObject* object, Vec3 point);
void TriColor(SceneObject* object, const Ray* ray, Vec3* normal, Vec3 point, float* transparency, Vec3* color);

double RectIntersect(SceneObject* object, const Ray* ray);
Vec3 RectNormal(SceneObject* object, Vec3 point);
void RectColor(SceneObject* object, const Ray* ray, Vec3* normal, Vec3 point, float* transparency, Vec3* color);

// ---- Shared by the colour methods ----
// Bilinear blend of the four pixels around (px, py) of a locked image, / 255. clampEdges:
// neighbours past the last column or row are that column or row, else the first.
void SampleImageMap(const ImageRecord* image, double px, double py, int clampEdges, double rgba[4]);
// The 3 x 3 weighted sum of a gradient plane around (px, py), wrapping at the edges.
double GradientAt(const float* plane, int32_t width, int32_t height, double px, double py);
// Bends the normal by the bump map's gradient at (px, py); the rotation of g is the caller's.
void BumpStep(const SceneObject* object, double px, double py, Vec3* normal, Vec3 angles, int negateZ);
void SphereMapUV(float x, float y, float z, float* u, float* v);
// A point relative to the object's texture frame, z negated and turned back by its rotation.
Vec3 TextureLocalPoint(const SceneObject* object, Vec3 point);
