// SPDX-License-Identifier: GPL-3.0-or-later
// The hall of fame of a new records file, drawn alone on a white board and
// written as a binary PPM: what the idle screen shows under its figures.
//   table_reference OUTPUT.ppm
#include "idle/hall_of_fame.h"
#include "platform/api/canvas.h"
#include "platform/fake/fake.h"
#include "records/ranking.h"
#include "records/records_block.h"
#include "tests/support/reset_world.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: table_reference OUTPUT.ppm\n");
        return 2;
    }
    fake::Init(argc, argv);
    ResetWorld();
    constexpr int width = 639, height = 479;
    plat::CreateCanvas(width, height);
    records = DefaultRecords();
    ResetRanking();
    DrawHallOfFame();

    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out)
        return 1;
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const plat::Colour c = plat::CanvasPixel(x, y);
            const unsigned char rgb[3] = {static_cast<unsigned char>(c >> 16),
                                          static_cast<unsigned char>(c >> 8),
                                          static_cast<unsigned char>(c)};
            std::fwrite(rgb, 1, 3, out);
        }
    return std::fclose(out) == 0 ? 0 : 1;
}
