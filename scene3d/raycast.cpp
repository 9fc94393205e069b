// Ray casting: primary rays from a pinhole camera through pixel corners, the nearest hit from
// the octree, and shading by ambient, diffuse and specular terms with filtered shadows,
// reflection and refraction through a stack of entered objects. Results go straight into the
// target's pixels; misses leave what was there.
#include "scene3d/raycast.h"

#include <cmath>
#include <cstring>

#include "core/image.h"
#include "scene3d/octree.h"
#include "services/progress.h"

// Renders the parsed scene pixel by pixel: TracePixel makes camera rays, Trace finds the nearest
// hit and passes it to Shade, and Shade calls Trace again for mirrored rays itself and for
// transmitted rays through Refract. TraceDepth and RefractionNesting are globals raised and
// lowered around those nested calls; together with MaxTraceDepth they end the recursion. The
// target size, pixel buffer and camera basis must be set before RenderScene, which builds the
// octree and frees it on both ways out.
int32_t TraceWidth, TraceHeight;
uint8_t* TracePixels;
uint32_t TraceDepth;
uint32_t RefractionNesting;
uint32_t MaxTraceDepth;
int32_t NextRayId = 1;
double HitU, HitV;
double IntersectU, IntersectV;
float* DepthBuffer;
CameraBasis Camera;
int32_t RayTraceAntialias;
int32_t RayTraceRecursion = 5;
int32_t ShadowOctree = 1;
void (*TraceRayHook)(const Ray* ray);

// Refraction is followed only while its nesting is below this limit, so at most 15 objects are
// ever pushed, well within the 32 slots of Ray::Inside.
enum { RECURSION_LIMIT = 16 };

// TracePixels and DepthBuffer are only forgotten here, not freed. NearFirstSearch is declared with
// the octree but is reset along with the rest.
void RayCastReset(void)
{
    TraceWidth = TraceHeight = 0;
    TracePixels = nullptr;
    TraceDepth = RefractionNesting = MaxTraceDepth = 0;
    NextRayId = 1;
    HitU = HitV = IntersectU = IntersectV = 0.0;
    DepthBuffer = nullptr;
    memset(&Camera, 0, sizeof Camera);
    RayTraceAntialias = 0;
    RayTraceRecursion = 5;
    ShadowOctree = 1;
    NearFirstSearch = 1;
    TraceRayHook = nullptr;
}

void CameraUpdate(void)
{
    Vec3 eye = V3(CameraEye[0], CameraEye[1], CameraEye[2]);
    Vec3 target = V3(CameraTarget[0], CameraTarget[1], CameraTarget[2]);
    Camera.Forward = V3Normalize(V3Sub(target, eye));
    // Right has no y part, so the horizon stays level. Looking along +z, Forward (0, 0, 1) gives
    // Right (1, 0, 0) and Up (0, 1, 0).
    Camera.Right = V3Normalize(V3(Camera.Forward.Z, 0.0, -Camera.Forward.X));
    Camera.Up = V3Cross(Camera.Forward, Camera.Right);
    Camera.Eye = eye;
}

// Each axis is divided by its own size, so both span one unit of the image plane whatever the
// aspect. In a 200 x 100 target x = 0 gives -0.5, y = 0 gives 0.49 and y = 99 gives -0.5: row 0
// looks highest. InsideTop is left for the caller to set.
void PrimaryRay(double x, double y, Ray* ray)
{
    double sx = (x - TraceWidth / 2.0) / TraceWidth;
    double sy = ((TraceHeight - 1) - y - TraceHeight / 2.0) / TraceHeight;
    ray->Direction = V3Normalize(V3Add(Camera.Forward, V3Add(V3Scale(Camera.Right, sx), V3Scale(Camera.Up, sy))));
    ray->Origin = Camera.Eye;
    ray->RayId = NextRayId++;
}

double Trace(Ray* ray, RayColor* color) { return TraceOctree(ray, color); }

double TraceOctree(Ray* ray, RayColor* color)
{
    *color = RayColor{0, 0, 0, 0};
    // Only mirrored rays raise TraceDepth, so with a limit of 5 the fifth bounce is still traced
    // and the sixth counts as a miss. The colour is already cleared, so Coverage 0 tells the
    // caller that nothing was hit.
    if (TraceDepth > MaxTraceDepth) return SceneNoHit;
    if (TraceRayHook) TraceRayHook(ray);
    double nearest = SceneNoHit;
    SceneObject* hit = nullptr;
    OctreeNearest(ray, &nearest, &hit);
    if (nearest == SceneNoHit || !hit) return SceneNoHit;
    color->Coverage = 1.0;
    Vec3 point = V3Add(ray->Origin, V3Scale(ray->Direction, nearest));
    Vec3 normal = hit->Normal(hit, point);
    // The normal is turned against the ray, so a surface seen from behind is lit as its front
    // would be.
    if (V3Dot(normal, ray->Direction) > 0.0) normal = V3Scale(normal, -1.0);
    Shade(hit, ray, normal, point, color);
    return nearest;
}

