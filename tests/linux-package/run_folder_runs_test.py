#!/usr/bin/env python3
"""Runs of a Linux package that extracts into the temporary folder leave nothing there:
a package made by comp.exe is run with a temporary folder of the test's own (TMPDIR) on
an Xvfb display, its stub extracts it into a folder of the run's own and starts the
player, and the player removes that folder when it ends, however it ends. A folder that
a killed player, or a program the player started, kept is removed by the next run;
nothing else in the temporary folder is touched.

    run_folder_runs_test.py BUILD_DIR

Fails, saying so, where Xvfb or xdotool is missing (scripts/setup-debian.sh)."""
import fcntl
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

BUILD = None
SLEEP_SECONDS = 3  # how long the program the second button starts outlives the player


def setUpModule():
    global WORK, PACKAGE, DISPLAY, XVFB
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            raise RuntimeError(tool + " missing (scripts/setup-debian.sh installs it)")
    WORK = tempfile.mkdtemp(prefix="run-folder-runs-")
    read, write = os.pipe()
    XVFB = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "800x600x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=[write],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        DISPLAY = ":" + f.readline().strip()
    pages = os.path.join(WORK, "pages")
    os.mkdir(pages)
    subprocess.run([os.path.join(BUILD, "tests/linux-package/run_folder_pages"), pages,
                    str(SLEEP_SECONDS)], check=True)
    PACKAGE = os.path.join(WORK, "show.run")
    subprocess.run([os.path.join(BUILD, "kit/compiler/comp.exe"), "--pages", pages, "--first",
                    "first.qmx", "-o", PACKAGE], check=True, stdout=subprocess.DEVNULL,
                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))


def tearDownModule():
    XVFB.terminate()
    XVFB.wait()
    shutil.rmtree(WORK, ignore_errors=True)


def wait_for(condition, what, timeout=60):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.1)
    raise AssertionError("waited %d s in vain: %s" % (timeout, what))


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(")")[-1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def locked(path):
    """Whether someone holds the lock of the marker at path."""
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK)
    except FileNotFoundError:
        return False
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        return False
    except BlockingIOError:
        return True
    finally:
        os.close(fd)


