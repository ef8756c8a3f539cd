#!/usr/bin/python3
"""The host's side of the 32-bit Windows tests in the guest (vm_test.sh).
  compare.py cases SHARE              writes the cases the guest makes (cases.txt, phrase and settings files)
  compare.py others SHARE CLI64 NATIVE_CLI
                                      makes the same exercises with the x86_64 build under wine64
                                      (WINEPREFIX, DISPLAY from the environment) and with the native build
  compare.py judge SHARE              holds the guest's results to the golden keys and the other builds'
The golden codes are those of tests/core/golden (golden_test.cpp): seed 1
with the defaults, seed 2 with the default phrases on lines 11-20 and 31-40,
seed 3 with a tree ten wide and two deep."""
import filecmp
import os
import shutil
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
GOLDEN = os.path.join(HERE, "..", "core", "golden")
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from wine import wine  # noqa: E402

DEFAULT_PHRASES = [
    "Плохой учитель| истину| преподносит,| хороший |- учит её находить.",
    "Опыт –| хороший учитель,| но он слишком |дорого берёт |за свои уроки.",
    "Все знают, что| здоровье |дороже всего|, но никто| на нём не экономит.",
    "Мастер| находить оправдания| редко бывает| мастером| в чем-нибудь ещё.",
    "Кто не идет вперед|, тот идет назад:| в природе| не бывает| неподвижного состояния!",
    "Каждый| мнит себя| стратегом|, видя бой| со стороны.",
    "Противник|, указывающий на| ваши ошибки| полезней друга|, скрывающего их.",
    "Счастье| как здоровье|, если не |думаешь о нём| - значит оно есть.",
    "Знать много| языков –| значит иметь| много ключей| к одному замку.",
    "Кто хочет| действовать, тот| ищет возможности|, кто не хочет — |ищет причины.",
]
# name, seed, options (Windows paths are under C:\quill, where the guest copies cases/).
CASES = [
    ("default", 1, []),
    ("groups_10_30", 2, ["--phrases", "C:\\quill\\groups_10_30.txt"]),
    ("wide_shallow", 3, ["--settings", "C:\\quill\\wide_shallow.ini"]),
]
RECORD = ".quill-exercise"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def write_cases(share):
    cases = os.path.join(share, "cases")
    os.makedirs(cases, exist_ok=True)
    lines = [""] * 10 + DEFAULT_PHRASES + [""] * 10 + DEFAULT_PHRASES
    with open(os.path.join(cases, "groups_10_30.txt"), "w", encoding="utf-8", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(cases, "wide_shallow.ini"), "w", encoding="utf-8", newline="\r\n") as f:
        f.write("[Quill]\nCountSubDir=10\nCountSubLevel=2\n")
    with open(os.path.join(share, "cases.txt"), "w", encoding="utf-8") as f:
        for name, seed, options in CASES:
            f.write(" ".join([name, str(seed)] + options) + "\n")


def host_options(options, cases):
    """The options with C:\\quill\\ files as paths under `cases`."""
    return [os.path.join(cases, o[len("C:\\quill\\"):]) if o.startswith("C:\\quill\\") else o for o in options]


def make_others(share, cli64, native_cli):
    prefix_c = os.path.join(os.environ["WINEPREFIX"], "drive_c", "quill")
    shutil.rmtree(prefix_c, ignore_errors=True)
    os.makedirs(prefix_c)
    for f in os.listdir(os.path.join(share, "cases")):
        shutil.copy(os.path.join(share, "cases", f), prefix_c)
    x64 = os.path.join(share, "x86_64")
    native = os.path.join(share, "native")
    for folder in (x64, native):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    for name, seed, options in CASES:
        r = wine(cli64, "--seed", str(seed), "--yes", *options, "--answers", "C:\\quill\\answers-" + name,
                 "C:\\quill\\" + name, timeout=900)
        check(r.returncode == 0, f"x86_64 {name}: quillgen-cli.exe ended with {r.returncode}")
        for folder in (name, "answers-" + name):
            shutil.copytree(os.path.join(prefix_c, folder), os.path.join(x64, folder), symlinks=True)
        r = subprocess.run([native_cli, "--target", "windows", "--seed", str(seed), "--yes",
                            *host_options(options, os.path.join(share, "cases")), os.path.join(native, name)],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=900)
        check(r.returncode == 0, f"native {name}: quillgen-cli ended with {r.returncode}: {r.stderr[-300:]!r}")
    shutil.rmtree(prefix_c, ignore_errors=True)


