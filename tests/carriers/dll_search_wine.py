#!/usr/bin/python3
"""The rich edit is loaded from the system folder, never from the program's
own: a stub "Msftedit.dll" (stub_msftedit.cpp, which leaves a file behind
when loaded and refuses to load) beside a planted "Задания.exe" in an
exercise folder and beside the generator window is not loaded, and both
windows still come up with their rich edits.
Usage: dll_search_wine.py QUILLGEN_CLI QUILLGEN WINDOW_PROBE STUB_DLL
Uses WINEPREFIX and DISPLAY from the environment."""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from wine import wine, windows_path  # noqa: E402

CLI, QUILLGEN, PROBE, STUB = sys.argv[1:5]
failures = []

with tempfile.TemporaryDirectory() as tmp:
    folder = os.path.join(tmp, "урок")
    r = wine(CLI, "--seed", "1", "--yes", windows_path(folder), timeout=600)
    if r.returncode != 0:
        failures.append(f"quillgen-cli failed ({r.returncode})")
    window_folder = os.path.join(tmp, "window")
    os.makedirs(window_folder)
    shutil.copy(QUILLGEN, os.path.join(window_folder, "quillgen.exe"))
    for program, caption in ((os.path.join(folder, "Задания.exe"), "Задание"),
                             (os.path.join(window_folder, "quillgen.exe"), "Quill")):
        here = os.path.dirname(program)
        shutil.copy(STUB, os.path.join(here, "Msftedit.dll"))
        r = wine(PROBE, windows_path(program), timeout=120)
        shown = r.stdout.decode("utf-8", "replace")
        if os.path.exists(os.path.join(here, "stub-loaded.txt")):
            failures.append(f"{os.path.basename(program)} loaded the Msftedit.dll beside it")
        if r.returncode != 0 or not shown.startswith("caption|" + caption):
            failures.append(f"{os.path.basename(program)}: no window ({r.returncode}): {shown[:100]!r}")
        elif "richedit50w|" not in shown.lower():
            failures.append(f"{os.path.basename(program)}: no rich edit in {shown[:300]!r}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("the rich edit comes from the system folder, not from the program's own")
