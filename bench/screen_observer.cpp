// SPDX-License-Identifier: GPL-3.0-or-later
// What the player sees, measured from outside the program: an X client with a
// connection of its own polls pixels of the screen (MIT-SHM GetImage keeps each
// poll short) and clicks with XTEST. Beside it stands a bare xcb client that
// does what the board does in the plainest way X allows: it shows a mark for a
// known time and then covers it, opens a box on a release, or changes one
// pixel twenty times a second. The program's figures are held against it.
//   screen_observer watch                  commands on stdin, answers on stdout
//                                          (window_harness drives it)
//   screen_observer reference display N    N showing phases of the bare client
//   screen_observer reference holds N      the same, of the research task's holds
//   screen_observer reference release N    N releases on the bare client's box
//   screen_observer pixel SECONDS          the bare client changing one pixel
//   screen_observer cover SECONDS          a window over the whole screen
// A reference run prints one "value MS" line per phase or release, then its
// summary. Times are CLOCK_MONOTONIC, taken when each poll is sent.
#include "bench/stats.h"

#include <xcb/present.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <random>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "screen_observer: %s\n", what);
    std::exit(1);
}

struct Box {
    int x, y, w, h; // screen pixels
};

// The observing client.
class Observer {
  public:
    Observer() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_))
            Fail("cannot reach the X server");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        shm_ = shmget(IPC_PRIVATE, 1 << 22, IPC_CREAT | 0600);
        memory_ = static_cast<std::uint32_t*>(shmat(shm_, nullptr, 0));
        segment_ = xcb_generate_id(c_);
        xcb_generic_error_t* error =
            xcb_request_check(c_, xcb_shm_attach_checked(c_, segment_, std::uint32_t(shm_), 0));
        shmctl(shm_, IPC_RMID, nullptr);
        if (error)
            Fail("the X server has no MIT-SHM for this client");
    }
    ~Observer() { xcb_disconnect(c_); }

    // Black pixels in the box, and when the poll was sent.
    int Black(const Box& b, Clock::time_point& sent) {
        sent = Clock::now();
        xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(
            c_,
            xcb_shm_get_image(c_, root_, std::int16_t(b.x), std::int16_t(b.y), std::uint16_t(b.w),
                              std::uint16_t(b.h), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_, 0),
            nullptr);
        if (!reply)
            Fail("GetImage failed");
        std::free(reply);
        int black = 0;
        for (int i = 0; i < b.w * b.h; ++i)
            black += (memory_[i] & 0xFFFFFF) == 0;
        return black;
    }

    // Polls until `done(black)`; false after five seconds.
    template <typename Done> bool WaitFor(const Box& b, Done&& done, Clock::time_point& when) {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < deadline) {
            if (done(Black(b, when)))
                return true;
        }
        return false;
    }

    // From the first poll that sees something black in the box (it was clear
    // before) to the first that sees it all black; `shown` and `covered` are
    // those polls' times.
    double ShowingPhase(const Box& b, Clock::time_point* shownAt = nullptr,
                        Clock::time_point* coveredAt = nullptr) {
        Clock::time_point shown, covered;
        const int all = b.w * b.h;
        if (!WaitFor(
                b, [](int black) { return black > 0; }, shown) ||
            !WaitFor(
                b, [all](int black) { return black == all; }, covered))
            return -1;
        if (shownAt)
            *shownAt = shown;
        if (coveredAt)
            *coveredAt = covered;
        return Ms(covered - shown);
    }

    bool Clear(const Box& b) {
        Clock::time_point when;
        return WaitFor(
            b, [](int black) { return black == 0; }, when);
    }

    // Presses 20 pixels below the box's middle, releases a little later, and
    // times the release to the first poll that finds the box no longer all
    // black. The pointer stays clear of the box: Xvfb draws the cursor into
    // the screen, and the program changes it on the release.
    double ClickOpen(const Box& b) {
        const int x = b.x + b.w / 2, y = b.y + b.h + 20;
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, std::int16_t(x),
                            std::int16_t(y), 0);
        xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root_, 0, 0, 0);
        xcb_flush(c_);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Covered on the screen before the release, whatever the press drew.
        if (!AllBlack(b))
            return -1;
        xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root_, 0, 0, 0);
        xcb_flush(c_);
        const Clock::time_point released = Clock::now();
        Clock::time_point opened;
        const int all = b.w * b.h;
        if (!WaitFor(
                b, [all](int black) { return black < all; }, opened))
            return -1;
        return Ms(opened - released);
    }

    bool AllBlack(const Box& b) {
        Clock::time_point when;
        const int all = b.w * b.h;
        return WaitFor(
            b, [all](int black) { return black == all; }, when);
    }

  private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    int shm_ = -1;
    std::uint32_t* memory_ = nullptr;
    xcb_shm_seg_t segment_ = 0;
};