// Fills only the origin and direction of the ray. The returned distance bounds the shadow search,
// so that objects behind the light cast no shadow; a point exactly at the light takes a fallback
// direction instead of dividing by zero.
double LightRay(SceneObject* light, Vec3 point, Ray* ray)
{
    Vec3 toLight = V3Sub(light->Position, point);
    double distance = V3Length(toLight);
    ray->Origin = point;
    ray->Direction = distance == 0.0 ? V3Fallback() : V3Scale(toLight, 1.0 / distance);
    return distance;
}

// What one object does to light passing it: 0 blocked, 1 filtered into *filter, 2 untouched.
static int Occlude(SceneObject* o, Ray* ray, double distance, Vec3* filter)
{
    if (o->LightSource) return 2;
    double t = o->Intersect(o, ray);
    // Copied before ColorAt is called, because later triangle and rect tests overwrite IntersectU
    // and IntersectV.
    HitU = IntersectU;
    HitV = IntersectV;
    if (!(t > SceneMinHit && t < distance)) return 2;
    // An image map with alpha can let light through an object whose own Transparency is 0, so only
    // ColorAt can tell at the point that was met.
    int mapAlpha = o->HasImageMap && o->ImageMap && o->ImageMap->HasAlpha;
    if (o->Transparency == 0.0 && !mapAlpha) return 0;
    Vec3 q = V3Add(ray->Origin, V3Scale(ray->Direction, t));
    Vec3 m = o->Normal(o, q), s;
    float u;
    o->ColorAt(o, ray, &m, q, &u, &s);
    if (u == 0.0f) return 0;
    *filter = V3Scale(s, u);
    return 1;
}

// Blocked is 0 while light may still pass, 1 once an opaque object was met, and -1 when the filter
// array overflowed and the result must not be used.
struct ShadowWalk {
    int Blocked;
    SceneObject** Filters;    // transparent occluders met, to be applied in list order
    int32_t FilterCount, FilterCapacity;
};

// 1 ends the walk: the light is blocked, or too many filters to keep (the plain scan decides).
static int ShadowVisit(SceneObject* o, void* context)
{
    ShadowWalk* walk = (ShadowWalk*)context;
    // This must stay the same opacity test as in Occlude, or the walk and the plain scan would
    // disagree about shadows.
    int mapAlpha = o->HasImageMap && o->ImageMap && o->ImageMap->HasAlpha;
    if (o->Transparency == 0.0 && !mapAlpha) {
        walk->Blocked = 1;
        return 1;
    }
    if (walk->FilterCount < walk->FilterCapacity) {
        walk->Filters[walk->FilterCount++] = o;
        return 0;
    }
    walk->Blocked = -1;
    return 1;
}

// Returns the light's Color0 multiplied by each filter on the way, or black when blocked. A filter
// of colour (1, 0.5, 0) with transparency 0.5 passes (0.5, 0.25, 0) of the light.
Vec3 LightTransmission(SceneObject* light, Ray* ray, double distance)
{
    Vec3 a = V3(1, 1, 1), filter;
    if (ShadowOctree) {
        // The occluders the shadow ray meets; transparent ones are then taken in list order,
        // so the product is the one the plain scan forms.
        SceneObject* filters[64];
        ShadowWalk walk = {0, filters, 0, 64};
        // Boxes are met a little beyond the light so rounding at its box cannot drop one.
        int walked = OctreeOccluders(ray, distance, distance * (1 + 1e-9) + SceneMinHit, ShadowVisit, &walk);
        if (walked >= 0 && walk.Blocked == 1) return V3(0, 0, 0);
        // A missing box tree (walked is -1) and a 65th transparent occluder (Blocked is -1) both
        // fall through to the scan of ObjectList below.
        if (walked >= 0 && walk.Blocked == 0) {
            // Insertion sort, highest ListIndex first: 2, 7, 5 becomes 7, 5, 2. The order matters
            // because rounding makes the product depend on the order of its factors.
            for (int32_t i = 1; i < walk.FilterCount; i++)
                for (int32_t j = i; j > 0 && filters[j]->ListIndex > filters[j - 1]->ListIndex; j--) {
                    SceneObject* swap = filters[j];
                    filters[j] = filters[j - 1];
                    filters[j - 1] = swap;
                }
            for (int32_t i = 0; i < walk.FilterCount; i++) {
                int effect = Occlude(filters[i], ray, distance, &filter);
                // An object kept as a filter can still prove opaque at this very point, for
                // example where its image map has no transparency.
                if (effect == 0) return V3(0, 0, 0);
                if (effect == 1) a = V3Mul(a, filter);
            }
            return V3Mul(light->Color0, a);
        }
    }
    for (SceneObject* o = ObjectList; o; o = o->Next) {
        int effect = Occlude(o, ray, distance, &filter);
        if (effect == 0) return V3(0, 0, 0);
        if (effect == 1) a = V3Mul(a, filter);
    }
    return V3Mul(light->Color0, a);
}

