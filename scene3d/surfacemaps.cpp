// What the three colour methods share: bilinear image sampling, the bump gradient sum and the
// bump step, and the sphere's longitude-and-height mapping. Every index is brought inside the
// image, so a wild coordinate samples an edge instead of reading past it.
#include <cmath>
#include <cstdint>

#include "core/image.h"
#include "scene3d/primitives.h"
#include "scene3d/scene.h"

// floor(v) as an index inside 0..size-1; NaN and far values land on the nearer edge.
static int32_t FloorIndex(double v, int32_t size, double* fraction)
{
    double f = floor(v);
    *fraction = (v == v) ? v - f : 0.0;
    // Written as a negated test so that NaN, which fails every comparison, also gives 0. Both
    // range checks come before the cast, which is undefined for values an int32_t cannot hold.
    if (!(f >= 0.0)) return 0;
    if (f > size - 1) return size - 1;
    return (int32_t)f;
}

void SampleImageMap(const ImageRecord* image, double px, double py, int clampEdges, double rgba[4])
{
    int32_t w = image->Width, h = image->Height;
    double a, b;
    int32_t ix = FloorIndex(px, w, &a), iy = FloorIndex(py, h, &b);
    // Past the last column the neighbour is either the edge itself or column 0. With width 8 and
    // px 7.5, wrapping blends columns 7 and 0 equally.
    int32_t ix1 = ix + 1 < w ? ix + 1 : (clampEdges ? w - 1 : 0);
    int32_t iy1 = iy + 1 < h ? iy + 1 : (clampEdges ? h - 1 : 0);
    const uint8_t* p00 = ImagePixel(image, ix, iy);
    const uint8_t* p10 = ImagePixel(image, ix1, iy);
    const uint8_t* p01 = ImagePixel(image, ix, iy1);
    const uint8_t* p11 = ImagePixel(image, ix1, iy1);
    // The weights sum to 1: a = 0.25 and b = 0.5 give 0.375, 0.125, 0.375 and 0.125. Dividing by
    // 255 then brings each channel to 0..1.
    double w00 = (1 - a) * (1 - b), w10 = a * (1 - b), w01 = (1 - a) * b, w11 = a * b;
    for (int c = 0; c < 4; c++) rgba[c] = (p00[c] * w00 + p10[c] * w10 + p01[c] * w01 + p11[c] * w11) / 255.0;
}

static int32_t Wrap(int64_t i, int32_t size)
{
    int64_t m = i % size;
    // The remainder takes the sign of i, so -1 with size 8 gives -1 and is moved up to 7. The size
    // must not be zero.
    return (int32_t)(m < 0 ? m + size : m);
}

double GradientAt(const float* plane, int32_t width, int32_t height, double px, double py)
{
    // Rejects values the int64_t casts below could not hold; BumpStep takes the 0 as no slope.
    if (!std::isfinite(px) || !std::isfinite(py) || fabs(px) > 1e15 || fabs(py) > 1e15) return 0.0;
    double fx = floor(px), fy = floor(py);
    double a = px - fx, b = py - fy;
    int64_t ix = (int64_t)fx, iy = (int64_t)fy;
    int32_t l = Wrap(ix - 1, width), c = Wrap(ix, width), r = Wrap(ix + 1, width);
    int32_t u = Wrap(iy - 1, height), m = Wrap(iy, height), d = Wrap(iy + 1, height);
    auto at = [&](int32_t x, int32_t y) { return (double)plane[(size_t)y * width + x]; };
    // A weighted sum over nine cells, not a mean: the weights total 4, so a constant gradient of 2
    // returns 8.
    return at(c, m) + a * at(r, m) + (1 - a) * at(l, m) + b * at(c, d) + (1 - b) * at(c, u) + a * b * at(r, d) +
           (1 - a) * b * at(l, d) + a * (1 - b) * at(r, u) + (1 - a) * (1 - b) * at(l, u);
}

void BumpStep(const SceneObject* object, double px, double py, Vec3* normal, Vec3 angles, int negateZ)
{
    const ImageRecord* bump = object->BumpMap;
    // Both gradient planes are indexed with the bump map's width and height, so they must match
    // its size.
    double gx = GradientAt(object->BumpGradX, bump->Width, bump->Height, px, py);
    double gy = -GradientAt(object->BumpGradY, bump->Width, bump->Height, px, py);
    // A flat spot leaves the normal exactly as it came, without normalizing it again.
    if (gx == 0.0 && gy == 0.0) return;
    Vec3 g = V3(gx * object->BumpDrama, gy * object->BumpDrama, 0.0);
    RotateVectorZXY(&g, angles.X, angles.Y, angles.Z);
    if (negateZ) g.Z = -g.Z;
    *normal = V3Normalize(V3Add(*normal, g));
}

void SphereMapUV(float x, float y, float z, float* u, float* v)
{
    float length = sqrtf(x * x + y * y + z * z);
    // The zero vector has no direction and would divide by zero.
    if (length == 0.0f) {
        *u = *v = 0.0f;
        return;
    }
    x /= length;
    y /= length;
    z /= length;
    *v = asinf(y) / PiSingle + 0.5f;
    float r = sqrtf(x * x + z * z);
    float angle;
    // On the vertical axis the longitude is undefined, and 0 is chosen.
    if (r == 0.0f) angle = 0.0f;
    else if (z == 0.0f) angle = x <= 0.0f ? PiSingle : 0.0f;
    else {
        angle = acosf(x / r);
        // acosf covers only half a turn, so negative z is mirrored into the other half: x = 0, z =
        // -1 gives three quarters of a turn, u = 0.75.
        if (z < 0.0f) angle = 2.0f * PiSingle - angle;
    }
    *u = angle / (2.0f * PiSingle);
}
