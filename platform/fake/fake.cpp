// SPDX-License-Identifier: GPL-3.0-or-later
// The test back end. Nothing here waits: time moves only when a test moves it.
#include "platform/fake/fake.h"

#include "platform/api/background.h"
#include "platform/api/charts.h"
#include "platform/api/clock.h"
#include "platform/api/dialog.h"
#include "platform/api/sound.h"
#include "platform/api/stop_save.h"
#include "platform/api/text.h"
#include "platform/api/timers.h"
#include "platform/backend.h"
#include "platform/field_input.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTranslator>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

namespace {

struct FakeTimer {
    int period = 0;
    std::uint64_t due = 0;
    std::uint64_t armed = 0; // order of arming, for timers due at the same moment
    // A frame timer: the frame its handler aims at, and the frames between expiries.
    bool onFrames = false;
    std::uint64_t aim = 0;
    std::uint64_t frames = 0;
};

struct DialogState {
    const plat::DialogTemplate* dialogTemplate = nullptr;
    const plat::DialogHandlers* handlers = nullptr;
    bool open = false;
    int code = 0;
    std::map<int, bool> checked;
    std::map<int, std::string> texts;
    std::map<int, int> limits;
    std::map<int, std::pair<int, int>> ranges; // the number boxes'
    std::map<int, plat::EditRefusal> refusals;
    int sliderMin = 0, sliderMax = 0, sliderPos = 0;
    bool hasSlider = false;
};

struct World {
    plat::WindowHandlers handlers{};
    std::uint64_t now = 0; // milliseconds since Reset
    std::uint32_t base = fake::StartTick;
    std::map<int, FakeTimer> timers;
    std::uint64_t armCounter = 0;
    std::map<int, bool> menu;
    std::map<int, std::string> status;
    std::map<int, std::string> statusWhenShown;
    int panes = 0;
    int beeps = 0;
    plat::CursorId cursor = plat::CursorId::PawUp;
    bool quit = false;
    int quitCode = 0;
    int help = 0;
    int about = 0;
    int stoppedAnswering = 0;
    std::function<void()> stopAnsweringProbe;
    bool answering = false;
    std::function<void()> answerProbe;
    fake::RunningCopy runningCopy;
    int handOvers = 0;
    std::vector<plat::ChartsWindow> chartsWindows;
    std::vector<std::string> messages;
    std::vector<std::string> results;
    int scale = 1;
    std::vector<plat::Rect> invalidations;
    std::vector<plat::Rect> shown;
    bool idleHookRunning = false;
    std::uint32_t lastPresent = 0;
    bool confirmPresents = true;
    bool lastPresentConfirmed = true;
    std::int64_t posixTime = 1;
    int framePeriodUs = 0;
    bool frameTiming = false;
    bool endTimingAtFlush = false;
    std::uint64_t aim = 0;
    plat::ShownFrame lastShown{};
    int missedFrames = 0;
    std::uint64_t lastMissedFrame = 0;
    bool presentedSinceShow = false;
    std::vector<plat::Rect> heldInvalidations;
    bool shareCanvas = false;
    std::vector<std::uint32_t> sharedCanvas;
    int canvasReadWaits = 0;
    std::vector<std::uint32_t> pixelsAtReadWait;
    std::function<void()> script;
    std::function<void()> messageScript;
    int modals = 0; // dialogs and message boxes open, which take the keyboard
    int dialogs = 0;
    std::string lastCaption;
    DialogState dialog;
    std::vector<std::string> shownAndArmed;
    bool holdJobs = false;
    std::vector<std::function<void()>> heldJobs;
    plat::StopSave stopSave{};
    bool japanese = true;
};

World world;
// Kept to the end of the process: the Canvas's font cache outlives main().
QGuiApplication* application = nullptr;

std::uint32_t CurrentTick() {
    return std::uint32_t(world.base + world.now);
}

// ShowBoardNow and SetTimer, in order: the last steps only, so that a long run does not pile them
// up.
void RecordStep(std::string step) {
    constexpr std::size_t Kept = 32;
    std::vector<std::string>& steps = world.shownAndArmed;
    if (steps.size() == Kept)
        steps.erase(steps.begin());
    steps.push_back(std::move(step));
}

// The frame a present made now is shown at: the next one, or the one aimed
// at when that is still to come.
std::uint64_t FrameForPresent() {
    const std::uint64_t next = world.now * 1000 / std::uint64_t(world.framePeriodUs) + 1;
    return world.aim >= next ? world.aim : next;
}

void Presented() {
    world.presentedSinceShow = true;
    world.lastPresentConfirmed = world.confirmPresents;
    if (!world.frameTiming || !world.framePeriodUs) {
        world.lastPresent = CurrentTick();
        world.lastShown = plat::ShownFrame{};
        return;
    }
    plat::ShownFrame& shown = world.lastShown;
    shown = plat::ShownFrame{};
    shown.frame = FrameForPresent();
    shown.counted = world.confirmPresents;
    // On the tick count's clock: its milliseconds are world.base + world.now.
    shown.microseconds = std::int64_t(world.base) * 1000 +
                         std::int64_t(shown.frame) * std::int64_t(world.framePeriodUs);
    shown.missed = world.aim != 0 && shown.frame > world.aim;
    // Counted once for all the parts that went out in that frame.
    if (shown.missed && shown.frame != world.lastMissedFrame) {
        ++world.missedFrames;
        world.lastMissedFrame = shown.frame;
    }
    world.lastPresent = std::uint32_t(std::uint64_t(shown.microseconds) / 1000);
    if (!shown.counted)
        world.lastShown = plat::ShownFrame{};
}

// Where the real back end flushes the board (after a handler, a release, in
// ShowBoardNow): the frame timing that was to end with the next present ends.
void Flushed() {
    if (world.endTimingAtFlush && world.presentedSinceShow) {
        world.frameTiming = world.endTimingAtFlush = false;
        world.aim = 0;
    }
}

void FireHandler(int id) {
    FakeTimer& timer = world.timers[id];
    if (timer.onFrames) {
        world.aim = timer.aim;
        timer.aim += timer.frames;
    }
    world.presentedSinceShow = false;
    if (world.handlers.OnTimer)
        world.handlers.OnTimer(id);
    Flushed();
    world.aim = 0;
}

void LeaveFrames(FakeTimer& timer) {
    if (!timer.onFrames)
        return;
    timer.onFrames = false;
    if (world.frameTiming)
        world.endTimingAtFlush = true;
}

// One text typed or pasted at the end of edit control `id`: a field with a
// limit takes it by the real field's rule and tells its dialog, as that does.
bool InsertText(int id, const std::string& utf8) {
    DialogState& d = world.dialog;
    if (!d.open)
        return false;
    const auto limit = d.limits.find(id);
    if (limit == d.limits.end()) {
        d.texts[id] += utf8;
        return true;
    }
    const int used = plat::Cp932Length(d.texts[id]);
    const plat::TakenInput took = plat::TakeInput(utf8, used < 0 ? 0 : limit->second - used);
    d.texts[id] += took.taken;
    d.refusals[id] = took.left;
    d.handlers->OnCommand(id);
    return took.left.refused.empty() && !took.left.full;
}

} // namespace

