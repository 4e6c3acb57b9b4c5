"""Workspace files ("GNF2", "GNF3") for the tests, built from the record
layouts alone.

Device records are made from the raw status blocks a device would hold, by
the layouts' model rules; the blocks themselves come from a small byte
pattern with texts laid over it (SAMPLE_* below), which the C++ tests build
again through the device objects.  A version-2 workspace is converted here
too, byte by byte, so that the engine's conversion can be held against it.

Loaded by build_files.py; every sample is registered with @output.
"""

from build_files import (check, common_cpa_setting, common_gpch, common_section, common_shortcut,
                         common_spa_setting, file_id, full_cpa_body, full_customs, member_code_cpa_body, output,
                         text_field, u8, u16, u32, zeros)

# Models
GNX_K10, ZSN_10, GNX_K20, GNX_K20V, ZQ_10, GNX_J10V, GNX_K30, QH_HVM1 = 1, 2, 3, 4, 5, 6, 7, 8
CH_1, CH_2 = 1, 2

VERSION_DEFAULT = bytes([0x05, 0x00, 0x03, 0x1F])
VERSION_GNF3 = bytes([0x05, 0x00, 0x05, 0x01])


# --------------------------------------------------------------------------
# Raw status blocks


def pattern(seed, n):
    """The byte pattern that the C++ tests use too: byte i of a block with this seed."""
    return bytearray((seed * 37 + i * 11 + 5) & 0xFF for i in range(n))


def put_text(block, offset, width, text):
    """A device's text field: the text padded with spaces to the field width."""
    raw = text.encode("latin-1")[:width]
    block[offset:offset + width] = raw + b" " * (width - len(raw))


def ip_bytes(text):
    parts = [int(p) for p in text.split(".")]
    assert len(parts) == 4
    return bytes(parts)


class Receiver:
    """A receiver's status as its device object holds it."""

    def __init__(self, model, ip, destination, seed, name, dante=None, passwords=("", ""), tx_names=("", ""),
                 rf_power=None):
        self.model, self.ip, self.destination = model, ip, destination
        self.common = pattern(seed * 10, 134)
        put_text(self.common, 8, 16, name)
        if dante is None:
            self.common[48:80] = b"\xff" * 32  # no Dante ID
        else:
            put_text(self.common, 48, 32, dante)
        self.rx, self.meta, self.rm = [], [], []
        for ch in range(2):
            rx = pattern(seed * 10 + 1 + 3 * ch, 63)
            put_text(rx, 16, 8, passwords[ch])
            meta = pattern(seed * 10 + 2 + 3 * ch, 44)
            put_text(meta, 16, 16, tx_names[ch])
            if rf_power is not None:
                meta[40:42] = rf_power[ch]
            self.rx.append(rx)
            self.meta.append(meta)
            self.rm.append(pattern(seed * 10 + 3 + 3 * ch, 26))


class RemoteUnit:
    def __init__(self, model, ip, seed, name):
        self.model, self.ip = model, ip
        self.raw = pattern(seed * 10, 16)
        put_text(self.raw, 0, 16, name)


class Hub:
    """slots: up to three receivers (None for an empty slot)."""

    def __init__(self, model, ip, seed, name, slots):
        self.model, self.ip = model, ip
        self.raw = pattern(seed * 10, 64)
        put_text(self.raw, 9, 16, name)
        self.slots = list(slots)


class Charger:
    def __init__(self, model, ip, seed, name, charge_mode):
        self.model, self.ip = model, ip
        self.raw = pattern(seed * 10, 64)
        put_text(self.raw, 0, 16, name)
        self.raw[24] = charge_mode


# --------------------------------------------------------------------------
# Records


def device_text(raw, width):
    """A name taken from a device: up to its first NUL, trailing spaces removed, NUL-padded."""
    raw = bytes(raw)
    if b"\0" in raw:
        raw = raw[:raw.index(b"\0")]
    raw = raw.rstrip(b" ")[:width]
    return raw + zeros(width - len(raw))


