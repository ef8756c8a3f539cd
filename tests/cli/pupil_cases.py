#!/usr/bin/python3
"""The lesson cycle tried as a mischievous pupil and a hurried teacher would:
a table of cases, each run through quillgen-cli on a small exercise in a
Cyrillic folder beside a teacher's own folder. Every case checks the exit
status and the message of each command, and that the teacher's folder is
byte for byte as it was; no line of any output may be an English sentence.

Usage: pupil_cases.py QUILLGEN_CLI              every case, natively
       pupil_cases.py --wine QUILLGEN_CLI.EXE   the link and record cases under Wine
Cases that mount (a read-only folder, a full disk) run in a mount namespace
of their own (unshare); where the machine gives none they are skipped, saying
why."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from wine import ENV, WINE, windows_path  # noqa: E402

UNDER_WINE = sys.argv[1] == "--wine"
CLI = os.path.abspath(sys.argv[-1])
SEP = "\\" if UNDER_WINE else "/"
SETTINGS = "\ufeff[Quill]\r\nCountSubDir=3\r\nCountSubLevel=3\r\nText=\"Мама мыла|раму\",Кот|ловил|мышей\r\n"
ENGLISH = re.compile(r"[A-Za-z]{2,}(?: +[A-Za-z]{2,}){2,}")


def english_lines(text):
    """Lines a user would read as English: ASCII only, three words or more."""
    return [line for line in text.splitlines() if line.isascii() and ENGLISH.search(line)]


def snapshot(root):
    """Every entry under root, links not followed: path -> bytes, "<dir>" or the link's target."""
    shot = {}
    for entry in sorted(os.scandir(root), key=lambda e: e.name):
        path = os.path.relpath(entry.path, root)
        if entry.is_symlink():
            shot[path] = "-> " + os.readlink(entry.path)
        elif entry.is_dir():
            shot[path] = "<dir>"
            shot.update({os.path.join(path, p): v for p, v in snapshot(entry.path).items()})
        elif entry.is_file():
            with open(entry.path, "rb") as f:
                shot[path] = f.read()
        else:
            shot[path] = "<other>"
    return shot


class Case:
    """One case: a base folder with the teacher's folder and the exercise."""

    def __init__(self, base):
        self.base = base
        self.ex = os.path.join(base, "урок")
        self.teacher = os.path.join(base, "Документы учителя")
        self.settings = os.path.join(base, "урок.ini")
        self.failures = []
        os.makedirs(os.path.join(self.teacher, "7А"))
        with open(os.path.join(self.teacher, "план урока.txt"), "w", encoding="utf-8") as f:
            f.write("Урок 12: файловая система\n")
        with open(os.path.join(self.teacher, "7А", "оценки.csv"), "wb") as f:
            f.write(b"\x00\x01 grades \xff")
        with open(self.settings, "w", encoding="utf-8", newline="") as f:
            f.write(SETTINGS)
        self.before = snapshot(self.teacher)

    # -- commands ---------------------------------------------------------
    def arg(self, path):
        return windows_path(path) if UNDER_WINE else path

    def cli(self, *args, cwd=None, timeout=120):
        command = [WINE, CLI, *args] if UNDER_WINE else [CLI, *args]
        try:
            done = subprocess.run(command, env=ENV, capture_output=True, timeout=timeout, cwd=cwd)
        except subprocess.TimeoutExpired:
            self.fail(f"{' '.join(args)}: no answer within {timeout} s")
            return None, ""
        text = (done.stdout + done.stderr).decode("utf-8", "replace")
        for line in english_lines(text):
            self.fail(f"{' '.join(args)}: an English line reached the user: {line!r}")
        return done.returncode, text

    def run(self, args, status, *expected, absent=(), cwd=None, timeout=120):
        """Runs the command; its status must be `status` and its output hold every line part of `expected`."""
        got, text = self.cli(*args, cwd=cwd, timeout=timeout)
        if got is None:
            return text
        if got != status:
            self.fail(f"{' '.join(args)}: exit status {got}, not {status}:\n{text[-1500:]}")
        for part in expected:
            if part not in text:
                self.fail(f"{' '.join(args)}: no {part!r} in:\n{text[-1500:]}")
        for part in absent:
            if part in text:
                self.fail(f"{' '.join(args)}: {part!r} should not be said:\n{text[-1500:]}")
        return text

    def make(self, seed, *extra, folder=None):
        self.run(["--yes", "--seed", str(seed), "--settings", self.arg(self.settings), *extra,
                  self.arg(folder or self.ex)], 0, "ГОТОВО!")
        self.record = self.read_record()

    def check(self, status, *expected, repair=False, phrases=True, **kw):
        args = ["check"] + (["--repair"] if repair else []) + (["--settings", self.arg(self.settings)] if phrases else [])
        return self.run(args + [self.arg(self.ex)], status, *expected, **kw)

    def replace(self, status, *expected, seed=99, **kw):
        return self.run(["--replace", "--seed", str(seed), "--settings", self.arg(self.settings), self.arg(self.ex)],
                        status, *expected, **kw)

    def repaired(self):
        self.check(0, "Тренажёр восстановлен.", repair=True)
        self.check(0, "Всё на месте: тренажёр такой, каким его сделал код варианта.")

    # -- the record and the exercise ---------------------------------------
    def read_record(self, folder=None):
        with open(os.path.join(folder or self.ex, ".quill-exercise"), encoding="utf-8") as f:
            return f.read()

    def write_record(self, text):
        with open(os.path.join(self.ex, ".quill-exercise"), "w", encoding="utf-8", newline="") as f:
            f.write(text)

    def folders(self, depth):
        return [line[4:] for line in self.record.splitlines() if line.startswith("dir ") and line.count("/") == depth]

    def files(self, depth):
        return [line.split(" ", 3)[3] for line in self.record.splitlines()
                if line.startswith("file ") and line.split(" ", 3)[3].count("/") == depth]

    def path(self, relative):
        return os.path.join(self.ex, *relative.split("/"))

    def shown(self, relative):
        return relative.replace("/", SEP)

    def fail(self, what):
        self.failures.append(what)

    def teacher_untouched(self):
        if snapshot(self.teacher) != self.before:
            self.fail("the teacher's folder changed")


