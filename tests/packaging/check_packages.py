#!/usr/bin/python3
"""Installs the .deb and the .rpm into scratch roots and checks what they hold.

    check_packages.py PACKAGE_DIR ICON_FILE VERSION

Debian's own tools unpack them (dpkg-deb, rpm2cpio with cpio) and read
their headers (dpkg-deb --field, rpm -qp); desktop-file-validate reads the
menu entry, Pillow the icons. The command line installed from the package
then makes a Linux exercise and reports a file it cannot write.
"""
import io
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image

PACKAGE_DIR, ICON_FILE, VERSION = sys.argv[1:4]
SIZES = (16, 24, 32, 48, 64, 128, 256)
EXPECTED = {
    "usr/bin/quillgen": 0o755,
    "usr/bin/quillgen-cli": 0o755,
    "usr/share/applications/quillgen.desktop": 0o644,
    "usr/share/doc/quill/LICENSE": 0o644,
    "usr/share/doc/quill/THIRD-PARTY.txt": 0o644,
    "usr/share/doc/quill/Руководство учителя.pdf": 0o644,
}
EXPECTED.update({"usr/share/icons/hicolor/%dx%d/apps/quillgen.png" % (s, s): 0o644 for s in SIZES})


def run(*args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, **kwargs).stdout


def check(condition, message):
    if not condition:
        raise AssertionError(message)
    print("ok:", message)


def files_below(root):
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            found[os.path.relpath(path, root)] = os.stat(path).st_mode & 0o7777
    return found


def ico_images(path):
    """The PNG images of an .ico by their size (the icon holds PNGs)."""
    import struct
    with open(path, "rb") as f:
        data = f.read()
    count = struct.unpack_from("<H", data, 4)[0]
    images = {}
    for i in range(count):
        width, _, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        images[width or 256] = data[offset:offset + size]
    return images


def main():
    packages = sorted(os.listdir(PACKAGE_DIR))
    debs = [p for p in packages if p.endswith(".deb")]
    rpms = [p for p in packages if p.endswith(".rpm")]
    check(debs == ["quill_%s_amd64.deb" % VERSION] and rpms == ["quill-%s-1.x86_64.rpm" % VERSION],
          "one .deb and one .rpm of version %s: %r" % (VERSION, packages))
    deb, rpm = os.path.join(PACKAGE_DIR, debs[0]), os.path.join(PACKAGE_DIR, rpms[0])
    for p in (deb, rpm):
        print("   %s: %d bytes" % (os.path.basename(p), os.path.getsize(p)))

    fields = {f: run("dpkg-deb", "--field", deb, f).decode().strip()
              for f in ("Package", "Version", "Architecture", "Depends")}
    check(fields["Package"] == "quill" and fields["Version"] == VERSION and fields["Architecture"] == "amd64",
          "the .deb is quill %s for amd64" % VERSION)
    check("libgtk-3-0 (>= 3.24.5)" in fields["Depends"] and "libc6 (>= 2.28)" in fields["Depends"],
          "the .deb asks for GTK 3.24.5 and glibc 2.28, no newer: " + fields["Depends"])
    info = run("rpm", "-qp", "--nosignature", "--qf", "%{NAME} %{VERSION} %{ARCH}\n", rpm).decode().split()
    check(info == ["quill", VERSION, "x86_64"], "the .rpm is quill %s for x86_64: %r" % (VERSION, info))
    requires = run("rpm", "-qp", "--nosignature", "--requires", rpm).decode().split("\n")
    check("libgtk-3.so.0()(64bit)" in requires, "the .rpm requires GTK 3 by its soname")
    check(not [r for r in requires if r.startswith("rtld(")], "and no name of one distribution's glibc")
    glibc = [tuple(int(n) for n in v.split(".")) for v in re.findall(r"GLIBC_([0-9.]+)\)", "\n".join(requires))]
    check(glibc and max(glibc) <= (2, 28), f"the .rpm needs no glibc newer than 2.28: {max(glibc)}")

    with tempfile.TemporaryDirectory() as scratch:
        roots = {}
        roots["deb"] = os.path.join(scratch, "deb")
        run("dpkg-deb", "-x", deb, roots["deb"])
        roots["rpm"] = os.path.join(scratch, "rpm")
        os.makedirs(roots["rpm"])
        cpio = run("rpm2cpio", rpm)
        run("cpio", "-idm", "--quiet", input=cpio, cwd=roots["rpm"])
        contents = {}
        for kind, root in roots.items():
            found = files_below(root)
            check(found == EXPECTED, "the %s installs the files where a distribution has them: %r"
                  % (kind, sorted(set(found.items()) ^ set(EXPECTED.items()))))
            contents[kind] = {p: open(os.path.join(root, p), "rb").read() for p in found}
        check(contents["deb"] == contents["rpm"], "both packages hold the same bytes: one build")

        root = roots["deb"]
        desktop = os.path.join(root, "usr/share/applications/quillgen.desktop")
        subprocess.run(["desktop-file-validate", desktop], check=True)
        entry = dict(line.split("=", 1) for line in open(desktop, encoding="utf-8").read().splitlines() if "=" in line)
        check(entry["Exec"] == "quillgen" and entry["Icon"] == "quillgen" and entry["Terminal"] == "false",
              "the menu entry starts quillgen with its icon")
        icons = ico_images(ICON_FILE)
        for size in SIZES:
            data = contents["deb"]["usr/share/icons/hicolor/%dx%d/apps/quillgen.png" % (size, size)]
            image = Image.open(io.BytesIO(data))
            check(image.size == (size, size) and image.mode == "RGBA" and data == icons[size],
                  "the %d px icon is the image of the viewers' icon" % size)

        cli = os.path.join(root, "usr/bin/quillgen-cli")
        exercise = os.path.join(scratch, "урок")
        result = subprocess.run([cli, "--target", "linux", "--seed", "1", "--yes", exercise], capture_output=True,
                                text=True)
        lines = result.stdout.splitlines()
        check(result.returncode == 0 and lines[-3] == "ГОТОВО!" and lines[-1] == "Код варианта: 1",
              "the installed quillgen-cli makes a Linux exercise: " + result.stderr)
        version = subprocess.run([cli, "--version"], capture_output=True, text=True).stdout
        check(version == "quillgen %s\n" % VERSION, "and says its version: " + version.strip())
        task = os.path.join(exercise, "Задания")
        check(os.access(task, os.X_OK), "with its task program \"Задания\"")
        result = subprocess.run([cli, "write-file", os.path.join(scratch, "missing", "x.txt")], capture_output=True,
                                text=True)
        check(result.returncode == 1 and "Не удалось создать файл" in result.stderr,
              "and reports a file it cannot write (an exception caught): " + result.stderr.strip())
    print("All package checks passed.")


if __name__ == "__main__":
    main()