static void AddScaled(RayColor* color, Vec3 c, double k)
{
    color->R += c.X * k;
    color->G += c.Y * k;
    color->B += c.Z * k;
}

void Refract(SceneObject* object, Ray* ray, Vec3 normal, Vec3 point, RayColor* color, double tr, Vec3 surface, Vec3 lit)
{
    RefractionNesting++;
    // Both kinds of nesting count here: with a limit of 5 and no mirrors, four nested refractions
    // are traced and the fifth adds nothing. The counter is lowered again on either path.
    if (RefractionNesting + TraceDepth < MaxTraceDepth) {
        Vec3 d = ray->Direction;
        double c = V3Dot(normal, d);
        Vec3 n = normal;
        // Afterwards n points to the side the ray comes from and c is the positive cosine between
        // them, as the direction formula below needs.
        if (c < 0.0) c = -c;
        else n = V3Scale(normal, -1.0);
        Ray refracted;
        double ni, nt;
        int leaving = 0;
        if (ray->InsideTop < 0) {
            refracted.InsideTop = 0;
            refracted.Inside[0] = object;
            ni = AmbientIndex;
            nt = object->RefractionIndex;
        } else {
            refracted.InsideTop = ray->InsideTop;
            memcpy(refracted.Inside, ray->Inside, sizeof(SceneObject*) * (size_t)(ray->InsideTop + 1));
            SceneObject* inner = ray->Inside[ray->InsideTop];
            int flat = object->Kind == KIND_TRIANGLE || object->Kind == KIND_RECT;
            int innerFlat = inner->Kind == KIND_TRIANGLE || inner->Kind == KIND_RECT;
            // A body made of triangles or rects is usually left through another face than the one
            // it was entered by, so flat objects with the same Solid count as one.
            leaving = inner == object || (flat && innerFlat && inner->Solid == object->Solid);
            if (leaving) {
                ni = object->RefractionIndex;
                refracted.InsideTop--;
                // Once the innermost entry is dropped, the ray returns to the medium around it:
                // the next object on the stack, or the ambient one if none is left.
                nt = refracted.InsideTop >= 0 ? refracted.Inside[refracted.InsideTop]->RefractionIndex : AmbientIndex;
            } else {
                ni = inner->RefractionIndex;
                if (refracted.InsideTop < RAY_INSIDE_MAX - 1) refracted.Inside[++refracted.InsideTop] = object;
                nt = object->RefractionIndex;
            }
        }
        // The part of d along the surface is scaled by ni / nt and joined to a unit step against
        // n. From index 1 into 1.5 at 30 degrees, 0.5 becomes 0.333 beside 1, about 18 degrees.
        // There is no case of total reflection, and equal indices keep the direction exactly.
        refracted.Direction = ni == nt ? d : V3Normalize(V3Sub(V3Scale(V3Add(d, V3Scale(n, c)), ni / nt), n));
        refracted.Origin = point;
        refracted.RayId = NextRayId++;
        RayColor seen;
        double t = fabs(Trace(&refracted, &seen));
        if (t < SceneNoHit) {
            Vec3 through = V3Mul(V3(seen.R, seen.G, seen.B), surface);
            if (object->Translucency == 0.0 || leaving) {
                AddScaled(color, through, tr);
            } else {
                // On entry t is the distance to the next surface, and what lies beyond fades out
                // over the Translucency length. With Translucency 4, tr 0.8 and t 1, f is 0.6, so
                // lit gets weight 0.4; from t = 4 on only lit is added.
                double e = fmin(t, object->Translucency);
                double f = (1.0 - e / object->Translucency) * tr;
                AddScaled(color, lit, 1.0 - f);
                AddScaled(color, through, f);
            }
        }
    }
    RefractionNesting--;
}

