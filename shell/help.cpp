// The help table and the opening of a help page. The table pairs every operation's name, every
// operation group, the area tools and the titles and texts that offer help with their page.
#include "shell/help.h"

#include <cctype>
#include <cstdio>

#include "core/messages.h"
#include "opframework/opregistry.h"
#include "opframework/opstrings.h"
#include "core/text.h"
#include "services/shellmsg.h"
#include "shell/shellsettings.h"

// Finds the HTML page for a help key and hands its path to an opener supplied by the caller.
// ShowHelpTopicWith runs the whole path: HelpTopicOf searches HelpTable and then the registered
// operations, HelpFolderFrom settles the folder from HelpLoc and HelpStartFolder, HelpPagePath
// joins folder and topic, and OpenDocumentOrReport calls the opener and explains a failure.
// HelpKeyOfWindowClass supplies keys for windows, which then go the same way. HelpStartFolder has
// to be filled before the first request if a relative help folder is not to depend on the current
// folder.
enum { OP_NAME_TOPIC_CHARS = 64 };

// Rows are searched from the top and the first match wins, so a key repeated further down would
// not be reached. Several keys may share a page, and a group key can lead to an operation's page,
// as "blur group" does to f_op_motion. HELP_PAIRS must grow with the table: a row too many does
// not compile, while unused places become null pairs, which also end the search.
const HelpPair HelpTable[HELP_PAIRS + 1] = {
    {"asterize", "f_op_asterize"},
    {"annular", "f_op_annular"},
    {"refract", "f_op_refract"},
    {"shine", "f_op_shine"},
    {"lightning", "f_op_lightning"},
    {"aura", "f_op_aura"},
    {"fire", "f_op_fire"},
    {"motion blur", "f_op_motion"},
    {"spiral blur", "f_op_spiralblur"},
    {"explode", "f_op_explode"},
    {"dome", "f_op_dome"},
    {"caricature", "f_op_caricature"},
    {"swirl", "f_op_swirl"},
    {"waves", "f_op_waves"},
    {"radial wave", "f_op_radialwave"},
    {"turbulence", "f_op_turbulence"},
    {"surface warp", "f_op_surfacewarp"},
    {"kaleidoscope", "f_op_kaleidoscope"},
    {"roll", "f_op_roll"},
    {"shear", "f_op_shear"},
    {"bend", "f_op_bend"},
    {"mirror", "f_op_mirror"},
    {"flip", "f_op_flip"},
    {"turn 90", "f_op_turn90"},
    {"polar/rec", "f_op_polarrec"},
    {"wonk", "f_op_wonk"},
    {"circe", "f_op_circe"},
    {"rotate", "f_op_rotate"},
    {"perspective", "f_op_perspective"},
    {"melt", "f_op_melt"},
    {"3-d net", "f_op_3dnet"},
    {"random tile", "f_op_randomtile"},
    {"pixelize", "f_op_pixelize"},
    {"cellular", "f_op_cellular"},
    {"lined", "f_op_lined"},
    {"linear fill", "f_op_linearfill"},
    {"concentric", "f_op_concentric"},
    {"radiating", "f_op_radiating"},
    {"outline", "f_op_outline"},
    {"relief", "f_op_relief"},
    {"dither", "f_op_dither"},
    {"elevations", "f_op_elevations"},
    {"sharpen", "f_op_sharpen"},
    {"blur", "f_op_blur"},
    {"remove", "f_op_remove"},
    {"hremove", "f_op_hremove"},
    {"vremove", "f_op_vremove"},
    {"rip", "f_op_remip"},
    {"ris", "f_op_ris"},
    {"ric", "f_op_ric"},
    {"minimum", "f_op_minimum"},
    {"maximum", "f_op_maximum"},
    {"shave", "f_op_shave"},
    {"apply canvas", "f_op_applycanvas"},
    {"add texture", "f_op_addtexture"},
    {"contour", "f_op_contour"},
    {"truncate", "f_op_truncate"},
    {"encrypt image", "f_op_encrypt"},
    {"derivative", "f_op_derivative"},
    {"variance", "f_op_variance"},
    {"nlog", "f_op_nlog"},
    {"multiply", "f_op_multiply"},
    {"add images", "f_op_addimages"},
    {"subtract", "f_op_subtract"},
    {"combine", "f_op_combine"},
    {"convolve", "f_op_convolve"},
    {"clip", "f_op_clip"},
    {"transition", "f_op_transition"},
    {"tiler", "f_op_tiler"},
    {"merge", "f_op_merge"},
    {"key in", "f_op_keyin"},
    {"place", "f_op_place"},
    {"stroke", "f_op_stroke"},
    {"extend", "f_op_extend"},
    {"enlarge", "f_op_enlarge"},
    {"reduce", "f_op_reduce"},
    {"spercent", "f_op_spercent"},
    {"spixel", "f_op_spixel"},
    {"dof", "f_op_dof"},
    {"landscape", "f_op_landscape"},
    {"flat map", "f_op_flatmap"},
    {"exfoliation", "f_op_exfoliation"},
    {"entrainment", "f_op_entrainment"},
    {"crater", "f_op_crater"},
    {"ruler", "f_op_ruler"},
    {"grid", "f_op_grid"},
    {"texture", "f_op_texture"},
    {"bang", "f_op_bang"},
    {"ray trace", "f_op_raytrace"},
    {"julia", "f_op_julia"},
    {"mandelbrot", "f_op_mandelbrot"},
    {"pagecurl", "f_op_pagecurl"},
    {"particles", "f_op_particles"},
    {"color fill", "f_op_colorfill"},
    {"script", "f_op_scripting"},
    {"plugin", "f_op_plugin"},
    {"swaprgba", "f_op_swaprgba"},
    {"measure", "f_op_measure"},
    {"colorize", "f_op_colorize"},
    {"contrast", "f_op_contrast"},
    {"brightness", "f_op_brightness"},
    {"gamma", "f_op_gamma"},
    {"forcedyn", "f_op_forcedyn"},
    {"balance", "f_op_balance"},
    {"histogram", "f_op_histogram"},
    {"sample", "f_op_sample"},
    {"remap", "f_op_remap"},
    {"channelmap", "f_op_cmap"},
    {"build palette", "f_op_buildpalette"},
    {"make alpha", "f_op_makealpha"},
    {"key to alpha", "f_op_keytoalpha"},
    {"invert alpha", "f_op_invertalpha"},
    {"harden alpha", "f_op_hardenalpha"},
    {"soften alpha", "f_op_softenalpha"},
    {"promote rgb", "f_op_promotergb"},
    {"sample a", "f_op_samplealpha"},
    {"shave alpha", "f_op_shavealpha"},
    {"clip alpha", "f_op_clipalpha"},
    {"make area", "f_op_makearea"},
    {"gouache", "f_op_goache"},
    {"toonize", "f_op_toonize"},
    {"oil painting", "f_op_oilpainting"},
    {"watercolor", "f_op_watercolor"},
    {"pseudo color", "f_op_pseudocolor"},
    {"false color", "f_op_falsecolor"},
    {"solarize", "f_op_solarize"},
    {"blue print", "f_op_blueprint"},
    {"monochrome", "f_op_monochrome"},
    {"negative", "f_op_negative"},
    {"adjust hue", "f_op_adjusthue"},
    {"saturation", "f_op_saturation"},
    {"adjust value", "f_op_adjustvalue"},
    {"glare", "f_op_glare"},
    {"antique", "f_op_antique"},
    {"color gel", "f_op_colorgel"},
    {"ntsc filter", "f_op_ntscfilter"},
    {"frame rates", "f_op_framerates"},
    {"makefields", "f_op_makefields"},
    {"film grain", "f_op_filmgrain"},
    {"scanline", "f_op_scanline"},
    {"jitter", "f_op_jitter"},
    {"flicker", "f_op_flicker"},
    {"stabilize", "f_op_stabilize"},
    {"aspect ratio", "f_op_aspectratio"},
    {"dpi", "f_op_dpi"},
    {"author name", "f_op_authorname"},
    {"annotation", "f_op_annotation"},
    {"copyright", "f_op_copyright"},
    {"lighting group", "f_op_asterize"},
    {"plasma group", "f_op_lightning"},
    {"blur group", "f_op_motion"},
    {"geom group", "f_op_dome"},
    {"pattern group", "f_op_3dnet"},
    {"filter group", "f_op_relief"},
    {"math group", "f_op_derivative"},
    {"collage group", "f_op_clip"},
    {"land group", "f_op_landscape"},
    {"standard group", "f_op_colorfill"},
    {"alpha group", "f_op_makealpha"},
    {"morph group", "f_op_distortionmorph"},
    {"art group", "f_op_goache"},
    {"photo group", "f_op_monochrome"},
    {"video group", "f_op_ntscfilter"},
    {"attrib group", "f_op_aspectratio"},
    {"freehand", "f_astdz_00"},
    {"polygon", "f_astdz_01"},
    {"i-shape", "f_astdz_02"},
    {"rectangle", "f_astdz_03"},
    {"round rect", "f_astdz_04"},
    {"ellipse", "f_astdz_05"},
    {"poly-arc", "f_astdz_06"},
    {"spline", "f_astdz_07"},
    {"bezier", "f_astdz_08"},
    {"num rect", "f_astdz_09"},
    {"color wand", "f_astdz_10"},
    {"font", "f_astdz_11"},
    {"entire", "f_astdz_12"},
    {"redo", "f_astdz_13"},
    {"edit area", "f_astdz_14"},
    {"color key", "f_astdz_15"},
    {"splatter", "f_astdz_16"},
    {"complement", "f_astdz_17"},
    {"intersection", "f_astdz_18"},
    {"union", "f_astdz_19"},
    {"exclude", "f_astdz_20"},
    {"hold square", "f_astdz_21"},
    {"hold to aspect", "f_astdz_22"},
    {"hold to source", "f_astdz_23"},
    {"settings", "f_areatools"},
    {"Contents", "f_toc"},
    {"getting started", "f_basics"},
    {"toolbar right", "f_basics"},
    {"toolbar left", "f_basics"},
    {"basic message", "f_errors"},
    {"system information", "f_helpmenu"},
    {"layers help", "f_layers"},
    {"keystroke help", "f_keys"},
    {"display help", "f_display"},
    {"Set View Colors", "f_displaymenu"},
    {"display information", "f_displaymenu"},
    {"set window sizes", "f_displaymenu"},
    {"output color reduction", "f_outcolred"},
    {"color palette controls", "f_palette"},
    {"printer seps", "f_appm"},
    {"screen capture control", "f_filemenu"},
    {"jpeg preview dialog", "f_filemenu"},
    {"preferences", "f_filemenu_prefs"},
    {"area selection modes", "f_settingsmenu"},
    {"working method", "f_settingsmenu"},
    {"image information", "f_windowmenu"},
    {"change image information", "f_windowmenu"},
    {"color wand controls", "f_areamenu"},
    {"color key controls", "f_areamenu"},
    {"transparency controls", "f_areamenu"},
    {"selection feathering", "f_areamenu"},
    {"splatter controls", "f_areamenu"},
    {"rounded rectangle roundness", "f_areamenu"},
    {"sequence controls", "f_timelinemenu"},
    {"animation speed controls", "f_timelinemenu"},
    {"film strip", "f_filmstrip"},
    {"frame position", "f_filmstrip"},
    {"left one frame", "f_filmstrip"},
    {"right one frame", "f_filmstrip"},
    {"animation speed", "f_filmstrip"},
    {"help on filmstrip", "f_filmstrip"},
    {"play filmstrip", "f_filmstrip"},
    {"stop filmstrip", "f_filmstrip"},
    {"seek to beginning", "f_filmstrip"},
    {"rewind", "f_filmstrip"},
    {"forward", "f_filmstrip"},
    {"seek to end", "f_filmstrip"},
    {"eject filmstrip", "f_filmstrip"},
    {"extract frame", "f_filmstrip"},
    {"film frame", "f_filmstrip"},
    {"film time", "f_filmstrip"},
    {"filmstrip", "f_filmstripmenu"},
    {"show filmstrip", "f_othert"},
    {"show timeline", "f_othert"},
    {"magnify / de-magnify", "f_othert"},
    {"undo / de-undo", "f_othert"},
    {"operation in use", "f_status"},
    {"position / explanation", "f_status"},
    {"progress", "f_status"},
    {"overall progress", "f_status"},
    {"time object", "f_asdo"},
    {"erase timeline", "f_asdo"},
    {"set cell size", "f_asdo"},
    {"close timeline", "f_asdo"},
    {"load timeline", "f_asdo"},
    {"save timeline", "f_asdo"},
    {"generate sequence", "f_asdo"},
    {"timeline frame", "f_asdo"},
    {"time [MM;SS.]", "f_asdo"},
    {"level", "f_asdo"},
    {"time line operation", "f_tlasdt_p1"},
    {"time line action image", "f_tlashdi_p1"},
    {"area selection object", "f_tlasd_p1"},
    {"area selection detail", "f_tlasd_p2"},
    {"set trends", "f_tlasdt_p2"},
    {nullptr, nullptr},
};

