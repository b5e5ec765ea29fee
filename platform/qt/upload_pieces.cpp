// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of a repaint, filled rectangle by rectangle in the region's own
// order (row bands, left to right).
#include "platform/qt/upload_pieces.h"

#include <algorithm>
#include <cstdint>

namespace plat::qt {

std::vector<QRegion> UploadPieces(const QRegion& area, int scale, int budget) {
    std::vector<QRegion> pieces;
    QRegion piece;
    std::int64_t bytes = 0;
    auto close = [&] {
        if (!piece.isEmpty())
            pieces.push_back(piece);
        piece = QRegion();
        bytes = 0;
    };
    for (const QRect& r : area) {
        const std::int64_t rowBytes = std::int64_t(r.width()) * scale * scale * 4;
        for (int top = r.top(); top <= r.bottom();) {
            const int rowsLeft = r.bottom() - top + 1;
            int rows = int(std::min<std::int64_t>(rowsLeft, (budget - bytes) / rowBytes));
            if (rows <= 0 && !piece.isEmpty()) {
                close();
                continue;
            }
            rows = std::max(rows, 1);
            piece += QRect(r.left(), top, r.width(), rows);
            bytes += rows * rowBytes;
            top += rows;
        }
    }
    close();
    return pieces;
}

} // namespace plat::qt