void Shade(SceneObject* object, Ray* ray, Vec3 normal, Vec3 point, RayColor* color)
{
    float tr;
    Vec3 s;
    // ColorAt receives the normal by address and may bend it, so this call must come before the
    // reflected direction and the light terms are worked out.
    object->ColorAt(object, ray, &normal, point, &tr, &s);
    Vec3 d = ray->Direction;
    Ray reflected;
    if (object->Specular > 0.0 || object->Reflectivity > 0.0) {
        reflected.Direction = V3Sub(d, V3Scale(normal, 2.0 * V3Dot(d, normal)));
        reflected.Origin = point;
        // A reflected ray stays in the medium it was travelling in, so it inherits the inside
        // stack unchanged.
        reflected.InsideTop = ray->InsideTop;
        if (ray->InsideTop >= 0)
            memcpy(reflected.Inside, ray->Inside, sizeof(SceneObject*) * (size_t)(ray->InsideTop + 1));
        reflected.RayId = NextRayId++;
    }
    double k = 0.0;
    if (tr < 1.0f) {
        k = object->Ambient * (1.0 - tr);
        double th = object->AmbientThreshold;
        // One channel above the threshold is enough to show the surface colour at full strength,
        // less its transparency, in place of the Ambient share.
        if (th > 0.0 && (s.X > th || s.Y > th || s.Z > th)) k = 1.0 - tr;
    }
    color->R = s.X * k;
    color->G = s.Y * k;
    color->B = s.Z * k;
    // The light reaching the point is the same for both terms: found once per light.
    enum { CACHED_LIGHTS = 16 };
    Vec3 arriving[CACHED_LIGHTS];
    Ray toLight[CACHED_LIGHTS];
    int32_t lightIndex = 0;
    if (object->Diffuse > 0.0) {
        for (SceneObject* light = LightList; light; light = light->Next, lightIndex++) {
            Ray l;
            double dist = LightRay(light, point, &l);
            Vec3 c = LightTransmission(light, &l, dist);
            // Lights from the seventeenth on are not kept; the specular loop traces their shadow
            // rays again.
            if (lightIndex < CACHED_LIGHTS) {
                arriving[lightIndex] = c;
                toLight[lightIndex] = l;
            }
            double cosine = V3Dot(normal, l.Direction);
            if (cosine > 0.0) AddScaled(color, V3Mul(c, s), pow(cosine, object->Brilliance) * object->Diffuse);
        }
    }
    // Taken before the transparency scaling, since Refract weighs this full surface shade itself.
    // Highlights and reflections are added later and are not reduced by tr.
    Vec3 lit = V3(color->R, color->G, color->B);
    color->R *= 1.0 - tr;
    color->G *= 1.0 - tr;
    color->B *= 1.0 - tr;
    if (object->Specular > 0.0) {
        int32_t index = 0;
        for (SceneObject* light = LightList; light; light = light->Next, index++) {
            Ray l;
            Vec3 c;
            if (object->Diffuse > 0.0 && index < CACHED_LIGHTS) {
                l = toLight[index];
                c = arriving[index];
            } else {
                double dist = LightRay(light, point, &l);
                c = LightTransmission(light, &l, dist);
            }
            double cosine = V3Dot(reflected.Direction, l.Direction);
            if (cosine > 0.0) {
                double f = pow(cosine, object->Roughness) * object->Specular;
                AddScaled(color, object->Metal ? s : c, f);
            }
        }
    }
    if (object->Reflectivity > 0.0) {
        TraceDepth++;
        RayColor mirrored;
        if (Trace(&reflected, &mirrored) < SceneNoHit)
            AddScaled(color, V3(mirrored.R, mirrored.G, mirrored.B), object->Reflectivity);
        TraceDepth--;
    }
    if (tr > 0.0f) Refract(object, ray, normal, point, color, tr, s, lit);
    // All channels are divided by the largest, which keeps the hue where clamping would shift it:
    // (2, 1, 0.5) becomes (1, 0.5, 0.25).
    double top = color->R;
    if (color->G > top) top = color->G;
    if (color->B > top) top = color->B;
    if (top > 1.0) {
        color->R /= top;
        color->G /= top;
        color->B /= top;
    }
}

// A colour channel as a byte: above 1 is 1; below 0 and NaN are 0.
static uint8_t ChannelByte(double v)
{
    if (v > 1.0) v = 1.0;
    if (!(v > 0.0)) return 0;
    // Truncates, so 0.5 gives 127 and only a full 1 gives 255.
    return (uint8_t)(v * 255.0);
}

