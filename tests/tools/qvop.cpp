// qvop <op id> in.pam out.pam [--mask m.pgm] [--set id=value ...] [--source s.pam]
//      [--brush b.pam] [--region l,t,r,b] [--alpha-mode 0|1] [--map-x xs.mat --map-y ys.mat]
//      [--preset n] [--line x,y,x,y,...] [--area tool]
//      [--box l,t,r,b] [--centre x,y] [--reach l,t,r,b]
// Runs any registered operation through Execute Operation on a headless view of in.pam and
// writes the image afterwards to out.pam. --region places the run's region as a script does;
// --box, --centre and --reach give the selection as the area tools leave it (the box, a centre
// other than its midpoint, how far the mask reaches past it) and the run takes its region from
// them as in the program. Prints the result and every message the run showed,
// and exits with the result (0 applied, 1 not applied, 2 refused); 64 for a bad command line,
// 65 when a file cannot be read or written. --map-x and --map-y write the source position the
// operation's coordinate map gave each pixel as two text matrices that libvips' matrixload reads
// (a pixel the map was not asked about keeps its own position).
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "areas/pointlists.h"
#include "areas/selection.h"
#include "core/host.h"
#include "core/messages.h"
#include "display/outline.h"
#include "display/undo.h"
#include "display/viewhost.h"
#include "opframework/applydrivers.h"
#include "execution/execute.h"
#include "opframework/lookuptables.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/colour/colormap.h"
#include "ops/colour/colourops.h"
#include "ops/generators/generatorops.h"
#include "display/displaysettings.h"
#include "opframework/runsettings.h"
#include "ops/starttables.h"
#include "shell/programhooks.h"
#include "shell/settingsfile.h"
#include "tests/tools/headless.h"
#include "tests/tools/vectorcheck.h"

static int PrintDialog(int)
{
    printf("message: %s: %s%s%s\n", MsgBuf.Title, MsgBuf.Text, MsgBuf.Detail[0] ? " / " : "", MsgBuf.Detail);
    return 1;
}

static int PrintBox(const char* text, const char* caption, int)
{
    printf("box: %s: %s\n", caption, text);
    return 1;
}

static int Usage(void)
{
    fprintf(stderr, "usage: qvop <op id> in.pam out.pam [--mask m.pgm] [--set id=value ...] [--source s.pam]\n"
                    "            [--brush b.pam] [--region l,t,r,b] [--alpha-mode 0|1] [--map-x xs.mat --map-y ys.mat]\n"
                    "            [--preset n] [--line x,y,x,y,...] [--area tool]\n"
                    "            [--box l,t,r,b] [--centre x,y] [--reach l,t,r,b]\n");
    return 64;
}

static ImageRecord* Load(const char* path)
{
    headless::Raster r;
    if (headless::ReadNetpbm(path, r)) {
        fprintf(stderr, "qvop: cannot read %s\n", path);
        return nullptr;
    }
    return headless::ImageFromRaster(r, "qvop");
}

// Stores a value into the operation's parameter row with that caption id, by the row's kind.
static int SetParameter(int32_t opId, const char* assignment)
{
    char* end = nullptr;
    long id = strtol(assignment, &end, 10);
    if (!end || *end != '=') return 1;
    const char* text = end + 1;
    int32_t index = FindOpIndex(opId);
    const OperationDescriptor& d = OpTable[index];
    for (int r = 0; r < OP_PARAM_ROWS && d.ParamId[r]; r++) {
        if (d.ParamId[r] != id || !d.ParamValue[r]) continue;
        switch (d.ParamKind[r]) {
        case PARAM_INT:
        case PARAM_PLAIN: *(int32_t*)d.ParamValue[r] = (int32_t)strtol(text, nullptr, 10); return 0;
        case PARAM_FLOAT: *(float*)d.ParamValue[r] = strtof(text, nullptr); return 0;
        case PARAM_COLOR: {
            unsigned c[4] = {0, 0, 0, 0};
            if (sscanf(text, "%u,%u,%u,%u", &c[0], &c[1], &c[2], &c[3]) < 3) return 1;
            for (int k = 0; k < 4; k++) ((uint8_t*)d.ParamValue[r])[k] = (uint8_t)c[k];
            return 0;
        }
        case PARAM_TEXT1:
        case PARAM_TEXT2:
        case PARAM_TEXT3: snprintf((char*)d.ParamValue[r], OP_TEXT_PARAM_SIZE, "%s", text); return 0;
        default: return 1;
        }
    }
    return 1;
}

