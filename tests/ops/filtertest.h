// Helpers of the neighbourhood filter tests: a run of a registered operation on a small image,
// and numpy/scipy oracles fed raw pixel files.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/ops/runfixture.h"

class FilterTest : public RunTest {
protected:
    std::vector<std::string> Files;
    void TearDown() override
    {
        for (const std::string& f : Files) remove(f.c_str());
        RunTest::TearDown();
    }
    std::string Temp(const char* suffix)
    {
        Files.push_back(TempPath(suffix));
        return Files.back();
    }
    // A w x h image of seeded noise, opaque or with noisy alpha.
    int32_t NoiseView(int32_t w, int32_t h, uint32_t seed, int alpha = 0)
    {
        return MakeView(w, h, [seed, alpha](int32_t x, int32_t y) {
            uint32_t v = (uint32_t)x * 73856093u ^ (uint32_t)y * 19349663u ^ seed * 83492791u;
            v ^= v >> 13;
            v *= 0x5bd1e995u;
            v ^= v >> 15;
            return alpha ? v : (v | 0xFF000000u);
        });
    }
    // Runs the op on the whole image of the view as the menu and the keys do; the driver's result.
    static int Run(int32_t opId, int32_t view)
    {
        SelectAll(view);
        CurrentOpId = opId;
        return RunOperationOnView(nullptr, view);
    }
    // Writes the bytes to a fresh file; its path.
    std::string WriteBytes(const std::string& bytes, const char* suffix = ".raw")
    {
        std::string path = Temp(suffix);
        FILE* f = fopen(path.c_str(), "wb");
        if (f) {
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        return path;
    }
    // Runs the Python script with the arguments; its standard output, or "!" when it failed.
    std::string Python(const std::string& script, const std::string& arguments)
    {
        std::string path = WriteBytes(script, ".py");
        std::string out = Temp(".out");
        std::string command = "/usr/bin/python3 " + path + " " + arguments + " >" + out + " 2>&1";
        int rc = std::system(command.c_str());
        std::string text = FileText(out);
        return rc == 0 ? text : "!" + text;
    }
    static bool HaveScipy(void)
    {
        return std::system("/usr/bin/python3 -c 'import scipy.ndimage, numpy' >/dev/null 2>&1") == 0;
    }
    static bool HavePillow(void)
    {
        return std::system("/usr/bin/python3 -c 'import PIL.ImageOps' >/dev/null 2>&1") == 0;
    }
};
