// Runs of the qvop tool on small fixtures: a PAM of RGBA words in, an optional PGM mask, the
// parameter rows set on the command line, and the PAM it writes read back as words.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "tests/coreutil.h"
#include "tests/tools/headless.h"

namespace qvoptest {

inline std::string Tool(const char* name)
{
    return BuildDir() + "/bin/" + name;
}

inline int Shell(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// 1 when every command of the list answers its version (tools the interop checks need).
inline bool Have(const std::vector<std::string>& commands)
{
    for (const std::string& c : commands)
        if (Shell(c)) return false;
    return true;
}

inline int WritePam(const std::string& path, int32_t w, int32_t h, const std::vector<uint32_t>& px)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 1;
    fprintf(f, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", w, h);
    for (uint32_t v : px) {
        uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
        fwrite(b, 1, 4, f);
    }
    return fclose(f) ? 1 : 0;
}

inline int WritePgm(const std::string& path, int32_t w, int32_t h, const std::vector<uint8_t>& m)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 1;
    fprintf(f, "P5\n%d %d\n255\n", w, h);
    fwrite(m.data(), 1, m.size(), f);
    return fclose(f) ? 1 : 0;
}

// The pixels of a PAM, PPM or PGM file as RGBA words (alpha 255 where the file has none).
inline std::vector<uint32_t> ReadWords(const std::string& path, int32_t* w = nullptr, int32_t* h = nullptr)
{
    headless::Raster r;
    std::vector<uint32_t> out;
    if (headless::ReadNetpbm(path.c_str(), r)) return out;
    if (w) *w = r.Width;
    if (h) *h = r.Height;
    for (size_t i = 0; i < (size_t)r.Width * r.Height; i++) {
        const uint8_t* p = &r.Bytes[i * r.Depth];
        uint32_t v = r.Depth >= 3 ? (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 : p[0] * 0x010101u;
        out.push_back(v | (r.Depth == 4 ? (uint32_t)p[3] << 24 : 0xFF000000u));
    }
    return out;
}

// A run of the tool: its exit status and what it printed.
struct QvopRun {
    int Status = -1;
    std::string Output;
};

// qvop op in out [arguments]; the output is the tool's standard output.
inline QvopRun Qvop(int32_t op, const std::string& in, const std::string& out, const std::string& arguments = "")
{
    std::string log = TempPath(".log");
    std::string command = Tool("qvop") + " " + std::to_string(op) + " " + in + " " + out + " " + arguments + " >" + log +
                          " 2>&1";
    QvopRun run;
    int rc = std::system(command.c_str());
    run.Status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    if (FILE* f = fopen(log.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) run.Output.append(buf, n);
        fclose(f);
    }
    remove(log.c_str());
    return run;
}

// The stored value of a channel computed as n over old value v at mask value m.
inline int32_t Blend(int32_t n, int32_t v, int32_t m)
{
    return (n * m + v * (255 - m)) / 255;
}

}   // namespace qvoptest

namespace qvoptest {

// A photo-like fixture made by ImageMagick: an opaque PPM of w x h.
inline int MakePhoto(const std::string& path, int32_t w, int32_t h, int seed)
{
    return Shell("convert -size " + std::to_string(w) + "x" + std::to_string(h) + " -seed " + std::to_string(seed) +
                 " plasma:fractal -depth 8 " + path);
}

// The samples of a netpbm file of any depth, as written: depth bytes per pixel.
inline std::vector<uint8_t> Samples(const std::string& path, int32_t* depth = nullptr)
{
    headless::Raster r;
    if (headless::ReadNetpbm(path.c_str(), r)) return {};
    if (depth) *depth = r.Depth;
    return r.Bytes;
}

}   // namespace qvoptest
