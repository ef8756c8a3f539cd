#!/usr/bin/python3
"""Drives the Linux generator window as a user would, under Xvfb.

    window_test.py QUILLGEN SCREENSHOT_DIR WORK_DIR

Run by window_test.sh, which gives it an X display, a session bus with the
accessibility bus, a home folder under WORK_DIR and a stand-in file manager
that writes every folder it is asked to open into WORK_DIR/opened.txt.

The window is read through the accessibility tree (AT-SPI), which GTK fills
by itself; keys and clicks go in through the X server (xdotool), as they
come from a keyboard and a mouse; closing the window sends the request a
window manager's close button sends.
"""
import os
import subprocess
import sys
import time

import pyatspi
from Xlib import X, display as xdisplay, protocol

QUILLGEN, SHOTS, WORK = sys.argv[1:4]
HOME = os.environ["HOME"]
OPENED = os.path.join(WORK, "opened.txt")
BROWSE_TITLE = "Укажите путь для создания каталога с задиниями:"
NOTE = ("Генератор тренажера к уроку ФАЙЛОВАЯ СИСТЕМА КОМПЬЮТЕРА.\n"
        "Требуется найти спрятанные кусочки и составить фразу.\n"
        "Создайте на диске каталог (папку) для размещения  папок и файлов этого тренажера.")


def wait_for(what, condition, timeout=120):
    end = time.time() + timeout
    while time.time() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what + "; shown: " + repr(SHOWN()))


def SHOWN():
    """The windows the program shows, for the failure messages."""
    return [(w.getRoleName(), w.name) for w in CURRENT[0].app if w is not None and showing(w)] if CURRENT else []


CURRENT = []


def check(condition, message):
    if not condition:
        raise AssertionError(message)
    print("ok:", message)


def states(acc):
    return acc.getState().getStates()


def showing(acc):
    return pyatspi.STATE_SHOWING in states(acc)


def walk(acc):
    yield acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True)


def type_text(text):
    # Slowly: xdotool maps each Cyrillic letter to a spare key first, and a
    # fast typist loses letters while GTK catches up with the new keymap.
    xdo("type", "--delay", "80", text)


def key(*keys):
    for k in keys:
        xdo("key", k)
        time.sleep(0.15)


