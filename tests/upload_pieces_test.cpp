// SPDX-License-Identifier: GPL-3.0-or-later
// The board's repaint on Qt's path goes to the display in pieces that each
// fit in the socket: a piece too large makes the write wait for a server
// that may never read, a piece lost leaves part of the board unshown, and
// pieces cut finer than they need cost a round trip each.
#include "platform/qt/upload_pieces.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

struct PiecesCase {
    std::string name;
    QRegion area;
    int scale;
    int budget;
    int pieces; // how many a filled cut gives
};

// Named in the test's listing by its name, not its bytes.
void PrintTo(const PiecesCase& c, std::ostream* out) {
    *out << c.name;
}

QRegion Tiles() {
    // Every other 8 x 8 tile of the board, as an idle frame's outlines leave them.
    QRegion tiles;
    for (int y = 0; y < 479; y += 8)
        for (int x = (y / 8) % 2 * 8; x < 639; x += 16)
            tiles += QRect(x, y, 8, 8);
    return tiles;
}

std::int64_t Bytes(const QRegion& region, int scale) {
    std::int64_t bytes = 0;
    for (const QRect& r : region)
        bytes += std::int64_t(r.width()) * r.height() * scale * scale * 4;
    return bytes;
}

class UploadPiecesTest : public testing::TestWithParam<PiecesCase> {};

TEST_P(UploadPiecesTest, CoverTheAreaOnceWithinTheBudgetTopToBottom) {
    const PiecesCase& c = GetParam();
    const std::vector<QRegion> pieces = plat::qt::UploadPieces(c.area, c.scale, c.budget);
    EXPECT_EQ(int(pieces.size()), c.pieces);
    QRegion covered;
    int lastTop = -1;
    for (const QRegion& piece : pieces) {
        EXPECT_FALSE(piece.isEmpty());
        EXPECT_FALSE(covered.intersects(piece)) << "a part goes out twice";
        covered += piece;
        // Only a single row may be larger than the budget.
        if (piece.boundingRect().height() > 1) {
            EXPECT_LE(Bytes(piece, c.scale), c.budget);
        }
        EXPECT_GE(piece.boundingRect().top(), lastTop);
        lastTop = piece.boundingRect().top();
    }
    EXPECT_EQ(covered, c.area);
}

constexpr int BoardRow = 639 * 4;

INSTANTIATE_TEST_SUITE_P(
    Regions, UploadPiecesTest,
    testing::Values(
        // 26624 bytes hold ten rows of the board: 479 rows in 48 pieces.
        PiecesCase{"WholeBoard", QRegion(0, 0, 639, 479), 1, 26624, 48},
        // At 200 % a row is four times the bytes: two rows a piece.
        PiecesCase{"WholeBoardAtTwice", QRegion(0, 0, 639, 479), 2, 26624, 240},
        PiecesCase{"SmallerThanTheBudget", QRegion(100, 100, 50, 40), 1, 26624, 1},
        // Half the board's 8 x 8 tiles, 256 bytes each: 104 to a piece, and
        // no piece short of that but the last.
        PiecesCase{"Tiles", Tiles(), 1, 26624, int((Bytes(Tiles(), 1) + 26623) / 26624)},
        // A row larger than the budget still goes, one row at a time.
        PiecesCase{"RowLargerThanTheBudget", QRegion(0, 0, 639, 3), 1, BoardRow / 2, 3}),
    [](const testing::TestParamInfo<PiecesCase>& info) { return info.param.name; });

} // namespace
