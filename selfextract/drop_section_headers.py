"""Drops the section header table (and what follows the last loaded byte) from a linked
64-bit little-endian ELF program: the loader reads program headers only, and the table
with the section names takes some 2 KiB of a stub whose length is fixed.

usage: drop_section_headers.py PROGRAM
"""

import struct
import sys


def main(path):
    with open(path, "rb") as f:
        data = bytearray(f.read())
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        sys.exit("%s: not a 64-bit little-endian ELF file" % path)
    phoff, = struct.unpack_from("<Q", data, 0x20)
    phentsize, phnum = struct.unpack_from("<HH", data, 0x36)
    end = phoff + phentsize * phnum
    for i in range(phnum):
        _, _, offset, _, _, filesz = struct.unpack_from("<IIQQQQ", data, phoff + i * phentsize)
        end = max(end, offset + filesz)
    struct.pack_into("<Q", data, 0x28, 0)        # e_shoff
    struct.pack_into("<HHH", data, 0x3A, 0, 0, 0)  # e_shentsize, e_shnum, e_shstrndx
    with open(path, "wb") as f:
        f.write(data[:end])


if __name__ == "__main__":
    main(sys.argv[1])
