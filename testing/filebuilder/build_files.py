#!/usr/bin/env python3
"""Independent builder of the engine's document files, for the tests.

Written from the documented byte layouts alone and sharing nothing with the
C++ readers and writers, so that a mistake on one side cannot hide itself on
the other.  One function per record or block returns its bytes; the
functions named in OUTPUTS build whole sample files from them.

    python3 build_files.py OUTDIR [NAME ...]   # writes the samples (all by default)
    python3 build_files.py --list              # names of the samples

Other modules beside this one (build_*.py) add their own samples with the
@output decorator; main() imports them, so one command writes every sample.
"""

import importlib
import os
import pkgutil
import struct
import sys

# --------------------------------------------------------------------------
# Primitives (all little-endian)


def u8(v):
    return struct.pack("<B", v & 0xFF)


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def zeros(n):
    return bytes(n)


def flag(b):
    """A bool stored as one byte, 0 or 1."""
    return u8(1 if b else 0)


def text_field(text, width):
    """Fixed-width narrow text, NUL-padded; a text of width characters fills it without a NUL."""
    raw = text.encode("latin-1")[:width]
    return raw + zeros(width - len(raw))


def file_id(text):
    """16-byte document ID: the text padded with spaces to 15 characters, then a NUL."""
    raw = text.encode("ascii")
    assert len(raw) <= 15
    return raw + b" " * (15 - len(raw)) + b"\0"


def check(data, size):
    assert len(data) == size, (len(data), size)
    return data


# --------------------------------------------------------------------------
# Channel-plan records (8 bytes each)


def cpa_target_band(location, destination, band_code):
    return check(u8(location) + u8(destination) + u8(band_code) + zeros(5), 8)


def cpa_tv_channel(location, tv_index):
    return check(u8(location) + u8(tv_index) + zeros(6), 8)


def cpa_frequency(frequency):
    return check(u32(frequency) + zeros(4), 8)


def cpa_scan_result(frequency, level):
    return check(u32(frequency) + u8(level) + zeros(3), 8)


def cpa_channel_plan_summery(location, destination, band_code, plan_gp_index, channel_index, gp_index):
    return check(
        u8(location) + u8(destination) + u8(band_code) + u8(plan_gp_index) + u16(channel_index) + u8(gp_index)
        + zeros(1), 8)


# General condition.  `cond` is a dict; missing keys take a new body's defaults.
CONDITION_DEFAULTS = {
    "progress": (False,) * 6,
    "repeat": 1,
    "interval": 125,
    "threshold": 20,
    "sleep": False,
    "avoid_type": 2,
    "check_tv": True,
    "guard_tv": 250,
    "check_other": True,
    "guard_other": 500,
    "check_scan": True,
    "guard_scan": 125,
    "plan_type": 1,
}


def _cond(cond):
    c = dict(CONDITION_DEFAULTS)
    c.update(cond or {})
    return c


def general_condition_packed(cond=None):
    """80-byte general condition of channel-plan files."""
    c = _cond(cond)
    b = b"".join(flag(p) for p in c["progress"]) + zeros(10)  # 0..15
    b += u8(c["repeat"]) + u16(c["interval"]) + u8(c["threshold"]) + flag(c["sleep"]) + zeros(11)  # 16..31
    b += u8(c["avoid_type"]) + zeros(15)  # 32..47
    b += flag(c["check_tv"]) + u16(c["guard_tv"])  # 48..50
    b += flag(c["check_other"]) + u16(c["guard_other"])  # 51..53
    b += flag(c["check_scan"]) + u16(c["guard_scan"]) + zeros(7)  # 54..63
    b += u8(c["plan_type"]) + zeros(15)  # 64..79
    return check(b, 80)


def general_condition_gnf(cond=None):
    """84-byte general condition of the workspace common block."""
    c = _cond(cond)
    b = b"".join(flag(p) for p in c["progress"]) + zeros(10)  # 0..15
    b += u8(c["repeat"]) + zeros(1) + u16(c["interval"]) + u8(c["threshold"]) + flag(c["sleep"])  # 16..21
    b += zeros(11)  # 22..32
    b += u8(c["avoid_type"]) + zeros(15)  # 33..48
    b += flag(c["check_tv"]) + u16(c["guard_tv"])  # 49..51
    b += flag(c["check_other"]) + zeros(1) + u16(c["guard_other"])  # 52..55
    b += flag(c["check_scan"]) + zeros(1) + u16(c["guard_scan"])  # 56..59
    b += zeros(7)  # 60..66
    b += u8(c["plan_type"]) + zeros(16)  # 67..83
    return check(b, 84)


