// SPDX-License-Identifier: GPL-3.0-or-later
// Text on the canvas: fonts sized the way a classic device context sizes them,
// and hard-edged text kept as runs of covered pixels.
#include "platform/canvas_state.h"
#include "platform/canvas_write.h"
#include "platform/font_faces.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

namespace plat {

namespace {

using namespace canvas;

// The vertical metrics a font states for its whole glyph set (the OS/2 table's
// win ascent and descent), in font units; false where the font has no such table.
bool CellMetrics(const QFont& font, double& ascentPerEm, double& descentPerEm) {
    QRawFont raw = QRawFont::fromFont(font);
    QByteArray os2 = raw.fontTable("OS/2");
    QByteArray head = raw.fontTable("head");
    if (os2.size() < 78 || head.size() < 20)
        return false;
    auto u16 = [](const QByteArray& table, int offset) {
        return qFromBigEndian<quint16>(table.constData() + offset);
    };
    double unitsPerEm = u16(head, 18);
    double winAscent = u16(os2, 74);
    double winDescent = u16(os2, 76);
    if (unitsPerEm <= 0 || winAscent + winDescent <= 0)
        return false;
    ascentPerEm = winAscent / unitsPerEm;
    descentPerEm = winDescent / unitsPerEm;
    return true;
}

// A font whose cell is `height` pixels, as a classic device context sizes it:
// the font's stated ascent and descent together fill the cell, so tall glyphs
// keep the room above them that the font designer gave them. Resolving one
// means measuring, so the results are kept: the table font is made anew for
// every idle frame.
const FontData& ResolveFont(const std::string& face, int height, int weight, bool hardEdges,
                            int widthPercent) {
    static std::map<std::tuple<std::string, int, int, bool, int>, FontData> cache;
    auto key = std::make_tuple(face, height, weight, hardEdges, widthPercent);
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;

    QFont font(QString::fromStdString(ResolveFace(face)));
    font.setWeight(weight <= 0 ? QFont::Normal : QFont::Weight(std::min(weight, 900)));
    font.setStyleStrategy(hardEdges ? QFont::NoAntialias : QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    // Platform: for a face that has no width of its own at that stretch (the
    // stand-ins have none), Qt scales the outlines across.
    if (widthPercent != 100)
        font.setStretch(std::clamp(widthPercent, 1, 4000));
    const int target = std::max(height, 1);
    font.setPixelSize(target);

    FontData data{true, font, 0, target, hardEdges, int(cache.size()) + 1};
    double ascentPerEm = 0, descentPerEm = 0;
    if (CellMetrics(font, ascentPerEm, descentPerEm)) {
        double em = target / (ascentPerEm + descentPerEm);
        data.font.setPixelSize(std::max(1, int(std::lround(em))));
        data.ascent = int(std::lround(target * ascentPerEm / (ascentPerEm + descentPerEm)));
    } else {
        // No stated metrics: the largest size whose ascent and descent fit.
        int px = target;
        auto cellAt = [&](int size) {
            data.font.setPixelSize(std::max(size, 1));
            QFontMetrics metrics(data.font);
            return metrics.ascent() + metrics.descent();
        };
        while (cellAt(px) > target && px > 1)
            --px;
        data.font.setPixelSize(px);
        data.ascent = QFontMetrics(data.font).ascent();
    }
    return cache.emplace(key, data).first->second;
}

// Text in a hard-edged font, kept as runs of covered device pixels per string:
// the table is written twenty times a second with the same few strings.
// Half-size coordinates, so that a generation of the cache below holds twice
// the texts: a kept text is at most MaskExtent device pixels each way.
struct TextRun {
    std::int16_t y;
    std::int16_t x0;
    std::int16_t x1; // one past the last pixel
};
constexpr int MaskExtent = std::numeric_limits<std::int16_t>::max();

// Where a text was drawn and the stamp of the Canvas just after it: while no
// tile under a run is written later, that run's pixels are still the text's.
struct Placement {
    int x;
    int y;
    Colour colour;
    std::uint64_t drawnAt;
};

struct TextRuns {
    std::vector<TextRun> runs; // in device pixels from the text's origin
    int top = 0, bottom = 0;   // the rows the runs span, bottom one past the last
    int left = 0, right = 0;   // and the columns
    int advance = 0;           // in board pixels, as GetTextExtent gives it
    std::vector<Placement> placements;
};

// A text's runs are kept per font and scale. Hashed, so that finding one
// compares one string rather than a tree's worth of them.
// Looked up by a view of the text, so that finding one copies nothing.
struct RunsKey {
    int font;
    int scale;
    std::string text;
};
struct RunsKeyView {
    int font;
    int scale;
    std::string_view text;
};
struct RunsKeyHash {
    using is_transparent = void;
    std::size_t operator()(const RunsKeyView& key) const {
        return std::hash<std::string_view>()(key.text) ^ (std::size_t(key.font) << 8) ^
               std::size_t(key.scale);
    }
    std::size_t operator()(const RunsKey& key) const {
        return (*this)(RunsKeyView{key.font, key.scale, key.text});
    }
};
struct RunsKeyEqual {
    using is_transparent = void;
    static RunsKeyView View(const RunsKey& key) { return {key.font, key.scale, key.text}; }
    static RunsKeyView View(const RunsKeyView& key) { return key; }
    template <typename A, typename B> bool operator()(const A& a, const B& b) const {
        const RunsKeyView x = View(a), y = View(b);
        return x.font == y.font && x.scale == y.scale && x.text == y.text;
    }
};

// The mask new texts are drawn on, with a painter kept open on it from one
// text to the next: opening a painter costs about as much as drawing a short
// text. Made again only when a text needs a larger mask. Never freed, so that
// it outlives the fonts' engines at exit.
struct ScratchMask {
    QImage image;
    QPainter painter;
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;

    uchar* Row(int y) const { return bits + y * bytesPerLine; }
};

ScratchMask& MaskOfSize(int width, int height) {
    static ScratchMask* mask = new ScratchMask;
    if (mask->image.width() < width || mask->image.height() < height) {
        if (mask->painter.isActive())
            mask->painter.end();
        mask->image = QImage(std::max(width, mask->image.width()),
                             std::max(height, mask->image.height()), QImage::Format_Alpha8);
        mask->bits = mask->image.bits();
        mask->bytesPerLine = mask->image.bytesPerLine();
        mask->painter.begin(&mask->image);
        mask->painter.setPen(Qt::white);
    }
    return *mask;
}

// What a kept text costs in memory, near enough: its runs, its string and
// the bookkeeping around them.
std::size_t BytesOf(const std::string& text, const TextRuns& runs) {
    return runs.runs.capacity() * sizeof(TextRun) + runs.placements.capacity() * sizeof(Placement) +
           text.capacity() + 128;
}

// A mask row holds a byte of coverage a pixel, and is mostly empty: it is
// read eight pixels at a time, and the first covered or uncovered pixel of a
// word found from its lowest set or clear byte.
std::uint64_t Word(const uchar* pixels) {
    std::uint64_t word;
    std::memcpy(&word, pixels, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = qbswap(word);
    return word;
}

int NextCovered(const uchar* row, int x, int width) {
    for (; x + 8 <= width; x += 8) {
        if (const std::uint64_t word = Word(row + x))
            return x + std::countr_zero(word) / 8;
    }
    while (x < width && row[x] == 0)
        ++x;
    return x;
}

int NextUncovered(const uchar* row, int x, int width) {
    constexpr std::uint64_t Ones = 0x0101010101010101, Highs = 0x8080808080808080;
    for (; x + 8 <= width; x += 8) {
        const std::uint64_t word = Word(row + x);
        // The lowest byte flagged here is the word's lowest zero byte.
        if (const std::uint64_t zeros = (word - Ones) & ~word & Highs)
            return x + std::countr_zero(zeros) / 8;
    }
    while (x < width && row[x] != 0)
        ++x;
    return x;
}

TextRuns& RunsFor(const FontData& font, const std::string& text) {
    // Two generations: when the newer fills up it becomes the older, and a
    // text found only in the older moves back into the newer, so the texts
    // in use stay however many others come and go. The table needs a few
    // dozen texts. A generation is bounded by the memory it holds rather
    // than by a count, and holds thousands: a stream of names seen once (a
    // fuzzer's) then does not push out the ones that come back.
    constexpr std::size_t GenerationBytes = std::size_t(16) << 20;
    using Cache = std::unordered_map<RunsKey, TextRuns, RunsKeyHash, RunsKeyEqual>;
    static Cache cache, older;
    static std::size_t cacheBytes = 0;
    const int s = SurfaceGeometry().scale;
    const RunsKeyView key{font.identity, s, text};
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    if (cacheBytes >= GenerationBytes) {
        older = std::move(cache);
        cache.clear();
        cacheBytes = 0;
    }
    auto kept = older.find(key);
    if (kept != older.end()) {
        auto node = older.extract(kept);
        cacheBytes += BytesOf(node.key().text, node.mapped());
        return cache.insert(std::move(node)).position->second;
    }

    const QString string = QString::fromUtf8(text.data(), int(text.size()));
    QFontMetrics metrics(font.font);
    const int advance = metrics.horizontalAdvance(string);
    const int margin = font.cellHeight; // glyphs may overhang their advance
    const int width = std::min((advance + 2 * margin) * s, MaskExtent);
    const int height = std::min((font.cellHeight + 2 * margin) * s, MaskExtent);
    ScratchMask& mask = MaskOfSize(width, height);
    // Only the part read below is cleared; ink the text leaves beyond it is
    // never read, and cleared by the next text that reaches that far.
    for (int y = 0; y < height; ++y)
        std::memset(mask.Row(y), 0, std::size_t(width));
    mask.painter.setTransform(QTransform::fromScale(s, s));
    mask.painter.setFont(font.font);
    mask.painter.drawText(QPointF(margin, margin + font.ascent), string);
    // Gathered in a kept vector and copied once at their final size.
    static std::vector<TextRun> runs;
    runs.clear();
    for (int y = 0; y < height; ++y) {
        const uchar* row = mask.Row(y);
        for (int x = NextCovered(row, 0, width); x < width;) {
            const int start = x;
            x = NextUncovered(row, x, width);
            runs.push_back({std::int16_t(y - margin * s), std::int16_t(start - margin * s),
                            std::int16_t(x - margin * s)});
            x = NextCovered(row, x, width);
        }
    }
    TextRuns result;
    result.advance = advance;
    result.runs.assign(runs.begin(), runs.end());
    if (!runs.empty()) {
        result.top = runs.front().y;
        result.bottom = runs.back().y + 1;
        result.left = std::min_element(runs.begin(), runs.end(), [](auto& a, auto& b) {
                          return a.x0 < b.x0;
                      })->x0;
        result.right = std::max_element(runs.begin(), runs.end(), [](auto& a, auto& b) {
                           return a.x1 < b.x1;
                       })->x1;
    }
    cacheBytes += BytesOf(text, result);
    return cache.emplace(RunsKey{font.identity, s, text}, std::move(result)).first->second;
}

Placement& PlacementOf(TextRuns& text, int x, int y, Colour colour) {
    for (Placement& placement : text.placements) {
        if (placement.x == x && placement.y == y && placement.colour == colour)
            return placement;
    }
    if (text.placements.size() >= 16)
        text.placements.clear();
    return text.placements.emplace_back(Placement{x, y, colour, 0});
}

void FillTextRuns(int x, int y, TextRuns& text, Colour colour) {
    const Geometry& g = SurfaceGeometry();
    const int s = g.scale;
    Placement& placement = PlacementOf(text, x, y, colour);
    // Only runs under tiles written since the text was last drawn here can
    // differ from it; the rest are passed over without reading their pixels.
    struct DueRun {
        int y, from, to;
    };
    static std::vector<DueRun> due;
    due.clear();
    const bool skip = Shortcuts();
    // Nothing under the whole text written since it was drawn here: every run
    // is still there, and none needs a look of its own.
    if (skip && placement.drawnAt != 0 && !text.runs.empty()) {
        const int top = std::max(0, y * s + text.top);
        const int bottom = std::min(g.deviceHeight, y * s + text.bottom);
        const int from = std::max(0, x * s + text.left);
        const int to = std::min(g.deviceWidth, x * s + text.right);
        if (top >= bottom || from >= to ||
            !AreaWrittenSince(top, bottom, from, to, placement.drawnAt)) {
            placement.drawnAt = LastStamp();
            return;
        }
    }
    for (const TextRun& run : text.runs) {
        const int py = y * s + run.y;
        const int from = std::max(0, x * s + run.x0);
        const int to = std::min(g.deviceWidth, x * s + run.x1);
        if (py >= 0 && py < g.deviceHeight && from < to &&
            (!skip || WrittenSince(py, from, to, placement.drawnAt)))
            due.push_back({py, from, to});
    }
    PixelWrite write(colour);
    // The runs lie on many rows: asking for a run's pixels a few runs ahead
    // lets the memory fetch them while this one is written.
    constexpr std::size_t RunsAhead = 8;
    for (std::size_t i = 0; i < due.size(); ++i) {
        if (i + RunsAhead < due.size())
            write.Prefetch(due[i + RunsAhead].from, due[i + RunsAhead].y);
        write.Span(due[i].y, due[i].from, due[i].to);
    }
    placement.drawnAt = LastStamp();
}

} // namespace

using namespace canvas;

Font CreateFont(const std::string& face, int height, int weight, FontQuality quality,
                int widthPercent) {
    EnsureStockObjects();
    bool hardEdges = quality == FontQuality::NonAntialiased;
    return Font{AddFontSlot(ResolveFont(face, height, weight, hardEdges, widthPercent))};
}

void DeleteObject(Font font) {
    if (font.id >= FirstFont && font.id < int(fonts.size()))
        fonts[font.id] = FontData{};
}

Font SelectObject(Font font) {
    Font previous{selectedFont};
    selectedFont = font.id;
    return previous;
}

Colour SetTextColor(Colour colour) {
    Colour previous = textColour;
    textColour = colour;
    return previous;
}

void TextOut(int x, int y, const std::string& text) {
    if (!HasSurface() || text.empty())
        return;
    const FontData& font = FontOf(selectedFont);
    if (font.hardEdges) {
        FillTextRuns(x, y, RunsFor(font, text), textColour);
        return;
    }
    const QString string = QString::fromUtf8(text.data(), int(text.size()));
    const int advance = QFontMetrics(font.font).horizontalAdvance(string);
    // Glyphs may overhang their cell; a cell's height either way is room enough.
    const Rect bounds{x - font.cellHeight, y - font.cellHeight, x + advance + font.cellHeight,
                      y + 2 * font.cellHeight};
    Paint(bounds, [&](QPainter& p) {
        p.setFont(font.font);
        p.setPen(ToQColor(textColour));
        p.drawText(QPointF(x, y + font.ascent), string);
    });
}

Size GetTextExtent(const std::string& text) {
    const FontData& font = FontOf(selectedFont);
    // A hard-edged text is measured once, with its runs: the table measures
    // its names in every frame, before it draws them.
    if (font.hardEdges && HasSurface())
        return Size{RunsFor(font, text).advance, font.cellHeight};
    QFontMetrics metrics(font.font);
    return Size{metrics.horizontalAdvance(QString::fromUtf8(text.data(), int(text.size()))),
                font.cellHeight};
}

} // namespace plat
