// Compressed AVI frames decoded with the installed codec (ICDecompress): the codec is begun for
// the stream's format at a key frame and kept, with the picture it decoded, for the frames that
// follow, which may change only part of it. Built into the AVI worker, the one process of the
// program's that runs a codec, and into the benchmark that times it in a process of its own.
#pragma once
#include <windows.h>
#include <vfw.h>

#include <cstdint>

#include "imagefiles/aviworker.h"

// A codec at work and the picture it holds. All zero with Frame -1 is none.
struct AviDecoder {
    HIC Codec;
    BITMAPINFOHEADER* In;      // the stream's format the codec was begun with (a copy)
    uint32_t InBytes;
    BITMAPINFOHEADER* Out;     // the picture's header, with room for 256 colours after it
    uint8_t* Picture;          // its rows
    uint32_t PictureBytes;
    int32_t Frame;             // the frame the picture is of; -1 none
};

// Decodes the compressed frame of the input record (format and chunk after it, inputBytes in
// all) as frame index: begun afresh when the record says first, else onto the picture held,
// which must be of the frame before. An AviAnswerStatus: AVIANS_DONE with the picture of frame
// index held; AVIANS_NO_FRAME when no codec takes the format or it fails, AVIANS_REFUSED when the
// record does not hold together or the frame does not follow; on either nothing is held.
int32_t AviDecoderTake(AviDecoder* d, const uint8_t* input, uint64_t inputBytes, int32_t index);
// The held picture as a packed bitmap (header, colour table, rows): its bytes, 0 none.
uint64_t AviDecoderPictureBytes(const AviDecoder* d);
// Copies it to out, of AviDecoderPictureBytes bytes.
void AviDecoderCopyPicture(const AviDecoder* d, uint8_t* out);
// Ends the codec and frees the picture; the record is none again.
void AviDecoderEnd(AviDecoder* d);
