// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/chart_axes.h"

#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <memory>

namespace plat::qt {
namespace {

// The space a label needs beside the next one.
constexpr qreal LabelGap = 16;

qint64 Ms(const QDateTime& time) {
    return time.toMSecsSinceEpoch();
}

// Hours of one day, in steps of `step`, from the hour that holds the first
// time to the one after the last.
TimeLabels HourLabels(const QDateTime& first, const QDateTime& last, int step) {
    const QDate day = first.date();
    const int from = first.time().hour() / step * step;
    const int to = (last.time().hour() / step + 1) * step; // up to 24
    TimeLabels labels;
    labels.title = day.toString(QStringLiteral("yyyy/MM/dd"));
    for (int hour = from; hour <= to; hour += step) {
        const qint64 at =
            hour < 24 ? Ms(QDateTime(day, QTime(hour, 0))) : Ms(day.addDays(1).startOfDay());
        labels.labels.push_back({at, QStringLiteral("%1:00").arg(hour)});
    }
    labels.fromMs = labels.labels.front().first;
    labels.toMs = labels.labels.back().first;
    return labels;
}

enum class Unit { Day, Month, Year };

// The labels at every `step` days, months or years from the first day to
// the day after the last, on the calendar's own boundaries: a month's or a
// year's first day. Stops once there are more than `most`.
std::vector<std::pair<qint64, QString>> CalendarLabels(QDate first, QDate end, Unit unit, int step,
                                                       std::size_t most) {
    std::vector<std::pair<qint64, QString>> labels;
    QDate at;
    if (unit == Unit::Day) {
        at = first;
    } else if (unit == Unit::Month) {
        at = QDate(first.year(), first.month(), 1);
        while (at < first || (at.month() - 1) % step != 0)
            at = at.addMonths(1);
    } else {
        int year = first.year();
        while (QDate(year, 1, 1) < first || year % step != 0)
            ++year;
        at = QDate(year, 1, 1);
    }
    while (at.isValid() && at <= end && labels.size() <= most) {
        const QString text = unit == Unit::Day     ? at.toString(QStringLiteral("yyyy/MM/dd"))
                             : unit == Unit::Month ? at.toString(QStringLiteral("yyyy/MM"))
                                                   : QString::number(at.year());
        labels.push_back({Ms(at.startOfDay()), text});
        at = unit == Unit::Day     ? at.addDays(step)
             : unit == Unit::Month ? at.addMonths(step)
                                   : at.addYears(step);
    }
    return labels;
}

// How many labels fit: Qt Charts gives each of a category axis's n labels
// 1/(n+1) of the axis's width, and cuts short a label that is wider.
std::size_t Room(qreal widthPx, const QFontMetricsF& metrics, const QString& widest) {
    const qreal each = metrics.horizontalAdvance(widest) + LabelGap;
    return std::size_t(std::max(1.0, std::floor(widthPx / each) - 1));
}

} // namespace

TimeLabels ChooseTimeLabels(qint64 firstMs, qint64 lastMs, qreal widthPx, const QFont& font) {
    const QFontMetricsF metrics(font);
    const QDateTime first = QDateTime::fromMSecsSinceEpoch(firstMs);
    const QDateTime last = QDateTime::fromMSecsSinceEpoch(std::max(firstMs, lastMs));
    if (first.date() == last.date()) {
        const std::size_t room = Room(widthPx, metrics, QStringLiteral("00:00"));
        TimeLabels labels;
        for (int step : {1, 2, 3, 4, 6, 12}) {
            labels = HourLabels(first, last, step);
            if (labels.labels.size() <= room)
                break;
        }
        return labels;
    }
    const QDate end = last.date().addDays(1);
    TimeLabels labels;
    labels.fromMs = Ms(first.date().startOfDay());
    labels.toMs = Ms(end.startOfDay());
    const struct {
        Unit unit;
        int step;
        const char* widest;
    } choices[] = {
        {Unit::Day, 1, "0000/00/00"},  {Unit::Day, 2, "0000/00/00"}, {Unit::Day, 7, "0000/00/00"},
        {Unit::Day, 14, "0000/00/00"}, {Unit::Month, 1, "0000/00"},  {Unit::Month, 2, "0000/00"},
        {Unit::Month, 3, "0000/00"},   {Unit::Month, 6, "0000/00"},  {Unit::Year, 1, "0000"},
        {Unit::Year, 2, "0000"},       {Unit::Year, 5, "0000"},      {Unit::Year, 10, "0000"},
        {Unit::Year, 20, "0000"},      {Unit::Year, 50, "0000"},     {Unit::Year, 100, "0000"},
        {Unit::Year, 200, "0000"},     {Unit::Year, 500, "0000"},    {Unit::Year, 1000, "0000"},
        {Unit::Year, 2000, "0000"},    {Unit::Year, 5000, "0000"},
    };
    for (const auto& choice : choices) {
        const std::size_t room = Room(widthPx, metrics, QLatin1String(choice.widest));
        auto candidate = CalendarLabels(first.date(), end, choice.unit, choice.step, room);
        if (candidate.empty())
            continue;
        labels.labels = std::move(candidate);
        if (labels.labels.size() <= room)
            break;
    }
    return labels;
}

void KeepTimeAxisLabelled(QChart* chart, QCategoryAxis* axis, qint64 firstMs, qint64 lastMs) {
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // A label at the plot's right end reaches past it by half its width,
    // where the chart keeps no room of its own for it. The room is made for
    // the widest label the axis can have, once: room made for the labels of
    // the moment would change the plot's width, and with it the labels.
    const bool oneDay = QDateTime::fromMSecsSinceEpoch(firstMs).date() ==
                        QDateTime::fromMSecsSinceEpoch(std::max(firstMs, lastMs)).date();
    const qreal overhang =
        QFontMetricsF(axis->labelsFont())
            .horizontalAdvance(oneDay ? QStringLiteral("00:00") : QStringLiteral("0000/00/00")) /
        2;
    QMargins margins = chart->margins();
    margins.setRight(std::max(margins.left(), int(std::ceil(overhang)) - 4));
    chart->setMargins(margins);
    // The labels last put on the axis; the plot's width comes with its layout.
    auto shown = std::make_shared<std::vector<std::pair<qint64, QString>>>();
    auto label = [chart, axis, firstMs, lastMs, shown] {
        const qreal width = chart->plotArea().width() > 0 ? chart->plotArea().width() : 200;
        TimeLabels chosen = ChooseTimeLabels(firstMs, lastMs, width, axis->labelsFont());
        if (chosen.labels == *shown)
            return;
        for (const QString& old : axis->categoriesLabels())
            axis->remove(old);
        axis->setRange(double(chosen.fromMs), double(chosen.toMs));
        axis->setStartValue(double(chosen.fromMs));
        for (const auto& [at, text] : chosen.labels)
            axis->append(text, double(at));
        axis->setTitleText(chosen.title);
        axis->setTitleVisible(!chosen.title.isEmpty());
        *shown = std::move(chosen.labels);
    };
    label();
    // After the layout that changed the plot, not inside it.
    QObject::connect(chart, &QChart::plotAreaChanged, axis, label, Qt::QueuedConnection);
}

void KeepValueAxisScaled(QChart* chart, QValueAxis* axis, double top, bool exactTop) {
    axis->setLabelFormat(QStringLiteral("%d"));
    if (!(top > 0)) {
        axis->setRange(0, 1);
        axis->setLabelsVisible(false);
        return;
    }
    auto scale = [chart, axis, top, exactTop] {
        // Qt Charts gives each of n labels 1/n of the axis's height.
        const qreal height = chart->plotArea().height() > 0 ? chart->plotArea().height() : 150;
        const qreal each = QFontMetricsF(axis->labelsFont()).height() + LabelGap / 2;
        const double steps = std::max(1.0, std::floor(height / each) - 1);
        const double end = exactTop ? top : top * 1.05;
        double step = 1;
        for (int i = 0; i < 64 && (std::ceil(end / step - 1e-9) > steps ||
                                   (exactTop && std::fmod(top, step) != 0));
             ++i) {
            const double decade = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
            const double mantissa = std::round(step / decade);
            step = mantissa < 2 ? 2 * decade : mantissa < 5 ? 5 * decade : 10 * decade;
        }
        const double max = exactTop ? top : std::ceil(end / step) * step;
        if (axis->max() == max && axis->tickInterval() == step)
            return;
        axis->setRange(0, max);
        axis->setTickType(QValueAxis::TicksDynamic);
        axis->setTickAnchor(0);
        axis->setTickInterval(step);
    };
    scale();
    // After the layout that changed the plot, not inside it.
    QObject::connect(chart, &QChart::plotAreaChanged, axis, scale, Qt::QueuedConnection);
}

void StandAxisTitlesUp(QChart* chart) {
    auto* heading = new QGraphicsSimpleTextItem(chart->title(), chart);
    heading->setFont(chart->titleFont());
    heading->setBrush(chart->titleBrush());
    chart->setTitle(QString());
    struct Unit {
        QAbstractAxis* axis;
        QGraphicsSimpleTextItem* item;
    };
    std::vector<Unit> units;
    qreal unitHeight = 0;
    for (QAbstractAxis* axis : chart->axes(Qt::Vertical)) {
        if (axis->titleText().isEmpty())
            continue;
        auto* item = new QGraphicsSimpleTextItem(axis->titleText(), chart);
        item->setFont(axis->titleFont());
        item->setBrush(axis->titleBrush());
        axis->setTitleVisible(false);
        units.push_back({axis, item});
        unitHeight = std::max(unitHeight, item->boundingRect().height());
    }
    // Room above the plot for the title and, below it, the units.
    const QMargins margins = chart->margins();
    const qreal top = margins.top();
    chart->setMargins(
        margins +
        QMargins(0, int(std::ceil(heading->boundingRect().height() + unitHeight + 6)), 0, 0));
    auto place = [chart, heading, units, top] {
        // Where Qt puts a chart's title: inside the layout's margins and the chart's.
        qreal left = 0, layoutTop = 0, right = 0, bottom = 0;
        if (chart->layout())
            chart->layout()->getContentsMargins(&left, &layoutTop, &right, &bottom);
        const QRectF area = chart->plotArea();
        const qreal y = layoutTop + top;
        heading->setPos((chart->size().width() - heading->boundingRect().width()) / 2, y);
        const qreal unitTop = y + heading->boundingRect().height() + 1;
        for (const Unit& unit : units) {
            const qreal width = unit.item->boundingRect().width();
            // Beside the plot, over the axis's labels; over the plot's
            // corner where a right axis has no labels to make room.
            const qreal x = unit.axis->alignment() == Qt::AlignRight
                                ? std::min(area.right() + 4, chart->size().width() - right -
                                                                 chart->margins().right() - width)
                                : area.left() - 4 - width;
            unit.item->setPos(x, unitTop);
        }
    };
    place();
    QObject::connect(chart, &QChart::plotAreaChanged, chart, place);
}

} // namespace plat::qt
