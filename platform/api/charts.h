// SPDX-License-Identifier: GPL-3.0-or-later
// A modal window of charts over the main window: the caller says what to draw
// and with which texts; the platform draws it, saves it as a picture and
// opens a folder in the desktop's file manager.
#pragma once

#include "platform/api/background.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// Values over calendar time, one series each, with a horizontal reference
// line. The time axis is labelled with the days, months or years the values
// span, or with the hours of the one day they all fall on.
struct TimePoint {
    std::int64_t posixTime;
    double value;
};
struct TimeSeries {
    std::string name;
    std::vector<TimePoint> points; // joined by a line; a mark at each while they are few
    std::vector<TimePoint> marks;  // unjoined marks in the line's colour
};
struct TimeChart {
    std::string title;
    std::string valueAxis;
    std::vector<TimeSeries> series;
    std::string marksName;     // what the marks are, in the legend; empty: no marks
    std::string referenceName; // empty: no reference line
    double reference = 0;
};

// Bars over categories: one set of bars per name, values from 0 to `maximum`
// on the left axis; an optional line of other values on a right axis, which
// has no labels while the line has no value.
struct BarSet {
    std::string name;
    std::vector<double> values; // one per category
};
struct BarChart {
    std::string title;
    std::vector<std::string> categories;
    std::string categoryAxis;
    std::string valueAxis;
    double maximum = 100;
    std::vector<BarSet> bars;
    std::string lineName; // empty: no line
    std::string lineAxis;
    std::vector<double> line; // one per category; negative: no value
};

struct Figure {
    std::string label;
    std::string value;
};

// Shares over categories: bars with their intervals, one set per name, on a
// left axis from 0 to `maximum`, and reference points drawn over each
// category, one series per name (a source's published values).
struct IntervalBar {
    double value = -1; // negative: no bar
    double low = -1;   // the interval; negative: none
    double high = -1;
};
struct IntervalSet {
    std::string name;
    std::vector<IntervalBar> bars; // one per category
};
struct IntervalChart {
    std::string title;
    std::vector<std::string> categories;
    std::string categoryAxis;
    std::string valueAxis;
    double maximum = 100;
    std::vector<IntervalSet> sets;
    std::vector<BarSet> references; // values per category; negative: no point
};

// A page of its own, in a tab beside the first.
struct ChartsPage {
    std::string title;
    std::vector<IntervalChart> charts;
    std::vector<Figure> figures;
    std::vector<std::string> notes;
};

// Value axes are titled upright above the axis; a category or time axis
// below it.
struct ChartsWindow {
    std::string title;
    std::string loadingText; // in the charts' place until they are filled in
    TimeChart times;
    std::vector<BarChart> bars;
    std::vector<Figure> figures;
    std::vector<std::string> notes; // under the figures: what the player should know of them
    std::string firstPageTitle;     // the tab of the charts above, once there are pages
    std::vector<ChartsPage> pages;  // none: the charts above alone, with no tabs
    std::string saveButton;         // saves the charts as a PNG picture
    std::string saveCaption;        // the file dialog's caption
    std::string saveFileName;       // suggested name
    std::string saveFailed;         // said when the picture could not be saved, with the
                                    // file's path and the system's reason
    std::string folderButton;       // opens `folder` in the file manager
    std::string folder;             // absolute path
    std::string folderFailed;       // said when no file manager opened it, with `folder`
                                    // in a form that can be copied
    std::string closeButton;        // the default button: Enter closes the window
};

// Opens the window at once, with `frame`'s title and buttons and its loading
// text, and runs it until it is closed. `fill` runs in the background, after
// every job given before it, on a copy of `frame`: it fills in the charts and
// figures, which the window then shows. Closing the window first sets
// `stopped`; what `fill` gives after that is dropped. The picture is written
// in the background too, after the jobs before it; a failure is told in the
// window, or on stderr once the window has closed.
void ShowChartsWindow(const ChartsWindow& frame,
                      std::function<void(ChartsWindow& window, const StopFlag& stopped)> fill);

} // namespace plat