class Window:
    """One run of quillgen and its window."""

    def __init__(self):
        self.process = subprocess.Popen([QUILLGEN], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        desktop = pyatspi.Registry.getDesktop(0)

        def app():
            for i in range(desktop.childCount):
                a = desktop.getChildAtIndex(i)
                if a is not None and a.get_process_id() == self.process.pid:
                    return a
            return None

        self.app = wait_for("the window in the accessibility tree", app, 60)
        CURRENT[:] = [self]
        self.frame = wait_for("the frame", lambda: self.top_level("frame", "Quill"))
        ids = wait_for("the X window", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), "--name", "^Quill$"],
            capture_output=True, text=True).stdout.split())
        self.xid = int(ids[0])
        xdo("windowfocus", "--sync", str(self.xid))

    def top_level(self, role, name):
        """A shown window of the program: the frame, a dialog, a menu."""
        for i in range(self.app.childCount):
            w = self.app.getChildAtIndex(i)
            if w is not None and w.getRoleName() == role and w.name == name and showing(w):
                return w
        return None

    def find(self, role, name=None, within=None):
        for acc in walk(within or self.frame):
            if acc.getRoleName() == role and (name is None or acc.name == name) and showing(acc):
                return acc
        return None

    def get(self, role, name=None, within=None):
        return wait_for(role + " " + repr(name), lambda: self.find(role, name, within), 30)

    def text(self, acc):
        t = acc.queryText()
        return t.getText(0, t.characterCount)

    def log(self):
        return self.text(self.get("text", "Лог"))

    def path_box(self):
        return self.get("text", "Путь к каталогу")

    def focused(self):
        for acc in walk(self.app):
            if pyatspi.STATE_FOCUSED in states(acc) and showing(acc):
                return acc
        return None

    def focused_name(self):
        f = self.focused()
        return (f.getRoleName(), f.name) if f else None

    def click(self, acc, button=1):
        x, y, w, h = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        xdo("mousemove", str(x + w // 2), str(y + h // 2), "click", str(button))
        time.sleep(0.2)

    def type_path(self, path):
        """Replaces the path box's text, as typing over the selection does."""
        box = self.path_box()
        self.click(box)
        key("ctrl+a")
        type_text(path)
        try:
            wait_for("the typed path", lambda: self.text(box) == path, 10)
        except AssertionError:
            raise AssertionError("typed %r, the box holds %r" % (path, self.text(box)))

    def close(self):
        """What the close button of a window manager sends: WM_DELETE_WINDOW."""
        d = xdisplay.Display()
        window = d.create_resource_object("window", self.xid)
        protocols = d.intern_atom("WM_PROTOCOLS")
        delete = d.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        d.flush()
        d.close()

    def screenshot(self, name):
        os.makedirs(SHOTS, exist_ok=True)
        subprocess.run(["import", "-window", str(self.xid), os.path.join(SHOTS, name)], check=True)

    def wait_end(self, timeout=60):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("quillgen still runs after its window closed")

    def alive(self):
        return self.process.poll() is None


def opened():
    try:
        with open(OPENED, encoding="utf-8") as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def exercise_files(folder):
    found = []
    for root, dirs, files in os.walk(folder):
        found += [os.path.join(root, f) for f in files]
    return found


def start_and_keyboard():
    print("== the first page at start, and the keyboard")
    w = Window()
    tabs = [t.name for t in walk(w.frame) if t.getRoleName() == "page tab" and showing(t)]
    check(tabs == ["Создать файловое дерево"], "one page at start: " + repr(tabs))
    check(w.find("label", NOTE) is not None, "the three-line note")
    check(w.text(w.path_box()) == os.path.join(HOME, "7class"), "the path defaults to ~/7class")
    check(w.log() == "Лог...", "the log holds \"Лог...\"")
    check(w.find("push button", "Save") is None and w.find("push button", "Load") is None,
          "Save and Load are out of sight")
    w.screenshot("quillgen-before.png")

    check(w.focused_name() == ("text", "Путь к каталогу"), "the path box has the keyboard at start")
    key("Tab")
    check(w.focused_name() == ("push button", "..."), "Tab: the folder button")
    key("Tab")
    check(w.focused_name() == ("push button", "Создать папки и файлы тренажера"), "Tab: the run button")
    key("shift+Tab", "shift+Tab")
    check(w.focused_name() == ("text", "Путь к каталогу"), "Shift+Tab twice: back in the path box")
    for place in ("path box", "folder button"):
        key("Escape")
        check(w.alive() and w.top_level("frame", "Quill") is not None, "Esc in the %s leaves the window open" % place)
        key("Tab")
    check(w.text(w.path_box()) == os.path.join(HOME, "7class"), "Esc changed nothing")

    print("== the folder dialog from the keyboard")
    key("shift+Tab")
    check(w.focused_name() == ("push button", "..."), "on the folder button")
    key("Return")
    chooser = wait_for("the folder dialog", lambda: w.top_level("file chooser", BROWSE_TITLE), 20)
    check(chooser is not None, "Enter on \"...\" opens the folder dialog")
    key("Escape")
    wait_for("the dialog to close", lambda: w.top_level("file chooser", BROWSE_TITLE) is None, 20)
    check(w.text(w.path_box()) == os.path.join(HOME, "7class"), "Esc in the dialog cancels it: the path stays")
    wait_for("the keyboard back on the folder button", lambda: w.focused_name() == ("push button", "..."), 10)
    check(True, "the keyboard is back on the folder button")
    return w


def question_and_run(w):
    print("== a run: Enter in the path box asks, Esc answers No")
    folder = os.path.join(HOME, "Документы", "Урок 5")
    os.makedirs(os.path.dirname(folder))
    w.type_path(folder)
    key("Return")
    ask = wait_for("the question", lambda: w.top_level("alert", "Внимание"), 30)
    question = "Путь %s/ не существует.\r\nПопытаться создать?" % folder
    check(w.find("label", question, ask) is not None, "the question names the folder")
    check(w.find("push button", "Да", ask) is not None and w.find("push button", "Нет", ask) is not None,
          "the question has Да and Нет")
    key("Escape")
    wait_for("the question to close", lambda: w.top_level("alert", "Внимание") is None, 20)
    wait_for("the log line", lambda: "не существует" in w.log(), 20)
    time.sleep(0.5)
    check(w.log() == "Лог...\nПуть %s/ не существует." % folder, "Esc is No: one log line, nothing more")
    check(not os.path.exists(folder), "nothing was created")
    wait_for("the keyboard back in the path box", lambda: w.focused_name() == ("text", "Путь к каталогу"), 10)
    check(True, "the keyboard is back in the path box")

    print("== a click on the run button, Enter answers Да")
    w.click(w.get("push button", "Создать папки и файлы тренажера"))
    wait_for("the question", lambda: w.top_level("alert", "Внимание"), 30)
    key("Return")
    wait_for("ГОТОВО!", lambda: "ГОТОВО!" in w.log(), 600)
    wait_for("the folder opened", lambda: opened(), 30)
    log = w.log().split("\n")
    w.screenshot("quillgen-after.png")
    check(log[-2] == "ГОТОВО!" and log[-1] == "Открываем окно с каталогом: %s/" % folder, "the log ends as a run ends")
    check(any(line.startswith("Сохраняем файлы .....") for line in log), "the progress dots are on their line")
    check(opened() == [folder], "the file manager was asked to open the folder: %r" % opened())
    files = exercise_files(folder)
    check(len(files) == 551, "551 files written: %d" % len(files))
    task = os.path.join(folder, "Задания")
    check(os.access(task, os.X_OK) and not os.path.exists(task + ".exe"), "a Linux exercise: \"Задания\", executable")
    check(not [f for f in files if f.lower().endswith(".exe")], "no \".exe\" in it")
    started = time.time()
    code = w.wait_end(40)
    check(code == 0 and time.time() - started > 5, "the window closed itself after the run (exit %d)" % code)
    return folder


def close_during_a_run():
    print("== closing the window during a run")
    folder = os.path.join(HOME, "пусто")
    os.makedirs(folder)
    w = Window()
    w.type_path(folder)
    key("Return")
    wait_for("the chains", lambda: "Сохраняем файлы ." in w.log(), 120)
    w.close()
    code = w.wait_end(120)
    check(code == 0, "closing during the run ends the program after the file in hand")
    bad = []
    for f in exercise_files(folder):
        if f.endswith((".txt", ".mp4")):
            with open(f, "rb") as fh:
                if not fh.read().endswith(b"\r\n"):
                    bad.append(f)
    check(not bad, "no half-written text file: %r" % bad)


def step_pages_and_settings():
    print("== the step pages and the settings file")
    w = Window()
    w.click(w.get("page tab", "Создать файловое дерево"), button=3)
    menu = wait_for("the menu", lambda: w.find("check menu item", "Пошаговые страницы и файл настроек", w.app), 20)
    w.click(menu)
    wait_for("the step pages", lambda: w.find("page tab", "Шаг 1. Каталоги"), 20)
    tabs = [t.name for t in walk(w.frame) if t.getRoleName() == "page tab" and showing(t)]
    check(tabs == ["Создать файловое дерево", "Шаг 1. Каталоги", "Шаг 2. Создаем файлы"], "three pages: %r" % tabs)
    w.click(w.get("page tab", "Шаг 1. Каталоги"))
    check(w.get("label", "Имена каталогов [18]:") is not None, "the folder names are counted")

    saved = os.path.join(HOME, "настройки")
    w.click(w.get("push button", "Save"))
    dialog = wait_for("the save dialog", lambda: w.top_level("file chooser", "Save"), 20)
    key("ctrl+a")
    type_text(saved)
    w.click(w.get("push button", "Сохранить", dialog))
    wait_for("the settings file", lambda: os.path.exists(saved + ".ini"), 20)
    with open(saved + ".ini", encoding="utf-8-sig") as f:
        text = f.read()
    check("CountSubDir=7\n" in text.replace("\r\n", "\n") and "Target=linux" in text,
          "Save wrote the settings with Target=linux (\".ini\" added to the name)")

    mine = os.path.join(HOME, "мои.ini")
    with open(mine, "w", encoding="utf-8") as f:
        f.write("[Quill]\nDirName=один,два\nCountSubDir=3\n")
    w.click(w.get("push button", "Load"))
    dialog = wait_for("the open dialog", lambda: w.top_level("file chooser", "Load"), 20)
    key("ctrl+l")
    type_text(mine)
    w.click(w.get("push button", "Открыть", dialog))
    wait_for("the loaded names", lambda: w.find("label", "Имена каталогов [2]:"), 20)
    check(w.text(w.get("text", "Имена каталогов")) == "один\nдва", "Load put the file's names into the list")
    w.screenshot("quillgen-steps.png")
    w.close()
    check(w.wait_end(30) == 0, "closed without a run")


def main():
    w = start_and_keyboard()
    question_and_run(w)
    close_during_a_run()
    step_pages_and_settings()
    print("All window checks passed.")


if __name__ == "__main__":
    main()