// A registered operation that the table does not name (one added since) has the page its name
// makes by the rule of the table's operations: "f_op_", then the name's letters and digits in
// lower case. Null when no operation has the name.
static const char* AddedOperationTopic(const char* key)
{
    // The buffer is static so that the pointer stays good after the return, and the next name
    // built here overwrites it. Of its 72 bytes the prefix takes 5 and the terminator 1, which
    // leaves 66 for letters and digits.
    static char topic[8 + OP_NAME_TOPIC_CHARS];
    for (int32_t i = 0; OpTable && i < OpCount; i++) {
        const char* name = OpStringText(OpTable[i].OpId);
        // The null test comes first so that a missing name is never compared. EqualNoCase returns
        // 0 for a match, like strcmp, so a nonzero result skips the operation.
        if (!name || EqualNoCase(name, key) != 0) continue;
        size_t n = (size_t)snprintf(topic, sizeof topic, "f_op_");
        // The test on n + 1 keeps one byte for the terminator, so a longer name is cut rather than
        // written past the end.
        for (const char* c = name; *c && n + 1 < sizeof topic; c++) {
            // The cast matters for characters above 127: where char is signed they would be
            // negative, and tolower is undefined for such values.
            char lower = (char)tolower((unsigned char)*c);
            // Spaces and punctuation are dropped, so an operation named "Soft Glow-2" gives
            // "f_op_softglow2".
            if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) topic[n++] = lower;
        }
        topic[n] = 0;
        return topic;
    }
    return nullptr;
}

