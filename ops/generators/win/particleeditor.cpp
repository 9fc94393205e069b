// The particle editors: "Particle System Editor" (PSYS_DLG2) for the system's fields, its force
// list, loading, saving and a preview, and "Force Editor" (FRCE_DLG) for one force. Both edit
// ParticleEditorSystem; only Save writes a file. Test renders the edited system into the
// 128 x 128 preview through a temporary file of its own, so no file of the user's is touched.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "core/host.h"
#include "core/image.h"
#include "core/text.h"
#include "imagefiles/filetypes.h"
#include "imagefiles/win/filedlg.h"
#include "ops/generators/generatorops.h"
#include "ops/generators/particleedit.h"
#include "ops/generators/win/particledlgwin.h"
#include "ops/operationsettings.h"
#include "services/win/appwin.h"

// Runs two modal dialogs over one shared record, ParticleEditorSystem. Opening the editor reads
// the operation's system file into it; the Show functions copy the record to the controls and the
// Read functions copy the controls back, so typed text survives a redraw only if it was read
// first. ParticleEditorForceIndex picks the force that both dialogs work on. The control routines
// act on ParticleDlgHandle, which must point at the right dialog before they are called. Closing
// the editor frees the record and the preview bitmap.
HWND ParticleEditorWindow;
// Owned here: ShowImage replaces it and PreviewFree deletes it. Null means that there is nothing
// to draw but the grey frame.
static HBITMAP ParticlePreviewBitmap;
static HWND ForceEditorWindow;

// Control numbers count per dialog, so the two dialogs share some values: 1035 is Edit in the
// system editor and Done in the Force Editor. Each dialog procedure must test only its own names.
enum {
    ID_ADD = 1034, ID_EDIT = 1035, ID_DELETE = 1036, ID_LOAD = 1038, ID_SAVE = 1039, ID_NEW = 1040, ID_EXIT = 1041,
    ID_CIRCULAR = 1047, ID_FORCES = 1048, ID_TEST = 1049, ID_SELECT = 1050, ID_ADDITIVE = 1051, ID_CLIP = 1052,
    ID_PALETTE_WRAP = 1053, ID_AGE_WRAP = 1054, ID_STICKY = 1055, ID_AREA_FIRST = 1059, ID_AREA_LAST = 1063,
    ID_TWO_D = 1067, ID_MIN_SIZE = 1076, ID_MAX_SIZE = 1077, ID_TIME_RANGE = 1078, ID_PALETTE_RANGE = 1079,
    ID_PREVIEW = 1080, ID_PARTICLES = 1082, ID_SEED = 1083, ID_MIN_RADIUS = 1085, ID_ZSCALE = 1086,
    ID_TEST_TIME = 10102, ID_PALETTE = 10103, ID_CENTER = 10104, ID_WIDTH = 10107, ID_VELOCITY = 10110,
    ID_TEST_SCALE = 10113,
    // Force Editor
    ID_DONE = 1035, ID_NEXT = 1036, ID_PREV = 1037, ID_FORCE_TEST = 1038, ID_CONSTANT = 1059, ID_VORTEX = 1062,
    ID_ENABLED = 1067, ID_DECAY = 10102, ID_TURB_X = 10118, ID_COMPLEXITY = 10121, ID_AMPLITUDE = 10122
};

// ---- The preview ----

static void PreviewFree(void)
{
    if (ParticlePreviewBitmap) DeleteObject(ParticlePreviewBitmap);
    // Cleared so that a second call deletes nothing and DrawPreview does not select a deleted
    // bitmap.
    ParticlePreviewBitmap = nullptr;
}

void ParticlePreviewPaint(HWND dialog)
{
    HWND frame = GetDlgItem(dialog, ID_PREVIEW);
    if (!frame) return;
    // No erase is asked for, since DrawPreview fills the whole frame itself. UpdateWindow then has
    // the frame painted at once instead of when the message queue runs empty.
    InvalidateRect(frame, nullptr, FALSE);
    UpdateWindow(frame);
}

