// Fuzz target of the HTML text gradient: the first two bytes choose the palette size and the
// options, the rest is the text. The output buffer is exactly the size the builder asks for.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "display/htmlgradient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    static PaletteRecord pal;
    pal.Count = (uint32_t)data[0] * 5;
    for (uint32_t i = 0; i < PALETTE_MAX_ENTRIES; i++) pal.Red[i] = (uint8_t)i, pal.Green[i] = (uint8_t)(i >> 2), pal.Blue[i] = (uint8_t)~i;
    HtmlHumanReadable = data[1] & 1;
    HtmlIgnoreWhitespace = (data[1] >> 1) & 1;
    size -= 2;
    if (size > HTML_GRADIENT_TEXT_SIZE + 16) size = HTML_GRADIENT_TEXT_SIZE + 16;
    std::vector<char> text(size + 1, 0);
    memcpy(text.data(), data + 2, size);
    std::vector<char> out(HtmlGradientOutputSize(text.data()));
    HtmlGradientBuild(text.data(), &pal, out.data(), out.size());
    return 0;
}