void PutTracedPixel(const RayColor* color, int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= TraceWidth || y >= TraceHeight || color->Coverage == 0.0) return;
    uint8_t* p = TracePixels + ((size_t)y * TraceWidth + x) * 4;
    p[0] = ChannelByte(color->R);
    p[1] = ChannelByte(color->G);
    p[2] = ChannelByte(color->B);
    p[3] = 255;
}

// Of n samples k hit something; the n - k misses keep their share of the pixel already there. With
// n = 4, k = 3, a black sum and an old channel of 255, the result is 0.25, stored as 63.
void PutAveragedPixel(const RayColor* sum, int32_t x, int32_t y, int32_t k, int32_t n)
{
    if (x < 0 || y < 0 || x >= TraceWidth || y >= TraceHeight) return;
    uint8_t* p = TracePixels + ((size_t)y * TraceWidth + x) * 4;
    const double sums[4] = {sum->R, sum->G, sum->B, sum->Coverage};
    for (int c = 0; c < 4; c++) p[c] = ChannelByte(((n - k) * (p[c] / 255.0) + sums[c]) / n);
}

// One pixel with antialias 0..4 (1, 4, 9, 16 or 25 samples).
static void TracePixel(int32_t x, int32_t y, int32_t antialias)
{
    Ray ray;
    RayColor color;
    size_t index = (size_t)y * TraceWidth + x;
    if (antialias <= 0) {
        PrimaryRay(x, y, &ray);
        // The camera is taken to be outside all objects, so the first transparent surface met is
        // entered from the ambient medium.
        ray.InsideTop = -1;
        double t = Trace(&ray, &color);
        PutTracedPixel(&color, x, y);
        if (DepthBuffer) DepthBuffer[index] = (float)t;
        return;
    }
    int32_t a = antialias > 4 ? 4 : antialias;
    double step = 1.0 / (a + 1);
    RayColor sum = {0, 0, 0, 0};
    double depthSum = 0.0;
    int32_t k = 0;
    // The 0.001 margin keeps rounding in the repeated additions from yielding an extra sample.
    // Antialias 2 steps by a third, giving offsets 0, 1/3 and 2/3 and exactly the 9 samples that
    // PutAveragedPixel is told of.
    for (double sy = y; sy < y + 1 - 0.001; sy += step)
        for (double sx = x; sx < x + 1 - 0.001; sx += step) {
            PrimaryRay(sx, sy, &ray);
            ray.InsideTop = -1;
            double t = Trace(&ray, &color);
            // Misses are left out of the depth mean too, so an edge pixel gets the depth of what
            // it hit and not a blend with SceneNoHit.
            if (color.Coverage == 0.0) continue;
            sum.R += color.R;
            sum.G += color.G;
            sum.B += color.B;
            sum.Coverage += color.Coverage;
            depthSum += t;
            k++;
        }
    if (DepthMapMode && DepthBuffer) DepthBuffer[index] = k ? (float)(depthSum / k) : (float)SceneNoHit;
    PutAveragedPixel(&sum, x, y, k, (a + 1) * (a + 1));
}

int RenderScene(void)
{
    TraceDepth = 0;
    RefractionNesting = 0;
    // The inside stack holds the refraction nesting, which this limit bounds.
    int32_t recursion = RayTraceRecursion < 0 ? 0 : (RayTraceRecursion > RECURSION_LIMIT ? RECURSION_LIMIT : RayTraceRecursion);
    MaxTraceDepth = (uint32_t)recursion;
    // The antialias the render began with holds for every pixel: the panel may change the
    // setting while the rows below pump messages.
    const int32_t antialias = RayTraceAntialias;
    NextRayId = 1;
    // Ray ids start again from 1, so ids left on the objects by an earlier render could match new
    // rays if they were not cleared.
    for (SceneObject* o = ObjectList; o; o = o->Next) o->RayId = o->TestedRayId = 0;
    BuildOctree();
    BeginProgressAbortable("Tracing", TraceHeight, 1);
    for (int32_t y = 0; y < TraceHeight; y++) {
        // Stopping is checked once a row; the rows traced so far stay in the target.
        if (StepProgress(y)) {
            OctreeFree();
            EndProgress();
            return 1;
        }
        for (int32_t x = 0; x < TraceWidth; x++) TracePixel(x, y, antialias);
    }
    OctreeFree();
    EndProgress();
    return 0;
}