def files_of(root):
    """Every entry under root, relative, "/" between components, folders ending in "/"."""
    entries = []
    for folder, dirs, files in os.walk(root):
        for d in dirs:
            entries.append(os.path.relpath(os.path.join(folder, d), root).replace(os.sep, "/") + "/")
        for f in files:
            entries.append(os.path.relpath(os.path.join(folder, f), root).replace(os.sep, "/"))
    return sorted(entries)


def answer_lines(answers_dir):
    with open(os.path.join(answers_dir, "Ответы.txt"), encoding="utf-8-sig", newline="") as f:
        return f.read().split("\r\n")[:-1]


def golden_text(answers_dir, root_windows, exercise):
    """The exercise as golden_test.cpp writes its keys: the answer key with
    paths relative to the exercise folder, then every folder and file."""
    text = "# answer key\n"
    for line in answer_lines(answers_dir):
        while root_windows in line:
            at = line.index(root_windows)
            end = line.index("]", at)
            line = line[:at] + line[at + len(root_windows):end].replace("\\", "/") + line[end:]
        text += line + "\n"
    text += "# files\n"
    text += "".join(e + "\n" for e in files_of(exercise) if e != RECORD)
    return text


def crc_list(root):
    listed = {}
    for entry in files_of(root):
        if entry.endswith("/") or entry == RECORD or entry.lower().endswith(".exe"):
            continue
        with open(os.path.join(root, entry), "rb") as f:
            data = f.read()
        listed[entry] = (len(data), zlib.crc32(data))
    return listed


def files_naming_a_path(answers_dir, root_windows):
    """The chain files that name the next file's full path (all but each chain's last)."""
    named = set()
    chain = []
    for line in answer_lines(answers_dir) + [""]:
        if line.startswith("[") and root_windows in line:
            chain.append(line[line.index(root_windows) + len(root_windows):line.rindex("]")].replace("\\", "/"))
        elif chain:
            named.update(chain[:-1])
            chain = []
    return named


def differing(a, b):
    """Paths (relative) whose bytes differ between the trees a and b, and the
    paths only one of them has."""
    fa, fb = set(files_of(a)), set(files_of(b))
    only = sorted(fa ^ fb)
    diff = sorted(e for e in fa & fb if not e.endswith("/") and
                  not filecmp.cmp(os.path.join(a, e), os.path.join(b, e), shallow=False))
    return diff, only


