#!/usr/bin/python3
"""Drives the Linux generator window as a user would, on a desktop of its own.

    dbus-run-session -- window_test.py QUILLGEN SCREENSHOT_DIR VERSION

The desktop (tests/viewers/linux/desktop.py) is an Xvfb screen with a window
manager and the accessibility bus. The window is read through its
accessibility tree (AT-SPI), which GTK fills by itself; keys and clicks go in
through the X server (xdotool), as from a keyboard and a mouse. A stand-in
file manager, made the desktop's handler of folders, writes down every
folder it is asked to open.
"""
import re
import os
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "viewers", "linux"))
from desktop import Desktop, Failure, centre, descendants, showing, text_of, wait_for  # noqa: E402

QUILLGEN, SHOTS, VERSION = sys.argv[1:4]
BROWSE_TITLE = "Укажите путь для создания каталога с задиниями:"
NOTE = ("Генератор тренажера к уроку ФАЙЛОВАЯ СИСТЕМА КОМПЬЮТЕРА.\n"
        "Требуется найти спрятанные кусочки и составить фразу.\n"
        "Создайте на диске каталог (папку) для размещения  папок и файлов этого тренажера.")
RUN = "Создать папки и файлы тренажера"


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("ok:", message)


class Window:
    """One run of quillgen on the desktop, read through its accessibility tree."""

    def __init__(self, desk):
        self.desk = desk
        self.process = desk.start([QUILLGEN])
        self.frame = desk.window(self.process, "Quill", pyatspi.ROLE_FRAME)
        self.app = desk.application(self.process.pid)

    def find(self, role, name=None, within=None):
        for acc in descendants(within or self.frame):
            if acc.getRoleName() == role and (name is None or acc.name == name) and showing(acc):
                return acc
        return None

    def get(self, role, name=None, within=None):
        return wait_for(f"{role} {name!r}", lambda: self.find(role, name, within))

    def dialog(self, role, name):
        return self.desk.window(self.process, name, role)

    def log(self):
        return text_of(self.get("text", "Лог"))

    def path_box(self):
        return self.get("text", "Путь к каталогу")

    def focused_accessible(self):
        for acc in descendants(self.app):
            state = acc.getState()
            if state.contains(pyatspi.STATE_FOCUSED) and state.contains(pyatspi.STATE_SHOWING):
                return acc
        return None

    def focused(self):
        acc = self.focused_accessible()
        return (acc.getRoleName(), acc.name) if acc else None

    def wait_focus(self, role, name, what):
        wait_for(what, lambda: self.focused() == (role, name))
        check(True, what)

    def click(self, accessible, button=1):
        self.desk.click(*centre(accessible), button=button)
        time.sleep(0.2)

    def paste(self, text):
        """Puts `text` where the keyboard is, as pasting it does (Ctrl+V).
        Typing Cyrillic through xdotool loses letters now and then: it maps
        each letter to a spare key first, and GTK may read the old keymap."""
        subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode(), env=self.desk.env, check=True)
        self.desk.key("ctrl+v")

    def fill_focused_box(self, text):
        """Replaces the text of the box that has the keyboard (in a dialog too) by pasting."""
        box = wait_for("a text box with the keyboard", lambda: (lambda a: a if a and a.getRoleName() == "text"
                                                                    else None)(self.focused_accessible()))
        self.desk.key("ctrl+a")
        self.paste(text)
        wait_for("the pasted text", lambda: text_of(box) == text)

    def press_and_wait_closed(self, button_name, dialog):
        """Clicks a dialog's button until the dialog has gone. Under load a
        click can go to a popup of the dialog's text box (its completion
        list), which it only closes; the next one reaches the button."""
        button, title = self.get("push button", button_name, dialog), dialog.name
        for _ in range(3):
            self.click(button)
            try:
                return wait_for(f"the dialog {title!r} to close",
                                lambda: all(w.name != title for w in self.desk.windows(self.process)), timeout=5)
            except Failure:
                pass
        raise Failure(f"{button_name!r} did not close the dialog {title!r}")

    def fill(self, box, text):
        """Replaces a box's text, as pasting over its selection does."""
        self.click(box)
        self.desk.key("ctrl+a")
        self.paste(text)
        wait_for("the pasted text %r" % text, lambda: text_of(box) == text)

    def type_path(self, path):
        self.fill(self.path_box(), path)

    def show_step_pages(self):
        """The step pages, through the menu on the tabs."""
        self.click(self.get("page tab", "Создать файловое дерево"), button=3)
        item = wait_for("the menu", lambda: self.find("check menu item", "Пошаговые страницы и файл настроек", self.app))
        self.click(item)
        wait_for("the step pages", lambda: self.find("page tab", "Шаг 1. Каталоги"))

    def screenshot(self, name):
        self.desk.screenshot(os.path.join(SHOTS, name), self.frame, margin=1)

    def wait_end(self, timeout=60):
        wait_for("quillgen to end", lambda: self.process.poll() is not None, timeout)
        return self.process.returncode