def crc_line(path, name):
    with open(path, "rb") as f:
        data = f.read()
    return f"file {len(data)} {zlib.crc32(data):08x} {name}\n"


# ---- links in place of folders and files -----------------------------------

def repaired_past_a_link(c, relative):
    """The link at `relative` goes into the pupils' folder and the exercise is whole again. Wine moves and
    removes a link's target instead of the link, so there the link stays, said with the reason."""
    if UNDER_WINE:
        c.check(1, f"Не удалось отложить {c.shown(relative)}: операция не разрешена", "Осталось:", repair=True)
        if not os.path.islink(c.path(relative)):
            c.fail("the link is gone")
        return
    c.repaired()
    if not os.path.islink(os.path.join(c.base, "урок (добавлено учениками)", relative)):
        c.fail("the link did not go into the pupils' folder")


def link_at_a_top_folder(c):
    """rm -rf ex/inf; ln -s ~/Документы ex/inf; check --repair."""
    c.make(1)
    top = c.folders(0)[0]
    shutil.rmtree(c.path(top))
    os.symlink(c.teacher, c.path(top))
    c.check(1, f"Вместо папки: {c.shown(top)} (там ссылка или не обычный файл)", "Изменений: 1")
    repaired_past_a_link(c, top)


def link_at_a_deeper_folder(c):
    c.make(2)
    deeper = c.folders(1)[0]
    shutil.rmtree(c.path(deeper))
    os.symlink(c.teacher, c.path(deeper))
    c.check(1, f"Вместо папки: {c.shown(deeper)} (там ссылка")
    repaired_past_a_link(c, deeper)


def link_at_a_file(c):
    c.make(3)
    name = c.files(2)[0]
    os.remove(c.path(name))
    os.symlink(os.path.join(c.teacher, "план урока.txt"), c.path(name))
    if UNDER_WINE:
        # Wine shows a link to a file as that file: a changed one, replaced
        # by renaming the right one over the link itself.
        c.check(1, f"Изменён файл: {c.shown(name)}")
        c.repaired()
        return
    c.check(1, f"Вместо файла: {c.shown(name)} (там ссылка")
    repaired_past_a_link(c, name)