class CpaBody:
    """The contents of a channel plan; counts live in the owner's header."""

    def __init__(self, cond=None, target_bands=(), tv_channels=(), other_devices=(), scan_results=(),
                 summeries=(), name="", user_define_name="", user_defines=()):
        self.cond = cond or {}
        self.target_bands = list(target_bands)
        self.tv_channels = list(tv_channels)
        self.other_devices = list(other_devices)
        self.scan_results = list(scan_results)
        self.summeries = list(summeries)
        self.name = name
        self.user_define_name = user_define_name
        self.user_defines = list(user_defines)

    def counts(self):
        """T, V, O, S, P, m."""
        return (len(self.target_bands), len(self.tv_channels), len(self.other_devices), len(self.scan_results),
                len(self.summeries), len(self.user_defines))


def cpa_body(body, packed):
    b = general_condition_packed(body.cond) if packed else general_condition_gnf(body.cond)
    b += b"".join(cpa_target_band(*r) for r in body.target_bands)
    b += b"".join(cpa_tv_channel(*r) for r in body.tv_channels)
    b += b"".join(cpa_frequency(f) for f in body.other_devices)
    b += b"".join(cpa_scan_result(*r) for r in body.scan_results)
    b += b"".join(cpa_channel_plan_summery(*r) for r in body.summeries)
    b += text_field(body.name, 32)
    if body.user_defines:
        b += text_field(body.user_define_name, 32)
        b += b"".join(cpa_frequency(f) for f in body.user_defines)
    return b


# --------------------------------------------------------------------------
# Custom channel-setting block


def custom_block(enabled=False, name="", location=0, destination=0, custom_type=0, tv_bands=(), gps=(),
                 l1=None, m1=None, n1=None):
    """tv_bands: (enabled, lower, upper); gps: (enabled, band code, [frequencies]).
    l1, m1, n1 override the header counts (for corrupt files)."""
    tv_bands = list(tv_bands)
    gps = list(gps)
    if n1 is None:
        n1 = len(gps[0][2]) if gps else 0
    head = u16(256) + flag(enabled) + zeros(13)  # 0..15
    head += text_field(name[:8], 9) + zeros(7)  # 16..31
    head += u8(location) + u8(destination) + u8(custom_type)  # 32..34
    head += u8(len(tv_bands) if l1 is None else l1) + u8(len(gps) if m1 is None else m1) + u8(n1)  # 35..37
    head += zeros(218)
    check(head, 256)
    b = head + b"".join(u8(e) + u8(lo) + u8(hi) for e, lo, hi in tv_bands)
    for en, band, freqs in gps:
        b += u8(en) + u8(band) + b"".join(u16(f) for f in freqs)
    return b


# --------------------------------------------------------------------------
# Channel-plan file ("cpa")


def cpa_file_header(location, body, custom_count, counts=None):
    t, v, o, s, p, m = counts if counts is not None else body.counts()
    h = file_id("cpa") + u8(location) + zeros(7)
    h += u32(t) + u32(v) + u32(o) + u32(s) + u32(p) + u32(custom_count) + u32(1) + u32(m) + zeros(8)
    return check(h, 64)


def cpa_file(location, body, customs=(), custom_count=None, counts=None):
    """customs: bytes of custom blocks."""
    customs = list(customs)
    n = len(customs) if custom_count is None else custom_count
    return cpa_file_header(location, body, n, counts) + cpa_body(body, packed=True) + b"".join(customs)


# --------------------------------------------------------------------------
# Scan-data file ("scdat")


def scdat_file(location, points, n_scan=1, m_scan=None):
    """points: (frequency, level)."""
    h = check(file_id("scdat") + u8(location) + zeros(7) + u32(n_scan) + zeros(36), 64)
    block = check(zeros(18) + u32(len(points) if m_scan is None else m_scan), 22)
    return h + block + b"".join(cpa_scan_result(f, lv) for f, lv in points)


