// The AVI worker's codec: a compressed frame's chain decoded frame by frame into one picture.
// The record the program sends is held together before a byte of it reaches the codec; the
// codec's own faults end the process it runs in.
#include "imagefiles/win/main/avidecode.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

enum { AVI_OUT_COLOURS = 256 };

void AviDecoderEnd(AviDecoder* d)
{
    if (d->Codec) {
        ICDecompressEnd(d->Codec);
        ICClose(d->Codec);
    }
    free(d->In);
    free(d->Out);
    free(d->Picture);
    memset(d, 0, sizeof *d);
    d->Frame = -1;
}

// The picture's format: the codec's own choice for the stream's format, as long as it is a
// bitmap of the stream's frame size that the program reads. 0 when chosen.
static int AviChooseOutput(AviDecoder* d)
{
    BITMAPINFOHEADER* out = d->Out;
    memset(out, 0, sizeof *out + AVI_OUT_COLOURS * 4);
    LONG size = ICDecompressGetFormatSize(d->Codec, d->In);
    if (size < (LONG)sizeof *out || size > (LONG)(sizeof *out + AVI_OUT_COLOURS * 4)) return 1;
    if (ICDecompressGetFormat(d->Codec, d->In, out) != ICERR_OK) return 1;
    bool packed = out->biBitCount == 8 || out->biBitCount == 16 || out->biBitCount == 24 || out->biBitCount == 32;
    int32_t rows = out->biHeight < 0 ? -out->biHeight : out->biHeight;
    int32_t inRows = d->In->biHeight < 0 ? -d->In->biHeight : d->In->biHeight;
    if (out->biSize != sizeof *out || out->biCompression != BI_RGB || !packed || out->biWidth != d->In->biWidth ||
        rows != inRows || AviDibColours(out->biClrUsed, out->biBitCount) > AVI_OUT_COLOURS)
        return 1;
    uint64_t bytes = AviDibRowsBytes(out->biWidth, out->biHeight, out->biBitCount);
    if (bytes > UINT32_MAX) return 1;
    d->PictureBytes = (uint32_t)bytes;
    d->Picture = (uint8_t*)calloc(1, d->PictureBytes ? d->PictureBytes : 1);
    return d->Picture ? 0 : 1;
}

// The codec for the format: the stream's own handler, or any that takes the format.
static int32_t AviBegin(AviDecoder* d, const AviFrameInput* input, const uint8_t* format)
{
    AviDecoderEnd(d);
    d->In = (BITMAPINFOHEADER*)malloc(input->FormatBytes);
    d->Out = (BITMAPINFOHEADER*)malloc(sizeof *d->Out + AVI_OUT_COLOURS * 4);
    if (!d->In || !d->Out) return AVIANS_NO_FRAME;
    memcpy(d->In, format, input->FormatBytes);
    d->InBytes = input->FormatBytes;
    d->Codec = ICLocate(ICTYPE_VIDEO, input->Handler, d->In, nullptr, ICMODE_DECOMPRESS);
    if (!d->Codec || AviChooseOutput(d) || ICDecompressBegin(d->Codec, d->In, d->Out) != ICERR_OK)
        return AVIANS_NO_FRAME;
    return AVIANS_DONE;
}

// 0 when the record, its format and its chunk lie inside the input's bytes and the format is
// a bitmap header of a frame size with its colour table.
static int AviInputFits(const AviFrameInput* input, const uint8_t* format, uint64_t inputBytes)
{
    if (input->Magic != AVI_FRAME_INPUT_MAGIC || input->FormatBytes < sizeof(BITMAPINFOHEADER)) return 1;
    if ((uint64_t)sizeof *input + input->FormatBytes + input->ChunkBytes > inputBytes) return 1;
    BITMAPINFOHEADER h;
    memcpy(&h, format, sizeof h);
    uint64_t used = (uint64_t)h.biSize + AviDibColours(h.biClrUsed, h.biBitCount) * 4;
    return h.biSize < sizeof h || used > input->FormatBytes || h.biWidth < 1 || h.biHeight == 0 ? 1 : 0;
}

// AVIANS_DONE when the frame follows the one the codec holds, of the same stream format.
static int32_t AviFollows(AviDecoder* d, const AviFrameInput* input, const uint8_t* format, int32_t index)
{
    if (!d->Codec || d->Frame < 0 || index != d->Frame + 1 || d->InBytes != input->FormatBytes) return AVIANS_REFUSED;
    // The copy's size is the last chunk's.
    memcpy(&d->In->biSizeImage, format + offsetof(BITMAPINFOHEADER, biSizeImage), sizeof d->In->biSizeImage);
    return memcmp(d->In, format, d->InBytes) == 0 ? AVIANS_DONE : AVIANS_REFUSED;
}

int32_t AviDecoderTake(AviDecoder* d, const uint8_t* input, uint64_t inputBytes, int32_t index)
{
    AviFrameInput record;
    if (inputBytes < sizeof record) return AVIANS_REFUSED;
    memcpy(&record, input, sizeof record);
    const uint8_t* format = input + sizeof record;
    const uint8_t* chunk = format + record.FormatBytes;
    int32_t rc = AviInputFits(&record, format, inputBytes) ? AVIANS_REFUSED : AVIANS_DONE;
    if (rc == AVIANS_DONE) rc = record.First ? AviBegin(d, &record, format) : AviFollows(d, &record, format, index);
    if (rc == AVIANS_DONE && record.ChunkBytes) {
        // The codec reads the chunk from a copy of the format whose size says the chunk's.
        d->In->biSizeImage = record.ChunkBytes;
        DWORD flags = record.First ? 0 : ICDECOMPRESS_NOTKEYFRAME;
        if (ICDecompress(d->Codec, flags, d->In, (void*)chunk, d->Out, d->Picture) != ICERR_OK) rc = AVIANS_NO_FRAME;
    }
    if (rc != AVIANS_DONE) {
        AviDecoderEnd(d);
        return rc;
    }
    d->Frame = index;
    return AVIANS_DONE;
}

uint64_t AviDecoderPictureBytes(const AviDecoder* d)
{
    return d->Frame < 0 || !d->Out ? 0 : AviDibBytes((const uint8_t*)d->Out);
}

void AviDecoderCopyPicture(const AviDecoder* d, uint8_t* out)
{
    size_t header = (size_t)(AviDecoderPictureBytes(d) - d->PictureBytes);
    memcpy(out, d->Out, header);
    memcpy(out + header, d->Picture, d->PictureBytes);
}
