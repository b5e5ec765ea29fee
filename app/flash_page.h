// SPDX-License-Identifier: GPL-3.0-or-later
// The 成績 window's page for the research task: the share right at each hold
// and at each count of the masking task, beside the published results, and
// the holds the display really gave.
#pragma once

#include "flash/flash_summary.h"
#include "platform/api/charts.h"

// Adds the page once the task has been tried (qp_flash.csv holds a trial);
// without one, the window keeps the game's charts alone.
void DescribeFlashPage(const FlashSummary& summary, plat::ChartsWindow& window);
