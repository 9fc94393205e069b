// The frame question of the animation readers: the decision whether anybody is asked, the
// state the "Select Video Frame" dialog keeps between files and the arithmetic of its scroll
// bar and fields. The dialog itself is Win32 (imagefiles/win/selectframe.cpp).
#include "imagefiles/selectframe.h"

#include <cmath>
#include <cstdio>

#include "core/numeric.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"

int32_t VideoFrameCountAsked;
double VideoFrameSecondsAsked;
const char* VideoFrameFileName;
int32_t VideoFrameAnswer;
int32_t VideoFrameFocusId;
int32_t (*SelectFrameHook)(int32_t frameCount, double secondsPerFrame, const char* fileName);

void SelectFrameReset(void)
{
    VideoFrameCountAsked = 0;
    VideoFrameSecondsAsked = 0.0;
    VideoFrameFileName = nullptr;
    VideoFrameAnswer = 0;
    VideoFrameFocusId = 0;
    SelectFrameHook = nullptr;
}

int32_t SelectFrameDecide(const SelectFrameFacts* facts, int32_t frameCount)
{
    if (facts->Generating) return ClampInt(facts->CellVideoFrame - 1, 0, frameCount - 1);
    if (facts->TimeLineOpen && facts->CtrlDown) return facts->TimeLineFrame;
    return SELFRAME_ASK;
}

double SelectFrameSeconds(double secondsPerFrame)
{
    return secondsPerFrame == 0.0 || std::isnan(secondsPerFrame) ? 1.0 / 30.0 : secondsPerFrame;
}

int32_t SelectFrameRememberedAnswer(void)
{
    return VideoFrameAnswer < 0 ? -1 : ClampInt(VideoFrameAnswer, 0, VideoFrameCountAsked - 1);
}

int32_t SelectVideoFrame(int32_t frameCount, double secondsPerFrame, const char* fileName)
{
    // A thumbnail is made quietly, of the first frame.
    if (Thumbing) return 0;
    if (SelectFrameHook) {
        // A host that answers later (it asks its user and loads again) has nothing to report.
        int32_t hooked = SelectFrameHook(frameCount, secondsPerFrame, fileName);
        if (hooked < 0) LoaderNoteFailure(LOADFAIL_CANCELLED);
        return hooked;
    }
    SelectFrameFacts facts = {};
    SelectFrameGatherFacts(&facts);
    if (facts.Generating) return SelectFrameDecide(&facts, frameCount);
    VideoFrameCountAsked = frameCount;
    VideoFrameFileName = fileName;
    VideoFrameSecondsAsked = SelectFrameSeconds(secondsPerFrame);
    int32_t answer = SelectFrameDecide(&facts, frameCount);
    if (answer != SELFRAME_ASK) return answer;
    answer = SelectFrameRunDialog();
    if (answer < 0) {
        LoaderNoteFailure(LOADFAIL_CANCELLED);
        return -1;
    }
    // Typed frame numbers are taken as they are; the readers get an index of the file.
    return ClampInt(answer, 0, frameCount - 1);
}

// ---- The dialog's arithmetic ----

int32_t ScrollStepValue(int32_t code, int32_t thumb, int32_t value, int32_t lo, int32_t hi)
{
    switch (code) {
    case SCROLLSTEP_LINE_LESS: value -= 1; break;
    case SCROLLSTEP_LINE_MORE: value += 1; break;
    case SCROLLSTEP_PAGE_LESS: value -= 10; break;
    case SCROLLSTEP_PAGE_MORE: value += 10; break;
    case SCROLLSTEP_THUMB_POSITION:
    case SCROLLSTEP_THUMB_TRACK: value = thumb; break;
    default: return value;
    }
    return ClampInt(value, lo, hi);
}

int32_t SelectFrameIndexOfTime(const char* text, double secondsPerFrame)
{
    char field[19];
    snprintf(field, sizeof field, "%s", text ? text : "");
    double seconds = 0.0;
    if (sscanf(field, "%lf", &seconds) != 1) seconds = 0.0;
    double index = seconds / SelectFrameSeconds(secondsPerFrame);
    // Beyond the 32-bit range (or not a number) the cast would be undefined.
    if (!(index > -2147483648.0)) return INT32_MIN;
    if (index >= 2147483647.0) return INT32_MAX;
    return (int32_t)index;
}

void SelectFrameNumberText(char* out, size_t size, int32_t index)
{
    snprintf(out, size, "%ld", (long)index + 1);
}

void SelectFrameTimeText(char* out, size_t size, double seconds)
{
    snprintf(out, size, "%6.3lf", seconds);
}