def stand_in_file_manager(home):
    """Makes a script the desktop's handler of folders; returns what it was asked to open."""
    record = os.path.join(home, "opened.txt")
    script = os.path.join(home, "file-manager")
    with open(script, "w") as f:
        f.write('#!/bin/sh\nfor path in "$@"; do printf \'%%s\\n\' "$path" >>"%s"; done\n' % record)
    os.chmod(script, 0o755)
    applications = os.path.join(home, ".local", "share", "applications")
    os.makedirs(applications)
    with open(os.path.join(applications, "stand-in-files.desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Stand-in file manager\nExec=%s %%F\n"
                "MimeType=inode/directory;\nNoDisplay=true\n" % script)
    with open(os.path.join(home, "mimeapps.list"), "w") as f:  # XDG_CONFIG_HOME is the home here
        f.write("[Default Applications]\ninode/directory=stand-in-files.desktop\n")

    def opened():
        try:
            with open(record, encoding="utf-8") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []
    return opened


def exercise_files(folder):
    return [os.path.join(root, name) for root, _, names in os.walk(folder) for name in names]


def start_and_keyboard(desk, w):
    print("== the first page at start, and the keyboard")
    home = desk.home
    tabs = [t.name for t in descendants(w.frame) if t.getRoleName() == "page tab" and showing(t)]
    check(tabs == ["Создать файловое дерево"], "one page at start: %r" % tabs)
    check(w.find("label", NOTE) is not None, "the three-line note")
    check(text_of(w.path_box()) == os.path.join(home, "7class"), "the path is ~/7class")
    check(w.log() == "Лог...", "the log holds \"Лог...\"")
    check(w.find("push button", "Save") is None and w.find("push button", "Load") is None,
          "Save and Load are out of sight")
    w.screenshot("quillgen-before.png")

    w.wait_focus("text", "Путь к каталогу", "the path box has the keyboard at start")
    desk.key("Tab")
    w.wait_focus("push button", "...", "Tab: the folder button")
    desk.key("Tab")
    w.wait_focus("push button", RUN, "Tab: the run button")
    desk.key("shift+Tab", "shift+Tab")
    w.wait_focus("text", "Путь к каталогу", "Shift+Tab twice: back in the path box")
    for place, step in (("path box", "Tab"), ("folder button", "Tab"), ("run button", "shift+Tab")):
        desk.key("Escape")
        time.sleep(0.3)
        check(w.process.poll() is None and showing(w.frame), "Esc on the %s leaves the window open" % place)
        desk.key(step)
    check(text_of(w.path_box()) == os.path.join(home, "7class") and w.log() == "Лог...", "and Esc changed nothing")

    print("== the folder dialog from the keyboard")
    w.wait_focus("push button", "...", "on the folder button")
    desk.key("Return")
    w.dialog(pyatspi.ROLE_FILE_CHOOSER, BROWSE_TITLE)
    check(True, "Enter on \"...\" opens the folder dialog")
    desk.key("Escape")
    desk.no_window(w.process, BROWSE_TITLE)
    check(text_of(w.path_box()) == os.path.join(home, "7class"), "Esc cancels the dialog: the path stays")
    w.wait_focus("push button", "...", "the keyboard is back on the folder button")


def question_and_run(desk, w, opened):
    print("== Enter in the path box asks; Esc answers No")
    folder = os.path.join(desk.home, "Документы", "Урок 5")
    os.makedirs(os.path.dirname(folder))
    w.type_path(folder)
    desk.key("Return")
    ask = w.dialog(pyatspi.ROLE_ALERT, "Внимание")
    check(w.find("label", "Путь %s/ не существует.\r\nПопытаться создать?" % folder, ask) is not None,
          "the question names the folder")
    check(w.find("push button", "Да", ask) is not None and w.find("push button", "Нет", ask) is not None,
          "with Да and Нет")
    desk.key("Escape")
    desk.no_window(w.process, "Внимание")
    wait_for("the log line", lambda: "не существует" in w.log())
    time.sleep(0.5)
    check(w.log() == "Лог...\nПуть %s/ не существует." % folder, "Esc is No: one log line and nothing more")
    check(not os.path.exists(folder), "nothing was created")
    w.wait_focus("text", "Путь к каталогу", "the keyboard is back in the path box")

    print("== a click on the run button; Enter answers Да")
    w.click(w.get("push button", RUN))
    w.dialog(pyatspi.ROLE_ALERT, "Внимание")
    desk.key("Return")
    wait_for("ГОТОВО!", lambda: "ГОТОВО!" in w.log(), 600)
    wait_for("the folder to be opened", opened, 30)
    w.screenshot("quillgen-after.png")
    log = w.log().split("\n")
    check(log[-3] == "ГОТОВО!" and re.fullmatch(r"Код варианта: \d{6}", log[-2]) and
          log[-1] == "Открываем окно с каталогом: %s/" % folder, "the log ends as a run ends, the variant code after \"ГОТОВО!\"")
    check(any(line.startswith("Сохраняем файлы .....") for line in log), "the progress dots are on their line")
    check(opened() == [folder], "the file manager was asked to open the folder: %r" % opened())
    files = exercise_files(folder)
    check(len(files) == 552, "551 files written and the exercise's record: %d" % len(files))
    check(os.path.isfile(os.path.join(folder, ".quill-exercise")), "the record is a dot-file")
    task = os.path.join(folder, "Задания")
    check(os.access(task, os.X_OK), "a Linux exercise: \"Задания\", executable")
    check(not [f for f in files if f.lower().endswith(".exe")], "no \".exe\" in it")
    started = time.time()
    code = w.wait_end(40)
    check(code == 0 and time.time() - started > 5, "the window closed itself after the run (exit %d)" % code)


def close_during_a_run(desk):
    print("== closing the window during a run")
    folder = os.path.join(desk.home, "пусто")
    os.makedirs(folder)
    w = Window(desk)
    w.type_path(folder)
    desk.key("Return")
    wait_for("the chains", lambda: "Сохраняем файлы ." in w.log(), 120)
    desk.key("alt+F4")  # the window manager asks the window to close
    check(w.wait_end(120) == 0, "closing during a run ends the program after the file in hand")
    bad = [f for f in exercise_files(folder)
           if f.endswith((".txt", ".mp4")) and not open(f, "rb").read().endswith(b"\r\n")]
    check(not bad, "no half-written text file: %r" % bad)


def step_pages_and_settings(desk):
    print("== the step pages and the settings file")
    w = Window(desk)
    w.show_step_pages()
    tabs = [t.name for t in descendants(w.frame) if t.getRoleName() == "page tab" and showing(t)]
    check(tabs == ["Создать файловое дерево", "Шаг 1. Каталоги", "Шаг 2. Создаем файлы"], "three pages: %r" % tabs)
    w.click(w.get("page tab", "Шаг 1. Каталоги"))
    check(w.get("label", "Имена каталогов [18]:") is not None, "the folder names are counted")
    check(text_of(w.get("text", "Путь к каталогу")) == desk.home, "the step page's parent folder is the home")

    w.click(w.get("page tab", "Шаг 2. Создаем файлы"))
    box = w.get("check box", "Проверка ответов в программе заданий")
    check(not box.getState().contains(pyatspi.STATE_CHECKED), "the task program checks no answers unless asked")
    w.click(box)
    wait_for("the answer check ticked", lambda: box.getState().contains(pyatspi.STATE_CHECKED))

    saved = os.path.join(desk.home, "настройки")
    w.click(w.get("push button", "Save"))
    dialog = w.dialog(pyatspi.ROLE_FILE_CHOOSER, "Save")
    w.fill_focused_box(saved)  # the name box
    w.press_and_wait_closed("Сохранить", dialog)
    def saved_text():
        try:
            text = open(saved + ".ini", encoding="utf-8-sig", newline="").read()
        except FileNotFoundError:
            return None
        return text if text.endswith("\r\n\r\n") else None  # written whole
    text = wait_for("the settings file", saved_text)
    check("\r\nCountSubDir=7\r\n" in text and "\r\nTarget=linux\r\n" in text,
          "Save wrote the settings with Target=linux (\".ini\" added to the name)")
    check("\r\nAnswerCheck=1\r\n" in text, "Save wrote the ticked answer check")
    w.click(w.get("page tab", "Шаг 1. Каталоги"))

    mine = os.path.join(desk.home, "мои.ini")
    with open(mine, "w", encoding="utf-8") as f:
        f.write("[Quill]\nDirName=один,два\nCountSubDir=3\n")
    w.click(w.get("push button", "Load"))
    dialog = w.dialog(pyatspi.ROLE_FILE_CHOOSER, "Load")
    desk.key("ctrl+l")  # the location box
    w.fill_focused_box(mine)
    w.press_and_wait_closed("Открыть", dialog)
    wait_for("the loaded names", lambda: w.find("label", "Имена каталогов [2]:"))
    check(text_of(w.get("text", "Имена каталогов")) == "один\nдва", "Load put the file's names into the list")
    w.screenshot("quillgen-steps.png")

    # "О программе..." in the same menu: the version and the author.
    w.click(w.get("page tab", "Создать файловое дерево"), button=3)
    w.click(wait_for("the menu", lambda: w.find("menu item", "О программе...", w.app)))
    about = w.dialog(pyatspi.ROLE_ALERT, "О программе Quill")
    text = " ".join(a.name for a in descendants(about) if a.getRoleName() == "label")
    check("Quill, версия %s\n" % VERSION in text and "Автор:" in text, "О программе... names %s and the author: %r"
          % (VERSION, text))
    desk.screenshot(os.path.join(SHOTS, "quillgen-about.png"), about, margin=1)
    w.press_and_wait_closed("OK", about)
    desk.key("alt+F4")
    check(w.wait_end(30) == 0, "closed without a run")


def lesson_cycle(desk):
    print("== the lesson cycle on the step page: a variant code, check and repair, the printable key")
    w = Window(desk)
    w.show_step_pages()
    w.click(w.get("page tab", "Шаг 1. Каталоги"))
    code = w.get("text", "Код варианта")
    check(text_of(code) == "", "the variant code starts empty: a new code each run")
    check(w.find("push button", "Проверить и восстановить") is not None and
          w.find("push button", "Сохранить ответы...") is not None, "the two buttons of the lesson cycle")
    w.fill(code, "12a")
    w.click(w.get("push button", "Проверить и восстановить"))
    error = w.dialog(pyatspi.ROLE_ALERT, "QuillSimple")
    check(w.find("label", "Код варианта — число (до 18 цифр), или пусто для нового кода: 12a", error) is not None,
          "a code that is no number is refused, and says why")
    desk.key("Return")
    desk.no_window(w.process, "QuillSimple")
    check(w.log() == "Лог...", "and nothing was done")

    folder = os.path.join(desk.home, "Документы", "урок")
    w.fill(code, "4321")
    w.click(w.get("page tab", "Создать файловое дерево"))
    w.type_path(folder)
    desk.key("Return")
    w.dialog(pyatspi.ROLE_ALERT, "Внимание")
    desk.key("Return")
    wait_for("ГОТОВО!", lambda: "ГОТОВО!" in w.log(), 600)
    log = w.log().split("\n")
    check(log[log.index("ГОТОВО!") + 1] == "Код варианта: 4321", "the typed code follows \"ГОТОВО!\"")
    check(w.wait_end(40) == 0, "the window closed itself after the run")

    # A pupil deletes a file and saves one of their own beside it.
    worn = sorted(f for f in exercise_files(folder) if f.endswith(".txt") and os.path.dirname(f) != folder)[0]
    original = open(worn, "rb").read()
    os.remove(worn)
    with open(os.path.join(os.path.dirname(worn), "pupil.txt"), "w") as f:
        f.write("моя работа\n")
    w = Window(desk)
    w.type_path(folder)
    w.show_step_pages()
    w.click(w.get("page tab", "Шаг 1. Каталоги"))
    w.click(w.get("push button", "Проверить и восстановить"))
    ask = w.dialog(pyatspi.ROLE_ALERT, "Внимание")
    log = w.log()
    check("Тренажёр с кодом варианта 4321: %s/" % folder in log and "Изменений: 2" in log,
          "the report names the code and the two changes")
    check(w.find("push button", "Да", ask) is not None, "and asks before repairing")
    desk.key("Return")
    wait_for("the repair", lambda: "Тренажёр восстановлен." in w.log(), 300)
    check(open(worn, "rb").read() == original, "the deleted file is back, byte for byte")
    pupil = [f for f in exercise_files(folder + " (добавлено учениками)") if f.endswith("pupil.txt")]
    check(len(pupil) == 1, "the pupil's file waits beside the exercise")

    key = os.path.join(desk.home, "ключ")
    button = w.get("push button", "Сохранить ответы...")
    wait_for("the buttons enabled again", lambda: button.getState().contains(pyatspi.STATE_SENSITIVE))
    w.click(button)
    dialog = w.dialog(pyatspi.ROLE_FILE_CHOOSER, "Сохранить ответы")
    check(text_of(w.get("text", None, dialog)) == "Ответы.pdf", "the key's dialog offers \"Ответы.pdf\"")
    w.fill_focused_box(key)
    w.press_and_wait_closed("Сохранить", dialog)
    wait_for("the key saved", lambda: "Ответы сохранены: %s.pdf" % key in w.log(), 300)
    text = subprocess.run(["pdftotext", key + ".pdf", "-"], capture_output=True, text=True, check=True).stdout
    check("Код варианта: 4321" in text, "the saved key (\".pdf\" added to the name) names the code")
    w.screenshot("quillgen-lesson.png")
    desk.key("alt+F4")
    check(w.wait_end(30) == 0, "closed without a run")


def main():
    with Desktop() as desk:
        try:
            opened = stand_in_file_manager(desk.home)
            w = Window(desk)
            start_and_keyboard(desk, w)
            question_and_run(desk, w, opened)
            close_during_a_run(desk)
            step_pages_and_settings(desk)
            lesson_cycle(desk)
        except Exception:
            print("the screen at the failure:", desk.screenshot(os.path.join(SHOTS, "quillgen-failure.png")))
            raise
    print("All window checks passed.")


if __name__ == "__main__":
    main()