// The owner-drawn "Preview" frame: the bitmap's top-left 127 x 127 pixels.
static void DrawPreview(const DRAWITEMSTRUCT* item)
{
    FillRect(item->hDC, &item->rcItem, (HBRUSH)GetStockObject(GRAY_BRUSH));
    if (!ParticlePreviewBitmap) return;
    HDC memory = CreateCompatibleDC(item->hDC);
    HGDIOBJ old = SelectObject(memory, ParticlePreviewBitmap);
    BitBlt(item->hDC, 0, 0, PARTICLE_TEST_SIZE - 1, PARTICLE_TEST_SIZE - 1, memory, 0, 0, SRCCOPY);
    // The bitmap must be out of the memory DC before the DC goes: GDI does not delete a bitmap
    // that is still selected, and PreviewFree deletes this one later.
    SelectObject(memory, old);
    DeleteDC(memory);
}

static void ShowImage(HWND dialog, ImageRecord* image)
{
    // The old bitmap goes first, so if the image cannot be locked the preview turns grey and does
    // not keep showing the previous picture. The callers destroy the image right after this call;
    // later paints use only the bitmap.
    PreviewFree();
    if (ImageLock(image) == 0) {
        ParticlePreviewBitmap = CreateImageBitmap(image);
        ImageUnlock(image);
    }
    ParticlePreviewPaint(dialog);
}

// The empty preview: black with a white square outline.
void ParticleTestRender(HWND dialog)
{
    ImageRecord* image = ImageCreate(PARTICLE_TEST_SIZE, PARTICLE_TEST_SIZE, "particletest");
    if (!image) return;
    if (ImageLock(image) == 0) {
        for (int32_t y = 0; y < PARTICLE_TEST_SIZE; y++)
            for (int32_t x = 0; x < PARTICLE_TEST_SIZE; x++) {
                // The right and bottom edges lie at 126, not 127, because DrawPreview copies only
                // pixels 0 to 126. An outline at 127 would never be seen.
                uint8_t v = x == 0 || x == 126 || y == 0 || y == 126 ? 255 : 0;
                uint8_t* p = ImagePixel(image, x, y);
                p[0] = p[1] = p[2] = v;
                p[3] = 255;
            }
        ImageUnlock(image);
    }
    ShowImage(dialog, image);
    ImageDestroy(image);
}

// The system file rendered at the time into a fresh image shown in the preview.
void ParticleTestRenderAt(HWND dialog, const char* path, float time)
{
    // A failed creation leaves the preview as it was.
    ImageRecord* image = ImageCreate(PARTICLE_TEST_SIZE, PARTICLE_TEST_SIZE, "particletest");
    if (!image) return;
    ParticleTestRenderFile(path, time, image);
    ShowImage(dialog, image);
    ImageDestroy(image);
}

// ---- Showing and reading the record ----

static void ShowFloats(int32_t first, const float* a, const float* b, const float* c)
{
    // The three controls must have consecutive numbers: a first of 10104 fills 10104, 10105 and
    // 10106.
    ParticleDlgSetFloat(first, *a);
    ParticleDlgSetFloat(first + 1, *b);
    ParticleDlgSetFloat(first + 2, *c);
}

static void ReadFloats(int32_t first, float* a, float* b, float* c)
{
    // A field that is empty or does not parse leaves its float alone. ParticleEditorShow relies on
    // this when it blanks fields that do not apply.
    ParticleDlgGetFloat(first, a);
    ParticleDlgGetFloat(first + 1, b);
    ParticleDlgGetFloat(first + 2, c);
}

void ParticleEditorShowAreaMode(const ParticleSystemRecord* s, HWND dialog)
{
    // Works on a copy: the record keeps its own mode until the radios are read back. With twodee
    // set, an X or Y lathe is shown as Z lathe, and the next ParticleEditorReadAreaMode stores
    // that. A mode out of range is shown as PARTICLE_AREA_IGNORE.
    int32_t mode = s->areamode;
    if (s->twodee && (mode == PARTICLE_AREA_XLATHE || mode == PARTICLE_AREA_YLATHE)) mode = PARTICLE_AREA_ZLATHE;
    if (mode < PARTICLE_AREA_IGNORE || mode > PARTICLE_AREA_ZLATHE) mode = PARTICLE_AREA_IGNORE;
    CheckRadioButton(dialog, ID_AREA_FIRST, ID_AREA_LAST, ID_AREA_FIRST + mode);
    // Disabled under twodee, so the user cannot pick again the two modes that were just replaced
    // above.
    EnableWindow(GetDlgItem(dialog, ID_AREA_FIRST + PARTICLE_AREA_XLATHE), !s->twodee);
    EnableWindow(GetDlgItem(dialog, ID_AREA_FIRST + PARTICLE_AREA_YLATHE), !s->twodee);
}