def a_pupils_link_is_deleted_as_a_link(c):
    c.make(4)
    link = c.folders(1)[0] + "/ярлык"
    os.symlink(c.teacher, c.path(link))
    if UNDER_WINE:
        c.replace(1, f"Не удалось удалить {c.shown(link)}: операция не разрешена", "удалён не полностью")
    else:
        c.replace(0, "Удаляем прежний тренажёр (код варианта 4)", "ГОТОВО!")


# ---- a doctored record ---------------------------------------------------------

def a_teachers_folder_added_to_the_record(c):
    c.make(5)
    inside = os.path.join(c.ex, "teacher_docs")
    os.makedirs(inside)
    with open(os.path.join(inside, "план.txt"), "w", encoding="utf-8") as f:
        f.write("мой план")
    keep = snapshot(inside)
    c.write_record(c.record + "dir teacher_docs\n")
    refusal = "не совпадает с тем, что делает её код варианта (в ней есть папка «teacher_docs»"
    c.check(2, refusal)
    c.replace(1, refusal, "Не пустой каталог")
    if snapshot(inside) != keep:
        c.fail("the teacher's folder inside the exercise changed")


def a_teachers_file_added_to_the_record(c):
    c.make(6)
    plan = os.path.join(c.ex, "plan.txt")
    with open(plan, "w", encoding="utf-8") as f:
        f.write("план на четверть")
    c.write_record(c.record + crc_line(plan, "plan.txt"))
    refusal = "(в ней есть файл «plan.txt», которого её код варианта не делает)"
    c.check(2, refusal, absent=["Всё на месте"])
    c.replace(1, refusal)
    with open(plan, encoding="utf-8") as f:
        if f.read() != "план на четверть":
            c.fail("plan.txt changed")


def a_record_cut_short(c):
    c.make(7)
    made = snapshot(c.ex)
    c.write_record("".join(c.record.splitlines(keepends=True)[:20]))
    c.check(2, "не совпадает с тем, что делает её код варианта (в ней нет папки", repair=True,
            absent=["Отложено", "восстановлен"])
    made[".quill-exercise"] = c.read_record().encode()
    if snapshot(c.ex) != made:
        c.fail("repair touched the exercise of a record cut short")


def a_file_and_its_line_deleted(c):
    c.make(8)
    name = c.files(2)[0]
    os.remove(c.path(name))
    c.write_record("".join(line for line in c.record.splitlines(keepends=True) if not line.endswith(" " + name + "\n")))
    c.check(2, f"(в ней нет файла «{name}», который её код варианта делает)")
    # Without the exercise's phrases the verdict rests on the record, and says so.
    c.check(0, "Фразы не те, с которыми сделан тренажёр", "Всё на месте по записи о тренажёре", phrases=False)


def the_code_changed(c):
    c.make(9)
    c.write_record(c.record.replace("\ncode 9\n", "\ncode 10\n"))
    c.check(2, "не совпадает с тем, что делает её код варианта", absent=["Всё на месте"])
    c.replace(1, "не совпадает с тем, что делает её код варианта")


def a_huge_record(c):
    c.make(10)
    head = c.record.split("\ndir ")[0] + "\n"
    with open(os.path.join(c.ex, ".quill-exercise"), "w", encoding="utf-8") as f:
        f.write(head)
        f.write("".join(f"dir d{i}\n" for i in range(4_000_000)))
    c.check(2, "нельзя прочитать (файл больше 32 МБ", timeout=30)
    c.write_record(head + "".join(f"dir d{i}\n" for i in range(40_000)))
    c.check(2, "папок больше, чем", timeout=30)
    c.replace(1, "папок больше, чем", timeout=30)


# ---- nothing hangs, nothing is half done ------------------------------------------

def a_pipe_for_a_record(c):
    c.make(11)
    os.remove(os.path.join(c.ex, ".quill-exercise"))
    os.mkfifo(os.path.join(c.ex, ".quill-exercise"))
    why = "нельзя прочитать (это не обычный файл"
    c.check(2, why, timeout=30)
    c.check(2, why, repair=True, timeout=30)
    c.replace(1, why, "Не пустой каталог", timeout=30)
    c.run(["--yes", c.ex], 1, why, timeout=30)
    c.run(["--yes", "--settings", os.path.join(c.ex, ".quill-exercise"), os.path.join(c.base, "другой")], 2,
          "это не обычный файл", timeout=30)


