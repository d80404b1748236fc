"""Every Windows program of the kit imports only Windows' known DLLs, and loads no DLL
planted beside it.

A Windows package extracts its programs into the user's temporary folder, where anyone
may have left a DLL. Windows looks for a DLL a program imports in the program's own
folder first, before the program can restrict the search, unless the DLL is one of the
known DLLs, which are always taken from the system folder. So a program imports only
those, and loads any other DLL from the system folder once the search is restricted.

usage: known_dlls_test.py imports --objdump OBJDUMP NAME=PROGRAM...
       known_dlls_test.py planted --session FILE --tools32 DIR --tools64 DIR NAME=PROGRAM...

imports: each program's import table (objdump -p) names only known DLLs.
planted: under Wine, a DLL that leaves a marker when loaded (tools/planted.dll) is put
beside each program under every name of a DLL that is no known DLL and that the
programs name (imports, and the names they load by, found in their files), and each
program is run from there, with Wine loading those DLLs as Windows does (the file found
by the search before its own), until its first window shows: no marker may appear. A
program that loads DLLs by name with the default search (tools/dll_search_probe.exe)
is run the same way first and must leave a marker for every name, so that an absence
means something.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# Windows 7's known DLLs (the values of HKLM\SYSTEM\CurrentControlSet\Control\Session
# Manager\KnownDLLs there), and ntdll.dll, which the system maps into every process
# before anything else. Later versions of Windows only add to the list.
KNOWN_DLLS = {
    "advapi32.dll", "clbcatq.dll", "comdlg32.dll", "difxapi.dll", "gdi32.dll",
    "iertutil.dll", "imagehlp.dll", "imm32.dll", "kernel32.dll", "lpk.dll", "msctf.dll",
    "msvcrt.dll", "normaliz.dll", "nsi.dll", "ole32.dll", "oleaut32.dll", "psapi.dll",
    "rpcrt4.dll", "sechost.dll", "setupapi.dll", "shell32.dll", "shlwapi.dll",
    "urlmon.dll", "user32.dll", "usp10.dll", "wininet.dll", "wldap32.dll", "ws2_32.dll",
    "ntdll.dll",
}

SKIPPED = 77


def programs(rows):
    table = []
    for row in rows:
        name, _, path = row.partition("=")
        if not path:
            sys.exit("a program is NAME=PATH, not %r" % row)
        table.append((name, path))
    return table


def imports(objdump, program):
    text = subprocess.run([objdump, "-p", program], capture_output=True, text=True,
                          check=True).stdout
    return [m.group(1).lower() for m in re.finditer(r"DLL Name: (\S+)", text)]


def check_imports(args):
    failures = []
    for name, program in programs(args.programs):
        if not os.path.isfile(program):
            failures.append("%s: %s is missing" % (name, program))
            continue
        found = imports(args.objdump, program)
        if not found:
            failures.append("%s: no import table read from %s" % (name, program))
        unknown = sorted(set(found) - KNOWN_DLLS)
        if unknown:
            failures.append("%s imports %s, which are no known DLLs: load them from the "
                            "system folder at run time" % (name, ", ".join(unknown)))
        print("%s: imports %s" % (name, ", ".join(found)))
    return failures


DLL_NAME = rb"[A-Za-z0-9_$-][A-Za-z0-9_.$-]{0,63}\.[dD][lL][lL]"
WIDE_DLL_NAME = rb"(?:[A-Za-z0-9_.$-]\x00){1,64}\.\x00[dD]\x00[lL]\x00[lL]\x00"


def named_dlls(objdump, program):
    """The DLL names a program imports or holds as text (8-bit or UTF-16), in lower case."""
    with open(program, "rb") as f:
        data = f.read()
    names = set(imports(objdump, program))
    names |= {m.group(0).decode("ascii").lower() for m in re.finditer(DLL_NAME, data)}
    for m in re.finditer(WIDE_DLL_NAME, data):
        text = m.group(0).decode("utf-16-le").lower()
        # Right after the last letter of an 8-bit text, whose NUL makes it look wide.
        if m.start() > 0 and data[m.start() - 1] != 0:
            text = text[1:]
        names.add(text)
    return names


def wait_for_window(display_env, process, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                str(process.pid), "--name", "."], env=display_env,
                               capture_output=True, text=True).stdout.split()
        if found:
            return True
        if process.poll() is not None:
            return False
        time.sleep(0.3)
    return False


def markers(folder):
    return sorted(n[:-len(".ran")] for n in os.listdir(folder) if n.endswith(".ran"))


def run_planted(args):
    import driver
    bits_of = {}
    table = programs(args.programs)
    for _, program in table:
        bits_of[program] = 64 if driver.is_64bit(program) else 32
    driver.skip_unless_ready(args.session, min(bits_of.values()))
    session = driver.load_session(args.session)
    runner = driver.WineRunner(session)
    base_env = driver.wine_environment(os.environ, session["prefix"], session["display"])
    # The DLLs the tests keep Wine from loading at all stay out of it.
    disabled = {"mscoree.dll", "mshtml.dll"}
    names = set()
    for _, program in table:
        names |= named_dlls(args.objdump, program)
    names = sorted(names - KNOWN_DLLS - disabled)
    print("planted: " + ", ".join(names))
    if not names:
        print("no program names a DLL that is no known DLL")
        return []
    env = dict(base_env, WINEDLLOVERRIDES=base_env["WINEDLLOVERRIDES"] + ";" +
               ",".join(n[:-len(".dll")] for n in names) + "=n,b")
    display_env = dict(os.environ, DISPLAY=session["display"])
    failures = []
    for name, program in table:
        tools = args.tools64 if bits_of[program] == 64 else args.tools32
        folder = tempfile.mkdtemp(prefix="quom-planted-")
        try:
            for dll in names:
                shutil.copy(os.path.join(tools, "planted.dll"), os.path.join(folder, dll))
            probe = os.path.join(folder, "dll_search_probe.exe")
            shutil.copy(os.path.join(tools, "dll_search_probe.exe"), probe)
            subprocess.run([runner.loader_for(probe), probe, *names], cwd=folder, env=env,
                           stdin=subprocess.DEVNULL, capture_output=True,
                           timeout=runner.run_timeout)
            missed = sorted(set(names) - set(markers(folder)))
            if missed:
                failures.append("%s: a program with the default search did not load the "
                                "planted %s, so their absence shows nothing"
                                % (name, ", ".join(missed)))
                continue
            for marker in os.listdir(folder):
                if marker.endswith(".ran"):
                    os.remove(os.path.join(folder, marker))
            copy = os.path.join(folder, os.path.basename(program))
            shutil.copy(program, copy)
            process = subprocess.Popen([runner.loader_for(copy), copy], cwd=folder, env=env,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            try:
                shown = wait_for_window(display_env, process, runner.window_timeout)
            finally:
                if process.poll() is None:
                    process.kill()
                process.wait()
            loaded = markers(folder)
            if loaded:
                failures.append("%s loaded the DLL(s) planted beside it: %s"
                                % (name, ", ".join(loaded)))
            elif not shown:
                failures.append("%s showed no window (status %s)" % (name, process.returncode))
            else:
                print("%s: loaded none of them" % name)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["imports", "planted"])
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--session")
    parser.add_argument("--tools32")
    parser.add_argument("--tools64")
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    failures = check_imports(args) if args.mode == "imports" else run_planted(args)
    for failure in failures:
        print("FAIL: " + failure)
    if failures:
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