// ---- The bare client --------------------------------------------------------

constexpr int ClientWidth = 639, ClientHeight = 479;
constexpr int BoxX = 100, BoxY = 100, BoxW = 90, BoxH = 70;
// Where the observer looks: the upper part of the box, as on the board.
constexpr Box InnerBox{BoxX + 10, BoxY + 8, 70, 32};

struct Client {
    xcb_connection_t* c;
    xcb_window_t window;
    xcb_gcontext_t black, white;
};

// A window at the screen's top left, the whole screen when `wholeScreen`.
Client OpenClient(bool wholeScreen = false) {
    Client k{xcb_connect(nullptr, nullptr), 0, 0, 0};
    if (xcb_connection_has_error(k.c))
        Fail("cannot reach the X server");
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(k.c)).data;
    k.window = xcb_generate_id(k.c);
    const std::uint32_t values[] = {screen->white_pixel, 1,
                                    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                        XCB_EVENT_MASK_BUTTON_RELEASE};
    const std::uint16_t width = wholeScreen ? screen->width_in_pixels : ClientWidth;
    const std::uint16_t height = wholeScreen ? screen->height_in_pixels : ClientHeight;
    xcb_create_window(k.c, XCB_COPY_FROM_PARENT, k.window, screen->root, 0, 0, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    k.black = xcb_generate_id(k.c);
    k.white = xcb_generate_id(k.c);
    xcb_create_gc(k.c, k.black, k.window, XCB_GC_FOREGROUND, &screen->black_pixel);
    xcb_create_gc(k.c, k.white, k.window, XCB_GC_FOREGROUND, &screen->white_pixel);
    xcb_map_window(k.c, k.window);
    xcb_flush(k.c);
    while (xcb_generic_event_t* event = xcb_wait_for_event(k.c)) {
        const bool exposed = (event->response_type & 0x7F) == XCB_EXPOSE;
        std::free(event);
        if (exposed)
            break;
    }
    return k;
}

void Fill(const Client& k, xcb_gcontext_t gc, int x, int y, int w, int h) {
    const xcb_rectangle_t r{std::int16_t(x), std::int16_t(y), std::uint16_t(w), std::uint16_t(h)};
    xcb_poly_fill_rectangle(k.c, k.window, gc, 1, &r);
}

void RoundTrip(const Client& k) {
    std::free(xcb_get_input_focus_reply(k.c, xcb_get_input_focus(k.c), nullptr));
}

void ArmTimer(int fd, int ms, bool repeat) {
    itimerspec t{};
    t.it_value.tv_sec = ms / 1000;
    t.it_value.tv_nsec = long(ms % 1000) * 1000000L;
    if (repeat)
        t.it_interval = t.it_value;
    timerfd_settime(fd, 0, &t, nullptr);
}

// ---- The bare client's frames at the blanks --------------------------------
// As the board shows a showing phase where the server has Present: the box's
// pixels written into one of two shared-memory pixmaps, presented at the
// next blank, the cover at the blank the nearest whole number of frames
// later, its timer due nine tenths of a frame before that blank.

struct Frames {
    xcb_connection_t* c = nullptr;
    xcb_window_t window = 0;
    xcb_special_event_t* queue = nullptr;
    std::uint32_t* memory = nullptr; // two buffers of the client's size
    xcb_pixmap_t pixmaps[2] = {};
    bool busy[2] = {};
    int next = 0;
    std::uint32_t serial = 0;
    double periodUs = 0;
};