void ParticleEditorReadAreaMode(ParticleSystemRecord* s, HWND dialog)
{
    // A radio's distance from ID_AREA_FIRST is the mode: with 1061 checked, areamode becomes 2. If
    // no radio is checked, the mode stays as it was.
    for (int32_t mode = 0; mode <= ID_AREA_LAST - ID_AREA_FIRST; mode++)
        if (IsDlgButtonChecked(dialog, ID_AREA_FIRST + mode) == BST_CHECKED) s->areamode = mode;
}

static void FillForceList(const ParticleSystemRecord* s, HWND dialog, int32_t selection)
{
    HWND list = GetDlgItem(dialog, ID_FORCES);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // Row i must stand for force i, because ForceListChanged uses row numbers as force indexes. A
    // null force list gives an empty box.
    for (int32_t i = 0; s->forces && i < s->forcecount; i++) {
        char line[48];
        ParticleForceLine(&s->forces[i], line, sizeof line);
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)line);
    }
    // Also covers the empty list: selection 0 with a forcecount of 0 selects nothing.
    if (selection >= 0 && selection < s->forcecount) {
        SendMessageA(list, LB_SETSEL, TRUE, selection);
        // The caret is set along with the selection because ForceListChanged takes the current
        // force from the caret.
        SendMessageA(list, LB_SETCARETINDEX, (WPARAM)selection, FALSE);
    }
}

void ParticleEditorShow(const ParticleSystemRecord* s, HWND dialog, int32_t selection)
{
    // Left pointing at this dialog on return. A caller working for another dialog, such as
    // ForceStep, must set it back.
    ParticleDlgHandle = dialog;
    ShowFloats(ID_CENTER, &s->x, &s->y, &s->z);
    // Counts as a lathe for any mode from X to Z, so Y must stay between them in value. The widths
    // then do not apply: their fields are disabled and blanked, and since blank fields do not
    // parse, the record keeps its widths for when another mode is chosen.
    int lathe = s->areamode >= PARTICLE_AREA_XLATHE && s->areamode <= PARTICLE_AREA_ZLATHE;
    for (int32_t i = 0; i < 3; i++) EnableWindow(GetDlgItem(dialog, ID_WIDTH + i), !lathe);
    if (lathe)
        for (int32_t i = 0; i < 3; i++) ParticleDlgSetText(ID_WIDTH + i, "");
    else
        ShowFloats(ID_WIDTH, &s->xw, &s->yw, &s->zw);
    ShowFloats(ID_VELOCITY, &s->xv, &s->yv, &s->zv);
    ParticleDlgSetCheck(ID_CIRCULAR, s->dist);
    ParticleDlgSetCheck(ID_TWO_D, s->twodee);
    // The minimum radius applies only when dist is 1. Otherwise it is blanked like the widths, and
    // the stored value survives the next read.
    EnableWindow(GetDlgItem(dialog, ID_MIN_RADIUS), s->dist == 1);
    if (s->dist == 1)
        ParticleDlgSetFloat(ID_MIN_RADIUS, s->minsrad);
    else
        ParticleDlgSetText(ID_MIN_RADIUS, "");
    ParticleEditorShowAreaMode(s, dialog);
    ParticleDlgSetCheck(ID_CLIP, s->clip);
    ParticleDlgSetCheck(ID_ADDITIVE, s->additive);
    ParticleDlgSetFloat(ID_ZSCALE, s->zscale);
    ParticleDlgSetCheck(ID_PALETTE_WRAP, s->palettewrap);
    ParticleDlgSetCheck(ID_AGE_WRAP, s->agewrap);
    ParticleDlgSetCheck(ID_STICKY, s->stickypalette);
    ParticleDlgSetInt(ID_PARTICLES, s->particlecount);
    ParticleDlgSetInt(ID_SEED, s->seed);
    ParticleDlgSetFloat(ID_TIME_RANGE, s->timeadvancerange);
    ParticleDlgSetFloat(ID_PALETTE_RANGE, s->advancerange);
    ParticleDlgSetFloat(ID_MIN_SIZE, s->minsize);
    ParticleDlgSetFloat(ID_MAX_SIZE, s->maxsize);
    ParticleDlgSetText(ID_PALETTE, s->palette);
    FillForceList(s, dialog, selection);
}