// The table goes first because some of its topics do not follow the rule for added operations:
// "motion blur" has f_op_motion, where the rule would give f_op_motionblur. A topic from the table
// is a constant, while an added one lives in a static buffer.
const char* HelpTopicOf(const char* key)
{
    if (!key || !key[0]) return nullptr;
    for (const HelpPair* pair = HelpTable; pair->Key; pair++)
        if (EqualNoCase(pair->Key, key) == 0) return pair->Topic;
    return AddedOperationTopic(key);
}

// Static storage starts this out empty, and while it stays so HelpFolderFrom passes a relative
// folder on unchanged.
char HelpStartFolder[QV_MAX_PATH];

// The classes of the program's windows that have a help page of their own.
static const struct {
    const char* ClassName;
    // Has to be a key that HelpTopicOf knows, since the two tables are linked by this text alone:
    // "filmClass" gives "film strip", which gives f_filmstrip. Renaming a key in HelpTable means
    // changing it here as well.
    const char* Key;
} WindowClassKeys[] = {
    {"viewClass", "display help"},
    {"filmClass", "film strip"},
    {"timeClass", "time object"},
    {"trendClass", "set trends"},
    {"areaClass", "settings"},
    {"reduceClass", "output color reduction"},
    {"statusClass", "position / explanation"},
};

