// SPDX-License-Identifier: GPL-3.0-or-later
#include "idle/fitted_text.h"

void TextOutWithin(int x, int y, const std::string& text, int room, const TextFace& face) {
    const int width = plat::GetTextExtent(text).cx;
    if (width <= room) {
        plat::TextOut(x, y, text);
        return;
    }
    // The width rounds with the outlines: the first guess is checked, and
    // narrowed further while it is still too wide.
    for (int percent = 100 * room / width; percent > 0; --percent) {
        plat::Font narrow =
            plat::CreateFont(face.face, face.height, face.weight, face.quality, percent);
        plat::Font own = plat::SelectObject(narrow);
        const bool fits = plat::GetTextExtent(text).cx <= room || percent == 1;
        if (fits)
            plat::TextOut(x, y, text);
        plat::SelectObject(own);
        plat::DeleteObject(narrow);
        if (fits)
            return;
    }
}
