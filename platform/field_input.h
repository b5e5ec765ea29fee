// SPDX-License-Identifier: GPL-3.0-or-later
// What an edit control with a limit takes of the text typed or pasted into
// it, one rule for both back ends: each character as typed where cp932 has
// it, else folded to plain letters where it is a Latin letter, else refused;
// and nothing past the limit.
#pragma once

#include "platform/api/dialog.h"

#include <functional>
#include <string>
#include <vector>

namespace plat {

// The characters of `utf8` as a reader counts them: a letter with the marks
// that follow it, an emoji with its joiners, one piece each.
std::vector<std::string> SplitCharacters(const std::string& utf8);

// `character` in a form cp932 has: itself where it has it; a Latin letter
// without its marks (é → e, Å → A) or spelt in plain letters (ß → ss,
// ø → o, æ → ae); empty where there is no such form.
std::string FoldForCp932(const std::string& character);

struct TakenInput {
    std::string taken; // what goes into the field, folded
    EditRefusal left;  // what did not
};

// What a field with room for `room` more cp932 bytes takes of `typed`, in
// order: the first character that does not fit, and every one after it,
// find the field full. `fits`, where given, is asked too of each character
// with what is taken before it.
TakenInput TakeInput(const std::string& typed, int room,
                     const std::function<bool(const std::string& taken)>& fits = nullptr);

// Adds `more` to what `into` already tells of, each refused character once.
void AddRefusal(EditRefusal& into, const EditRefusal& more);

} // namespace plat
