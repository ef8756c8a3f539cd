#!/usr/bin/python3
"""quillgen-cli.exe's output under Wine (x86_64 build), to a pipe and to a
console: the same long Cyrillic lines arrive whole either way, as UTF-8
bytes through the pipe and as characters through the console (Wine's
console on a terminal shows them in the terminal's UTF-8, wrapped at its
width), whatever the console's code page.
Usage: console_wine.py QUILLGEN_CLI. Uses WINEPREFIX from the environment."""
import os
import pty
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from wine import ENV, WINE  # noqa: E402

CLI = sys.argv[1]
# A folder whose parent is missing: the run says so at once, in lines of
# more than a hundred Cyrillic characters.
FOLDER = "C:\\нет такой папки\\" + "Очень длинное имя папки для проверки вывода " * 3
ARGS = [WINE, CLI, "--seed", "1", "--yes", FOLDER.strip()]
failures = []

piped = subprocess.run(ARGS, env=ENV, capture_output=True, timeout=120)
pipe_text = (piped.stdout + piped.stderr).decode("utf-8")  # raises on anything but UTF-8

master, slave = pty.openpty()
process = subprocess.Popen(ARGS, env=ENV, stdin=slave, stdout=slave, stderr=slave)
os.close(slave)
shown = b""
while True:
    try:
        chunk = os.read(master, 65536)
    except OSError:
        break
    if not chunk:
        break
    shown += chunk
process.wait(timeout=120)
os.close(master)
console_text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", shown.decode("utf-8"))


def joined(text):
    return re.sub(r"\s+", "", text)


if piped.returncode == 0 or process.returncode != piped.returncode:
    failures.append(f"exit status: pipe {piped.returncode}, console {process.returncode}")
if joined(FOLDER) not in joined(pipe_text):
    failures.append(f"the pipe got no whole folder name: {pipe_text[:300]!r}")
if joined(console_text) != joined(pipe_text):
    failures.append(f"the console showed other text than the pipe got:\n{console_text[:600]!r}\n{pipe_text[:600]!r}")
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("pipe and console get the same long Cyrillic lines whole")
