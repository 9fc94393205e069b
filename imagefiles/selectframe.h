// Which frame of an animation file (FLIC, film strip, AVI) to load as a still image. During a
// time-line render the time line's image cell answers; with the time line open and Ctrl held
// its current frame does; otherwise the user picks one in the dialog "Select Video Frame".
#pragma once
#include <cstddef>
#include <cstdint>

// The dialog's state, kept so that the last choice is offered again next time.
extern int32_t VideoFrameCountAsked;    // frames of the file asked about
extern double VideoFrameSecondsAsked;   // its seconds per frame (never 0)
extern const char* VideoFrameFileName;  // its name, shown by the dialog
extern int32_t VideoFrameAnswer;        // the chosen index, 0-based; -1 cancelled
extern int32_t VideoFrameFocusId;       // the dialog control that last had the focus

// What decides whether anybody is asked.
struct SelectFrameFacts {
    int32_t Generating;       // a time-line or exposure-sheet render is running
    int32_t CellVideoFrame;   // the frame (1-based) the time line's image cell selects
    int32_t TimeLineOpen;     // the time-line window is open
    int32_t CtrlDown;         // Ctrl is physically held
    int32_t TimeLineFrame;    // the time line's current frame
};

enum { SELFRAME_ASK = -2 };

// A program without the "Select Video Frame" dialog answers the question here instead (the
// installer's sample application); null: the decision and the dialog below.
extern int32_t (*SelectFrameHook)(int32_t frameCount, double secondsPerFrame, const char* fileName);

// The frame index 0 .. frameCount - 1 to read, or -1 when the user cancelled.
int32_t SelectVideoFrame(int32_t frameCount, double secondsPerFrame, const char* fileName);
// The answer that needs no dialog, or SELFRAME_ASK.
int32_t SelectFrameDecide(const SelectFrameFacts* facts, int32_t frameCount);
// The platform's side: the facts, and the dialog run over VideoFrameAnswer (its result).
// Where no dialog can be shown the remembered choice stands.
void SelectFrameGatherFacts(SelectFrameFacts* facts);
int32_t SelectFrameRunDialog(void);
// The remembered choice as the dialog starts with it: clamped to the frames; -1 stays.
int32_t SelectFrameRememberedAnswer(void);

// ---- The dialog's arithmetic ----
// Scroll requests as the platform numbers them.
enum ScrollStepCode {
    SCROLLSTEP_LINE_LESS = 0, SCROLLSTEP_LINE_MORE, SCROLLSTEP_PAGE_LESS, SCROLLSTEP_PAGE_MORE,
    SCROLLSTEP_THUMB_POSITION, SCROLLSTEP_THUMB_TRACK
};
// A scroll bar's value after a request: lines step 1, pages 10, the thumb sets it; clamped to
// lo..hi. Other requests leave it.
int32_t ScrollStepValue(int32_t code, int32_t thumb, int32_t value, int32_t lo, int32_t hi);
// Seconds per frame as the dialog uses them: 0 and not-a-number become 1/30.
double SelectFrameSeconds(double secondsPerFrame);
// The index a frame time selects: time / seconds per frame, toward zero ("%lf"; 0 unreadable).
int32_t SelectFrameIndexOfTime(const char* text, double secondsPerFrame);
// out: size bytes. The frame number (index + 1, "%ld") and the time ("%6.3lf") of an index.
void SelectFrameNumberText(char* out, size_t size, int32_t index);
void SelectFrameTimeText(char* out, size_t size, double seconds);

void SelectFrameReset(void);
