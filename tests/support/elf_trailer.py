"""The tests' own reader and writer of the texts after a Linux program.

The trailer: "QUILLTX1", the entries (u8 name length, name, u32 data length,
data), u32 entry count, u32 trailer size (both magics included), "QUILLEND";
integers little-endian.
"""
import struct

START, END = b"QUILLTX1", b"QUILLEND"


def split(data):
    """(program bytes, [(name, data)]) of a file; without a trailer (data, None)."""
    if not data.endswith(END):
        return data, None
    count, size = struct.unpack_from("<II", data, len(data) - 16)
    start = len(data) - size
    if data[start:start + 8] != START:
        raise ValueError("the trailer does not begin with its start magic")
    at, footer, entries = start + 8, len(data) - 16, []
    while at < footer:
        n = data[at]
        name = data[at + 1:at + 1 + n].decode("ascii")
        (length,) = struct.unpack_from("<I", data, at + 1 + n)
        at += 1 + n + 4
        entries.append((name, data[at:at + length]))
        at += length
    if at != footer or len(entries) != count:
        raise ValueError("the entries and the footer disagree")
    return data[:start], entries


def join(program, entries):
    """`program` followed by a trailer holding `entries` [(name, bytes)]."""
    body = START
    for name, data in entries:
        body += bytes([len(name)]) + name.encode("ascii") + struct.pack("<I", len(data)) + data
    return program + body + struct.pack("<II", len(entries), len(body) + 16) + END
