// Three-component double vectors of the ray tracer. Normalising a zero-length vector never
// divides: it gives the fallback (0.01, 0.01, 0.01) the renderer uses everywhere.
#pragma once
#include <cmath>

struct Vec3 {
    double X, Y, Z;
};

inline Vec3 V3(double x, double y, double z) { return Vec3{x, y, z}; }
inline Vec3 V3Add(Vec3 a, Vec3 b) { return Vec3{a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
inline Vec3 V3Sub(Vec3 a, Vec3 b) { return Vec3{a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
inline Vec3 V3Scale(Vec3 a, double s) { return Vec3{a.X * s, a.Y * s, a.Z * s}; }
inline Vec3 V3Mul(Vec3 a, Vec3 b) { return Vec3{a.X * b.X, a.Y * b.Y, a.Z * b.Z}; }
inline double V3Dot(Vec3 a, Vec3 b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
inline Vec3 V3Cross(Vec3 a, Vec3 b)
{
    return Vec3{a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
inline double V3Length(Vec3 a) { return std::sqrt(V3Dot(a, a)); }
inline Vec3 V3Fallback(void) { return Vec3{0.01, 0.01, 0.01}; }
inline Vec3 V3Normalize(Vec3 a)
{
    double length = V3Length(a);
    if (length == 0.0) return V3Fallback();
    return Vec3{a.X / length, a.Y / length, a.Z / length};
}