struct Shown {
    std::uint64_t msc = 0;
    std::int64_t ust = 0;
};

// Takes one of the frames' events: true when it is the completion of `serial`.
bool TakeEvent(Frames& f, std::uint32_t serial, Shown& shown) {
    xcb_flush(f.c);
    xcb_generic_event_t* event = xcb_wait_for_special_event(f.c, f.queue);
    if (!event)
        Fail("the X server went away");
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    bool done = false;
    if (generic->event_type == XCB_PRESENT_COMPLETE_NOTIFY) {
        const auto* e = reinterpret_cast<const xcb_present_complete_notify_event_t*>(event);
        done = e->serial == serial;
        shown = {e->msc, std::int64_t(e->ust)};
    } else if (generic->event_type == XCB_PRESENT_EVENT_IDLE_NOTIFY) {
        const auto* e = reinterpret_cast<const xcb_present_idle_notify_event_t*>(event);
        for (int b = 0; b < 2; ++b)
            if (e->pixmap == f.pixmaps[b])
                f.busy[b] = false;
    }
    std::free(event);
    return done;
}

Shown WaitForCompletion(Frames& f, std::uint32_t serial) {
    Shown shown;
    while (!TakeEvent(f, serial, shown)) {
    }
    return shown;
}

Shown NextBlank(Frames& f) {
    const std::uint32_t serial = ++f.serial;
    xcb_present_notify_msc(f.c, f.window, serial, 0, 1, 0);
    return WaitForCompletion(f, serial);
}

// The period from blanks over 1.5 s, as the program measures it.
void MeasurePeriod(Frames& f) {
    const Shown first = NextBlank(f);
    Shown last = first;
    while (last.ust - first.ust < 1500000)
        last = NextBlank(f);
    f.periodUs = double(last.ust - first.ust) / double(last.msc - first.msc);
}

// Null where the server cannot show frames so: the client then puts.
bool SetUpFrames(const Client& k, Frames& f) {
    xcb_connection_t* c = k.c;
    const xcb_query_extension_reply_t* present = xcb_get_extension_data(c, &xcb_present_id);
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!present || !present->present || !xfixes || !xfixes->present)
        return false;
    std::free(xcb_present_query_version_reply(c, xcb_present_query_version(c, 1, 0), nullptr));
    std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 2, 0), nullptr));
    xcb_shm_query_version_reply_t* version =
        xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
    const bool shared = version && version->shared_pixmaps;
    std::free(version);
    if (!shared)
        return false;
    const std::size_t frameBytes = std::size_t(ClientWidth) * ClientHeight * 4;
    const int shm = shmget(IPC_PRIVATE, frameBytes * 2, IPC_CREAT | 0600);
    f.memory = static_cast<std::uint32_t*>(shmat(shm, nullptr, 0));
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_shm_attach_checked(c, segment, std::uint32_t(shm), 0));
    shmctl(shm, IPC_RMID, nullptr);
    if (error)
        Fail("the X server has no MIT-SHM for this client");
    std::fill(f.memory, f.memory + frameBytes / 2, 0xFFFFFFu);
    const std::uint8_t depth = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root_depth;
    for (int b = 0; b < 2; ++b) {
        f.pixmaps[b] = xcb_generate_id(c);
        xcb_shm_create_pixmap(c, f.pixmaps[b], k.window, ClientWidth, ClientHeight, depth, segment,
                              std::uint32_t(std::size_t(b) * frameBytes));
    }
    f.c = c;
    f.window = k.window;
    const std::uint32_t eventId = xcb_generate_id(c);
    f.queue = xcb_register_for_special_xge(c, &xcb_present_id, eventId, nullptr);
    xcb_present_select_input(c, eventId, k.window,
                             XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY |
                                 XCB_PRESENT_EVENT_MASK_IDLE_NOTIFY);
    MeasurePeriod(f);
    return true;
}

