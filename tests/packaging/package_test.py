#!/usr/bin/env python3
"""The installed tree and the Debian package: files, modes, the player's appended recording, and
the unpacked player running under a pseudo-terminal.

Usage: package_test.py BUILD_DIR SOURCE_DIR
"""

import os
import stat
import subprocess
import sys
import tempfile
import unittest

BUILD, SOURCE = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(SOURCE, "tests", "support"))
from ptyrun import PtyRun  # noqa: E402

TRAILER = bytes([84, 15, 0, 0])
PROGRAMS = ["tovake", "keyplay", "keyrec"]
MANUALS = [f"share/man/man1/{name}.1" for name in PROGRAMS]
DOCUMENTS = ["share/doc/tovake/README.md", "share/doc/tovake/recording-source.md"]


def run(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, text=True, **options).stdout


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="package-test-")
        cls.prefix = os.path.join(cls.scratch.name, "prefix")
        run("cmake", "--install", BUILD, "--prefix", cls.prefix)
        packages = os.path.join(cls.scratch.name, "packages")
        run("cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", packages)
        debs = [name for name in os.listdir(packages) if name.endswith(".deb")]
        assert len(debs) == 1, debs
        cls.deb = os.path.join(packages, debs[0])

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def mode(self, relative):
        return stat.S_IMODE(os.stat(os.path.join(self.prefix, relative)).st_mode)

    def test_installed_tree(self):
        for name in PROGRAMS:
            self.assertEqual(self.mode(f"bin/{name}"), 0o755, name)
        for relative in MANUALS + DOCUMENTS:
            self.assertEqual(self.mode(relative), 0o644, relative)

    def test_installed_player_keeps_its_recording(self):
        installed = open(os.path.join(self.prefix, "bin/keyplay"), "rb").read()
        built = open(os.path.join(BUILD, "bin/keyplay"), "rb").read()
        self.assertEqual(installed[-4:], TRAILER)
        self.assertEqual(installed, built)

    def test_deb_holds_everything_with_its_modes(self):
        listing = run("dpkg-deb", "-c", self.deb)
        entries = {line.split()[-1]: line.split()[0] for line in listing.splitlines()}
        for name in PROGRAMS:
            self.assertEqual(entries.get(f"./usr/bin/{name}"), "-rwxr-xr-x", name)
        for relative in MANUALS + DOCUMENTS:
            self.assertEqual(entries.get(f"./usr/{relative}"), "-rw-r--r--", relative)

    def test_deb_control_fields(self):
        fields = run("dpkg-deb", "-f", self.deb, "Package", "Version", "Depends", "Description")
        self.assertIn("Package: tovake", fields)
        self.assertRegex(fields, r"Version: \d+\.\d+\.\d+")
        self.assertIn("liblhasa0", fields)
        self.assertIn("libasound2", fields)
        self.assertIn("LZH archive", fields)

    def test_unpacked_player_plays_and_stops_on_esc(self):
        unpacked = os.path.join(self.scratch.name, "unpacked")
        run("dpkg", "-x", self.deb, unpacked)
        player = os.path.join(unpacked, "usr/bin/keyplay")
        self.assertEqual(open(player, "rb").read()[-4:], TRAILER)
        session = PtyRun([player], self.scratch.name)
        session.wait_for("Something", timeout=30)  # the first word the notes type
        session.send("\x1b")
        session.wait_for("QUENMARK 555-010-0199!", timeout=30)
        status, _, _ = session.finish(timeout=30)
        self.assertEqual(status, 0)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
