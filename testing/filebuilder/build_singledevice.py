"""Single-device setting files for the tests: receivers in the current form
("SGNX2", 676-byte record) and the old form ("SGNX", 596-byte record), a
transmitter ("SGNZ", 129-byte record) and a hub ("SZQ", 80-byte record).
The records are those of the workspace samples (build_workspace.py).

Loaded by build_files.py; every sample is registered with @output.
"""

from build_files import check, custom_block, file_id, full_customs, output, text_field, u32, zeros
from build_workspace import (VERSION_DEFAULT, channel_block, convert_gnx2_to_gnx3, gnx_record, sample_hub,
                             sample_receivers, zq_record)


def single_header(file_id_text, n_custom=0, count=1, version=VERSION_DEFAULT, reserved=None):
    h = file_id(file_id_text) + u32(count) + u32(n_custom)
    h += bytes(reserved) if reserved is not None else zeros(36)
    return check(h + bytes(version), 64)


def sample_receiver_record(version):
    """The first sample receiver, with tuner names as another writer fills them."""
    rec = bytearray(gnx_record(sample_receivers()[0], 0, 0, version))
    head = 160 if version == 3 else 80
    for ch, name in enumerate(("Tuner A", "Tuner B full 16!")):
        rec[head + 258 * ch:head + 258 * ch + 16] = text_field(name, 16)
    return bytes(rec)


def two_customs():
    return full_customs()[:2]


@output("sgnx2_plain.sgnx")
def _sgnx2_plain():
    """The current receiver form without custom blocks: 740 bytes."""
    return check(single_header("SGNX2") + sample_receiver_record(3), 740)


@output("sgnx2_customs.sgnx")
def _sgnx2_customs():
    return single_header("SGNX2", 3) + sample_receiver_record(3) + b"".join(full_customs())


@output("sgnx2_empty_custom.sgnx")
def _sgnx2_empty_custom():
    """One empty custom block: 996 bytes."""
    return check(single_header("SGNX2", 1) + sample_receiver_record(3) + custom_block(), 996)


# The old form as an older program left it: its own version bytes and a
# non-zero reserved byte, both of which the conversion keeps.
OLD_VERSION = bytes([0x05, 0x00, 0x02, 0x07])
OLD_RESERVED = zeros(35) + bytes([0x5A])


@output("sgnx_old_customs.sgnx")
def _sgnx_old():
    return (single_header("SGNX", 2, version=OLD_VERSION, reserved=OLD_RESERVED) + sample_receiver_record(2)
            + b"".join(two_customs()))


@output("sgnx_old_customs_as_sgnx2.sgnx")
def _sgnx_old_converted():
    """What converting sgnx_old_customs.sgnx gives: the old header with the current ID."""
    return (single_header("SGNX2", 2, version=OLD_VERSION, reserved=OLD_RESERVED)
            + convert_gnx2_to_gnx3(sample_receiver_record(2)) + b"".join(two_customs()))


@output("sgnx2_ngnx2.sgnx")
def _sgnx2_ngnx2():
    return single_header("SGNX2", 0, count=2) + sample_receiver_record(3)


@output("sgnz.sgnz")
def _sgnz():
    """The transmitter part of the first sample receiver's channel 1: 193 bytes."""
    tx = channel_block(sample_receivers()[0], 0)[65:194]
    return check(single_header("SGNZ") + tx, 193)


@output("szq.szq")
def _szq():
    """The sample hub's record: 144 bytes."""
    return check(single_header("SZQ") + zq_record(sample_hub(), 0, [4, 255, 5]), 144)
