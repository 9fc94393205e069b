// A font engine for tests and tools: the Font mode's native outline records packed from
// TrueType contours in font units (fontTools' data as fontoracle.py prints it, or made by
// hand), with the metrics a platform engine gives under a glyph matrix.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "areas/fontarea.h"

namespace ttengine {

// ---- Record packing, as the engines of the platform give them ----

inline void PutU32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int k = 0; k < 4; k++) b.push_back((uint8_t)(v >> (8 * k)));
}

inline void PutU16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back((uint8_t)v), b.push_back((uint8_t)(v >> 8));
}

struct FixedXY {
    int32_t X, Y;
};

struct Curve {
    uint16_t Type;
    std::vector<FixedXY> Points;
};

inline void PackContour(std::vector<uint8_t>& b, FixedXY start, const std::vector<Curve>& curves, uint32_t type = 24)
{
    size_t at = b.size();
    PutU32(b, 0), PutU32(b, type), PutU32(b, (uint32_t)start.X), PutU32(b, (uint32_t)start.Y);
    for (const Curve& c : curves) {
        PutU16(b, c.Type), PutU16(b, (uint16_t)c.Points.size());
        for (FixedXY p : c.Points) PutU32(b, (uint32_t)p.X), PutU32(b, (uint32_t)p.Y);
    }
    uint32_t bytes = (uint32_t)(b.size() - at);
    memcpy(&b[at], &bytes, 4);
}

inline FixedXY Px(double x, double y)
{
    return FixedXY{(int32_t)std::lround(x * 65536), (int32_t)std::lround(y * 65536)};
}

// ---- A font engine over outlines in font units (fontTools' data or made by hand) ----

struct TtPoint {
    double X, Y;
    bool On;
};
struct TtGlyph {
    int32_t Advance = 0;
    std::vector<std::vector<TtPoint>> Contours;
};
struct TtFont {
    double Upem = 2048;
    std::map<int, TtGlyph> Glyphs;
};

inline TtFont Font;
inline double Pixels = 23;
inline AreaFontChoice Opened;
inline int OpenCount, CloseCount;

inline int TtOpen(const AreaFontChoice* font)
{
    Opened = *font;
    Pixels = font->Height < 0 ? -font->Height : font->Height;
    OpenCount++;
    return 0;
}

inline void TtClose(void)
{
    CloseCount++;
}

// TrueType contours (on-curve points and controls with implied midpoints) packed as native
// records: runs of on-curve points become line curves, controls up to the next on-curve
// point a quadratic spline; each contour closes on its start.
inline uint32_t TtGlyphOutline(uint8_t code, const GlyphMatrix* matrix, GlyphMetrics* metrics, void* buffer, uint32_t size)
{
    auto found = Font.Glyphs.find(code);
    if (found == Font.Glyphs.end()) return UINT32_MAX;
    const TtGlyph& g = found->second;
    double m[4] = {matrix->M11 / 65536.0, matrix->M12 / 65536.0, matrix->M21 / 65536.0, matrix->M22 / 65536.0};
    double scale = Pixels / Font.Upem;
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    auto place = [&](const TtPoint& p) {
        double x = p.X * scale, y = p.Y * scale;
        double tx = x * m[0] + y * m[2], ty = x * m[1] + y * m[3];
        minX = std::min(minX, tx), maxX = std::max(maxX, tx), minY = std::min(minY, ty), maxY = std::max(maxY, ty);
        return Px(tx, ty);
    };
    std::vector<uint8_t> records;
    for (const std::vector<TtPoint>& c : g.Contours) {
        size_t n = c.size(), s = n;
        for (size_t i = 0; i < n; i++)
            if (c[i].On) {
                s = i;
                break;
            }
        std::vector<TtPoint> seq;
        TtPoint start;
        if (s == n) {
            start = TtPoint{(c[n - 1].X + c[0].X) / 2, (c[n - 1].Y + c[0].Y) / 2, true};
            seq.assign(c.begin(), c.end());
        } else {
            start = c[s];
            for (size_t k = 1; k < n; k++) seq.push_back(c[(s + k) % n]);
        }
        seq.push_back(start);
        std::vector<Curve> curves;
        std::vector<FixedXY> controls;
        for (const TtPoint& p : seq) {
            FixedXY q = place(p);
            if (!p.On) {
                controls.push_back(q);
            } else if (!controls.empty()) {
                controls.push_back(q);
                curves.push_back(Curve{2, controls});
                controls.clear();
            } else if (!curves.empty() && curves.back().Type == 1) {
                curves.back().Points.push_back(q);
            } else {
                curves.push_back(Curve{1, {q}});
            }
        }
        PackContour(records, place(start), curves);
    }
    memset(metrics, 0, sizeof *metrics);
    if (!g.Contours.empty()) {
        metrics->OriginX = (int32_t)std::floor(minX), metrics->OriginY = (int32_t)std::ceil(maxY);
        metrics->BlackBoxX = std::max(1, (int32_t)std::ceil(maxX) - metrics->OriginX);
        metrics->BlackBoxY = std::max(1, metrics->OriginY - (int32_t)std::floor(minY));
    }
    double advance = g.Advance * scale;
    metrics->CellIncX = (int32_t)std::lround(advance * m[0]);
    metrics->CellIncY = -(int32_t)std::lround(advance * m[1]);
    if (buffer && size >= records.size()) memcpy(buffer, records.data(), records.size());
    return (uint32_t)records.size();
}

inline int32_t TtCapHeight(void)
{
    return (int32_t)(Pixels * 0.7);
}

inline const FontEngine TtEngine = {TtOpen, TtGlyphOutline, TtClose, TtCapHeight};

// Reads fontoracle.py's "glyphs" output into Font; false when it holds no glyph.
inline bool ReadTtGlyphs(std::istream& in)
{
    Font = TtFont{};
    std::string word;
    while (in >> word) {
        if (word == "upem") {
            in >> Font.Upem;
            continue;
        }
        if (word != "glyph") return false;
        int code = 0, contours = 0;
        in >> code;
        TtGlyph& g = Font.Glyphs[code];
        in >> g.Advance >> contours;
        for (int k = 0; k < contours && in; k++) {
            int n = 0;
            in >> word >> n;
            if (word != "contour" || n <= 0 || n > GLYPH_POINT_LIMIT) return false;
            std::vector<TtPoint> c((size_t)n);
            for (TtPoint& p : c) {
                int on = 0;
                in >> p.X >> p.Y >> on;
                p.On = on != 0;
            }
            g.Contours.push_back(c);
        }
    }
    return !Font.Glyphs.empty() && Font.Upem > 0;
}

}  // namespace ttengine
