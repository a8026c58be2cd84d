#!/usr/bin/env python3
"""The installed tree and the Debian package: files, modes, stripped programs (hardened too when
the build turned hardening on), the player's appended recording, the unpacked player running
under a pseudo-terminal, and lintian.

Usage: package_test.py BUILD_DIR SOURCE_DIR hardened|not-hardened
"""

import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

if len(sys.argv) != 4 or sys.argv[3] not in ("hardened", "not-hardened"):
    sys.exit(__doc__)
BUILD, SOURCE = sys.argv[1], sys.argv[2]
HARDENED = sys.argv[3] == "hardened"
sys.path.insert(0, os.path.join(SOURCE, "tests", "support"))
from ptyrun import PtyRun  # noqa: E402

TRAILER = bytes([84, 15, 0, 0])
PROGRAMS = ["tovake", "keyplay", "keyrec"]
HELPER = "libexec/tovake/tovake-archiver"
MANUALS = [f"share/man/man1/{name}.1.gz" for name in PROGRAMS]
DOCUMENTS = [f"share/doc/tovake/{name}" for name in
             ["README.md", "recording-source.md", "copyright", "changelog.Debian.gz"]]


def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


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
        self.assertEqual(self.mode(HELPER), 0o755)
        for relative in MANUALS + DOCUMENTS:
            self.assertEqual(self.mode(relative), 0o644, relative)

    def test_installed_player_keeps_its_recording(self):
        installed = read_bytes(os.path.join(self.prefix, "bin/keyplay"))
        built = read_bytes(os.path.join(BUILD, "bin/keyplay"))
        self.assertEqual(installed[-4:], TRAILER)
        recording = int.from_bytes(TRAILER, "little") + len(TRAILER)
        self.assertEqual(installed[-recording:], built[-recording:])
        self.assertLess(len(installed), len(built), "the installed player was not stripped")

    def installed_programs(self):
        return [(name, os.path.join(self.prefix, name))
                for name in [f"bin/{name}" for name in PROGRAMS] + [HELPER]]

    def test_installed_programs_are_stripped(self):
        for name, path in self.installed_programs():
            sections = re.findall(r"\]\s+(\.\S+)", run("readelf", "-S", "-W", path))
            self.assertIn(".text", sections, name)
            leftovers = [s for s in sections
                         if s.startswith((".debug", ".zdebug", ".symtab", ".comment"))]
            self.assertEqual(leftovers, [], name)

    @unittest.skipUnless(HARDENED, "the build has hardening off (TOVAKE_HARDENING)")
    def test_installed_programs_are_hardened(self):
        for name, path in self.installed_programs():
            self.assertRegex(run("readelf", "-d", path), r"\(FLAGS\)\s+BIND_NOW", name)
            # The helper calls no library function that has a fortified form.
            if name != HELPER:
                self.assertRegex(run("nm", "-D", path), r"__\w+_chk\b", f"{name}: not fortified")

    def test_deb_holds_everything_with_its_modes(self):
        listing = run("dpkg-deb", "-c", self.deb)
        entries = {line.split()[-1]: line.split()[0] for line in listing.splitlines()}
        for relative in [f"bin/{name}" for name in PROGRAMS] + [HELPER]:
            self.assertEqual(entries.get(f"./usr/{relative}"), "-rwxr-xr-x", relative)
        for relative in MANUALS + DOCUMENTS:
            self.assertEqual(entries.get(f"./usr/{relative}"), "-rw-r--r--", relative)

    def test_deb_control_fields(self):
        fields = run("dpkg-deb", "-f", self.deb, "Package", "Version", "Depends", "Description")
        self.assertIn("Package: tovake", fields)
        self.assertRegex(fields, r"Version: \d+\.\d+\.\d+")
        self.assertIn("liblhasa0", fields)
        self.assertIn("libasound2", fields)
        self.assertIn("LZH archive", fields)

    @unittest.skipUnless(shutil.which("lintian"), "lintian is not installed")
    def test_lintian_finds_no_error_or_warning(self):
        result = subprocess.run(["lintian", "--fail-on", "error,warning", self.deb],
                                capture_output=True, text=True)
        tags = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual(tags, [])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_unpacked_player_plays_and_stops_on_esc(self):
        unpacked = os.path.join(self.scratch.name, "unpacked")
        run("dpkg", "-x", self.deb, unpacked)
        player = os.path.join(unpacked, "usr/bin/keyplay")
        self.assertEqual(read_bytes(player)[-4:], TRAILER)
        session = PtyRun([player], self.scratch.name)
        session.wait_for("Something", timeout=30)  # the first word the notes type
        session.send("\x1b")
        session.wait_for("QUENMARK 555-010-0199!", timeout=30)
        status, _, _ = session.finish(timeout=30)
        self.assertEqual(status, 0)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
