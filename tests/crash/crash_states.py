#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a crash leaves of a records save and of a history append.

The system calls of each are recorded with strace, and from them every state
a journalling file system may leave at a crash is built: each prefix of the
file operations, with the data not yet synced absent, cut at a page or
filled with zeros, and the names made, renamed or removed since the folder
was last synced each there or not, in their order. On each state the
records loader (crash_probe) must end, without a crash, with the old 240
bytes or the new ones, and the next save must go through; the rounds file
must be the old one with a part of the new row, or zeros where it was not
written, read as the old rows or the old ones and the new, and take the next
row. A few states are given to the real program as well. Faults are then
injected into a save, one case at a time, and after each the results must
be at the name or, as told on stderr, in the file beside it.

Usage: crash_states.py CRASH_PROBE PERUNOKA SUMMARY_FILE
"""

import concurrent.futures
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PROBE, PROGRAM, SUMMARY = sys.argv[1], sys.argv[2], sys.argv[3]
PAGE = 4096
RECORDS = "qp_data.dat"
ROUNDS = "qp_rounds.csv"
BOUND = 20  # seconds any one run may take before it counts as hanging
DAY_AGO = time.time() - 24 * 60 * 60
WORKERS = min(8, os.cpu_count() or 1)

failures = []


def fail(what):
    failures.append(what)


def run(args, folder, extra=()):
    """Runs a command in `folder`; its return code, stdout and stderr."""
    try:
        done = subprocess.run(list(extra) + list(args), cwd=folder, capture_output=True,
                              timeout=BOUND)
    except subprocess.TimeoutExpired:
        return None, b"", b"hung"
    return done.returncode, done.stdout, done.stderr


def unhex(text):
    return re.sub(r"\\x([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)), text) \
        .encode("latin-1")


def strace(folder, args, log, extra=()):
    return run(["strace", "-qq", "-y", "-xx", "-s", "1048576", "-o", log] + list(extra) +
               [PROBE] + list(args), folder)


# --- the trace ------------------------------------------------------------

LINE = re.compile(r"^(\d+ )?(\w+)\((.*)\)\s+= (-?\d+|\?)")
STRING = re.compile(r'"((?:\\x[0-9a-f]{2})*)"')
FD = re.compile(r"^(-?\d+|AT_FDCWD)(?:<((?:\\x[0-9a-f]{2})*)>)?")


def calls(log):
    """(name, arguments text, result) of each finished call, in order."""
    out = []
    with open(log, encoding="latin-1") as f:
        for line in f:
            m = LINE.match(line)
            if m:
                out.append((m.group(2), m.group(3), m.group(4), line))
    return out


def marked(name, args, mark):
    return name == "access" and unhex(STRING.search(args).group(1)) == mark


def local(path, folder):
    """The name in `folder` that `path` stands for, or None."""
    if path.startswith(folder + "/"):
        path = path[len(folder) + 1:]
    elif path.startswith("/"):
        return None
    return path if "/" not in path and path not in (".", "") else None


def operations(trace, folder):
    """The file operations of a trace on the files of `folder`, in order:
    ("open", name, key, creating), ("write", key, offset or None at the end,
    bytes), ("truncate", key, size), ("sync", key), ("syncdir",), ("rename", a,
    b), ("exchange", a, b), ("link", a, b), ("unlink", a). A descriptor is
    known by the key of its open, so that a file keeps its identity through
    renames."""
    ops, fds, positions, appending = [], {}, {}, {}
    for name, args, result, _ in trace:
        if result == "?" or int(result) < 0:
            continue
        strings = [unhex(s).decode("latin-1") for s in STRING.findall(args)]
        first = FD.match(args)
        fd = first.group(1) if first else None
        if name in ("openat", "open"):
            path = local(strings[0], folder)
            if strings[0] in (folder, "."):
                fds[result] = ("dir",)
            elif path is not None:
                key = "%s#%d" % (path, len(ops))
                ops.append(("open", path, key, "O_CREAT" in args))
                fds[result] = ("file", key)
                positions[result] = 0
                appending[result] = "O_APPEND" in args
        elif name == "close":
            fds.pop(fd, None)
        elif name in ("write", "pwrite64") and fds.get(fd, ("",))[0] == "file":
            data = strings[0][:int(result)].encode("latin-1")
            if name == "pwrite64":
                offset = int(args.rsplit(",", 1)[1])
            else:
                offset = None if appending[fd] else positions[fd]
                positions[fd] += len(data)
            ops.append(("write", fds[fd][1], offset, data))
        elif name == "ftruncate" and fds.get(fd, ("",))[0] == "file":
            ops.append(("truncate", fds[fd][1], int(args.rsplit(",", 1)[1])))
        elif name in ("fsync", "fdatasync") and fd in fds:
            ops.append(("syncdir",) if fds[fd][0] == "dir" else ("sync", fds[fd][1]))
        elif name in ("rename", "renameat", "renameat2"):
            a, b = (local(s, folder) for s in strings[:2])
            if a and b:
                ops.append(("exchange" if "RENAME_EXCHANGE" in args else "rename", a, b))
        elif name in ("link", "linkat"):
            a, b = (local(s, folder) for s in strings[:2])
            if a and b:
                ops.append(("link", a, b))
        elif name in ("unlink", "unlinkat"):
            a = local(strings[-1], folder)
            if a:
                ops.append(("unlink", a))
    return ops


# --- the states -------------------------------------------------------------


class Model:
    """Names to files, and each file's bytes as written and as synced."""

    def __init__(self, files):
        self.names = {}   # name -> file number
        self.durable_names = {}
        self.pending = []  # names changed since the folder was last synced
        self.data = []     # file number -> bytes as written
        self.synced = []   # file number -> bytes on the disk
        for name, content in files.items():
            self.names[name] = len(self.data)
            self.data.append(content)
            self.synced.append(content)
        self.durable_names = dict(self.names)
        self.opened = {}   # name at the open -> file number

    def file_of(self, key):
        return self.opened[key]

    def apply(self, op):
        kind = op[0]
        if kind == "open":
            if op[1] not in self.names:
                if not op[3]:
                    return
                self.data.append(b"")
                self.synced.append(b"")
                self.rename_op(("create", op[1]), len(self.data) - 1)
            self.opened[op[2]] = self.names[op[1]]
        elif kind == "write":
            n = self.file_of(op[1])
            old = self.data[n]
            offset = len(old) if op[2] is None else op[2]
            grown = old + b"\0" * max(0, offset - len(old))
            self.data[n] = grown[:offset] + op[3] + grown[offset + len(op[3]):]
        elif kind == "truncate":
            n = self.file_of(op[1])
            self.data[n] = self.data[n][:op[2]] + b"\0" * max(0, op[2] - len(self.data[n]))
        elif kind == "sync":
            n = self.file_of(op[1])
            self.synced[n] = self.data[n]
        elif kind == "syncdir":
            self.durable_names = dict(self.names)
            self.pending = []
        else:
            self.rename_op(op, None)

    def rename_op(self, op, created):
        self.pending.append((op, created))
        apply_name(self.names, op, created)


