// Timers by the game's ids on top of Qt's precise timers, which keep to the
// millisecond: the display time is what the player is measured by.
#include "platform/timers.h"
#include "platform/qt/qt_backend.h"

#include <QObject>
#include <QTimerEvent>

#include <map>

namespace plat::qt {

namespace {

class TimerHost : public QObject {
  public:
    void Set(int id, int periodMs) {
        Kill(id);
        int qtId = startTimer(std::max(periodMs, 1), Qt::PreciseTimer);
        if (qtId != 0) {
            byGameId_[id] = qtId;
            byQtId_[qtId] = id;
        }
    }

    void Kill(int id) {
        auto found = byGameId_.find(id);
        if (found == byGameId_.end())
            return;
        killTimer(found->second);
        byQtId_.erase(found->second);
        byGameId_.erase(found);
    }

  protected:
    void timerEvent(QTimerEvent* event) override {
        auto found = byQtId_.find(event->timerId());
        if (found == byQtId_.end() || QuitPosted())
            return;
        if (Handlers().OnTimer)
            Handlers().OnTimer(found->second);
    }

  private:
    std::map<int, int> byGameId_;
    std::map<int, int> byQtId_;
};

TimerHost& Host() {
    static TimerHost* host = new TimerHost;
    return *host;
}

} // namespace

} // namespace plat::qt

namespace plat {

void SetTimer(int id, int periodMs) {
    qt::Host().Set(id, periodMs);
}

void KillTimer(int id) {
    qt::Host().Kill(id);
}

} // namespace plat