// The panel's preset buttons of the operations that have them: n is the button's number as
// the operation's preset function takes it.
static int ApplyPreset(int32_t opId, const char* text)
{
    int32_t n = (int32_t)strtol(text, nullptr, 10);
    switch (opId) {
    case 3111: return AsterizePreset(n);
    case 3112: return AnnularPreset(n);
    case 3113: return ColorProfilesPreset(n);
    case 3211: LightningPreset(n); return 0;
    case 3212: AuraPreset(n); return 0;
    case 3213: FirePreset(n); return 0;
    default: return 1;
    }
}

static int UseMask(const char* path, const ImageRecord* image)
{
    headless::Raster r;
    if (headless::ReadNetpbm(path, r) || r.Depth != 1 || r.Width != image->Width || r.Height != image->Height) {
        fprintf(stderr, "qvop: %s is no PGM of the image's size\n", path);
        return 1;
    }
    if (EnsureSelectionMask(image->Width, image->Height)) return 1;
    memcpy(SelectionMask, r.Bytes.data(), r.Bytes.size());
    ReleaseSelectionMask();
    return 0;
}

// The positions the coordinate map gives during the run, recorded as it is asked.
static OpMapCoordsFn MapOfOp;
static int32_t MapWidth, MapHeight;
static std::vector<double> MapX, MapY;

static void RecordMapCoords(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain)
{
    MapOfOp(x, y, sourceX, sourceY, gain);
    if (x < 0 || y < 0 || x >= MapWidth || y >= MapHeight) return;
    MapX[(size_t)y * MapWidth + x] = *sourceX;
    MapY[(size_t)y * MapWidth + x] = *sourceY;
}

static int RecordPositions(int32_t opId, const ImageRecord* image)
{
    OperationDescriptor& d = OpTable[FindOpIndex(opId)];
    if (!d.Run.MapCoords) {
        fprintf(stderr, "qvop: operation %d has no coordinate map\n", opId);
        return 1;
    }
    MapOfOp = d.Run.MapCoords;
    d.Run.MapCoords = RecordMapCoords;
    MapWidth = image->Width, MapHeight = image->Height;
    MapX.resize((size_t)MapWidth * MapHeight);
    MapY.resize(MapX.size());
    for (int32_t y = 0; y < MapHeight; y++)
        for (int32_t x = 0; x < MapWidth; x++) MapX[(size_t)y * MapWidth + x] = x, MapY[(size_t)y * MapWidth + x] = y;
    return 0;
}

// One matrix: "width height" and a line of numbers per row. 0, or 1 when it cannot be written.
static int WriteMatrix(const char* path, const std::vector<double>& values)
{
    FILE* f = fopen(path, "w");
    if (!f) return 1;
    int rc = fprintf(f, "%d %d\n", MapWidth, MapHeight) < 0;
    for (int32_t y = 0; y < MapHeight && !rc; y++)
        for (int32_t x = 0; x < MapWidth && !rc; x++)
            rc = fprintf(f, "%.17g%c", values[(size_t)y * MapWidth + x], x + 1 < MapWidth ? ' ' : '\n') < 0;
    return fclose(f) || rc ? 1 : 0;
}

