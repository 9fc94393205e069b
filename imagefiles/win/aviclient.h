// The program's side of its AVI worker (qvavird.exe beside the program): the worker opens AVI
// files with Video for Windows and decodes their compressed frames with the installed codecs
// in a process of its own, so that a file, codec or library fault ends the worker and never
// the program. One worker is started
// on first use and kept for the files that follow; one that ends, hangs past the time limit
// or answers what it should not is ended, and the next request starts a fresh one.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/text.h"
#include "imagefiles/aviworker.h"

// The file and frame whose picture the worker's codec holds, so that the frame after it, asked
// for in another open of the same file, is decoded on from there.
struct AviHeldFrame {
    char Path[QV_MAX_PATH];
    uint64_t FileBytes;         // the file's size and last write when it was read
    uint64_t Written;
    int32_t Frame;              // -1 none
};

struct AviWorkerRecord {
    HANDLE Process;             // the worker; null while none runs
    HANDLE Thread;              // its first thread
    HANDLE MailboxSection;      // the worker's mailbox (aviworker.h), and its view
    uint8_t* Mailbox;
    HANDLE Ask;                 // signalled for a sleeping worker when a request is in the mailbox
    HANDLE Answered;            // signalled by the worker when its answer is, if the program sleeps
    uint32_t Asked;             // the number of the request sent last
    HANDLE Section;             // the frames' section decoded frames come back in, and its view
    uint8_t* View;
    uint64_t SectionBytes;
    uint64_t SectionInWorker;   // the section's handle in the worker; 0 not handed over yet
    char Path[QV_MAX_PATH + 16];   // the worker's file, as last looked for
    AviHeldFrame Held;
};
extern AviWorkerRecord AviWorker;
extern uint32_t AviWorkerTimeLimit;   // milliseconds one answer may take
extern char AviWorkerStandIn[QV_MAX_PATH];   // tests: another program started as the worker; empty none

enum AviWorkerResult {
    AVIW_DONE = 0,
    AVIW_DAMAGED = 24,     // the worker ended, hung or answered what it should not: it is ended
    AVIW_NO_MEMORY = 22,   // no section for the frame
    AVIW_MISSING = 75,     // the worker could not be started (AviWorker.Path names it)
    AVIW_NOT_WORKER = 76,  // what was started never said it is the worker: it is ended
    AVIW_STOPPED = -1      // the user stopped the wait: the worker is ended
};

// Opens the file in the worker, starting the worker first when none runs. AVIW_DONE with the
// checked answer in *stream (its Status AVIANS_DONE, AVIANS_NO_HANDLER or AVIANS_NO_VIDEO),
// else an AviWorkerResult.
int AviWorkerOpen(const char* path, AviAnswer* stream);
// The compressed frame at index of the file at path, whose check found facts, decoded in the
// worker: its chunks read from the file, from the key frame before it or from the frame after
// the one the worker holds. AVIW_DONE with *dib the picture (*bytes of it, in the frames'
// section until the next request), or null when the stream has no such frame or the codec
// gave none; the file's own message when it is damaged now; else an AviWorkerResult.
int AviWorkerFrame(const char* path, int32_t index, const AviFileFacts* facts, const uint8_t** dib, uint32_t* bytes);
// Closes the file in the worker, which stays for the next one. An AviWorkerResult.
int AviWorkerClose(void);
// Ends the worker and frees the section (shut-down, and after a failure).
void AviWorkerEnd(void);

// No worker, the standard time limit, no stand-in (tests).
void AviWorkerReset(void);