def judge(share):
    out = os.path.join(share, "out")
    log = open(os.path.join(share, "guest.log"), encoding="utf-8", errors="replace").read().split("\n")
    exits = dict(line.split()[1:3] for line in log if line.startswith("exit "))

    def exit_of(what, expected):
        check(exits.get(what) == str(expected), f"{what}: exit status {exits.get(what)}, expected {expected}")

    for name, seed, _ in CASES:
        exit_of(name, 0)
        i686 = os.path.join(out, name)
        root_windows = "C:\\quill\\" + name + "\\"
        if not os.path.isdir(i686):
            failures.append(f"{name}: no exercise from the guest")
            continue
        with open(os.path.join(GOLDEN, name + ".txt"), encoding="utf-8") as f:
            golden = f.read().replace("\r", "")
        actual = golden_text(os.path.join(out, "answers-" + name), root_windows, i686)
        check(actual == golden, f"{name}: the i686 exercise of seed {seed} is not the golden one")
        if actual != golden:
            with open(os.path.join(share, name + ".golden-diff.txt"), "w", encoding="utf-8") as f:
                f.write(actual)
        # diff -r against the x86_64 build under wine64 (same Windows folder):
        # only the programs may differ, and the record, which lists their checksums.
        diff, only = differing(i686, os.path.join(share, "x86_64", name))
        other = [e for e in diff if not e.lower().endswith(".exe") and e != RECORD]
        check(not only and not other, f"{name}: i686 and x86_64 differ in {(only + other)[:10]}")
        print(f"{name}: i686 against x86_64 (wine64): {len(diff)} files differ: "
              f"{sum(e.lower().endswith('.exe') for e in diff)} programs"
              f"{', the record' if RECORD in diff else ''}{', others: ' + str(other[:5]) if other else ''}")
        # The answer sheet ("Ответы.pdf", laid out in floating point) and the
        # task and key texts, the same from both builds.
        diff, only = differing(os.path.join(out, "answers-" + name), os.path.join(share, "x86_64", "answers-" + name))
        check(not diff and not only, f"{name}: the answers differ between i686 and x86_64: {diff + only}")
        # Against the native build for Windows, written under a Linux folder:
        # the chain files that name a path name another folder; all else is alike.
        named = files_naming_a_path(os.path.join(out, "answers-" + name), root_windows)
        diff, only = differing(i686, os.path.join(share, "native", name))
        other = [e for e in diff if not e.lower().endswith(".exe") and e != RECORD and e not in named]
        check(not only and not other, f"{name}: i686 and native differ in {(only + other)[:10]}")
        print(f"{name}: i686 against native --target windows: {len(diff)} files differ: "
              f"{sum(e.lower().endswith('.exe') for e in diff)} programs, "
              f"{sum(e in named for e in diff)} of the {len(named)} chain files that name a path"
              f"{', the record' if RECORD in diff else ''}{', others: ' + str(other[:5]) if other else ''}")

    # The default exercise's sizes and CRC-32s (golden_test.cpp, written in a
    # folder "exercise"): every file but the programs and those naming a path.
    golden_bytes = {}
    with open(os.path.join(GOLDEN, "default_bytes.txt"), encoding="utf-8") as f:
        for line in f.read().replace("\r", "").split("\n"):
            if line:
                path, size, crc = line.rsplit(" ", 2)
                golden_bytes[path] = (int(size), int(crc, 16))
    named = files_naming_a_path(os.path.join(out, "answers-default"), "C:\\quill\\default\\")
    listed = crc_list(os.path.join(out, "default"))
    check(sorted(listed) == sorted(golden_bytes), "default: the files are not those of default_bytes.txt")
    wrong = [p for p in golden_bytes if p not in named and listed.get(p) != golden_bytes[p]]
    check(not wrong, f"default: {len(wrong)} files differ from default_bytes.txt: {wrong[:10]}")
    print(f"default: {len(golden_bytes) - len(named)} files hold their size and CRC-32 of default_bytes.txt")

    # Check and repair: a deleted and a changed file found (1), repaired (0),
    # then nothing to find (0), and the folder as it was made.
    exit_of("check-before", 1)
    exit_of("check-repair", 0)
    exit_of("check-after", 0)
    check("repair: identical" in log, "repair: the repaired exercise differs from the one made")

    # The viewers planted: the task lists ten first files, a chain program
    # shows its marker word.
    exit_of("probe-task", 0)
    exit_of("probe-chain", 0)
    task = open(os.path.join(out, "probe-task.txt"), encoding="utf-8", errors="replace").read()
    check(task.startswith("caption|Задание"), f"task: caption {task[:40]!r}")
    check(all(f"{i}) " in task for i in range(1, 11)), "task: not ten numbered first files")
    chain = open(os.path.join(out, "probe-chain.txt"), encoding="utf-8", errors="replace").read()
    check(any(m in chain for m in ("НАЧАЛО:", "ПРОДОЛЖЕНИЕ:", "ОКОНЧАНИЕ:")), f"chain: no marker word in {chain[:200]!r}")

    # The window: its first state and a whole one-click run. Under emulation
    # on a busy host the window can answer a message later than the driver's
    # 5 s (its caption then reads "<hung>") and close itself later than 20 s
    # after "ГОТОВО!": those checks alone are noted, not failed.
    timing = ("caption Quill", "closes by itself")
    for what in ("window-initial", "window-run"):
        path = os.path.join(out, what + ".txt")
        lines = open(path, encoding="utf-8", errors="replace").read().split("\n") if os.path.exists(path) else []
        failed = [line for line in lines if line.startswith("FAILED")]
        if exits.get(what) != "0" and failed and all(any(t in line for t in timing) for line in failed):
            for line in failed:
                print(f"note ({what}, under emulation): {line[len('FAILED: '):]}")
        else:
            exit_of(what, 0)

    for shot in ("quillgen-before", "quillgen-after", "task", "chainlink"):
        check(os.path.exists(os.path.join(out, "shots", shot + ".xwd")), f"no screenshot {shot}")
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures))
        sys.exit(1)
    print("the i686 build gives the golden exercises, the same bytes as the other builds, and runs")


if __name__ == "__main__":
    command, share = sys.argv[1], sys.argv[2]
    if command == "cases":
        write_cases(share)
    elif command == "others":
        make_others(share, sys.argv[3], sys.argv[4])
        if failures:
            print("FAILED:\n  " + "\n  ".join(failures))
            sys.exit(1)
    elif command == "judge":
        judge(share)
