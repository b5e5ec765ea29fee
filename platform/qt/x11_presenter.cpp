// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 shared-memory presenter: the segment, its puts, and the fence that
// tells when the server has read them. See x11_presenter.h.
#include "platform/qt/x11_presenter.h"

#include "platform/canvas_image.h"
#include "platform/qt/display_wait.h"
#include "platform/qt/pixel_rows.h"
#include "platform/qt/x11_connection.h"
#include "platform/qt/x11_frames.h"
#include "platform/qt/x11_shm.h"

#include <QImage>
#include <QWidget>

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace plat::qt {

namespace {

// A depth whose pixels are 32-bit words holding 0x??RRGGBB in the machine's
// own byte order, as the Canvas keeps them, for `visual`; 0 for any other.
std::uint8_t CanvasCompatibleDepth(xcb_connection_t* c, xcb_visualid_t visual) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (std::endian::native != std::endian::little ||
        setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return 0;
    std::uint8_t depth = 0;
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem && !depth;
         xcb_screen_next(&screen)) {
        for (auto d = xcb_screen_allowed_depths_iterator(screen.data); d.rem && !depth;
             xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                const xcb_visualtype_t& type = *v.data;
                if (type.visual_id != visual)
                    continue;
                if (type._class == XCB_VISUAL_CLASS_TRUE_COLOR && type.red_mask == 0xff0000 &&
                    type.green_mask == 0xff00 && type.blue_mask == 0xff &&
                    (d.data->depth == 24 || d.data->depth == 32))
                    depth = d.data->depth;
                break;
            }
        }
    }
    if (!depth)
        return 0;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == depth)
            return f.data->bits_per_pixel == 32 ? depth : 0;
    }
    return 0;
}

std::uint8_t WindowDepth(xcb_connection_t* c, xcb_window_t window) {
    xcb_get_window_attributes_reply_t* attributes =
        BoundedReply<xcb_get_window_attributes_reply_t>(c, xcb_get_window_attributes(c, window));
    if (!attributes)
        return 0;
    const xcb_visualid_t visual = attributes->visual;
    std::free(attributes);
    return CanvasCompatibleDepth(c, visual);
}

xcb_rectangle_t ClipRectangle(const QRect& r) {
    return {std::int16_t(r.x()), std::int16_t(r.y()), std::uint16_t(r.width()),
            std::uint16_t(r.height())};
}

