// The operation framework's way up: where the execution driver, the drivers and the settings
// files must reach the subsystems above them (the area tools, the time line and filmstrip,
// the colour and geometry operations, scripts, the loader), they call through this table.
// The program fills it at start-up; until then the quiet defaults below run.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/safefile.h"
#include "display/viewtable.h"

struct ImageRecord;

struct OpHookTable {
    // ---- The execution driver ----
    void (*ShapeAbandon)(void);          // a run ends any half-drawn shape or open Edit Area edit
    void (*RectOutlineForget)(void);     // the tracked rectangle's outline is no longer shown
    // Draws the selection's outline again in a view the run repainted.
    void (*DrawOutline)(HostWindow window, int32_t viewIndex, int32_t toolMode);
    // The masking step before a pass: 0, or 1 when the view cannot be masked.
    int (*MaskBeforeRun)(HostWindow window, int32_t viewIndex);
    // Splatter: begun once, a blob before each pass, ended once.
    int (*SplatterBegin)(int32_t viewIndex);
    int (*SplatterBlob)(int32_t viewIndex, int32_t blob);
    int (*SplatterEnd)(int32_t viewIndex);
    int (*SampleColours)(void);          // a run asked to sample: the key space or the selection
    int (*GenerateSequence)(void);       // a run asked to generate the time line's sequence
    // The run's result stored in the filmstrip; 0 stored, non-zero when nothing was.
    int (*FilmStripTake)(ImageRecord* image);
    int (*ResizesInPlace)(void);         // the current op changes the image's size in place
    int (*HistogramMapsColours)(void);   // the Histogram applies its colour map (not gathering)
    int (*BuildColourMap)(void);         // the lookup tables from the colour map: 0, or refused
    int (*IsFillOrGeneratorOp)(void);    // the current op fills or generates
    // ---- Drivers and run state ----
    int (*RollScrollsWarps)(void);       // Roll's "Scroll Warps": a warp layer's pixels move as colours
    void (*ScriptForgetImage)(const ImageRecord* image);   // scripts let go of a dying image
    // ---- Op-settings and project files ----
    // The bytes of a text row that is one of the plug-in's strings; 0 for any other text.
    size_t (*PluginTextSize)(const void* text);
    // A trend line of the variable under the key, when it has a trend. 0, or 1 on a failed write.
    int (*TrendWrite)(SafeFile* file, const int32_t* variable, const char* key);
    // Reads a trend's lines for the variable (its open window repaints). 0 read, 1 not.
    int (*TrendRead)(const char* header, int32_t* variable, const char* (*nextLine)(void* context),
                     void* context);
    int (*TrendForget)(const int32_t* variable);   // the variable has no trend
    ImageRecord* (*LoadImage)(char* path);         // a project's image, loaded; null failed
    int (*TimeLineRead)(const char* path);         // a project's time line, read
    void (*ProfileRead)(int32_t opId);   // a profile block follows: its op makes its curves first
};

extern OpHookTable OpHooks;

// Back to the defaults: no area tools (no mask step, splatter or outline), no sampling,
// generation or filmstrip, no plug-in strings or trends, nothing loaded.
void OpHooksReset(void);
