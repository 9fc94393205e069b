// The image files' settings kept in the settings file: save format, depth and quality, colour
// reduction, sequence output, the folders of loading and saving, and the thumbnails.
#pragma once
#include <cstdint>

#include "core/recordfields.h"
#include "core/text.h"
#include "services/settingsrows.h"

// The settings every save is made with, as the last save dialog left them. A caller that saves
// one picture with others (a sequence frame, a capture, a picture in its own format, a
// thumbnail) copies the record, sets its own and gives the record back whole.
#define SAVE_SETTINGS_FIELDS(X, R)                        \
    X(R, RecordI32, int32_t, Type, )       /* SaveType */     \
    X(R, RecordI32, int32_t, Depth, )      /* SaveDepth */    \
    X(R, RecordI32, int32_t, Compress, )   /* SaveCompress */ \
    X(R, RecordI32, int32_t, Quality, )    /* JPEGQuality */  \
    X(R, RecordI32, int32_t, ChromaSS, )   /* JPEGChromaSS */
struct SaveSettingsRecord {
    SAVE_SETTINGS_FIELDS(RECORD_MEMBER, SaveSettingsRecord)
};
extern SaveSettingsRecord CurrentSaveSettings;
extern const RecordFieldTable SaveSettingsFields;
// The sequence output's own save settings (SeqType, SeqDepth, SeqCompress, SeqQuality; its
// chroma threshold, which has no key, starts as the general one does), lent whole to its saves.
extern SaveSettingsRecord SequenceSaveSettings;
enum { JPEG_CHROMA_START = 89 };   // JPEGChromaSS's start value

extern char ImporterPath[QV_MAX_PATH];     // "ImporterPath": folder of the importer plug-ins
extern int32_t& SaveType;                  // "SaveType": current save format, a FileTypeCode
extern int32_t& SaveDepth;                 // "SaveDepth": current SaveDepthCode (2 = 24-bit)
extern int32_t& SaveCompress;              // "SaveCompress": compress when saving; copied into new images
extern int32_t& JPEGQuality;               // "JPEGQuality": JPEG save quality 0..100; copied into new images
extern int32_t& JPEGChromaSS;              // "JPEGChromaSS": quality above which chroma is not subsampled
extern int32_t ChooseColors;               // "ChooseColors": output palette 0 default, 1 grey, 2 chosen, 3 render palette
extern int32_t LockAfterFirst;             // "LockAfterFirst": the palette stays as it was after the first frame
extern char ImagePath[QV_MAX_PATH];        // "ImagePath": Load Image folder; second folder of the path repair
extern char SaveName[SETTINGS_LONG_TEXT];  // "SaveName": last image saved
extern char SavePath[SETTINGS_LONG_TEXT];  // "SavePath": its folder
extern char SaveExtn[SETTINGS_LONG_TEXT];  // "SaveExtn": its extension
extern int32_t& SeqType;                   // "SeqType": FileTypeCode of sequence output
extern int32_t& SeqDepth;                  // "SeqDepth": SaveDepthCode of sequence output
extern int32_t& SeqCompress;               // "SeqCompress"
extern int32_t& SeqQuality;                // "SeqQuality"
extern char OutName[SETTINGS_LONG_TEXT];   // "OutName": sequence output name
extern char OutPath[SETTINGS_LONG_TEXT];   // "OutPath"
extern char OutExtn[SETTINGS_LONG_TEXT];   // "OutExtn"
extern char ProjPath[QV_MAX_PATH];         // "ProjPath": project folder; first folder of the path repair
extern int32_t ShowThumbs;                 // "ShowThumbs"
extern int32_t FastThumbs;                 // "FastThumbs"
extern int32_t UseFThumbs;                 // "UseFThumbs"
extern int32_t ThumbProp;                  // "ThumbProp"
extern int32_t ThumbOLan;                  // "ThumbOLan"
extern int32_t Thumbing;                   // "Thumbing": non-zero while thumbnails are made: messages only beep
extern int32_t AAThumbs;                   // "AAThumbs"
extern int32_t ShThumbs;                   // "ShThumbs"
extern int32_t ThumbQ;                     // "ThumbQ": 25..100
extern int32_t ThumbX;                     // "ThumbX": 64, 128, 192 or 256
extern int32_t ThumbY;                     // "ThumbY"
extern uint8_t ThumbBackDrop[4];           // "ThumbBackDrop": R, G, B and alpha 255

// A thumbnail size of the settings file: 64, 128, 192 or 256, anything else 128.
int32_t ThumbSizeFromSetting(int32_t v);

// The keys of these settings in the settings file.
extern const SettingsRowTable FileSettingsRows;
// Puts these settings back to their start values; runs once before main.
void FileSettingsReset(void);