def receiver_head(r, index, sub_flag, version):
    """The 160-byte (version 3) or 80-byte (version 2) head."""
    c, m = r.common, r.model
    not_j10v = m != GNX_J10V
    h = u8(index) + u8(m) + ip_bytes(r.ip) + u8(r.destination) + u8(sub_flag) + zeros(8)  # 0..15
    h += device_text(c[8:24], 16)  # 16
    h += u8(c[2] if not_j10v else 0)  # 32 word sync
    h += u8(c[80]) + u8(c[81])  # 33, 34 antenna attenuations
    h += u8(c[5] if not_j10v else 0)  # 35 antenna DC out
    if version == 3:
        band = m not in (GNX_K20V, GNX_J10V, GNX_K30)
    else:
        band = m not in (GNX_K20V, GNX_J10V)
    h += u8(c[6] if band else 0)  # 36
    h += u8(1 if c[7] == 1 else 0)  # 37 delay adjust
    h += bytes(c[24:44]) if not_j10v else zeros(20)  # 38 alert-function setting
    block = m in (GNX_K20V, GNX_K30) if version == 3 else m == GNX_K20V
    h += u8(c[45] if block else 0)  # 58
    h += u8(c[47] if not_j10v else 0)  # 59
    if version == 2:
        return check(h + zeros(20), 80)
    if m == GNX_K30:
        h += zeros(32) if c[48] == 0xFF else device_text(c[48:80], 32)  # 60 Dante ID
        h += bytes([c[82], c[83], c[84], c[85], c[86], c[88], c[87], c[118]])  # 92..99
    else:
        h += zeros(40)
    return check(h + zeros(60), 160)


def rx_part(model, rx, tuner_name=""):
    b = text_field(tuner_name, 16)  # 0 TUNER_NAME, never filled by the engine
    b += u8(rx[12]) + u16((rx[13] << 8) | rx[14]) + u8(rx[15])  # 16 GP, 17 CH, 19 encryption
    b += device_text(rx[16:24], 8)  # 20 password
    b += u8(rx[24])  # 28 balanced output level
    b += u8(rx[40] if model == GNX_K20 else 0)  # 29
    b += u8(rx[41] if model in (GNX_K20, GNX_K20V, GNX_K30) else 0)  # 30 ground lift
    codec = model in (GNX_K20V, GNX_J10V, GNX_K30)
    b += u8(rx[43] if codec else 0) + u8(rx[44] if codec else 0)  # 31 codec, 32 band code
    b += u8(rx[45])  # 33 AF output
    b += u8(rx[46] if model == GNX_K30 else 0)  # 34 main out level
    return check(b + zeros(30), 65)


def tx_part(meta, rf_low_first=False):
    b = zeros(30) + u8(meta[9]) + zeros(33)  # 30 transmitter type
    b += device_text(meta[16:32], 16)  # 64 name
    b += u8(meta[42])  # 80 power save
    b += bytes([meta[41], meta[40]]) if rf_low_first else bytes([meta[40], meta[41]])  # 81 RF power
    b += u8(meta[0]) + u8(meta[7]) + u8(meta[4]) + u8(meta[11]) + u8(meta[5]) + u8(meta[6])  # 83..88
    b += u8((meta[8] >> 2) & 1)  # 89 internal SG
    b += u8(((meta[8] >> 1) & 1) | (((meta[15] >> 4) & 1) << 1))  # 90 lock
    b += u8(meta[8] & 1)  # 91 power switch state
    battery = (meta[15] >> 6) & 3
    b += u8(battery if battery in (1, 2) else 0)  # 92 battery display
    return check(b + zeros(36), 129)


def rm_part(rm):
    return check(u8(rm[2]) + zeros(63), 64)


