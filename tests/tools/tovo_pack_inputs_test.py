"""tovo-pack against hostile and oversized inputs: what it reads must be a plain file the
user chose, what it writes must never be one of its inputs, and a file of any size
packs in bounded memory.

usage: tovo_pack_inputs_test.py --pack TOVO_PACK --stub STUB [--large] [unittest options]

--large adds the cases with sparse files of several GiB and a memory limit; they are
left out of sanitizer builds, whose shadow memory a memory limit would not leave room
for.
"""

import argparse
import os
import resource
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import threading
import unittest
import zipfile
import zlib

PACK = STUB = None
LARGE = False
STUB_SIZE = 39424
GiB = 1 << 30


def read(path):
    with open(path, "rb") as f:
        return f.read()


def zero_crc(size):
    """The CRC-32 of size zero bytes."""
    crc, chunk = 0, bytes(1 << 24)
    for _ in range(size // len(chunk)):
        crc = zlib.crc32(chunk, crc)
    return zlib.crc32(bytes(size % len(chunk)), crc)


def sparse(path, size):
    """A file of size bytes that takes no room on disk."""
    with open(path, "wb") as f:
        f.truncate(size)
    return path


class Inputs(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="tovo-pack-inputs-")
        self.addCleanup(shutil.rmtree, self.root, True)
        os.mkdir(self.path("src"))
        self.stub = self.path("tovo")
        shutil.copyfile(STUB, self.stub)

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def write(self, rel, data):
        p = self.path(rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as f:
            f.write(data)
        return p

    def pack(self, output, *args, stub=None, memory=None, timeout=60):
        def limit():
            if memory:
                resource.setrlimit(resource.RLIMIT_AS, (memory, memory))

        # A pipe read without care blocks for ever: the timeout ends such a run as a
        # failure of the case instead of the whole suite.
        return subprocess.run([PACK, "--stub", stub or self.stub, "-o", output, *args],
                              capture_output=True, text=True, timeout=timeout,
                              preexec_fn=limit)

    def refused(self, result, message):
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn(message, result.stderr)

    def test_options_missing_their_value_or_out_of_range_are_refused_and_write_nothing(self):
        a = self.write("src/a.txt", b"a")
        out = self.path("out")
        cases = [  # arguments after the stub and -o, the message
            (["--caption"], "--caption needs a text"),
            (["--folder"], "--folder needs a text"),
            (["--command"], "--command needs a text"),
            (["--message"], "--message needs a text"),
            (["--message-type"], "--message-type needs a type"),
            (["--overwrite"], "--overwrite needs a policy"),
            (["--zip"], "--zip needs a file"),
            (["--flags", "256", a], "--flags needs a number up to 255"),
            (["--spare", "0x10000", a], "--spare needs a number up to 65535"),
            (["--padding", "x", a], "--padding needs a number up to 65535"),
            (["--level", "10", a], "--level needs a number up to 9"),
            (["--level"], "--level needs a number up to 9"),
            (["--stub-size", "0x40000001", a], "--stub-size needs a number up to 1073741824"),
            (["--password", "", a], "--password needs a text"),
            (["--password", "p" * 80, a], "the stub reads at most 79"),
            (["--bogus", a], "unknown option --bogus"),
            ([], "give either --zip ARCHIVE or files and folders"),
            (["--zip", a, a], "give either --zip ARCHIVE or files and folders"),
            (["--zip", a, "--store"], "apply to files and folders, not to --zip"),
            (["--zip", a, "--level", "3"], "apply to files and folders, not to --zip"),
            (["--overwrite", "sometimes", a], "--overwrite is confirm, always or never"),
            (["--message-type", "maybe", "--message", "m", a], "--message-type is plain"),
            (["--message-type", "yesno", a], "--message-type needs a --message"),
        ]
        for args, message in cases:
            with self.subTest(" ".join(args)[:60]):
                self.refused(self.pack(out, *args), message)
                self.assertFalse(os.path.exists(out))
        result = subprocess.run([PACK, "--stub", self.stub, a], capture_output=True, text=True)
        self.refused(result, "-o is required")

    def test_output_that_is_an_input_under_another_name_is_refused(self):
        # Regression: the stub was never compared with the output, so "-o tovo --stub
        # tovo" replaced the stub it had read with the package. Every input is compared
        # as a file, whatever link, hard link or ".." leads to it.
        self.write("src/a.txt", b"a")
        with open(self.path("in.zip"), "wb") as f:
            with zipfile.ZipFile(f, "w") as z:
                z.writestr("a.txt", b"a")
        archive = read(self.path("in.zip"))
        os.symlink(self.stub, self.path("stub-link"))
        os.symlink(self.path("in.zip"), self.path("zip-link"))
        os.link(self.stub, self.path("stub-hard-link"))
        a = self.path("src", "a.txt")
        dotted = self.path("src", "..", "tovo")
        cases = [  # label, output, arguments, stub, message
            ("output is the stub", self.stub, [a], None, "is the stub"),
            ("output reaches the stub through ..", dotted, [a], None, "is the stub"),
            ("output is a link to the stub", self.path("stub-link"), [a], None, "is the stub"),
            ("output is a hard link of the stub", self.path("stub-hard-link"), [a], None,
             "is the stub"),
            ("stub given through a link", self.stub, [a], self.path("stub-link"), "is the stub"),
            ("output is a link to the archive", self.path("zip-link"),
             ["--zip", self.path("in.zip")], None, "goes into the package"),
            ("output is a link to an input file", self.path("a-link"), [a], None,
             "goes into the package"),
        ]
        os.symlink(a, self.path("a-link"))
        for label, output, args, stub, message in cases:
            with self.subTest(label):
                self.refused(self.pack(output, *args, stub=stub), message)
                self.assertEqual(read(self.stub), read(STUB))
                self.assertEqual(read(self.path("in.zip")), archive)
                self.assertEqual(read(a), b"a")

    def test_inputs_that_are_no_plain_files_or_lead_outside_are_refused_by_name(self):
        # Regressions: a pipe in a packed folder made tovo-pack wait for ever; a link to
        # /dev/zero was packed as an empty file; a link to a file outside the folder was
        # followed and that file packed (a shared folder pulling a private key into a
        # published package).
        secret = self.write("private/key", b"secret")
        cases = []  # label, how to make "x" in the folder, message
        cases.append(("pipe", lambda p: os.mkfifo(p), "pipe"))
        cases.append(("link to a device", lambda p: os.symlink("/dev/zero", p), "a device"))
        cases.append(("link to a pipe", lambda p: (os.mkfifo(p + ".real"),
                                                   os.symlink(p + ".real", p)), "pipe"))
        cases.append(("link to a file outside", lambda p: os.symlink(secret, p),
                      "outside the folder"))
        cases.append(("relative link out", lambda p: os.symlink("../../private/key", p),
                      "outside the folder"))

        def make_socket(p):
            s = socket.socket(socket.AF_UNIX)
            s.bind(p)
            self.addCleanup(s.close)
        cases.append(("socket", make_socket, "a socket"))
        for label, make, message in cases:
            with self.subTest(label):
                shutil.rmtree(self.path("src"))
                self.write("src/show/a.txt", b"a")
                hostile = self.path("src", "show", "x")
                make(hostile)
                output = self.path("p")
                r = self.pack(output, self.path("src", "show"))
                self.refused(r, message)
                self.assertIn(hostile, r.stderr)
                self.assertFalse(os.path.exists(output))
        # Named on the command line, a pipe or a device is no file to pack either, and
        # neither is a stub or an archive that is one.
        os.mkfifo(self.path("fifo"))
        a = self.write("src/a.txt", b"a")
        for label, args, stub, message in [
                ("input pipe", [self.path("fifo")], None, "pipe"),
                ("input device", ["/dev/zero"], None, "a device"),
                ("stub pipe", [a], self.path("fifo"), "pipe"),
                ("stub device", [a], "/dev/zero", "a device"),
                ("archive pipe", ["--zip", self.path("fifo")], None, "pipe"),
                ("archive device", ["--zip", "/dev/zero"], None, "a device")]:
            with self.subTest(label):
                self.refused(self.pack(self.path("p"), *args, stub=stub), message)
                self.assertFalse(os.path.exists(self.path("p")))

    def test_a_link_that_stays_inside_the_folder_is_packed(self):
        self.write("src/show/pictures/sea.bmp", b"sea")
        os.symlink("pictures/sea.bmp", self.path("src", "show", "sea.bmp"))
        r = self.pack(self.path("p"), self.path("src", "show"))
        self.assertEqual(r.returncode, 0, r.stderr)
        with zipfile.ZipFile(self.path("p")) as z:
            self.assertEqual(z.read("show/sea.bmp"), b"sea")

    def test_files_swapped_while_packing_are_neither_followed_nor_opened(self):
        # Regressions: files were opened by their path when their turn came, so a folder
        # swapped for a link after the walk (while a large file before it was packed)
        # pulled a file from elsewhere into the package under the walked name; a file
        # swapped for a pipe was opened for reading (which a writer waiting on the pipe
        # sees), where it must only be looked at.
        def swap_folder_for_link():
            os.rename(self.path("src", "show", "sub"), self.path("src", "sub-away"))
            os.symlink(self.path("private"), self.path("src", "show", "sub"))

        def swap_file_for_pipe():
            os.remove(self.path("src", "show", "sub", "key"))
            os.mkfifo(self.path("src", "show", "sub", "key"))
        for label, swap, message in (
                ("folder for a link", swap_folder_for_link, "it was replaced by another file"),
                ("file for a pipe", swap_file_for_pipe, "it is a pipe")):
            with self.subTest(label):
                shutil.rmtree(self.path("src"))
                self.write("src/show/a-large.bin", os.urandom(48 << 20))
                self.write("src/show/sub/key", b"harmless")
                self.write("private/key", b"secret")
                self.swapped_while_packing(swap, "sub/key: " + message)

    def swapped_while_packing(self, swap, message):
        """Packs src/show, calls swap once tovo-pack reads its first, large file, and
        expects the refusal message with no package and no pipe opened for reading."""
        output = self.path("p")
        run = subprocess.Popen([PACK, "--stub", self.stub, "-o", output,
                                self.path("src", "show")],
                               stderr=subprocess.PIPE, text=True)
        large = self.path("src", "show", "a-large.bin")

        def reading_large():
            fds = "/proc/%d/fd" % run.pid
            try:
                return any(os.readlink(os.path.join(fds, fd)) == large
                           for fd in os.listdir(fds))
            except OSError:
                return False
        while run.poll() is None and not reading_large():
            pass
        swap()
        key = self.path("src", "show", "sub", "key")
        opened = []
        if stat.S_ISFIFO(os.lstat(key).st_mode):
            # Opening a pipe for writing waits until someone opens it for reading.
            writer = threading.Thread(target=lambda: opened.append(os.open(key, os.O_WRONLY)))
            writer.start()
        _, err = run.communicate(timeout=120)
        if stat.S_ISFIFO(os.lstat(key).st_mode):
            writer.join(1)
            if not opened:  # let the writer go
                os.close(os.open(key, os.O_RDONLY | os.O_NONBLOCK))
                writer.join()
                os.close(opened.pop())
            else:
                os.close(opened[0])
                self.fail("the pipe was opened for reading")
        self.assertEqual(run.returncode, 2, err)
        self.assertIn(message, err)
        self.assertFalse(os.path.exists(output))

    def test_run_ended_by_a_signal_leaves_no_temporary_file(self):
        # Regression: the package grows in a hidden temporary file beside its name for
        # as long as packing takes; Ctrl-C or a kill left it behind, as large as the
        # package so far.
        self.write("src/large.bin", os.urandom(48 << 20))
        for sig in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(sig.name):
                run = subprocess.Popen([PACK, "--stub", self.stub, "-o", self.path("p"),
                                        self.path("src", "large.bin")])

                def temporary():
                    return [n for n in os.listdir(self.root) if n.startswith(".p.")]
                while run.poll() is None and not temporary():
                    pass
                self.assertTrue(temporary(), "no temporary file appeared")
                run.send_signal(sig)
                self.assertEqual(run.wait(timeout=60), -sig)
                self.assertEqual(temporary(), [])
                self.assertFalse(os.path.exists(self.path("p")))

    def test_file_of_4_gib_or_more_packs_in_bounded_memory(self):
        # Regressions: the file was read whole first, which ended in std::bad_alloc and
        # an abort; then it was refused. It now packs a piece at a time with ZIP64's
        # fields. An existing archive is checked whole in memory: one larger than memory
        # allows is refused unread, not ended in an abort.
        if not LARGE:
            self.skipTest("sparse files of several GiB: builds without sanitizers only")
        big = sparse(self.path("src", "big.bin"), 4 * GiB)
        r = self.pack(self.path("p"), "--level", "1", big, memory=256 << 20, timeout=600)
        self.assertEqual(r.returncode, 0, r.stderr)
        with zipfile.ZipFile(self.path("p")) as z:
            info = z.getinfo("big.bin")
            self.assertEqual((info.file_size, info.CRC), (4 * GiB, zero_crc(4 * GiB)))
        r = self.pack(self.path("q"), "--zip", big, memory=512 << 20, timeout=20)
        self.refused(r, "more than memory allows")
        self.assertFalse(os.path.exists(self.path("q")))

    def test_large_file_packs_in_bounded_memory(self):
        # Regression: a file was read whole and then copied twice more (a 200 MB file
        # cost about 660 MB); under a 256 MB memory limit a 300 MB file ended in
        # std::bad_alloc.
        if not LARGE:
            self.skipTest("a memory limit: builds without sanitizers only")
        size = 300 << 20
        big = sparse(self.path("src", "big.bin"), size)
        for label, options in (("deflated", []), ("stored", ["--store"]),
                               ("encrypted", ["--password", "pw"])):
            with self.subTest(label):
                r = self.pack(self.path("p"), *options, big, memory=256 << 20, timeout=300)
                self.assertEqual(r.returncode, 0, r.stderr)
                with zipfile.ZipFile(self.path("p")) as z:
                    info = z.getinfo("big.bin")
                    self.assertEqual(info.file_size, size)
                    crc = 0
                    for _ in range(size >> 20):
                        crc = zlib.crc32(bytes(1 << 20), crc)
                    self.assertEqual(info.CRC, crc)
                    if not options:
                        with z.open(info) as f:
                            self.assertEqual(sum(len(b) for b in iter(lambda: f.read(1 << 22),
                                                                     b"")), size)
                os.remove(self.path("p"))


def main():
    global PACK, STUB, LARGE
    parser = argparse.ArgumentParser()
    parser.add_argument("--pack", required=True)
    parser.add_argument("--stub", required=True)
    parser.add_argument("--large", action="store_true")
    args, rest = parser.parse_known_args()
    PACK, STUB, LARGE = os.path.abspath(args.pack), os.path.abspath(args.stub), args.large
    if os.path.getsize(STUB) != STUB_SIZE:
        sys.exit("the stub is %d bytes long, not %d" % (os.path.getsize(STUB), STUB_SIZE))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
