// The position settings of the frame and the tool windows: the corrections that keep a
// remembered window on the frame, and the recording of the rectangles the Windows shell
// measured (shell/win/winpos.cpp gathers them).
#include "services/winpos.h"

#include "core/numeric.h"
#include "services/settings.h"

int32_t FramePlacementShow;
int32_t FramePlacementMinX, FramePlacementMinY, FramePlacementMaxX, FramePlacementMaxY;

// found: the key gave at least one value.
int CorrectPosMain(int found)
{
    if (found) {
        if (PosMain[0] < 0) PosMain[0] = 0;
        if (PosMain[1] < 0) PosMain[1] = 0;
        if (PosMain[2] >= ScreenWidth) PosMain[2] = ScreenWidth;
        if (PosMain[2] <= 60) {
            PosMain[0] = 0;
            PosMain[2] = ScreenWidth;
        }
        if (PosMain[3] >= ScreenHeight) PosMain[3] = ScreenHeight;
        if (PosMain[3] <= 40) {
            PosMain[1] = 0;
            PosMain[3] = ScreenHeight;
        }
    }
    if (PosMain[2] > ScreenWidth) PosMain[2] = ScreenWidth;
    if (PosMain[3] > ScreenHeight) PosMain[3] = ScreenHeight;
    // The whole frame on the screen: a frame left beyond an edge shows nothing and cannot be
    // taken back by its caption. It is held at the size it will have, which is never below
    // the system's smallest.
    int32_t width = MinInt(MaxInt(PosMain[2], FrameMinWidth), ScreenWidth);
    int32_t height = MinInt(MaxInt(PosMain[3], FrameMinHeight), ScreenHeight);
    PosMain[0] = ClampInt(PosMain[0], 0, ScreenWidth - width);
    PosMain[1] = ClampInt(PosMain[1], 0, ScreenHeight - height);
    return 0;
}

int CorrectPosSmall(int32_t* pos)
{
    if (pos[0] < 0 || pos[0] >= PosMain[2]) pos[0] = 8;
    if (pos[1] < 0 || pos[1] >= PosMain[3]) pos[1] = 8;
    return 0;
}

// A size that no window can have, or one the frame cannot hold, becomes half the frame's.
static void CorrectSize(int32_t* pos)
{
    if (pos[2] < 1 || pos[2] >= PosMain[2]) pos[2] = PosMain[2] / 2 - 8;
    if (pos[3] < 1 || pos[3] >= PosMain[3]) pos[3] = PosMain[3] / 2 - 4;
}

int CorrectPosLarge(int32_t* pos)
{
    CorrectPosSmall(pos);
    CorrectSize(pos);
    return 0;
}

int CorrectPosFixedArea(int32_t* pos)
{
    if (pos[0] < 0 || pos[0] >= 620) pos[0] = 8;
    if (pos[1] < 0 || pos[1] >= 380) pos[1] = 8;
    CorrectSize(pos);
    return 0;
}

int32_t OnScreenCorner(int32_t v, int32_t screen, int32_t keep)
{
    // Before the screen (or the frame) has a size, only a corner beyond its top left is held.
    if (screen < keep) return v < 0 ? 0 : v;
    return ClampInt(v, 0, screen - keep);
}

static int IsUsableSize(const WindowRect32* r)
{
    return r->Width >= 60 && r->Height >= 40;
}

static void SetRect4(int32_t* pos, const WindowRect32* r)
{
    pos[0] = r->X;
    pos[1] = r->Y;
    pos[2] = r->Width;
    pos[3] = r->Height;
}

static void SetCorner(int32_t* pos, const WindowRect32* r)
{
    pos[0] = r->X;
    pos[1] = r->Y;
}

int RecordWindowPositions(const WindowLayoutFacts* f)
{
    if (!f->LayoutReady) return 0;
    if (f->HavePlacement) {
        if (IsUsableSize(&f->PlacementNormal)) SetRect4(PosMain, &f->PlacementNormal);
        FramePlacementShow = f->ShowState;
        FramePlacementMinX = f->MinX;
        FramePlacementMinY = f->MinY;
        FramePlacementMaxX = f->MaxX;
        FramePlacementMaxY = f->MaxY;
    }
    // The window rectangle wins, so a maximised frame is kept with its maximised size.
    if (f->HaveFrame && IsUsableSize(&f->Frame)) SetRect4(PosMain, &f->Frame);
    if (f->HaveView) {
        SetRect4(PosView, &f->View);
        ViewFrameExtraWidth = (int16_t)f->ViewExtraWidth;
        ViewFrameExtraHeight = (int16_t)f->ViewExtraHeight;
    }
    if (f->HaveAreaTools) SetCorner(PosTool, &f->AreaTools);
    if (f->HaveChron) SetCorner(PosChron, &f->Chron);
    if (f->HaveFilm) SetRect4(PosFilm, &f->Film);
    if (f->HaveOpPanel) SetCorner(PosOp, &f->OpPanel);
    if (f->HaveTime) SetRect4(PosTime, &f->Time);
    if (f->HaveSheet) SetRect4(PosExp, &f->Sheet);
    return 0;
}

static int Overlap(const WindowRect32* a, const WindowRect32* b)
{
    return a->X < b->X + b->Width && b->X < a->X + a->Width && a->Y < b->Y + b->Height && b->Y < a->Y + a->Height;
}

