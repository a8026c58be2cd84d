#!/usr/bin/env python3
"""The programs as a user of each terminal that shows pictures meets them.

Usage:
  pixel_view_test.py TERMINAL BIN_DIR              check one terminal of the table below
  pixel_view_test.py --report BIN_DIR [TERMINAL...]
                                                   a row per terminal: the view auto picked and
                                                   how far each screen is from the model

BIN_DIR is the folder of the built tovake, keyplay and screenshots. Each check starts its own
virtual X server and in it the terminal, 80x26 cells, with TOVAKE_VIEW unset and an environment
of its own (no TMUX, STY or COLORTERM from outside): the programs find out what the terminal
does themselves. Before a program starts, the terminal paints its 80x25 cells in one colour, so
that the photograph shows where the cells are and how large: the pixel view's picture covers
exactly them. tovake runs in a folder of sample archives up to its confirmation page, keyplay
(at pace "0") to its last page, and each time the window is photographed until it shows the
expected screen or stops changing.

A picture terminal passes when its photographs are the model's pictures (from the screenshots
tool) scaled to the cells, every pixel within 3 of each component (sixel carries whole
percentages). xterm and tmux inside xterm show cells: they pass when every photographed pixel
has one of the model picture's colours exactly and all of them appear, so nothing was converted
to a palette. Each check also measures its photographs against a wrong reference, which must differ
widely, or the comparison would prove nothing.

Exits 77 (skipped), with the reason printed, where a tool is missing or the terminal cannot
start here.
"""

import concurrent.futures
import hashlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
COLUMNS, ROWS = 80, 25
TOLERANCE = 3  # per component: sixel colours are whole percentages
XTERM_FONT = "-misc-fixed-medium-r-normal--20-200-75-75-c-100-iso10646-1"
COMMON_TOOLS = ("Xvfb", "xdotool", "import", "convert", "identify", "bash")

# Painted over the 80x25 cells before the program starts, until a key: where the cells are.
# Magenta, as 8 colours have it and then as 256 (255, 0, 255), which GNU screen passes on too.
MARK_AND_START = (
    "printf '\\033[?25l\\033[45m\\033[48;5;201m'; "
    "for row in $(seq {0}); do printf '\\033[%d;1H%{1}s' \"$row\" ''; done; "
    "printf '\\033[0m'; read -rsn1; printf '\\033[0m\\033[2J\\033[H\\033[?25h'; "
    "exec \"$@\"").format(ROWS, COLUMNS)


class Skipped(Exception):
    """This terminal cannot be checked here; the message says why."""


