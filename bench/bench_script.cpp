// Statements per second of the script interpreter beside bwbasic on the same programs, in one
// run: a FOR loop of arithmetic and a string-building loop. bwbasic's time has the run of
// the same program with a single pass taken off, so its start-up does not count.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/benchutil.h"
#include "core/host.h"
#include "scripting/script.h"

enum { PASSES = 200000 };

struct LoopProgram {
    const char* Name;
    const char* Body;        // lines between the FOR line and NEXT
    int Statements;          // statements run per pass
};

static const LoopProgram Programs[] = {
    {"arithmetic", "30 X = X + I * 2 - Y / 3\n40 Y = Y + 1\n", 3},
    {"strings", "30 A$ = A$ + \"x\"\n40 IF LEN(A$) > 200 THEN A$ = \"\"\n", 3},
};

static std::string ProgramText(const LoopProgram& p, int passes)
{
    return "10 X = 0: Y = 0: A$ = \"\"\n20 FOR I = 1 TO " + std::to_string(passes) + "\n" + p.Body +
           "50 NEXT I\n60 END\n";
}

static std::string WriteProgram(const LoopProgram& p, int passes, const char* tag)
{
    std::string path = BenchTempBase(tag) + ".bas";
    FILE* f = fopen(path.c_str(), "w");
    if (!f) return "";
    fputs(ProgramText(p, passes).c_str(), f);
    fclose(f);
    BenchTempFiles().push_back(path);
    return path;
}

static int QuietBox(const char*, const char*, int)
{
    return 1;
}

static void BM_ScriptLoop(benchmark::State& state)
{
    const LoopProgram& p = Programs[state.range(0)];
    state.SetLabel(p.Name);
    HostReset();
    Host.MessageBox = QuietBox;
    std::string path = WriteProgram(p, PASSES, p.Name);
    const char* vector[2] = {"bench", path.c_str()};
    for (auto _ : state) RunScript(2, vector);
    double statements = (double)PASSES * p.Statements;
    state.counters["statements/s"] = benchmark::Counter(statements, benchmark::Counter::kIsIterationInvariantRate);
    if (std::system("bwbasic </dev/null >/dev/null 2>&1") != 0 && std::system("command -v bwbasic >/dev/null") != 0) return;
    std::string full = WriteProgram(p, PASSES, (std::string(p.Name) + "-full").c_str());
    std::string one = WriteProgram(p, 1, (std::string(p.Name) + "-one").c_str());
    double seconds = SecondsBeyond("bwbasic " + full + " </dev/null >/dev/null 2>&1",
                                   "bwbasic " + one + " </dev/null >/dev/null 2>&1", 3, 1e-9);
    if (seconds > 0) {
        state.counters["bwbasic_s"] = seconds;
        state.counters["vs_bwbasic"] = VersusReference(seconds);
    }
}
BENCHMARK(BM_ScriptLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