// A connection of the presenter's own, beside Qt's. Replies on Qt's
// connection wake its event thread, and the fence after every present would
// do so twenty times a second on the idle screen; replies here wait, unread,
// until the next present claims them.
struct ConnectionCloser {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using OwnConnection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

// A server that does not answer a fence within the display's bound is taken
// to have shown the frame, and the game goes on; the fence stays the one
// outstanding, and nothing more is put until it is answered, since requests
// to a server that reads none fill the socket and the write after that would
// wait without a bound. The board is painted whole once the server answers.
// Meanwhile the Canvas is written in the segment as ever: a stopped server
// reads none of it, and one that is only slow may show a frame torn between
// two states of the pixels, but every pixel written after the fence lies in a
// region the next put shows, so the screen is right again one frame later.
// Moving the Canvas out at every stall instead would cost a copy of the board
// each time and bring nothing a player could see.
class X11Presenter final : public Presenter {
  public:
    // `segment`, on `c`, holds the board at its device resolution.
    X11Presenter(OwnConnection c, QWidget& board, std::uint8_t depth, Segment segment, int width,
                 int height, std::size_t longestClip)
        : own_(std::move(c)), connection_(own_.get()), board_(board), depth_(depth),
          gc_(xcb_generate_id(connection_)), segment_(segment), width_(width), height_(height),
          longestClip_(longestClip) {
        const std::uint32_t noExposures = 0;
        xcb_create_gc(connection_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        // Decided once, with the presenter: a server without Present, or
        // without the pixmaps it needs, shows every frame by puts.
        frames_ = MakeX11Frames(connection_, window_, depth_, width_, height_);
    }
    ~X11Presenter() override {
        frames_.reset();
        ClaimFence();
        if (HoldsCanvas())
            MoveCanvasToOwnMemory();
        DropSegment(connection_, segment_);
        xcb_free_gc(connection_, gc_);
        xcb_flush(connection_);
    }
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    const char* Name() const override { return "x11-shm"; }
    bool PaintsOnScreen() const override { return true; }
    bool Present(QWidget& board, const QImage& canvas, const QRegion& region) override;
    bool WaitUntilShown() override;
    bool CountsFrames() const override { return frames_ != nullptr; }
    bool PresentAtFrame(QWidget& board, const QImage& canvas, const QRegion& region,
                        std::uint64_t frame) override;
    ShownFrame LastShown() const override {
        return lastAtFrame_ && frames_ ? frames_->LastShown() : ShownFrame{};
    }
    double FramePeriodUs(bool wait) override { return frames_ ? frames_->PeriodUs(wait) : 0; }
    bool FramePeriodSettled() override { return frames_ && frames_->PeriodSettled(); }
    int MissedFrames() const override { return frames_ ? frames_->MissedFrames() : 0; }
    const char* FrameSource() const override {
        if (!frames_)
            return "none";
        return frames_->LastShown().estimated ? "present-estimated" : "present";
    }
    // The segment itself: the Canvas is drawn where the server reads it.
    std::uint32_t* CanvasMemory(int width, int height) override {
        if (failed_ || !FitSegment(width, height))
            return nullptr;
        ClaimFence();
        return reinterpret_cast<std::uint32_t*>(segment_.memory);
    }

  private:
    bool ClaimFence();
    // What Present and PresentAtFrame share: false when the board must go
    // over to Qt's path; `window` and the clip in clip_ are set when true.
    bool Prepare(QWidget& board, const QImage& canvas, const QRegion& region, bool copy,
                 xcb_window_t& window, QRect& bounds, bool& heldBack);
    // Nothing is put now; the board is painted whole when the server answers.
    bool HoldBack() {
        heldBack_ = true;
        RepaintWhenDisplayAnswers(board_);
        return true;
    }
    bool FitSegment(int width, int height);
    bool HoldsCanvas() const {
        const QImage* canvas = CanvasImage();
        return canvas && segment_.memory && canvas->constBits() == segment_.memory;
    }

    OwnConnection own_;
    xcb_connection_t* connection_;
    QWidget& board_;
    xcb_window_t window_ = xcb_window_t(board_.internalWinId());
    std::uint8_t depth_;
    std::uint32_t gc_;
    Segment segment_;
    int width_;
    int height_;
    std::size_t longestClip_; // rectangles one clip request can carry
    bool failed_ = false;
    bool fencePending_ = false;
    unsigned int fence_ = 0;
    bool heldBack_ = false;               // a present since the last WaitUntilShown was not put
    std::vector<xcb_void_cookie_t> puts_; // checked once the fence is in
    std::vector<xcb_rectangle_t> clip_;   // the rectangles of the last put
    std::unique_ptr<X11Frames> frames_;   // presents at a frame; null without Present
    bool lastAtFrame_ = false;            // the last present went out at a frame
};

bool X11Presenter::FitSegment(int width, int height) {
    if (segment_.memory && width == width_ && height == height_)
        return true;
    ClaimFence();
    DropSegment(connection_, segment_);
    width_ = height_ = 0;
    if (!MakeSegment(connection_, std::size_t(width) * std::size_t(height) * 4, segment_))
        return false;
    width_ = width;
    height_ = height;
    return true;
}

// The server handles requests in order: once the reply to the request sent
// after the last images is in, it has read them from the segment and put them
// on the screen, and the puts' errors, if any, are in too, so that checking
// them waits for nothing. True when no fence is left outstanding. Mostly the
// reply has long arrived, and the wait's first read takes it in.
bool X11Presenter::ClaimFence() {
    if (!fencePending_)
        return true;
    if (!WaitForReply(connection_, fence_, DeadlineFromNow()))
        return false;
    fencePending_ = false;
    for (xcb_void_cookie_t put : puts_) {
        if (xcb_generic_error_t* error = xcb_request_check(connection_, put)) {
            std::free(error);
            failed_ = true;
        }
    }
    puts_.clear();
    return true;
}

bool X11Presenter::WaitUntilShown() {
    bool shown = ClaimFence() && !heldBack_;
    if (frames_ && lastAtFrame_)
        shown = frames_->WaitUntilShown() && shown;
    heldBack_ = false;
    return shown;
}

bool X11Presenter::Prepare(QWidget& board, const QImage& canvas, const QRegion& region, bool copy,
                           xcb_window_t& window, QRect& bounds, bool& heldBack) {
    heldBack = false;
    // A frame still to come at a blank goes first; a put now would be
    // painted over by it.
    if (!ClaimFence() || (frames_ && frames_->Outstanding() && !frames_->WaitUntilShown())) {
        heldBack = HoldBack();
        return true;
    }
    if (failed_ || !HasCanvasLayout(canvas) ||
        board.devicePixelRatio() != canvas.devicePixelRatio())
        return false;
    const int width = canvas.width();
    const int height = canvas.height();
    if (copy && !FitSegment(width, height))
        return false;
    // Asked each time: Qt may give the widget a new window.
    window = xcb_window_t(board_.internalWinId());
    if (!window)
        return false;
    if (window != window_) {
        // Made on Qt's connection: the server must have it before ours names it.
        if (!RoundTripToX11Server()) {
            heldBack = HoldBack();
            return true;
        }
        window_ = window;
    }
    const int s = int(canvas.devicePixelRatio());
    const QRect whole(0, 0, width, height);
    const std::ptrdiff_t stride = std::ptrdiff_t(width) * 4;
    clip_.clear();
    bounds = QRect();
    for (const QRect& r : region) {
        const QRect area = DeviceRect(r, s) & whole;
        if (area.isEmpty())
            continue;
        if (copy)
            CopyRows(canvas, area, segment_.memory, stride, QPoint());
        clip_.push_back(ClipRectangle(area));
        bounds |= area;
    }
    // A clip list too long for one request (a region of many thousands of
    // rectangles, which the board never makes) gives way to the whole box.
    if (clip_.size() > longestClip_) {
        if (copy)
            CopyRows(canvas, bounds, segment_.memory, stride, QPoint());
        clip_.assign(1, ClipRectangle(bounds));
    }
    return true;
}

bool X11Presenter::Present(QWidget& board, const QImage& canvas, const QRegion& region) {
    const bool inSegment = HoldsCanvas();
    xcb_window_t window = 0;
    QRect bounds;
    bool heldBack = false;
    if (!Prepare(board, canvas, region, !inSegment, window, bounds, heldBack))
        return false;
    if (frames_)
        frames_->TakeWhileMeasuring();
    if (heldBack || clip_.empty())
        return true;
    lastAtFrame_ = false;
    // One put of the box around the region, clipped to the region's own
    // rectangles: the server's cost follows its requests as much as the
    // pixels it copies, and an idle frame changes seventy-odd small areas.
    // Scaling and cutting to the board keep a region's rectangles in bands,
    // top to bottom and left to right within a band, as the clip expects.
    puts_.push_back(xcb_set_clip_rectangles_checked(connection_, XCB_CLIP_ORDERING_YX_BANDED, gc_,
                                                    0, 0, std::uint32_t(clip_.size()),
                                                    clip_.data()));
    puts_.push_back(xcb_shm_put_image_checked(
        connection_, window, gc_, std::uint16_t(canvas.width()), std::uint16_t(canvas.height()),
        std::uint16_t(bounds.x()), std::uint16_t(bounds.y()), std::uint16_t(bounds.width()),
        std::uint16_t(bounds.height()), std::int16_t(bounds.x()), std::int16_t(bounds.y()), depth_,
        XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_.id, 0));
    fence_ = xcb_get_input_focus(connection_).sequence;
    fencePending_ = true;
    xcb_flush(connection_);
    // The server reads the Canvas itself until the fence: its next write waits.
    if (inSegment)
        CanvasBeingRead();
    return true;
}

// The region is copied into the pixmap the server is done with and presented
// from there at the frame: the Canvas itself is never read by the server at
// a blank to come, so the game's next drawing waits for nothing.
bool X11Presenter::PresentAtFrame(QWidget& board, const QImage& canvas, const QRegion& region,
                                  std::uint64_t frame) {
    if (!frames_ || !frames_->Fits(canvas.width(), canvas.height())) {
        frames_.reset();
        frames_ = MakeX11Frames(connection_, window_, depth_, canvas.width(), canvas.height());
        if (!frames_)
            return Present(board, canvas, region);
    }
    xcb_window_t window = 0;
    QRect bounds;
    bool heldBack = false;
    if (!Prepare(board, canvas, region, false, window, bounds, heldBack))
        return false;
    if (heldBack || clip_.empty())
        return true;
    lastAtFrame_ = true;
    if (!frames_->Present(window, canvas, clip_, frame))
        return HoldBack();
    return true;
}

} // namespace

std::unique_ptr<Presenter> MakeX11Presenter(QWidget& board) {
    // QT_XCB_NO_MITSHM asks Qt to stay off shared memory; so do we.
    if (qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM") || !X11Connection())
        return nullptr;
    // DISPLAY names the server Qt uses unless it was given another on the
    // command line; the board's window, looked up below, tells.
    OwnConnection own(xcb_connect(nullptr, nullptr));
    xcb_connection_t* c = own.get();
    if (xcb_connection_has_error(c))
        return nullptr;
    // xcb asks for the extension itself the first time, and waits for the
    // answer without a bound: it is asked for first and looked at once a
    // bounded round trip has brought it in.
    xcb_prefetch_extension_data(c, &xcb_shm_id);
    if (!BoundedSync(c))
        return nullptr;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present)
        return nullptr;
    // The longest request without BIG-REQUESTS, whose lengths xcb would again
    // ask for and wait for: some 32,000 rectangles of clip.
    const std::size_t longestClip =
        (std::size_t(xcb_get_setup(c)->maximum_request_length) * 4 - 12) / sizeof(xcb_rectangle_t);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen || !CanvasCompatibleDepth(c, screen->root_visual))
        return nullptr;
    // The segment the board will be shown from; a server that cannot share
    // one (it runs on another machine) is found out here.
    const int s = int(std::ceil(board.devicePixelRatio() - 0.01));
    const int width = board.width() * s, height = board.height() * s;
    Segment segment;
    if (!MakeSegment(c, std::size_t(width) * std::size_t(height) * 4, segment))
        return nullptr;

    // The board's window alone: its parents and neighbours stay in the top
    // level's backing store, which the server clips around the board.
    board.setAttribute(Qt::WA_DontCreateNativeAncestors);
    board.setAttribute(Qt::WA_NativeWindow);
    const xcb_window_t window = xcb_window_t(board.winId());
    // Not there on the server our connection reached: Qt is on another.
    const std::uint8_t depth = RoundTripToX11Server() ? WindowDepth(c, window) : 0;
    if (!depth) {
        DropSegment(c, segment);
        return nullptr;
    }
    return std::make_unique<X11Presenter>(std::move(own), board, depth, segment, width, height,
                                          longestClip);
}

} // namespace plat::qt
