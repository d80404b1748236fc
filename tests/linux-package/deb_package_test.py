#!/usr/bin/env python3
"""The kit's .deb as Debian and a desktop see it, without installing it: lintian finds
no error and no warning that is not overridden with its reason, every override is used,
the package names each dependency once, no desktop entry makes a program the opener of
page files, and the kit's commands lie on the search path.

    deb_package_test.py BUILD_DIR

Builds the deb target first. Fails, saying so, where lintian or dpkg-deb is missing
(scripts/setup-debian.sh installs them)."""
import configparser
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = None
PAGE_TYPE = "application/x-quom-page"


def setUpModule():
    global DEB, ROOT, CONTROL
    for tool in ("lintian", "dpkg-deb"):
        if shutil.which(tool) is None:
            raise RuntimeError(tool + " missing (scripts/setup-debian.sh installs it)")
    r = subprocess.run(["cmake", "--build", BUILD, "--target", "deb"], capture_output=True,
                       text=True)
    if r.returncode != 0:
        raise RuntimeError("the deb target failed:\n" + r.stdout[-4000:] + r.stderr[-4000:])
    DEB = max(glob.glob(os.path.join(BUILD, "quom-kit_*.deb")), key=os.path.getmtime)
    ROOT = tempfile.mkdtemp(prefix="quom-deb-")
    subprocess.run(["dpkg-deb", "-x", DEB, ROOT], check=True)
    CONTROL = subprocess.run(["dpkg-deb", "-f", DEB], check=True, capture_output=True,
                             text=True).stdout


def tearDownModule():
    shutil.rmtree(ROOT, ignore_errors=True)


def desktop_entry(name):
    entry = configparser.ConfigParser(interpolation=None, strict=False)
    entry.optionxform = str  # keys keep their case
    entry.read(os.path.join(ROOT, "usr/share/applications", name), encoding="utf-8")
    return entry["Desktop Entry"]


class Lintian(unittest.TestCase):
    def test_no_error_or_warning_and_every_override_used(self):
        # Regression: lintian found no-copyright-file, no-changelog, bogus-mail-host
        # (quom-kit@localhost) and embedded-library (the runtime folder's copies).
        r = subprocess.run(["lintian", "--info", "--fail-on", "error,warning", DEB],
                           capture_output=True, text=True)
        tags = [line for line in r.stdout.splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual(r.returncode, 0, "\n".join(tags) or r.stdout + r.stderr)
        self.assertEqual(tags, [])
        for unused in ("unused-override", "mismatched-override"):
            self.assertNotIn(unused, r.stdout)

    def test_copyright_names_the_kit_licence_and_every_bundled_licence_file(self):
        doc = os.path.join(ROOT, "usr/share/doc/quom-kit")
        with open(os.path.join(doc, "copyright"), encoding="utf-8") as f:
            text = f.read()
        self.assertIn("MIT License", text)
        bundled = glob.glob(os.path.join(ROOT, "usr/lib/quom-kit/quom-runtime/**/licences/*/copyright"),
                            recursive=True)
        self.assertGreater(len(bundled), 10)
        for path in bundled:
            self.assertIn("/" + os.path.relpath(path, ROOT), text)


class Control(unittest.TestCase):
    def test_each_dependency_is_named_once(self):
        # Regression: libfluidsynth3 stood twice in Depends, once from the programs'
        # links (comp.exe links it) and once added by hand.
        depends = next(line for line in CONTROL.splitlines() if line.startswith("Depends:"))
        names = [part.split()[0] for part in depends[len("Depends:"):].split(",")]
        self.assertEqual(len(names), len(set(names)), depends)
        self.assertIn("libfluidsynth3", names)


class DesktopEntries(unittest.TestCase):
    def test_no_program_opens_page_files_by_default(self):
        # Regression: the player's entry listed the page type, so a double-click on a
        # stranger's .qmx ran its actions (Delete, Copy, Shell) as the user. The type
        # stays known; no entry claims it, and the package sets no default.
        with open(os.path.join(ROOT, "usr/share/mime/packages/quom-page.xml")) as f:
            self.assertIn('<glob pattern="*.qmx"/>', f.read())
        entries = sorted(os.listdir(os.path.join(ROOT, "usr/share/applications")))
        self.assertEqual(entries, ["quom-player.desktop", "quom.desktop"])
        for name in entries:
            with self.subTest(name):
                self.assertNotIn("MimeType", desktop_entry(name))
        self.assertEqual(glob.glob(os.path.join(ROOT, "**/mimeapps.list"), recursive=True), [])
        self.assertEqual(glob.glob(os.path.join(ROOT, "**/defaults.list"), recursive=True), [])

    def test_the_player_stays_one_open_with_away(self):
        cases = [  # entry, whether it takes a file, program
            ("quom.desktop", False, "/usr/lib/quom-kit/quom"),
            ("quom-player.desktop", True, "/usr/lib/quom-kit/run.exe"),
        ]
        for name, takes_file, program in cases:
            with self.subTest(name):
                entry = desktop_entry(name)
                words = entry["Exec"].split()
                self.assertEqual(words[0], program)
                self.assertEqual(words[1:], ["%f"] if takes_file else [])
                # An entry hidden from menus is hidden from "Open with" lists too.
                self.assertNotEqual(entry.get("NoDisplay", "false"), "true")


class Commands(unittest.TestCase):
    def test_the_kits_commands_are_on_the_search_path(self):
        # Regression: of the kit's programs only quom, qmx and tovo-pack were in
        # /usr/bin; the player, comp.exe and help.exe were reached by their folder only.
        cases = [  # command, the kit's program it leads to (None: it lives there)
            ("quom", "usr/lib/quom-kit/quom"),
            ("quom-run", "usr/lib/quom-kit/run.exe"),
            ("quom-comp", "usr/lib/quom-kit/compiler/comp.exe"),
            ("quom-help", "usr/lib/quom-kit/help/help.exe"),
            ("qmx", None),
            ("tovo-pack", None),
        ]
        for command, program in cases:
            with self.subTest(command):
                path = os.path.join(ROOT, "usr/bin", command)
                self.assertTrue(os.access(os.path.realpath(path), os.X_OK), path)
                if program:
                    # A link whose target the program resolves to find its own folder.
                    self.assertEqual(os.path.realpath(path), os.path.join(ROOT, program))


if __name__ == "__main__":
    BUILD = os.path.realpath(sys.argv.pop(1))
    unittest.main(verbosity=2)
