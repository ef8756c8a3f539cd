#!/usr/bin/python3
"""Reads the release in DIST with tools that are not ours: sha256sum, unzip
and zipfile for the Windows archive, pefile for its programs, dpkg-deb and
rpm for the packages. What a teacher unpacks or installs is there, named as
Windows and Linux show it, dated by the sources' time.

    check_release.py DIST VERSION SOURCE_DATE_EPOCH
"""
import os
import subprocess
import sys
import tempfile
import time
import zipfile

import pefile

DIST, VERSION, EPOCH = sys.argv[1], sys.argv[2], int(sys.argv[3])
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.join(HERE, "..", "..")
GUIDE = "Руководство учителя.pdf"
ZIP = f"Quill-{VERSION}-windows.zip"
DEB = f"quill_{VERSION}_amd64.deb"
RPM = f"quill-{VERSION}-1.x86_64.rpm"
DOCS = ["LICENSE", "THIRD-PARTY.txt", GUIDE]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    print(("ok: " if condition else "FAIL: ") + message)


def run(*args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, **kwargs).stdout


def source_text(name):
    with open(os.path.join(SOURCES, name), "rb") as f:
        return f.read()


def check_zip():
    path = os.path.join(DIST, ZIP)
    listed = run("unzip", "-Z1", path).decode().split("\n")
    check(listed[:-1] == ["LICENSE", "THIRD-PARTY.txt", "quillgen-cli.exe", "quillgen.exe", GUIDE],
          f"unzip lists the archive: {listed[:-1]}")
    run("unzip", "-tq", path)
    stamp = time.gmtime(EPOCH)
    when = (stamp.tm_year, stamp.tm_mon, stamp.tm_mday, stamp.tm_hour, stamp.tm_min, stamp.tm_sec // 2 * 2)
    with zipfile.ZipFile(path) as archive:
        entries = archive.infolist()
        check(all(e.date_time == when for e in entries), f"every entry is dated {when} (UTC)")
        # Without the UTF-8 flag the Russian Windows shell reads names in
        # its OEM code page, 866.
        names = [e.orig_filename.encode("cp437").decode("cp866") for e in entries if not e.flag_bits & 0x800]
        check(GUIDE in names and len(names) == len(entries), f"in code page 866 the names read {names}")
        texts = {name: archive.read(name) for name in ("LICENSE", "THIRD-PARTY.txt")}
        for name, data in texts.items():
            plain = data.removeprefix(b"\xef\xbb\xbf").replace(b"\r\n", b"\n")
            check(plain == source_text(name) and data.count(b"\n") == data.count(b"\r\n"),
                  f"{name}: the sources' text with CR LF line ends")
        check(texts["THIRD-PARTY.txt"].startswith(b"\xef\xbb\xbf"), "THIRD-PARTY.txt is marked as UTF-8")
        with tempfile.TemporaryDirectory() as scratch:
            programs = []
            for name in ("quillgen.exe", "quillgen-cli.exe"):
                programs.append(archive.extract(name, scratch))
                machine = pefile.PE(programs[-1], fast_load=True).FILE_HEADER.Machine
                check(machine == 0x14C, f"{name} is a 32-bit Windows program")
            result = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "check_version_info.py"), VERSION]
                                    + programs, capture_output=True, text=True)
            check(result.returncode == 0, "their version blocks: " + result.stdout.strip().replace("\n", "; "))
        return archive.read(next(e for e in entries if e.orig_filename.encode("cp437").decode("cp866") == GUIDE))


def check_packages(guide):
    deb, rpm = os.path.join(DIST, DEB), os.path.join(DIST, RPM)
    listed = run("dpkg-deb", "-c", deb).decode()
    check(all(f"./usr/share/doc/quill/{name}" in listed for name in DOCS),
          "dpkg -c lists the guide and the licences in /usr/share/doc/quill")
    listed = run("rpm", "-qlp", "--nosignature", rpm).decode().split("\n")
    check(all(f"/usr/share/doc/quill/{name}" in listed for name in DOCS), "and so does rpm -ql")
    with tempfile.TemporaryDirectory() as scratch:
        run("dpkg-deb", "-x", deb, scratch)
        docs = os.path.join(scratch, "usr/share/doc/quill")
        check(open(os.path.join(docs, GUIDE), "rb").read() == guide, "the .deb's guide is the archive's")
        check(all(open(os.path.join(docs, n), "rb").read() == source_text(n) for n in DOCS[:2]),
              "its licences are the sources'")


def main():
    sums = run("sha256sum", "-c", "SHA256SUMS", cwd=DIST, env=dict(os.environ, LC_ALL="C")).decode()
    check(sums.split() == [f"{ZIP}:", "OK", f"{DEB}:", "OK", f"{RPM}:", "OK"], "SHA256SUMS holds the three files")
    check(sorted(os.listdir(DIST)) == sorted([ZIP, DEB, RPM, "SHA256SUMS"]), "dist/ holds them alone")
    check_packages(check_zip())
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
