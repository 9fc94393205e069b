// The keystroke dispatcher's portable side: the key table and its look-up, the characters
// keys type into the text area tool's text, the hidden key sequence and the small index
// arithmetic of the Tab and V keys. The Win32 dispatcher (shell/win/keys_win.cpp) gathers
// the key states and runs the handlers.
#pragma once
#include <cstdint>

// Modifier bits of a key; a row tests the bits of its care mask for the state in its want mask.
enum KeyModifier {
    KEYMOD_NONE = 0,
    KEYMOD_SHIFT = 1,
    KEYMOD_CTRL = 2,
    KEYMOD_SHIFT_CTRL = 3,
    KEYMOD_ALT = 4,
    KEYMOD_SHIFT_ALT = 5
};

// What must hold besides the modifiers.
enum KeyContext { KEYCTX_ANY = 0, KEYCTX_TIMELINE = 1 };

// Virtual-key codes the dispatcher treats apart.
enum {
    KEY_BACKSPACE = 0x08,
    KEY_ENTER = 0x0D,
    KEY_F1 = 0x70,
    KEY_F9 = 0x78
};

struct KeyRow {
    int32_t Key;
    uint8_t Care;         // KeyModifier bits tested
    uint8_t Want;         // their wanted state
    uint8_t Context;      // KeyContext
    uint8_t Busy;         // CommandBusyRule (shell/menucmd.h)
    const char* Handler;  // the handler's name
};

extern const KeyRow KeyRows[];
extern const int32_t KeyRowCount;

// Index of the first row for the key, the modifiers held (KeyModifier bits) and the context
// (KeyContext bits that hold); -1 when no row takes the key.
int32_t KeyTableFind(int32_t key, int32_t modifiers, int32_t context);
int32_t KeyModifiers(int shift, int ctrl, int alt);
// The row found for a key pressed with Alt held that asks for Alt itself: -1 when the key is
// the menus' (no such row), so that plain Alt and Alt+letter keep opening the menus.
int32_t KeyTableFindAltRow(int32_t key, int32_t modifiers, int32_t context);
// The busy test of a key press of the row: shows the refusing message and returns its
// number, or 0 when the key may act now.
int32_t RefuseKeyWhileBusy(int32_t row);
int IsFunctionKey(int32_t key);
// Whether a key pressed in a control of the operation panel is the program's, not the
// control's: F1, and Ctrl with a letter other than the ones every edit box keeps (select all,
// copy, paste, cut, undo). Ctrl with Alt types characters on many keyboards: the box's.
int KeyIsPanelControlKey(int32_t key, int ctrl, int alt);
// The Shift of F1..F9, reversed by the preference "FKey Shift Reverse".
int FunctionKeyShift(int shift);

// The characters keys type: unshifted and shifted, 0 for none; keys not listed type nothing.
struct KeyCharRow {
    uint8_t Key;
    char Plain;
    char Shifted;
};
extern const KeyCharRow KeyCharTable[];
extern const int32_t KeyCharTableCount;
// The character a key types; letters follow Shift inverted by an active Caps Lock.
char KeyCharOf(int32_t key, int shift, int capsLock);

// Appends the character the key types to TypedText; 1 when one was stored (at most
// TYPED_TEXT_LIMIT).
int KeyTypeCharacter(int32_t key, int shift, int capsLock);

// ---- The hidden key sequence X, (P|C), (O|H), then Z or P ----
extern int32_t KeySequenceState;   // 0..3
enum KeySequenceOutcome {
    KEYSEQ_PASS = 0,    // not part of the sequence: the key table applies
    KEYSEQ_TAKEN,       // taken by the sequence
    KEYSEQ_SHEET        // the sequence opens the exposure sheet, and the key table applies
};
// Advances the sequence by one key press; a final P writes "ChopMem=1" itself.
int KeySequenceAdvance(int32_t key);

// ---- Index arithmetic of Tab and V ----
// The operation Tab makes the op bar show: the first of the next group after first (or the
// last operation); -1 when first is the last operation.
int32_t OpBarNextGroupStart(int32_t first);
// Shift+Tab: the first operation of the group before first's; -1 when first is 0.
int32_t OpBarPreviousGroupStart(int32_t first);
// The view after (or before) index among count views, wrapping at both ends.
int32_t ViewCycleNext(int32_t index, int32_t count, int backwards);

// Back to the start values (tests).
void KeysReset(void);