def a_read_only_folder(c):
    """A folder the run cannot write or delete in: said with its name and reason, the rest done."""
    c.make(12)
    top = c.folders(0)[0]
    inside = next(f for f in c.files(1) + c.files(2) + c.files(3) if f.startswith(top + "/"))
    outside = next(f for f in c.files(1) + c.files(2) if not f.startswith(top + "/"))
    os.remove(c.path(inside))
    os.remove(c.path(outside))
    subprocess.run(["mount", "--bind", c.path(top), c.path(top)], check=True)
    subprocess.run(["mount", "-o", "remount,ro,bind", c.path(top), c.path(top)], check=True)
    c.check(1, f"Восстановлен файл: {outside}", f"Не удалось восстановить файл {inside}: диск доступен только для чтения",
            "Осталось:", repair=True)
    c.replace(1, f"Не удалось удалить файлы и папки в папке {top} (всего: ",
              "Прежний тренажёр удалён не полностью, запись о нём оставлена")
    if not os.path.exists(os.path.join(c.ex, ".quill-exercise")):
        c.fail("replace deleted the record of what remains")
    c.check(1, "Нет файла: Задания.exe")
    subprocess.run(["umount", c.path(top)], check=True)
    c.replace(0, "ГОТОВО!")


def a_full_disk(c):
    """The run stops at a full disk; its unfinished record lets repair finish it once there is room."""
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=3m", "tmpfs", c.base], check=True)
    c.__init__(c.base)  # the teacher's folder and settings again, on the small disk
    c.run(["--yes", "--seed", "13", "--settings", c.settings, c.ex], 1, "нет места на диске")
    if "\nstate unfinished\n" not in c.read_record():
        c.fail("the record of a failed run is not marked unfinished")
    c.check(1, "Запуск, которым сделан тренажёр, не закончился")
    subprocess.run(["mount", "-o", "remount,size=200m", c.base], check=True)
    c.repaired()
    if "state unfinished" in c.read_record():
        c.fail("the repaired exercise's record is still unfinished")
    c.teacher_untouched()
    subprocess.run(["umount", "-l", c.base], check=True)


# ---- Linux programs, folders as typed, messages ----------------------------------

def a_lost_execute_bit(c):
    c.make(14, "--target", "linux")
    program = next(f for f in c.files(1) + c.files(2) + c.files(3) if "." not in f.rsplit("/", 1)[-1])
    for name in ("Задания", program):
        os.chmod(c.path(name), 0o644)
    c.check(1, "Программа перестала быть исполняемой: Задания", f"Программа перестала быть исполняемой: {program}",
            "Изменений: 2")
    c.repaired()
    for name in ("Задания", program):
        if os.stat(c.path(name)).st_mode & 0o777 != 0o755:
            c.fail(f"{name} did not get its mode back")


def a_relative_folder(c):
    c.run(["--yes", "--seed", "15", "--settings", c.settings, "урок"], 0, "ГОТОВО!", cwd=c.base)
    c.record = c.read_record()
    if f"\nfolder {c.ex}/\n" not in c.record:
        c.fail("the record holds no absolute folder")
    name = c.files(2)[0]
    os.remove(c.path(name))
    c.run(["check", "--repair", "--settings", c.settings, c.ex], 0, "Тренажёр восстановлен.", cwd="/")


def a_moved_exercise_and_an_empty_folder(c):
    c.make(16)
    moved = os.path.join(c.base, "перенесли")
    os.rename(c.ex, moved)
    text = c.run(["check", "--settings", c.settings, moved], 1, "Тренажёр перенесён: он сделан в ", "Изменений: 1")
    if "Всё на месте" in text:
        c.fail("a moved exercise is said to be in place")
    c.run(["check", "--repair", "--settings", c.settings, moved], 2, "Верните его на место")
    c.run(["check", ""], 2, "Не задан каталог тренажёра.")


def a_moved_folder_is_one_line(c):
    c.make(17)
    top = c.folders(0)[0]
    os.rename(c.path(top), c.path(c.folders(0)[1] + "/унесли"))
    c.check(1, f"Перемещена папка: {top} → {c.folders(0)[1]}/унесли", "Изменений: 1")
    c.repaired()


