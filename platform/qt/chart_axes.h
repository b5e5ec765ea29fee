// SPDX-License-Identifier: GPL-3.0-or-later
// The axes of the charts window: a time axis labelled on the local calendar,
// value axes in whole-number steps, and the value axes' titles standing
// upright above them.
#pragma once

#include <QFont>
#include <QString>
#include <QtGlobal>

#include <utility>
#include <vector>

class QCategoryAxis;
class QChart;
class QValueAxis;

namespace plat::qt {

// Where a time axis runs and what it says: labels at whole hours, days,
// months or years, none of them twice.
struct TimeLabels {
    qint64 fromMs = 0, toMs = 0; // the axis's range, ms since the epoch
    QString title;               // the day, when the labels are its hours
    std::vector<std::pair<qint64, QString>> labels;
};

// The labels for times from `firstMs` to `lastMs`: the hours of the one day
// when they fall on one, else days, months or years over the whole days they
// span; the finest that puts no more than fit in `widthPx` pixels of the
// axis with `font`'s labels.
TimeLabels ChooseTimeLabels(qint64 firstMs, qint64 lastMs, qreal widthPx, const QFont& font);

// Labels the chart's bottom axis for times from `firstMs` to `lastMs`, and
// again whenever the plot's width gives room for a different set of labels.
void KeepTimeAxisLabelled(QChart* chart, QCategoryAxis* axis, qint64 firstMs, qint64 lastMs);

// From 0 to just above `top` (to `top` itself with `exactTop`), labelled in
// steps of 1, 2 or 5 times a power of ten, as many as the plot's height has
// room for, and again whenever it changes; without any value (`top` not
// above 0), an axis without labels.
void KeepValueAxisScaled(QChart* chart, QValueAxis* axis, double top, bool exactTop = false);

// The chart's title and the titles of its vertical axes, upright in a band
// above the plot, in place of Qt's, which lay a vertical axis's title on its
// side: a unit such as 秒 then stands as 箱の数 below the plot does.
void StandAxisTitlesUp(QChart* chart);

} // namespace plat::qt
