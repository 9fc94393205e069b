// Triangles: the barycentric ray-triangle test, face or interpolated vertex normals, and the
// surface colour blended over the corners or mapped by the barycentric coordinates.
#include <cmath>

#include "core/image.h"
#include "scene3d/primitives.h"
#include "scene3d/raycast.h"
#include "scene3d/textures.h"

// Finds where a ray meets a triangle and works out the normal and colour there. TriIntersect
// leaves its barycentric pair in IntersectU and IntersectV, but TriNormal and TriColor read HitU
// and HitV, so those must hold the pair of the hit being shaded before either is called.
int TriangleHitTest(Vec3 origin, Vec3 direction, Vec3 p, Vec3 q, Vec3 r, double* t, double* u, double* v)
{
    return TriangleEdgeHit(origin, direction, p, V3Sub(q, p), V3Sub(r, p), t, u, v);
}

// 0.0 means a miss, which leaves IntersectU and IntersectV at their earlier values.
double TriIntersect(SceneObject* tri, const Ray* ray)
{
    double t, u, v;
    if (!TriangleHitTest(ray->Origin, ray->Direction, tri->Vertex0, tri->Vertex1, tri->Vertex2, &t, &u, &v)) return 0.0;
    IntersectU = u;
    IntersectV = v;
    return t;
}

Vec3 TriNormal(SceneObject* tri, Vec3)
{
    if (!tri->Smooth) return tri->FaceNormal;
    // HitU = HitV = 0.25 weighs the corners 0.5, 0.25 and 0.25. Blended unit normals come out
    // shorter than one, hence the normalising.
    Vec3 n = V3Add(V3Add(V3Scale(tri->VertexNormal0, 1.0 - HitU - HitV), V3Scale(tri->VertexNormal1, HitU)),
                   V3Scale(tri->VertexNormal2, HitV));
    return V3Normalize(n);
}

// A point relative to the texture frame, turned back by the object's rotation.
Vec3 TextureLocalPoint(const SceneObject* object, Vec3 point)
{
    Vec3 local = V3Sub(point, object->Axis->Origin);
    local.Z = -local.Z;
    UnrotateVectorZXY(&local, object->Rotation.X, object->Rotation.Y, object->Rotation.Z);
    return local;
}

void TriColor(SceneObject* tri, const Ray*, Vec3* normal, Vec3 point, float* transparency, Vec3* color)
{
    *color = tri->Color0;
    *transparency = (float)tri->Transparency;
    // V is turned over, so HitV = 1 reads row 0 of the map.
    double u = HitU, v = 1.0 - HitV;
    if (tri->Texture.Kind) {
        TextureColor(color, tri->Color0, tri->Color1, tri->Color2, tri->Texture, TextureLocalPoint(tri, point), 1);
    } else if (!tri->HasImageMap || !tri->ImageMap) {
        *color = V3Add(V3Add(V3Scale(tri->Color0, 1.0 - HitU - HitV), V3Scale(tri->Color1, HitU)),
                       V3Scale(tri->Color2, HitV));
    } else {
        if (tri->ImageScale.X != 1.0) u /= tri->ImageScale.X;
        if (tri->ImageScale.Y != 1.0) v /= tri->ImageScale.Y;
        if (u >= 0.0 && u <= 1.0 && v >= 0.0 && v <= 1.0) {
            const ImageRecord* map = tri->ImageMap;
            double rgba[4];
            // A map 100 wide is sampled up to 98, so the next pixel is still inside.
            SampleImageMap(map, u * (map->Width - 2), v * (map->Height - 2), 1, rgba);
            *color = V3(rgba[0], rgba[1], rgba[2]);
            if (map->HasAlpha) *transparency = (float)(1.0 - rgba[3]);
        }
    }
    if (tri->HasBumpMap && tri->BumpMap) {
        // Both coordinates start again from the hit because the colour map may have scaled u and
        // v.
        u = HitU / tri->BumpScale.X;
        v = (1.0 - HitV) / tri->BumpScale.Y;
        if (u >= 0.0 && u <= 1.0 && v >= 0.0 && v <= 1.0) {
            const ImageRecord* bump = tri->BumpMap;
            BumpStep(tri, u * (bump->Width - 2), v * (bump->Height - 2), normal, tri->MapRotation, 0);
        }
    }
}
