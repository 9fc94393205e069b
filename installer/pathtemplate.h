// The settings and data templates of the install medium: text in which %i%, %d%, %h% and
// %D% stand for the chosen pictures, data and help folders and the data folder with '|' for
// every space. A '%' starts a marker; letters other than i, d, h and D are dropped until one
// of them comes; the byte after that letter closes the marker and is dropped too.
#pragma once
#include <cstdint>

struct TemplatePaths {
    const char* Images;
    const char* Data;
    const char* Help;
    const char* DataBars;
};

// Where the expander stands between chunks.
enum TemplateMode { TPL_TEXT = 0, TPL_MARKER, TPL_IMAGES, TPL_DATA, TPL_HELP, TPL_DATA_BARS };

struct TemplateExpander {
    int32_t Mode;
    const TemplatePaths* Paths;
    // Receives the output; non-zero stops the expansion with that result.
    int (*Put)(const char* bytes, uint32_t count, void* context);
    void* Context;
};

// Expands count bytes, carrying the marker state into the next call. 0, or the sink's result.
int ExpandTemplateChunk(TemplateExpander* expander, const uint8_t* bytes, uint32_t count);

// 1 for names longer than 4 characters ending in ".tml", ".tpt", ".tpr", ".psy" or ".ini"
// (case ignored): the files copied through the expander.
int IsTemplateName(const char* name);
