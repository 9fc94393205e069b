// The installer's image library never talks to windows: messages, errors and progress go
// through nine host slots that the hosting program fills at start-up. ImageLibInit also
// points the program-wide host table (core/host.h) at these slots, so the shared readers'
// and writers' own messages and progress reach the same boxes and the same progress window.
#pragma once
#include <cstdint>

struct ProgressRequest {
    const char* Text;
    int32_t Total;
    int32_t Kind;      // not used by the installer
};

struct ProgressValueRecord {
    int32_t Value;
};

// A slot takes one argument (a text, a record or nothing) and returns a 32-bit value.
typedef int32_t (*ImageLibHostSlot)(const void* argument);

// ORDER: ImageLibHostCallbacks
enum ImageLibSlot {
    HOSTSLOT_MESSAGE = 0,              // text
    HOSTSLOT_ERROR,                    // text
    HOSTSLOT_PROGRESS_OPEN,            // ProgressRequest
    HOSTSLOT_PROGRESS_VALUE,           // ProgressValueRecord
    HOSTSLOT_PROGRESS_CLOSE,           // nothing
    HOSTSLOT_PROGRESS_STEP,            // nothing
    HOSTSLOT_PROGRESS_OPEN_STOPPABLE,  // ProgressRequest
    HOSTSLOT_PROGRESS_STEP_ABORTABLE,  // nothing; 1 once Stop was pressed
    HOSTSLOT_PROGRESS_VALUE_ABORTABLE, // ProgressValueRecord; 1 once Stop was pressed
    HOSTSLOT_COUNT
};

extern ImageLibHostSlot ImageLibHostCallbacks[HOSTSLOT_COUNT];

// The library's calls through the slots.
int32_t HostReportMessage(const char* text);
int32_t HostReportError(const char* text);
int32_t HostProgressOpen(const char* text, int32_t total, int32_t kind);
int32_t HostProgressValue(int32_t value);
int32_t HostProgressClose(void);
int32_t HostProgressOpenStoppable(const char* text, int32_t total, int32_t kind);
int32_t HostProgressValueAbortable(int32_t value);

// Every slot at a stub that returns 0, the file-type table built, the colour renderer's
// buffers made and the program-wide host table led to the slots. 0, or 1 when the
// renderer's buffers could not be had.
int ImageLibInit(void);
// The renderer's buffers released and the labelled blocks still held freed and reported.
void ImageLibShutdown(void);
