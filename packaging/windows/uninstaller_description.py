#!/usr/bin/env python3
"""Gives the uninstaller its own file description.

NSIS writes one version information for the installer and its uninstaller,
so Explorer would name Uninstall.exe "Инсталиране на Зорвадин".  makensis
runs this on the uninstaller it has just made (!uninstfinalize), before it
is signed: the description's text is written over in place (the new text is
not longer, and the rest of its room is filled with NULs, where a string
ends anyway), and NSIS's checksum of the file, which its integrity check
compares at every start, is written anew.

    uninstaller_description.py UNINSTALLER OLD_TEXT NEW_TEXT
"""

import struct
import sys
import zlib

# NSIS's first header: flags, the signature 0xDEADBEEF, "NullsoftInst",
# the length of the header and the length of all that follows from the
# first header on (the checksum, the last 4 bytes, included).  It starts at
# a multiple of 512 bytes.
SIGNATURE = struct.pack("<I", 0xDEADBEEF) + b"NullsoftInst"
HEADERS = 512


def first_header(data):
    for offset in range(0, len(data), 512):
        if data[offset + 4 : offset + 20] == SIGNATURE:
            return offset
    raise SystemExit("uninstaller_description.py: no NSIS header in the uninstaller")


def checksum_span(data):
    offset = first_header(data)
    (following,) = struct.unpack_from("<I", data, offset + 24)
    end = offset + following - 4
    if end + 4 > len(data):
        raise SystemExit("uninstaller_description.py: the NSIS header gives a length beyond the file")
    return end


def main():
    path, old, new = sys.argv[1:4]
    old_bytes = ("FileDescription\0".encode("utf-16-le"), old.encode("utf-16-le"))
    new_text = new.encode("utf-16-le")
    if len(new_text) > len(old_bytes[1]):
        raise SystemExit("uninstaller_description.py: the new description is longer than the old one")
    with open(path, "rb") as file:
        data = bytearray(file.read())
    end = checksum_span(data)
    (stored,) = struct.unpack_from("<I", data, end)
    # The checksum is CRC-32 from the end of the PE headers' first 512
    # bytes (which signing changes) up to itself: checked here first, so
    # that a different layout is never written over blindly.
    if zlib.crc32(data[HEADERS:end]) & 0xFFFFFFFF != stored:
        raise SystemExit("uninstaller_description.py: the uninstaller's checksum is not the one expected")
    name = data.find(old_bytes[0])
    if name < 0:
        raise SystemExit("uninstaller_description.py: no FileDescription in the uninstaller")
    # The value follows the key's NUL, aligned to 4 bytes.
    value = name + len(old_bytes[0])
    value += (-value) % 4
    if data[value : value + len(old_bytes[1])] != old_bytes[1]:
        raise SystemExit(f"uninstaller_description.py: the uninstaller's description is not \"{old}\"")
    data[value : value + len(old_bytes[1])] = new_text + b"\0" * (len(old_bytes[1]) - len(new_text))
    struct.pack_into("<I", data, end, zlib.crc32(data[HEADERS:end]) & 0xFFFFFFFF)
    with open(path, "wb") as file:
        file.write(data)


if __name__ == "__main__":
    main()
