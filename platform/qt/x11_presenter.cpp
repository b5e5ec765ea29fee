#include "platform/qt/x11_presenter.h"
#include "platform/qt/pixel_rows.h"

#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <bit>
#include <cstdlib>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace plat::qt {

namespace {

// The depth of the window's visual when its pixels are 32-bit words holding
// 0x??RRGGBB in the machine's own byte order, as the Canvas keeps them; 0 when
// they are anything else.
std::uint8_t CanvasCompatibleDepth(xcb_connection_t* c, xcb_window_t window) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (!attributes)
        return 0;
    const xcb_visualid_t visual = attributes->visual;
    std::free(attributes);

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

} // namespace

std::unique_ptr<X11Presenter> X11Presenter::Open(QWidget* widget) {
    // QT_XCB_NO_MITSHM asks Qt to stay off shared memory; so do we.
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return nullptr;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present)
        return nullptr;

    // The board's window alone: its parents and neighbours stay in the top
    // level's backing store, which the server clips around the board.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    widget->setAttribute(Qt::WA_DontCreateNativeAncestors);
    widget->setAttribute(Qt::WA_NativeWindow);
    const xcb_window_t window = xcb_window_t(widget->winId());
    const std::uint8_t depth = window ? CanvasCompatibleDepth(c, window) : 0;
    if (!depth)
        return nullptr;

    std::unique_ptr<X11Presenter> presenter(new X11Presenter);
    presenter->connection_ = c;
    presenter->widget_ = widget;
    presenter->depth_ = depth;
    presenter->gc_ = xcb_generate_id(c);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c, presenter->gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    return presenter;
}

X11Presenter::~X11Presenter() {
    DropSegment();
    xcb_free_gc(connection_, gc_);
    xcb_flush(connection_);
}

// A segment the size of the image, attached read-only by the server. The
// server's attach is checked, so that a server on another machine, which
// cannot see our memory, is found out here rather than by a blank board.
bool X11Presenter::FitSegment(int width, int height) {
    if (memory_ && width == width_ && height == height_)
        return true;
    DropSegment();
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void* memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(connection_);
    xcb_generic_error_t* error =
        xcb_request_check(connection_, xcb_shm_attach_checked(connection_, segment, id, 1));
    // Marked for removal now: it goes when both sides have let go of it.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(memory);
        return false;
    }
    memory_ = static_cast<std::uint8_t*>(memory);
    segment_ = segment;
    width_ = width;
    height_ = height;
    return true;
}

void X11Presenter::DropSegment() {
    if (!memory_)
        return;
    WaitUntilSegmentRead();
    xcb_shm_detach(connection_, segment_);
    xcb_flush(connection_);
    shmdt(memory_);
    memory_ = nullptr;
    width_ = height_ = 0;
}

// The server handles requests in order: once the reply to the request sent
// after the last images is in, it has read them from the segment.
void X11Presenter::WaitUntilSegmentRead() {
    if (!fencePending_)
        return;
    fencePending_ = false;
    std::free(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus_cookie_t{fence_}, nullptr));
}

bool X11Presenter::Present(const QImage& image, const QRegion& region) {
    if (!HasCanvasLayout(image))
        return false;
    const int width = image.width();
    const int height = image.height();
    if (!FitSegment(width, height))
        return false;
    WaitUntilSegmentRead();
    const int s = int(image.devicePixelRatio());
    const QRect whole(0, 0, width, height);
    const std::ptrdiff_t stride = std::ptrdiff_t(width) * 4;
    // Asked each time: Qt may give the widget a new window.
    const xcb_window_t window = xcb_window_t(widget_->internalWinId());
    if (!window)
        return false;
    bool sent = false;
    for (const QRect& r : region) {
        const QRect area = DeviceRect(r, s) & whole;
        if (area.isEmpty())
            continue;
        CopyRows(image, area, memory_, stride, QPoint());
        xcb_shm_put_image(connection_, window, gc_, std::uint16_t(width), std::uint16_t(height),
                          std::uint16_t(area.x()), std::uint16_t(area.y()),
                          std::uint16_t(area.width()), std::uint16_t(area.height()),
                          std::int16_t(area.x()), std::int16_t(area.y()), depth_,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
        sent = true;
    }
    if (sent) {
        fence_ = xcb_get_input_focus(connection_).sequence;
        fencePending_ = true;
        xcb_flush(connection_);
    }
    return true;
}

} // namespace plat::qt
