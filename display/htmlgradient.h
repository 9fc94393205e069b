// HTML text gradient: each visible character of a piece of HTML wrapped in a font tag of the
// next palette colour, tags copied through and entities coloured whole. The classifier and
// the builder are plain code; the dialog and the clipboard live in display/win.
#pragma once
#include <cstddef>
#include <cstdint>

#include "display/palette.h"

enum {
    HTML_GRADIENT_TEXT_SIZE = 2040,   // the text holds at most 2039 characters
    HTML_GRADIENT_UNIT_BYTES = 40,    // output reserved per character of the text
    HTML_ENTITY_MAX = 15              // characters after '&' before an entity ends by itself
};

extern char HtmlGradientText[HTML_GRADIENT_TEXT_SIZE];
extern int16_t HtmlHumanReadable;     // a line feed between "<font" and "color"
extern int16_t HtmlIgnoreWhitespace;  // white space copied through uncoloured

// The classifier's state, process-wide as the builder runs it.
struct HtmlGradientState {
    int16_t InTag;
    int16_t EntityState;              // 0 none, 1 inside an entity, 2 one has just ended
    int32_t EntityLength;
    int32_t PendingLength;
    char Pending[HTML_GRADIENT_TEXT_SIZE];  // the entity's characters so far (tags inside too)
};
extern HtmlGradientState HtmlGradient;

void HtmlGradientReset(void);         // options and text as at start-up, classifier cleared
void HtmlGradientResetState(void);
// 1 when c is coloured (it closes a coloured unit), 0 when it is copied through or held back.
int HtmlGradientCharColored(char c);
// The number of coloured units of the text (at most its first 2039 characters).
int32_t HtmlGradientCountUnits(const char* text);
// The bytes the builder may need for the text: 40 per character and the terminator.
size_t HtmlGradientOutputSize(const char* text);
// Writes the coloured HTML into out (outSize bytes, HtmlGradientOutputSize is enough).
// 0 written; 1 nothing to do (a palette under 2 entries, no coloured unit, out too small).
int HtmlGradientBuild(const char* text, const PaletteRecord* pal, char* out, size_t outSize);
