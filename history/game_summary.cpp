// SPDX-License-Identifier: GPL-3.0-or-later
// The best is compared at the level the game was played at: a hard game and
// an easy one are not the same race. It is taken from the games file as it
// stood when the game started, read in a background job, so that the game's
// own row (written at its end, behind that job) is never its own best and
// nothing the player sees waits for the disk.
#include "history/game_summary.h"

#include "history/history_rows.h"
#include "history/history_summary.h"
#include "platform/api/background.h"
#include "platform/api/text.h"
#include "records/ranking.h"
#include "records/records_block.h"
#include "records/settings.h"

#include <initializer_list>
#include <memory>

GameSummary lastGameSummary;

namespace {

bool gameUnderWay = false;
int mistakes = 0;
int level = LevelNormal;

// What the read begun at the last Start found, once it is back.
BestKnown best = BestKnown::Reading;
int bestAtLevel[3] = {-1, -1, -1};
// Each Start reads anew; a read that comes back after a later Start is
// dropped, and the later one stops it between reads.
int readNumber = 0;
std::shared_ptr<plat::StopFlag> readStop;

struct BestRead {
    BestKnown best = BestKnown::Unreadable;
    int bestAtLevel[3] = {-1, -1, -1};
};

// The best as the summary has it, from what the read found.
void TakeBest(GameSummary& summary) {
    summary.best = best;
    const bool atALevel = summary.level >= LevelEasy && summary.level <= LevelHard;
    summary.bestSeconds =
        best == BestKnown::Known && atALevel ? bestAtLevel[summary.level - 1] : -1;
}

StartRead ReadBest() {
    if (readStop)
        readStop->store(true);
    readStop = std::make_shared<plat::StopFlag>(false);
    const int number = ++readNumber;
    auto read = std::make_shared<BestRead>();
    return {[read, stop = readStop] {
                const HistorySummary games = ReadGamesHistory(GamesFileName, stop.get());
                read->best = games.gamesTrouble.kind == FileTrouble::None ? BestKnown::Known
                                                                          : BestKnown::Unreadable;
                for (int i = 0; i < 3; ++i)
                    read->bestAtLevel[i] = games.bestAtLevel[i];
            },
            [read, number] {
                if (number != readNumber)
                    return;
                best = read->best;
                for (int i = 0; i < 3; ++i)
                    bestAtLevel[i] = read->bestAtLevel[i];
                // A disk slow enough to answer after the game's end: the
                // summary on the idle screen shows the best from now on.
                if (lastGameSummary.shown)
                    TakeBest(lastGameSummary);
            }};
}

std::string LevelText(int level) {
    switch (level) {
    case LevelEasy:
        return plat::Translate("GameSummary", "易しい");
    case LevelHard:
        return plat::Translate("GameSummary", "難しい");
    default:
        return plat::Translate("GameSummary", "普通");
    }
}

std::string PlaceText(const GameSummary& s) {
    if (s.rank > 0)
        return plat::Format(plat::Translate("GameSummary", "順位 %1 位"), {std::to_string(s.rank)});
    // At 10th place's time the table keeps the entry that was there first.
    if (s.behindTenth == 0)
        return plat::Translate("GameSummary", "10 位と同じ時間（先の記録が上）");
    return plat::Format(plat::Translate("GameSummary", "10 位まで あと %1 秒"),
                        {std::to_string(s.behindTenth)});
}

std::string BestText(const GameSummary& s) {
    const std::string at = LevelText(s.level);
    if (s.best == BestKnown::Reading)
        return plat::Translate("GameSummary", "自己ベスト : 履歴を読んでいます");
    if (s.best == BestKnown::Unreadable)
        return plat::Translate("GameSummary", "自己ベスト : 履歴を読めません");
    if (s.bestSeconds < 0)
        return plat::Format(plat::Translate("GameSummary", "%1で初めての完走"), {at});
    if (s.seconds < s.bestSeconds)
        return plat::Format(plat::Translate("GameSummary", "%1の自己ベストを %2 秒更新"),
                            {at, std::to_string(s.bestSeconds - s.seconds)});
    if (s.seconds == s.bestSeconds)
        return plat::Format(plat::Translate("GameSummary", "%1の自己ベストと同じ時間"), {at});
    return plat::Format(
        plat::Translate("GameSummary", "%1の自己ベスト（%2 秒）より %3 秒遅い"),
        {at, std::to_string(s.bestSeconds), std::to_string(s.seconds - s.bestSeconds)});
}

} // namespace

StartRead SummaryGameStarted() {
    lastGameSummary = GameSummary{};
    gameUnderWay = true;
    mistakes = 0;
    level = SanitizeLevel(currentLevel);
    best = BestKnown::Reading;
    return ReadBest();
}

void SummaryRoundJudged(bool ok) {
    if (gameUnderWay && !ok)
        mistakes += 1;
}

void SummaryGameFinished() {
    if (!gameUnderWay)
        return;
    gameUnderWay = false;
    GameSummary s;
    s.shown = true;
    s.seconds = lastTime;
    s.mistakes = mistakes;
    s.rank = newRank >= 0 ? newRank + 1 : 0;
    // A time that did not place is no better than row 10's, which it left as it was.
    s.behindTenth = newRank >= 0 ? 0 : lastTime - records.rows[TableRows - 1].time;
    s.level = level;
    TakeBest(s);
    lastGameSummary = s;
}

std::vector<std::string> GameSummaryParts() {
    const GameSummary& s = lastGameSummary;
    if (!s.shown)
        return {};
    return {
        plat::Format(plat::Translate("GameSummary", "時間 %1 秒"), {std::to_string(s.seconds)}),
        plat::Format(plat::Translate("GameSummary", "ミス %1 回"), {std::to_string(s.mistakes)}),
        PlaceText(s), BestText(s)};
}

std::string GameSummaryText() {
    std::string text;
    for (const std::string& part : GameSummaryParts())
        text += (text.empty() ? "" : "\n") + part;
    return text;
}

std::vector<std::string> GameSummaryIdleLines() {
    const std::vector<std::string> parts = GameSummaryParts();
    if (parts.empty())
        return {};
    return {
        plat::Format(plat::Translate("GameSummary", "%1　%2　%3"), {parts[0], parts[1], parts[2]}),
        parts[3]};
}

void ResetGameSummary() {
    lastGameSummary = GameSummary{};
    gameUnderWay = false;
    mistakes = 0;
    level = LevelNormal;
    best = BestKnown::Reading;
    for (int& b : bestAtLevel)
        b = -1;
    if (readStop)
        readStop->store(true);
    readStop.reset();
    ++readNumber;
}
