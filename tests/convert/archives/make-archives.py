#!/usr/bin/env python3
"""Makes the archive fixtures of archive_test.cc and the archive fuzzer's corpus.

jlha makes the LZH compressed data; the headers around it are written here, so that each level,
attribute byte and OS id can be had, with their check sums computed again. Zip archives are
written whole here over zlib. Run from anywhere; it writes beside itself and into
fuzz/corpus/archive:
    tests/convert/archives/make-archives.py
"""
import os
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# Neutral contents: .cnf-style lines, and bytes that repeat so that every method packs them.
CNF = b"#0 a.cel\r\n#1 b.cel\r\n#2 c.cel\r\n" * 4
CEL = bytes(range(256)) * 2
TEXT = b"line\r\n" * 20

DOS_TIME = 0x5A954604  # 2025-04-20 08:48:08 as MS-DOS date and time
UNIX_TIME = 1745138888


def crc16(data):
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def jlha_packed(data, method):
    """The data and CRC-16 jlha gives for method ("lh0", "lh5", "lh6", "lh7")."""
    option = {"lh0": "z", "lh5": "o5", "lh6": "o6", "lh7": "o7"}[method]
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "f"), "wb") as f:
            f.write(data)
        subprocess.run(["jlha", "c2q" + option, "out.lzh", "f"], cwd=work, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(work, "out.lzh"), "rb") as f:
            archive = f.read()
    # One level 2 header: its size, the method, the packed and unpacked sizes, CRC at 21.
    size = struct.unpack_from("<H", archive, 0)[0]
    got = archive[2:7]
    packed_length, length = struct.unpack_from("<II", archive, 7)
    assert got == b"-" + method.encode() + b"-", (method, got)
    assert length == len(data)
    crc = struct.unpack_from("<H", archive, 21)[0]
    assert crc == crc16(data)
    return archive[size:size + packed_length], crc


class Lzh:
    """An entry: its path as parts, method, packed data and CRC of what it unpacks to."""

    def __init__(self, parts, data, method="lh5", os_id=b"M", folder=False, crc=None):
        self.parts = parts
        self.os_id = os_id
        self.length = len(data)
        if folder:
            self.method, self.packed, self.crc = b"-lhd-", b"", 0
        else:
            self.method = b"-" + method.encode() + b"-"
            if method in ("lh0", "lh5", "lh6", "lh7"):
                self.packed, self.crc = jlha_packed(data, method)
            else:
                self.packed, self.crc = data, crc16(data)
        if crc is not None:
            self.crc = crc


def level0(entry, attribute):
    name = b"\\".join(entry.parts)
    body = (entry.method + struct.pack("<IIIBBB", len(entry.packed), entry.length, DOS_TIME, attribute, 0,
                                       len(name)) + name + struct.pack("<H", entry.crc) + entry.os_id)
    return bytes([len(body), sum(body) & 0xFF]) + body + entry.packed


def chain(headers, width):
    """Extended headers, each preceded by its size; a size of 0 ends them."""
    out = b""
    for header in headers:
        out += struct.pack("<H" if width == 2 else "<I", len(header) + width) + header
    return out + bytes(width)


def level1(entry, attribute):
    folder = b"\xff".join(entry.parts if entry.method == b"-lhd-" else entry.parts[:-1])
    name = b"" if entry.method == b"-lhd-" else entry.parts[-1]
    exts = [b"\x02" + folder + b"\xff"] if folder else []
    ext_bytes = chain(exts, 2)
    # The base header ends with the size of the first extended header, which chain() begins with.
    base_ext = ext_bytes[:2]
    body = (entry.method + struct.pack("<IIIBBB", len(entry.packed) + len(ext_bytes) - 2, entry.length,
                                       DOS_TIME, attribute, 1, len(name)) + name +
            struct.pack("<H", entry.crc) + entry.os_id + base_ext)
    return bytes([len(body), sum(body) & 0xFF]) + body + ext_bytes[2:] + entry.packed


def level2(entry, attribute):
    folder = b"\xff".join(entry.parts if entry.method == b"-lhd-" else entry.parts[:-1])
    exts = [b"\x00\x00\x00"]  # the header's CRC, filled in below
    if entry.method != b"-lhd-":
        exts.append(b"\x01" + entry.parts[-1])
    if folder:
        exts.append(b"\x02" + folder + b"\xff")
    ext_bytes = chain(exts, 2)
    size = 24 + len(ext_bytes)
    assert size & 0xFF != 0, "a level 2 header whose size ends in a 0 byte reads as the end"
    header = bytearray(struct.pack("<H", size) + entry.method +
                       struct.pack("<IIIBBHB", len(entry.packed), entry.length, UNIX_TIME, attribute, 2,
                                   entry.crc, entry.os_id[0]) + ext_bytes)
    struct.pack_into("<H", header, 27, crc16(header))
    return bytes(header) + entry.packed


