"""Runs a Windows console test program (GoogleTest) under Wine in the session's prefix,
its output passed through and its exit status kept.

usage: unit_test.py --session FILE [--planted-link LINK TARGET] PROGRAM.exe [arguments]

A program under Wine cannot make a link (Wine has no CreateSymbolicLinkW), but it sees
the POSIX links of the file system: --planted-link makes LINK a fresh link to TARGET (a
file made if missing, in a folder made if missing) before the run, and hands the
program LINK's Windows path in QUOM_PLANTED_LINK.
"""

import argparse
import os
import shutil
import subprocess
import sys

import driver


def plant_link(link, target):
    """A fresh link at link to target, alone in its folder; its Windows path."""
    shutil.rmtree(os.path.dirname(link), ignore_errors=True)
    os.makedirs(os.path.dirname(link))
    os.makedirs(os.path.dirname(target), exist_ok=True)
    open(target, "a").close()
    os.symlink(target, link)
    return driver.native_path(link)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--session", required=True)
    parser.add_argument("--planted-link", nargs=2, metavar=("LINK", "TARGET"))
    parser.add_argument("program")
    args, rest = parser.parse_known_args()
    bits = 64 if driver.is_64bit(args.program) else 32
    driver.skip_unless_ready(args.session, bits)
    session = driver.load_session(args.session)
    runner = driver.WineRunner(session, slow=bits == 32)
    env = dict(runner.environment(os.environ), WINEDEBUG="-all")
    if args.planted_link:
        env["QUOM_PLANTED_LINK"] = plant_link(*args.planted_link)
    r = subprocess.run([runner.loader_for(args.program), args.program, *rest], env=env,
                       stdin=subprocess.DEVNULL, timeout=runner.run_timeout)
    sys.exit(r.returncode)


if __name__ == "__main__":
    main()
