// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh world for every test: every module's state at its initial values,
// the fake back end reset, and a temporary working folder for the records file.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake.h"
#include "tests/support/reset_world.h"

// A test that runs in an empty folder of its own.
class InTempDir : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::string dir;

  private:
    std::string previous;
};

// The program's window opened on the test back end: OnCreate has run.
class GameWindow : public InTempDir {
  protected:
    void SetUp() override;
};

// The game's texts in `language` ("ja" or "en") while this lives.
class InLanguage {
  public:
    explicit InLanguage(const char* language) : ok_(fake::UseLanguage(language)) {}
    ~InLanguage() { fake::UseLanguage("ja"); }
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;
    bool Ok() const { return ok_; }

  private:
    bool ok_;
};

// Centre of box i, where a player would click it.
int BoxCentreX(int i);
int BoxCentreY(int i);

// Plays one round to its end: covers the numbers and opens every box in order.
void PlayRoundCorrectly();
// Lets the round's pause run out so the next one starts.
void EndPause();