def channel_block(r, ch, version=3):
    return check(rx_part(r.model, r.rx[ch]) + tx_part(r.meta[ch], rf_low_first=version == 2) + rm_part(r.rm[ch]),
                 258)


def gnx_record(r, index, sub_flag, version):
    rec = receiver_head(r, index, sub_flag, version) + channel_block(r, 0, version) + channel_block(r, 1, version)
    return check(rec, 676 if version == 3 else 596)


def zsn_record(u):
    return check(u8(u.model) + ip_bytes(u.ip) + device_text(u.raw[0:16], 16) + zeros(43), 64)


def zq_record(hub, index, slot_positions):
    r = hub.raw
    b = u8(index) + u8(hub.model) + ip_bytes(hub.ip) + u8(3) + bytes(slot_positions) + zeros(6)
    b += device_text(r[9:25], 16)  # 16 name
    b += bytes(r[2:9])  # 32..38
    b += bytes(r[25:45])  # 39 alert-function setting
    b += u8(r[45]) + u8(r[47])  # 59, 60
    return check(b + zeros(19), 80)


def qh_record(c):
    mode = c.raw[24] if c.raw[24] in (0, 1) else 255
    return check(u8(c.model) + ip_bytes(c.ip) + device_text(c.raw[0:16], 16) + u8(mode) + zeros(42), 64)


def page_record(name, lines=None):
    """lines: {line: (ip text, channel value)}."""
    lines = lines or {}
    b = b""
    for i in range(82):
        if i in lines:
            ip, ch = lines[i]
            b += zeros(1) + ip_bytes(ip) + u8(ch) + zeros(2)
        else:
            b += zeros(8)
    return check(b + text_field(name, 16) + zeros(96), 768)


def omit_record(ip):
    return check(ip_bytes(ip), 4)


def label_record(ip, channel, text):
    return check(zeros(1) + ip_bytes(ip) + u8(1 if channel == CH_2 else 0) + text_field(text, 16) + zeros(9), 31)


def convert_gnx2_to_gnx3(rec):
    """A version-2 receiver record in the version-3 layout."""
    assert len(rec) == 596
    head = bytes(rec[0:80]) + zeros(80)
    out = bytearray(head + rec[80:596])
    for block in (160, 418):
        power = block + 65 + 81
        out[power], out[power + 1] = out[power + 1], out[power]
    return check(bytes(out), 676)


# --------------------------------------------------------------------------
# Files


def gnf_header(version, n_gnx=0, n_zsn=0, n_page=0, n_omit=0, n_label=0, n_custom=0, n_common=4, n_zq=0, n_qh=0,
               version_bytes=None):
    if version_bytes is None:
        version_bytes = VERSION_GNF3 if version == 3 else VERSION_DEFAULT
    h = file_id("GNF3" if version == 3 else "GNF2")
    h += b"".join(u32(n) for n in (n_gnx, n_zsn, n_page, n_omit, n_label, n_custom, n_common, n_zq, n_qh))
    return check(h + zeros(8) + bytes(version_bytes), 64)


