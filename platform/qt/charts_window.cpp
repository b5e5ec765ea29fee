// SPDX-License-Identifier: GPL-3.0-or-later
// The charts window, drawn with Qt Charts: a chart over time, bar charts over
// categories, a column of figures, and buttons that save the charts as a PNG
// picture and open a folder in the desktop's file manager.
#include "platform/api/charts.h"
#include "platform/api/clock.h"
#include "platform/qt/chart_axes.h"
#include "platform/qt/qt_backend.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScatterSeries>
#include <QScreen>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>

namespace plat::qt {
namespace {

// A line of more points than this has no mark at each: the marks would run
// into one another.
constexpr std::size_t MarkedPoints = 100;
constexpr qint64 DayMs = 86400LL * 1000;

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QChart* NewChart(const std::string& title) {
    auto* chart = new QChart;
    chart->setTitle(Text(title));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

QChartView* ViewOf(QChart* chart, const char* name) {
    StandAxisTitlesUp(chart);
    auto* view = new QChartView(chart);
    view->setObjectName(QLatin1String(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(240, 180);
    return view;
}

void Attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

// Unjoined marks: hollow circles in the line's colour, smaller where there
// are many, so that they stay apart.
QScatterSeries* MarksOf(const QColor& colour, std::size_t count) {
    auto* marks = new QScatterSeries;
    marks->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    marks->setMarkerSize(count <= MarkedPoints / 2 ? 7 : 5);
    marks->setColor(Qt::white);
    marks->setBorderColor(colour);
    return marks;
}

QChartView* MakeTimeChart(const TimeChart& described) {
    QChart* chart = NewChart(described.title);
    auto* timeAxis = new QCategoryAxis;
    auto* valueAxis = new QValueAxis;
    valueAxis->setTitleText(Text(described.valueAxis));
    chart->addAxis(timeAxis, Qt::AlignBottom);
    chart->addAxis(valueAxis, Qt::AlignLeft);

    qint64 first = 0, last = 0;
    double top = described.referenceName.empty() ? 0 : described.reference;
    bool any = false;
    auto extend = [&](const TimePoint& point) {
        const qint64 ms = point.posixTime * 1000;
        first = any ? std::min(first, ms) : ms;
        last = any ? std::max(last, ms) : ms;
        top = std::max(top, point.value);
        any = true;
    };
    // The lines first, so that each level has the colour it has without marks.
    std::vector<QLineSeries*> lines;
    for (const TimeSeries& series : described.series) {
        auto* line = new QLineSeries;
        line->setName(Text(series.name));
        for (const TimePoint& point : series.points) {
            line->append(double(point.posixTime) * 1000, point.value);
            extend(point);
        }
        line->setPointsVisible(series.points.size() <= MarkedPoints);
        Attach(chart, line, timeAxis, valueAxis);
        lines.push_back(line);
    }
    for (std::size_t i = 0; i < described.series.size(); ++i) {
        if (described.series[i].marks.empty())
            continue;
        QScatterSeries* marks = MarksOf(lines[i]->color(), described.series[i].marks.size());
        for (const TimePoint& point : described.series[i].marks) {
            marks->append(double(point.posixTime) * 1000, point.value);
            extend(point);
        }
        Attach(chart, marks, timeAxis, valueAxis);
        // The legend names the marks once, for every level.
        for (QLegendMarker* marker : chart->legend()->markers(marks))
            marker->setVisible(false);
    }
    if (!described.marksName.empty()) {
        QScatterSeries* legendOnly = MarksOf(Qt::darkGray, 0);
        legendOnly->setName(Text(described.marksName));
        Attach(chart, legendOnly, timeAxis, valueAxis);
    }
    // Without games the axis shows the last month.
    if (!any) {
        last = PosixTime() * 1000;
        first = last - 29 * DayMs;
    }
    if (!described.referenceName.empty()) {
        auto* reference = new QLineSeries;
        reference->setName(Text(described.referenceName));
        // Across whatever range the axis takes: the plot cuts it to its edges.
        reference->append(double(first - DayMs), described.reference);
        reference->append(double(last + 2 * DayMs), described.reference);
        reference->setPen(QPen(Qt::darkGray, 1.5, Qt::DashLine));
        Attach(chart, reference, timeAxis, valueAxis);
    }
    KeepTimeAxisLabelled(chart, timeAxis, first, last);
    // Lines, marks and the dashed reference as they are drawn.
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    KeepValueAxisScaled(chart, valueAxis, top);
    return ViewOf(chart, "timesChart");
}

// The axes of a chart of bars: the categories along the bottom, the values
// up the left from 0 to at least `maximum`.
struct BarAxes {
    QBarCategoryAxis* categories;
    QValueAxis* values;
};
BarAxes AddBarAxes(QChart* chart, const std::vector<std::string>& categoryNames,
                   const std::string& categoryTitle, const std::string& valueTitle,
                   double maximum) {
    auto* categories = new QBarCategoryAxis;
    for (const std::string& category : categoryNames)
        categories->append(Text(category));
    categories->setTitleText(Text(categoryTitle));
    auto* values = new QValueAxis;
    values->setTitleText(Text(valueTitle));
    chart->addAxis(categories, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    KeepValueAxisScaled(chart, values, maximum, true);
    return {categories, values};
}

QChartView* MakeBarChart(const BarChart& described, const char* name) {
    QChart* chart = NewChart(described.title);
    const auto [categories, values] =
        AddBarAxes(chart, described.categories, described.categoryAxis, described.valueAxis,
                   described.maximum);

    auto* series = new QBarSeries;
    for (const BarSet& bars : described.bars) {
        auto* set = new QBarSet(Text(bars.name));
        for (double value : bars.values)
            *set << value;
        series->append(set);
    }
    Attach(chart, series, categories, values);

    if (!described.lineName.empty()) {
        auto* line = new QLineSeries;
        line->setName(Text(described.lineName));
        line->setPointsVisible(true);
        double top = 0;
        for (std::size_t i = 0; i < described.line.size(); ++i) {
            if (described.line[i] < 0)
                continue;
            line->append(double(i), described.line[i]);
            top = std::max(top, described.line[i]);
        }
        auto* lineAxis = new QValueAxis;
        lineAxis->setTitleText(Text(described.lineAxis));
        // The left axis's grid is the chart's; a second one would not line up.
        lineAxis->setGridLineVisible(false);
        chart->addAxis(lineAxis, Qt::AlignRight);
        KeepValueAxisScaled(chart, lineAxis, top);
        Attach(chart, line, categories, lineAxis);
    }
    return ViewOf(chart, name);
}

// Bar k of n sets in category i, where a bar series of the default width
// puts it: its centre on the category axis.
double BarCentre(int i, int k, int n) {
    constexpr double GroupWidth = 0.5;
    return i - GroupWidth / 2 + (k + 0.5) * GroupWidth / n;
}

QChartView* MakeIntervalChart(const IntervalChart& described, const QString& name) {
    QChart* chart = NewChart(described.title);
    const auto [categories, values] =
        AddBarAxes(chart, described.categories, described.categoryAxis, described.valueAxis,
                   described.maximum);

    auto* series = new QBarSeries;
    for (const IntervalSet& set : described.sets) {
        auto* bars = new QBarSet(Text(set.name));
        for (const IntervalBar& bar : set.bars)
            *bars << std::max(bar.value, 0.0);
        series->append(bars);
    }
    Attach(chart, series, categories, values);
    // Each interval a whisker over its bar, in the bar's colour; the legend
    // has the bars' names only.
    const int sets = int(described.sets.size());
    for (int k = 0; k < sets; ++k) {
        const QColor colour = series->barSets().at(k)->color().darker(160);
        for (std::size_t i = 0; i < described.sets[std::size_t(k)].bars.size(); ++i) {
            const IntervalBar& bar = described.sets[std::size_t(k)].bars[i];
            if (bar.value < 0 || bar.low < 0 || bar.high < 0)
                continue;
            auto* whisker = new QLineSeries;
            const double x = BarCentre(int(i), k, sets);
            whisker->append(x, bar.low);
            whisker->append(x, bar.high);
            whisker->setPen(QPen(colour, 2));
            Attach(chart, whisker, categories, values);
            chart->legend()->markers(whisker).value(0)->setVisible(false);
        }
    }
    const QScatterSeries::MarkerShape shapes[] = {QScatterSeries::MarkerShapeTriangle,
                                                  QScatterSeries::MarkerShapeStar,
                                                  QScatterSeries::MarkerShapeRectangle};
    for (std::size_t r = 0; r < described.references.size(); ++r) {
        const BarSet& reference = described.references[r];
        auto* points = new QScatterSeries;
        points->setName(Text(reference.name));
        points->setMarkerShape(shapes[r % std::size(shapes)]);
        points->setMarkerSize(12);
        for (std::size_t i = 0; i < reference.values.size(); ++i)
            if (reference.values[i] >= 0)
                points->append(double(i), reference.values[i]);
        Attach(chart, points, categories, values);
    }
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    QChartView* view = ViewOf(chart, "intervalChart");
    view->setObjectName(name);
    return view;
}

QWidget* MakeFigures(const std::vector<Figure>& figures, const std::vector<std::string>& notes) {
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    for (std::size_t i = 0; i < figures.size(); ++i) {
        auto* value = new QLabel(Text(figures[i].value));
        value->setObjectName(QStringLiteral("figure%1").arg(i));
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        form->addRow(Text(figures[i].label), value);
    }
    column->addLayout(form);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        auto* note = new QLabel(Text(notes[i]));
        note->setObjectName(QStringLiteral("note%1").arg(i));
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        note->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(note);
    }
    column->addStretch(1);
    return panel;
}

} // namespace
} // namespace plat::qt

namespace plat::qt {
namespace {

// What the background fill and the open window share. The window goes first
// or the fill does, whichever ends first.
struct ChartsLoad {
    StopFlag stopped{false};
    ChartsWindow window;
    QDialog* dialog = nullptr; // all three null once the window has closed
    QWidget* charts = nullptr;
    QPushButton* save = nullptr;
};

QWidget* MakeFirstPage(const ChartsWindow& described) {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(MakeTimeChart(described.times), 0, 0);
    int cell = 1;
    for (std::size_t i = 0; i < described.bars.size(); ++i, ++cell)
        grid->addWidget(MakeBarChart(described.bars[i], i == 0 ? "barChart0" : "barChart1"),
                        cell / 2, cell % 2);
    grid->addWidget(MakeFigures(described.figures, described.notes), cell / 2, cell % 2);
    return page;
}

QWidget* MakePage(const ChartsPage& described, std::size_t number) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("page%1").arg(number));
    auto* grid = new QGridLayout(page);
    int cell = 0;
    for (std::size_t i = 0; i < described.charts.size(); ++i, ++cell)
        grid->addWidget(MakeIntervalChart(described.charts[i],
                                          QStringLiteral("page%1chart%2").arg(number).arg(i)),
                        cell / 2, cell % 2);
    grid->addWidget(MakeFigures(described.figures, described.notes), cell / 2, cell % 2, 1,
                    cell % 2 == 0 ? 2 : 1);
    return page;
}

// The charts and figures, as the saved picture has them, in place of the
// loading text; a page of its own in a tab for each of `pages`.
void ShowCharts(QWidget& charts, const ChartsWindow& described) {
    delete charts.layout();
    qDeleteAll(charts.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    auto* layout = new QVBoxLayout(&charts);
    layout->setContentsMargins(0, 0, 0, 0);
    if (described.pages.empty()) {
        layout->addWidget(MakeFirstPage(described));
        return;
    }
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("chartPages"));
    tabs->addTab(MakeFirstPage(described), Text(described.firstPageTitle));
    for (std::size_t p = 0; p < described.pages.size(); ++p)
        tabs->addTab(MakePage(described.pages[p], p + 1), Text(described.pages[p].title));
    layout->addWidget(tabs);
}

// What a saved picture shows: the page in view.
QWidget* PageInView(QWidget& charts) {
    auto* tabs = charts.findChild<QTabWidget*>(QStringLiteral("chartPages"));
    return tabs && tabs->currentWidget() ? tabs->currentWidget() : &charts;
}

void ShowLoading(QWidget& charts, const ChartsWindow& frame) {
    auto* layout = new QVBoxLayout(&charts);
    auto* loading = new QLabel(Text(frame.loadingText));
    loading->setObjectName(QStringLiteral("chartsLoading"));
    loading->setAlignment(Qt::AlignCenter);
    layout->addWidget(loading);
}

// On the main thread, once the fill is done.
void Filled(ChartsLoad& load) {
    if (!load.charts)
        return;
    ShowCharts(*load.charts, load.window);
    load.save->setEnabled(true);
}

// A failure the player should know of, over the charts window; its text can
// be selected and copied, a folder's path above all.
void TellFailure(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("chartsFailure"));
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

// Writes the picture whole or not at all, over an older one only once the
// new one is complete; false with the system's reason.
bool SavePicture(const QImage& picture, const QString& path, QString& reason) {
    QSaveFile file(path);
    // Where the folder takes no new file, the file itself is written.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    QImageWriter writer(&file, "PNG");
    if (!writer.write(picture)) {
        reason = file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

// The picture goes to the disk from the background; a failure comes back to
// the window, or to stderr once the window has closed.
void SaveInBackground(const std::shared_ptr<ChartsLoad>& load, const QString& path,
                      const QString& title, const QString& failed) {
    const QImage picture = PageInView(*load->charts)->grab().toImage();
    RunInBackground([load, picture, path, title, failed] {
        QString reason;
        if (SavePicture(picture, path, reason))
            return;
        const QString text = failed + QLatin1Char('\n') + path + QLatin1Char('\n') + reason;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [load, title, text] {
                if (load->dialog && !QuitPosted())
                    TellFailure(load->dialog, title, text);
                else
                    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
            },
            Qt::QueuedConnection);
    });
}

QDialogButtonBox* MakeButtons(const ChartsWindow& frame, const std::shared_ptr<ChartsLoad>& load) {
    QDialog& dialog = *load->dialog;
    auto* buttons = new QDialogButtonBox;
    QPushButton* save = buttons->addButton(Text(frame.saveButton), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("saveCharts"));
    save->setEnabled(false);
    QPushButton* folder =
        buttons->addButton(Text(frame.folderButton), QDialogButtonBox::ActionRole);
    folder->setObjectName(QStringLiteral("openFolder"));
    QPushButton* close = buttons->addButton(Text(frame.closeButton), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeCharts"));
    // Enter closes the window, whichever button has the focus: a button box
    // makes each of its buttons take Enter while it has the focus.
    save->setAutoDefault(false);
    folder->setAutoDefault(false);
    close->setDefault(true);
    load->save = save;

    const QString folderPath = Text(frame.folder);
    QObject::connect(save, &QPushButton::clicked, &dialog, [&dialog, load, frame, folderPath] {
        const QString path = QFileDialog::getSaveFileName(
            &dialog, Text(frame.saveCaption), QDir(folderPath).filePath(Text(frame.saveFileName)),
            QStringLiteral("PNG (*.png)"));
        if (!path.isEmpty() && load->charts)
            SaveInBackground(load, path, Text(frame.title), Text(frame.saveFailed));
    });
    QObject::connect(folder, &QPushButton::clicked, &dialog, [&dialog, frame, folderPath] {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folderPath)))
            TellFailure(&dialog, Text(frame.title),
                        Text(frame.folderFailed) + QLatin1Char('\n') + folderPath);
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

} // namespace
} // namespace plat::qt

namespace plat {

void ShowChartsWindow(const ChartsWindow& frame,
                      std::function<void(ChartsWindow&, const StopFlag&)> fill) {
    QDialog dialog(qt::Window());
    dialog.setObjectName(QStringLiteral("chartsWindow"));
    dialog.setWindowTitle(qt::Text(frame.title));

    auto* charts = new QWidget;
    charts->setObjectName(QStringLiteral("charts"));
    charts->setAutoFillBackground(true);
    qt::ShowLoading(*charts, frame);

    auto load = std::make_shared<qt::ChartsLoad>();
    load->window = frame;
    load->dialog = &dialog;
    load->charts = charts;
    QDialogButtonBox* buttons = qt::MakeButtons(frame, load);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(charts, 1);
    layout->addWidget(buttons);

    // Read in the background; the window stays responsive, and closing it
    // lets the read go. The result comes back through the event loop.
    RunInBackground([load, fill] {
        fill(load->window, load->stopped);
        if (!load->stopped)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [load] { qt::Filled(*load); }, Qt::QueuedConnection);
    });

    // As large as the charts like, as long as the screen has room for it.
    QSize size(960, 700);
    if (QScreen* screen =
            qt::Window() ? qt::Window()->screen() : QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        size = size.boundedTo(room.size() - QSize(40, 80));
    }
    dialog.resize(size);
    dialog.exec();
    load->stopped = true;
    load->dialog = nullptr;
    load->charts = nullptr;
    load->save = nullptr;
}

} // namespace plat