void ParticleEditorRead(ParticleSystemRecord* s, HWND dialog)
{
    // Copies the controls into the record without touching the forces' own fields, which
    // ForceEditorRead handles. Number fields that do not parse keep their old values, but the
    // palette text is taken as it stands, even when empty.
    ParticleDlgHandle = dialog;
    ReadFloats(ID_CENTER, &s->x, &s->y, &s->z);
    ReadFloats(ID_WIDTH, &s->xw, &s->yw, &s->zw);
    ReadFloats(ID_VELOCITY, &s->xv, &s->yv, &s->zv);
    s->dist = ParticleDlgGetCheck(ID_CIRCULAR);
    s->twodee = ParticleDlgGetCheck(ID_TWO_D);
    ParticleDlgGetFloat(ID_MIN_RADIUS, &s->minsrad);
    ParticleEditorReadAreaMode(s, dialog);
    s->clip = ParticleDlgGetCheck(ID_CLIP);
    s->additive = ParticleDlgGetCheck(ID_ADDITIVE);
    ParticleDlgGetFloat(ID_ZSCALE, &s->zscale);
    s->palettewrap = ParticleDlgGetCheck(ID_PALETTE_WRAP);
    s->agewrap = ParticleDlgGetCheck(ID_AGE_WRAP);
    s->stickypalette = ParticleDlgGetCheck(ID_STICKY);
    ParticleDlgGetInt(ID_PARTICLES, &s->particlecount);
    ParticleDlgGetInt(ID_SEED, &s->seed);
    ParticleDlgGetFloat(ID_TIME_RANGE, &s->timeadvancerange);
    ParticleDlgGetFloat(ID_PALETTE_RANGE, &s->advancerange);
    ParticleDlgGetFloat(ID_MIN_SIZE, &s->minsize);
    ParticleDlgGetFloat(ID_MAX_SIZE, &s->maxsize);
    ParticleDlgGetText(ID_PALETTE, s->palette, sizeof s->palette);
    // Comes last, so that it works on the complete set of values just read.
    ParticleEditorClamp(s);
}

// ---- Files ----

static const char SystemFilter[] = "PartSys (*.PSY)\0*.PSY\0All Files (*.*)\0*.*\0";
// Label and pattern pairs, each ended by a null. The written \0 at the end and the literal's own
// null together form the double null that closes a Windows file filter.
static const char SaveFilter[] = "P-Sys (*.PSY)\0*.PSY\0All Files (*.*)\0*.*\0";
static const char PaletteFilter[] = "Palette (*.PAL)\0*.PAL\0All Files (*.*)\0*.*\0";

// A dialog starts in the folder of the file it is about (the operation's system file, the
// edited system's palette), else in the folder its dialog used last. out: QV_MAX_PATH.
static void StartFolder(char* out, const char* file, const char* lastFolder)
{
    // Emptied first, so the last line can tell whether a folder was found and fall back to
    // lastFolder if not.
    out[0] = 0;
    if (file[0]) DirectoryOfPath(out, file);
    if (!out[0]) snprintf(out, QV_MAX_PATH, "%s", lastFolder);
}

// The system dialogs' folder: where they start, and what the next one starts in. path:
// DIALOG_PATH_SIZE. 0 chosen.
static int AskSystemFile(char* path, const char* title, const char* filter)
{
    char folder[QV_MAX_PATH], name[QV_MAX_PATH] = "", extension[QV_MAX_PATH] = "";
    StartFolder(folder, ParticleSystem, PartiPath);
    path[0] = 0;
    // A nonzero result means that no file was chosen; PartiPath then keeps the earlier folder.
    if (FileDialog(path, folder, name, extension, title, filter, 0, 0)) return 1;
    snprintf(PartiPath, sizeof PartiPath, "%s", folder);
    return 0;
}

// 1 when a system file was chosen (it becomes the operation's file name).
int AskLoadParticleFile(void)
{
    char path[DIALOG_PATH_SIZE];
    if (AskSystemFile(path, "Load Particle System", SystemFilter)) return 0;
    // Only the name changes here. The caller reads the file, and that can still fail.
    snprintf(ParticleSystem, sizeof ParticleSystem, "%s", path);
    return 1;
}