static int Inside(const WindowRect32* r, const WindowRect32* area)
{
    return r->X >= area->X && r->Y >= area->Y && r->X + r->Width <= area->X + area->Width &&
           r->Y + r->Height <= area->Y + area->Height;
}

static int64_t Distance(const WindowRect32* a, const WindowRect32* b)
{
    return (int64_t)(a->X > b->X ? a->X - b->X : b->X - a->X) + (a->Y > b->Y ? a->Y - b->Y : b->Y - a->Y);
}

// The nearest of the places beside the obstacles that stays inside the area and overlaps
// none of the first `clear` obstacles; 0 when there is none.
static int NearestClear(const WindowRect32* w, const WindowRect32* obstacles, int32_t count, int32_t clear,
                        const WindowRect32* area, WindowRect32* best)
{
    int64_t bestDistance = -1;
    for (int32_t i = 0; i < count; i++) {
        const WindowRect32& o = obstacles[i];
        // Right of it, below it, left of it, above it; on a tie the first wins.
        const WindowRect32 places[4] = {
            {o.X + o.Width, w->Y, w->Width, w->Height},
            {w->X, o.Y + o.Height, w->Width, w->Height},
            {o.X - w->Width, w->Y, w->Width, w->Height},
            {w->X, o.Y - w->Height, w->Width, w->Height},
        };
        for (const WindowRect32& p : places) {
            if (!Inside(&p, area)) continue;
            int covered = 0;
            for (int32_t k = 0; k < clear && !covered; k++) covered = Overlap(&p, &obstacles[k]);
            if (covered) continue;
            int64_t distance = Distance(&p, w);
            if (bestDistance < 0 || distance < bestDistance) {
                *best = p;
                bestDistance = distance;
            }
        }
    }
    return bestDistance >= 0;
}

WindowRect32 PlaceClearOf(const WindowRect32* window, const WindowRect32* obstacles, int32_t count,
                          const WindowRect32* area)
{
    int covered = 0;
    for (int32_t k = 0; k < count && !covered; k++) covered = Overlap(window, &obstacles[k]);
    WindowRect32 placed = *window;
    if (!covered || count < 1) return placed;
    if (NearestClear(window, obstacles, count, count, area, &placed)) return placed;
    if (Overlap(window, &obstacles[0]) && NearestClear(window, obstacles, count, 1, area, &placed)) return placed;
    return *window;
}

enum { PLACE_OBSTACLES_MAX = 32 };

// The nearest corner inside the area whose window clears the first `clear` obstacles; 0 when
// there is none. The candidates are the window's own coordinates, the area's edges and the
// obstacles' edges on either side: a nearest clear place always lies on one of each.
static int NearestInside(const WindowRect32* w, const WindowRect32* obstacles, int32_t clear,
                         const WindowRect32* area, WindowRect32* best)
{
    int32_t xs[2 * PLACE_OBSTACLES_MAX + 3], ys[2 * PLACE_OBSTACLES_MAX + 3];
    int32_t n = 0;
    xs[n] = w->X, ys[n++] = w->Y;
    xs[n] = area->X, ys[n++] = area->Y;
    xs[n] = area->X + area->Width - w->Width, ys[n++] = area->Y + area->Height - w->Height;
    for (int32_t i = 0; i < clear; i++) {
        xs[n] = obstacles[i].X + obstacles[i].Width, ys[n++] = obstacles[i].Y + obstacles[i].Height;
        xs[n] = obstacles[i].X - w->Width, ys[n++] = obstacles[i].Y - w->Height;
    }
    int64_t bestDistance = -1;
    for (int32_t i = 0; i < n; i++)
        for (int32_t j = 0; j < n; j++) {
            const WindowRect32 p = {xs[i], ys[j], w->Width, w->Height};
            if (!Inside(&p, area)) continue;
            int covered = 0;
            for (int32_t k = 0; k < clear && !covered; k++) covered = Overlap(&p, &obstacles[k]);
            if (covered) continue;
            int64_t distance = Distance(&p, w);
            if (bestDistance < 0 || distance < bestDistance) {
                *best = p;
                bestDistance = distance;
            }
        }
    return bestDistance >= 0;
}

// A start on one axis that keeps the length inside the range, or the range's start when it
// cannot.
static int32_t HeldInside(int32_t start, int32_t length, int32_t low, int32_t range)
{
    if (start > low + range - length) start = low + range - length;
    return start < low ? low : start;
}

WindowRect32 PlaceOnScreenClearOf(const WindowRect32* window, const WindowRect32* obstacles, int32_t count,
                                  const WindowRect32* areas, int32_t areaCount)
{
    if (count > PLACE_OBSTACLES_MAX) count = PLACE_OBSTACLES_MAX;
    if (count < 0) count = 0;
    WindowRect32 placed = *window;
    for (int32_t clear = count; clear >= 0; clear--)
        for (int32_t a = 0; a < areaCount; a++)
            if (NearestInside(window, obstacles, clear, &areas[a], &placed)) return placed;
    if (areaCount < 1) return placed;
    // Too large for the screen: as far on it as it goes, its caption first.
    const WindowRect32& screen = areas[areaCount - 1];
    placed.X = HeldInside(placed.X, placed.Width, screen.X, screen.Width);
    placed.Y = HeldInside(placed.Y, placed.Height, screen.Y, screen.Height);
    return placed;
}

void WinPosReset(void)
{
    FramePlacementShow = 0;
    FramePlacementMinX = FramePlacementMinY = FramePlacementMaxX = FramePlacementMaxY = 0;
}
