// The image roles of the execution driver saved around an operation that runs inside another
// run (a script step), and the images a run keeps across its steps, kept valid: forgetting an
// image (OpStateForgetImage) passes a saved role on as it does the current one and clears the
// rest, so that nothing puts back or reads a freed record.
#pragma once
#include <cstdint>

struct ImageRecord;

struct OpSavedImages {
    ImageRecord *Action, *Source, *Brush, *Result;
    int32_t SourceWidth, SourceHeight, BrushWidth, BrushHeight;
    uint8_t *SourcePixels, *BrushPixels;
    uint32_t *SourceRows, *BrushRows;
    OpSavedImages* Outer;   // the set saved before this one, still waiting
};

void OpStateSaveImages(OpSavedImages* saved);
// Puts the roles back from the set and stops keeping it.
void OpStateRestoreImages(OpSavedImages* saved);

// An image a run goes on using after steps that may close it (an operation's setup or worker,
// a script step, a message loop): once the image is forgotten, Image is null.
struct OpHeldImage {
    ImageRecord* Image;
    OpHeldImage* Outer;   // the image held before this one
    explicit OpHeldImage(ImageRecord* image);
    ~OpHeldImage();
    OpHeldImage(const OpHeldImage&) = delete;
    OpHeldImage& operator=(const OpHeldImage&) = delete;
};