// The rectangle in `colour`, presented at frame `msc` (0: the next blank).
Shown PresentRect(Frames& f, int x, int y, int w, int h, std::uint32_t colour, std::uint64_t msc) {
    int b = f.next;
    Shown ignored;
    while (f.busy[b] && f.busy[1 - b])
        TakeEvent(f, 0, ignored);
    if (f.busy[b])
        b = 1 - b;
    f.next = 1 - b;
    std::uint32_t* memory = f.memory + std::size_t(b) * ClientWidth * ClientHeight;
    for (int row = y; row < y + h; ++row)
        std::fill(memory + row * ClientWidth + x, memory + row * ClientWidth + x + w, colour);
    const xcb_rectangle_t r{std::int16_t(x), std::int16_t(y), std::uint16_t(w), std::uint16_t(h)};
    const xcb_xfixes_region_t region = xcb_generate_id(f.c);
    xcb_xfixes_create_region(f.c, region, 1, &r);
    const std::uint32_t serial = ++f.serial;
    xcb_present_pixmap(f.c, f.window, f.pixmaps[b], serial, XCB_NONE, region, 0, 0, XCB_NONE,
                       XCB_NONE, XCB_NONE, XCB_PRESENT_OPTION_NONE, msc, 0, 0, 0, nullptr);
    xcb_xfixes_destroy_region(f.c, region);
    f.busy[b] = true;
    return WaitForCompletion(f, serial);
}

void ArmTimerAtUs(int fd, double us) {
    itimerspec t{};
    const auto ns = std::int64_t(us * 1000);
    t.it_value.tv_sec = ns / 1000000000;
    t.it_value.tv_nsec = long(ns % 1000000000);
    timerfd_settime(fd, TFD_TIMER_ABSTIME, &t, nullptr);
}

// Commands on stdin: "clear" (the box white), "cover" (the box black), "show
// MS" (a mark in the box, on the screen, then the box covered MS later, timed
// from when the server confirmed the mark). A release on the box opens it.
// Each command is answered with "ok" once done.
int RunClient() {
    Client k = OpenClient();
    Frames frames;
    const bool atBlanks = SetUpFrames(k, frames);
    std::printf("period %.3f\n", atBlanks ? frames.periodUs : 0.0);
    std::fflush(stdout);
    Shown numbers;
    std::uint64_t coverFrames = 0;
    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    pollfd fds[] = {
        {STDIN_FILENO, POLLIN, 0}, {xcb_get_file_descriptor(k.c), POLLIN, 0}, {timer, POLLIN, 0}};
    char line[64];
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(k.c)) {
            if ((event->response_type & 0x7F) == XCB_BUTTON_RELEASE) {
                Fill(k, k.white, BoxX, BoxY, BoxW, BoxH);
                xcb_flush(k.c);
            }
            std::free(event);
        }
        if (poll(fds, 3, -1) < 0)
            return 1;
        if (fds[2].revents & POLLIN) {
            std::uint64_t expiries;
            if (read(timer, &expiries, sizeof expiries) > 0 && atBlanks) {
                // "ok FRAMES K UST0 UST1 MSC0": the frames shown, the frames
                // aimed at, the server's times of the two, and the first's count.
                const Shown cover =
                    PresentRect(frames, BoxX, BoxY, BoxW, BoxH, 0, numbers.msc + coverFrames);
                std::printf("ok %llu %llu %lld %lld %llu\n",
                            static_cast<unsigned long long>(cover.msc - numbers.msc),
                            static_cast<unsigned long long>(coverFrames),
                            static_cast<long long>(numbers.ust), static_cast<long long>(cover.ust),
                            static_cast<unsigned long long>(numbers.msc));
                std::fflush(stdout);
            } else if (expiries > 0) {
                Fill(k, k.black, BoxX, BoxY, BoxW, BoxH);
                xcb_flush(k.c);
                std::puts("ok");
                std::fflush(stdout);
            }
        }
        if (!(fds[0].revents & (POLLIN | POLLHUP)))
            continue;
        if (!fgets(line, sizeof line, stdin))
            return 0;
        if (std::strncmp(line, "show ", 5) == 0) {
            const int ms = std::atoi(line + 5);
            if (atBlanks) {
                numbers = PresentRect(frames, BoxX + 40, BoxY + 8, 10, 52, 0, 0);
                coverFrames =
                    std::uint64_t(std::max(1.0, std::round(ms * 1000.0 / frames.periodUs)));
                ArmTimerAtUs(timer,
                             double(numbers.ust) + (double(coverFrames) - 0.9) * frames.periodUs);
                continue;
            }
            Fill(k, k.black, BoxX + 40, BoxY + 8, 10, 52);
            RoundTrip(k);
            ArmTimer(timer, ms, false);
            continue; // answered when the box is covered
        }
        const bool cover = std::strncmp(line, "cover", 5) == 0;
        if (atBlanks)
            PresentRect(frames, BoxX, BoxY, BoxW, BoxH, cover ? 0 : 0xFFFFFFu, 0);
        else
            Fill(k, cover ? k.black : k.white, BoxX, BoxY, BoxW, BoxH);
        RoundTrip(k);
        std::puts("ok");
        std::fflush(stdout);
    }
}

