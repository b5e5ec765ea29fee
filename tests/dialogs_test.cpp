// SPDX-License-Identifier: GPL-3.0-or-later
// The options and name-entry dialogs as a player answers them.
#include "app/options_file.h"
#include "app/shell.h"
#include "app/window.h"
#include "game/board_draw.h"
#include "game/rounds.h"
#include "idle/hall_of_fame.h"
#include "idle/idle_frame.h"
#include "platform/api/canvas.h"
#include "platform/fake/fake.h"
#include "records/name_dialog.h"
#include "records/options_dialog.h"
#include "records/ranking.h"
#include "records/records_block.h"
#include "records/settings.h"
#include "resources/dialogs.h"
#include "resources/menu.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::string FileText(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

using OptionsDialogTest = GameWindow;

// The dialog calls act on the open dialog; without one they do nothing, and
// a value set then is not there when a dialog opens.
TEST_F(OptionsDialogTest, DialogCallsWithoutAnOpenDialogDoNothing) {
    plat::CheckDlgButton(IdSoundOn, true);
    plat::CreateSlider(0, 0, 10, 10, 0, 2, 2);
    EXPECT_FALSE(plat::IsDlgButtonChecked(IdSoundOn));
    EXPECT_EQ(plat::GetDlgItemText(IdNameEdit), "");
    EXPECT_EQ(plat::SliderPosition(), 0);
    // Starts true so that the check below also fails if the script never ran.
    bool soundOnAtOpen = true;
    fake::OnNextDialog([&] { soundOnAtOpen = plat::IsDlgButtonChecked(IdSoundOn); });
    fake::Command(CmdOptions);
    EXPECT_FALSE(soundOnAtOpen) << "sound is off, and the dialog shows it";
}

TEST_F(OptionsDialogTest, CancelLeavesEverythingAsItWas) {
    // The script has to be set before the command, because it runs while the command has the
    // dialog open. Both settings are changed before Cancel, so the checks afterwards would catch
    // either one leaking through.
    fake::OnNextDialog([] {
        EXPECT_EQ(fake::DialogSliderPosition(), LevelNormal);
        EXPECT_TRUE(fake::DialogButtonChecked(IdSoundOff));
        fake::MoveSlider(LevelHard);
        fake::PressDialogButton(IdSoundOn);
        fake::PressDialogButton(plat::IdCancel);
    });
    fake::Command(CmdOptions);
    EXPECT_EQ(fake::LastDialogCaption(), "オプション");
    EXPECT_EQ(currentLevel, LevelNormal);
    EXPECT_EQ(soundOn, 0);
    EXPECT_EQ(fake::StatusText(3), "難易度 : 普通");
    // A second opening shows that the cancelled slider move was not kept for the next dialog
    // either. OK without a change then leaves the level at normal.
    fake::OnNextDialog([] {
        EXPECT_EQ(fake::DialogSliderPosition(), LevelNormal) << "shows the current level again";
        fake::PressDialogButton(plat::IdOk);
    });
    fake::Command(CmdOptions);
    EXPECT_EQ(currentLevel, LevelNormal);
}

TEST_F(OptionsDialogTest, OkCommitsTheSliderAndTheSoundAndUpdatesThePaneAtOnce) {
    fake::OnNextDialog([] {
        fake::MoveSlider(LevelEasy);
        fake::PressDialogButton(IdSoundOn);
        fake::PressDialogButton(plat::IdOk);
    });
    fake::Command(CmdOptions);
    EXPECT_EQ(currentLevel, LevelEasy);
    EXPECT_EQ(soundOn, 1);
    EXPECT_EQ(fake::StatusText(3), "難易度 : 易しい");
    // The display time is checked only after a start, to show that a new game takes up the level
    // just chosen.
    fake::Command(CmdStart);
    EXPECT_EQ(displayMs, 1200);
}

TEST_F(OptionsDialogTest, SoundOffSilencesTheNextGame) {
    // Set directly, so that the dialog opens with sound on and pressing off is a real change.
    soundOn = 1;
    fake::OnNextDialog([] {
        EXPECT_TRUE(fake::DialogButtonChecked(IdSoundOn));
        fake::PressDialogButton(IdSoundOff);
        fake::PressDialogButton(plat::IdOk);
    });
    fake::Command(CmdOptions);
    fake::Command(CmdStart);
    PlayRoundCorrectly();
    EXPECT_EQ(fake::BeepCount(), 0);
}

