// What the tracker's files share among themselves: one event as it arrives, the per-tool
// handlers and the small steps every tool takes (capture, finishing, moving the shape).
#pragma once
#include <cstdint>

#include "areas/tracker.h"

struct TrackEvent {
    HostWindow Window;
    int32_t View;
    ImageRecord* Image;
    int32_t Event;
    int32_t X, Y;
    int32_t Mode;
};

typedef void (*TrackHandler)(const TrackEvent& e);

// Tools of trackpoints.cpp and trackfont.cpp.
void TrackFreehand(const TrackEvent& e);
void TrackPolygon(const TrackEvent& e);
void TrackPolyArc(const TrackEvent& e);
void TrackSpline(const TrackEvent& e);
void TrackBezier(const TrackEvent& e);
void TrackFont(const TrackEvent& e);
void FontTrackReset(void);
void DrawFontShape(HostWindow window, int32_t viewIndex);

// Shared steps (tracker.cpp).
void TrackCapture(HostWindow window);
void TrackRelease(void);
// The shape handed to the selection: StartAreaSelection in the view, running the operation
// in the Immediate Painting method.
void TrackFinish(HostWindow window, int32_t viewIndex);
// Every point of the shape moved by (dx, dy).
void ShiftShape(int32_t dx, int32_t dy);
// The shared right-button move: 1 when the event was taken by it.
int SharedMove(const TrackEvent& e);
void DrawXorRubberLine(HostWindow window);   // the rubber line R0..R1, on or off
void EraseRubberLine(HostWindow window);      // off, when it is on
extern int32_t RubberLineShown;
