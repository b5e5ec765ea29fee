#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Finds the hall of fame in a screenshot of the whole screen.
#   find_table.py SCREEN.ppm TABLE.ppm [X Y]
# TABLE is the table drawn alone on a white board. Short runs of its text are
# looked up in the screen; where most of them point to one place for the
# board, the table is on the screen there, under whatever figures cross it.
# Prints "X Y" of the board and exits 0 when found; with X Y given, only
# that place counts.
import collections
import sys

RUN = 24       # pixels in a run of text
WANTED = 0.6   # share of the runs that must be found at one place


def read_ppm(path):
    with open(path, 'rb') as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b'P6' or fields[3] != b'255':
        sys.exit(f'{path}: not an 8-bit binary PPM')
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


def text_runs(width, height, pixels):
    """Runs that hold both ink and paper, on every fourth row that has ink."""
    runs = []
    for y in range(0, height, 4):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        for x in range(0, width - RUN, RUN):
            run = row[x * 3:(x + RUN) * 3]
            if b'\x00\x00\x00' in run and b'\xff\xff\xff' in run:
                runs.append((x, y, run))
    return runs


def main():
    sw, sh, screen = read_ppm(sys.argv[1])
    tw, th, table = read_ppm(sys.argv[2])
    only = (int(sys.argv[3]), int(sys.argv[4])) if len(sys.argv) == 5 else None
    runs = text_runs(tw, th, table)
    if not runs:
        sys.exit('the table has no text')
    votes = collections.Counter()
    for x, y, run in runs:
        at = screen.find(run)
        while at >= 0:
            if at % 3 == 0:
                sy, sx = divmod(at // 3, sw)
                if sx + RUN <= sw:  # not wrapped over a row's end
                    votes[(sx - x, sy - y)] += 1
            at = screen.find(run, at + 1)
    if only is not None:
        place, count = only, votes[only]
    elif votes:
        place, count = votes.most_common(1)[0]
    else:
        place, count = None, 0
    print(f'{count} of {len(runs)} runs of the table found', file=sys.stderr)
    if count < WANTED * len(runs):
        return 1
    print(place[0], place[1])
    return 0


sys.exit(main())
