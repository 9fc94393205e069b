// The keystroke dispatcher's portable side: the key table look-up, the characters keys
// type into the text area tool's text, the hidden key sequence and the Tab and V index
// arithmetic.
#include "shell/keys.h"

#include "areas/tracker.h"
#include "core/messages.h"
#include "opframework/opregistry.h"
#include "services/settings.h"
#include "shell/menucmd.h"
#include "shell/settingsfile.h"
#include "services/shellstate.h"

// Turns a pressed key into either a row of a fixed table or a typed character, and keeps the state
// of a short hidden sequence. The rows come from shell/keys.tbl, with each handler held as text,
// so no handler has to be declared here. An index from KeyTableFind or KeyTableFindAltRow can go
// on to RefuseKeyWhileBusy. KeySequenceState is the one value defined here that changes between
// key presses; the tables are constant.
const KeyRow KeyRows[] = {
#define QV_KEY(key, care, want, context, busy, handler) {key, care, want, context, busy, #handler},
#include "shell/keys.tbl"
#undef QV_KEY
};
const int32_t KeyRowCount = (int32_t)(sizeof KeyRows / sizeof KeyRows[0]);

//  key   plain shifted
const KeyCharRow KeyCharTable[] = {
    {0x20, ' ', 0},
    {0x30, '0', ')'},
    {0x31, '1', '!'},
    {0x32, '2', '@'},
    {0x33, '3', '#'},
    {0x34, '4', '$'},
    {0x35, '5', '%'},
    {0x36, '6', '^'},
    {0x37, '7', '&'},
    {0x38, '8', '*'},
    {0x39, '9', '('},
    {0x41, 'a', 'A'},
    {0x42, 'b', 'B'},
    {0x43, 'c', 'C'},
    {0x44, 'd', 'D'},
    {0x45, 'e', 'E'},
    {0x46, 'f', 'F'},
    {0x47, 'g', 'G'},
    {0x48, 'h', 'H'},
    {0x49, 'i', 'I'},
    {0x4A, 'j', 'J'},
    {0x4B, 'k', 'K'},
    {0x4C, 'l', 'L'},
    {0x4D, 'm', 'M'},
    {0x4E, 'n', 'N'},
    {0x4F, 'o', 'O'},
    {0x50, 'p', 'P'},
    {0x51, 'q', 'Q'},
    {0x52, 'r', 'R'},
    {0x53, 's', 'S'},
    {0x54, 't', 'T'},
    {0x55, 'u', 'U'},
    {0x56, 'v', 'V'},
    {0x57, 'w', 'W'},
    {0x58, 'x', 'X'},
    {0x59, 'y', 'Y'},
    {0x5A, 'z', 'Z'},
    {0x2B, '+', '+'},
    {0x2D, '-', '-'},
    {0x6A, '*', '*'},
    {0xBA, ';', ':'},
    {0xBB, '=', '+'},
    {0xBC, ',', '<'},
    {0xBD, '-', '_'},
    {0xBE, '.', '>'},
    {0xBF, '/', '?'},
    {0xC0, '`', '~'},
    {0xDB, '[', '{'},
    {0xDC, '\\', '|'},
    {0xDD, ']', '}'},
    {0xDE, '\'', '"'},
};
const int32_t KeyCharTableCount = (int32_t)(sizeof KeyCharTable / sizeof KeyCharTable[0]);

int32_t KeySequenceState;

// The first matching row wins, so the order in keys.tbl matters. Modifiers outside Care are
// ignored: with Care 3 and Want 2, Ctrl+Alt (6 & 3 = 2) matches and Shift+Ctrl (3) does not.
int32_t KeyTableFind(int32_t key, int32_t modifiers, int32_t context)
{
    for (int32_t i = 0; i < KeyRowCount; i++) {
        const KeyRow& row = KeyRows[i];
        if (row.Key != key || (modifiers & row.Care) != row.Want) continue;
        // Every context bit the row names must hold; a row with KEYCTX_ANY (0) passes in any
        // context.
        if ((context & row.Context) != row.Context) continue;
        return i;
    }
    return -1;
}

// Only the first match is examined. A row that ignores Alt and stands before an Alt row for the
// same key makes the result -1.
int32_t KeyTableFindAltRow(int32_t key, int32_t modifiers, int32_t context)
{
    int32_t row = KeyTableFind(key, modifiers | KEYMOD_ALT, context);
    return row >= 0 && (KeyRows[row].Care & KeyRows[row].Want & KEYMOD_ALT) ? row : -1;
}

