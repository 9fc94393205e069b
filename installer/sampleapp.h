// The installer's small image application on plain values: its window table, selection and
// tool mode, the open and save filters, the answers to the loaders' raw-size and frame
// questions, and its region operations (gamma, clip, scale, resample, merge, colour count).
// Its windows and dialogs are Win32 (installer/win/samplewnd.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

struct ImageRecord;

enum {
    SAMPLE_WINDOW_SLOTS = 100,
    SAMPLE_CHECK_KEY = 0x5AC3D287,
    SAMPLE_FILTER_SIZE = 2048,
    SAMPLE_CHECKER = 4          // side of the checkerboard squares behind alpha
};

// The main window's commands of the sample application; the tool modes are their ids.
enum SampleCommand {
    CMD_INSTALL_EXIT = 40004,
    CMD_OPEN = 40005,
    CMD_GAMMA = 40008,
    CMD_CLIP = 40009,
    CMD_SCALE = 40010,
    CMD_RESAMPLE = 40011,
    CMD_SAVE = 40012,
    CMD_SAVE_UNSAVED = 40014,
    CMD_COUNT_COLORS = 40015,
    CMD_MERGE = 40016,
    CMD_ALPHA_DISPLAY = 40017
};

// Left, top inclusive; right, bottom exclusive; image coordinates.
struct SampleRect {
    int32_t Left, Top, Right, Bottom;
};

struct SampleSlot {
    void* Window;            // the child window, null for a free slot
    uint32_t CheckKey;       // SAMPLE_CHECK_KEY while in use
    int32_t Sequence;
    int32_t Selecting;       // a rubber band is being dragged
    ImageRecord* Image;
    void* Bitmap;            // the display bitmap, the image's size
    int32_t Changed;         // the image changed since it was rendered or saved
    int32_t Unsaved;
    int32_t Rendered;        // the bitmap shows the image
};

struct SampleAppRecord {
    SampleSlot Slots[SAMPLE_WINDOW_SLOTS];
    int32_t WindowCount;
    int32_t NextSequence;
    ImageRecord* MergeSource;
    SampleRect Selection;
    int32_t DragX, DragY;       // where the left button went down
    int32_t WholeImage;
    int32_t ToolMode;           // SampleCommand of a tool
    float Gamma, ScaleFactor, ResampleScale;
    int32_t AlphaDisplay;
    char OpenFilter[SAMPLE_FILTER_SIZE];  // description / pattern pairs, NUL-separated
    char SaveFilter[SAMPLE_FILTER_SIZE];
};
extern SampleAppRecord SampleApp;

// The loaders' questions, answered by the application: a question the loader could not ask
// is flagged and the load repeated once the user answered.
struct SampleQuestionRecord {
    int32_t RawAsked;           // the raw reader wanted a size
    int32_t FrameAsked;         // an animation reader wanted a frame
    int32_t FrameCount;         // of that file
    int32_t RawPending;         // RawWidth, RawHeight and RawType answer the next question
    int32_t RawWidth, RawHeight, RawType;
    int32_t FramePending;       // FrameAnswer answers the next question
    int32_t FrameAnswer;
};
extern SampleQuestionRecord SampleQuestion;

void SampleAppReset(void);
// Builds both filter lists from the file-type table. 0, or 1 when one did not fit.
int BuildSampleFilters(void);
// The hooks of the raw and frame questions (imagefiles/rawfiles.h, selectframe.h).
void InstallSampleQuestionHooks(void);

// ---- The window table ----
// The free slot a new window takes, or -1 when 100 are open.
int32_t SampleFreeSlot(void);
int32_t SampleSlotOfWindow(const void* window);
// Takes the slot for the image; the first image becomes the merge source. The sequence
// number, or -1 when the slot is not free.
int32_t SampleTakeSlot(int32_t slot, void* window, ImageRecord* image);
void SampleFreeSlotOf(int32_t slot);
// "[%d] - %s" of a slot; "[%d] %s" as the #106 and #111 lists show it.
void SampleWindowTitle(char* out, size_t size, int32_t slot);
void SampleListEntry(char* out, size_t size, int32_t slot);

// ---- Loading ----
// The RAW file of a load-as type (RawChannelCaption index) at the size given: the raw
// reader's layout, then the channels put in their places. New unlocked image or null.
ImageRecord* SampleReadRaw(const char* path, int32_t width, int32_t height, int32_t type);
// Moves the channels of an image read as one of the types into R, G, B.
void SampleArrangeRawChannels(ImageRecord* image, int32_t type);
// The image's name for its window: the file's name, or "%s {fr #%d}" with the frame.
void SampleImageName(ImageRecord* image, const char* path, int32_t frame);

// ---- Operations ----
// The rectangle from two corners, limited to the image; 0 when it holds no pixel.
int SampleNormaliseRect(SampleRect* r, int32_t x0, int32_t y0, int32_t x1, int32_t y1, const ImageRecord* image);
// The Merge rectangle's moving corner: along the source's width-to-height direction from the
// start, at the dragged distance.
void SampleMergeCorner(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const ImageRecord* source, int32_t* cx,
                       int32_t* cy);
// table: 256 entries, 255 x (i / 255)^gamma truncated and limited to 0..255.
void SampleGammaTable(float gamma, uint8_t* table);
// 0 when the image changed; 1 when gamma is 1.0 or the image cannot be locked.
int SampleApplyGamma(ImageRecord* image, float gamma);
ImageRecord* SampleClipRegion(ImageRecord* image, const SampleRect* r);
ImageRecord* SampleScaleRegion(ImageRecord* image, const SampleRect* r, float factor);
ImageRecord* SampleResampleRegion(ImageRecord* image, const SampleRect* r, float scale);
// 0 when the target changed.
int SampleMerge(ImageRecord* target, const SampleRect* r, ImageRecord* source);
// The distinct (R, G, B) values; 0, or 1 when the image or the bit set is not there.
int SampleCountColors(ImageRecord* image, int32_t* count);
// "This image has %d colors. %.2f%% utilization."
void SampleCountText(char* out, size_t size, int32_t count, const ImageRecord* image);
// A pixel over the 4-pixel checkerboard of black and (128, 128, 128), by its alpha.
void SampleCheckerPixel(const uint8_t* rgba, int32_t x, int32_t y, uint8_t* rgb);
