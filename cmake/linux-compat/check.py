#!/usr/bin/python3
"""Checks that Linux programs start on the oldest classroom desktop.

    check.py PROGRAM...

Astra Linux SE 1.7 is built on Debian 10: glibc 2.28, GLib 2.58.3,
GTK 3.24.5, Pango 1.42.4, cairo 1.16.0, GDK-Pixbuf 2.38.1, ATK 2.30.0. For each program
(objdump reads it):
  - every symbol version it needs from glibc is 2.28 or older, and it needs
    no version of libstdc++ (GLIBCXX_*, CXXABI_*) or glibc's ABI markers;
  - it links only libraries of the desktop (the list below);
  - every symbol it imports from GTK, GLib, Pango, cairo and GDK-Pixbuf was
    there by the versions above. Debian's symbols files
    (/var/lib/dpkg/info/*.symbols) name the package version that brought
    each symbol; a symbol they do not list fails too.
"""
import glob
import re
import subprocess
import sys

GLIBC_LIMIT = (2, 28)
# The libraries a program may link, and the oldest version the desktops have
# (None: versioned by glibc's own symbol versions, checked above).
LIBRARIES = {
    "libc.so.6": None,
    "libm.so.6": None,
    "libpthread.so.0": None,  # the thread calls up to glibc 2.33 (a stub since)
    "ld-linux-x86-64.so.2": None,
    "libatk-1.0.so.0": "2.30.0",  # names for screen readers; GTK 3 always brings it
    "libgtk-3.so.0": "3.24.5",
    "libgdk-3.so.0": "3.24.5",
    "libglib-2.0.so.0": "2.58.3",
    "libgobject-2.0.so.0": "2.58.3",
    "libgio-2.0.so.0": "2.58.3",
    "libpango-1.0.so.0": "1.42.4",
    "libpangocairo-1.0.so.0": "1.42.4",
    "libcairo.so.2": "1.16.0",
    "libgdk_pixbuf-2.0.so.0": "2.38.1",
}


def version_key(text):
    """Debian-like ordering of "3.24.5", "2.57.2~rc1": numbers, "~" below."""
    base, tilde, _ = text.partition("~")
    numbers = tuple(int(n) for n in re.findall(r"\d+", base))
    return numbers + ((-1,) if tilde else (0,))


def symbol_versions():
    """soname -> {symbol: minimal package version} from dpkg's symbols files."""
    table = {}
    current = None
    for path in glob.glob("/var/lib/dpkg/info/*.symbols"):
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                if not line.strip() or line.startswith(("#", "*", "|")):
                    continue
                if not line[0].isspace():
                    current = table.setdefault(line.split()[0], {})
                    continue
                parts = line.split()
                if current is not None and len(parts) >= 2:
                    current[parts[0].split("@")[0]] = parts[1]
    return table


def objdump(option, path):
    return subprocess.run(["objdump", option, path], check=True, capture_output=True, text=True).stdout


def problems_of(path, versions):
    problems = []
    private = objdump("-p", path)
    needed = re.findall(r"^\s+NEEDED\s+(\S+)", private, re.M)
    for library in needed:
        if library not in LIBRARIES:
            problems.append(f"links {library}, which the desktops may not have")
    for name in re.findall(r"^\s+0x[0-9a-f]+ 0x[0-9a-f]+ \d+ (\S+)$", private, re.M):
        m = re.fullmatch(r"GLIBC_(\d+)\.(\d+)(?:\.\d+)?", name)
        if m:
            if (int(m.group(1)), int(m.group(2))) > GLIBC_LIMIT:
                problems.append(f"needs {name}, newer than glibc 2.28")
        else:
            problems.append(f"needs the symbol version {name}")

    for line in objdump("-T", path).splitlines():
        fields = line.split()
        if "*UND*" not in fields or len(fields) < 2:
            continue
        symbol = fields[-1]
        if "w" in fields[1:3] and fields[-2] == "Base":
            continue  # weak and unversioned: the program runs without it (the C++ runtime's optional hooks)
        if fields[-2].startswith("(GLIBC") or fields[-2].startswith("GLIBC") or symbol.startswith("_ITM_") \
                or symbol in ("__gmon_start__",):
            continue
        found = None
        for library in needed:
            limit = LIBRARIES.get(library)
            if limit and symbol in versions.get(library, {}):
                found = (library, versions[library][symbol], limit)
                break
        if not found:
            problems.append(f"imports {symbol}, which no symbols file of its libraries lists")
        elif version_key(found[1]) > version_key(found[2]):
            problems.append(f"imports {symbol} from {found[0]} {found[1]}, newer than {found[2]}")
    return needed, problems


def main(paths):
    versions = symbol_versions()
    failed = False
    for path in paths:
        try:
            needed, problems = problems_of(path, versions)
        except subprocess.CalledProcessError as e:
            needed, problems = [], [f"objdump cannot read it: {e.stderr.strip()}"]
        for p in problems:
            print(f"{path}: {p}")
        failed = failed or bool(problems)
        if not problems:
            print(f"{path}: starts on glibc 2.28 and GTK 3.24.5 ({', '.join(needed)})")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
