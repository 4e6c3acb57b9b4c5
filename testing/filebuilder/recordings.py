#!/usr/bin/env python3
"""Independent builder of status-recording files (".srd3").

Written from the file layout alone; it shares nothing with the engine's
reader and writer, so tests can hold the engine against it.

    python3 recordings.py OUTDIR [CASE ...]
    python3 recordings.py --list

writes, for every case (all of them when none is named):

    CASE.srd3      the file
    CASE.txt       what a reader must find in it (format below)
    CASE.v3.srd3   for files of an older version: the same recording as the
                   current version writes it (only for those cases)

Expected-content lines, one item per line, numbers in decimal:

    version V                      header byte 16
    time Y M D h m s               start date-time
    intervals I1 I2                data storage intervals 1 and 2
    data f a a a b b b v v v QL c c c d d d
    alert Y M D h m s code
    mark no enable Y M D h m s length ms COMMENT
    markall ...                    (as mark)

COMMENT is the comment text in hexadecimal, or "-" when it is empty.
"""

import os
import struct
import sys

HEADER_SIZE = 128
DATA_START, DATA_END = 0xFFFF, 0xFFFE
ALERT_START, ALERT_END = 0xFFFD, 0xFFFC
MARK_START, MARK_END = 0xFFFB, 0xFFFA
MARKALL_START, MARKALL_END = 0xFFEF, 0xFFEE
START_MARKERS = (DATA_START, ALERT_START, MARK_START, MARKALL_START)
END_MARKERS = (DATA_END, ALERT_END, MARK_END, MARKALL_END)


class Lcg:
    """Small deterministic generator, so that the files never change."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self, bound):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 8) % bound


class Mark:
    def __init__(self, no, enable, time, length, ms, comment):
        self.no, self.enable, self.time = no, enable, time
        self.length, self.ms = length, ms
        self.comment = comment  # bytes, as the reader finds them


class Recording:
    def __init__(self, version=3, time=(2024, 5, 17, 10, 0, 0), intervals=(1000, 60)):
        self.version = version  # the whole 16-bit word
        self.time = time
        self.intervals = intervals
        self.datas = []  # 17-tuples: flag, 9 RF bytes, QL, 6 RF bytes
        self.alerts = []  # (time 6-tuple, code)
        self.marks = []
        self.markalls = []
        # Raw bytes placed after the last section instead of nothing (odd
        # files only); the sum still closes the file.
        self.tail = b""

    @property
    def version_byte(self):
        return self.version & 0xFF


def header_bytes(rec):
    h = bytearray(b"\xff" * HEADER_SIZE)
    h[0:9] = b"StatusLog"
    struct.pack_into("<H", h, 16, rec.version)
    struct.pack_into("<HBBBBB", h, 32, *rec.time)
    struct.pack_into("<HH", h, 40, *rec.intervals)
    return bytes(h)


def data_bytes(d, version_byte):
    full = struct.pack("<B9BH6B", *d)
    assert len(full) == 18
    return full if version_byte >= 3 else full[:12]


def alert_bytes(a):
    time, code = a
    return struct.pack("<HBBBBBB", *time, code)


def mark_bytes(m, version_byte):
    head = struct.pack("<BBHBBBBBBH", m.no, m.enable, *m.time, m.length, m.ms)
    assert len(head) == 12
    if version_byte == 1:
        field = 16
    else:
        field = m.length
    comment = m.comment[:field]
    return head + comment + b"\0" * (field - len(comment))


def body_bytes(rec):
    """Everything but the trailing sum."""
    out = bytearray(header_bytes(rec))
    w = lambda v: out.extend(struct.pack("<H", v))
    if rec.datas:
        w(DATA_START)
        for d in rec.datas:
            out.extend(data_bytes(d, rec.version_byte))
        w(DATA_END)
    if rec.alerts:
        w(ALERT_START)
        for a in rec.alerts:
            out.extend(alert_bytes(a))
        w(ALERT_END)
    for marks, start, end in ((rec.marks, MARK_START, MARK_END), (rec.markalls, MARKALL_START, MARKALL_END)):
        if marks:
            w(start)
            for m in marks:
                out.extend(mark_bytes(m, rec.version_byte))
            w(end)
    out.extend(rec.tail)
    return bytes(out)


def byte_sum(data):
    return sum(data) & 0xFFFF


def file_bytes(rec):
    body = body_bytes(rec)
    return body + struct.pack("<H", byte_sum(body))


def expected_text(rec, datas=None):
    """What a reader finds: old data records come back with RF c and d zero."""
    lines = ["version %d" % rec.version_byte, "time %d %d %d %d %d %d" % rec.time,
             "intervals %d %d" % rec.intervals]
    for d in rec.datas if datas is None else datas:
        if rec.version_byte < 3:
            d = tuple(d[:11]) + (0,) * 6
        lines.append("data " + " ".join(str(v) for v in d))
    for time, code in rec.alerts:
        lines.append("alert %d %d %d %d %d %d %d" % (*time, code))
    for kind, marks in (("mark", rec.marks), ("markall", rec.markalls)):
        for m in marks:
            field = 16 if rec.version_byte == 1 else m.length
            text = m.comment[:field].split(b"\0")[0]
            lines.append("%s %d %d %d %d %d %d %d %d %d %d %s" % (
                kind, m.no, m.enable, *m.time, m.length, m.ms, text.hex() if text else "-"))
    return "\n".join(lines) + "\n"


def as_current_version(rec):
    """The recording as the current version writes it: version 3, 18-byte
    records (RF c and d zero when they came from an old file), and for a
    version-1 source each length byte set to its comment's length."""
    up = Recording(3 if rec.version_byte < 3 else rec.version, rec.time, rec.intervals)
    up.datas = [tuple(d[:11]) + (0,) * 6 if rec.version_byte < 3 else d for d in rec.datas]
    up.alerts = list(rec.alerts)
    for src, dst in ((rec.marks, up.marks), (rec.markalls, up.markalls)):
        for m in src:
            field = 16 if rec.version_byte == 1 else m.length
            text = m.comment[:field].split(b"\0")[0]
            length = len(text) if rec.version_byte == 1 else m.length
            dst.append(Mark(m.no, m.enable, m.time, length, m.ms, text))
    return up