class RunFolderRuns(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(dir=WORK)
        self.tmp = os.path.join(self.root, "tmp")
        os.mkdir(self.tmp)
        runtime = os.path.join(self.root, "runtime")
        os.mkdir(runtime, 0o700)
        # On the display (the tests' environment may name Qt's offscreen platform).
        self.env = dict(os.environ, TMPDIR=self.tmp, DISPLAY=DISPLAY, XDG_RUNTIME_DIR=runtime,
                        HOME=self.root, QT_QPA_PLATFORM="xcb")
        self.players = []

    def tearDown(self):
        for pid in self.players:
            if alive(pid):
                os.kill(pid, signal.SIGKILL)

    def run_folders(self):
        return sorted(n for n in os.listdir(self.tmp) if n.startswith("tovo-"))

    def xdotool(self, *args):
        r = subprocess.run(["xdotool", *args], capture_output=True, text=True, env=self.env)
        return r.stdout.split() if r.returncode == 0 else []

    def start(self, *args):
        """Runs the package; returns its player's window and process once the window
        shows."""
        # Into a file: the player keeps what its stub was given.
        log = os.path.join(self.root, "run.log")
        with open(log, "w+") as out:
            r = subprocess.run([PACKAGE, *args], env=self.env, stdin=subprocess.DEVNULL,
                               stdout=out, stderr=out, timeout=300)
            out.seek(0)
            self.assertEqual(r.returncode, 0, out.read())

        def player_window():
            # Titled by the package's first page, as it has no caption.
            for window in self.xdotool("search", "--onlyvisible", "--name", r"^first\.qmx$"):
                pid = self.xdotool("getwindowpid", window)
                if pid and int(pid[0]) not in self.players:
                    return window, int(pid[0])
            return None
        try:
            window, pid = wait_for(player_window, "the player's window")
        except AssertionError as e:
            with open(log) as f:  # what the stub and the player wrote
                raise AssertionError("%s\n%s" % (e, f.read()))
        self.players.append(pid)
        return window, pid

    def click(self, window, y):
        self.xdotool("mousemove", "--window", window, "100", str(y), "click", "1")

    def ended(self, pid):
        wait_for(lambda: not alive(pid), "the player's end", timeout=30)

    def test_the_folder_goes_however_the_player_ends(self):
        # Regression: every run left its folder (tovo-XXXXXX, some 65 MB) in the
        # temporary folder; ten runs left 674 MB.
        ends = [  # label, how the player is ended
            ("Exit() clicked", lambda window, pid: self.click(window, 40)),
            ("SIGTERM, as a logout sends it", lambda window, pid: os.kill(pid, signal.SIGTERM)),
            ("SIGHUP, as a closed terminal sends it", lambda window, pid: os.kill(pid, signal.SIGHUP)),
        ]
        for label, end in ends:
            with self.subTest(label):
                window, pid = self.start()
                folders = self.run_folders()
                self.assertEqual(len(folders), 1, folders)
                self.assertTrue(os.path.isfile(os.path.join(self.tmp, folders[0], "run.exe")))
                end(window, pid)
                self.ended(pid)
                self.assertEqual(self.run_folders(), [])

    def test_a_player_without_a_display_leaves_no_folder(self):
        # Regression: Qt ends a player whose display cannot be opened before main goes on,
        # and its whole folder (118 MB of the kit's package) stayed, without a marker,
        # so that no later run removed it either.
        env = dict(self.env)
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        r = subprocess.run([PACKAGE], env=env, stdin=subprocess.DEVNULL,
                           capture_output=True, text=True, timeout=300)
        self.assertEqual(r.returncode, 0, r.stderr)
        wait_for(lambda: self.run_folders() == [], "the removal of the run's folder")

    def test_a_killed_players_folder_goes_with_the_next_run(self):
        window, pid = self.start()
        os.kill(pid, signal.SIGKILL)
        self.ended(pid)
        left = self.run_folders()
        self.assertEqual(len(left), 1)
        window, pid = self.start()
        wait_for(lambda: left[0] not in self.run_folders(), "the sweep of the killed run's folder")
        self.assertEqual(len(self.run_folders()), 1)
        self.click(window, 40)
        self.ended(pid)
        self.assertEqual(self.run_folders(), [])

    def test_a_program_the_player_started_keeps_the_folder_while_it_runs(self):
        window, pid = self.start()
        folder = os.path.join(self.tmp, self.run_folders()[0])
        self.click(window, 120)  # Shell(sleep N);Exit();
        self.ended(pid)
        marker = os.path.join(folder, ".quom-player.lock")
        self.assertTrue(os.path.isfile(os.path.join(folder, "run.exe")))
        self.assertTrue(locked(marker), "the program the player started holds no lock")
        wait_for(lambda: not locked(marker), "the end of the program", timeout=SLEEP_SECONDS + 30)
        window, pid = self.start()
        wait_for(lambda: not os.path.exists(folder), "the sweep of the kept folder")
        self.click(window, 40)
        self.ended(pid)
        self.assertEqual(self.run_folders(), [])

    def test_nothing_but_the_runs_own_folder_is_removed(self):
        # What another run, another program or the user keeps in the temporary folder.
        outside = os.path.join(self.root, "outside")
        os.makedirs(os.path.join(outside, "tovo-out123"))
        open(os.path.join(outside, "tovo-out123", ".quom-player.lock"), "w").close()
        os.symlink(os.path.join(outside, "tovo-out123"), os.path.join(self.tmp, "tovo-link12"))
        os.mkdir(os.path.join(self.tmp, "tovo-new123"))  # a stub still extracting: no marker
        os.mkdir(os.path.join(self.tmp, "other"))
        open(os.path.join(self.tmp, "other", ".quom-player.lock"), "w").close()
        # Left without a marker by a run ended before its player claimed the folder, and
        # not changed for two days: taken, unless it is another user's.
        two_days_ago = time.time() - 2 * 24 * 3600
        for name, user in (("tovo-old123", None), ("tovo-oth123", 12345)):
            if user is not None and os.geteuid() != 0:
                continue  # giving a folder to another user needs root
            folder = os.path.join(self.tmp, name)
            os.makedirs(os.path.join(folder, "quom-runtime"))
            if user is not None:
                os.chown(folder, user, user)
            os.utime(folder, (two_days_ago, two_days_ago))
        kept = sorted(n for n in os.listdir(self.tmp) if n != "tovo-old123")
        # A run into a folder the user chose names that folder for the player.
        chosen = os.path.join(self.tmp, "chosen")
        window, pid = self.start("--target", chosen)
        self.click(window, 40)
        self.ended(pid)
        self.assertTrue(os.path.isfile(os.path.join(chosen, "run.exe")))
        window, pid = self.start()
        self.click(window, 40)
        self.ended(pid)
        self.assertEqual(sorted(os.listdir(self.tmp)), sorted(kept + ["chosen"]))
        self.assertTrue(os.path.isfile(os.path.join(outside, "tovo-out123", ".quom-player.lock")))


if __name__ == "__main__":
    BUILD = os.path.realpath(sys.argv.pop(1))
    unittest.main(verbosity=2)
