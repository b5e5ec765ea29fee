// SPDX-License-Identifier: GPL-3.0-or-later
// Copying the Canvas's device pixels into other 32-bit pixel memory: the
// window's backing image, or the board's shared-memory segment.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstddef>
#include <cstring>

namespace plat::qt {

// One 32-bit word per pixel, 0xAARRGGBB in the machine's order, as the Canvas
// keeps them.
inline bool HasCanvasLayout(const QImage& image) {
    const QImage::Format format = image.format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// The device pixels under a rectangle of board pixels.
inline QRect DeviceRect(const QRect& r, int scale) {
    return QRect(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
}

// Copies `area` of `from` to the same area moved by `offset` in memory whose
// row y starts at `to + y * stride` bytes.
inline void CopyRows(const QImage& from, const QRect& area, unsigned char* to,
                     std::ptrdiff_t stride, QPoint offset) {
    const std::size_t rowBytes = std::size_t(area.width()) * 4;
    unsigned char* target = to + std::ptrdiff_t(area.y() + offset.y()) * stride +
                            std::ptrdiff_t(area.x() + offset.x()) * 4;
    for (int y = area.top(); y <= area.bottom(); ++y, target += stride)
        std::memcpy(target, from.constScanLine(y) + std::ptrdiff_t(area.x()) * 4, rowBytes);
}

} // namespace plat::qt
