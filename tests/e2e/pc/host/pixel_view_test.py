#!/usr/bin/env python3
"""The pixel view as a user of a sixel terminal meets it.

Usage: pixel_view_test.py BIN_DIR   (the folder of the built tovake, keyplay and screenshots)

Starts its own virtual X server and in it xterm as a VT340 with 10x20 cells, one row more than
the programs use, and TOVAKE_VIEW unset: the programs must find the sixel support and the cell
size themselves. tovake is run in a folder of sample archives up to its confirmation page, and
keyplay (at pace "0") to its last page; each time the window is photographed until it shows the
model's own picture of that screen (from the screenshots tool), scaled to 800x500 by whole
pixels and with each colour as the sixel format's whole percentages carry it. Exits 77 when a
tool the test needs is missing.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
CELL_WIDTH, CELL_HEIGHT = 10, 20
WIDTH, HEIGHT = 80 * CELL_WIDTH, 25 * CELL_HEIGHT
TOOLS = ("Xvfb", "xterm", "xdotool", "import", "convert")


def percent_rounded(component):
    """A colour component as a sixel terminal shows it: a whole percentage, back to 0-255."""
    return round(round(component * 100 / 255) * 255 / 100)


def rgb_of(path):
    """(width, height, RGB bytes) of a picture file."""
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                          capture_output=True).stdout
    return int(size[0]), int(size[1]), data


def expected_view(path):
    """The model's picture scaled to the 80x25 cells of the terminal, in sixel colours."""
    width, height, data = rgb_of(path)
    rounded = bytes(percent_rounded(value) for value in range(256))
    source_x = [x * width // WIDTH for x in range(WIDTH)]
    out = bytearray()
    for y in range(HEIGHT):
        row = data[(y * height // HEIGHT) * width * 3:]
        for x in source_x:
            out += row[x * 3:x * 3 + 3]
    return bytes(out).translate(rounded)


def mismatches(photo, expected):
    return sum(1 for at in range(0, len(expected), 3) if photo[at:at + 3] != expected[at:at + 3])


class Display:
    """A virtual X server on a display number it finds free itself."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten",
             "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as reply:
            number = reply.readline().strip()
        if not number:
            self.close()
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number

    def close(self):
        self.server.terminate()
        self.server.wait(timeout=10)


class Terminal:
    """xterm as a VT340 running one program; its window can be photographed and sent keys."""

    def __init__(self, display, program, directory, scratch):
        self.env = dict(os.environ, DISPLAY=display.name)
        self.env.pop("TOVAKE_VIEW", None)
        self.scratch = scratch
        self.xterm = subprocess.Popen(
            ["xterm", "-ti", "vt340", "-fn", f"{CELL_WIDTH}x{CELL_HEIGHT}", "-geometry",
             "80x26+0+0", "-b", "0", "-bw", "0", "-e", program],
            cwd=directory, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        found = subprocess.run(["xdotool", "search", "--sync", "--pid", str(self.xterm.pid)],
                               env=self.env, capture_output=True, text=True, timeout=20)
        self.window = found.stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], env=self.env,
                       capture_output=True, timeout=10)

    def key(self, name):
        subprocess.run(["xdotool", "key", name], env=self.env, check=True, timeout=10)

    def photo(self, name="photo.png"):
        """The RGB bytes of the window's 80x25 cells, and the photo's file."""
        path = os.path.join(self.scratch, name)
        subprocess.run(["import", "-window", self.window, path], env=self.env, check=True,
                       capture_output=True, timeout=20)
        subprocess.run(["convert", path, "-crop", f"{WIDTH}x{HEIGHT}+0+0", "+repage", path],
                       check=True, timeout=20)
        return rgb_of(path)[2], path

    def wait_for(self, expected, seconds, what):
        """Photographs the window until it shows `expected`; fails with the last photo kept."""
        deadline = time.monotonic() + seconds
        while True:
            photo, path = self.photo()
            if photo == expected:
                return
            if time.monotonic() > deadline:
                kept = os.path.join(os.getcwd(), "pixel_view_failure.png")
                shutil.copy(path, kept)
                raise AssertionError(f"{what}: {mismatches(photo, expected)} of "
                                     f"{WIDTH * HEIGHT} pixels differ from the model's picture "
                                     f"(photo kept as {kept})")
            time.sleep(0.3)

    def wait_until_drawn(self, seconds):
        """Until the window shows more than one colour: the program has drawn its first screen."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            photo, _ = self.photo()
            if photo != photo[:3] * (len(photo) // 3):
                return
            time.sleep(0.2)
        raise AssertionError("the program drew nothing")

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def close(self):
        if self.xterm.poll() is None:
            self.xterm.send_signal(signal.SIGTERM)
        self.xterm.wait(timeout=10)


def main():
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return SKIP
    bin_dir = os.path.abspath(sys.argv[1])
    tovake, keyplay = os.path.join(bin_dir, "tovake"), os.path.join(bin_dir, "keyplay")
    with tempfile.TemporaryDirectory(prefix="pixel-view.") as scratch:
        pictures = os.path.join(scratch, "model")
        archives = os.path.join(scratch, "archives")
        os.mkdir(archives)
        screenshots = os.path.join(bin_dir, "screenshots")
        subprocess.run([screenshots, pictures, keyplay], check=True)
        subprocess.run([screenshots, "--sample-archives", archives], check=True)
        display = Display()
        try:
            with Terminal(display, tovake, archives, scratch) as terminal:
                terminal.wait_until_drawn(20)
                terminal.key("space")  # ends the title screen
                terminal.wait_for(expected_view(os.path.join(pictures, "confirmation-page.png")),
                                  30, "tovake's confirmation page")
                terminal.key("n")
            with Terminal(display, keyplay, scratch, scratch) as terminal:
                terminal.key("0")  # no wait between keystrokes
                terminal.wait_for(expected_view(os.path.join(pictures, "player-final-page.png")),
                                  90, "keyplay's last page")
                terminal.key("space")
        finally:
            display.close()
    print("tovake's confirmation page and keyplay's last page show pixel for pixel")
    return 0


if __name__ == "__main__":
    sys.exit(main())