# --------------------------------------------------------------------------
# Workspace COMMON section


def common_shortcut(mode=1, entries=()):
    """entries: (receiver position, gnx, ch1, ch2)."""
    b = u8(mode) + u8(len(entries)) + zeros(14)
    for index, gnx, ch1, ch2 in entries:
        b += u8(index) + flag(gnx) + flag(ch1) + flag(ch2)
    return b


def common_gpch(setting=1):
    return check(u8(setting) + zeros(31), 32)


def common_cpa_setting(location=0, body=None):
    body = body or CpaBody()
    t, v, o, s, p, m = body.counts()
    head = zeros(16) + u8(location) + zeros(7)
    head += u32(t) + u32(v) + u32(o) + u32(s) + u32(p) + zeros(4) + u32(1) + u32(m) + zeros(8)
    return check(head, 64) + cpa_body(body, packed=False)


SPA_PARAMETER_DEFAULTS = {"mode": 1, "repeat": 1, "interval": 125, "sleep": False, "peak_hold": 0,
                          "top_layer": 0, "data1": 0, "data2": 0}


def spa_parameter(params=None):
    p = dict(SPA_PARAMETER_DEFAULTS)
    p.update(params or {})
    b = u8(p["mode"]) + u8(p["repeat"]) + u16(p["interval"]) + flag(p["sleep"]) + u8(p["peak_hold"]) + zeros(10)
    b += u8(p["top_layer"]) + u8(p["data1"]) + u8(p["data2"]) + zeros(61)
    return check(b, 80)


def spa_scan(index, name, points, count=None):
    """A stored scan or scan file: points are (frequency, level)."""
    head = u8(index) + zeros(1) + text_field(name, 32) + u32(len(points) if count is None else count)
    return check(head, 38) + b"".join(cpa_scan_result(f, lv) for f, lv in points)


def spa_band_and_receiver(band, ip):
    return check(u8(band) + bytes(ip) + zeros(11), 16)


def common_spa_setting(location=0, params=None, scans=(), files=(), bands=(), counts=None):
    """scans and files: (index, name, points); bands: (band, ip); counts overrides (scans, files, bands)."""
    ns, nf, nb = counts if counts is not None else (len(scans), len(files), len(bands))
    head = check(zeros(16) + u8(location) + zeros(7) + u32(ns) + u32(nf) + u32(nb) + zeros(28), 64)
    b = head + spa_parameter(params)
    b += b"".join(spa_scan(*s) for s in scans)
    b += b"".join(spa_scan(*f) for f in files)
    b += b"".join(spa_band_and_receiver(*e) for e in bands)
    return b


def common_section(parts):
    """The COMMON section: one u32 size per part, then the parts."""
    return b"".join(u32(len(p)) for p in parts) + b"".join(parts)


# --------------------------------------------------------------------------
# Sample contents (the tests build the same contents through the C++ API)


def full_cpa_body(packed):
    cond = {
        "progress": (True, False, True, True, False, True),
        "repeat": 7, "interval": 0x1234, "threshold": 33, "sleep": True,
        "avoid_type": 5, "check_tv": True, "guard_tv": 0x0102, "check_other": False, "guard_other": 0x0304,
        "check_scan": True, "guard_scan": 0x0506, "plan_type": 9,
    }
    if not packed:
        cond.update({"repeat": 8, "interval": 0x2345, "threshold": 44, "guard_tv": 0x0708, "guard_other": 0x090A,
                     "guard_scan": 0x0B0C, "plan_type": 10})
    return CpaBody(
        cond=cond,
        target_bands=[(1, 2, 3), (4, 5, 6)],
        tv_channels=[(7, 8), (9, 10), (11, 12)],
        other_devices=[470125000, 0xA1B2C3D4],
        scan_results=[(500000000, 0x55), (600000000, 200)],
        summeries=[(13, 14, 15, 16, 0x1718, 19), (20, 21, 22, 23, 0x2425, 26)],
        name="Plan North Hall",
        user_define_name="user_freqs.csv",
        user_defines=[700000000, 710000000, 720000001],
    )


