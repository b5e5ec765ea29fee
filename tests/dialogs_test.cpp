// SPDX-License-Identifier: GPL-3.0-or-later
// The options and name-entry dialogs as a player answers them.
#include "app/shell.h"
#include "app/window.h"
#include "game/rounds.h"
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
#include <string>
#include <vector>

namespace {

using OptionsDialogTest = GameWindow;

// The dialog calls act on the open dialog; without one they do nothing, and
// a value set then is not there when a dialog opens.
TEST_F(OptionsDialogTest, DialogCallsWithoutAnOpenDialogDoNothing) {
    plat::CheckDlgButton(IdSoundOn, true);
    plat::CreateSlider(0, 0, 10, 10, 0, 2, 2);
    EXPECT_FALSE(plat::IsDlgButtonChecked(IdSoundOn));
    EXPECT_EQ(plat::GetDlgItemText(IdNameEdit), "");
    EXPECT_EQ(plat::SliderPosition(), 0);
    bool soundOnAtOpen = true;
    fake::OnNextDialog([&] { soundOnAtOpen = plat::IsDlgButtonChecked(IdSoundOn); });
    fake::Command(CmdOptions);
    EXPECT_FALSE(soundOnAtOpen) << "sound is off, and the dialog shows it";
}

TEST_F(OptionsDialogTest, CancelLeavesEverythingAsItWas) {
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
    fake::Command(CmdStart);
    EXPECT_EQ(displayMs, 1200);
}

TEST_F(OptionsDialogTest, SoundOffSilencesTheNextGame) {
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

class NameEntryTest : public GameWindow {
  protected:
    // Plays a whole game and lets the finish delay run out, with `script`
    // answering the name dialog.
    void FinishPlacedGame(std::function<void()> script) {
        fake::Command(CmdStart);
        while (gameState != GameState::Finished) {
            PlayRoundCorrectly();
            if (gameState == GameState::Pause)
                EndPause();
        }
        ASSERT_EQ(newRank, 0);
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
        EXPECT_TRUE(fake::TypeText(IdNameEdit, "min min 123"));
        EXPECT_FALSE(fake::TypeText(IdNameEdit, "x"));
        fake::PressDialogButton(plat::IdOk);
    });
    EXPECT_EQ(RowName(), "min min 123");
}

TEST_F(NameEntryTest, FullWidthCharactersCountTwoBytes) {
    FinishPlacedGame([] {
        EXPECT_TRUE(fake::TypeText(IdNameEdit, "ミンミンみ"));
        EXPECT_TRUE(fake::TypeText(IdNameEdit, "n"));
        EXPECT_FALSE(fake::TypeText(IdNameEdit, "n"));
        EXPECT_FALSE(fake::TypeText(IdNameEdit, "한")) << "not in the code page";
        fake::PressDialogButton(plat::IdOk);
    });
    std::string stored = RowName();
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
    ASSERT_EQ(bytes.size(), 240u);
    EXPECT_EQ(bytes.substr(4, 8), std::string("min min\0", 8));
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
