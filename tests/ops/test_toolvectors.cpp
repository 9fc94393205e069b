// The command-line tools refuse a QV_VECTORS that names no vector path, on stderr with the
// values it may take, before they read their arguments; a path's name lets them run.
#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "tests/ops/qvoptest.h"

namespace {

struct ToolRun {
    int Status = -1;
    std::string Output;
};

ToolRun RunTool(const std::string& environment, const std::string& tool, const std::string& arguments)
{
    const std::string log = TempPath(".log");
    const int rc =
        std::system((environment + " " + qvoptest::Tool(tool.c_str()) + " " + arguments + " >" + log + " 2>&1").c_str());
    ToolRun run;
    run.Status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    if (FILE* f = fopen(log.c_str(), "rb")) {
        char buf[1024];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) run.Output.append(buf, n);
        fclose(f);
    }
    remove(log.c_str());
    return run;
}

}   // namespace

TEST(ToolVectorPathTest, EveryToolRefusesAPathThatDoesNotExist)
{
    const char* const tools[] = {"qvop", "qvscript", "qvtrace", "qvmask", "qvsave", "qvload2pam", "tlsim"};
    for (const char* tool : tools)
        for (const char* value : {"AVX2", "avx", "sse4"}) {
            // Arguments that would make a usage error: the refusal comes before them.
            ToolRun run = RunTool(std::string("QV_VECTORS=") + value, tool, "");
            EXPECT_EQ(run.Status, 64) << tool << " " << value;
            EXPECT_EQ(run.Output, std::string(tool) + ": QV_VECTORS=" + value +
                                      " names no vector path: use scalar, sse, avx2 or avx512\n")
                << tool << " " << value;
        }
}

TEST(ToolVectorPathTest, APathsNameLetsTheToolRun)
{
    // The tool gets as far as its usage message, which is no refusal.
    for (const char* value : {"scalar", "sse", "avx2", "avx512"}) {
        ToolRun run = RunTool(std::string("QV_VECTORS=") + value, "qvop", "");
        EXPECT_EQ(run.Output.rfind("usage: qvop", 0), 0u) << value << ": " << run.Output;
    }
}