namespace fake {

void Init(int argc, char** argv) {
    if (application)
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int storedArgc = argc;
    application = new QGuiApplication(storedArgc, argv);
}

void Reset() {
    plat::DeleteCanvas();
    world = World{};
}

bool UseLanguage(const char* language) {
    static QTranslator* translator = nullptr;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    if (std::string(language) == "ja")
        return true;
    translator = new QTranslator;
    if (!translator->load(QStringLiteral("perunoka_%1").arg(QString::fromUtf8(language)),
                          QCoreApplication::applicationDirPath() +
                              QStringLiteral("/translations"))) {
        delete translator;
        translator = nullptr;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

void Start(const plat::WindowDesc& desc, const plat::WindowHandlers& handlers) {
    world.handlers = handlers;
    for (int i = 0; i < desc.menuCount; ++i) {
        if (desc.menu[i].kind == plat::MenuKind::Item)
            world.menu[desc.menu[i].id] = desc.menu[i].enabled;
    }
    if (world.handlers.OnCreate)
        world.handlers.OnCreate();
}

void SetScale(int scale) {
    world.scale = scale;
}

void SpeakJapanese(bool japanese) {
    world.japanese = japanese;
}

void SetTick(std::uint32_t tick) {
    world.base = tick - std::uint32_t(world.now);
}

void SetPosixTime(std::int64_t seconds) {
    world.posixTime = seconds - std::int64_t(world.now / 1000);
}

std::uint32_t Tick() {
    return CurrentTick();
}

void AdvanceMs(int ms) {
    std::uint64_t target = world.now + std::uint64_t(ms < 0 ? 0 : ms);
    for (;;) {
        int next = 0;
        const FakeTimer* best = nullptr;
        for (const auto& [id, timer] : world.timers) {
            if (timer.due > target)
                continue;
            if (!best || timer.due < best->due ||
                (timer.due == best->due && timer.armed < best->armed)) {
                best = &timer;
                next = id;
            }
        }
        if (!best)
            break;
        // A timer that fell due while the loop stalled fires late, now.
        world.now = std::max(world.now, best->due);
        FakeTimer& timer = world.timers[next];
        timer.due = std::max(timer.due + std::uint64_t(timer.period), world.now + 1);
        FireHandler(next);
    }
    world.now = target;
}

void StallMs(int ms) {
    world.now += std::uint64_t(ms < 0 ? 0 : ms);
}

bool FireTimer(int id) {
    auto found = world.timers.find(id);
    if (found == world.timers.end())
        return false;
    found->second.due = world.now + std::uint64_t(found->second.period);
    FireHandler(id);
    return true;
}

void CountFrames(int periodUs) {
    world.framePeriodUs = periodUs < 0 ? 0 : periodUs;
}

int MissedFrames() {
    return world.missedFrames;
}

int TimerPeriod(int id) {
    auto found = world.timers.find(id);
    return found == world.timers.end() ? 0 : found->second.period;
}

void Command(int id) {
    if (world.handlers.OnCommand)
        world.handlers.OnCommand(id);
}

void Press(int x, int y) {
    if (world.handlers.OnLeftDown)
        world.handlers.OnLeftDown(x, y);
}

void Release(int x, int y) {
    world.presentedSinceShow = false;
    if (world.handlers.OnLeftUp)
        world.handlers.OnLeftUp(x, y);
    Flushed();
}

void Move(int x, int y) {
    if (world.handlers.OnMouseMove)
        world.handlers.OnMouseMove(x, y);
}

void PressKey(plat::Key key) {
    if (world.modals > 0 || !world.handlers.OnKey)
        return;
    world.handlers.OnKey(key);
    Flushed();
}

void Click(int x, int y) {
    Press(x, y);
    Release(x, y);
}

void RunIdle() {
    // As in the window, what the idle hook invalidates is shown once the hook
    // is done: the table drawn after the frame's invalidation is part of it.
    world.idleHookRunning = true;
    if (world.handlers.OnIdle)
        world.handlers.OnIdle();
    world.idleHookRunning = false;
    for (const plat::Rect& rect : world.heldInvalidations) {
        for (const plat::Rect& part : plat::backend::TakeCanvasDamage(rect)) {
            world.shown.push_back(part);
            Presented();
        }
    }
    world.heldInvalidations.clear();
}

void CloseWindow() {
    if (!world.quit && world.handlers.OnDestroy)
        world.handlers.OnDestroy();
}

bool MenuEnabled(int id) {
    return world.menu[id];
}

std::string StatusText(int pane) {
    return world.status[pane];
}

int BeepCount() {
    return world.beeps;
}

plat::CursorId Cursor() {
    return world.cursor;
}

bool QuitPosted() {
    return world.quit;
}

int QuitCode() {
    return world.quitCode;
}

int HelpOpened() {
    return world.help;
}

int StoppedAnswering() {
    return world.stoppedAnswering;
}

void OnStopAnswering(std::function<void()> probe) {
    world.stopAnsweringProbe = std::move(probe);
}

bool AnsweringLaterStarts() {
    return world.answering;
}

void OnAnswerLaterStarts(std::function<void()> probe) {
    world.answerProbe = std::move(probe);
}

void SetRunningCopy(RunningCopy copy) {
    world.runningCopy = std::move(copy);
}

int HandOversTried() {
    return world.handOvers;
}

const std::vector<std::string>& MessagesShown() {
    return world.messages;
}

int AboutShown() {
    return world.about;
}

plat::SaveBytes TakeStopSaveBytes() {
    return world.stopSave.take ? world.stopSave.take() : plat::SaveBytes{};
}

void WriteStopSave(const plat::SaveBytes& bytes) {
    if (world.stopSave.write)
        world.stopSave.write(bytes);
}

const std::vector<plat::ChartsWindow>& ChartsWindowsShown() {
    return world.chartsWindows;
}

const std::vector<plat::Rect>& Invalidations() {
    return world.invalidations;
}

const std::vector<plat::Rect>& Shown() {
    return world.shown;
}

void ClearInvalidations() {
    world.invalidations.clear();
    world.shown.clear();
}

const std::vector<std::string>& ResultsShown() {
    return world.results;
}

void OnNextMessage(std::function<void()> script) {
    world.messageScript = std::move(script);
}

void OnNextDialog(std::function<void()> script) {
    world.script = std::move(script);
}

int DialogsShown() {
    return world.dialogs;
}

std::string LastDialogCaption() {
    return world.lastCaption;
}

// Which group of radio buttons the template's control `index` is in: the
// number of groups begun up to it.
static int RadioGroupOf(const plat::DialogTemplate& t, int index) {
    int group = 0;
    for (int i = 0; i <= index; ++i)
        group += t.controls[i].kind == plat::ControlKind::RadioButton && t.controls[i].beginsGroup;
    return group;
}

void PressDialogButton(int id) {
    DialogState& d = world.dialog;
    if (!d.open)
        return;
    for (int i = 0; i < d.dialogTemplate->controlCount; ++i) {
        const plat::DialogControl& c = d.dialogTemplate->controls[i];
        if (c.id == id && c.kind == plat::ControlKind::CheckBox)
            d.checked[id] = !d.checked[id];
        if (c.id == id && c.kind == plat::ControlKind::RadioButton) {
            // Automatic radio buttons: the others of its group are unchecked.
            const int group = RadioGroupOf(*d.dialogTemplate, i);
            for (int j = 0; j < d.dialogTemplate->controlCount; ++j) {
                if (d.dialogTemplate->controls[j].kind == plat::ControlKind::RadioButton &&
                    RadioGroupOf(*d.dialogTemplate, j) == group)
                    d.checked[d.dialogTemplate->controls[j].id] = false;
            }
            d.checked[id] = true;
        }
    }
    d.handlers->OnCommand(id);
}

bool TypeText(int id, const std::string& utf8) {
    bool whole = true;
    for (const std::string& character : plat::SplitCharacters(utf8))
        whole = InsertText(id, character) && whole;
    return whole;
}

bool PasteText(int id, const std::string& utf8) {
    return InsertText(id, utf8);
}

void MoveSlider(int position) {
    DialogState& d = world.dialog;
    if (!d.open || !d.hasSlider)
        return;
    d.sliderPos = std::max(d.sliderMin, std::min(d.sliderMax, position));
    d.handlers->OnScroll();
}

bool DialogButtonChecked(int id) {
    return world.dialog.checked[id];
}

int DialogSliderPosition() {
    return world.dialog.sliderPos;
}

void ShareCanvasMemory(bool on) {
    world.shareCanvas = on;
}

const std::vector<std::uint32_t>& SharedCanvasMemory() {
    return world.sharedCanvas;
}

void ConfirmPresents(bool on) {
    world.confirmPresents = on;
}

int CanvasReadWaits() {
    return world.canvasReadWaits;
}

const std::vector<std::uint32_t>& PixelsAtLastReadWait() {
    return world.pixelsAtReadWait;
}

std::string StatusWhenShown(int pane) {
    return world.statusWhenShown[pane];
}

const std::vector<std::string>& ShownAndArmed() {
    return world.shownAndArmed;
}

void HoldBackgroundJobs(bool hold) {
    world.holdJobs = hold;
}

int RunBackgroundJobs() {
    std::vector<std::function<void()>> jobs;
    jobs.swap(world.heldJobs);
    for (auto& job : jobs)
        job();
    return int(jobs.size());
}

int BackgroundJobsWaiting() {
    return int(world.heldJobs.size());
}

} // namespace fake

namespace plat {

namespace backend {

int CanvasScale() {
    return world.scale;
}

// Damage is taken as the window takes it, so that tests see what a repaint
// would show.
void CanvasInvalidated(const Rect& rect) {
    world.invalidations.push_back(rect);
    if (world.idleHookRunning) {
        world.heldInvalidations.push_back(rect);
        return;
    }
    for (const Rect& part : TakeCanvasDamage(rect)) {
        world.shown.push_back(part);
        Presented();
    }
}

std::uint32_t* CanvasMemory(int deviceWidth, int deviceHeight) {
    if (!world.shareCanvas)
        return nullptr;
    world.sharedCanvas.assign(std::size_t(deviceWidth) * std::size_t(deviceHeight), 0);
    return world.sharedCanvas.data();
}

void WaitUntilCanvasRead() {
    ++world.canvasReadWaits;
    world.pixelsAtReadWait = world.sharedCanvas;
}

} // namespace backend

std::uint32_t TickCount() {
    return CurrentTick();
}

std::uint32_t LastPresentTick() {
    return world.lastPresent;
}

bool LastPresentConfirmed() {
    return world.lastPresentConfirmed;
}

// Invalidated parts are shown at once here, so there is nothing to wait for.
// Invalidated parts are shown at once here; what is left is to record it, so
// that a test sees the order of showing and arming as on the real back end.
void ShowBoardNow() {
    RecordStep("shown");
    world.statusWhenShown = world.status;
    Flushed();
    world.presentedSinceShow = false;
}

// As the real one: what was drawn since the last showing goes out again at
// the next frame, and the frame is told.
void ShowBoardAtFrame() {
    if (world.framePeriodUs && world.presentedSinceShow && !world.frameTiming) {
        world.frameTiming = true;
        world.aim = 0;
        Presented();
        world.frameTiming = false;
    }
    ShowBoardNow();
}

ShownFrame LastShownFrame() {
    return world.lastShown;
}

// The calendar moves with the fake clock.
std::int64_t PosixTime() {
    return world.posixTime + std::int64_t(world.now / 1000);
}

void SetTimer(int id, int periodMs) {
    // As the real one: the board goes to the screen before the timer is armed.
    ShowBoardNow();
    RecordStep("armed " + std::to_string(id));
    FakeTimer& timer = world.timers[id];
    LeaveFrames(timer);
    timer.period = periodMs < 1 ? 1 : periodMs;
    timer.due = world.now + std::uint64_t(timer.period);
    timer.armed = ++world.armCounter;
}

// As the real one: the board drawn since the last showing goes out at the
// next frame, and the time counts whole frames from there; the handler is
// due nine tenths of a frame before the frame that ends it.
void SetFrameTimer(int id, int periodMs) {
    if (!world.framePeriodUs) {
        SetTimer(id, periodMs);
        return;
    }
    world.frameTiming = true;
    world.endTimingAtFlush = false;
    world.aim = 0;
    const bool fresh = world.presentedSinceShow;
    if (fresh)
        Presented(); // the drawing shown so far goes out at the next frame
    ShowBoardNow();
    RecordStep("armed " + std::to_string(id));
    FakeTimer& timer = world.timers[id];
    timer = FakeTimer{};
    timer.armed = ++world.armCounter;
    const double period = world.framePeriodUs;
    if (!fresh || !world.lastShown.counted) {
        world.frameTiming = false;
        timer.period = periodMs < 1 ? 1 : periodMs;
        timer.due = world.now + std::uint64_t(timer.period);
        return;
    }
    const std::uint64_t frames =
        std::uint64_t(std::max(1.0, std::round(periodMs * 1000.0 / period)));
    const double lead = period * 0.9;
    timer.onFrames = true;
    timer.frames = frames;
    timer.aim = world.lastShown.frame + frames;
    timer.period = int(std::lround(double(frames) * period / 1000));
    timer.due =
        std::uint64_t(std::max(0.0, std::floor((double(timer.aim) * period - lead) / 1000)));
}

void KillTimer(int id) {
    auto found = world.timers.find(id);
    if (found != world.timers.end())
        LeaveFrames(found->second);
    world.timers.erase(id);
}

void MessageBeep() {
    ++world.beeps;
}

int RunApp(int, char**, const WindowDesc& desc, const WindowHandlers& handlers) {
    fake::Start(desc, handlers);
    return 0;
}

void PostQuit(int code) {
    if (!world.quit)
        world.quitCode = code;
    world.quit = true;
}

void KeepSaveForStop(const StopSave& save) {
    world.stopSave = save;
}

// No watchdog here: nothing holds the test's thread.
void SaveOnce(void (*save)()) {
    save();
}

void AnswerLaterStarts() {
    world.answering = true;
    if (world.answerProbe)
        world.answerProbe();
}

void StopAnsweringLaterStarts() {
    ++world.stoppedAnswering;
    world.answering = false;
    if (world.stopAnsweringProbe)
        world.stopAnsweringProbe();
}

HandOver HandOverToRunningCopy(bool (*stillHeld)(), bool (*holdsRecords)(long pid)) {
    ++world.handOvers;
    const fake::RunningCopy& copy = world.runningCopy;
    for (int turn = 0; turn < copy.tries; ++turn) {
        if (copy.stopSignal)
            return HandOver::Stopped;
        if (copy.answeredBy != 0 && holdsRecords(copy.answeredBy))
            return HandOver::Done;
        if (copy.betweenTries)
            copy.betweenTries();
        if (!stillHeld())
            return HandOver::Free;
    }
    return HandOver::NoAnswer;
}

void EnableMenuItem(int id, bool enabled) {
    world.menu[id] = enabled;
}

void SetCursor(CursorId cursor) {
    world.cursor = cursor;
}

void CreateStatusBar(const int*, int panes) {
    world.panes = panes;
}

void SetStatusText(int pane, const std::string& text) {
    world.status[pane] = text;
}

void ShowAbout(const std::string&, const std::string&) {
    ++world.about;
}

void ShowChartsWindow(const ChartsWindow& frame,
                      std::function<void(ChartsWindow&, const StopFlag&)> fill) {
    // Filled in the background, as the real window is: after the jobs before it.
    RunInBackground([frame, fill] {
        ChartsWindow window = frame;
        StopFlag stopped{false};
        fill(window, stopped);
        world.chartsWindows.push_back(window);
    });
}

void RunInBackground(std::function<void()> job) {
    if (world.holdJobs)
        world.heldJobs.push_back(std::move(job));
    else
        job();
}

void RunInBackground(std::function<void()> job, std::function<void()> then) {
    RunInBackground([job = std::move(job), then = std::move(then)] {
        job();
        then();
    });
}

bool FinishBackgroundJobs(int) {
    return world.heldJobs.empty();
}

bool SpeaksJapanese() {
    return world.japanese;
}

void ShowResult(const std::string& text) {
    world.results.push_back(text);
}

void ShowMessage(const std::string& text) {
    world.messages.push_back(text);
    std::function<void()> script = std::move(world.messageScript);
    world.messageScript = nullptr;
    ++world.modals;
    if (script)
        script();
    --world.modals;
}

void OpenHelp(const std::string&) {
    ++world.help;
}

int DialogBox(const DialogTemplate& dialogTemplate, const DialogHandlers& handlers) {
    DialogState previous = world.dialog;
    world.dialog = DialogState{};
    DialogState& d = world.dialog;
    d.dialogTemplate = &dialogTemplate;
    d.handlers = &handlers;
    d.open = true;
    ++world.dialogs;
    world.lastCaption = Translate(dialogTemplate.context, dialogTemplate.caption);
    ++world.modals;
    handlers.OnInit();
    std::function<void()> script = std::move(world.script);
    world.script = nullptr;
    if (script)
        script();
    if (d.open)
        handlers.OnCommand(IdCancel);
    d.open = false;
    --world.modals;
    int code = d.code;
    world.dialog = previous;
    return code;
}

void EndDialog(int code) {
    world.dialog.open = false;
    world.dialog.code = code;
}

// As on the real back end, these act on the open dialog only.
void CheckDlgButton(int id, bool checked) {
    if (world.dialog.open)
        world.dialog.checked[id] = checked;
}

bool IsDlgButtonChecked(int id) {
    return world.dialog.open && world.dialog.checked[id];
}

std::string GetDlgItemText(int id) {
    return world.dialog.open ? world.dialog.texts[id] : std::string();
}

// A number box keeps a number within its range, as the real one does.
void SetDlgItemText(int id, const std::string& utf8) {
    DialogState& d = world.dialog;
    if (!d.open)
        return;
    const auto range = d.ranges.find(id);
    if (range == d.ranges.end()) {
        d.texts[id] = utf8;
        return;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(utf8.data(), utf8.data() + utf8.size(), value);
    if (error == std::errc() && end == utf8.data() + utf8.size())
        d.texts[id] =
            std::to_string(std::clamp<long long>(value, range->second.first, range->second.second));
}

void SetDlgItemRange(int id, int low, int high) {
    DialogState& d = world.dialog;
    if (!d.open)
        return;
    d.ranges[id] = {low, high};
    SetDlgItemText(id, d.texts[id].empty() ? std::to_string(low) : d.texts[id]);
}

void LimitDlgItemText(int id, int bytes) {
    if (world.dialog.open)
        world.dialog.limits[id] = bytes;
}

EditRefusal LastEditRefusal(int id) {
    return world.dialog.open ? world.dialog.refusals[id] : EditRefusal{};
}

void CreateSlider(int, int, int, int, int minimum, int maximum, int position) {
    DialogState& d = world.dialog;
    if (!d.open)
        return;
    d.hasSlider = true;
    d.sliderMin = minimum;
    d.sliderMax = maximum;
    d.sliderPos = position;
}

// The test back end lays nothing out.
void AlignDlgItemWithSliderStep(int, int) {}

int SliderPosition() {
    return world.dialog.open ? world.dialog.sliderPos : 0;
}

} // namespace plat