// Beside each level the dialog shows the display times of one box and of
// ten, worked out from the rule it is given (the game's own, from the menu),
// in seconds to the nearest tenth.
TEST_F(OptionsDialogTest, EachLevelShowsItsDisplayTimesByTheRule) {
    std::vector<std::string> shown;
    auto read = [&] {
        shown.clear();
        for (int id : {IdEasyTime, IdNormalTime, IdHardTime})
            shown.push_back(plat::GetDlgItemText(id));
        fake::PressDialogButton(plat::IdCancel);
    };
    fake::OnNextDialog(read);
    fake::Command(CmdOptions);
    EXPECT_EQ(shown,
              (std::vector<std::string>{"1 個 1.2 秒、10 個 36 秒", "1 個 0.6 秒、10 個 18 秒",
                                        "1 個 0.4 秒、10 個 12 秒"}));
    fake::OnNextDialog(read);
    OptionsDialog({.DisplayMs = [](int boxes, int level) {
        return boxes == 1 ? 1250 * level - 1 : 10000 * level + 50;
    }});
    EXPECT_EQ(shown,
              (std::vector<std::string>{"1 個 1.2 秒、10 個 10.1 秒", "1 個 2.5 秒、10 個 20.1 秒",
                                        "1 個 3.7 秒、10 個 30.1 秒"}));
}

// The figure is a group of its own: choosing one leaves the sound as it was,
// and OK keeps it in qp_options.ini at once, never in qp_data.dat; Cancel
// changes and writes nothing.
TEST_F(OptionsDialogTest, OkKeepsTheFigureBesideTheHistoryAndCancelDoesNot) {
    fake::Command(CmdExit);
    const std::string records = FileText("qp_data.dat");
    ResetWorld();
    fake::Start(MainWindowDesc(), MainWindowHandlers());
    fake::OnNextDialog([] {
        EXPECT_TRUE(fake::DialogButtonChecked(IdFigureManji));
        fake::PressDialogButton(IdFigureNone);
        fake::PressDialogButton(plat::IdCancel);
    });
    fake::Command(CmdOptions);
    EXPECT_EQ(idleFigure, IdleFigure::Manji);
    EXPECT_FALSE(std::ifstream(OptionsFileName).good()) << "Cancel writes nothing";
    bool soundStays = false;
    fake::OnNextDialog([&] {
        fake::PressDialogButton(IdFigureCat);
        soundStays = fake::DialogButtonChecked(IdSoundOff);
        fake::PressDialogButton(plat::IdOk);
    });
    fake::Command(CmdOptions);
    EXPECT_TRUE(soundStays);
    EXPECT_EQ(idleFigure, IdleFigure::Cat);
    EXPECT_EQ(soundOn, 0);
    EXPECT_EQ(FileText(OptionsFileName), "figure=cat\r\nkeys=arrows\r\npointer=paw\r\n");
    fake::Command(CmdExit);
    EXPECT_EQ(FileText("qp_data.dat"), records);
}

// What OK chose is what the next run starts with, in the dialog and on the
// board: with none, the board has nothing of a figure.
TEST_F(OptionsDialogTest, TheChosenFigureIsTheNextRunsToo) {
    fake::OnNextDialog([] {
        fake::PressDialogButton(IdFigureNone);
        fake::PressDialogButton(plat::IdOk);
    });
    fake::Command(CmdOptions);
    fake::Command(CmdExit);

    ResetWorld();
    fake::SpeakJapanese(false);
    fake::Start(MainWindowDesc(), MainWindowHandlers());
    EXPECT_EQ(idleFigure, IdleFigure::None);
    for (int frame = 0; frame < 20; ++frame) {
        fake::RunIdle();
        fake::AdvanceMs(50);
    }
    EXPECT_EQ(spinAngle, 0) << "nothing turns";
    std::vector<plat::Colour> board;
    for (int y = 0; y < 479; ++y)
        for (int x = 0; x < 639; ++x)
            board.push_back(plat::CanvasPixel(x, y));
    ClearCanvas();
    DrawHallOfFame();
    for (int y = 0, i = 0; y < 479; ++y)
        for (int x = 0; x < 639; ++x, ++i)
            ASSERT_EQ(board[std::size_t(i)], plat::CanvasPixel(x, y)) << x << "," << y;
    bool none = false;
    fake::OnNextDialog([&] {
        none = fake::DialogButtonChecked(IdFigureNone) &&
               !fake::DialogButtonChecked(IdFigureManji) && !fake::DialogButtonChecked(IdFigureCat);
    });
    fake::Command(CmdOptions);
    EXPECT_TRUE(none);
}

