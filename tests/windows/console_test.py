#!/usr/bin/env python3
"""The Windows engine typed at by hand, in a console: "stop" and "quit" during a search.

Under wine a pseudo-terminal is a Windows console, so the engine's poll takes its console branch
(the event count) rather than the pipe one. Usage: console_test.py QUILL.EXE, with wine on PATH
and WINEPREFIX set. Exits 0 when every step passes, 1 with the reason otherwise.
"""

import fcntl
import os
import re
import select
import struct
import subprocess
import sys
import termios
import time
import tty

TIMEOUT = 120  # seconds for any one answer; wine and a busy machine can be slow
# Lines typed before the search's first poll would be flushed with the console's old events; by
# depth 12 of the start position the search has polled many times, and it never ends by itself.
DEPTH_UNDER_WAY = 12

ESCAPE = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")


class Console:
    def __init__(self, exe):
        master, slave = os.openpty()
        # Wide enough that no report line wraps on the terminal.
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 400, 0, 0))
        # Raw from the start, as wine sets it anyway: keys typed before wine is up must reach the
        # console as they were typed, not as the line discipline would translate them.
        tty.setraw(slave)
        self.process = subprocess.Popen(
            ["wine", exe], stdin=slave, stdout=slave, stderr=slave, start_new_session=True
        )
        os.close(slave)
        self.master = master
        self.raw = b""
        self.examined = 0  # offset in text() before which lines have been offered to a match

    def text(self):
        # What a person sees: the console's cursor sequences and carriage returns are not ours.
        return ESCAPE.sub(b"", self.raw).replace(b"\r", b"").decode("latin-1")

    def read_some(self, wait):
        ready, _, _ = select.select([self.master], [], [], wait)
        if not ready:
            return True
        try:
            chunk = os.read(self.master, 65536)
        except OSError:  # the terminal's other side has closed: the engine has ended
            return False
        self.raw += chunk
        return bool(chunk)

    def type_line(self, line):
        # Enter on a terminal is a carriage return.
        os.write(self.master, line.encode() + b"\r")

    def wait_for(self, what, match):
        deadline = time.monotonic() + TIMEOUT
        while True:
            text = self.text()
            while True:
                end = text.find("\n", self.examined)
                if end < 0:
                    break
                line = text[self.examined : end]
                self.examined = end + 1
                if match(line):
                    return line
            if time.monotonic() > deadline:
                fail(f"no {what} within {TIMEOUT} s")
            if not self.read_some(0.2):
                fail(f"the engine ended before {what}")

    def wait_exit(self):
        deadline = time.monotonic() + TIMEOUT
        while self.process.poll() is None:
            if time.monotonic() > deadline:
                fail(f"the engine did not end within {TIMEOUT} s")
            self.read_some(0.2)
        return self.process.returncode

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.master)


console = None


def fail(reason):
    print(f"console test FAILED: {reason}")
    if console is not None:
        print("--- console output ---")
        print(console.text()[-4000:])
        console.close()
    sys.exit(1)


# The console draws what it is given, not byte for byte (a blank at the end of a line may come
# out as nothing), so lines are compared by their words.
def first_word(line):
    words = line.split()
    return words[0] if words else ""


def search_under_way(line):
    words = line.split()
    return (
        words[:2] == ["info", "nps"]
        and "depth" in words[:-1]
        and int(words[words.index("depth") + 1]) >= DEPTH_UNDER_WAY
    )


def main():
    global console
    if len(sys.argv) != 2:
        print("usage: console_test.py QUILL.EXE")
        return 2
    console = Console(sys.argv[1])

    console.type_line("uci")
    console.wait_for("uciok", lambda line: first_word(line) == "uciok")

    console.type_line("position startpos")
    console.type_line("go infinite")
    console.wait_for(f"depth {DEPTH_UNDER_WAY}", search_under_way)
    console.type_line("stop")
    console.wait_for("bestmove after stop", lambda line: first_word(line) == "bestmove")
    console.type_line("isready")
    console.wait_for("readyok after the search", lambda line: first_word(line) == "readyok")

    console.type_line("go infinite")
    console.wait_for(f"depth {DEPTH_UNDER_WAY}", search_under_way)
    quit_from = console.examined
    console.type_line("quit")
    console.wait_for(
        "the quit message", lambda line: line.split() == "Quill: quit command. I am terminated.".split()
    )
    status = console.wait_exit()
    if status != 1:
        fail(f"exit status {status} after quit, expected 1")
    if "bestmove" in console.text()[quit_from:]:
        fail("a bestmove after quit")
    console.close()
    print("console test passed: stop, isready and quit typed in a console")
    return 0


if __name__ == "__main__":
    sys.exit(main())
