#!/usr/bin/env python3
"""The Debian package as dpkg-buildpackage makes it from a clean copy of the tree: its files and
modes, the stripped and hardened programs, their debug information in the -dbgsym package, the
player's appended recording (also against a second strip), a nostrip build, two builds in
different places and at different times giving the same bytes, and lintian on the .changes.

The package builds are made with nocheck (the suite runs them outside) and parallel=TOVAKE_JOBS.

Usage: package_test.py SOURCE_DIR BUILD_DIR
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

if len(sys.argv) != 3:
    sys.exit(__doc__)
SOURCE, BUILD = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(SOURCE, "tests", "support"))
from ptyrun import PtyRun  # noqa: E402

SKIPPED = 77  # CTest's skip code for this test
missing = [tool for tool in ("dpkg-buildpackage", "dh") if not shutil.which(tool)]
if missing:
    print(f"skipped: {' and '.join(missing)} not installed (dpkg-dev, debhelper)")
    sys.exit(SKIPPED)
JOBS = os.environ.get("TOVAKE_JOBS") or str(os.cpu_count() or 1)
TRAILER = bytes([84, 15, 0, 0])  # the shipped recording's length, 3924 bytes (1962 records)
RECORDING = int.from_bytes(TRAILER, "little") + len(TRAILER)
PROGRAMS = ["usr/bin/tovake", "usr/bin/keyplay", "usr/bin/keyrec",
            "usr/libexec/tovake/tovake-archiver"]
DATA_FILES = ["usr/share/doc/tovake/README.md", "usr/share/doc/tovake/changelog.gz",
              "usr/share/doc/tovake/copyright", "usr/share/doc/tovake/recording-source.md",
              "usr/share/man/man1/keyplay.1.gz",
              "usr/share/man/man1/keyrec.1.gz", "usr/share/man/man1/tovake.1.gz"]
# Outside the source tree's build folders, which are no part of the source.
LEFT_OUT = {"build", "demo", ".git"}


def run(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, text=True, **options).stdout


def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def copy_tree(destination):
    """The source as a clone would hold it: the files git knows, or without git everything but
    the build folders."""
    if os.path.isdir(os.path.join(SOURCE, ".git")) or os.path.isfile(os.path.join(SOURCE, ".git")):
        names = run("git", "-C", SOURCE, "ls-files", "-z").split("\0")
        for name in filter(None, names):
            target = os.path.join(destination, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy2(os.path.join(SOURCE, name), target, follow_symlinks=False)
    else:
        shutil.copytree(SOURCE, destination, symlinks=True,
                        ignore=lambda folder, names: LEFT_OUT & set(names)
                        if os.path.samefile(folder, SOURCE) else [])


def build_in(tree, command, build_options, **environment):
    env = dict(os.environ, DEB_BUILD_OPTIONS=f"{build_options} parallel={JOBS}", **environment)
    result = subprocess.run(command, cwd=tree, env=env, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} failed:\n"
                           + result.stdout[-6000:] + result.stderr[-3000:])


def build_package(place, *dpkg_options, **environment):
    """Builds with dpkg-buildpackage under nocheck in a fresh copy of the tree, PLACE/tovake;
    returns the folder the package files are in."""
    copy_tree(os.path.join(place, "tovake"))
    build_in(os.path.join(place, "tovake"), ["dpkg-buildpackage", "-us", "-uc", *dpkg_options],
             "nocheck", **environment)
    return place


def only(folder, pattern):
    names = [name for name in os.listdir(folder) if re.fullmatch(pattern, name)]
    assert len(names) == 1, (pattern, names)
    return os.path.join(folder, names[0])


def sections(path):
    return re.findall(r"\]\s+(\.\S+)", run("readelf", "-S", "-W", path))


def build_id(path):
    return re.search(r"Build ID: ([0-9a-f]+)", run("readelf", "-n", path)).group(1)


def listing(deb):
    """Path -> mode string of every file in the package (directories left out)."""
    entries = {}
    for line in run("dpkg-deb", "-c", deb).splitlines():
        fields = line.split()
        if not fields[0].startswith("d"):
            entries[fields[5].removeprefix("./")] = fields[0]
    return entries


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="package-test-")
        scratch = cls.scratch.name
        # Source and binary packages: lintian checks both through the .changes.
        cls.first = build_package(os.path.join(scratch, "first"))
        cls.deb = only(cls.first, r"tovake_.*_[a-z0-9]+\.deb")
        cls.dbgsym = only(cls.first, r"tovake-dbgsym_.*\.deb")
        cls.changes = only(cls.first, r"tovake_.*_[a-z0-9]+\.changes")
        cls.unpacked = os.path.join(scratch, "unpacked")
        run("dpkg", "-x", cls.deb, cls.unpacked)
        cls.debug = os.path.join(scratch, "debug")
        run("dpkg", "-x", cls.dbgsym, cls.debug)
        cls.first_build = os.path.join(cls.first, "tovake", "debian", "build")

        # The same commit elsewhere, minutes later, in another time zone and locale and with
        # another umask: only the binary packages, which must come out the same.
        umask = os.umask(0o002)
        try:
            cls.second = build_package(os.path.join(scratch, "second", "elsewhere"), "-b",
                                       TZ="Pacific/Kiritimati", LC_ALL="C.UTF-8")
        finally:
            os.umask(umask)

        # nostrip: the binary steps once more in the first build's tree (debian/rules binary,
        # as dpkg-buildpackage runs it), without the build steps.
        kept = os.path.join(scratch, "first-stripped")
        os.mkdir(kept)
        for name in os.listdir(cls.first):
            if name != "tovake":
                shutil.move(os.path.join(cls.first, name), kept)
        cls.first = kept
        cls.deb, cls.dbgsym, cls.changes = (os.path.join(kept, os.path.basename(path))
                                            for path in (cls.deb, cls.dbgsym, cls.changes))
        place = os.path.join(scratch, "first")
        # dh_prep leaves the debug package's tree of the stripped build, which a build from a
        # clean tree would not have.
        shutil.rmtree(os.path.join(place, "tovake", "debian", ".debhelper", "tovake",
                                   "dbgsym-root"))
        build_in(os.path.join(place, "tovake"), ["debian/rules", "binary"], "nocheck nostrip")
        cls.nostrip = os.path.join(scratch, "nostrip")
        run("dpkg", "-x", only(place, r"tovake_.*_[a-z0-9]+\.deb"), cls.nostrip)
        cls.nostrip_dbgsym = [name for name in os.listdir(place) if "dbgsym" in name]

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_package_holds_exactly_its_files_with_their_modes(self):
        expected = {path: "-rwxr-xr-x" for path in PROGRAMS}
        expected.update({path: "-rw-r--r--" for path in DATA_FILES})
        self.assertEqual(listing(self.deb), expected)

    def test_control_fields(self):
        fields = run("dpkg-deb", "-f", self.deb, "Package", "Version", "Depends", "Description")
        version = run("dpkg-parsechangelog", "-l", os.path.join(SOURCE, "debian", "changelog"),
                      "-S", "Version").strip()
        self.assertIn("Package: tovake\n", fields)
        self.assertIn(f"Version: {version}\n", fields)
        for library in ["liblhasa0", "libasound2", "libseccomp2", "libtinfo6"]:
            self.assertIn(library, fields)
        self.assertIn("LZH archive", fields)

    def test_programs_are_stripped_and_hardened(self):
        for name in PROGRAMS:
            path = os.path.join(self.unpacked, name)
            found = sections(path)
            self.assertIn(".text", found, name)
            self.assertIn(".gnu_debuglink", found, name)
            leftovers = [s for s in found
                         if s.startswith((".debug", ".zdebug", ".symtab", ".comment"))]
            self.assertEqual(leftovers, [], name)
            self.assertRegex(run("readelf", "-d", path), r"\(FLAGS\)\s+BIND_NOW", name)
            # The helper calls no library function that has a fortified form.
            if not name.endswith("tovake-archiver"):
                self.assertRegex(run("nm", "-D", path), r"__\w+_chk\b", f"{name}: not fortified")

    def test_debug_package_holds_each_programs_debug_information(self):
        self.assertEqual(run("dpkg-deb", "-f", self.dbgsym, "Package").strip(), "tovake-dbgsym")
        for name in PROGRAMS:
            identity = build_id(os.path.join(self.unpacked, name))
            debug = os.path.join(self.debug, "usr/lib/debug/.build-id",
                                 identity[:2], identity[2:] + ".debug")
            self.assertTrue(os.path.isfile(debug), f"{name}: no {debug}")
            self.assertIn(".debug_info", sections(debug), name)
            self.assertIn(".symtab", sections(debug), name)

    def test_player_ends_with_its_whole_recording(self):
        packaged = read_bytes(os.path.join(self.unpacked, "usr/bin/keyplay"))
        built = read_bytes(os.path.join(BUILD, "bin", "keyplay"))
        self.assertEqual(packaged[-RECORDING:], built[-RECORDING:])
        dump = run(os.path.join(self.first_build, "bin", "keyrec"), "dump",
                   os.path.join(self.unpacked, "usr/bin/keyplay"))
        self.assertRegex(dump.splitlines()[0], r"\b1962 records\.$")

    def test_second_strip_only_cuts_off_the_recording(self):
        # The packaged program part is stripped already: strip --strip-unneeded, as anyone may
        # run it again, takes exactly the appended recording away, and the player then says so.
        packaged = os.path.join(self.unpacked, "usr/bin/keyplay")
        restripped = os.path.join(self.scratch.name, "keyplay-restripped")
        run("strip", "--strip-unneeded", "-o", restripped, packaged)
        self.assertEqual(read_bytes(restripped), read_bytes(packaged)[:-RECORDING])
        session = PtyRun([restripped], self.scratch.name)
        session.wait_for("Runtime", timeout=30)
        status, _, _ = session.finish(timeout=30)
        self.assertEqual(status, 100)
        self.assertIn(b"0004:0002.", bytes(session.output))

    def test_packaged_player_plays_and_stops_on_esc(self):
        session = PtyRun([os.path.join(self.unpacked, "usr/bin/keyplay")], self.scratch.name)
        session.wait_for("Something", timeout=30)  # the first word the notes type
        session.send("\x1b")
        session.wait_for("QUENMARK 555-010-0199!", timeout=30)
        status, _, _ = session.finish(timeout=30)
        self.assertEqual(status, 0)

    def test_nostrip_keeps_symbols_and_the_recording(self):
        self.assertEqual(self.nostrip_dbgsym, [])
        for name in PROGRAMS:
            found = sections(os.path.join(self.nostrip, name))
            self.assertIn(".symtab", found, name)
            self.assertIn(".debug_info", found, name)
        player = read_bytes(os.path.join(self.nostrip, "usr/bin/keyplay"))
        self.assertEqual(player[-RECORDING:], read_bytes(os.path.join(BUILD, "bin", "keyplay"))
                         [-RECORDING:])

    def test_two_builds_give_the_same_bytes(self):
        for deb in (self.deb, self.dbgsym):
            other = os.path.join(self.second, os.path.basename(deb))
            self.assertTrue(os.path.isfile(other), other)
            if read_bytes(deb) != read_bytes(other):
                differing = sorted(set(listing(deb).items()) ^ set(listing(other).items()))
                self.fail(f"{os.path.basename(deb)} differs between the builds (diffoscope "
                          f"shows where); listing differences: {differing}")

    @unittest.skipUnless(shutil.which("lintian"), "lintian is not installed")
    def test_lintian_finds_no_error_or_warning(self):
        result = subprocess.run(["lintian", "-I", "-E", "--pedantic", "--fail-on",
                                 "error,warning", self.changes], capture_output=True, text=True)
        tags = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual(tags, [])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


def install_deps_group(name):
    """The packages of one group of scripts/install-deps.sh (an array NAME=( ... ))."""
    with open(os.path.join(SOURCE, "scripts", "install-deps.sh")) as file:
        text = file.read()
    body = re.search(rf"^{name}=\((.*?)^\)", text, re.S | re.M).group(1)
    return {word for line in body.splitlines() for word in line.split("#")[0].split()}


class BuildDependencies(unittest.TestCase):
    """debian/control and scripts/install-deps.sh name the same packages, so a library added to
    one is not missing from the other."""

    def test_control_and_install_script_agree(self):
        with open(os.path.join(SOURCE, "debian", "control")) as file:
            control = file.read()
        field = re.search(r"^Build-Depends:(.*?)^\S", control, re.S | re.M).group(1)
        programs, tests = set(), set()
        for entry in filter(None, (part.strip() for part in field.split(","))):
            name = entry.split()[0]
            (tests if "<!nocheck>" in entry else programs).add(name)
        programs.discard("debhelper-compat")
        self.assertEqual(programs, install_deps_group("program_packages") - {"build-essential"})
        self.assertEqual(tests - install_deps_group("test_packages"), set())


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
