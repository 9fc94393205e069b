// HTML text gradient: the character classifier and the two-pass builder that spreads the
// palette once over the coloured units of the text.
#include "display/htmlgradient.h"

#include <cstdio>
#include <cstring>

// Turns text into HTML whose characters take colours spread across a palette.
// HtmlGradientCharColored is a state machine fed one character at a time; its state lives in the
// global HtmlGradient, so characters must arrive in order and a pass over a text starts with
// HtmlGradientResetState. HtmlGradientBuild runs it twice over the same text, first to count the
// coloured units and so fix the palette step, then to write them.
char HtmlGradientText[HTML_GRADIENT_TEXT_SIZE];
int16_t HtmlHumanReadable = 1;
int16_t HtmlIgnoreWhitespace;
HtmlGradientState HtmlGradient;

void HtmlGradientResetState(void)
{
    HtmlGradient.InTag = 0;
    HtmlGradient.EntityState = 0;
    HtmlGradient.EntityLength = 0;
    HtmlGradient.PendingLength = 0;
    HtmlGradient.Pending[0] = 0;
}

void HtmlGradientReset(void)
{
    HtmlGradientText[0] = 0;
    HtmlHumanReadable = 1;
    HtmlIgnoreWhitespace = 0;
    HtmlGradientResetState();
}

int HtmlGradientCharColored(char c)
{
    HtmlGradientState& s = HtmlGradient;
    // State 2 lasts for one character: the builder reads it right after the call that set it, and
    // the next call clears it here.
    if (s.EntityState == 2) s.EntityState = 0;
    if (s.InTag) {
        if (c == '>') s.InTag = 0;
        return 0;
    }
    // Tested before the entity state, so a tag inside an entity leaves the entity open and does
    // not add to its length.
    if (c == '<') {
        s.InTag = 1;
        return 0;
    }
    if (s.EntityState == 1) {
        if (c == ';') {
            s.EntityState = 2;
            return 1;
        }
        // The '&' already counts as 1, so without a ';' the 15th character after it (tags not
        // counted) makes 16 and closes the unit.
        if (++s.EntityLength > HTML_ENTITY_MAX) {
            s.EntityState = 2;
            return 1;
        }
        return 0;
    }
    if (c == '&') {
        s.EntityState = 1;
        s.EntityLength = 1;
        s.PendingLength = 0;
        s.Pending[0] = 0;
        return 0;
    }
    if (HtmlIgnoreWhitespace && (c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ')) return 0;
    return 1;
}

static size_t TextLength(const char* text)
{
    size_t n = 0;
    while (n < HTML_GRADIENT_TEXT_SIZE - 1 && text[n]) n++;
    return n;
}

int32_t HtmlGradientCountUnits(const char* text)
{
    HtmlGradientResetState();
    size_t length = TextLength(text);
    int32_t units = 0;
    for (size_t i = 0; i < length; i++) units += HtmlGradientCharColored(text[i]);
    return units;
}

size_t HtmlGradientOutputSize(const char* text)
{
    // A coloured character takes 30 bytes, 22 for the opening tag, 1 for itself and 7 for the
    // closing tag, which leaves slack within the 40.
    return HTML_GRADIENT_UNIT_BYTES * TextLength(text) + 1;
}

// The output so far and its room; a write that does not fit sets Full and writes nothing.
struct HtmlOut {
    char* Text;
    size_t Size;
    size_t Used;
    int Full;
};

static void Append(HtmlOut& out, const char* bytes, size_t n)
{
    // The extra 1 is the terminator. Full stays set, so a later, shorter piece cannot slip in
    // behind a refused one and leave a gap.
    if (out.Full || out.Used + n + 1 > out.Size) {
        out.Full = 1;
        return;
    }
    memcpy(out.Text + out.Used, bytes, n);
    out.Used += n;
    out.Text[out.Used] = 0;
}

static void AppendPending(char c)
{
    HtmlGradientState& s = HtmlGradient;
    if (s.PendingLength >= HTML_GRADIENT_TEXT_SIZE - 1) return;
    s.Pending[s.PendingLength++] = c;
    s.Pending[s.PendingLength] = 0;
}

// Entry k of the spread: two neighbouring entries mixed by the fraction, in single precision.
static void UnitColor(const PaletteRecord* pal, uint32_t n, int32_t k, float step, int rgb[3])
{
    float p = (float)k * step;
    uint32_t i = (uint32_t)p;
    // Rounding in k * step could land past the last entry; this clamp, and j staying at i there,
    // keep both reads inside the palette.
    if (i > n - 1) i = n - 1;
    float f = p - (float)i;
    uint32_t j = i >= n - 1 ? i : i + 1;
    const uint8_t* planes[3] = {pal->Red, pal->Green, pal->Blue};
    for (int c = 0; c < 3; c++) {
        float mixed = (float)planes[c][i] * (1.0f - f) + (float)planes[c][j] * f;
        rgb[c] = (int)mixed;
    }
}

int HtmlGradientBuild(const char* text, const PaletteRecord* pal, char* out, size_t outSize)
{
    HtmlGradientResetState();
    uint32_t n = pal->Count > (uint32_t)PALETTE_MAX_ENTRIES ? (uint32_t)PALETTE_MAX_ENTRIES : pal->Count;
    if (n <= 1 || !out || outSize == 0) return 1;
    int32_t v = HtmlGradientCountUnits(text);
    if (v == 0) return 1;
    // The first unit gets entry 0 and the last gets entry n - 1. With 3 entries and 5 units the
    // step is 2 / 4 = 0.5, so unit 3 lies at 1.5 and mixes entries 1 and 2 equally.
    float step = v > 1 ? (float)(n - 1) / (float)(v - 1) : 0.0f;
    char separator = HtmlHumanReadable ? '\n' : ' ';
    HtmlOut o = {out, outSize, 0, 0};
    out[0] = 0;
    // Counting may have ended inside a tag or an entity, which would make this pass misread the
    // start of the text.
    HtmlGradientResetState();
    size_t length = TextLength(text);
    int32_t k = 0;
    for (size_t at = 0; at < length; at++) {
        char c = text[at];
        if (HtmlGradientCharColored(c)) {
            int rgb[3];
            UnitColor(pal, n, k++, step, rgb);
            char head[40];
            int headLength = snprintf(head, sizeof head, "<font%ccolor=\"#%02x%02x%02x\">", separator, rgb[0], rgb[1], rgb[2]);
            Append(o, head, (size_t)headLength);
            // The closing character is not in Pending, so the held characters go out first and c
            // follows them inside the same font tag.
            if (HtmlGradient.EntityState == 2) Append(o, HtmlGradient.Pending, (size_t)HtmlGradient.PendingLength);
            Append(o, &c, 1);
            Append(o, "</font>", 7);
        } else if (HtmlGradient.EntityState == 1) {
            AppendPending(c);
        } else {
            Append(o, &c, 1);
        }
    }
    // A text that ends inside an entity keeps its last characters, uncoloured.
    if (HtmlGradient.EntityState == 1) Append(o, HtmlGradient.Pending, (size_t)HtmlGradient.PendingLength);
    return o.Full ? 1 : 0;
}