def apply_name(names, op, created):
    kind = op[0]
    if kind == "create":
        names[op[1]] = created
    elif kind == "rename" and op[1] in names:
        names[op[2]] = names.pop(op[1])
    elif kind == "exchange":
        names[op[1]], names[op[2]] = names[op[2]], names[op[1]]
    elif kind == "link":
        names[op[2]] = names[op[1]]
    elif kind == "unlink":
        names.pop(op[1], None)


def unsynced_variants(written, synced):
    """What the disk may hold of a file written as `written` and last synced
    as `synced`: the synced bytes, all of it, the new part cut at each page,
    or the new part as zeros."""
    if written == synced:
        return {"synced": synced}
    out = {"synced": synced, "all": written}
    start = next((i for i in range(min(len(written), len(synced)))
                  if written[i] != synced[i]), min(len(written), len(synced)))
    zeros = bytearray(written)
    for i in range(start, len(written)):
        zeros[i] = 0
    out["zeros"] = bytes(zeros)
    for page in range((start // PAGE + 1) * PAGE, len(written), PAGE):
        out["page%d" % page] = written[:page] + synced[page:]
    return out


def crash_states(files, ops):
    """Every (label, {name: bytes}) a crash during `ops` may leave; names that
    share a file come as the same bytes object, linked when laid out."""
    states, seen = [], set()
    for k in range(len(ops) + 1):
        model = Model(files)
        for op in ops[:k]:
            model.apply(op)
        kinds = set()
        for n in range(len(model.data)):
            kinds |= set(unsynced_variants(model.data[n], model.synced[n]))
        for j in range(len(model.pending) + 1):
            names = dict(model.durable_names)
            for op, created in model.pending[:j]:
                apply_name(names, op, created)
            for kind in sorted(kinds):
                layout = {}
                for name, n in names.items():
                    variants = unsynced_variants(model.data[n], model.synced[n])
                    layout[name] = (n, variants.get(kind, variants["synced"]))
                key = tuple(sorted((name, n, content) for name, (n, content) in layout.items()))
                if key in seen:
                    continue
                seen.add(key)
                states.append(("op %d/%d, names %d/%d, data %s" %
                               (k, len(ops), j, len(model.pending), kind), layout))
    return states


def lay_out(folder, layout):
    first = {}
    for name, (n, content) in sorted(layout.items()):
        path = os.path.join(folder, name)
        if n in first:
            os.link(first[n], path)
        else:
            with open(path, "wb") as f:
                f.write(content)
            first[n] = path
        os.utime(path, (DAY_AGO, DAY_AGO))


def next_records(block):
    """The bytes crash_probe's save makes of `block`: row 0's time one more."""
    time0 = int.from_bytes(block[:4], "little", signed=True) + 1
    return time0.to_bytes(4, "little", signed=True) + block[4:]


def saved_as_told(folder, before, out, err):
    """Whether the save's results are where it says, and it said so."""
    new = next_records(before)
    at_name = read(folder, RECORDS)
    said = out.decode("latin-1")
    if "kind at-its-place" in said:
        return at_name == new
    beside = [f for f in os.listdir(folder) if f.startswith(RECORDS + ".conflict-")]
    return bool(err) and at_name in (before, new) and (
        at_name == new or any(read(folder, f) == new and f.encode() in err for f in beside))


def read(folder, name):
    try:
        with open(os.path.join(folder, name), "rb") as f:
            return f.read()
    except OSError:
        return None


def check_records_state(base, label, layout, old, new):
    folder = tempfile.mkdtemp(dir=base)
    lay_out(folder, layout)
    rc, out, err = run([PROBE, "load"], folder)
    loaded = bytes.fromhex(out.decode().strip()) if rc == 0 and out.strip() else None
    if loaded not in (old, new):
        return "records %s: load ended %s with %r %s" % (label, rc, out[:32], err[:200])
    if read(folder, RECORDS) not in (old, new):
        return "records %s: the load changed the file" % label
    rc, out, err = run([PROBE, "save"], folder)
    if rc != 0 or not saved_as_told(folder, loaded, out, err) or b"kind at-its-place" not in out:
        return "records %s: the next save ended %s: %s %s" % (label, rc, out[-80:], err[:200])
    shutil.rmtree(folder)
    return None


def rows_of(folder):
    """The rows the game reads in the rounds file, the lines it skips, and
    the last game it numbers on from."""
    rc, out, _ = run([PROBE, "rows"], folder)
    if rc != 0:
        return None
    words = out.split()
    return int(words[1]), int(words[3]), int(words[5])


def check_rounds_state(base, label, layout, old, appended, old_rows):
    folder = tempfile.mkdtemp(dir=base)
    lay_out(folder, layout)
    now = read(folder, ROUNDS)
    tail = now[len(old):] if now and now.startswith(old) else None
    if tail is None or not (appended.startswith(tail) or tail == b"\0" * len(tail)):
        return "rounds %s: %r is not the old file and a part of the row" % (label, now[-80:])
    read_now = rows_of(folder)
    # A row that lacks only its LF is whole.
    full = tail in (appended, appended[:-1]) and appended.endswith(b"\r\n")
    rows, skipped, last = old_rows
    # The row whole, or nothing of it, counted as a line skipped when a part.
    want = (rows + 1, skipped, last + 1) if full else (rows, skipped + (1 if tail else 0), last)
    if read_now != want:
        return "rounds %s: read as %s rather than %s" % (label, read_now, want)
    rc, out, _ = run([PROBE, "append"], folder)
    after = rows_of(folder)
    if rc != 0 or b"kept 1" not in out or after[0] != want[0] + 1 or after[2] != want[2] + 1:
        return "rounds %s: the next row %s went in as %s" % (label, out, after)
    shutil.rmtree(folder)
    return None


def check_program_state(base, label, layout, old, new):
    """The real program started on a state and stopped by a signal."""
    folder = tempfile.mkdtemp(dir=base)
    lay_out(folder, layout)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    program = subprocess.Popen([PROGRAM], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    time.sleep(1.5)
    program.send_signal(signal.SIGTERM)
    try:
        _, err = program.communicate(timeout=BOUND)
    except subprocess.TimeoutExpired:
        program.kill()
        program.communicate()
        return "program %s: hung" % label
    if program.returncode != 0 or read(folder, RECORDS) not in (old, new):
        return "program %s: ended %s, %s" % (label, program.returncode, err[:200])
    shutil.rmtree(folder)
    return None


# --- faults ------------------------------------------------------------------


def save_window(trace):
    begin = next(i for i, c in enumerate(trace) if marked(c[0], c[1], b"<crash-probe>"))
    end = next(i for i, c in enumerate(trace) if marked(c[0], c[1], b"</crash-probe>"))
    return begin, end


def ordinal(trace, i):
    """Which call of its name the i-th call is, counted from 1."""
    return sum(1 for c in trace[:i + 1] if c[0] == trace[i][0])


def fault_cases(trace, folder):
    """(label, strace options) of each fault to inject into a save."""
    begin, end = save_window(trace)
    cases = []
    for i in range(begin, end + 1):
        name, args = trace[i][0], trace[i][1]
        n = ordinal(trace, i)
        cases.append(("SIGKILL at %s #%d" % (name, n), "%s:signal=KILL:when=%d" % (name, n)))
        touches = folder.encode().hex() in args.replace("\\x", "")
        if name == "fsync":
            cases.append(("fsync EIO #%d" % n, "fsync:error=EIO:when=%d" % n))
            # A disk that lost its writes fails every fsync from then on.
            cases.append(("fsync EIO from #%d on" % n, "fsync:error=EIO:when=%d+" % n))
        if name in ("write", "pwrite64") and touches:
            cases.append(("%s ENOSPC #%d" % (name, n), "%s:error=ENOSPC:when=%d" % (name, n)))
        if name == "openat":
            cases.append(("openat EMFILE #%d" % n, "openat:error=EMFILE:when=%d" % n))
        if name in ("rename", "renameat", "renameat2"):
            cases.append(("%s EXDEV #%d" % (name, n), "%s:error=EXDEV:when=%d" % (name, n)))
    return cases


def check_fault(base, label, inject, old):
    folder = tempfile.mkdtemp(dir=base)
    lay_out(folder, {RECORDS: (0, old)})
    log = os.path.join(base, os.path.basename(folder) + ".log")
    rc, out, err = strace(folder, ["save"], log, ["-e", "inject=" + inject])
    new = next_records(old)
    killed = "signal=KILL" in inject
    if rc is None:
        return "fault %s: hung" % label
    at_name = read(folder, RECORDS)
    if killed:
        if at_name not in (old, new):
            return "fault %s: %r at the name after the kill" % (label, at_name and at_name[:8])
    else:
        if rc != 0 or not saved_as_told(folder, old, out, err):
            return "fault %s: ended %s, %s %s" % (label, rc, out[-60:], err[:300])
        trace = calls(log)
        hit = [c for c in trace if "(INJECTED)" in c[3]]
        if hit and not err:
            return "fault %s: not told" % label
        # A file whose fsync failed is not written or synced again.
        failed = set()
        for name, args, _, line in trace:
            path = FD.match(args).group(2) if FD.match(args) else None
            if path in failed and name in ("write", "pwrite64", "fsync", "fdatasync"):
                return "fault %s: %s again after its fsync failed" % (label, name)
            if name == "fsync" and "(INJECTED)" in line:
                failed.add(path)
    before = read(folder, RECORDS)
    rc, out, err = run([PROBE, "save"], folder)
    if rc != 0 or not saved_as_told(folder, before, out, err):
        return "fault %s: the next save ended %s, %s %s" % (label, rc, out[-60:], err[:200])
    shutil.rmtree(folder)
    os.remove(log)
    return None


# --- the run -------------------------------------------------------------------


def records_scenario(base):
    folder = tempfile.mkdtemp(dir=base)
    run([PROBE, "load"], folder)  # the default file, made and synced
    old = read(folder, RECORDS)
    subprocess.run(["sync"])
    log = os.path.join(base, "records.log")
    rc, out, err = strace(folder, ["save"], log)
    new = read(folder, RECORDS)
    if rc != 0 or new != next_records(old) or b"kind at-its-place" not in out:
        fail("records: the traced save ended %s: %s %s" % (rc, out, err))
        return [], [], old, new
    trace = calls(log)
    ops = operations(trace, os.path.realpath(folder))
    states = crash_states({RECORDS: old}, ops)
    # Once the save said it was done, no crash may bring the old bytes back.
    last = [s for s in states if s[0].startswith("op %d/" % len(ops))]
    for label, layout in last:
        if layout[RECORDS][1] != new:
            fail("records %s: the save said it was done, but a crash keeps %s" %
                 (label, "the old bytes" if layout[RECORDS][1] == old else "neither"))
    return states, fault_cases(trace, os.path.realpath(folder)), old, new


# Where the page ends in the next row, counted from the row's end: early,
# after its last digit, between its CR and its LF.
CUTS = (40, 2, 1)


def rounds_scenario(base, cut):
    folder = tempfile.mkdtemp(dir=base)
    for _ in range(3):
        run([PROBE, "append"], folder)
    # A line of the player's pads the file so that the page ends `cut` bytes
    # before the end of the next row, which is as long as the last one.
    path = os.path.join(folder, ROUNDS)
    row = len(read(folder, ROUNDS).rstrip(b"\r\n").rsplit(b"\n", 1)[1]) + 2
    with open(path, "ab") as f:
        size = os.path.getsize(path)
        f.write(b"#" * ((size // PAGE + 1) * PAGE - (row - cut) - size - 2) + b"\r\n")
    old = read(folder, ROUNDS)
    old_rows = rows_of(folder)
    log = os.path.join(base, "rounds.log")
    rc, out, _ = strace(folder, ["append"], log)
    appended = read(folder, ROUNDS)[len(old):]
    if rc != 0 or b"kept 1" not in out or len(old) + len(appended) <= PAGE:
        fail("rounds: the traced append ended %s: %s, %d bytes" % (rc, out, len(appended)))
        return [], old, appended, old_rows
    ops = operations(calls(log), os.path.realpath(folder))
    return crash_states({ROUNDS: old}, ops), old, appended, old_rows


def main():
    base = tempfile.mkdtemp(prefix="crash-states-")
    tried = held = 0
    try:
        states, faults, old, new = records_scenario(base)
        rounds = [(cut,) + rounds_scenario(base, cut) for cut in CUTS]
        with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
            jobs = [pool.submit(check_records_state, base, label, layout, old, new)
                    for label, layout in states]
            for cut, states_cut, rold, appended, old_rows in rounds:
                jobs += [pool.submit(check_rounds_state, base, "cut %d, %s" % (cut, label),
                                     layout, rold, appended, old_rows)
                         for label, layout in states_cut]
            # The real program on the first state, the last, and one of each
            # kind of data between.
            picked = {}
            for label, layout in states:
                picked.setdefault(label.rsplit(" ", 1)[1], (label, layout))
            chosen = [states[0], states[-1]] + list(picked.values())
            jobs += [pool.submit(check_program_state, base, label, layout, old, new)
                     for label, layout in chosen]
            fault_jobs = [pool.submit(check_fault, base, label, inject, old)
                          for label, inject in faults]
            for job in jobs:
                tried += 1
                problem = job.result()
                held += problem is None
                if problem:
                    fail(problem)
            faults_held = 0
            for job in fault_jobs:
                problem = job.result()
                faults_held += problem is None
                if problem:
                    fail(problem)
    finally:
        shutil.rmtree(base, ignore_errors=True)
    summary = "crash states: %d tried, %d held; faults injected: %d tried, %d held" % (
        tried, held, len(faults), faults_held)
    with open(SUMMARY, "w") as f:
        f.write(summary + "\n")
    print(summary)
    for problem in failures:
        print("FAIL:", problem)
    if not states or not all(r[1] for r in rounds) or not faults:
        print("FAIL: nothing was traced")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
