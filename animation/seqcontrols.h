// The Sequence Controls' rules on plain values: which entry of the type list shows a type, the
// depth a type starts at, the type an extension names, the output text, the frame checks of OK
// and the swap of the save settings that serve as the dialog's working copy. The dialog is
// animation/win/seqdlg.cpp.
#pragma once
#include <cstddef>
#include <cstdint>

enum {
    SEQ_TYPE_ENTRIES = 13,   // entries of the type list (string 21124)
    SEQ_FIELD_MAX = 99       // characters read of the output text and the extension
};

// FileTypeCode of a type-list entry; -1 outside the list.
int32_t SeqTypeOfEntry(int32_t entry);
// The entry that shows the type: its own, JPEG's for FLC and the types 12..17, else -1.
int32_t SeqEntryOfType(int32_t type);
// The type the dialog makes of a stored type when it opens: the shown entry's, Bitmap for none.
int32_t SeqOpeningType(int32_t type);
// The SaveDepthCode a type starts at; -1 for a type without one.
int32_t SeqDefaultDepth(int32_t type);
// The type an extension names (first three characters, "fs" by two, case ignored; "gif" keeps
// GIF frames and GIF animation); the present type when it names none.
int32_t SeqTypeOfExtension(const char* extension, int32_t type);
// Type and depth after the extension: a changed type takes its default depth. 1 when changed.
int SeqApplyExtension(const char* extension, int32_t* type, int32_t* depth);

// out: size bytes. OutPath + "\" (unless empty or ending in "\") + OutName.
void SeqOutputText(char* out, size_t size);
// text + "." (unless the extension begins with ".") + extension into SequencePath, split into
// OutPath, OutName and OutExtn. Each input is cut to SEQ_FIELD_MAX characters.
void SeqTakeOutputName(const char* text, const char* extension);

// The checks of OK on TimeLineModel: 0 when the dialog may close, else the number of the
// message to show (32, 30 or 46) with CurrentFrame already corrected.
int32_t SeqCheckFrames(void);
// Clamps FirstFrame to 1..FrameCount, then LastFrame to FirstFrame..FrameCount.
void SeqClampRange(void);

// Opening: the save settings are put aside and hold the sequence settings, the frame count is
// remembered and an empty extension gets the type's short name.
void SeqControlsBegin(void);
// Closing: a changed frame count goes to every store; the range is clamped; unless cancelled
// the working copy becomes the sequence settings; the save settings come back.
void SeqControlsEnd(int cancelled);
// FrameCount as it was when the dialog opened (Cancel gives it back).
int32_t SeqControlsFrameCountBefore(void);