class Workspace:
    """Record bytes per section; counts follow the lists unless overridden."""

    def __init__(self, version=3):
        self.version = version
        self.gnx, self.zsn, self.page, self.omit, self.label = [], [], [], [], []
        self.custom, self.zq, self.qh = [], [], []
        self.common = default_common_parts()
        self.n_common = 4
        self.version_bytes = None

    def add_receiver(self, r, sub_flag=0):
        self.gnx.append(gnx_record(r, len(self.gnx), sub_flag, self.version))

    def index_of_gnx(self, ip):
        """Position of the first receiver record with that address; -1 for none."""
        raw = ip_bytes(ip)
        for i, rec in enumerate(self.gnx):
            if rec[2:6] == raw:
                return i
        return -1

    def add_hub(self, hub):
        """The mounted receivers first (SUB_FLAG 1), then the hub naming, for each, the first receiver
        record of its address (an earlier record of the same address wins over the one just added)."""
        positions = []
        for r in hub.slots[:3]:
            if r is None:
                positions.append(255)
            else:
                self.add_receiver(r, sub_flag=1)
                index = self.index_of_gnx(r.ip)
                positions.append(255 if index < 0 else index)
        positions += [255] * (3 - len(positions))
        self.zq.append(zq_record(hub, len(self.zq), positions))

    def header(self, **overrides):
        counts = dict(n_gnx=len(self.gnx), n_zsn=len(self.zsn), n_page=len(self.page), n_omit=len(self.omit),
                      n_label=len(self.label), n_custom=len(self.custom), n_common=self.n_common,
                      n_zq=len(self.zq), n_qh=len(self.qh) if self.version == 3 else 0)
        counts.update(overrides)
        return gnf_header(self.version, version_bytes=self.version_bytes, **counts)

    def image(self, **overrides):
        b = self.header(**overrides)
        for section in (self.gnx, self.zsn, self.page, self.omit, self.label, self.custom):
            b += b"".join(section)
        if self.n_common:
            b += common_section(self.common[:self.n_common])
        b += b"".join(self.zq)
        if self.version == 3:
            b += b"".join(self.qh)
        return b


def default_common_parts():
    return [common_shortcut(), common_gpch(), common_cpa_setting(), common_spa_setting()]


# --------------------------------------------------------------------------
# Sample contents (the C++ tests build the same through the device objects)


def sample_receivers():
    """The top-level receivers, in list order."""
    return [
        Receiver(GNX_K30, "192.168.1.10", 53, 1, "Rx Alpha", dante="dante-alpha", passwords=("pw1", "pw2"),
                 tx_names=("Tx A1", "Tx A2"), rf_power=((0x12, 0x34), (0x81, 0x02))),
        Receiver(GNX_K20, "10.0.0.2", 29, 2, "Rx Bravo K20 abc", passwords=("12345678", ""),
                 tx_names=("Tx B1 full name!", "")),
        Receiver(GNX_J10V, "10.0.0.3", 3, 3, "Rx J10V"),
        Receiver(GNX_K10, "10.0.0.4", 101, 4, "Rx K10", tx_names=("Tx D1", "Tx D2")),
    ]


def sample_hub():
    slot1 = Receiver(GNX_K20V, "10.0.2.11", 52, 5, "Slot One", passwords=("abc", "def"))
    slot3 = Receiver(GNX_K30, "10.0.2.13", 53, 6, "Slot Three", dante=None)
    return Hub(ZQ_10, "10.0.2.1", 8, "Hub Main", [slot1, None, slot3])


def sample_remote_unit():
    return RemoteUnit(ZSN_10, "10.0.1.1", 7, "Remote 1")


def sample_chargers():
    return [Charger(QH_HVM1, "10.0.3.1", 9, "Charger A", 2), Charger(QH_HVM1, "10.0.3.2", 10, "Charger B", 1)]


def sample_common_parts(member_codes=False):
    """The COMMON block of the full samples: shortcuts for receivers 0 and 3.  With member_codes, every
    location, destination and band code is a member of its enumeration (see member_code_cpa_body)."""
    body = member_code_cpa_body(packed=False) if member_codes else full_cpa_body(packed=False)
    bands = [(49, (192, 168, 0, 10)), (22, (10, 0, 0, 1))] if member_codes else [(7, (192, 168, 0, 10)),
                                                                                 (8, (10, 0, 0, 1))]
    return [
        common_shortcut(2, [(0, True, False, True), (3, False, True, True)]),
        common_gpch(6),
        common_cpa_setting(4, body),
        common_spa_setting(
            1,
            {"mode": 3, "repeat": 4, "interval": 0x0BCD, "sleep": True, "peak_hold": 9, "top_layer": 10,
             "data1": 11, "data2": 12},
            scans=[(5, "scan A", [(470000000, 10), (470125000, 11)]), (5, "S" * 32, [])],
            files=[(200, "file one", [(500000000, 250)])],
            bands=bands,
        ),
    ]