// 1 when the record was written to a chosen file. A name typed without an extension is given
// ".PSY", so that the load dialog's filter shows the file.
int AskSaveParticleFile(const ParticleSystemRecord* s)
{
    char path[DIALOG_PATH_SIZE];
    // Must be set before the dialog opens, since AskSystemFile has no parameter for it.
    SaveDefaultExtension = "PSY";
    if (AskSystemFile(path, "Save Particle System", SaveFilter)) return 0;
    snprintf(ParticleSystem, sizeof ParticleSystem, "%s", path);
    // The name was already taken over above, so it stays changed even when the write fails and 0
    // is returned.
    return WriteParticleSystem(path, s) == 0 ? 1 : 0;
}

// Leaves the edited record alone: the choice goes into ParticlePalettePath, and EditorCommand
// copies it into the palette field. On cancel neither the path nor the remembered folder changes.
int AskParticlePalette(void)
{
    char path[DIALOG_PATH_SIZE] = "", folder[QV_MAX_PATH], name[QV_MAX_PATH] = "", extension[QV_MAX_PATH] = "";
    StartFolder(folder, ParticleEditorSystem.palette, PartiPalPath);
    if (FileDialog(path, folder, name, extension, "Specify Palette", PaletteFilter, 0, 0)) return 0;
    snprintf(PartiPalPath, sizeof PartiPalPath, "%s", folder);
    snprintf(ParticlePalettePath, sizeof ParticlePalettePath, "%s", path);
    return 1;
}

// ---- The Force Editor ----

struct ForceRow {
    int32_t Id;
    // A pointer to member, so that one table serves any force: f->*Field is the float shown in
    // control Id.
    float ParticleForceRecord::*Field;
};
// ForceEditorShow and ForceEditorRead both walk this table, so a float added here is shown and
// read back without further code. The order of the rows does not matter, but each Id must belong
// to one row only.
static const ForceRow ForceRows[] = {
    {10107, &ParticleForceRecord::fxw},       {10108, &ParticleForceRecord::fyw},
    {10109, &ParticleForceRecord::fzw},       {10110, &ParticleForceRecord::fxv},
    {10111, &ParticleForceRecord::fyv},       {10112, &ParticleForceRecord::fzv},
    {10130, &ParticleForceRecord::fbegin},    {10131, &ParticleForceRecord::fend},
    {10118, &ParticleForceRecord::ftx},       {10119, &ParticleForceRecord::fty},
    {10120, &ParticleForceRecord::ftz},       {10121, &ParticleForceRecord::ftr},
    {10122, &ParticleForceRecord::fta},       {10124, &ParticleForceRecord::turbstart},
    {10125, &ParticleForceRecord::turbend},   {10102, &ParticleForceRecord::fdecay},
    {10126, &ParticleForceRecord::sizestart}, {10127, &ParticleForceRecord::sizeend},
    {10132, &ParticleForceRecord::vsstart},   {10133, &ParticleForceRecord::vsend},
    {10128, &ParticleForceRecord::fadestart}, {10129, &ParticleForceRecord::fadeend},
    {10134, &ParticleForceRecord::pastart},   {10135, &ParticleForceRecord::paend},
};
// The type radios in order: Constant, Linear, Radial, Vortex.
static const int32_t TypeOfRadio[4] = {FORCE_CONSTANT, FORCE_LINEAR, FORCE_RADIAL, FORCE_VORTEX};

// Null when there are no forces or the index is out of range, so callers test the result. Ask
// again after the index or the list changes; an earlier pointer may name another force.
static ParticleForceRecord* CurrentForce(void)
{
    ParticleSystemRecord& s = ParticleEditorSystem;
    int32_t i = ParticleEditorForceIndex;
    return s.forces && i >= 0 && i < s.forcecount ? &s.forces[i] : nullptr;
}

void ForceEditorShow(const ParticleForceRecord* f, HWND dialog)
{
    ParticleDlgHandle = dialog;
    for (const ForceRow& r : ForceRows) ParticleDlgSetFloat(r.Id, f->*r.Field);
    // Turns the stored type into a radio position. A type not in TypeOfRadio leaves the radios as
    // they are.
    for (int32_t k = 0; k < 4; k++)
        if (TypeOfRadio[k] == f->ftype) CheckRadioButton(dialog, ID_CONSTANT, ID_VORTEX, ID_CONSTANT + k);
    ParticleDlgSetCheck(ID_ENABLED, f->enable);
    // Previous and Next are enabled only where there is a neighbour. Of three forces, index 0
    // disables Previous and index 2 disables Next, as 2 < 3 - 1 is false.
    EnableWindow(GetDlgItem(dialog, ID_PREV), ParticleEditorForceIndex > 0);
    EnableWindow(GetDlgItem(dialog, ID_NEXT), ParticleEditorForceIndex < ParticleEditorSystem.forcecount - 1);
}

