// Encrypt Image: every colour byte, then every alpha byte, is combined by exclusive-or with a
// keystream set up by the password, so a second run with the same password gives the image
// back. The keystream is a 16-bit multiplicative generator: it only hides a picture from
// casual eyes and is no protection against anyone who tries.
#include "ops/colour/colourops.h"

#include <cstring>

#include "core/host.h"
#include "core/image.h"
#include "core/lists.h"
#include "display/undo.h"
#include "layers/composite.h"
#include "opframework/applydrivers.h"
#include "services/opids.h"
#include "services/progress.h"

// The placeholder is too short to be used: the user must type a password.
char EncryptPassword[OP_TEXT_PARAM_SIZE] = "<pwd>";
ImageRecord* EncryptImage;
uint16_t EncryptState;

// The generator's constants. The multiplier is odd, so a non-zero odd state stays odd and
// the state's period divides 2^14: advancing by a count modulo 2^14 is the same advance.
enum : uint32_t {
    KEY_START = 0xACE1,
    KEY_MULTIPLIER = 0x6F45,
    KEY_ADVANCE_FACTOR = 7,
    KEY_PERIOD = 1u << 14
};

enum { ENCRYPT_MIN_PASSWORD = 8 };

int EncryptKeystreamNext(void)
{
    EncryptState = (uint16_t)(EncryptState * KEY_MULTIPLIER);
    return EncryptState >> 8;   // the high byte: the low bits of such a generator barely change
}

// The mix byte of password position i: the character's low five bits below the position's
// low three bits.
static uint8_t MixByte(const char* password, int32_t i)
{
    return (uint8_t)((password[i] & 0x1F) | (i & 7) << 5);
}

// The keystream's start for the password: the character sum (bytes above 127 count negative)
// times the factor, taken modulo the period so that a negative sum steps back as far.
static void KeystreamStart(const char* password, int32_t n)
{
    int64_t sum = 0;
    for (int32_t i = 0; i < n; i++) sum += (signed char)password[i];
    int64_t steps = (sum * KEY_ADVANCE_FACTOR) % KEY_PERIOD;
    if (steps < 0) steps += KEY_PERIOD;
    EncryptState = KEY_START;
    for (int64_t k = 0; k < steps; k++) EncryptKeystreamNext();
}

// The password's length, or 0 after the message when it is too short to be used.
static int32_t UsablePassword(void)
{
    int32_t n = (int32_t)strnlen(EncryptPassword, OP_TEXT_PARAM_SIZE - 1);
    if (n >= ENCRYPT_MIN_PASSWORD) return n;
    Host.MessageBox("Please enter a password with 8 characters or more", "Password Error", HOSTICON_STOP);
    return 0;
}

// One pass over the bytes of channel `first` to `last` of every pixel; the position runs on.
static void ScramblePass(ImageRecord* image, const char* title, int first, int last, int32_t n, int32_t* position)
{
    BeginProgress(title, image->Height, 5);
    for (int32_t y = 0; y < image->Height; y++) {
        StepProgress(y);   // a stop would leave the picture half scrambled: not acted on
        uint8_t* p = ImagePixel(image, 0, y);
        for (int32_t x = 0; x < image->Width; x++, p += 4)
            for (int c = first; c <= last; c++) {
                p[c] ^= (uint8_t)(EncryptKeystreamNext() ^ MixByte(EncryptPassword, *position));
                if (++*position == n) *position = 0;
            }
    }
    EndProgress();
}

int EncryptImagePixels(ImageRecord* image)
{
    int32_t n = UsablePassword();
    if (!n || !image || !image->Pixels) return 1;
    KeystreamStart(EncryptPassword, n);
    int32_t position = 0;
    ScramblePass(image, "Encrypt RGB", 0, 2, n, &position);
    if (image->HasAlpha) ScramblePass(image, "Encrypt A", 3, 3, n, &position);
    return 0;
}

int EncryptImageSetup(ImageRecord* image, int32_t)
{
    EncryptImage = image;
    return 0;
}

// Unlocks the first count layers of the list.
static void UnlockLayers(ListNode* node, int32_t count)
{
    for (int32_t i = 0; node && i < count; node = node->ln_succ, i++) ImageUnlock((ImageRecord*)node->Data);
}

// A layered image: every layer is locked and captured before any is changed, so a layer that
// cannot be had leaves them all as they were, and one undo of the run restores every layer.
static int EncryptLayers(ImageRecord* master)
{
    if (!master->Layers) return 1;
    if (!UsablePassword()) return 1;
    ImageRecord* runLevel = UndoNewestLevel(master);
    int32_t locked = 0;
    for (ListNode* node = master->Layers->First; node; node = node->ln_succ, locked++)
        if (ImageLock((ImageRecord*)node->Data)) {
            UnlockLayers(master->Layers->First, locked);
            return 1;
        }
    if (UndoLevels > 0 && runLevel) {
        for (ListNode* node = master->Layers->First; node; node = node->ln_succ) {
            ImageRecord* layer = (ImageRecord*)node->Data;
            if (CaptureUndo(0, 0, layer->Width - 1, layer->Height - 1, layer)) {
                UnlockLayers(master->Layers->First, locked);
                return 1;
            }
            ImageUnlock(CurrentUndoCapture);
            if (UndoIsLevel(runLevel)) UndoJoinLevels(runLevel, CurrentUndoCapture);
        }
    }
    for (ListNode* node = master->Layers->First; node; node = node->ln_succ) EncryptImagePixels((ImageRecord*)node->Data);
    UnlockLayers(master->Layers->First, locked);
    master->LayersChanged = 1;
    RedrawLayeredImageViews(master);
    return 0;
}

int EncryptImageWorker(uint8_t*, uint8_t*)
{
    ImageRecord* image = EncryptImage;
    if (!image) return 1;
    if (!image->IsMaster) return EncryptImagePixels(image);
    return EncryptLayers(image);
}

static const OpRowSpec EncryptImageRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {EncryptPassword, nullptr, 17369, PARAM_TEXT1, 0, 0, 0, 0, 0, ""},   // "Password"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char EncryptImagePanel[] = R"panel(caption "Encrypt"
    edit 10102 "Password (8 or more letters, up to 50)"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec EncryptImageKeywords[] = {
    // keyword, count, runs, arguments
    {"ENCRYPT", 1, 1, {KwText(0)}},
};
const OpSpec EncryptImageOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_ENCRYPT_IMAGE, {"encryptDLG", EncryptImagePanel}, OPF_WHOLE_IMAGE | OPF_MAP_CAPABLE,
    {EncryptImageSetup, nullptr, ApplyWholeImage, EncryptImageWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(EncryptImageDialogInit), nullptr, nullptr, nullptr, nullptr, OP_PANEL(EncryptImageCommand), nullptr, nullptr},
    EncryptImageRows, EncryptImageKeywords};

int EncryptImageRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, EncryptImageOpRow);
}