int main(int argc, char** argv)
{
    if (ToolRefusesVectorPath("qvop")) return 64;
    if (argc < 4) return Usage();
    int32_t opId = (int32_t)strtol(argv[1], nullptr, 10);
    HostReset();
    ProgramHooksInstall();
    SettingsReset();   // the settings' start values, as the program starts
    Host.RunMessageDialog = PrintDialog;
    Host.MessageBox = PrintBox;
    headless::InstallViewHost();
    if (InitGlobalTables() || AllocHistogramTables() || HistogramsAlloc() || ColorMapCurvesAlloc()) {
        fprintf(stderr, "qvop: the start-up tables cannot be made\n");
        return 65;
    }
    if (FindOpIndex(opId) == 0 && opId != OpTable[0].OpId) {
        fprintf(stderr, "qvop: %d is no registered operation\n", opId);
        return 64;
    }
    CurrentOpId = opId;
    UndoWant = 20;
    WorkMethod = 1;   // the selection is what the command line gives, whole image by default
    ModAlpha = 0;
    ImageRecord* image = Load(argv[2]);
    if (!image) return 65;
    int32_t view = headless::AddView(image);
    SelectionBox[0] = SelectionBox[1] = 0;
    SelectionBox[2] = image->Width - 1;
    SelectionBox[3] = image->Height - 1;
    const char* mapPaths[2] = {nullptr, nullptr};
    int32_t centre[2] = {0, 0};
    int centreGiven = 0;
    for (int i = 4; i < argc; i++) {
        const char* a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!v) return Usage();
        i++;
        if (!strcmp(a, "--mask")) {
            if (UseMask(v, image)) return 65;
        } else if (!strcmp(a, "--set")) {
            if (SetParameter(opId, v)) {
                fprintf(stderr, "qvop: no parameter row for %s\n", v);
                return 64;
            }
        } else if (!strcmp(a, "--source") || !strcmp(a, "--brush")) {
            ImageRecord* second = Load(v);
            if (!second) return 65;
            headless::AddView(second);
            (a[2] == 's' ? SourceImage : BrushImage) = second;
        } else if (!strcmp(a, "--region")) {
            int32_t b[4];
            if (sscanf(v, "%d,%d,%d,%d", &b[0], &b[1], &b[2], &b[3]) != 4) return Usage();
            for (int k = 0; k < 4; k++) SelectionBox[k] = b[k];
            OpRegion = {b[0], b[1], b[2], b[3]};
            RegionPreset = 1;
        } else if (!strcmp(a, "--box") || !strcmp(a, "--reach")) {
            int32_t* to = a[2] == 'b' ? SelectionBox : MaskReach;
            if (sscanf(v, "%d,%d,%d,%d", &to[0], &to[1], &to[2], &to[3]) != 4) return Usage();
        } else if (!strcmp(a, "--centre")) {
            if (sscanf(v, "%d,%d", &centre[0], &centre[1]) != 2) return Usage();
            centreGiven = 1;
        } else if (!strcmp(a, "--preset")) {
            if (ApplyPreset(opId, v)) {
                fprintf(stderr, "qvop: no preset %s\n", v);
                return 64;
            }
        } else if (!strcmp(a, "--line")) {
            // A Freehand shape's image points, as a drawn line leaves them.
            AreaToolMode = AREA_FREEHAND;
            for (const char* p = v; *p;) {
                int x, y, used = 0;
                if (sscanf(p, "%d,%d%n", &x, &y, &used) != 2) return Usage();
                AddImagePoint(x, y, ImagePointList.Count ? 1 : 0);
                p += used;
                if (*p == ',') p++;
            }
        } else if (!strcmp(a, "--area")) {
            AreaToolMode = atoi(v);   // an Area Tools button id: 9761 Entire
        } else if (!strcmp(a, "--alpha-mode")) {
            ModAlpha = atoi(v) ? 1 : 0;
        } else if (!strcmp(a, "--map-x") || !strcmp(a, "--map-y")) {
            mapPaths[a[6] == 'y'] = v;
        } else {
            return Usage();
        }
    }
    SelectionCentre[0] = centreGiven ? centre[0] : (SelectionBox[0] + SelectionBox[2]) / 2;
    SelectionCentre[1] = centreGiven ? centre[1] : (SelectionBox[1] + SelectionBox[3]) / 2;
    UpdateSelectionRadii();
    if (!mapPaths[0] != !mapPaths[1]) return Usage();
    if (mapPaths[0] && RecordPositions(opId, image)) return 64;
    int result = RunOperationOnView(nullptr, view);
    printf("result %d\n", result);
    if (headless::WritePam(image, argv[3])) {
        fprintf(stderr, "qvop: cannot write %s\n", argv[3]);
        return 65;
    }
    for (int k = 0; k < 2 && mapPaths[0]; k++)
        if (WriteMatrix(mapPaths[k], k ? MapY : MapX)) {
            fprintf(stderr, "qvop: cannot write %s\n", mapPaths[k]);
            return 65;
        }
    return result;
}