// Does not read the type: ForceEditorDlgProc stores that when a radio is clicked.
void ForceEditorRead(ParticleForceRecord* f, HWND dialog)
{
    ParticleDlgHandle = dialog;
    for (const ForceRow& r : ForceRows) ParticleDlgGetFloat(r.Id, &(f->*r.Field));
    f->enable = ParticleDlgGetCheck(ID_ENABLED);
}

static void TestRender(HWND from);

// Reads the shown force back, then steps to the force at `to` when there is one.
static void ForceStep(HWND dialog, int32_t to)
{
    // A step past either end does nothing at all, not even reading the fields.
    if (to < 0 || to >= ParticleEditorSystem.forcecount) return;
    // Has to come before the index moves, because CurrentForce follows the index; afterwards the
    // typed values would land in the force stepped to.
    if (ParticleForceRecord* f = CurrentForce()) ForceEditorRead(f, dialog);
    ParticleEditorForceIndex = to;
    ForceEditorShow(CurrentForce(), dialog);
    // Refills the editor's force list with the values just read and moves its selection along.
    // That call points ParticleDlgHandle at the editor, hence the reset on the next line.
    if (ParticleEditorWindow) ParticleEditorShow(&ParticleEditorSystem, ParticleEditorWindow, to);
    ParticleDlgHandle = dialog;
}

