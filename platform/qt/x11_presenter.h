// The board's pixels put straight into its own X window from a shared-memory
// segment. Qt's backing store does much the same, but before each repaint that
// touches what it showed last it waits for a round trip to the server; twenty
// idle frames a second make that the largest cost of the idle screen. Here one
// request sent after the images stands in for the round trip, and its reply is
// claimed only when the segment is about to be written again, by which time it
// has long arrived.
#pragma once

#include <QRegion>

#include <cstddef>
#include <cstdint>
#include <memory>

class QImage;
class QWidget;
struct xcb_connection_t;

namespace plat::qt {

class X11Presenter {
  public:
    // Null unless the widget is shown on a local X server with MIT-SHM in a
    // true-colour visual whose pixels are the Canvas's own 32-bit layout. The
    // widget is given a native window of its own either way.
    static std::unique_ptr<X11Presenter> Open(QWidget* widget);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // Shows the region (in the widget's coordinates) of the image, which holds
    // the whole widget at device resolution. False when it cannot: the image
    // does not match the window, or no segment could be made for it.
    bool Present(const QImage& image, const QRegion& region);

  private:
    X11Presenter() = default;
    bool FitSegment(int width, int height);
    void DropSegment();
    void WaitUntilSegmentRead();

    xcb_connection_t* connection_ = nullptr;
    QWidget* widget_ = nullptr;
    std::uint32_t gc_ = 0;
    std::uint8_t depth_ = 0;
    std::uint32_t segment_ = 0;
    std::uint8_t* memory_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool fencePending_ = false;
    unsigned int fence_ = 0;
};

} // namespace plat::qt
