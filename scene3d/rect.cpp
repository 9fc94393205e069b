// Rects: the parallelogram of a corner and two half edges, hit through the triangle test on
// the doubled edges; colour by the two sides with centring, scaling and tiling, and a second
// texture blended in by a weight map.
#include <cmath>

#include "core/image.h"
#include "scene3d/primitives.h"
#include "scene3d/raycast.h"
#include "scene3d/textures.h"

// The vertices span the doubled edges, so the rect is the part of the triangle where neither
// coordinate passes 0.5. Its far corner (0.5, 0.5) lies just on the triangle's slanted side, while
// (0.6, 0.2) is in the triangle but off the rect. The outputs are written only on a hit.
int ParallelogramHit(Vec3 origin, Vec3 direction, Vec3 p, Vec3 q, Vec3 r, double* t, double* u, double* v)
{
    double tt, uu, vv;
    if (!TriangleHitTest(origin, direction, p, q, r, &tt, &uu, &vv)) return 0;
    if (uu > 0.5 || vv > 0.5) return 0;
    *t = tt;
    *u = uu;
    *v = vv;
    return 1;
}

double RectIntersect(SceneObject* rect, const Ray* ray)
{
    double t, u, v;
    if (!ParallelogramHit(ray->Origin, ray->Direction, rect->Vertex0, rect->Vertex1, rect->Vertex2, &t, &u, &v))
        return 0.0;
    // A later hit on another rect overwrites this pair, so RectColor reads HitU and HitV instead.
    IntersectU = u;
    IntersectV = v;
    return t;
}

Vec3 RectNormal(SceneObject* rect, Vec3) { return rect->FaceNormal; }

// The repeat of a coordinate in -0.5..0.5 over tile copies.
static double Tile(double c, float tiles)
{
    // With 2 tiles, 0.25 becomes 1.5, whose fraction 0.5 gives 0, the middle of the second copy.
    // With a whole tile count the edge 0.5 wraps round to -0.5.
    double t = (c + 0.5) * tiles;
    return (t - trunc(t)) - 0.5;
}

void RectColor(SceneObject* rect, const Ray*, Vec3* normal, Vec3 point, float* transparency, Vec3* color)
{
    *color = rect->Color0;
    *transparency = (float)rect->Transparency;
    // Hit coordinates of 0..0.5 become -0.5..0.5 with v turned over: HitV 0 gives 0.5 and HitV 0.5
    // gives -0.5.
    double ur = 2.0 * HitU - 0.5, vr = 0.5 - 2.0 * HitV;
    if (rect->Texture.Kind) {
        Vec3 local = TextureLocalPoint(rect, point);
        double w = rect->BlendMap.Kind ? TextureBlendWeight(rect->MapRotation, rect->BlendMap, local, 1) : 0.0;
        Vec3 first = rect->Color0, second = rect->Color0;
        if (w != 1.0) TextureColor(&first, rect->Color0, rect->Color1, rect->Color2, rect->Texture, local, 1);
        if (w != 0.0) TextureColor(&second, rect->Color3, rect->Color4, rect->Color5, rect->Texture2, local, 1);
        *color = w == 0.0 ? first : (w == 1.0 ? second : V3Add(V3Scale(second, w), V3Scale(first, 1.0 - w)));
    } else if (rect->HasImageMap && rect->ImageMap) {
        double u = ur, v = vr;
        // A scale of 0.5 shrinks the image to the middle half of the side, since 0.25 already maps
        // to 0.5. Outside the image the plain colour and transparency stay.
        if (rect->ImageScale.X != 1.0) u /= rect->ImageScale.X;
        if (rect->ImageScale.Y != 1.0) v /= rect->ImageScale.Y;
        if (u >= -0.5 && u <= 0.5 && v >= -0.5 && v <= 0.5) {
            u = Tile(u, rect->TileU);
            v = Tile(v, rect->TileV);
            const ImageRecord* map = rect->ImageMap;
            double w1 = map->Width - 1, h1 = map->Height - 1, rgba[4];
            SampleImageMap(map, w1 / 2 + u * w1, h1 / 2 + v * h1, 1, rgba);
            *color = V3(rgba[0], rgba[1], rgba[2]);
            // The image's alpha replaces the rect's own transparency, so alpha 1 is opaque.
            if (map->HasAlpha) *transparency = (float)(1.0 - rgba[3]);
        }
    }
    if (rect->UvTexture.Kind) {
        Vec3 local = V3Scale(V3Sub(point, rect->Axis->Origin), 1.0 / rect->Axis->Scale);
        NormalTexture(normal, rect->MapRotation, rect->UvTexture, local, 1);
    } else if (rect->HasBumpMap && rect->BumpMap) {
        double u = ur / rect->BumpScale.X, v = vr / rect->BumpScale.Y;
        // Outside this range the normal is left as it came in.
        if (u > -0.5 && u < 0.5 && v > -0.5 && v < 0.5) {
            u = Tile(u, rect->BumpTileU);
            v = Tile(v, rect->BumpTileV);
            const ImageRecord* bump = rect->BumpMap;
            double w1 = bump->Width - 1, h1 = bump->Height - 1;
            BumpStep(rect, w1 / 2 + u * w1, h1 / 2 + v * h1, normal, rect->MapRotation, 0);
        }
    }
}