class Failed(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# The terminals: how each is started, headless, with 80x26 cells running `command`.

def xterm_command(command, home, extra=()):
    return ["xterm", *extra, "-fn", XTERM_FONT, "-geometry", "80x26+0+0", "-b", "0", "-bw", "0",
            "-e", *command]


def konsole_profile(home):
    folder = os.path.join(home, ".local", "share", "konsole")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Tovake.profile"), "w") as profile:
        profile.write("[Appearance]\nFont=DejaVu Sans Mono,12,-1,5,50,0,0,0,0,0\n\n"
                      "[General]\nName=Tovake\nTerminalColumns=80\nTerminalRows=26\n")


def tmux_command(command, home):
    # Its own server, with no configuration: what tmux does by itself in xterm. The status line
    # takes the 26th row, so the pane has 80x25 cells.
    socket = os.path.join(home, "tmux.socket")
    return xterm_command(["tmux", "-S", socket, "-f", "/dev/null", "new-session", *command], home)


def screen_command(command, home):
    # GNU screen with no configuration; it shows no status line, so the program has 80x26.
    folder = os.path.join(home, "screens")
    os.mkdir(folder, 0o700)
    return xterm_command(["env", "SCREENDIR=" + folder, "screen", "-c", "/dev/null", *command],
                         home)


def tmux_end(home):
    subprocess.run(["tmux", "-S", os.path.join(home, "tmux.socket"), "kill-server"],
                   capture_output=True, timeout=10)


# check: "pixels" (the pictures pixel for pixel), "colours" (cells in exactly the PC's colours),
# or None: only in the report. The test names in CMakeLists.txt are the names checked.
TERMINALS = {
    "xterm": dict(
        tools=("xterm",),
        start=xterm_command,
        check="colours"),
    "xterm_vt340": dict(
        tools=("xterm",),
        start=lambda command, home: xterm_command(command, home, ("-ti", "vt340")),
        check="pixels"),
    "mlterm": dict(
        tools=("mlterm",),
        start=lambda command, home: ["mlterm", "-g", "80x26+0+0", "-e", *command],
        check="pixels"),
    "konsole": dict(
        tools=("konsole",),
        setup=konsole_profile,
        start=lambda command, home: ["konsole", "--nofork", "--hide-menubar", "--hide-tabbar",
                                     "--profile", "Tovake", "-e", *command],
        environment=lambda home: {
            "QT_QPA_PLATFORM": "xcb", "QT_ACCESSIBILITY": "0",
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(home, "no-bus")},
        check="pixels"),
    "kitty": dict(
        tools=("kitty",),
        start=lambda command, home: [
            "kitty", "--config", "NONE", "-o", "linux_display_server=x11",
            "-o", "initial_window_width=80c", "-o", "initial_window_height=26c",
            "-o", "remember_window_size=no", "-o", "placement_strategy=top-left",
            "-o", "window_padding_width=0", "-o", "font_size=12",
            "-o", "cursor_blink_interval=0", "-o", "enable_audio_bell=no", *command],
        environment=lambda home: {"LIBGL_ALWAYS_SOFTWARE": "1"},
        check="pixels"),
    "tmux_xterm": dict(
        tools=("xterm", "tmux"),
        start=tmux_command,
        end=tmux_end,
        check="colours"),
    "screen_xterm": dict(
        tools=("xterm", "screen"),
        start=screen_command,
        check=None),
    "xfce4_terminal": dict(
        tools=("xfce4-terminal",),
        start=lambda command, home: ["xfce4-terminal", "--disable-server", "--geometry",
                                     "80x26+0+0", "--hide-menubar", "--hide-toolbar",
                                     "--hide-scrollbar", "-x", *command],
        environment=lambda home: {
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(home, "no-bus")},
        check=None),
}


# ---------------------------------------------------------------------------------------------
# Pictures: RGB bytes, row after row.

class Picture:
    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    @staticmethod
    def of_file(path):
        size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                              capture_output=True, text=True).stdout.split()
        data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                              capture_output=True).stdout
        return Picture(int(size[0]), int(size[1]), data)

    @staticmethod
    def of_ppm(data):
        fields, at = [], 0
        while len(fields) < 4:  # P6, width, height, maximum
            while data[at:at + 1].isspace():
                at += 1
            end = at
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[at:end])
            at = end
        width, height = int(fields[1]), int(fields[2])
        if fields[3] != b"255":
            raise Failed(f"a photograph of {int(fields[3]) + 1} levels a component, not 256")
        return Picture(width, height, data[at + 1:at + 1 + width * height * 3])

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.data[at:at + 3])

    def crop(self, x, y, width, height):
        rows = (self.data[((y + row) * self.width + x) * 3:((y + row) * self.width + x + width) * 3]
                for row in range(height))
        return Picture(width, height, b"".join(rows))

    def scaled(self, width, height):
        """Nearest-neighbour, as the pixel view scales: target t shows source t * source // target
        (blocks of whole pixels, differing in size by one at most)."""
        source_x = [x * self.width // width for x in range(width)]
        rows = []
        for y in range(height):
            row = self.data[(y * self.height // height) * self.width * 3:]
            rows.append(b"".join(row[x * 3:x * 3 + 3] for x in source_x))
        return Picture(width, height, b"".join(rows))

    def colours(self):
        """{colour: pixel count}."""
        counts = {}
        for at in range(0, len(self.data), 3):
            colour = self.data[at:at + 3]
            counts[colour] = counts.get(colour, 0) + 1
        return {tuple(colour): count for colour, count in counts.items()}

    def save(self, path):
        subprocess.run(["convert", "-size", f"{self.width}x{self.height}", "-depth", "8", "rgb:-",
                        path], input=self.data, check=True)


def percent_rounded(picture):
    """Each component as a whole percentage and back to 0-255, as a sixel terminal shows it."""
    table = bytes(round(round(value * 100 / 255) * 255 / 100) for value in range(256))
    return Picture(picture.width, picture.height, picture.data.translate(table))


def differing_pixels(photo, reference):
    """Pixels of `photo` more than TOLERANCE from `reference` in some component."""
    stride = photo.width * 3
    count = 0
    for at in range(0, len(reference.data), stride):
        a, b = photo.data[at:at + stride], reference.data[at:at + stride]
        if a == b:
            continue
        count += sum(1 for i in range(0, stride, 3)
                     if abs(a[i] - b[i]) > TOLERANCE or abs(a[i + 1] - b[i + 1]) > TOLERANCE
                     or abs(a[i + 2] - b[i + 2]) > TOLERANCE)
    return count


def cube256(colour):
    """The nearest colour of the 256-colour palette's cube and grey ramp, as a converter picks."""
    levels = (0, 95, 135, 175, 215, 255)
    in_cube = tuple(min(levels, key=lambda level: abs(level - c)) for c in colour)
    greys = [(8 + 10 * step,) * 3 for step in range(24)]
    return min([in_cube] + greys, key=lambda candidate: sum((a - b) ** 2
                                                             for a, b in zip(candidate, colour)))


class ColourCheck:
    """How far a cell-view photo is from showing exactly the colours `colours`."""

    def __init__(self, colours, total):
        self.colours = set(colours)
        # The colours that cover a real area of the screen must all be seen.
        self.main = {colour for colour, count in colours.items() if count * 200 >= total}

    def measure(self, photo):
        seen = photo.colours()
        foreign = sum(count for colour, count in seen.items() if colour not in self.colours)
        missing = sorted(self.main - set(seen))
        return foreign, missing

    def score(self, photo):
        foreign, missing = self.measure(photo)
        return foreign + len(missing) * photo.width * photo.height


# ---------------------------------------------------------------------------------------------
# The X server and one terminal running one program.

class Display:
    """A virtual X server on a display number it finds free itself."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as reply:
            number = reply.readline().strip()
        if not number:
            self.close()
            raise Skipped("Xvfb did not start")
        self.name = ":" + number

    def close(self):
        self.server.terminate()
        self.server.wait(timeout=10)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()


class Terminal:
    """One terminal running one program; it finds its cells, photographs them, types keys."""

    def __init__(self, kind, name, display, program, directory, scratch, view=None):
        self.kind, self.name = kind, name
        self.home = tempfile.mkdtemp(prefix="home.", dir=scratch)
        runtime = os.path.join(self.home, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
                    "DISPLAY": display.name, "LANG": "C.UTF-8", "XDG_RUNTIME_DIR": runtime}
        if view is not None:
            self.env["TOVAKE_VIEW"] = view
        self.env.update(kind.get("environment", lambda home: {})(self.home))
        kind.get("setup", lambda home: None)(self.home)
        command = ["bash", "-c", MARK_AND_START, "bash", program]
        self.log = open(os.path.join(self.home, "terminal.log"), "w+")
        self.process = subprocess.Popen(kind["start"](command, self.home), cwd=directory,
                                        env=self.env, stdout=self.log, stderr=subprocess.STDOUT,
                                        start_new_session=True)
        try:
            self.window = self.find_window(30)
            subprocess.run(["xdotool", "windowfocus", "--sync", self.window], env=self.env,
                           capture_output=True, timeout=10)
            self.cells = self.find_cells(30)
            self.key("space")  # the program starts
        except BaseException:
            self.close()
            raise

    def said(self):
        self.log.seek(0)
        lines = [line.strip() for line in self.log.read().splitlines() if line.strip()]
        return lines[-1] if lines else "nothing"

    def find_window(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise Skipped(f"{self.name} ended at start (status {self.process.returncode}); "
                              f"it said: {self.said()}")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                    str(self.process.pid)], env=self.env, capture_output=True,
                                   text=True, timeout=10).stdout.split()
            if found:
                return max(found, key=self.window_area)
            time.sleep(0.3)
        raise Skipped(f"{self.name} opened no window in {seconds} s; it said: {self.said()}")

    def window_area(self, window):
        shown = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=self.env,
                               capture_output=True, text=True, timeout=10).stdout
        values = dict(line.split("=", 1) for line in shown.splitlines() if "=" in line)
        return int(values.get("WIDTH", 0)) * int(values.get("HEIGHT", 0))

    def window_photo(self):
        shot = subprocess.run(["import", "-window", self.window, "-depth", "8", "ppm:-"],
                              env=self.env, capture_output=True, timeout=20)
        if shot.returncode != 0:
            raise Failed(f"{self.name}'s window cannot be photographed: {shot.stderr.decode()}")
        return Picture.of_ppm(shot.stdout)

    def find_cells(self, seconds):
        """(x, y, width, height) of the 80x25 cells, from the colour painted over them."""
        deadline = time.monotonic() + seconds
        while True:
            photo = self.window_photo()
            marked = [(x, y) for y in range(photo.height) for x in range(photo.width)
                      if self.is_mark(photo.data, (y * photo.width + x) * 3)]
            if marked:
                left, right = min(x for x, _ in marked), max(x for x, _ in marked)
                top, bottom = min(y for _, y in marked), max(y for _, y in marked)
                width, height = right - left + 1, bottom - top + 1
                if (width % COLUMNS == 0 and height % ROWS == 0
                        and len(marked) == width * height):
                    return left, top, width, height
            if time.monotonic() > deadline:
                raise Failed(f"{self.name} did not show its 80x25 cells as painted "
                             f"({len(marked)} marked pixels)")
            time.sleep(0.3)

    @staticmethod
    def is_mark(data, at):
        # Near the painted colour: a terminal may show it through its palette.
        return data[at] >= 200 and data[at + 1] <= 80 and data[at + 2] >= 200

    def key(self, name):
        subprocess.run(["xdotool", "key", name], env=self.env, check=True, timeout=10)

    def photo(self):
        return self.window_photo().crop(*self.cells)

    def wait_until_drawn(self, seconds):
        """Until the cells show more than one colour and the mark is gone: the first screen.
        False if that does not happen."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            photo = self.photo()
            if (photo.data != photo.data[:3] * (len(photo.data) // 3)
                    and not self.is_mark(photo.data, len(photo.data) // 2 // 3 * 3)):
                return True
            time.sleep(0.2)
        return False

    def settle(self, score, seconds, quiet=8):
        """Photographs until `score` of a photo is 0, or until no new photo has been seen for
        `quiet` seconds (a blinking screen repeats its few photos) or `seconds` have passed.
        Returns the best photo of the last ones seen and its score."""
        deadline = time.monotonic() + seconds
        recent = {}  # photo digest -> (last seen, score, photo)
        last_new = time.monotonic()
        while True:
            photo = self.photo()
            now = time.monotonic()
            digest = hashlib.sha1(photo.data).digest()
            if digest not in recent:
                last_new = now
                recent[digest] = (now, score(photo), photo)
            recent[digest] = (now,) + recent[digest][1:]
            if recent[digest][1] == 0:
                return photo, 0
            recent = {key: entry for key, entry in recent.items() if now - entry[0] <= quiet}
            if now - last_new > quiet or now > deadline:
                _, best, photo = min(recent.values(), key=lambda entry: entry[1])
                return photo, best
            time.sleep(0.3)

    def close(self):
        try:
            self.process.wait(timeout=5)  # ends with its program
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        if "end" in self.kind:
            self.kind["end"](self.home)
        self.log.close()

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()


# ---------------------------------------------------------------------------------------------
# The two screens of a run.

class Run:
    """The built programs, the model's pictures of the two screens, and a scratch folder."""

    SCREENS = (("confirmation", "tovake's confirmation page", "confirmation-page.png"),
               ("last_page", "keyplay's last page", "player-final-page.png"))

    def __init__(self, bin_dir, scratch):
        self.tovake = os.path.join(bin_dir, "tovake")
        self.keyplay = os.path.join(bin_dir, "keyplay")
        self.scratch = scratch
        pictures = os.path.join(scratch, "model")
        self.archives = os.path.join(scratch, "archives")
        os.mkdir(self.archives)
        screenshots = os.path.join(bin_dir, "screenshots")
        subprocess.run([screenshots, pictures, self.keyplay], check=True)
        subprocess.run([screenshots, "--sample-archives", self.archives], check=True)
        self.model = {key: Picture.of_file(os.path.join(pictures, file))
                      for key, _, file in self.SCREENS}

    def photographs(self, kind, name, display, score_for, view=None):
        """{screen: (photo, score)} of both screens in one terminal; `score_for(screen, cells)`
        gives the function that is 0 for a photo of that screen as it should be. With `view`
        forced a terminal may show nothing (pixels where it has no sixel): that is photographed
        too."""
        shots = {}
        with Terminal(kind, name, display, self.tovake, self.archives, self.scratch,
                      view) as terminal:
            if not terminal.wait_until_drawn(10 if view else 30) and not view:
                raise Failed(f"{name}: tovake drew nothing")
            terminal.key("space")  # ends the title screen
            shots["confirmation"] = terminal.settle(score_for("confirmation", terminal.cells), 60)
            terminal.key("n")
        with Terminal(kind, name, display, self.keyplay, self.scratch, self.scratch,
                      view) as terminal:
            if not terminal.wait_until_drawn(10 if view else 30) and not view:
                raise Failed(f"{name}: keyplay drew nothing")
            terminal.key("0")  # no wait between keystrokes
            shots["last_page"] = terminal.settle(score_for("last_page", terminal.cells), 180)
            terminal.key("space")
        return shots

    def expected(self, screen, cells):
        """The model's picture of `screen` as the pixel view shows it over `cells`."""
        return percent_rounded(self.model[screen].scaled(cells[2], cells[3]))

    def other(self, screen):
        return "last_page" if screen == "confirmation" else "confirmation"

    def colour_check(self, screen):
        picture = self.model[screen]
        return ColourCheck(picture.colours(), picture.width * picture.height)


def check_pixels(run, kind, name, display):
    """Both screens pixel for pixel; and a wrong reference must differ widely."""
    references = {}

    def score_for(screen, cells):
        references[screen] = (run.expected(screen, cells), run.expected(run.other(screen), cells))
        return lambda photo: differing_pixels(photo, references[screen][0])

    shots = run.photographs(kind, name, display, score_for)
    problems = []
    for screen, title, _ in Run.SCREENS:
        photo, differing = shots[screen]
        wrong = differing_pixels(photo, references[screen][1])
        area = photo.width * photo.height
        print(f"{name}: {title}: {differing} of {area} pixels differ from the model's picture "
              f"({photo.width}x{photo.height}); the other screen's picture: {wrong}")
        if differing:
            kept = os.path.join(os.getcwd(), f"pixel_view_{name}_{screen}.png")
            photo.save(kept)
            problems.append(f"{title}: {differing} pixels differ (photo kept as {kept})")
        if wrong * 10 < area:
            problems.append(f"{title}: a wrong reference differs in only {wrong} pixels")
    return problems


def check_colours(run, kind, name, display):
    """Both screens in exactly the model's colours; the 256-colour cube's must be told apart."""
    checks = {screen: run.colour_check(screen) for screen, _, _ in Run.SCREENS}
    shots = run.photographs(kind, name, display, lambda screen, cells: checks[screen].score)
    problems = []
    for screen, title, _ in Run.SCREENS:
        photo, _ = shots[screen]
        foreign, missing = checks[screen].measure(photo)
        converted = ColourCheck({cube256(colour): 1 for colour in checks[screen].colours}, 1)
        wrong, _ = converted.measure(photo)
        area = photo.width * photo.height
        print(f"{name}: {title}: {foreign} of {area} pixels not in the model's colours, "
              f"{len(missing)} of its colours missing; in the 256-colour cube's: {wrong} not")
        if foreign or missing:
            kept = os.path.join(os.getcwd(), f"pixel_view_{name}_{screen}.png")
            photo.save(kept)
            seen = sorted(photo.colours().items(), key=lambda item: -item[1])[:6]
            problems.append(f"{title}: {foreign} pixels in other colours, missing {missing}; "
                            f"most seen {seen} (photo kept as {kept})")
        if wrong * 10 < area:
            problems.append(f"{title}: the 256-colour cube's colours differ in only {wrong} "
                            f"pixels")
    return problems


def missing_tools(kind):
    return [tool for tool in COMMON_TOOLS + kind["tools"] if shutil.which(tool) is None]


def test(name, bin_dir):
    kind = TERMINALS[name]
    missing = missing_tools(kind)
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (scripts/install-deps.sh installs "
              f"them)")
        return SKIP
    with tempfile.TemporaryDirectory(prefix=f"pixel-view-{name}.") as scratch:
        run = Run(bin_dir, scratch)
        try:
            with Display() as display:
                check = check_pixels if kind["check"] == "pixels" else check_colours
                problems = check(run, kind, name, display)
        except Skipped as reason:
            print(f"skipped: {reason}")
            return SKIP
        except Failed as failure:
            problems = [str(failure)]
    for problem in problems:
        print(f"FAILED: {name}: {problem}")
    if problems:
        print(f"(which view auto picked there: {sys.argv[0]} --report {bin_dir} {name})")
    return 1 if problems else 0


# ---------------------------------------------------------------------------------------------
# The report: which view auto picked in each terminal, and how far each screen is from both.

def never_done(screen, cells):
    """A score that is never 0: photograph until the screen settles."""
    return lambda photo: 1


def report_row(name, bin_dir):
    kind = TERMINALS[name]
    missing = missing_tools(kind)
    if missing:
        return f"| {name} | skipped: {', '.join(missing)} not installed |"
    with tempfile.TemporaryDirectory(prefix=f"pixel-view-{name}.") as scratch:
        run = Run(bin_dir, scratch)
        try:
            with Display() as display:
                shots = {view: run.photographs(kind, name, display, never_done, view)
                         for view in (None, "pixels", "cells")}
        except (Skipped, Failed) as reason:
            return f"| {name} | skipped: {reason} |"
    columns = []
    distance = {"pixels": 0, "cells": 0}
    for screen, _, _ in Run.SCREENS:
        photo = shots[None][screen][0]
        area = photo.width * photo.height
        to_picture = differing_pixels(photo, run.expected(screen, (0, 0, photo.width,
                                                                  photo.height)))
        for view in distance:
            distance[view] += differing_pixels(photo, shots[view][screen][0])
        model_colours = run.model[screen].colours()
        exact = sum(count for colour, count in photo.colours().items()
                    if any(all(abs(a - b) <= TOLERANCE for a, b in zip(colour, known))
                           for known in model_colours))
        columns.append(f"{to_picture} | {100 * exact // area} %")
    view = min(distance, key=distance.get)
    first = shots[None]["confirmation"][0]
    size = f"{first.width // COLUMNS}x{first.height // ROWS}"
    return (f"| {name} | {view} ({distance['pixels']} / {distance['cells']}) | {size} | "
            + " | ".join(columns) + " | " + cell_colours(run, shots["cells"]) + " |")


def cell_colours(run, cells):
    """How the cell view shows the two main colours of the confirmation page: each sampled in
    the middle of a PC cell (8x14 pixels of the graphic screen) that is wholly that colour."""
    model, photo = run.model["confirmation"], cells["confirmation"][0]
    cell_width, cell_height = model.width // COLUMNS, model.height // ROWS
    main = sorted(model.colours().items(), key=lambda item: -item[1])[:2]
    shown = []
    for colour, _ in main:
        for row in range(ROWS):
            whole = [column for column in range(COLUMNS)
                     if all(model.pixel(column * cell_width + x, row * cell_height + y) == colour
                            for y in range(cell_height) for x in range(cell_width))]
            if whole:
                at = ((2 * whole[0] + 1) * photo.width // (2 * COLUMNS),
                      (2 * row + 1) * photo.height // (2 * ROWS))
                shown.append(f"{colour} as {photo.pixel(*at)}")
                break
    return ", ".join(shown)


def report(bin_dir, names):
    print("The view auto picked: the one whose photographs (TOVAKE_VIEW=pixels / cells) its own "
          "are nearer, in differing pixels over both screens. Per screen: the pixels of the "
          "photograph with auto that differ from the model's picture, and the share of its "
          "pixels in the model's colours (within 3). Last, how the cell view "
          "(TOVAKE_VIEW=cells) shows two colours of the confirmation page.")
    print()
    print("| terminal | view auto picked | cell | confirmation page: differing | colours | "
          "keyplay's last page: differing | colours | cell view's colours |")
    print("|---|---|---|---|---|---|---|---|")
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(names)) as pool:
        for row in pool.map(lambda name: report_row(name, bin_dir), names):
            print(row, flush=True)
    return 0


def main(arguments):
    if len(arguments) >= 2 and arguments[0] == "--report":
        names = arguments[2:] or list(TERMINALS)
        unknown = [name for name in names if name not in TERMINALS]
        if not unknown:
            return report(os.path.abspath(arguments[1]), names)
    elif len(arguments) == 2 and TERMINALS.get(arguments[0], {}).get("check"):
        return test(arguments[0], os.path.abspath(arguments[1]))
    print(__doc__.split("\n\n")[1], file=sys.stderr)
    print("terminals: " + ", ".join(TERMINALS), file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