def full_workspace(version):
    w = Workspace(version)
    for r in sample_receivers():
        w.add_receiver(r)
    w.zsn.append(zsn_record(sample_remote_unit()))
    w.add_hub(sample_hub())
    if version == 3:
        w.qh = [qh_record(c) for c in sample_chargers()]
    w.page = [
        page_record("Stage Left", {0: ("192.168.1.10", CH_1), 5: ("10.0.0.2", CH_2), 81: ("10.0.2.13", CH_2)}),
        page_record("A very long page name!"),
    ]
    w.omit = [omit_record("10.0.9.9"), omit_record("255.255.255.0")]
    w.label = [label_record("192.168.1.10", CH_1, "Vocal"),
               label_record("192.168.1.10", CH_2, "Guitar label too long"),
               label_record("10.0.0.2", 0, "x")]
    w.custom = full_customs()
    w.common = sample_common_parts()
    return w


@output("gnf3_member_codes.gnf")
def _gnf3_member_codes():
    """The full workspace with member codes throughout its COMMON block."""
    w = full_workspace(3)
    w.common = sample_common_parts(member_codes=True)
    return w.image()


@output("gnf3_minimal.gnf")
def _gnf3_minimal():
    """A new workspace saved at once: the header and the default COMMON block."""
    return Workspace(3).image()


@output("gnf3_full.gnf")
def _gnf3_full():
    return full_workspace(3).image()


@output("gnf3_ncommon0.gnf")
def _gnf3_ncommon0():
    """N_COMMON 0: the hub section follows the CUSTOM records directly."""
    w = Workspace(3)
    w.n_common = 0
    w.custom = full_customs()[1:2]
    w.add_hub(sample_hub())
    return w.image()


@output("gnf3_ncommon2.gnf")
def _gnf3_ncommon2():
    """Two COMMON parts, then a hub: the channel-plan and spectrum parts are absent."""
    w = Workspace(3)
    w.common = sample_common_parts()
    w.n_common = 2
    w.add_hub(sample_hub())
    return w.image()


def shared_address_receiver():
    """A top-level receiver at the address of the sample hub's first slot."""
    return Receiver(GNX_K10, "10.0.2.11", 101, 7, "Top level")


@output("gnf3_hub_shared_address.gnf")
def _gnf3_hub_shared_address():
    """The hub's first slot names the earlier top-level record of its address, not its own record."""
    w = Workspace(3)
    w.add_receiver(shared_address_receiver())
    w.add_hub(sample_hub())
    assert w.zq[0][7:10] == bytes([0, 255, 2])
    return w.image()


@output("gnf2_full.gnf")
def _gnf2_full():
    return full_workspace(2).image()


@output("gnf2_full_as_gnf3.gnf")
def _gnf2_full_as_gnf3():
    """What converting gnf2_full.gnf gives: version-3 header, receivers converted, no chargers."""
    v2 = full_workspace(2)
    w = full_workspace(3)
    w.gnx = [convert_gnx2_to_gnx3(r) for r in v2.gnx]
    w.qh = []
    return w.image()


@output("gnf2_minimal.gnf")
def _gnf2_minimal():
    return Workspace(2).image()


@output("gnf3_noise.gnf")
def _gnf3_noise():
    """Two records of every kind whose every byte, reserved ones too, is a pattern byte: a reader
    keeps records whole, so the file must come back byte for byte."""
    w = Workspace(3)
    sizes = {"gnx": 676, "zsn": 64, "page": 768, "omit": 4, "label": 31, "zq": 80, "qh": 64}
    for seed, (section, size) in enumerate(sizes.items()):
        setattr(w, section, [bytes(pattern(100 + 2 * seed + k, size)) for k in range(2)])
    w.custom = full_customs()
    w.common = sample_common_parts()
    return w.image()