# ---- content

def make_datas(count, seed):
    g = Lcg(seed)
    datas = []
    for i in range(count):
        rf = [g.next(0xC9) for _ in range(15)]  # RF bytes stay below 0xFE
        ql = g.next(0x400)
        flag = (1, 2, 3, 0)[g.next(4)]
        datas.append((flag, *rf[:9], ql, *rf[9:]))
    return datas


def add_seconds(time, seconds):
    y, mo, d, h, mi, s = time
    total = h * 3600 + mi * 60 + s + seconds
    days, rest = divmod(total, 86400)
    return (y, mo, d + days, rest // 3600, rest // 60 % 60, rest % 60)


def make_alerts(count, start, seed):
    g = Lcg(seed)
    return [(add_seconds(start, i * 37 + g.next(30)), g.next(256)) for i in range(count)]


def make_marks(count, start, seed, long_comment=False):
    g = Lcg(seed)
    marks = []
    for i in range(count):
        if i == 0:
            comment = b""
        elif long_comment and i == 1:
            comment = bytes(0x41 + j % 26 for j in range(255))
        else:
            comment = ("Mark %d at take %d" % (i, g.next(100))).encode()
        marks.append(Mark(i + 1, i % 2 ^ 1, add_seconds(start, i * 61), len(comment), g.next(1000), comment))
    return marks


def full(version=3, datas=300, alerts=6, marks=4, markalls=3, seed=7, **kw):
    rec = Recording(version, **kw)
    rec.datas = make_datas(datas, seed)
    rec.alerts = make_alerts(alerts, rec.time, seed + 1)
    rec.marks = make_marks(marks, rec.time, seed + 2, long_comment=rec.version_byte != 1)
    rec.markalls = make_marks(markalls, add_seconds(rec.time, 5), seed + 3)
    if rec.version_byte == 1:
        # Length bytes of version 1 say nothing: the comment has 16 bytes.
        for i, m in enumerate(rec.marks + rec.markalls):
            m.length = (0, 3, 200, 16)[i % 4]
            m.comment = b"short" if i == 2 else m.comment[:16]
    elif rec.marks:
        # A comment field longer than its text is NUL-padded.
        rec.marks[-1].comment = b"pad"
        rec.marks[-1].length = 9
    return rec


def with_sum(rec, target):
    """Adjusts RF bytes of the data records until the file's sum is target."""
    need = (target - byte_sum(body_bytes(rec))) % 0x10000
    datas = [list(d) for d in rec.datas]
    positions = [p for p in range(1, 17) if p != 10]  # RF bytes, not the flag or QL
    for d in datas:
        for p in positions:
            if need == 0:
                break
            step = min(need, 0xC8 - d[p])
            d[p] += step
            need -= step
    assert need == 0, "not enough room to reach the sum"
    rec.datas = [tuple(d) for d in datas]
    assert byte_sum(body_bytes(rec)) == target
    return rec


def _early_end():
    # A record holding the data end marker as a word ends the data section
    # there: the reader keeps the records before it and reads the next word
    # (RF c average and maximum, 0x10 0x20: no marker) as the end.
    rec = full(datas=12, alerts=2, marks=0, markalls=0)
    d = list(rec.datas[5])
    d[10] = DATA_END
    d[11], d[12] = 0x10, 0x20
    rec.datas[5] = tuple(d)
    return rec, rec.datas[:5]


def _marker_after_data(word):
    # After the data section, a word that is no start marker ends the
    # reading; the rest of the file is not looked at.
    rec = full(datas=10, alerts=0, marks=0, markalls=0)
    rec.tail = struct.pack("<H", word) + bytes(range(1, 11))
    return rec, None


def cases():
    """name -> function giving (recording, expected data records or None for all)."""
    out = {
        "v3_full": lambda: (full(), None),
        "v3_empty": lambda: (Recording(), None),
        "v3_data_only": lambda: (full(alerts=0, marks=0, markalls=0, datas=40), None),
        "v3_alerts_only": lambda: (full(datas=0, marks=0, markalls=0), None),
        "v3_marks_only": lambda: (full(datas=0, alerts=0, markalls=0), None),
        "v3_markalls_only": lambda: (full(datas=0, alerts=0, marks=0), None),
        "v3_limits": lambda: (full(time=(2099, 12, 31, 23, 59, 59), intervals=(500, 300), datas=20), None),
        "v3_low_limits": lambda: (full(time=(1980, 1, 1, 0, 0, 0), intervals=(10000, 1), datas=20), None),
        # Only byte 16 of the version word counts.
        "v3_version_word": lambda: (full(version=0x0203, datas=25), None),
        "v4_full": lambda: (full(version=4, datas=50), None),
        # A day of one channel, as the recorder saves it.
        "v3_full_day": lambda: (full(datas=86400, alerts=50, marks=20, markalls=10), None),
        "v3_end_marker_in_record": _early_end,
    }
    for version in (0, 1, 2):
        out["v%d_full" % version] = lambda version=version: (full(version=version, datas=120), None)
    for marker in START_MARKERS + END_MARKERS:
        out["v3_sum_%04X" % marker] = lambda marker=marker: (with_sum(full(datas=200), marker), None)
    for word in (0xFF12, 0x1234):
        out["v3_marker_%04X" % word] = lambda word=word: _marker_after_data(word)
    return out


def expected_for(name, rec, datas):
    text = expected_text(rec, datas)
    if name == "v3_end_marker_in_record":
        text = "\n".join(l for l in text.splitlines() if not l.startswith("alert")) + "\n"
    return text


def write_case(outdir, name, rec, datas):
    with open(os.path.join(outdir, name + ".srd3"), "wb") as f:
        f.write(file_bytes(rec))
    with open(os.path.join(outdir, name + ".txt"), "w") as f:
        f.write(expected_for(name, rec, datas))
    if rec.version_byte < 3:
        with open(os.path.join(outdir, name + ".v3.srd3"), "wb") as f:
            f.write(file_bytes(as_current_version(rec)))


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    if argv[1] == "--list":
        print("\n".join(sorted(cases())))
        return 0
    outdir = argv[1]
    os.makedirs(outdir, exist_ok=True)
    all_cases = cases()
    names = argv[2:] or sorted(all_cases)
    for name in names:
        if name not in all_cases:
            sys.stderr.write("unknown case %s\n" % name)
            return 2
        rec, datas = all_cases[name]()
        write_case(outdir, name, rec, datas)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