def level3(entry, attribute):
    folder = b"\xff".join(entry.parts[:-1])
    exts = [b"\x00\x00\x00", b"\x01" + entry.parts[-1]]
    if folder:
        exts.append(b"\x02" + folder + b"\xff")
    ext_bytes = chain(exts, 4)
    size = 28 + len(ext_bytes)
    header = bytearray(struct.pack("<H", 4) + entry.method +
                       struct.pack("<IIIBBHBI", len(entry.packed), entry.length, UNIX_TIME, attribute, 3,
                                   entry.crc, entry.os_id[0], size) + ext_bytes)
    struct.pack_into("<H", header, 33, crc16(header))
    return bytes(header) + entry.packed


LEVELS = {0: level0, 1: level1, 2: level2, 3: level3}


def lzh(entries, level, attribute=0x20):
    return b"".join(LEVELS[level](entry, attribute) for entry in entries) + b"\x00"


def zip_archive(entries, comment=b""):
    """entries: dicts of name, data, and optionally method, flags, made_by (0 MS-DOS, 3 Unix),
    zip64, descriptor ("signed" or "bare"), packed (the data as stored)."""
    local = b""
    central = b""
    for e in entries:
        data = e.get("data", b"")
        method = e.get("method", 8 if data else 0)
        if "packed" in e:
            packed = e["packed"]
        elif method == 8:
            packer = zlib.compressobj(9, zlib.DEFLATED, -15)
            packed = packer.compress(data) + packer.flush()
        else:
            packed = data
        crc = zlib.crc32(data)
        flags = e.get("flags", 0)
        descriptor = e.get("descriptor")
        if descriptor:
            flags |= 0x08
        offset = len(local)
        zip64 = e.get("zip64", False)
        sizes = (0xFFFFFFFF, 0xFFFFFFFF) if zip64 else (len(packed), len(data))
        local_extra = struct.pack("<HHQQ", 1, 16, len(data), len(packed)) if zip64 else b""
        local_crc, local_sizes = (0, (0, 0)) if descriptor else (crc, sizes)
        version = 45 if zip64 else 20
        local += (b"PK\x03\x04" + struct.pack("<HHHII", version, flags, method, DOS_TIME, local_crc) +
                  struct.pack("<IIHH", *local_sizes, len(e["name"]), len(local_extra)) + e["name"] + local_extra +
                  packed)
        if descriptor == "signed":
            local += b"PK\x07\x08" + struct.pack("<III", crc, len(packed), len(data))
        elif descriptor == "bare":
            local += struct.pack("<III", crc, len(packed), len(data))
        central_extra = (struct.pack("<HHQQQ", 1, 24, len(data), len(packed), offset) if zip64 else b"")
        made_by = e.get("made_by", 3) << 8 | version
        central += (b"PK\x01\x02" + struct.pack("<HHHHII", made_by, version, flags, method, DOS_TIME, crc) +
                    struct.pack("<IIHHHHHI", *sizes, len(e["name"]), len(central_extra), 0, 0, 0,
                                (0o100644 << 16) if not e["name"].endswith(b"/") else (0o40755 << 16)) +
                    struct.pack("<I", 0xFFFFFFFF if zip64 else offset) + e["name"] + central_extra)
    end = b""
    if any(e.get("zip64") for e in entries):
        zip64_end = len(local) + len(central)
        end += (b"PK\x06\x06" + struct.pack("<QHHIIQQQQ", 44, 45, 45, 0, 0, len(entries), len(entries),
                                            len(central), len(local)))
        end += b"PK\x06\x07" + struct.pack("<IQI", 0, zip64_end, 1)
        end += b"PK\x05\x06" + struct.pack("<HHHHIIH", 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, len(comment))
    else:
        end += b"PK\x05\x06" + struct.pack("<HHHHIIH", 0, 0, len(entries), len(entries), len(central), len(local),
                                          len(comment))
    return local + central + end + comment


SO = b"\x83\x5c"  # a katakana whose second byte is "\"
HYOU = b"\x95\x5c"  # a kanji whose second byte is "\"
A = b"\x82\xa0"  # a hiragana


