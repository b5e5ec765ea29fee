// SPDX-License-Identifier: GPL-3.0-or-later
// Local time in a given zone for as long as this lives, whatever the machine's.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

class InZone {
  public:
    explicit InZone(const char* zone) {
        const char* tz = std::getenv("TZ");
        had = tz != nullptr;
        if (had)
            previous = tz;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~InZone() {
        if (had)
            setenv("TZ", previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    InZone(const InZone&) = delete;
    InZone& operator=(const InZone&) = delete;

  private:
    bool had = false;
    std::string previous;
};

class InJapan : public InZone {
  public:
    InJapan() : InZone("JST-9") {}
};
