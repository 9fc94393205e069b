// The Font area mode's portable half: the font engine seam, the 16.16 helpers, the decoder
// of native glyph outlines into integer polygons and the builder of a text's mask. The
// Windows binding of the engine and the on-screen outline live in areas/win/.
#pragma once
#include <cstdint>

#include "areas/pointlists.h"
#include "display/viewtable.h"

struct ImageRecord;

enum {
    GLYPH_POINT_LIMIT = 70000,    // decoded points of one glyph
    GLYPH_CONTOUR_LIMIT = 1000,   // and its contours
    GLYPH_CONTOUR_TYPE = 24,      // the only contour record type the decoder reads
    GLYPH_CURVE_LINE = 1,
    GLYPH_CURVE_QSPLINE = 2,
    GLYPH_BUFFER_SLACK = 272      // bytes a glyph buffer holds beyond outline and bitmap
};

// A glyph point (x, y), font space y up, becomes (x·M11 + y·M21, x·M12 + y·M22).
struct GlyphMatrix {
    FixedPoint M11, M12, M21, M22;
};

// Per glyph, in pixels of the matrix's space: the black box, its top-left relative to the pen
// (y up), and the cell increments that move the pen (y grows downward, as on the screen).
struct GlyphMetrics {
    int32_t BlackBoxX, BlackBoxY;
    int32_t OriginX, OriginY;
    int32_t CellIncX, CellIncY;
};

// The area font as the engines take it (the settings "Font", "Points", "Weight", "Italic").
struct AreaFontChoice {
    int32_t Height;   // negative: the character height in pixels
    int32_t Weight;
    uint8_t Italic;
    char Face[32];
};

// Native outline records, drawn once for the decoder and every engine that packs them:
//   contour:  u32 bytes (this header and its curves) | u32 type (24) | i32 x | i32 y (start, 16.16)
//   curve:    u16 type (1 line, 2 quadratic spline) | u16 count | count × (i32 x | i32 y)
// A curve starts at the point before it: the contour's start or the previous curve's end.
enum { GLYPH_CONTOUR_HEADER = 16, GLYPH_CURVE_HEADER = 4, GLYPH_POINT_BYTES = 8 };

// A font engine: Open the font, ask glyphs under matrices, Close. Glyph writes the metrics
// and, when buffer is set, the native outline into size bytes; it returns the outline's size
// in bytes (0 for a glyph it cannot describe), or UINT32_MAX on failure.
struct FontEngine {
    int (*Open)(const AreaFontChoice* font);   // 0, or 1
    uint32_t (*Glyph)(uint8_t code, const GlyphMatrix* matrix, GlyphMetrics* metrics, void* buffer, uint32_t size);
    void (*Close)(void);
    int32_t (*CapHeight)(void);   // the open font's ascent less its internal leading
};
extern const FontEngine* AreaFontEngine;   // installed at start-up (tests install their own)
#if defined(_WIN32)
extern const FontEngine GdiFontEngine;     // the system's fonts (areas/win/fontwin.cpp)
#endif

// The area font from the settings.
AreaFontChoice CurrentAreaFont(void);

// ---- 16.16 fixed point ----
FixedPoint DoubleToFixed(double value);
int32_t FixedToIntRound(FixedPoint value);
FixedPoint FixedMidpoint(FixedPoint a, FixedPoint b);

// The glyph matrix of the scales, rotation in degrees and shear; real[] gets the four
// unconverted values (M11, M12, M21, M22).
GlyphMatrix FontGlyphMatrix(double scaleX, double scaleY, double rotation, double shear, double real[4]);

// ---- Decoding ----
// The contours of a native outline as integer points, font space y up. Points and Counts
// are "glyph points" blocks the caller frees with GlyphPolygonsFree.
struct GlyphPolygons {
    PolyPoint* Points;
    int32_t* Counts;
    int32_t PointCount, ContourCount;
};
// 0; 1 when the tables cannot be allocated, the records run past size or the glyph holds more
// than GLYPH_POINT_LIMIT points or GLYPH_CONTOUR_LIMIT contours (it then draws nothing).
int DecodeGlyphOutline(const uint8_t* buffer, uint32_t size, GlyphPolygons* out);
void GlyphPolygonsFree(GlyphPolygons* polygons);

// Decodes the outline in the first size bytes of buffer and rasterises it into the same
// buffer as a 1-bit bitmap of width × rows (the black box's top-left at the pen offset
// originX, originY); the vertices plus (xOffset, yOffset) go to the window point list.
// RasterisePolygons' result, or 1 when the outline cannot be decoded.
int GlyphOutlineToBitmap(uint8_t* buffer, uint32_t size, int32_t width, int32_t rows, int32_t rowBytes,
                         int32_t originX, int32_t originY, int32_t xOffset, int32_t yOffset);

// ---- The mask ----
// Replaces the selection mask by the text drawn with its pen starting at (x, y) in image
// pixels, sets the box and centre. 0, or 1 when nothing was built.
int BuildFontMask(ImageRecord* image, int32_t x, int32_t y, const char* text);

// The bytes a glyph buffer needs for an outline of size bytes and its black-box bitmap.
uint64_t GlyphBufferBytes(uint32_t outlineSize, int32_t width, int32_t rows, int32_t* rowBytes);

// The handle rectangle of DrawFontOutline from the six handles S, E, T, U, H, R.
void FontHandleRect(const int32_t handles[6][2], int32_t rect[4]);

// ---- The on-screen outline ----
// DrawFontOutline walks the glyphs through the engine and leaves
// the frame's handles in FontFrame (S, E, T, U, H, R); the painting is the host's.
struct FontOutlineHost {
    void* (*Begin)(HostWindow window, int withFont);   // a painting context, or null
    // One glyph's native outline filled in FontColor with the pen at window point (x, y).
    void (*Glyph)(void* context, const uint8_t* outline, uint32_t size, int32_t x, int32_t y);
    // A line of the frame: dotted, or solid black one pixel up and to the left.
    void (*Line)(void* context, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int solid);
    void (*End)(void* context);
    void (*Erase)(HostWindow window, const int32_t rect[4]);   // repaints the view there
};
extern const FontOutlineHost* FontOutlineCalls;   // installed at start-up, or null
#if defined(_WIN32)
extern const FontOutlineHost GdiOutlineHost;      // painting with GDI (areas/win/fontwin.cpp)
#endif
extern int32_t FontHandleBox[4];          // the handles' rectangle of the last drawing
extern HostWindow FontHandleWindow;       // and its window
// Frame lines alone from the stored handles (while a handle is dragged).
void DrawFontFrame(HostWindow window);
// The outline's first-call state and its rectangle forgotten (tests).
void FontOutlineReset(void);
// S, E and the cap height under the real matrix give T, U, H and R (FontFrame).
void FontOutlineHandles(int32_t sx, int32_t sy, int32_t ex, int32_t ey, int32_t capHeight, const double real[4],
                        int32_t armExtra);

// The text's glyphs and frame in the view from window point (x, y). 0, or 1 without a glyph buffer.
int DrawFontOutline(int32_t viewIndex, ImageRecord* image, int32_t x, int32_t y, const char* text);
