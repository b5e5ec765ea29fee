// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing shortcuts (stroke pixels written from a recorded copy, text runs
// passed over because nothing touched them) change nothing on the Canvas: the
// same scenes drawn with them and without them are the same byte for byte. In
// both, every pixel that changed lies in what the window is told to show.
#include "app/shell.h"
#include "app/window.h"
#include "game/board.h"
#include "game/rounds.h"
#include "platform/api/canvas.h"
#include "platform/fake/fake.h"
#include "resources/menu.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<plat::Colour>;

Pixels DevicePixels() {
    const int s = plat::CanvasScale();
    Pixels pixels;
    pixels.reserve(std::size_t(BoardWidth * s) * std::size_t(BoardHeight * s));
    for (int y = 0; y < BoardHeight * s; ++y)
        for (int x = 0; x < BoardWidth * s; ++x)
            pixels.push_back(plat::CanvasDevicePixel(x, y));
    return pixels;
}

struct Scene {
    std::string name;
    Pixels pixels;
    int unshown = 0; // changed pixels outside what the window was told to show
};

// Records the Canvas after each step, and checks the step's changes against
// the parts the window took.
class Recorder {
  public:
    explicit Recorder(std::vector<Scene>& scenes) : scenes_(scenes), before_(DevicePixels()) {
        fake::ClearInvalidations();
    }
    void Take(const std::string& name) {
        Pixels now = DevicePixels();
        const int s = plat::CanvasScale();
        std::vector<unsigned char> shown(now.size(), 0);
        for (const plat::Rect& r : fake::Shown())
            for (int y = r.top * s; y < r.bottom * s; ++y)
                for (int x = r.left * s; x < r.right * s; ++x)
                    shown[std::size_t(y) * std::size_t(BoardWidth * s) + std::size_t(x)] = 1;
        int unshown = 0;
        for (std::size_t i = 0; i < now.size(); ++i)
            unshown += now[i] != before_[i] && !shown[i];
        scenes_.push_back({name, now, unshown});
        before_ = std::move(now);
        fake::ClearInvalidations();
    }

  private:
    std::vector<Scene>& scenes_;
    Pixels before_;
};

void ClickBox(int i) {
    fake::Click(BoxCentreX(i), BoxCentreY(i));
}

// Idle frames with the table (before and after a placed game), game boards,
// the ring and the cross.
std::vector<Scene> PlayScenes(int scale, bool shortcuts) {
    ResetWorld();
    fake::SetScale(scale);
    plat::SetCanvasShortcuts(shortcuts);
    fake::Start(MainWindowDesc(), MainWindowHandlers());
    std::vector<Scene> scenes;
    Recorder take(scenes);
    for (int frame = 0; frame < 40; ++frame) {
        framePending = true;
        fake::RunIdle();
        take.Take("idle frame " + std::to_string(frame));
    }
    fake::Command(CmdStart);
    take.Take("one number");
    ClickBox(0);
    take.Take("covered");
    ClickBox(0);
    take.Take("ring");
    for (int round = 0; round < 7; ++round) {
        fake::FireTimer(TimerPhase);
        take.Take("numbers, round " + std::to_string(round));
        fake::Click(0, 0);
        fake::Move(BoxCentreX(0), BoxCentreY(0));
        take.Take("lifted box, round " + std::to_string(round));
        ClickBox(0);
        if (board.boxCount > 1 && round == 4) {
            ClickBox(board.boxCount - 1);
            take.Take("cross");
            continue;
        }
        for (int i = 1; i < board.boxCount; ++i)
            ClickBox(i);
        take.Take("round done " + std::to_string(round));
    }
    fake::Command(CmdFromStart);
    for (int frame = 0; frame < 30; ++frame) {
        framePending = true;
        fake::RunIdle();
        take.Take("idle again " + std::to_string(frame));
    }
    plat::SetCanvasShortcuts(true);
    return scenes;
}

class CanvasShortcutsTest : public InTempDir, public testing::WithParamInterface<int> {};

TEST_P(CanvasShortcutsTest, SameCanvasWithAndWithoutShortcuts) {
    const std::vector<Scene> fast = PlayScenes(GetParam(), true);
    const std::vector<Scene> plain = PlayScenes(GetParam(), false);
    ASSERT_EQ(fast.size(), plain.size());
    for (std::size_t i = 0; i < fast.size(); ++i) {
        ASSERT_EQ(fast[i].name, plain[i].name);
        EXPECT_TRUE(fast[i].pixels == plain[i].pixels) << fast[i].name;
        EXPECT_EQ(fast[i].unshown, 0) << fast[i].name << ", with shortcuts";
        EXPECT_EQ(plain[i].unshown, 0) << plain[i].name << ", without";
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, CanvasShortcutsTest, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return "scale" + std::to_string(info.param);
                         });

} // namespace
