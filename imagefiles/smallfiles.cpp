// Multiple-selection results, the run-length byte coding of the key-space files, and the
// two raw 4-bit grey picture formats (".pix" 128 x 128, ".pdx" 256 x 256).
#include "imagefiles/smallfiles.h"

#include <cstring>

#include "core/image.h"
#include "core/safefile.h"
#include "core/messages.h"
#include "core/text.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/readers.h"
#include "services/log.h"
#include "services/progress.h"

// ---- Multiple-selection results ----

int32_t CountSelectedFiles(const char* result)
{
    // The result is a run of zero-terminated strings closed by an empty one: the folder first,
    // then the names, so counting starts past the folder.
    const char* p = result + strlen(result) + 1;
    int32_t count = 0;
    for (; *p; p += strlen(p) + 1) count++;
    // A single selection has its whole path in the first string and no names after it, which still
    // counts as one file.
    if (count == 0) count = 1;
    LogPrintf("selected %d filenames\n", count);
    return count;
}

// Walks the names to the index-th, 0-based, and joins it to the folder. An index that is negative
// or past the last name leaves out untouched.
int32_t GetSelectedFilePath(char* out, const char* result, int32_t index)
{
    const char* folder = result;
    const char* name = result + strlen(result) + 1;
    int32_t reached = 0;
    for (; *name && reached < index; name += strlen(name) + 1) reached++;
    if (*name && reached == index) {
        size_t length = strlen(folder);
        // A root folder such as "C:\" already ends in a backslash and must not get a second one.
        const char* separator = length && folder[length - 1] == '\\' ? "" : "\\";
        snprintf(out, QV_MAX_PATH, "%s%s%s", folder, separator, name);
    }
    return reached;
}

// Returns the source's full length with its terminator, even when the copy was cut at QV_MAX_PATH,
// so it is the step to the next string of a list.
int32_t CopyCountString(const char* source, char* destination)
{
    snprintf(destination, QV_MAX_PATH, "%s", source);
    return (int32_t)strlen(source) + 1;
}

int32_t IsAnimationFileName(const char* name)
{
    static const char* const kinds[] = {".avi", ".flc", ".fli", ".mov", ".mpg", ".flm"};
    for (const char* kind : kinds)
        if (FindTextNoCase(name, kind)) return 1;
    return 0;
}

// ---- Run-length coding ----

enum { PACK_MAX_RUN = 127, PACK_STEP_INPUT = 16, PACK_STEP_CONTROLS = 41 };

// The packet being built. Either a literal or a repeat is pending, never both; Repeating says
// which.
struct PackState {
    FILE* Stream;
    uint8_t Literal[PACK_MAX_RUN];
    int32_t LiteralCount;
    int32_t RepeatCount;   // > 0 while a repeat packet is pending
    bool Repeating;
    uint8_t Previous;
    uint32_t Written;
    bool Failed;
};

static void Emit(PackState* s, const uint8_t* bytes, uint32_t count)
{
    // After the first failed write nothing more goes out, so Written counts only the pieces
    // written whole.
    if (s->Failed) return;
    if (fwrite(bytes, 1, count, s->Stream) != count) {
        SafeFileNoteWriteError();
        s->Failed = true;
    }
    else s->Written += count;
}

// Leaves LiteralCount alone; a caller that goes on packing resets it. A count of 0 or less writes
// nothing.
static void FlushLiteral(PackState* s, int32_t count)
{
    if (count <= 0) return;
    uint8_t control = (uint8_t)count;
    Emit(s, &control, 1);
    Emit(s, s->Literal, (uint32_t)count);
}

// A repeat packet of 0 (right after a full one was written) carries nothing and is not
// written: a lone 0 control would make the decoder take the byte after it as a control.
static void FlushRepeat(PackState* s)
{
    if (s->RepeatCount <= 0) return;
    // The count is stored negated: a run of 3 becomes 0xFD, which the reader sees as -3.
    uint8_t packet[2] = {(uint8_t)(-s->RepeatCount), s->Previous};
    Emit(s, packet, 2);
    s->RepeatCount = 0;
}

static void PackByte(PackState* s, uint8_t b)
{
    if (s->Repeating) {
        if (b == s->Previous) {
            // Repeating stays set after a full packet, so the run goes on from 0: 130 equal bytes
            // give packets of 127 and 3.
            if (++s->RepeatCount == PACK_MAX_RUN) FlushRepeat(s);
            return;
        }
        FlushRepeat(s);
        s->Repeating = false;
        s->Literal[0] = b;
        s->LiteralCount = 1;
        return;
    }
    if (b == s->Previous) {
        // Two equal bytes start a run; the first of them leaves the literal packet.
        bool hadData = s->LiteralCount > 0;
        // For A B B this writes the literal A alone; both B go into the repeat packet.
        FlushLiteral(s, s->LiteralCount - 1);
        s->LiteralCount = 0;
        s->Repeating = true;
        // With no literal pending, the previous byte has already gone out in a full literal
        // packet, so only the current one is counted.
        s->RepeatCount = hadData ? 2 : 1;
        return;
    }
    s->Literal[s->LiteralCount++] = b;
    if (s->LiteralCount == PACK_MAX_RUN) {
        FlushLiteral(s, PACK_MAX_RUN);
        s->LiteralCount = 0;
    }
}

