// The film store: one small image per animation frame at the film size (FilmStore in
// services/filmstate.h), the screen bitmaps the filmstrip last drew them as, and what must be
// redrawn. Its length is always TimeLineModel.FrameCount. Producers (operation runs, a view's
// "Insert to Filmstrip", generation, the film readers) store frames here while the filmstrip
// window (FilmWindow) exists.
#pragma once
#include <cstdint>

#include "display/viewtable.h"

struct ImageRecord;

extern ImageRecord** FilmFrames;      // FrameCount + 100 slots, null while there is no store
extern HostBitmap* FilmFrameBitmaps;  // one screen bitmap per slot, made with FilmFrames
extern int32_t FilmDirtyFrame;        // the one frame to redraw, or -1 for every frame
extern int32_t FilmNeedsRender;       // the bitmaps are rebuilt before the next paint
extern uint8_t FilmBlendColor[4];     // "Film Blend" of "Set View Colors": R, G, B (not kept)
// The animation-file parameters that the GIF and MNG exports and generation write with.
extern int32_t AnimFileDelay;         // 0..9999: hundredths of a second (GIF), ticks of 1/50 s (MNG)
extern int32_t AnimFileLooping;       // the animation repeats without end
extern int32_t AnimFilePonging;       // the exports write the frames forward, then back
extern int32_t AnimFileCommonPalette; // the exports share one palette over the frames
extern int32_t AnimFileParmsCancelled; // the parameters dialog was last left by Cancel or its close box

int FilmStoreAllocate(void);
// The image fitted (its pixel shape kept, centred, the bands in BackColor) into the slot's
// frame image, made when the slot is empty. A slot beyond the frames does nothing (0); 1 after
// a failure, or for a slot beyond the store (a count it could not grow to).
int StoreFilmFrame(ImageRecord* image, ImageRecord** frames, int32_t slot);
// Frame 0 moves to the end, the others one place toward the start. 1 when there is no store
// or it holds fewer slots than the frame count (nothing moves).
int FilmShiftFramesLeft(void);
// The frames the store holds slots for: the frame count, or fewer when the store is shorter
// (0 while there is none). Every walk over the frames stops here.
int32_t FilmStoreFrames(void);
// An operation's result stored in the filmstrip: appended at the end (FilmScrolling 0) or at
// the time line's current frame (1). 0 stored, 1 when nothing was.
int FilmStripTakeResult(ImageRecord* image);
// Both arrays have room for count frames afterwards (content unchanged; nothing when there is
// no store). 0, or 1 after message 4.
int FilmReserveFrames(int32_t count);
int FilmResizeFrameCount(int32_t oldCount, int32_t newCount);
// Every frame rescaled to the new size; all new frames are made before any old one goes, so a
// failure leaves the film as it was. 0, or 1 after a message.
int FilmRescaleFrames(int32_t oldWidth, int32_t oldHeight, int32_t newWidth, int32_t newHeight);
int FilmClearFrames(void);
int FilmFreeFrames(void);
ImageRecord* ImageCloneFilmFrame(ImageRecord* image, int16_t show);
// 1 when some slot holds a frame.
int FilmHasFrames(void);
// 0 when the store holds a slot for every frame; else message 1 and 1. The writers of the
// whole film walk the frame count, so they ask this first.
int FilmStoreWhole(void);
// Forgets the store without freeing (tests).
void FilmStoreReset(void);

// Makes the film array (count frames of width x height) the filmstrip's frames, opening the
// filmstrip when it is closed; a film of another length tells every animation store. 0
// installed (the filmstrip owns the array); 1 refused (reported; the caller still owns it and
// nothing changed).
int FilmInstallFrames(ImageRecord** film, int32_t count, int32_t width, int32_t height);
