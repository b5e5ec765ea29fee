// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting for the X server, with a bound. A server that is stopped, wedged or
// behind a link that drops packets must not freeze the game: every wait for
// one of its replies gives up after DisplayWaitMs, and at once when a stop
// signal arrives, so that the event loop handles the signal next. Once a wait
// has given up the display counts as stalled until it answers again: waits
// meanwhile only look whether the answer is in, and what would be painted
// through Qt's backing store is held back and painted once it answers.
#pragma once

#include <chrono>

#include <xcb/xcb.h>

#include <functional>

struct xcb_special_event;
class QWidget;

namespace plat::qt {

// How long one wait for the server lasts at most.
constexpr int DisplayWaitMs = 250;

using DisplayDeadline = std::chrono::steady_clock::time_point;
DisplayDeadline DeadlineFromNow(int ms = DisplayWaitMs);

// Takes the answer to request `sequence` on `c`: its reply in `*reply` (null
// for an error; the caller frees it), or freed when `reply` is null. False
// when no answer came by `deadline`, a stop signal arrived, or the display is
// stalled and the answer is not in yet; the request is then still
// outstanding, and its answer may be looked for again later.
bool WaitForReply(xcb_connection_t* c, unsigned int sequence, DisplayDeadline deadline,
                  void** reply = nullptr);

// Takes the events of `queue` on `c` as they come, handing each to `take`
// (which frees it), until `take` says it was the one waited for, `deadline`
// passes, a stop signal arrives, or the display is stalled and none is in;
// false in all but the first case. Ordinary events on `c` (errors of
// unchecked requests) are read past and dropped.
bool WaitForEvent(xcb_connection_t* c, xcb_special_event* queue, DisplayDeadline deadline,
                  const std::function<bool(xcb_generic_event_t*)>& take);
// The same without waiting: takes what is in.
void TakeEvents(xcb_connection_t* c, xcb_special_event* queue,
                const std::function<bool(xcb_generic_event_t*)>& take);

// Whether a wait gave up and the server has not answered since.
bool DisplayStalled();
// `widget` is repainted once the display answers again (a window by the
// update it was refused, any other widget whole).
void RepaintWhenDisplayAnswers(QWidget& widget);
// From now on a window's update is painted only once the server has answered
// a round trip: Qt's backing store waits for the server without a bound
// before it paints over what it last put on the screen.
void HoldPaintsWhileTheDisplayStalls();

} // namespace plat::qt
