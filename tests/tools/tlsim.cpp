// tlsim <file.tml>: reads a time line file as the program does and prints, for every level
// and frame, what is in effect there: the action, source and brush images with their clip
// frames, the area tool, and the operation with the integer parameter values it would run
// with (the cell's values, blended between cells, then the level's trends). Messages the
// reader shows go to the standard error. Exit code 0 when the file was read.
#include <cstdio>
#include <cstring>

#include "animation/imagecell.h"
#include "animation/timeline.h"
#include "animation/timelinefile.h"
#include "areas/areaobject.h"
#include "animation/tmlnames.h"
#include "core/host.h"
#include "core/messages.h"
#include "opframework/opregistry.h"
#include "shell/programhooks.h"
#include "ops/starttables.h"
#include "services/filmstate.h"
#include "shell/settingsfile.h"
#include "tests/tools/vectorcheck.h"

static int ShowDialog(int)
{
    fprintf(stderr, "%s: %s %s\n", MsgBuf.Title, MsgBuf.Text, MsgBuf.Detail);
    return 1;
}

static int ShowBox(const char* text, const char* caption, int)
{
    fprintf(stderr, "%s: %s\n", caption, text);
    return 1;
}

static void PrintImage(const char* label, int32_t level, int32_t frame, int32_t kind)
{
    const ImageCellRecord* cell = (const ImageCellRecord*)TimeLineResolveCell(level, frame, kind);
    if (cell)
        printf("  %s \"%s\"%s clip %ld", label, cell->FileName, cell->Video ? " video" : "", (long)VideoFrame);
    else
        printf("  %s -", label);
}

static void PrintOp(int32_t level, int32_t frame)
{
    OpSettingsRecord* op = (OpSettingsRecord*)TimeLineResolveCell(level, frame, TRACK_OP);
    if (!op) {
        printf("  op -");
        return;
    }
    const char* name = TimeLineIdText((int32_t)op->OpId);
    printf("  op \"%s\"", name ? name : "?");
    ApplyOpSettingsRecord(op, frame);
    const OperationDescriptor* d = OpDescriptorById((int32_t)op->OpId);
    for (int32_t r = 0; d && r < OP_PARAM_ROWS; r++) {
        if (!op->SlotVar[r] || d->ParamKind[r] != PARAM_INT) continue;
        const char* caption = TimeLineIdText(d->ParamId[r]);
        printf(" %s=%ld", caption ? caption : "?", (long)*(const int32_t*)d->ParamValue[r]);
    }
}

int main(int argc, char** argv)
{
    if (ToolRefusesVectorPath("tlsim")) return 64;
    if (argc < 2) {
        fprintf(stderr, "usage: tlsim file.tml\n");
        return 2;
    }
    HostReset();
    Host.RunMessageDialog = ShowDialog;
    Host.MessageBox = ShowBox;
    ProgramHooksInstall();
    SettingsReset();
    if (InitGlobalTables()) return 1;
    if (TimeLineRead(argv[1])) return 1;
    int32_t levels = TimeLineLevelCount();
    printf("Frames %ld, levels %ld\n", (long)TimeLineModel.FrameCount, (long)levels);
    for (int32_t level = 0; level < levels; level++)
        for (int32_t frame = 0; frame < TimeLineModel.FrameCount; frame++) {
            TimeLineCursor.Level = level;
            TimeLineCursor.Frame = frame;
            printf("L%ld F%ld", (long)level + 1, (long)frame + 1);
            PrintImage("act", level, frame, TRACK_ACTION);
            PrintImage("src", level, frame, TRACK_SOURCE);
            PrintImage("bru", level, frame, TRACK_BRUSH);
            const AreaObject* area = (const AreaObject*)TimeLineResolveCell(level, frame, TRACK_AREA);
            printf("  area %s", area ? AreaToolName(area->Mode) : "-");
            PrintOp(level, frame);
            printf("\n");
        }
    return 0;
}