def names_a_pupil_cannot_hide_behind(c):
    c.make(18)
    folder = c.path(c.folders(1)[0])
    for name in (b"a\nb.txt", b"\xff\xfe.txt", "abc\u202etxt.exe".encode()):
        with open(os.path.join(os.fsencode(folder), name), "wb") as f:
            f.write(b"x")
    shown = c.shown(c.folders(1)[0])
    c.check(1, f"Добавлен файл: {shown}/a\\x0Ab.txt", f"Добавлен файл: {shown}/\\xFF\\xFE.txt",
            f"Добавлен файл: {shown}/abc\\xE2\\x80\\xAEtxt.exe")
    c.repaired()


def the_command_line_speaks_russian(c):
    c.run(["--help"], 0, "Как запускать:", "Код завершения:")
    c.run(["--frobnicate", c.arg(c.ex)], 2, "quillgen-cli: неизвестный параметр --frobnicate", "Как запускать:")
    c.run(["check"], 2, "check: не указан КАТАЛОГ")
    c.run(["write-file", c.arg(os.path.join(c.base, "x.unknown"))], 1, "Quill не пишет")
    c.run(["--yes", "--settings", c.arg(os.path.join(c.base, "нет такого.ini")), c.arg(c.ex)], 2,
          "нет такого файла или каталога")
    c.run(["--yes", "--answers", c.arg(os.path.join(c.ex, "ключ")), c.arg(c.ex)], 2,
          "Ответы должны лежать вне каталога тренажёра")


CASES = [
    # (the case, runs under Wine too, needs a mount namespace)
    (link_at_a_top_folder, True, False),
    (link_at_a_deeper_folder, True, False),
    (link_at_a_file, True, False),
    (a_pupils_link_is_deleted_as_a_link, True, False),
    (a_teachers_folder_added_to_the_record, True, False),
    (a_teachers_file_added_to_the_record, True, False),
    (a_record_cut_short, True, False),
    (a_file_and_its_line_deleted, True, False),
    (the_code_changed, True, False),
    (a_huge_record, True, False),
    (a_pipe_for_a_record, False, False),
    (a_read_only_folder, False, True),
    (a_full_disk, False, True),
    (a_lost_execute_bit, False, False),
    (a_relative_folder, False, False),
    (a_moved_exercise_and_an_empty_folder, False, False),
    (a_moved_folder_is_one_line, False, False),
    (names_a_pupil_cannot_hide_behind, False, False),
    (the_command_line_speaks_russian, True, False),
]


def run_case(function):
    """Runs one case in a fresh base folder; its failures."""
    with tempfile.TemporaryDirectory(prefix="quill-ученики-") as base:
        case = Case(base)
        try:
            function(case)
        except Exception as error:  # noqa: BLE001 - a case that breaks is a failure of that case
            case.fail(f"the case broke: {error!r}")
        if function is not a_full_disk:
            case.teacher_untouched()
        return case.failures


def namespace_command():
    """How to run a case in a mount namespace of its own here, or why not."""
    for command in (["unshare", "-m", "--propagation", "private"], ["unshare", "-r", "-m", "--propagation", "private"]):
        try:
            probe = subprocess.run(command + ["sh", "-c", "mount -t tmpfs tmpfs /mnt"], capture_output=True, timeout=30)
        except (OSError, subprocess.TimeoutExpired):
            continue
        if probe.returncode == 0:
            return command, None
    return None, "this machine gives no mount namespace with mount rights (unshare -m, unshare -rm)"


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--case":
        failures = run_case(next(f for f, _, _ in CASES if f.__name__ == sys.argv[2]))
        print("\n".join(failures))
        sys.exit(1 if failures else 0)
    namespace, no_namespace = namespace_command() if not UNDER_WINE else (None, None)
    failed = 0
    for function, under_wine, mounts in CASES:
        name = function.__name__
        if UNDER_WINE and not under_wine:
            continue
        if mounts:
            if not namespace:
                print(f"SKIPPED {name}: {no_namespace}")
                continue
            done = subprocess.run(namespace + [sys.executable, os.path.abspath(__file__), "--case", name, CLI],
                                  capture_output=True, text=True, timeout=600)
            failures = [line for line in (done.stdout + done.stderr).splitlines() if line] if done.returncode else []
        else:
            failures = run_case(function)
        print(("FAILED " if failures else "ok     ") + name)
        for failure in failures:
            print("    " + failure.replace("\n", "\n    "))
        failed += bool(failures)
    sys.exit(1 if failed else 0)


main()