// A file that comes in only after the player has chosen does not undo the
// choice; the file then holds the choice.
TEST_F(OptionsDialogTest, AChoiceMadeBeforeTheFileIsReadStands) {
    fake::Command(CmdExit);
    ResetWorld();
    std::ofstream(OptionsFileName, std::ios::binary) << "figure=none\r\n";
    fake::HoldBackgroundJobs(true);
    fake::Start(MainWindowDesc(), MainWindowHandlers());
    fake::OnNextDialog([] {
        fake::PressDialogButton(IdFigureCat);
        fake::PressDialogButton(plat::IdOk);
    });
    fake::Command(CmdOptions);
    fake::HoldBackgroundJobs(false);
    EXPECT_GE(fake::RunBackgroundJobs(), 2);
    EXPECT_EQ(idleFigure, IdleFigure::Cat);
    EXPECT_EQ(FileText(OptionsFileName), "figure=cat\r\nkeys=arrows\r\npointer=paw\r\n");
}

// The idle screen's figure at start: by the player's language where no file
// says otherwise, and what the file says where it makes sense, over the
// language; a line that does not is passed over.
struct FigureAtStart {
    const char* file; // nullptr: no file
    bool japanese;
    IdleFigure expected;
};

void PrintTo(const FigureAtStart& c, std::ostream* os) {
    *os << (c.japanese ? "Japanese, " : "English, ")
        << (c.file ? testing::PrintToString(std::string(c.file)) : "no file");
}

class FigureAtStartTest : public InTempDir, public testing::WithParamInterface<FigureAtStart> {};

