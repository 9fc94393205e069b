// The AVIFile side of the AVI reader and writers: the writers' program-wide state (one AVI
// file is written at a time) and the steps both writers share. Handles are cleared when they
// are released, so a later job never touches a released object.
#pragma once
#include <windows.h>
#include <vfw.h>

#include <cstdint>

#include "display/render.h"
#include "imagefiles/avicommon.h"

extern PAVIFILE AviFile;                 // the file being written (its temporary name)
extern PAVISTREAM AviStream;             // the uncompressed video stream in it
extern PAVISTREAM AviCompressedStream;   // the compressing stream on AviStream; frames go here
extern uint32_t SequenceFailed;          // starting the library or creating the file failed: frames are refused
extern uint32_t StreamFailed;            // the stream, its compression or a frame write failed
extern uint32_t FirstFramePending;       // the next frame of the sequence starts the library and the file

// 1 when Video for Windows 1.10 or later is there and the library was started, else 0
// after a beep and the "Sorry, Cant't init AVI File !" box.
int AviLibraryInit(void);
// 1 when the file was created (write and create access, default handler), else 0.
int AviFileCreate(PAVIFILE* file, const char* path);
int AviCreateVideoStream(PAVIFILE file, PAVISTREAM* stream, AviTiming timing, uint32_t bufferSize, int32_t width,
                         int32_t height);
// Asks for the compressor in a dialog the frame owns (so that nothing else starts while it
// waits) and makes the compressed stream with the frame's format. 1 ok, 0 a call failed,
// -1 the user cancelled the dialog.
int AviChooseCompression(PAVISTREAM stream, PAVISTREAM* compressed, const DibHeader* frame);
// One frame as a key frame at the position. 1 ok, 0 failed.
int AviWriteVideoFrame(PAVISTREAM compressed, int32_t position, const DibHeader* frame);
int AviReleaseStreams(PAVISTREAM* first, PAVISTREAM* second, PAVISTREAM* third);
int AviReleaseFile(PAVIFILE* file);
int AviLibraryExit(void);

// No file, no streams, all flags clear (start-up and tests).
void AviWriterReset(void);