int32_t RefuseKeyWhileBusy(int32_t row)
{
    // A failed look-up (-1) may be passed straight in and refuses nothing.
    if (row < 0 || row >= KeyRowCount) return 0;
    int32_t message = BusyRefusal(KeyRows[row].Busy);
    if (message) ShowNumberedMessage(message, 0);
    return message;
}

int32_t KeyModifiers(int shift, int ctrl, int alt)
{
    return (shift ? KEYMOD_SHIFT : 0) | (ctrl ? KEYMOD_CTRL : 0) | (alt ? KEYMOD_ALT : 0);
}

int IsFunctionKey(int32_t key)
{
    return key >= KEY_F1 && key <= KEY_F9;
}

int KeyIsPanelControlKey(int32_t key, int ctrl, int alt)
{
    // F1 is tested first, so it is taken whatever modifiers are held.
    if (key == KEY_F1) return 1;
    if (!ctrl || alt || key < 'A' || key > 'Z') return 0;
    return key != 'A' && key != 'C' && key != 'V' && key != 'X' && key != 'Z';
}

int FunctionKeyShift(int shift)
{
    // Both sides are brought to 0 or 1 before the exclusive or; a raw key state such as 0x80 would
    // otherwise stay nonzero after the reversal.
    return (shift ? 1 : 0) ^ (PreferenceTable[PREF_FKEY_SHIFT_REVERSE].Value ? 1 : 0);
}

char KeyCharOf(int32_t key, int shift, int capsLock)
{
    // Caps Lock touches letters only: with it on, A gives 'A', Shift+A gives 'a', and 1 still
    // gives '1'.
    if (key >= 'A' && key <= 'Z' && capsLock) shift = !shift;
    for (int32_t i = 0; i < KeyCharTableCount; i++)
        if (KeyCharTable[i].Key == key) return shift ? KeyCharTable[i].Shifted : KeyCharTable[i].Plain;
    return 0;
}

int KeyTypeCharacter(int32_t key, int shift, int capsLock)
{
    return TypedTextAppend(KeyCharOf(key, shift, capsLock));
}

// ---- The hidden sequence ----

int KeySequenceAdvance(int32_t key)
{
    int32_t state = KeySequenceState;
    // Cleared before any test, so each path that does not advance ends the sequence. The breaking
    // key is not tried again as a first key: after X, X the state is 0, and a following P passes.
    KeySequenceState = 0;
    if (state == 0 && key == 'X') {
        KeySequenceState = 1;
        return KEYSEQ_TAKEN;
    }
    if (state == 1 && (key == 'P' || key == 'C')) {
        KeySequenceState = 2;
        return KEYSEQ_TAKEN;
    }
    if (state == 2 && (key == 'O' || key == 'H')) {
        KeySequenceState = 3;
        return KEYSEQ_TAKEN;
    }
    if (state == 3 && key == 'Z') return KEYSEQ_SHEET;
    if (state == 3 && key == 'P') {
        ChopMemSet();
        return KEYSEQ_TAKEN;
    }
    return KEYSEQ_PASS;
}

// ---- Tab and V ----

int32_t OpBarNextGroupStart(int32_t first)
{
    // The last operation has nothing after it, and the bound also keeps the loop below inside the
    // table.
    if (first < 0 || first >= OpCount - 1) return -1;
    int32_t group = OpTable[first].GroupId, i = first;
    while (i < OpCount - 1 && OpTable[i].GroupId == group) i++;
    return i;
}

// The first loop stops on the last operation of the previous group, the second walks to that
// group's start. With groups 1,1,2,2, first 3 goes to 1 and then to 0.
int32_t OpBarPreviousGroupStart(int32_t first)
{
    if (first <= 0 || first >= OpCount) return -1;
    int32_t group = OpTable[first].GroupId, i = first;
    while (i > 0 && OpTable[i].GroupId == group) i--;
    while (i > 0 && OpTable[i - 1].GroupId == OpTable[i].GroupId) i--;
    return i;
}

int32_t ViewCycleNext(int32_t index, int32_t count, int backwards)
{
    if (count <= 0) return -1;
    // A stale index counts as view 0 and the step is still taken: with 3 views, index 7 gives 1
    // forwards and 2 backwards.
    if (index < 0 || index >= count) index = 0;
    if (backwards) return index == 0 ? count - 1 : index - 1;
    return index + 1 >= count ? 0 : index + 1;
}

void KeysReset(void)
{
    TextEntryActive = 0;
    FontView = nullptr;
    FontViewIndex = -1;
    KeySequenceState = 0;
}
