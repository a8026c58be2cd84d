"""Runs a program under a pseudo-terminal of 80x25, answering what it shows with keys."""

import fcntl
import os
import pty
import select
import struct
import termios
import time


class PtyRun:
    def __init__(self, argv, cwd, columns=80, rows=25):
        self.output = bytearray()
        self.closed = False
        argv = [os.path.abspath(argv[0])] + list(argv[1:])
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            # The size is set before the program starts, which checks it at once.
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
            os.chdir(cwd)
            os.environ["TERM"] = "xterm-256color"
            os.environ["COLORTERM"] = "truecolor"
            try:
                os.execv(argv[0], argv)
            finally:
                os._exit(127)
        self.started = time.monotonic()

    def pump(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            chunk = os.read(self.fd, 65536)
        except OSError:  # the program has ended and closed the terminal
            self.closed = True
            return False
        self.output += chunk
        return bool(chunk)

    def wait_for(self, text, timeout=600.0):
        """Reads output until text appears; returns the time it appeared."""
        needle = text.encode()
        searched = 0
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.output.find(needle, max(0, searched - len(needle)))
            if found >= 0:
                return time.monotonic()
            searched = len(self.output)
            if self.closed:
                raise RuntimeError(f"the program ended before '{text}' appeared")
            self.pump(0.05)
        raise TimeoutError(f"'{text}' did not appear within {timeout} s")

    def send(self, data):
        os.write(self.fd, data.encode() if isinstance(data, str) else data)

    def finish(self, timeout=600.0):
        """Drains output until the program ends; returns (status, wall seconds, cpu seconds)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            pid, status, usage = os.wait4(self.pid, os.WNOHANG)
            if pid == self.pid:
                ended = time.monotonic()
                while self.pump(0.01):
                    pass
                os.close(self.fd)
                self.usage = usage
                return (os.waitstatus_to_exitcode(status), ended - self.started,
                        usage.ru_utime + usage.ru_stime)
            self.pump(0.05)
        raise TimeoutError("the program did not end")
