// The area object dialogs' model: which time-line cell they edit, the fields of the detail
// page with the ranges a typed value is held to, and putting a fresh selection into the cell.
#pragma once
#include <cstddef>
#include <cstdint>

struct AreaObject;

enum AreaDlgResult { AREADLG_OK = 0, AREADLG_REMOVE = 2, AREADLG_MAKE_NOW = 3, AREADLG_DETAILS = 4 };

struct AreaDlgContextRecord {
    AreaObject* Object;   // owned by the time-line cell
    int32_t Level;        // from 0
    int32_t Frame;        // from 0
    int32_t Result;       // AreaDlgResult
};
extern AreaDlgContextRecord AreaDlgContext;
extern uint16_t KeepSplined;   // the edited object's Splined, for the object that replaces it

void SetAreaDlgContext(AreaObject* object, int32_t level, int32_t frame);
// lo when v < lo, else the smaller of v and hi.
int32_t ClampField(int32_t v, int32_t lo, int32_t hi);

enum AreaFieldKind { FIELD_INT32, FIELD_INT16, FIELD_FLOAT, FIELD_CHARS, FIELD_TEXT };
struct AreaDetailField {
    int32_t Control;
    int32_t Kind;        // AreaFieldKind
    size_t Offset;       // in AreaObject
    int32_t Low, High;   // integers; for texts High is the longest text kept
};
// The field an edit of the detail page stands for in an object of that mode (X1 and Y1 are the
// text origin for Font), or null.
const AreaDetailField* AreaDetailFieldOf(int32_t control, int32_t mode);
// The field's value as the edit shows it ("%5.2f" floats, signed integers).
void AreaDetailFieldText(const AreaObject* object, int32_t control, char* out, size_t size);
// Stores the edit's text: integers signed, no number counting as 0, clamped to the range;
// a float that is no number leaves the field; texts cut to their length and the object's
// block. 0, or 1 when the control is no edit field.
int AreaDetailCommit(AreaObject* object, int32_t control, const char* text);
// Reads up to 37 characters as a float; 0, or 1 (value unchanged) when it is no number.
int ParseDialogFloat(const char* text, float* value);

enum AreaKeyMethod { KEY_METHOD_RGB = 0, KEY_METHOD_HUE = 1, KEY_METHOD_SPACE = 2 };
void SetAreaKeyMethod(AreaObject* object, int32_t method);