def main():
    fixtures = {}
    for level in (0, 1, 2):
        for attribute in (0x00, 0x20):
            fixtures[f"level{level}-attr{attribute:02x}.lzh"] = lzh([
                Lzh([b"a.cnf"], CNF, "lh5", b"M"),
                Lzh([b"sub", b"b.cel"], CEL, "lh6", b"U"),
                Lzh([b"c.cel"], CEL, "lh7", b"w"),
                Lzh([b"d.txt"], TEXT, "lh0", b"M"),
            ], level, attribute)
    fixtures["level3.lzh"] = lzh([Lzh([b"sub", b"a.cnf"], CNF, "lh5", b"U")], 3)
    fixtures["folders.lzh"] = (level1(Lzh([b"top"], b"", folder=True, os_id=b"w"), 0x10) +
                               level2(Lzh([b"top", b"sub"], b"", folder=True, os_id=b"U"), 0x10) +
                               level2(Lzh([b"top", b"sub", b"a.cnf"], CNF, "lh5"), 0x20) + b"\x00")
    for level in (0, 1, 2):
        fixtures[f"sjis-level{level}.lzh"] = lzh([
            Lzh([SO, HYOU + b".cnf"], CNF, "lh5", b"M"),
            Lzh([SO, A + b".cel"], CEL, "lh5", b"M"),
            Lzh([b"x" + SO + b".cel"], TEXT, "lh0", b"w"),
        ], level)
    fixtures["bad-crc.lzh"] = lzh([Lzh([b"a.cnf"], CNF, "lh5", crc=crc16(CNF) ^ 1)], 2)
    whole = lzh([Lzh([b"a.cnf"], CNF, "lh0"), Lzh([b"b.cel"], CEL, "lh5")], 1)
    fixtures["truncated.lzh"] = whole[:len(whole) - 10]
    fixtures["unread-method.lzh"] = lzh([Lzh([b"a.cnf"], CNF, "lh0"), Lzh([b"b.cel"], CEL, "lh3")], 2)

    fixtures["stored.zip"] = zip_archive([
        {"name": b"sub/", "data": b""},
        {"name": b"sub/a.cnf", "data": CNF, "method": 0},
        {"name": b"b.cel", "data": CEL, "method": 0},
    ])
    fixtures["deflate.zip"] = zip_archive([
        {"name": b"a.cnf", "data": CNF},
        {"name": b"sub/b.cel", "data": CEL},
        {"name": b"empty.txt", "data": b""},
    ])
    fixtures["zip64.zip"] = zip_archive([
        {"name": b"a.cnf", "data": CNF, "zip64": True},
        {"name": b"b.cel", "data": CEL, "method": 0, "zip64": True},
    ])
    fixtures["descriptor.zip"] = zip_archive([
        {"name": b"a.cnf", "data": CNF, "descriptor": "signed"},
        {"name": b"b.cel", "data": CEL, "descriptor": "bare"},
    ])
    fixtures["sjis.zip"] = zip_archive([
        {"name": SO + b"/" + HYOU + b".cnf", "data": CNF},
        {"name": SO + b"/" + A + b".cel", "data": CEL},
    ])
    # The UTF-8 flag set over names that are Shift-JIS all the same, as some tools write them.
    fixtures["sjis-utf8-flag.zip"] = zip_archive([
        {"name": HYOU + b".cnf", "data": CNF, "flags": 0x800, "made_by": 0},
        {"name": A + b".cel", "data": CEL, "flags": 0x800, "made_by": 0},
    ])
    # Paths kept as stored but for empty parts: nothing is written from an archive.
    fixtures["odd-paths.zip"] = zip_archive([
        {"name": b"/top.cnf", "data": CNF},
        {"name": b"../up.cel", "data": TEXT},
        {"name": b"a//b.cel", "data": TEXT},
        {"name": b"a\\b.cel", "data": TEXT},
    ])
    fixtures["imploded.zip"] = zip_archive([
        {"name": b"a.cnf", "data": CNF},
        {"name": b"b.cel", "data": CEL, "method": 6, "packed": b"\x0b\x02\x18\x25\x16\x07"},
    ])

    # For the fuzzer alone, one entry of each other method lhasa decodes, over data packed for
    # another, so that it starts inside each decoder.
    packed, crc = jlha_packed(CNF, "lh5")
    seeds = {}
    for method in ("lh1", "lh4", "lhx", "lzs", "lz5", "pm1", "pm2"):
        entry = Lzh([b"a.cnf"], b"", "lh0")
        entry.method, entry.packed, entry.length, entry.crc = b"-" + method.encode() + b"-", packed, len(CNF), crc
        seeds[f"method-{method}.lzh"] = lzh([entry], 2)

    corpus = os.path.join(HERE, "..", "..", "..", "fuzz", "corpus", "archive")
    for folder, files in ((HERE, fixtures), (corpus, fixtures | seeds)):
        for name, data in sorted(files.items()):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