// One pixel changed twenty times a second: the least a window that shows a
// frame at every tick can cost.
int RunPixel(int seconds) {
    Client k = OpenClient();
    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    ArmTimer(timer, 50, true);
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    for (int tick = 0; Clock::now() < end; ++tick) {
        std::uint64_t expiries;
        if (read(timer, &expiries, sizeof expiries) <= 0)
            return 1;
        Fill(k, tick % 2 ? k.black : k.white, 0, 0, 1, 1);
        xcb_flush(k.c);
    }
    return 0;
}

// A window over the whole screen for a while, so that nothing else can be seen.
int RunCover(int seconds) {
    Client k = OpenClient(true);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    xcb_disconnect(k.c);
    return 0;
}

// The bare client as a child, with a pipe to its commands and one from its
// answers.
struct ClientProcess {
    FILE* to = nullptr;
    FILE* from = nullptr;
    pid_t pid = 0;

    explicit ClientProcess(const char* self) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            Fail("pipe");
        pid = fork();
        if (pid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[1]);
            close(out[0]);
            execl(self, self, "client", static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        close(in[0]);
        close(out[1]);
        to = fdopen(in[1], "w");
        from = fdopen(out[0], "r");
    }
    ~ClientProcess() {
        std::fclose(to);
        std::fclose(from);
        waitpid(pid, nullptr, 0);
    }
    void Send(const std::string& command) {
        std::fprintf(to, "%s\n", command.c_str());
        std::fflush(to);
    }
    bool Answered() { return !Answer().empty(); }
    // The next answer, without its line end; empty when there is none.
    std::string Answer() {
        char line[128];
        if (!std::fgets(line, sizeof line, from))
            return {};
        std::string answer(line);
        while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
            answer.pop_back();
        return answer;
    }
};

// The display times the harness uses: 400 to 1800 ms.
constexpr int DisplayTimes[] = {400, 600, 800, 1200, 1200, 1800};
// The research task's holds.
constexpr int HoldTimes[] = {650, 430, 210};

