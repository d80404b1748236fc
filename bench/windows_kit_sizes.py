#!/usr/bin/env python3
"""The Windows kit's figures: each shipped program's size and the DLLs it imports, and
the kit package's size with its largest entries.

    python3 bench/windows_kit_sizes.py [BUILD_DIR]

BUILD_DIR (default build/default) holds the shipped 32-bit programs in windows/i686/
and the kit package quom-kit.exe (`cmake --build BUILD_DIR --target
kit_package_windows`). The imports are read with mingw-w64's objdump.
"""

import os
import re
import shutil
import subprocess
import sys
import zipfile

PROGRAMS = ["quom.exe", "run.exe", "comp.exe", "help.exe", "tovo-win32.exe"]


def imports(objdump, program):
    text = subprocess.run([objdump, "-p", program], capture_output=True, text=True,
                          check=True).stdout
    return [m.group(1) for m in re.finditer(r"DLL Name: (\S+)", text)]


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/default")
    objdump = shutil.which("i686-w64-mingw32-objdump") or shutil.which("x86_64-w64-mingw32-objdump")
    if objdump is None:
        sys.exit("no mingw-w64 objdump (binutils-mingw-w64-i686)")
    for name in PROGRAMS:
        program = os.path.join(build, "windows", "i686", name)
        if not os.path.isfile(program):
            print("%-15s not built" % name)
            continue
        print("%-15s %10s bytes  imports %s" % (name, format(os.path.getsize(program), ","),
                                                 ", ".join(imports(objdump, program))))
    package = os.path.join(build, "quom-kit.exe")
    if not os.path.isfile(package):
        print("quom-kit.exe    not built (cmake --build %s --target kit_package_windows)" % build)
        return
    with zipfile.ZipFile(package) as archive:
        entries = archive.infolist()
    print("quom-kit.exe    %10s bytes, %d entries" % (format(os.path.getsize(package), ","),
                                                    len(entries)))
    for entry in sorted(entries, key=lambda e: -e.compress_size)[:6]:
        print("  %-28s %10s bytes, %10s packed" % (entry.filename, format(entry.file_size, ","),
                                                    format(entry.compress_size, ",")))


if __name__ == "__main__":
    main()