// Returns the coded bytes written; 0 means a failed write or an empty input.
uint32_t PackBitsWrite(const uint8_t* buffer, uint32_t count, FILE* stream, int32_t withProgress)
{
    PackState s = {};
    s.Stream = stream;
    if (withProgress) BeginProgress("Saving", (int32_t)count, 1);
    for (uint32_t i = 0; i < count && !s.Failed; i++) {
        // The first byte has no predecessor; PackByte would compare it with the zeroed Previous
        // and take a leading 0 for a repeat.
        if (i == 0) {
            s.Literal[0] = buffer[0];
            s.LiteralCount = 1;
        } else {
            PackByte(&s, buffer[i]);
        }
        // Set only after PackByte, because FlushRepeat writes Previous as the value of the run
        // that just ended.
        s.Previous = buffer[i];
        if (withProgress && i % PACK_STEP_INPUT == 0) StepProgress((int32_t)i);
    }
    if (s.Repeating) FlushRepeat(&s);
    else FlushLiteral(&s, s.LiteralCount);
    if (withProgress) EndProgress();
    return s.Failed ? 0 : s.Written;
}

// Returns the coded bytes consumed, not the bytes produced; when the data ends early the rest of
// buffer keeps its old contents.
uint32_t PackBitsRead(uint8_t* buffer, uint32_t outCount, uint32_t inCount, FILE* stream, int32_t withProgress)
{
    uint32_t in = 0, out = 0, controls = 0;
    if (withProgress) BeginProgress("Loading", (int32_t)inCount, 1);
    while (in < inCount && out < outCount) {
        int c = fgetc(stream);
        if (c == EOF) break;
        in++;
        int8_t control = (int8_t)c;
        if (withProgress && ++controls % PACK_STEP_CONTROLS == 0) StepProgress((int32_t)in);
        if (control > 0) {
            // The packet is read whole even if buffer has less room: with 2 bytes left and a
            // control of 5, five are consumed and two kept.
            uint8_t literal[PACK_MAX_RUN];
            if (fread(literal, 1, (size_t)control, stream) != (size_t)control) break;
            in += (uint32_t)control;
            uint32_t take = outCount - out < (uint32_t)control ? outCount - out : (uint32_t)control;
            memcpy(buffer + out, literal, take);
            out += take;
        } else if (control < 0) {
            int v = fgetc(stream);
            if (v == EOF) break;
            in++;
            // A control of 0x80 gives a run of 128, one more than PackBitsWrite ever produces.
            uint32_t run = (uint32_t)(-(int32_t)control);
            uint32_t take = outCount - out < run ? outCount - out : run;
            memset(buffer + out, v, take);
            out += take;
        }
    }
    if (withProgress) EndProgress();
    return in;
}

// ---- 4-bit grey pictures ----

// Two pixels per byte, high nibble first, from the top-left; a nibble v is grey v x 17.
static ImageRecord* ReadNibbleGrey(const char* path, int32_t side, const char* label, uint16_t bits)
{
    ImageRecord* image = LoaderCreateImage(side, side, label, 0);
    if (!image) {
        ShowNumberedMessage2(7, 0, path);
        return nullptr;
    }
    image->BitsPerPixel = bits;
    FILE* stream = fopen(path, "rb");
    // The lock is tried only once the file is open, so neither failure leaves a locked image
    // behind.
    if (!stream || ImageLock(image)) {
        if (stream) fclose(stream);
        else ShowNumberedMessage2(6, 0, path);
        ImageDestroy(image);
        return nullptr;
    }
    uint32_t bytes = (uint32_t)side * (uint32_t)side / 2;
    uint8_t* out = image->Pixels;
    bool complete = true;
    for (uint32_t i = 0; i < bytes && complete; i++) {
        int c = fgetc(stream);
        if (c == EOF) {
            complete = false;
            break;
        }
        for (int half = 0; half < 2; half++, out += 4) {
            // The byte 0xA3 gives greys 170 and 51; the factor 17 spreads 0..15 over the full
            // 0..255.
            uint8_t grey = (uint8_t)(((half ? c : c >> 4) & 15) * 17);
            out[0] = out[1] = out[2] = grey;
        }
    }
    fclose(stream);
    ImageUnlock(image);
    // A file that ends early is refused as a whole; bytes beyond the needed count are not read.
    if (!complete) {
        ShowNumberedMessage2(25, 0, path);
        ImageDestroy(image);
        return nullptr;
    }
    return image;
}

ImageRecord* ReadPix4Bit(const char* path)
{
    return ReadNibbleGrey(path, 128, "sstv4", 4);
}

// 32768 bytes are 65536 pixels: a 256 x 256 picture.
ImageRecord* ReadPdx4Bit(const char* path)
{
    // Decoded just as the smaller format is; the 24 is only the depth recorded in the image.
    return ReadNibbleGrey(path, 256, "sstv4d", 24);
}
