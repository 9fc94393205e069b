// Speed of the generator and pattern operations, one thread, beside reference tools run in the
// same process' lifetime. Fractals: 1024 x 1024 at 256 steps beside ffmpeg's mandelbrot source
// with the same window, limit and bailout, less a run of ffmpeg making a plain frame of that size.
// "vs_ffmpeg" above 1: we are faster.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/benchutil.h"
#include "core/host.h"
#include "core/image.h"
#include "display/palette.h"
#include "ops/generators/generatorops.h"
#include "services/globaltables.h"
#include "ops/starttables.h"
#include "shell/programhooks.h"
#include "shell/settingsfile.h"

enum { FRACTAL_SIDE = 1024 };

struct GeneratorBench {
    ImageRecord* Fractal = nullptr;
    double FfmpegMandelbrot = -2;   // -2 not measured yet, -1 no ffmpeg
    bool Ready = false;
};

static GeneratorBench& Bench(void)
{
    static GeneratorBench b;
    if (b.Ready) return b;
    HostReset();
    ProgramHooksInstall();
    SettingsReset();   // the settings' start values, as the program starts
    InitGlobalTables();
    b.Fractal = ImageCreate(FRACTAL_SIDE, FRACTAL_SIDE, "bench");
    b.Ready = true;
    return b;
}

static double FfmpegMandelbrotSeconds(void)
{
    GeneratorBench& b = Bench();
    if (b.FfmpegMandelbrot > -2) return b.FfmpegMandelbrot;
    const std::string ffmpeg = "ffmpeg -nostdin -hide_banner -loglevel error -filter_threads 1 -f lavfi -i ";
    const std::string frame = " -frames:v 1 -f null - 2>/dev/null";
    std::string full = ffmpeg +
                       "mandelbrot=s=1024x1024:maxiter=256:start_x=0:start_y=0:start_scale=4:bailout=2:"
                       "outer=iteration_count:inner=black" +
                       frame;
    std::string plain = ffmpeg + "color=c=black:s=1024x1024" + frame;
    b.FfmpegMandelbrot = SecondsOf("ffmpeg -version >/dev/null 2>&1") < 0 ? -1 : SecondsBeyond(full, plain, 3, 1e-9);
    return b.FfmpegMandelbrot;
}

// The whole set at zoom 1 (the window -2..2 both ways), or the default Julia, 256 steps.
static void BM_Fractal(benchmark::State& state)
{
    GeneratorBench& b = Bench();
    const bool julia = state.range(0) == 1;
    JuliaPalette->Count = MandelbrotPalette->Count = 256;
    JuliaLambda = 0;
    for (auto _ : state) {
        int rc = julia ? RenderJulia(b.Fractal, -0.455593f, 0.571186f, 1.0f, 0.0f, 0.0f)
                       : RenderMandelbrot(b.Fractal, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
        if (rc) state.SkipWithError("not drawn");
    }
    state.counters["Mpx/s"] = MegapixelRate((double)FRACTAL_SIDE * FRACTAL_SIDE);
    double reference = FfmpegMandelbrotSeconds();
    if (reference > 0) state.counters["vs_ffmpeg"] = VersusReference(reference);
}
BENCHMARK(BM_Fractal)->Arg(0)->Arg(1)->ArgName("julia")->Unit(benchmark::kMillisecond);
