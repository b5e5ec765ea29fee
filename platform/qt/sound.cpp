// SPDX-License-Identifier: GPL-3.0-or-later
// The information sound through the desktop's sound theme; the plain bell where
// no sound server or theme answers.
#include "platform/api/sound.h"

#include <QApplication>

#include <canberra.h>

namespace plat {

namespace {

ca_context* SoundContext() {
    static ca_context* context = [] {
        ca_context* c = nullptr;
        if (ca_context_create(&c) != CA_SUCCESS)
            return static_cast<ca_context*>(nullptr);
        ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "ペルノカ", nullptr);
        return c;
    }();
    return context;
}

} // namespace

void MessageBeep() {
    ca_context* context = SoundContext();
    if (context &&
        ca_context_play(context, 0, CA_PROP_EVENT_ID, "dialog-information",
                        CA_PROP_EVENT_DESCRIPTION, "round complete", nullptr) == CA_SUCCESS)
        return;
    QApplication::beep();
}

} // namespace plat