static INT_PTR CALLBACK ForceEditorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    ParticleForceRecord* f = CurrentForce();
    switch (message) {
    case WM_INITDIALOG:
        ForceEditorWindow = dialog;
        if (f) ForceEditorShow(f, dialog);
        return TRUE;
    case WM_CLOSE:
        // There is no way out that discards changes: closing the window, Done and Escape
        // (IDCANCEL) all read the fields into the force.
        if (f) ForceEditorRead(f, dialog);
        EndDialog(dialog, 0);
        return TRUE;
    case WM_COMMAND: {
        int32_t id = LOWORD(wParam);
        if (id >= ID_CONSTANT && id <= ID_VORTEX) {
            if (f) {
                // The typed values are read before the type changes, as ForceEditorShow rewrites
                // every field from the record and would otherwise lose them.
                ForceEditorRead(f, dialog);
                f->ftype = TypeOfRadio[id - ID_CONSTANT];
                ForceEditorShow(f, dialog);
            }
            return TRUE;
        }
        switch (id) {
        case ID_DONE:
        case IDCANCEL:
            if (f) ForceEditorRead(f, dialog);
            EndDialog(dialog, 0);
            return TRUE;
        case ID_NEXT: ForceStep(dialog, ParticleEditorForceIndex + 1); return TRUE;
        case ID_PREV: ForceStep(dialog, ParticleEditorForceIndex - 1); return TRUE;
        case ID_FORCE_TEST: TestRender(dialog); return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}

void OpenForceEditor(void)
{
    HWND editor = ParticleEditorWindow;
    // DialogBoxParamA disables only the owner it is given, the frame window. The system editor is
    // a separate window and has to be disabled by hand, or it could change the force list while a
    // force is being edited.
    if (editor) EnableWindow(editor, FALSE);
    DialogBoxParamA(AppInstance, "FRCE_DLG", FrameWindow, ForceEditorDlgProc, 0);
    ForceEditorWindow = nullptr;
    if (editor) {
        // Enabled before it is brought forward, since a disabled window takes no input.
        EnableWindow(editor, TRUE);
        SetForegroundWindow(editor);
        ShowWindow(editor, SW_SHOW);
    }
}

// ---- The test render ----

// Written to a temporary file of its own (never a fixed name), rendered and deleted.
static void TestRender(HWND from)
{
    HWND editor = ParticleEditorWindow;
    // The preview belongs to the system editor, so without that window there is nowhere to render
    // to.
    if (!editor) return;
    // Both ends are allowed. A time such as 1.5 is refused before the record or any file is
    // touched.
    if (ParticleTestTime < 0.0f || ParticleTestTime > 1.0f) {
        Host.MessageBox("Time setting must be between 0 and 1.0", "Rendering Error", HOSTICON_STOP);
        return;
    }
    ParticleSystemRecord& s = ParticleEditorSystem;
    ParticleEditorRead(&s, editor);
    // The Force Editor's Test button comes here too. The fields it shows are read as well, so the
    // render uses values typed but not yet stored.
    if (from != editor)
        if (ParticleForceRecord* f = CurrentForce()) ForceEditorRead(f, from);
    ParticleTestKeep keep;
    // Prepares the record itself for the test and saves what is needed in keep. Every path from
    // here on must reach ParticleTestRestore, or the edited system would stay in its test state.
    ParticleTestPrepare(&s, ParticleTestScale, &keep);
    char folder[MAX_PATH], path[MAX_PATH];
    DWORD n = GetTempPathA(sizeof folder, folder);
    // GetTempPathA returns 0 on failure and the needed length when the buffer is too small, so
    // both cases are ruled out. GetTempFileNameA with 0 picks an unused name and creates the file.
    if (n > 0 && n < sizeof folder && GetTempFileNameA(folder, "psy", 0, path)) {
        if (WriteParticleSystem(path, &s) == 0) ParticleTestRenderAt(editor, path, ParticleTestTime);
        // Deleted even if the write failed, because the file has existed since its name was made.
        DeleteFileA(path);
    }
    ParticleTestRestore(&s, &keep);
    // Reading the editor moved the handle there; it goes back to the dialog whose button was
    // pressed.
    ParticleDlgHandle = from;
}

// ---- The Particle System Editor ----

static void TakeTestValues(HWND dialog)
{
    // Also called before the Force Editor opens, whose own Test button does not read these two
    // fields. A text that does not parse keeps the previous value; the time's range is checked in
    // TestRender.
    ParticleDlgHandle = dialog;
    ParticleDlgGetFloat(ID_TEST_TIME, &ParticleTestTime);
    ParticleDlgGetFloat(ID_TEST_SCALE, &ParticleTestScale);
}

// Overwrites all the record's fields in the dialog, so anything typed must be read first if it is
// to be kept.
static void Show(HWND dialog)
{
    ParticleEditorShow(&ParticleEditorSystem, dialog, ParticleEditorForceIndex);
}

// A selection change in the force list: one item is where a move starts; a second item added
// to it is where that force goes.
static void ForceListChanged(HWND dialog)
{
    HWND list = GetDlgItem(dialog, ID_FORCES);
    int32_t caret = (int32_t)SendMessageA(list, LB_GETCARETINDEX, 0, 0);
    if (caret >= 0 && caret < ParticleEditorSystem.forcecount) ParticleEditorForceIndex = caret;
    int32_t count = (int32_t)SendMessageA(list, LB_GETSELCOUNT, 0, 0);
    // Room for two rows is enough, as larger selections are not asked for.
    int selected[2] = {-1, -1};
    if (count == 1 || count == 2) SendMessageA(list, LB_GETSELITEMS, 2, (LPARAM)selected);
    // A single selection is remembered as the start of a possible move.
    if (count == 1) {
        ParticleEditorDragIndex = selected[0];
        return;
    }
    if (count != 2) return;
    // Finds the selected row that is not the start. With a start of 0 and rows 0 and 3 selected,
    // other is 3, and force 0 goes to 3. If neither row is the start, other is -1 and nothing
    // moves.
    int32_t drag = ParticleEditorDragIndex, other = selected[0] == drag ? selected[1] : selected[1] == drag ? selected[0] : -1;
    if (drag < 0 || other < 0) return;
    ParticleEditorMoveForce(&ParticleEditorSystem, drag, other);
    ParticleEditorForceIndex = other;
    // The moved force becomes the next start, matching the one row that Show selects, so it can be
    // moved again straight away.
    ParticleEditorDragIndex = other;
    Show(dialog);
}

static void EditorOpen(HWND dialog)
{
    ParticleEditorWindow = dialog;
    ParticleDlgHandle = dialog;
    // If the operation's file cannot be read, the editor starts from what InitParticleSystem sets
    // up.
    if (ReadParticleSystem(ParticleSystem, &ParticleEditorSystem, 0)) InitParticleSystem(&ParticleEditorSystem);
    ParticleEditorForceIndex = 0;
    Show(dialog);
    // The test values are not part of the system record, so ParticleEditorShow does not fill them
    // in.
    ParticleDlgSetFloat(ID_TEST_TIME, ParticleTestTime);
    ParticleDlgSetFloat(ID_TEST_SCALE, ParticleTestScale);
    ParticleTestRender(dialog);
    // No start for a move yet: ForceListChanged ignores a pair of rows until a single selection
    // has been reported.
    ParticleEditorDragIndex = -1;
}

// Changes not saved by now are gone, as the record is freed; the next EditorOpen reads the file
// again.
static void EditorEnd(HWND dialog)
{
    PreviewFree();
    FreeParticleSystem(&ParticleEditorSystem);
    EndDialog(dialog, 0);
}

static void EditorCommand(HWND dialog, int32_t id, int32_t code)
{
    ParticleSystemRecord& s = ParticleEditorSystem;
    switch (id) {
    case ID_ADD:
        TakeTestValues(dialog);
        // A nonzero result means that no force was added, so the Force Editor is not opened.
        if (ParticleEditorAddForce(&s)) return;
        Show(dialog);
        OpenForceEditor();
        Show(dialog);
        return;
    case ID_EDIT:
        TakeTestValues(dialog);
        if (!CurrentForce()) return;
        // Read before the Force Editor opens, because both ForceStep and the Show afterwards
        // redraw this dialog from the record.
        ParticleEditorRead(&s, dialog);
        OpenForceEditor();
        Show(dialog);
        return;
    case ID_DELETE:
        if (ParticleEditorDeleteForce(&s) == 0) Show(dialog);
        return;
    case ID_FORCES:
        if (code == LBN_SELCHANGE) ForceListChanged(dialog);
        // A double click takes the same path as the Edit button.
        if (code == LBN_DBLCLK) EditorCommand(dialog, ID_EDIT, 0);
        return;
    case ID_LOAD:
        // The file is read only after one was chosen. If reading fails, the dialog is not redrawn.
        if (AskLoadParticleFile() && ReadParticleSystem(ParticleSystem, &s, 0) == 0) {
            ParticleEditorForceIndex = 0;
            Show(dialog);
        }
        return;
    case ID_SAVE:
        ParticleEditorRead(&s, dialog);
        AskSaveParticleFile(&s);
        return;
    case ID_NEW:
        // The old contents are released before the record is set up anew, and the index goes back
        // to 0 because the old one may not exist any more.
        FreeParticleSystem(&s);
        InitParticleSystem(&s);
        ParticleEditorForceIndex = 0;
        Show(dialog);
        return;
    case ID_SELECT:
        if (AskParticlePalette()) {
            snprintf(s.palette, sizeof s.palette, "%s", ParticlePalettePath);
            ParticleDlgHandle = dialog;
            // Only this field is written, not the whole dialog, so text typed in the others stays.
            ParticleDlgSetText(ID_PALETTE, s.palette);
        }
        return;
    case ID_TEST:
        TakeTestValues(dialog);
        TestRender(dialog);
        return;
    case ID_EXIT:
    case IDCANCEL: EditorEnd(dialog); return;
    }
    // These controls decide which other fields apply. Reading everything and showing it again
    // keeps the typed values and updates what is enabled: checking Circular sets dist to 1, which
    // enables the minimum radius and shows its stored value.
    if (id == ID_CIRCULAR || id == ID_TWO_D || (id >= ID_AREA_FIRST && id <= ID_AREA_LAST)) {
        ParticleEditorRead(&s, dialog);
        Show(dialog);
    }
}

static INT_PTR CALLBACK ParticleEditorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: EditorOpen(dialog); return TRUE;
    case WM_DRAWITEM:
        // For WM_DRAWITEM, wParam is the control's number. Any other owner-drawn control is left
        // to the default handling.
        if (wParam == ID_PREVIEW) {
            DrawPreview((const DRAWITEMSTRUCT*)lParam);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE: EditorEnd(dialog); return TRUE;
    case WM_COMMAND: EditorCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    }
    return FALSE;
}

static void RunParticleEditor(void)
{
    DialogBoxParamA(AppInstance, "PSYS_DLG2", FrameWindow, ParticleEditorDlgProc, 0);
    // DialogBoxParamA returns only after the dialog has closed. Clearing both handles then keeps
    // TestRender and the control routines from using a window that no longer exists.
    ParticleEditorWindow = nullptr;
    ParticleDlgHandle = nullptr;
}

void OpenParticleSystemEditor(void)
{
    RunParticleEditor();
}