// Returns a key, not a page, so the result still has to go through ShowHelpTopicWith. A null from
// here makes that show its message for a null key.
const char* HelpKeyOfWindowClass(const char* className)
{
    if (!className) return nullptr;
    for (const auto& row : WindowClassKeys)
        if (EqualNoCase(row.ClassName, className) == 0) return row.Key;
    return nullptr;
}

int HelpPagePath(char* out, size_t size, const char* folder, const char* topic)
{
    int n = snprintf(out, size, "%s\\%s.html", folder, topic);
    // snprintf returns the length the whole text needs without its terminator, so a length equal
    // to size has already lost a character; out then holds the cut text.
    return n < 0 || (size_t)n >= size;
}

static int IsAbsoluteFolder(const char* folder)
{
    // A leading slash of either kind or a drive letter's colon makes a folder absolute. Testing
    // folder[0] before folder[1] keeps an empty string from being read past its terminator, and an
    // empty folder counts as relative.
    return folder[0] == '\\' || folder[0] == '/' || (folder[0] && folder[1] == ':');
}

int HelpFolderFrom(char* out, size_t size, const char* folder, const char* start)
{
    int n;
    if (IsAbsoluteFolder(folder) || !start || !start[0]) {
        n = snprintf(out, size, "%s", folder);
    } else {
        int32_t length = TextLength(start);
        // start is not empty here, so length is at least 1 and the index is in range. A separator
        // is added only where start lacks one: "C:\app" with "help" gives "C:\app\help", and "C:\"
        // with "help" gives "C:\help".
        const char* separator = start[length - 1] == '\\' || start[length - 1] == '/' ? "" : "\\";
        n = snprintf(out, size, "%s%s%s", start, separator, folder);
    }
    return n < 0 || (size_t)n >= size;
}