def member_code_cpa_body(packed):
    """The full body with every location, destination and band code a member of its enumeration, so that
    the bridge's conversions keep them and its writer can be held against these bytes."""
    body = full_cpa_body(packed)
    body.target_bands = [(1, 3, 3), (4, 133, 131)]
    body.tv_channels = [(1, 8), (2, 10), (3, 12)]
    body.summeries = [(3, 53, 49, 16, 0x1718, 19), (2, 29, 22, 23, 0x2425, 26)]
    return body


def full_customs():
    return [
        custom_block(enabled=True, location=3, destination=53, custom_type=2,
                     tv_bands=[(1, 10, 11), (0, 12, 13)],
                     gps=[(1, 0x21, [1000, 2000, 3000]), (0, 0x22, [4000, 5000, 6000])]),
        custom_block(enabled=False, location=2, destination=29, custom_type=7),
        custom_block(enabled=True, location=1, destination=101, custom_type=255, tv_bands=[(1, 0xFE, 0xFF)]),
    ]


OUTPUTS = {}


def output(name):
    def register(fn):
        OUTPUTS[name] = fn
        return fn
    return register


@output("cpa_new.cpa")
def _cpa_new():
    """A new channel-plan object saved at once (Location 0)."""
    return cpa_file(0, CpaBody())


@output("cpa_full.cpa")
def _cpa_full():
    return cpa_file(3, full_cpa_body(packed=True), full_customs())


@output("cpa_named_custom.cpa")
def _cpa_named_custom():
    """A custom block with a name and a GP enable byte of 2, as another writer may leave them."""
    body = CpaBody(name="0123456789abcdefghijklmnopqrstuvwxyz")  # 36 characters: only 32 are stored
    custom = custom_block(enabled=True, name="Stage L", location=4, destination=132, custom_type=1,
                          gps=[(2, 0x41, [0xBEEF])])
    return cpa_file(4, body, [custom])


@output("cpa_member_codes.cpa")
def _cpa_member_codes():
    return cpa_file(3, member_code_cpa_body(packed=True), full_customs())


@output("scdat_three.scdat")
def _scdat_three():
    return scdat_file(2, [(470000000, 44), (470125000, 0), (0xFFFFFFFF, 255)])


@output("scdat_nscan2.scdat")
def _scdat_nscan2():
    return scdat_file(1, [(500000000, 10)], n_scan=2)


@output("common_default.bin")
def _common_default():
    return common_section([common_shortcut(), common_gpch(), common_cpa_setting(), common_spa_setting()])


def full_common_parts():
    return [
        common_shortcut(2, [(0, True, False, True), (3, False, True, True), (255, True, True, False)]),
        common_gpch(6),
        common_cpa_setting(4, full_cpa_body(packed=False)),
        common_spa_setting(
            1,
            {"mode": 3, "repeat": 4, "interval": 0x0BCD, "sleep": True, "peak_hold": 9, "top_layer": 10,
             "data1": 11, "data2": 12},
            scans=[(5, "scan A", [(470000000, 10), (470125000, 11)]), (5, "S" * 32, [])],
            files=[(200, "file one", [(500000000, 250)])],
            bands=[(7, (192, 168, 0, 10)), (8, (10, 0, 0, 1))],
        ),
    ]


@output("common_full.bin")
def _common_full():
    return common_section(full_common_parts())


# --------------------------------------------------------------------------


def _load_sibling_modules():
    here = os.path.dirname(os.path.abspath(__file__))
    if here not in sys.path:
        sys.path.insert(0, here)
    for info in pkgutil.iter_modules([here]):
        if info.name.startswith("build_") and info.name != "build_files":
            importlib.import_module(info.name)


def main(argv):
    # Sibling modules import this module by name; make them share this instance.
    sys.modules.setdefault("build_files", sys.modules[__name__])
    _load_sibling_modules()
    if len(argv) >= 2 and argv[1] == "--list":
        print("\n".join(sorted(OUTPUTS)))
        return 0
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    out_dir = argv[1]
    names = argv[2:] or sorted(OUTPUTS)
    os.makedirs(out_dir, exist_ok=True)
    for name in names:
        if name not in OUTPUTS:
            print("unknown sample: " + name, file=sys.stderr)
            return 2
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(OUTPUTS[name]())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
