// Fuzz target of the installer's template expander: the input's first four lines are the
// folder texts, the rest a template. It is expanded whole and in chunks of sizes taken from
// the input, and both results must agree: a marker split between two chunks reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "installer/pathtemplate.h"

static int Append(const char* bytes, uint32_t count, void* context)
{
    ((std::string*)context)->append(bytes, count);
    return 0;
}

static std::string Expand(const TemplatePaths* paths, const uint8_t* data, size_t size, size_t chunk)
{
    std::string out;
    TemplateExpander e = {TPL_TEXT, paths, Append, &out};
    for (size_t at = 0; at < size; at += chunk) {
        size_t n = size - at < chunk ? size - at : chunk;
        if (ExpandTemplateChunk(&e, data + at, (uint32_t)n) != 0) abort();
    }
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string lines[4];
    size_t at = 0;
    for (std::string& line : lines) {
        while (at < size && data[at] != '\n') line += (char)data[at++];
        if (at < size) at++;
    }
    const TemplatePaths paths = {lines[0].c_str(), lines[1].c_str(), lines[2].c_str(), lines[3].c_str()};
    const uint8_t* text = data + at;
    size_t n = size - at;
    std::string whole = Expand(&paths, text, n, n ? n : 1);
    size_t chunk = n ? 1 + text[0] % 7 : 1;
    if (Expand(&paths, text, n, chunk) != whole) abort();
    size_t longest = 0;
    for (const std::string& line : lines) longest = line.size() > longest ? line.size() : longest;
    if (whole.size() > n * (longest > 1 ? longest : 1)) abort();
    IsTemplateName((const char*)lines[0].c_str());
    return 0;
}