// Phases of the given times, chosen at random; each "value" line ends with
// its nominal time.
template <std::size_t N> int ReferenceDisplay(const char* self, int phases, const int (&times)[N]) {
    Observer observer;
    ClientProcess client(self);
    // The client tells its frame period first.
    double periodUs = 0;
    const std::string first = client.Answer();
    if (std::sscanf(first.c_str(), "period %lf", &periodUs) != 1)
        Fail("the reference client did not start");
    std::mt19937 random(42);
    std::vector<double> errors;
    for (int i = 0; i < phases; ++i) {
        client.Send("clear");
        if (!client.Answered() || !observer.Clear(InnerBox))
            Fail("the reference box does not clear");
        const int ms = times[random() % N];
        client.Send("show " + std::to_string(ms));
        Clock::time_point onset, covered;
        const double shown = observer.ShowingPhase(InnerBox, &onset, &covered);
        const std::string answer = client.Answer();
        if (shown < 0 || answer.empty())
            Fail("the reference phase was not seen");
        errors.push_back(shown - ms);
        // At the blanks: "value ERROR FRAMES K FRAME_ERROR ONSET_LAG COVER_LAG
        // UST0 MSC0": the phase seen against the frames aimed at, each change
        // seen against the server's time of its frame, and the numbers'
        // frame's time and count.
        unsigned long long frames = 0, aimed = 0, msc0 = 0;
        long long ust0 = 0, ust1 = 0;
        if (std::sscanf(answer.c_str(), "ok %llu %llu %lld %lld %llu", &frames, &aimed, &ust0,
                        &ust1, &msc0) == 5) {
            const auto us = [](Clock::time_point t) {
                return double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  t.time_since_epoch())
                                  .count()) /
                       1000;
            };
            std::printf("value %.4f %llu %llu %.4f %.4f %.4f %lld %llu %d\n", errors.back(), frames,
                        aimed, shown - double(aimed) * periodUs / 1000,
                        (us(onset) - double(ust0)) / 1000, (us(covered) - double(ust1)) / 1000,
                        ust0, msc0, ms);
        } else {
            std::printf("value %.4f %d\n", errors.back(), ms);
        }
    }
    Report("reference display time error, ms (seen - nominal)", Summarise(errors));
    return 0;
}

int ReferenceRelease(const char* self, int releases) {
    Observer observer;
    ClientProcess client(self);
    if (client.Answer().rfind("period ", 0) != 0)
        Fail("the reference client did not start");
    std::vector<double> latencies;
    for (int i = 0; i < releases; ++i) {
        client.Send("cover");
        if (!client.Answered() || !observer.AllBlack(InnerBox))
            Fail("the reference box is not covered");
        const double opened = observer.ClickOpen(InnerBox);
        if (opened < 0)
            Fail("the reference box did not open");
        latencies.push_back(opened);
        std::printf("value %.4f\n", opened);
    }
    Report("reference release to opened box, ms", Summarise(latencies));
    return 0;
}

// For window_harness: "show X Y W H" answers "ready" once the box is clear
// and then "shown MS" once its showing phase is over; "click X Y W H" answers
// "opened MS".
int Watch() {
    Observer observer;
    char line[128];
    while (std::fgets(line, sizeof line, stdin)) {
        Box b{};
        char verb[16] = {};
        if (std::sscanf(line, "%15s %d %d %d %d", verb, &b.x, &b.y, &b.w, &b.h) != 5)
            continue;
        if (std::strcmp(verb, "show") == 0) {
            std::printf(observer.Clear(b) ? "ready\n" : "failed\n");
            std::fflush(stdout);
            Clock::time_point onset, covered;
            const double shown = observer.ShowingPhase(b, &onset, &covered);
            const auto us = [](Clock::time_point t) {
                return static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch())
                        .count());
            };
            // "shown MS ONSET_US COVER_US": the polls' times on the monotonic clock.
            std::printf("shown %.4f %lld %lld\n", shown, us(onset), us(covered));
        } else if (std::strcmp(verb, "click") == 0) {
            std::printf("opened %.4f\n", observer.ClickOpen(b));
        }
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::string what = argc > 2 ? argv[2] : "";
    const int count = argc > 3 ? std::atoi(argv[3]) : 0;
    if (mode == "client")
        return RunClient();
    if (mode == "watch")
        return Watch();
    if (mode == "pixel")
        return RunPixel(argc > 2 ? std::atoi(argv[2]) : 60);
    if (mode == "cover")
        return RunCover(argc > 2 ? std::atoi(argv[2]) : 60);
    if (mode == "reference" && what == "display")
        return ReferenceDisplay(argv[0], count > 0 ? count : 100, DisplayTimes);
    if (mode == "reference" && what == "holds")
        return ReferenceDisplay(argv[0], count > 0 ? count : 100, HoldTimes);
    if (mode == "reference" && what == "release")
        return ReferenceRelease(argv[0], count > 0 ? count : 200);
    std::fprintf(stderr, "usage: screen_observer watch | reference display|holds|release [N] | "
                         "pixel|cover [SECONDS]\n");
    return 2;
}