// Why the shell's "open" failed, by its result.
static const char* OpenFailureReason(intptr_t result)
{
    // These are the error values of the Windows ShellExecute call, where 2 is a missing file and 3
    // a missing path, so both get the same advice. Only results of 32 and below belong here, and
    // ones without a case of their own get the general text.
    switch (result) {
    case 2:
    case 3: return "it is not there. Help Location in the Help menu names the folder of the help pages.";
    case 5: return "access to it was denied.";
    case 0:
    case 8: return "there was not enough memory.";
    case 31: return "no program is set to open .html pages.";
    case 32: return "a library the opening program needs was not found.";
    default: return "the system could not hand it to a program.";
    }
}

void OpenFailureText(char* out, size_t size, const char* target, intptr_t result)
{
    // A null target prints as an empty line, since %s must not be given a null pointer.
    snprintf(out, size, "The page\n%s\ncould not be opened: %s (error %d)", target ? target : "",
             OpenFailureReason(result), (int)result);
}

intptr_t OpenDocumentOrReport(const char* target, DocumentOpener open)
{
    // Without an opener the result is 0, which counts as a failure below and is reported too.
    intptr_t result = open ? open(target) : 0;
    // 32 is itself an error code, so success starts at 33.
    if (result <= 32) {
        char text[2 * QV_MAX_PATH + 200];
        OpenFailureText(text, sizeof text, target, result);
        ShowNoteBox(text);
    }
    return result;
}

int ShowHelpTopicWith(const char* key, DocumentOpener open)
{
    char detail[120];
    const char* topic = HelpTopicOf(key);
    if (!topic) {
        // The null test has to come before key[0] is read. Three wordings let the message tell a
        // missing key from an empty one and from one that neither the table nor an operation
        // knows; a long key is cut to fit detail.
        if (!key)
            snprintf(detail, sizeof detail, "No help index: NULL Pointer");
        else if (!key[0])
            snprintf(detail, sizeof detail, "No help index: Empty String");
        else
            snprintf(detail, sizeof detail, "No help index: \"%s\"", key);
        ShowNumberedMessage2(23, 0, detail);
        return 1;
    }
    // The folders hold at most 259 characters each and a topic a few dozen: the path always fits.
    char folder[2 * QV_MAX_PATH], path[2 * QV_MAX_PATH + 64];
    // HelpLoc is read on each request, so a changed help location applies from the next page on.
    HelpFolderFrom(folder, sizeof folder, HelpLoc, HelpStartFolder);
    HelpPagePath(path, sizeof path, folder, topic);
    OpenDocumentOrReport(path, open);
    // The opener's result is dropped because its failure has already been explained in a box. So 0
    // means that the key had a page, and 1 that it had none.
    return 0;
}