TEST_P(FigureAtStartTest, FollowsTheFileOrElseTheLanguage) {
    const FigureAtStart& c = GetParam();
    if (c.file)
        std::ofstream(OptionsFileName, std::ios::binary) << c.file;
    fake::SpeakJapanese(c.japanese);
    fake::Start(MainWindowDesc(), MainWindowHandlers());
    EXPECT_EQ(idleFigure, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FigureAtStartTest,
    testing::Values(FigureAtStart{nullptr, true, IdleFigure::Manji},
                    FigureAtStart{nullptr, false, IdleFigure::Cat},
                    FigureAtStart{"figure=none\r\n", true, IdleFigure::None},
                    FigureAtStart{"figure=manji\n", false, IdleFigure::Manji},
                    FigureAtStart{"figure=cat", true, IdleFigure::Cat},
                    FigureAtStart{"figure=none\r\nfigure=dog\r\n", false, IdleFigure::None},
                    FigureAtStart{"figure=dog\r\nfigure=\r\nFIGURE=none\r\n figure=none\r\n"
                                  "figure=none \r\ncolour=blue\r\n\xff\xfe=\x01\r\n",
                                  true, IdleFigure::Manji},
                    FigureAtStart{"garbage without an equals sign", false, IdleFigure::Cat},
                    FigureAtStart{"", false, IdleFigure::Cat}));

class NameEntryTest : public GameWindow {
  protected:
    // Plays a whole game and lets the finish delay run out, with `script`
    // answering the name dialog.
    void FinishPlacedGame(std::function<void()> script) {
        fake::Command(CmdStart);
        // The last round leaves the state at Finished, not Pause, so the loop stops with the
        // finish delay still to run; the EndPause below uses it up.
        while (gameState != GameState::Finished) {
            PlayRoundCorrectly();
            if (gameState == GameState::Pause)
                EndPause();
        }
        // RowName reads row 0, so the game must have taken first place. A failure here leaves only
        // this helper, and the calling test goes on to its own checks.
        ASSERT_EQ(newRank, 0);
        // Set only now, after the last round and before the delay ends, since the name dialog
        // opens within the next call.
        fake::OnNextDialog(std::move(script));
        EndPause();
        EXPECT_EQ(fake::DialogsShown(), 1);
        EXPECT_EQ(fake::LastDialogCaption(), "殿堂");
        EXPECT_EQ(gameState, GameState::Idle);
        EXPECT_TRUE(idleMode);
    }
    std::string RowName() const { return NameText(records.rows[0].name); }
};

TEST_F(NameEntryTest, EmptyOkStoresTheUnnamedMark) {
    FinishPlacedGame([] { fake::PressDialogButton(plat::IdOk); });
    EXPECT_EQ(RowName(), "?????");
}

TEST_F(NameEntryTest, CancelStoresTheUnnamedMark) {
    FinishPlacedGame([] {
        fake::TypeText(IdNameEdit, "abc");
        fake::PressDialogButton(plat::IdCancel);
    });
    EXPECT_EQ(RowName(), "?????");
}

TEST_F(NameEntryTest, ElevenHalfWidthCharactersAreStoredWholeAndATwelfthIsRefused) {
    FinishPlacedGame([] {
        // 3 + 1 + 3 + 1 + 3 = 11 bytes, which with the closing 0 fill the 12-byte field.
        EXPECT_TRUE(fake::TypeText(IdNameEdit, "min min 123"));
        EXPECT_FALSE(fake::TypeText(IdNameEdit, "x"));
        fake::PressDialogButton(plat::IdOk);
    });
    EXPECT_EQ(RowName(), "min min 123");
}

TEST_F(NameEntryTest, FullWidthCharactersCountTwoBytes) {
    FinishPlacedGame([] {
        // Five characters of two bytes make 10, so one half-width letter still fits and a second
        // would make 12.
        EXPECT_TRUE(fake::TypeText(IdNameEdit, "ミンミンみ"));
        EXPECT_TRUE(fake::TypeText(IdNameEdit, "n"));
        EXPECT_FALSE(fake::TypeText(IdNameEdit, "n"));
        EXPECT_FALSE(fake::TypeText(IdNameEdit, "한")) << "not in the code page";
        fake::PressDialogButton(plat::IdOk);
    });
    std::string stored = RowName();
    // The size counts bytes as stored, 5 * 2 + 1; the same text in UTF-8 would take 16.
    EXPECT_EQ(stored.size(), 11u);
    EXPECT_EQ(stored.back(), 'n');
}

// Only the name and its 0 byte go into the field: the bytes after them are
// those of the entry the new row displaced, not the mark's.
TEST_F(NameEntryTest, BytesAfterAShortNameAreTheDisplacedEntrys) {
    FinishPlacedGame([] {
        fake::TypeText(IdNameEdit, "Ab");
        fake::PressDialogButton(plat::IdOk);
    });
    // The displaced name is "Rav Uvi" padded with spaces: 'A', 'b' and the 0 overwrite "Rav", and
    // the rest stays from the fourth byte on.
    const NameField expected = {'A', 'b', 0, ' ', 'U', 'v', 'i', ' ', ' ', ' ', ' ', 0};
    EXPECT_EQ(records.rows[0].name, expected);
}

TEST_F(NameEntryTest, EnteredNameIsInTheFileAfterExit) {
    FinishPlacedGame([] {
        fake::TypeText(IdNameEdit, "min min");
        fake::PressDialogButton(plat::IdOk);
    });
    fake::Command(CmdExit);
    std::ifstream in("qp_data.dat", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Stops the test on a short file, where substr would throw for a start past the end.
    ASSERT_EQ(bytes.size(), 240u);
    // The length is given because the literal holds a 0 byte, at which a plain conversion would
    // stop.
    EXPECT_EQ(bytes.substr(4, 8), std::string("min min\0", 8));
    // The former first entry, now one row down: its name starts 20 bytes after the new one.
    EXPECT_EQ(bytes.substr(24, 7), "Rav Uvi");
}

// The name dialog opened for a game that placed: its field, the room and
// the note under it, and the bytes OK stores.
class NameFieldTest : public GameWindow {
  protected:
    // Opens the dialog for a new first row and runs `script` in it; OK
    // follows unless the script ended the dialog.
    void EnterName(const std::function<void()>& script) {
        records = DefaultRecords();
        InsertRecord(1);
        ASSERT_EQ(newRank, 0);
        fake::OnNextDialog([script] {
            script();
            fake::PressDialogButton(plat::IdOk);
        });
        NameEntryDialog();
    }
    // The stored name up to its 0 byte, which must be there.
    static std::string Stored() {
        const NameField& field = records.rows[0].name;
        const std::string text = NameText(field);
        EXPECT_LT(text.size(), field.size()) << "no 0 byte after the name";
        return text;
    }
    static std::string Note() { return plat::GetDlgItemText(IdNameNote); }
    static std::string Room() { return plat::GetDlgItemText(IdNameRoom); }
};

// Latin letters that cp932 lacks go in as their plain letters; what cp932
// has, full-width, Greek and Cyrillic letters too, goes in as typed.
TEST_F(NameFieldTest, LettersTheCodePageLacksGoInAsTheirPlainLetters) {
    const struct {
        const char* typed;
        const char* stored; // cp932
    } cases[] = {
        {"é", "e"},
        {"ñ", "n"},
        {"ü", "u"},
        {"ß", "ss"},
        {"ø", "o"},
        {"Å", "A"},
        {"ç", "c"},
        {"José Núñez", "Jose Nunez"},
        {"Ærøskøbing", "Aeroskobing"},
        {"Łódź Þór", "Lodz Thor"},
        {"e\xCC\x81", "e"}, // e and a combining acute, as some keyboards send it
        {"Ａα й×", "\x82\x60\x83\xBF \x84\x7A\x81\x7E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        bool wentIn = false;
        std::string note = "(not shown)";
        EnterName([&] {
            wentIn = fake::TypeText(IdNameEdit, c.typed);
            note = Note();
        });
        EXPECT_TRUE(wentIn);
        EXPECT_EQ(note, "") << "a folded letter is no refusal";
        EXPECT_EQ(Stored(), c.stored);
    }
}

// A letter with no form in cp932, not even without its marks, stays out,
// and the note says which; it goes once the player types again.
TEST_F(NameFieldTest, ALetterWithNoFormIsRefusedWithANoteNamingIt) {
    const struct {
        const char* typed;
        const char* stored;
        const char* note;
    } cases[] = {
        {"abก", "ab", "「ก」は使えません"},      // Thai
        {"ا", "", "「ا」は使えません"},          // Arabic
        {"Ωक", "\x83\xB6", "「क」は使えません"}, // Devanagari, after a Greek letter kept
        {"a😀", "a", "「😀」は使えません"},
        {"👩‍💻", "",
         "「👩‍💻」は使えません"}, // one emoji of three code points
        {"ά", "", "「ά」は使えません"},          // only Latin letters lose their marks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string note, noteAfterMore = "(not shown)";
        EnterName([&] {
            EXPECT_FALSE(fake::TypeText(IdNameEdit, c.typed));
            note = Note();
            fake::TypeText(IdNameEdit, "z");
            noteAfterMore = Note();
        });
        EXPECT_EQ(note, c.note);
        EXPECT_EQ(noteAfterMore, "");
        EXPECT_EQ(Stored(), std::string(c.stored) + "z");
    }
}

// A paste goes in as typing does: what cp932 lacks folded or left out, each
// refused letter named once, and no more than three of them.
TEST_F(NameFieldTest, APasteIsTakenAsTypingIs) {
    std::string note, fewer;
    EnterName([&] {
        EXPECT_FALSE(fake::PasteText(IdNameEdit, "ก한éกa😀ا"));
        note = Note();
        plat::SetDlgItemText(IdNameEdit, "");
        fake::PasteText(IdNameEdit, "Zoë한");
        fewer = Note();
    });
    EXPECT_EQ(note, "「ก한😀…」は使えません");
    EXPECT_EQ(fewer, "「한」は使えません");
    EXPECT_EQ(Stored(), "Zoe");
}

// The room left counts half-width characters, a full-width one taking two;
// a full field refuses the next letter, and says so.
TEST_F(NameFieldTest, TheRoomLeftShowsAndAFullFieldSaysSo) {
    std::vector<std::string> rooms;
    std::string fullNote;
    EnterName([&] {
        rooms.push_back(Room());
        fake::TypeText(IdNameEdit, "ab");
        rooms.push_back(Room());
        fake::TypeText(IdNameEdit, "ミン");
        rooms.push_back(Room());
        fake::TypeText(IdNameEdit, "cdef");
        rooms.push_back(Room());
        EXPECT_FALSE(fake::TypeText(IdNameEdit, "ß")) << "two letters in the room of one";
        fullNote = Note();
        fake::TypeText(IdNameEdit, "g");
        rooms.push_back(Room());
        EXPECT_FALSE(fake::TypeText(IdNameEdit, "h"));
        EXPECT_EQ(Note(), fullNote);
    });
    EXPECT_EQ(rooms, (std::vector<std::string>{"あと 11 文字", "あと 9 文字", "あと 5 文字",
                                               "あと 1 文字", "あと 0 文字"}));
    EXPECT_EQ(fullNote, "これ以上は入りません");
    EXPECT_EQ(Stored(), "ab\x83\x7E\x83\x93"
                        "cdefg"); // ミン in cp932
}

// A paste longer than the room keeps what fits; a refused letter and the
// full field are both told of.
TEST_F(NameFieldTest, ALongPasteKeepsWhatFitsAndSaysWhy) {
    std::string note, room;
    EnterName([&] {
        EXPECT_FALSE(fake::PasteText(IdNameEdit, "Ramón ก Castañeda-Ruiz"));
        note = Note();
        room = Room();
    });
    EXPECT_EQ(note, "「ก」は使えません\nこれ以上は入りません");
    EXPECT_EQ(room, "あと 0 文字");
    EXPECT_EQ(Stored(), "Ramon  Cast");
}

} // namespace
