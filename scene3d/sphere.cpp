// Spheres: the quadratic hit test, the radial normal, and the surface colour mapped by
// longitude and height around the centre, with procedural or image textures and bump maps.
#include <cmath>

#include "core/image.h"
#include "ops/geometry/planerotation.h"
#include "ops/animclock.h"
#include "scene3d/primitives.h"
#include "scene3d/raycast.h"
#include "scene3d/textures.h"

// Gives a sphere's hit distance, its normal and its surface colour. SphereColor starts from the
// plain colour, lets a procedural texture or, failing that, an image map replace it, then bends
// the caller's normal with the bump map and UvTexture. Colour and bump lookups use the offset from
// the centre, scaled by the radius and turned by RotateLocal, so patterns follow the sphere's
// rotation and spin.
double SphereIntersect(SceneObject* s, const Ray* ray)
{
    return SphereHitDistance(ray->Origin, ray->Direction, s->Center, s->RadiusSquared);
}

Vec3 SphereNormal(SceneObject* s, Vec3 point) { return V3Normalize(V3Sub(point, s->Center)); }

// Turns a local point by the sphere's rotation plus the frame angle on the spinning axes.
static Vec3 RotateLocal(const SceneObject* s, Vec3 p, float frameAngle)
{
    RotateXYDegrees((float)(s->Rotation.X + (s->SpinX ? frameAngle : 0.0f)), p.Z, p.Y);
    p.Z = RotatedX;
    p.Y = RotatedY;
    RotateXYDegrees((float)(s->Rotation.Y + (s->SpinY ? frameAngle : 0.0f)), p.X, p.Z);
    p.X = RotatedX;
    p.Z = RotatedY;
    RotateXYDegrees((float)(s->Rotation.Z + (s->SpinZ ? frameAngle : 0.0f)), p.X, p.Y);
    p.X = RotatedX;
    p.Y = RotatedY;
    return p;
}

static double Clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

void SphereColor(SceneObject* s, const Ray*, Vec3* normal, Vec3 point, float* transparency, Vec3* color)
{
    *color = s->Color0;
    *transparency = (float)s->Transparency;
    // Frame 9 of a count of 36 gives 90 degrees.
    float frameAngle = (float)(360.0 / SceneFrameCount()) * (float)SceneFrameIndex();
    Vec3 offset = V3Sub(point, s->Center);
    double u = 0.0, v = 0.0;
    int mapped = 0;
    if (s->Texture.Kind) {
        Vec3 p = RotateLocal(s, V3Scale(offset, 1.0 / s->Radius), frameAngle);
        TextureColor(color, s->Color0, s->Color1, s->Color2, s->Texture, V3(p.X, -p.Y, p.Z), 1);
    } else if (s->HasImageMap && s->ImageMap) {
        // Dividing by the diameter puts surface heights in -0.5..0.5, so v below runs from 0 at
        // the top to 1 at the bottom.
        Vec3 p = RotateLocal(s, V3Scale(offset, 1.0 / (2.0 * s->Radius)), frameAngle);
        float fu, fv;
        v = 0.5 - p.Y;
        // Only the longitude fu is used. It depends on X and Z alone, so v stays linear in height.
        SphereMapUV((float)p.X, (float)v, (float)p.Z, &fu, &fv);
        u = fu + 0.5;
        // The half-turn shift wraps: fu 0.75 becomes 1.25, then 0.25.
        if (u > 1.0) u -= 1.0;
        u = Clamp01(u);
        v = Clamp01(v);
        mapped = 1;
        const ImageRecord* map = s->ImageMap;
        double rgba[4];
        SampleImageMap(map, u * (map->Width - 1), v * (map->Height - 1), 0, rgba);
        *color = V3(rgba[0], rgba[1], rgba[2]);
        if (map->HasAlpha) *transparency = (float)(1.0 - rgba[3]);
    }
    if (s->HasBumpMap && s->BumpMap) {
        Vec3 p = RotateLocal(s, V3Scale(offset, 1.0 / (2.0 * s->Radius)), frameAngle);
        // After an image map, its u and v are reused so the bumps line up with the picture.
        if (!mapped) {
            u = Clamp01(PolarAngle((float)p.X, (float)p.Z) / 6.2831855f + 0.5);
            v = Clamp01(0.5 - p.Y);
        }
        const ImageRecord* bump = s->BumpMap;
        Vec3 angles = V3(180.0 * p.X / s->Radius, 180.0 * v / s->Radius, 180.0 * p.Z / s->Radius);
        // At u = 1 the column is Width - 2, so the right-hand neighbour is the last column and
        // does not wrap.
        BumpStep(s, u * (bump->Width - 2), v * (bump->Height - 2), normal, angles, 1);
    }
    if (s->UvTexture.Kind) NormalTexture(normal, s->Rotation, s->UvTexture, V3Scale(offset, 1.0 / (2.0 * s->Radius)), 1);
}
