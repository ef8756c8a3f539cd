#!/usr/bin/python3
"""The arrows between the generator's rooms point down only.

    check_arrows.py GENERATOR_DIR

A source file of a room may include its own room's headers and those of the
rooms below it, as README's Layout draws them:

    system < base < writers < core < window < gui, gui_linux, cli

("embedded/" headers are made by the build and may be included anywhere).
Prints every include that points up or sideways and exits 1 if there is one.
"""
import os
import re
import sys

RANK = {"system": 0, "base": 1, "writers": 2, "core": 3, "window": 4, "gui": 5, "gui_linux": 5, "cli": 5}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/', re.M)


def wrong_arrows(generator):
    for room in sorted(RANK):
        for folder, _, names in os.walk(os.path.join(generator, room)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp", ".inc")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                for target in INCLUDE.findall(text):
                    if target == room or target == "embedded":
                        continue
                    if target not in RANK or RANK[target] >= RANK[room]:
                        yield "%s includes %s/" % (os.path.relpath(path, generator), target)


def main():
    wrong = list(wrong_arrows(sys.argv[1]))
    for line in wrong:
        print(line)
    if wrong:
        sys.exit(1)
    print("ok: every include of generator/ points down")


if __name__ == "__main__":
    main()
