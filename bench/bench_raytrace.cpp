// The ray tracer at 640 x 480, recursion 5, beside POV-Ray on the same scenes (one thread):
// spheres, and meshes of 1k, 10k and 100k triangles, each direct and with 9 samples a pixel
// (POV-Ray's +A0.0 +AM1 +R3 -J); and smoothing of 10k to 100k triangles. Our time includes
// reading the scene file; POV-Ray's is its run less a run on an empty scene (start-up).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/benchutil.h"
#include "scene3d/raycast.h"
#include "scene3d/scene.h"
#include "scene3d/scenelang.h"
#include "scene3d/scenestore.h"

namespace {

// Each scene is built once as a triangle list, or as a grid of spheres when the list is empty, and
// written out twice: in our scene language and in POV-Ray's. Our side then reads its file, renders
// and frees the scene for every timed frame, taking its camera, size and pixel buffer from the
// renderer's globals. One extra frame before the timing counts the rays, and POV-Ray runs after
// it. The smoothing benchmark uses the same mesh generator but feeds the triangles straight into
// the scene store.
const int32_t Width = 640, Height = 480;

struct Triangle {
    Vec3 P[3];
};

// A bumpy sphere of radius 3: each octant face of an octahedron cut into n x n triangles.
std::vector<Triangle> BumpySphere(int n)
{
    std::vector<Triangle> out;
    // Places grid point (i, j) on a flat octahedron face, where the coordinates' absolute values
    // add up to 1, then pushes it out to the bumpy surface. The three bits of face choose the
    // signs of x, y and z. The length r cannot be zero on that plane, and the bump keeps the
    // radius between 2.85 and 3.15.
    auto vertex = [n](int face, int i, int j) {
        double a = (double)i / n, b = (double)j / n;
        double x = (face & 1 ? 1 : -1) * a, y = (face & 2 ? 1 : -1) * b, z = (face & 4 ? 1 : -1) * (1 - a - b);
        double r = sqrt(x * x + y * y + z * z);
        double bump = 3.0 * (1 + 0.05 * sin(9 * x / r) * cos(7 * y / r)) / r;
        return V3(x * bump, y * bump, z * bump);
    };
    for (int face = 0; face < 8; face++)
        for (int i = 0; i < n; i++)
            for (int j = 0; i + j < n; j++) {
                out.push_back({{vertex(face, i, j), vertex(face, i + 1, j), vertex(face, i, j + 1)}});
                // Each grid cell holds a second triangle except along the slanted edge, where its
                // far corner would fall outside the face. That gives n(n+1)/2 + n(n-1)/2 = n^2
                // triangles a face: for n = 2, 3 + 1 = 4.
                if (i + j + 1 < n) out.push_back({{vertex(face, i + 1, j), vertex(face, i + 1, j + 1), vertex(face, i, j + 1)}});
            }
    return out;
}

// Holds the paths of the two files, not their text.
struct SceneFiles {
    std::string L3d, Pov;
};

// Both scene files for the mesh (or, with no triangles, a grid of spheres) on a floor.
SceneFiles WriteScenes(const char* name, const std::vector<Triangle>& mesh, int32_t samples)
{
    SceneFiles files = {BenchTempFile("rt", std::string(name) + ".l3d"),
                        BenchTempFile("rt", std::string(name) + std::to_string(samples) + ".pov")};
    FILE* l = fopen(files.L3d.c_str(), "w");
    FILE* p = fopen(files.Pov.c_str(), "w");
    // The surface values here must match the finish F in the POV-Ray file, and the lights must
    // match too, or the two programs would trace different work.
    fprintf(l, "<specular 0><transparency 0><reflectivity 0.2><brilliance 1><ambient 0.1><diffuse 0.7>"
               "<color 1 1 1><position 8 10 12><object light \"a\"><color 0.4 0.4 0.5><position -9 4 8>"
               "<object light \"b\">\n");
    // POV-Ray's z axis points the other way, so each z of the lights and objects is negated in its
    // file. The trace level of 5 equals the recursion set in TraceFrame. The direction's small x
    // and y tilt the view by half a pixel, since the image plane is one unit wide and high: -0.5 /
    // 640 = -0.00078 across.
    fprintf(p, "global_settings { assumed_gamma 1.0 ambient_light rgb 1 max_trace_level 5 }\n"
               "camera { location <0,0,-14> direction <%.9g,%.9g,1> right x up y }\n"
               "light_source { <8,10,-12> color rgb <1,1,1> }\nlight_source { <-9,4,-8> color rgb <0.4,0.4,0.5> }\n"
               "#declare F = finish { ambient 0.1 diffuse 0.7 reflection 0.2 specular 0 }\n",
            -0.5 / Width, -0.5 / Height);
    fprintf(l, "<color 0.8 0.8 0.8><vtx0 -9 -4 9><vtx1 9 -4 9><vtx2 0 -4 -9><object tri \"floor\">\n");
    fprintf(p, "triangle { <-9,-4,-9>, <9,-4,-9>, <0,-4,9> texture { pigment { rgb 0.8 } finish { F } } }\n");
    if (mesh.empty()) {
        for (int i = 0; i < 5; i++)
            for (int j = 0; j < 5; j++) {
                // Neighbours in j are about 2.06 apart, so spheres of radius 1 just miss each
                // other. For i = 4, j = 2 the centre is (6, 0.6, 6), written with z = -6 for
                // POV-Ray.
                double x = -6 + 3 * i, y = -3 + 1.8 * j, z = 4 + j;
                fprintf(l, "<color %g 0.5 %g><position %g %g %g><radius 1><object sphere \"s\">\n", i / 4.0, j / 4.0,
                        x, y, z);
                fprintf(p, "sphere { <%g,%g,%g>, 1 texture { pigment { rgb <%g,0.5,%g> } finish { F } } }\n", x, y, -z,
                        i / 4.0, j / 4.0);
            }
    } else {
        fprintf(l, "<color 0.9 0.6 0.3><structure>\n");
        fprintf(p, "mesh {\n");
        for (const Triangle& t : mesh) {
            // Both files get the same six decimals, so rounding moves a vertex equally in each.
            fprintf(l, "<vtx0 %.6f %.6f %.6f><vtx1 %.6f %.6f %.6f><vtx2 %.6f %.6f %.6f><object tri \"t\">\n", t.P[0].X,
                    t.P[0].Y, t.P[0].Z, t.P[1].X, t.P[1].Y, t.P[1].Z, t.P[2].X, t.P[2].Y, t.P[2].Z);
            fprintf(p, "triangle { <%.6f,%.6f,%.6f>, <%.6f,%.6f,%.6f>, <%.6f,%.6f,%.6f> }\n", t.P[0].X, t.P[0].Y,
                    -t.P[0].Z, t.P[1].X, t.P[1].Y, -t.P[1].Z, t.P[2].X, t.P[2].Y, -t.P[2].Z);
        }
        fprintf(p, "texture { pigment { rgb <0.9,0.6,0.3> } finish { F } } }\n");
    }
    // Closing flushes the buffered text, which has to be on disk before either renderer opens the
    // files.
    fclose(l);
    fclose(p);
    return files;
}

std::string PovCommand(const std::string& pov, int32_t samples, int32_t w, int32_t h)
{
    // Image output and display are switched off and one thread is used, so that the time is mostly
    // parsing and tracing.
    std::string command = "povray +I" + pov + " +O/dev/null -F +W" + std::to_string(w) + " +H" + std::to_string(h) +
                          " +WT1 -D -GA";
    // A threshold of 0.0 makes POV-Ray supersample wherever neighbouring pixels differ at all.
    // Method 1 with +R3 takes a 3 x 3 grid, or 9 samples, and -J keeps them unjittered.
    command += samples > 1 ? " +A0.0 +AM1 +R3 -J" : " -A";
    return command + " >/dev/null 2>&1";
}

uint64_t RaysTraced;
void CountRay(const Ray*) { RaysTraced++; }

// One frame: read the scene file, render, free, as the Ray Trace worker does.
void TraceFrame(const std::string& l3d, std::vector<uint8_t>& pixels, int32_t antialias)
{
    CameraEye[0] = CameraEye[1] = 0.0f;
    CameraEye[2] = -14.0f;
    TraceWidth = Width;
    TraceHeight = Height;
    TracePixels = pixels.data();
    CameraUpdate();
    // Reading sits inside the frame on purpose, as POV-Ray's time includes parsing its own scene.
    ReadSceneFile(l3d.c_str());
    RayTraceAntialias = antialias;
    RayTraceRecursion = 5;
    RenderScene();
    // Each frame reads the whole scene again, so the previous one has to be gone first.
    SceneFree();
}

void BM_RayTrace(benchmark::State& state, const char* name, int n, int32_t antialias)
{
    Scene3dReset();
    // An n of 0 selects the spheres. Our antialias value of 2 is paired with 9 samples on the
    // POV-Ray side.
    SceneFiles files = WriteScenes(name, n ? BumpySphere(n) : std::vector<Triangle>(), antialias ? 9 : 1);
    std::vector<uint8_t> pixels((size_t)Width * Height * 4, 0);
    RaysTraced = 0;
    // The hook is set for this untimed frame alone and cleared before the loop, so the timed
    // frames do not pay for the counting.
    TraceRayHook = CountRay;
    TraceFrame(files.L3d, pixels, antialias);
    uint64_t rays = RaysTraced;
    TraceRayHook = nullptr;
    for (auto _ : state) TraceFrame(files.L3d, pixels, antialias);
    // An empty scene's run is POV-Ray's start-up.
    std::string empty = BenchTempFile("rt", "empty.pov");
    FILE* f = fopen(empty.c_str(), "w");
    fputs("camera { location <0,0,-14> }\n", f);
    fclose(f);
    double pov = SecondsBeyond(PovCommand(files.Pov, antialias ? 9 : 1, Width, Height),
                               PovCommand(empty, 1, Width, Height), 1, 1e-6);
    // The count is for one frame, and the flag multiplies it by the iterations before dividing by
    // the time: 1 million rays over 2 frames in 0.5 s gives 4 million a second.
    state.counters["rays_per_s"] = benchmark::Counter((double)rays, benchmark::Counter::kIsIterationInvariantRate);
    // A missing POV-Ray time marks the whole benchmark as an error, unlike a reference that only
    // drops its counter.
    if (pov > 0) state.counters["x_povray"] = VersusReference(pov);
    else state.SkipWithError("povray missing or failed");
    Scene3dReset();
}

BENCHMARK_CAPTURE(BM_RayTrace, spheres, "spheres", 0, 0)->Unit(benchmark::kMillisecond)->Iterations(2);
// The fourth argument is n, and the mesh has 8 n^2 triangles: 11 gives 968, 35 gives 9,800 and 112
// gives 100,352.
BENCHMARK_CAPTURE(BM_RayTrace, tri1k, "tri1k", 11, 0)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_RayTrace, tri10k, "tri10k", 35, 0)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_RayTrace, tri100k, "tri100k", 112, 0)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_RayTrace, spheres_aa9, "spheres", 0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_RayTrace, tri10k_aa9, "tri10k", 35, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

// Smoothing a mesh of 8 n^2 triangles.
void BM_Smooth(benchmark::State& state)
{
    Scene3dReset();
    std::vector<Triangle> mesh = BumpySphere((int)state.range(0));
    for (auto _ : state) {
        // Every pass needs a fresh, unsmoothed mesh, so building and freeing it happen with the
        // clock stopped.
        state.PauseTiming();
        StructureNumber = 1;
        for (const Triangle& t : mesh)
            maketriangle("t", t.P[0], t.P[1], t.P[2], V3(0, 0, 0), V3(0, 0, 0), V3(0, 0, 0), 1, 1);
        state.ResumeTiming();
        // The argument is the StructureNumber set before the triangles were made, and the two have
        // to agree.
        SmoothTriangles(1);
        state.PauseTiming();
        SceneFree();
        state.ResumeTiming();
    }
    state.counters["triangles"] = (double)mesh.size();
    Scene3dReset();
}
// These sizes give 9,800, 49,928 and 100,352 triangles.
BENCHMARK(BM_Smooth)->Arg(35)->Arg(79)->Arg(112)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
