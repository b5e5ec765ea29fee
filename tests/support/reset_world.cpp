// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/reset_world.h"

#include "app/board_keys.h"
#include "app/options_file.h"
#include "app/shell.h"
#include "flash/flash_block.h"
#include "flash/flash_settings.h"
#include "game/board.h"
#include "game/board_draw.h"
#include "game/random.h"
#include "game/rounds.h"
#include "history/game_summary.h"
#include "history/training_log.h"
#include "idle/idle_frame.h"
#include "platform/fake/fake.h"
#include "records/ranking.h"
#include "records/records_block.h"
#include "records/records_file.h"
#include "records/settings.h"

// Calls each module's own reset in turn, the fake back end first, so a module that gains state
// needs its call here or values carry over between tests. The fixed seed comes last, so the
// generator starts from 1 whatever ran before. Callers create canvases and fill records
// afterwards.
void ResetWorld() {
    fake::Reset();
    ResetShell();
    ResetSettings();
    ResetRecordsFile();
    ResetRecordsBlock();
    ResetRanking();
    ResetBoard();
    DeleteDrawingObjects();
    ResetRounds();
    ResetIdleAnimation();
    ResetTrainingLog();
    ResetGameSummary();
    ResetFlashBlock();
    ResetFlashSettings();
    ResetOptionsFile();
    ResetBoardKeys();
    SeedRandom(1);
}
