#!/usr/bin/python3
"""The Linux viewers on a desktop of their own, read from outside.

    dbus-run-session -- check_viewers.py GROUP ELF_PLANT VIEWERS_DIR SCREENSHOTS_DIR QUILLGEN_CLI

GROUP is "chainlink", "task", "fonts", "deep" or "answers". Copies of the viewers are
written by our writer (ELF_PLANT) or, for texts it would never plant, by the
tests' own trailer writer, into a Cyrillic folder; "deep" makes a whole
exercise with QUILLGEN_CLI in a folder whose path is over 150 characters
long, and "answers" one whose task program checks the phrases typed into it
(with its answer keys). They are started on an Xvfb desktop and read through their
accessibility trees (AT-SPI) and, for chain files, also from a screenshot by
OCR. "fonts" runs them on desktops that have one font family each.
Screenshots go to SCREENSHOTS_DIR.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))

import pyatspi  # noqa: E402
from desktop import (Desktop, Failure, centre, descendants, extents, find, press, showing,  # noqa: E402
                     text_of, wait_for)
import elf_trailer  # noqa: E402
from answer_keys import CODE_LINE, careless, one_word_wrong, phrases_of  # noqa: E402

R = pyatspi
TITLE_COLOURS = {(0, 128, 0), (128, 0, 0), (0, 0, 128)}  # green, maroon, navy


def check(condition, what):
    if not condition:
        raise Failure(what)


def equal(actual, expected, what):
    if actual != expected:
        raise Failure(f"{what}: {actual!r}, expected {expected!r}")


class Fixture:
    def __init__(self, plant, viewers, screenshots):
        self.plant, self.viewers, self.screenshots = plant, viewers, screenshots
        self.tmp = tempfile.mkdtemp(prefix="quill-viewers-")
        self.folder = os.path.join(self.tmp, "Документы", "7 класс", "Папка 3")
        os.makedirs(self.folder)

    def chain(self, name, fragment, next_file, index):
        path = os.path.join(self.folder, name)
        subprocess.run([self.plant, "chain", path, fragment, next_file, str(index)], check=True)
        return path

    def own(self, name, viewer, entries):
        """A copy of `viewer` whose trailer holds `entries` [(name, bytes)], written by the tests' own writer."""
        with open(os.path.join(self.viewers, viewer), "rb") as f:
            program, _ = elf_trailer.split(f.read())
        path = os.path.join(self.folder, name)
        with open(path, "wb") as f:
            f.write(elf_trailer.join(program, entries))
        os.chmod(path, 0o755)
        return path

    def shot(self, name):
        return os.path.join(self.screenshots, name)


def title_colour(desk, title, frame):
    """The one title colour the title line is drawn in (its glyphs' solid pixels), never black."""
    seen = []

    def probe():
        counts = desk.colours(title, frame)
        seen[:] = sorted(counts.items(), key=lambda i: -i[1])[:5]
        drawn = [c for c in TITLE_COLOURS if counts.get(c, 0) > 50]
        return drawn[0] if len(drawn) == 1 and counts.get((0, 0, 0), 0) == 0 else None
    try:
        return wait_for("the title line drawn in one of its colours", probe, timeout=5)
    except Failure:
        raise Failure(f"the title line's colours at {extents(title)}: {seen}")


def run_attributes(text, offset):
    """The text attributes (with the defaults) at an offset of a text, as a dict."""
    attrs, _, _ = text.getAttributeRun(offset, True)
    return dict(a.split(":", 1) for a in attrs if ":" in a)


# --- the fragment viewer ----------------------------------------------------

LABELS = ["ЭТО ИСПОЛНЯЕМЫЙ ФАЙЛ (ПРОГРАММА).", "CaptionFragment", "Fragment", "СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:", "Next"]


def chainlink_labels(frame):
    labels = descendants(frame, R.ROLE_LABEL)
    equal(len(labels), 5, "the five labels")
    return labels


def check_chainlink_window(desk, process, path, marker, fragment, next_file):
    name = os.path.basename(path)
    frame = desk.window(process, name, R.ROLE_FRAME)
    title, caption, frag, caption_next, nxt = chainlink_labels(frame)
    # Texts wider than the label wrap: between words (the blank where a
    # line breaks is not shown), the next path after its delimiters.
    equal(text_of(title).replace("\n", " "), "ЭТО ИСПОЛНЯЕМЫЙ ФАЙЛ (ПРОГРАММА).", "the title line")
    desk.pointer_away()
    title_colour(desk, title, frame)
    equal(text_of(caption), marker, f"{name}: the marker word")
    equal(text_of(frag).replace("\n", " "), fragment, f"{name}: the fragment")
    equal(text_of(nxt).replace("\n", ""), next_file, f"{name}: the next path")
    equal(text_of(caption_next), "СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:", "CaptionNext")
    equal(showing(caption_next), bool(next_file), f"{name}: CaptionNext shown")
    # Stacked from the top with their margins; a hidden CaptionNext takes no room.
    # Every text fits its label, and the labels and the buttons the window.
    view = extents(find(frame, R.ROLE_SCROLL_PANE))
    for label in (title, caption, frag, nxt) + ((caption_next,) if next_file else ()):
        text_fits(label, view, f"{name}: {text_of(label)!r}")
    for button in ("Привет", "Выход"):
        b = extents(find(frame, R.ROLE_PUSH_BUTTON, button))
        check(b.y >= extents(nxt).y + extents(nxt).height and b.y + b.height <= view.y + view.height,
              f"{name}: {button} below the labels, in the window")
    e = [extents(label) for label in (title, caption, frag, caption_next, nxt)]
    equal(e[1].y - (e[0].y + e[0].height), 10 + 10, "the gap under the title")
    equal(e[2].y - (e[1].y + e[1].height), 3 + 3, "the gap under the marker word")
    if next_file:
        equal(e[3].y - (e[2].y + e[2].height), 3 + 15, "the gap over CaptionNext")
        equal(e[4].y - (e[3].y + e[3].height), 3 + 3, "the gap over the next path")
    else:
        equal(e[4].y - (e[2].y + e[2].height), 3 + 3, "the next path moved up")
    equal(e[0].x - extents(frame[0]).x, 10, "the left margin")  # frame[0]: the client area
    for label, hint in ((title, "Прикладные программы называют приложениями"), (frag, "Запишите фрагмент"),
                        (nxt, "Откройте следующий файл")):
        check(label.getState().contains(R.STATE_HAS_TOOLTIP), f"{hint}: a hint")
    status = find(frame, R.ROLE_STATUS_BAR)
    equal(status.name, "Вы запустили файл: " + path, "the status bar")
    hello = find(frame, R.ROLE_PUSH_BUTTON, "Привет")
    find(frame, R.ROLE_PUSH_BUTTON, "Выход")
    check(hello.getState().contains(R.STATE_FOCUSED), "Привет has the focus")
    menus = [m.name for m in descendants(frame, R.ROLE_MENU)]
    equal(menus, ["Файл", "Справка"], "the menus")
    items = [i.name for i in descendants(frame, R.ROLE_MENU_ITEM)]
    equal(items, ["Выход", "О программе..."], "the menu items")
    return frame


def test_chainlink_copies(desk, fx):
    nxt = os.path.join(fx.folder, "Вложенная папка", "следующий файл.docx")
    cases = [  # screenshot, path, marker, fragment, next shown
        ("chainlink_first.png", fx.chain("Программа 3", "Мама мыла", nxt, 0), "НАЧАЛО:", "Мама мыла", nxt),
        ("chainlink_middle.png", fx.chain("игра", "раму & _мыло_", nxt, 1), "ПРОДОЛЖЕНИЕ:", "раму & _мыло_", nxt),
        ("chainlink_last.png", fx.chain("Калькулятор12", "мылом.", "", 2), "ОКОНЧАНИЕ:", "мылом.", ""),
        ("chainlink_decoy.png", fx.chain("Блокнот", "", nxt, 0), "", "", ""),
        (None, fx.chain("пробелы", "  \r\n  два  слова \r\n", "", 1), "ОКОНЧАНИЕ:", "два  слова", ""),
        (None, fx.own("utf16", "chainlink", [("CAPTIONFRAGMENT", "\ufeffНАЧАЛО:".encode("utf-16-le")),
                                             ("FRAGMENT", b"\xfe\xff" + "текст".encode("utf-16-be")),
                                             ("NEXTFILENAME", " ".encode())]), "НАЧАЛО:", "текст", ""),
    ]
    for shot, path, marker, fragment, next_file in cases:
        process = desk.start([path])
        frame = check_chainlink_window(desk, process, path, marker, fragment, next_file)
        if shot:
            desk.pointer_away()
            time.sleep(0.3)
            picture = desk.screenshot(fx.shot(shot), frame, margin=1)
            if shot == "chainlink_first.png":
                read = desk.ocr(picture)
                for words in ("ИСПОЛНЯЕМЫЙ ФАЙЛ", "НАЧАЛО:", "Мама мыла", "СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:", "Файл Справка"):
                    check(words in read, f"OCR of the first chain file misses {words!r}: {read!r}")
        press(find(frame, R.ROLE_PUSH_BUTTON, "Выход"))
        equal(process.wait(10), 0, "the exit status after Выход")
        equal(Desktop.output(process), "", "what the viewer printed")


def test_chainlink_missing_entries(desk, fx):
    """A damaged copy: a not-found message per missing entry, in reading order, before the window."""
    cases = [
        (fx.own("без фрагмента", "chainlink", [("CAPTIONFRAGMENT", "НАЧАЛО:".encode())]),
         ["Не найден FRAGMENT", "Не найден NEXTFILENAME"], "НАЧАЛО:", ""),
        (_damaged(fx, "испорчен"),
         ["Не найден CAPTIONFRAGMENT", "Не найден FRAGMENT", "Не найден NEXTFILENAME"], "", "the texts after the program are damaged"),
    ]
    for path, messages, marker, printed in cases:
        process = desk.start([path])
        for message in messages:
            box = desk.window(process, "chainlink", R.ROLE_ALERT)
            check(not any(w.getRole() == R.ROLE_FRAME for w in desk.windows(process)), "the main window waits")
            equal([text_of(label) for label in descendants(box, R.ROLE_LABEL) if text_of(label)], [message],
                  "the not-found message")
            press(find(box, R.ROLE_PUSH_BUTTON))
            wait_for("the message to close", lambda: box not in desk.windows(process, R.ROLE_ALERT))
        frame = desk.window(process, os.path.basename(path), R.ROLE_FRAME)
        _, caption, frag, caption_next, nxt = chainlink_labels(frame)
        equal([text_of(caption), text_of(frag), text_of(nxt)], [marker, "", ""], "the labels after the messages")
        check(not showing(caption_next), "CaptionNext hidden")
        press(find(frame, R.ROLE_PUSH_BUTTON, "Выход"))
        process.wait(10)
        check(printed in Desktop.output(process), f"stderr: {Desktop.output(process)!r}")


def _damaged(fx, name):
    path = fx.own(name, "chainlink", [("CAPTIONFRAGMENT", "НАЧАЛО:".encode()), ("FRAGMENT", b"x")])
    with open(path, "r+b") as f:  # the entry count says three
        f.seek(-16, os.SEEK_END)
        f.write(b"\x03")
    return path


def choose(desk, frame, menu, item):
    """Opens a menu of the menu bar and clicks one of its items, as a pupil would."""
    desk.activate(frame)
    desk.click(*centre(find(frame, R.ROLE_MENU, menu)))
    entry = find(frame, R.ROLE_MENU_ITEM, item)
    wait_for(f"the menu item {item!r}", lambda: showing(entry))
    desk.click(*centre(entry))


def message_box(desk, process, caption):
    box = desk.window(process, caption)
    labels = [text_of(label) for label in descendants(box, R.ROLE_LABEL)]
    ok = find(box, R.ROLE_PUSH_BUTTON, "OK")
    e = extents(box[0])  # the client area, without the window manager's frame
    # The message stands right of the picture, centred in the white part
    # above the button strip, 57 high at least; a taller one makes the box taller.
    message = descendants(box, R.ROLE_LABEL)[0]
    m = extents(message)
    area = max(57, m.height)
    equal((e.width, e.height), (343, 117 + area - 57), f"{caption}: the box's size")
    equal((m.x - e.x, m.width), (10 + 48 + 3 + 10, 262), f"{caption}: the message's place")
    equal(m.y - e.y - 10, (area - m.height) // 2, f"{caption}: the message centred")
    text_fits(message, e, f"{caption}: the message")
    o = extents(ok)
    check(o.y + o.height <= e.y + e.height and o.y >= m.y + m.height, f"{caption}: OK below the message, in the box")
    return box, labels, ok


def text_fits(label, area, what):
    """The label's whole text is drawn inside the label, and the label inside `area` (extents)."""
    t = label.queryText()
    e = extents(label)
    r = t.getRangeExtents(0, t.characterCount, R.DESKTOP_COORDS) if t.characterCount else (e.x, e.y, 0, 0)
    check(e.x <= r[0] and r[0] + r[2] <= e.x + e.width and e.y <= r[1] and r[1] + r[3] <= e.y + e.height,
          f"{what}: the text at {tuple(r)} is cut by the label at {tuple(e)}")
    check(area.x <= e.x and e.x + e.width <= area.x + area.width and area.y <= e.y
          and e.y + e.height <= area.y + area.height, f"{what}: the label at {tuple(e)} is cut at {tuple(area)}")


def test_chainlink_boxes(desk, fx):
    path = fx.chain("Программа 5", "фрагмент", "", 1)
    process = desk.start([path])
    frame = desk.window(process, "Программа 5", R.ROLE_FRAME)
    title = chainlink_labels(frame)[0]

    # The greeting, closed by OK (a click), by Enter, by Escape, and by its
    # countdown; each time the title colour is picked anew.
    colours = {title_colour(desk, title, frame)}
    for close in ("click", "Return", "Escape", "countdown") + ("click",) * 7:
        desk.activate(frame)
        desk.click(*centre(find(frame, R.ROLE_PUSH_BUTTON, "Привет")))  # the box's loop would hold an AT-SPI action
        box, labels, ok = message_box(desk, process, "Сообщение")
        equal(labels, ["Привет!"], "the greeting")
        if close == "click":
            desk.click(*centre(ok))
        elif close == "countdown":  # ten seconds, closed on the eleventh tick
            time.sleep(3)
            check(any(w.name == "Сообщение" for w in desk.windows(process)), "the greeting still open after 3 s")
            wait_for("the greeting to close by itself", lambda: all(w.name != "Сообщение" for w in desk.windows(process)),
                     timeout=25)
        else:
            desk.activate(box)
            desk.key(close)
        desk.no_window(process, "Сообщение")
        colours.add(title_colour(desk, title, frame))

    check(len(colours) > 1, f"the title colour never changed over eleven greetings: {colours}")

    # The about box: its three lines.
    choose(desk, frame, "Справка", "О программе...")
    box, labels, ok = message_box(desk, process, "О программе")
    about = labels[0].replace("\r\n", "\n").split("\n")
    equal(about[:2], ["Это просто пример программы.",
                      "В Linux файлы программ обычно не имеют расширения и запускаются из файлового менеджера"], "the about text")
    check(about[2].startswith("Автор: ") and about[2].endswith(")"), f"the credit line {about[2]!r}")
    desk.pointer_away()
    time.sleep(0.3)
    desk.screenshot(fx.shot("message_box.png"), box, margin=1)
    desk.click(*centre(ok))
    desk.no_window(process, "О программе")

    # Closing: the menu item; Alt+F4 (through the window manager).
    choose(desk, frame, "Файл", "Выход")
    equal(process.wait(10), 0, "the exit status after Файл / Выход")
    process = desk.start([path])
    frame = desk.window(process, "Программа 5", R.ROLE_FRAME)
    desk.activate(frame)
    desk.key("alt+F4")
    equal(process.wait(10), 0, "the exit status after Alt+F4")


# --- the task viewer ----------------------------------------------------------

INSTRUCTION = ("Для выполнения задания выберите из списка один из файлов. Это будет первый файл в цепочке. "
               "О нахождении следующих частей вы будете узнавать, последовательно находя и открывая "
               "требуемые файлы.")
CLOSING = "Запишите имя первого файла цепочки и вперед!"


def document(lines):
    return "\n".join([INSTRUCTION, "", "Варианты заданий:"] + [f"{i + 1}) {l}" for i, l in enumerate(lines)]
                     + ["", CLOSING])


def task_view(desk, process):
    frame = desk.window(process, "Задание", R.ROLE_FRAME)
    return frame, find(frame, R.ROLE_TEXT)


def clipboard(desk, selection="clipboard"):
    return desk.run(["xclip", "-o", "-selection", selection], check=False)


def set_clipboard(desk, selection, text):
    subprocess.run(["xclip", "-i", "-selection", selection], input=text, text=True, env=desk.env, check=True)


def test_task_lists(desk, fx):
    # The last is wider than the view: it breaks after its delimiters only.
    first = [os.path.join(fx.tmp, "Документы", "а", "один.txt"), "", os.path.join(fx.tmp, "б", "100% два"),
             os.path.join(fx.tmp, "в", "три"), os.path.join(fx.tmp, DEEP, "папка с файлом", "первый файл.txt")]
    subprocess.run([fx.plant, "task", fx.folder] + first, check=True)
    path = os.path.join(fx.folder, "Задания")
    cases = [  # path, list lines, screenshot
        (path, first, "task_list.png"),
        (fx.own("cr", "task", [("LIST", b"A\rB\nC\r\n")]), ["A", "B", "C"], None),
        (fx.own("utf16", "task", [("LIST", "\ufeff  X\r\nY  \r\n".encode("utf-16-le"))]), ["X", "Y"], None),
        (fx.own("blank", "task", [("LIST", b" \r\n\t\r\n")]), [], None),
    ]
    for path, lines, shot in cases:
        process = desk.start([path])
        frame, view = task_view(desk, process)
        text = view.queryText()
        # A list line wider than the view has line separators (U+2028) in
        # it where it wraps: after delimiters.
        shown = text_of(view)
        equal(shown.replace("\u2028", ""), document(lines), f"{os.path.basename(path)}: the document")
        breaks = [i for i, c in enumerate(shown) if c == "\u2028"]
        check(all(shown[i - 1] == "/" for i in breaks), f"a list line wraps inside a name: {shown!r}")
        equal(bool(breaks), any(len(line) > 60 for line in lines), f"{os.path.basename(path)}: a long line wraps")
        offset = shown.index("Варианты заданий:") + len("Варианты заданий:\n")
        desk.pointer_away()
        for i, paragraph in enumerate(shown[offset:].split("\n")[:len(lines)]):
            run = run_attributes(text, offset)
            area = tuple(text.getRangeExtents(offset, offset + len(paragraph), R.DESKTOP_COORDS))
            colour, other = ((0, 0, 128), (128, 0, 128)) if i % 2 == 0 else ((128, 0, 128), (0, 0, 128))
            counts = wait_for(f"line {i + 1} drawn", lambda: (c := desk.colours(area, frame)).get(colour, 0) > 20 and c)
            equal(counts.get(other, 0), 0, f"line {i + 1}: drawn in one colour")
            equal(run.get("weight"), "700", f"line {i + 1}: bold")
            check("Consolas" in run.get("family-name", ""), f"line {i + 1}: Consolas, {run}")
            offset += len(paragraph) + 1
        normal = run_attributes(text, 0)
        check("Arial" in normal.get("family-name", "") and normal.get("weight", "400") == "400",
              f"the instruction: Arial, regular: {normal}")
        if shot:
            desk.pointer_away()
            time.sleep(0.3)
            desk.screenshot(fx.shot(shot), frame, margin=1)
        choose(desk, frame, "Файл", "Выход")
        equal(process.wait(10), 0, "the exit status after Выход")
        equal(Desktop.output(process), "", "what the viewer printed")


def test_task_without_list(desk, fx):
    subprocess.run([fx.plant, "task", fx.folder], check=True)
    process = desk.start([os.path.join(fx.folder, "Задания")])
    box = desk.window(process, "Задания", R.ROLE_ALERT)
    equal([text_of(l) for l in descendants(box, R.ROLE_LABEL) if text_of(l)], ["Не найден LIST"], "the message")
    desk.screenshot(fx.shot("task_not_found.png"), box, margin=1)
    press(find(box, R.ROLE_PUSH_BUTTON))
    frame, view = task_view(desk, process)
    equal(text_of(view), document([]), "the document without a list")
    choose(desk, frame, "Файл", "Выход")
    process.wait(10)


def test_task_blocks_copying(desk, fx):
    path = fx.own("копия", "task", [("LIST", "/home/ученик/Документы/начало.txt\r\n".encode())])
    process = desk.start([path])
    frame, view = task_view(desk, process)
    text = view.queryText()
    desk.activate(frame)
    desk.click(*centre(view))

    # Keys reach the view: Ctrl+A selects the whole document.
    desk.key("ctrl+a")
    wait_for("Ctrl+A to select the document",
             lambda: text.getNSelections() == 1 and text.getSelection(0) == (0, text.characterCount))
    for selection in ("clipboard", "primary"):
        set_clipboard(desk, selection, f"before ({selection})")
    for keys in ("ctrl+c", "ctrl+Insert", "ctrl+x", "shift+Delete", "ctrl+shift+c"):
        desk.key(keys)
        time.sleep(0.3)
        equal(clipboard(desk), "before (clipboard)", f"the clipboard after {keys}")
    equal(clipboard(desk, "primary"), "before (primary)", "the primary selection after selecting all")

    # A selection by the mouse is allowed, but not offered for a middle-click paste.
    e = extents(view)
    desk.xdotool("mousemove", "--sync", e.x + 20, e.y + 15, "mousedown", 1, "mousemove", "--sync", e.x + 300,
                 e.y + 15, "mouseup", 1)
    wait_for("a selection by the mouse", lambda: text.getNSelections() == 1 and text.getSelection(0)[1] < 60)
    equal(clipboard(desk, "primary"), "before (primary)", "the primary selection after a mouse selection")

    # A right click removes the selection and opens no menu; neither do the menu keys.
    desk.click(e.x + 100, e.y + 15, button=3)
    wait_for("the right click to remove the selection", lambda: text.getNSelections() == 0)
    desk.key("ctrl+a")
    for keys in ("shift+F10", "Menu"):
        desk.key(keys)
        time.sleep(0.5)
        menus = [w for w in desk.windows(process) if w.getRole() in (R.ROLE_WINDOW, R.ROLE_POPUP_MENU, R.ROLE_MENU)]
        equal(menus, [], f"windows after {keys}")
    equal(clipboard(desk), "before (clipboard)", "the clipboard at the end")

    # The selection cannot be dragged out into another program's text field.
    drop = desk.start(["/usr/bin/python3", os.path.join(HERE, "drop_target.py")])
    target = desk.window(drop, "Цель", R.ROLE_FRAME)
    entry = find(target, R.ROLE_TEXT, "цель")
    source = find(target, R.ROLE_TEXT, "источник")

    def drag(start, end):
        desk.xdotool("mousemove", "--sync", *start, "mousedown", 1)
        for step in range(1, 11):
            desk.xdotool("mousemove", "--sync", start[0] + (end[0] - start[0]) * step // 10,
                         start[1] + (end[1] - start[1]) * step // 10)
            time.sleep(0.05)
        desk.xdotool("mouseup", 1)
        time.sleep(0.5)

    def select_start(accessible):
        x0 = extents(accessible)
        desk.activate(desk.window(drop, "Цель") if accessible is source else frame)
        desk.xdotool("mousemove", "--sync", x0.x + 10, x0.y + 12, "mousedown", 1, "mousemove", "--sync",
                     x0.x + 120, x0.y + 12, "mouseup", 1)
        time.sleep(0.3)
        return (x0.x + 40, x0.y + 12)

    # The drag works between ordinary text fields (the target's own source) ...
    drag(select_start(source), centre(entry))
    check(text_of(entry) != "", "a drag from an ordinary text view fills the target (the drag itself works)")
    entry.queryEditableText().deleteText(0, -1)
    wait_for("the target to empty", lambda: text_of(entry) == "")
    # ... but not out of the task view.
    drag(select_start(view), centre(entry))
    equal(text_of(entry), "", "the target after dragging the task view's selection")
    choose(desk, frame, "Файл", "Выход")
    process.wait(10)


def test_task_about_and_resize(desk, fx):
    path = fx.own("о программе", "task", [("LIST", b"a\r\n")])
    process = desk.start([path])
    frame, view = task_view(desk, process)
    e = extents(frame[0])
    equal((e.width, e.height - extents(find(frame, R.ROLE_MENU_BAR)).height), (784, 441), "the client area")
    choose(desk, frame, "Справка", "О программе...")
    box, labels, ok = message_box(desk, process, "О программе")
    about = labels[0].replace("\r\n", "\n").split("\n")
    equal(about[:2], ["Это файл с заданиями по теме файловая система.",
                      "Необходимо собрать ключевую фразу из частей в разных файлах."], "the about text")
    check(about[2].startswith("Автор: "), "the credit line")
    desk.activate(box)
    desk.key("Return")
    desk.no_window(process, "О программе")

    # Narrowing the window wraps the instruction on more lines.
    text = view.queryText()
    end = len(INSTRUCTION) - 1
    before = text.getCharacterExtents(end, R.DESKTOP_COORDS)[1]
    desk.xdotool("windowsize", desk.x_window("Задание"), 400, 400)
    wait_for("the instruction to re-wrap", lambda: text.getCharacterExtents(end, R.DESKTOP_COORDS)[1] > before + 20)
    choose(desk, frame, "Файл", "Выход")
    process.wait(10)


# --- one font family at a time ----------------------------------------------

FAMILIES = ["DejaVu Sans", "Liberation Sans", "PT Sans", "Noto Sans"]


def only_family(fx, family):
    """A FONTCONFIG_FILE for a desktop that has the one family: a folder of
    links to that family's files (fc-scan names them) and nothing else."""
    folder = os.path.join(fx.tmp, "fonts-" + family.replace(" ", "_"))
    os.makedirs(os.path.join(folder, "files"), exist_ok=True)
    for root, _, files in os.walk("/usr/share/fonts"):
        for f in files:
            path = os.path.join(root, f)
            scanned = subprocess.run(["fc-scan", "--format", "%{family[0]}", path], capture_output=True, text=True)
            if scanned.stdout == family and not os.path.exists(os.path.join(folder, "files", f)):
                os.symlink(path, os.path.join(folder, "files", f))
    check(os.listdir(os.path.join(folder, "files")), f"no font files of {family} (scripts/install-deps.sh installs them)")
    conf = os.path.join(folder, "fonts.conf")
    with open(conf, "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
                f'  <dir>{folder}/files</dir>\n  <cachedir>{folder}/cache</cachedir>\n</fontconfig>\n')
    return conf


def used_family(desk, accessible, offset=0):
    """The family the text of an accessible is drawn in, as fontconfig resolves what it asks for."""
    asked = run_attributes(accessible.queryText(), offset).get("family-name", "")
    return desk.run(["fc-match", "--format", "%{family[0]}", asked]).strip()


def typical_list():
    """First files as an exercise in the default folder (~/7class) lists them."""
    names = ["school/my/proba.docx", "doc/new/next.txt", "good/inf/aaa.htm", "friend/work/my2/new.png",
             "system/temp/abc.rtf", "games/music/new25.jpg", "new/old/work/proba.mp4", "home/my/next", "inf/25/aaa.txt",
             "work/doc/abc.docx"]
    return ["/home/ученик/7class/" + n for n in names]


def check_fonts(family):
    def test(desk, fx):
        desk.env["FONTCONFIG_FILE"] = only_family(fx, family)
        shot = family.replace(" ", "_")

        # The fragment viewer: every label's text fits, nothing scrolls.
        nxt = os.path.join(fx.folder, "Вложенная папка", "следующий файл.docx")
        path = fx.chain(f"Шрифт {family}", "Мама мыла раму", nxt, 0)
        process = desk.start([path])
        frame = check_chainlink_window(desk, process, path, "НАЧАЛО:", "Мама мыла раму", nxt)
        title = chainlink_labels(frame)[0]
        equal(used_family(desk, title), family, "the title's font")
        desk.pointer_away()
        time.sleep(0.3)
        desk.screenshot(fx.shot(f"chainlink_{shot}.png"), frame, margin=1)
        # The greeting in the size of the window's other texts: the desktop's font.
        desktop_font = desk.run(["/usr/bin/python3", "-c", "import gi; gi.require_version('Gtk', '3.0'); "
                                 "from gi.repository import Gtk; print(Gtk.Settings.get_default().props.gtk_font_name)"])
        desktop_size = desktop_font.split()[-1]
        desk.activate(frame)
        desk.click(*centre(find(frame, R.ROLE_PUSH_BUTTON, "Привет")))
        box, labels, ok = message_box(desk, process, "Сообщение")
        equal(labels, ["Привет!"], "the greeting")
        equal(run_attributes(descendants(box, R.ROLE_LABEL)[0].queryText(), 0).get("size"), desktop_size,
              f"the greeting's size (the desktop's font is {desktop_font.strip()!r})")
        desk.click(*centre(ok))
        desk.no_window(process, "Сообщение")
        choose(desk, frame, "Справка", "О программе...")
        box, labels, ok = message_box(desk, process, "О программе")
        desk.click(*centre(ok))
        desk.no_window(process, "О программе")
        press(find(frame, R.ROLE_PUSH_BUTTON, "Выход"))
        process.wait(10)

        # The task viewer: the closing line shows without scrolling.
        subprocess.run([fx.plant, "task", fx.folder] + typical_list(), check=True)
        process = desk.start([os.path.join(fx.folder, "Задания")])
        frame, view = task_view(desk, process)
        equal(used_family(desk, view), family, "the instruction's font")
        text = view.queryText()
        closing = text_of(view).index(CLOSING)
        v = extents(view)
        for offset in (closing, closing + len(CLOSING) - 1):
            x, y, w, h = text.getCharacterExtents(offset, R.DESKTOP_COORDS)
            check(v.y <= y and y + h <= v.y + v.height and v.x <= x and x + w <= v.x + v.width,
                  f"the closing line at {(x, y, w, h)} outside the view at {tuple(v)}")
        desk.pointer_away()
        time.sleep(0.3)
        desk.screenshot(fx.shot(f"task_{shot}.png"), frame, margin=1)
        choose(desk, frame, "Файл", "Выход")
        process.wait(10)
    test.__name__ = f"test_fonts_{family.replace(' ', '_')}"
    return test


# --- a whole exercise deep in the teacher's folders --------------------------

# Over 150 characters, Cyrillic, with blanks inside folder names.
DEEP = os.path.join("Документы учителя", "Информатика 7Б класс", "Урок 12 Файловая система компьютера",
                    "Практическая работа по теме папки и файлы", "упражнение")


def chain_programs(folder):
    """The chain programs of an exercise that name a next file: (path, next path)."""
    found = []
    for root, _, files in os.walk(folder):
        for f in sorted(files):
            path = os.path.join(root, f)
            with open(path, "rb") as stream:
                _, entries = elf_trailer.split(stream.read())
            nxt = dict(entries or []).get("NEXTFILENAME", b"").decode().strip()
            if nxt:
                found.append((path, nxt))
    return sorted(found)


def test_deep_exercise(desk, fx):
    folder = os.path.join(fx.tmp, DEEP)
    check(len(folder) >= 150, f"the exercise folder is {len(folder)} characters long")
    os.makedirs(os.path.dirname(folder))
    subprocess.run([fx.cli, "--target", "linux", "--seed", "3", "--yes", folder], check=True, capture_output=True)
    programs = chain_programs(folder)
    check(len(programs) >= 3, f"{len(programs)} chain programs")
    for i, (path, nxt) in enumerate(programs):
        process = desk.start([path])
        frame = desk.window(process, os.path.basename(path), R.ROLE_FRAME)
        labels = chainlink_labels(frame)
        label = labels[4]
        lines = text_of(label).split("\n")
        equal("".join(lines), nxt, f"{path}: the next path")
        check(len(lines) > 1, f"{path}: the next path on one line")
        # Each line ends after a delimiter, or is all of a name too wide
        # for a line of its own (and as wide as the label).
        text, width, offset = label.queryText(), extents(label).width, 0
        for line in lines[:-1]:
            drawn = text.getRangeExtents(offset, offset + len(line), R.DESKTOP_COORDS)[2]
            check(line.endswith("/") or ("/" not in line and drawn > 0.9 * width),
                  f"{path}: a line of the next path ends inside a name: {line!r}")
            offset += len(line) + 1
        view = extents(find(frame, R.ROLE_SCROLL_PANE))
        for each in labels:
            if showing(each):
                text_fits(each, view, f"{path}: {text_of(each)!r}")
        hello = extents(find(frame, R.ROLE_PUSH_BUTTON, "Привет"))
        check(hello.y + hello.height <= view.y + view.height, f"{path}: the buttons in the window, no scrolling")
        # Readable on the screen: the folder names of the deep part, whole
        # (but the first, on a line with the Latin of the temporary folder).
        desk.pointer_away()
        time.sleep(0.3)
        picture = desk.screenshot(fx.shot("chainlink_deep.png" if i == 0 else "chainlink_deep_more.png"), frame, margin=1)
        e, f = extents(label), extents(frame)
        read = " ".join(desk.ocr(picture, (e.width, e.height, e.x - f.x + 1, e.y - f.y + 1)).split())
        for name in DEEP.split(os.sep)[1:-1]:
            check(name + "/" in read, f"{path}: OCR of the next path misses {name + '/'!r}: {read!r}")
        press(find(frame, R.ROLE_PUSH_BUTTON, "Выход"))
        equal(process.wait(10), 0, "the exit status after Выход")



# --- the task program that checks answers -----------------------------------

def check_panel(frame):
    """The boxes, buttons and labels of the check panel: (boxes, buttons, verdicts, found, done)."""
    boxes = [t for t in descendants(frame, R.ROLE_TEXT) if t.getState().contains(R.STATE_SINGLE_LINE)]
    buttons = [b for b in descendants(frame, R.ROLE_PUSH_BUTTON) if b.name == "Проверить"]
    # The labels in order: the heading, per row its number and its verdict,
    # the count and the completion line.
    labels = descendants(frame, R.ROLE_LABEL)
    equal(len(labels), 2 * len(boxes) + 3, "the panel's labels")
    return boxes, buttons, labels[2:-2:2], labels[-2], labels[-1]


def focused(box):
    return box.getState().contains(R.STATE_FOCUSED)


def type_into(desk, boxes, i, text):
    """Types into box i, reached with Tab from wherever the keyboard is."""
    for _ in range(len(boxes)):
        if focused(boxes[i]):
            break
        desk.key("Tab")
        time.sleep(0.1)
    check(focused(boxes[i]), f"Tab reaches box {i + 1}")
    # xdotool types a character the keyboard map lacks by mapping a spare
    # key to it for a moment; on a busy machine one may come out as another:
    # typed again then, a few times at most.
    for attempt in range(3):
        desk.key("ctrl+a", "BackSpace")
        desk.xdotool("type", "--delay", "25", text)
        try:
            wait_for(f"box {i + 1} to hold {text!r}", lambda: text_of(boxes[i]) == text, timeout=5)
            return
        except Failure:
            if attempt == 2:
                raise Failure(f"box {i + 1} holds {text_of(boxes[i])!r}, not {text!r}")


def test_task_checks_answers(desk, fx):
    folder, keys = os.path.join(fx.tmp, "урок"), os.path.join(fx.tmp, "ключ")
    subprocess.run([fx.cli, "--target", "linux", "--seed", "29", "--answer-check", "--yes", "--answers", keys, folder],
                   check=True, capture_output=True)
    with open(os.path.join(keys, "Ответы.txt"), encoding="utf-8-sig") as f:
        answers = f.read()
    pdf = subprocess.run(["pdftotext", os.path.join(keys, "Ответы.pdf"), "-"], capture_output=True, text=True).stdout
    code, in_pdf = CODE_LINE.search(answers), CODE_LINE.search(pdf)
    check(code and in_pdf and code.group(1) == in_pdf.group(1), f"one completion code in both keys: {code}, {in_pdf}")
    phrases = phrases_of(answers)
    equal(len(phrases), 10, "the phrases of Ответы.txt")

    process = desk.start([os.path.join(folder, "Задания")])
    frame, view = task_view(desk, process)
    boxes, buttons, verdicts, found, done = check_panel(frame)
    equal((len(boxes), len(buttons)), (10, 10), "a box and a button per chain")
    equal(text_of(found), "Найдено фраз: 0 из 10", "the count at start")
    # Ten chains, the list and the count show on a 1024 x 768 screen without scrolling.
    pane = extents(find(frame, R.ROLE_SCROLL_PANE))
    for each in [boxes[0], boxes[-1], buttons[-1], found]:
        e = extents(each)
        check(pane.y <= e.y and e.y + e.height <= pane.y + pane.height and e.x + e.width <= pane.x + pane.width,
              f"{each.name or text_of(each)!r} shows without scrolling: {e} in {pane}")
    f = extents(frame)
    check(f.x >= 0 and f.y >= 0 and f.x + f.width <= 1024 and f.y + f.height <= 768, f"the window on the screen: {f}")
    desk.pointer_away()
    time.sleep(0.3)
    desk.screenshot(fx.shot("task_check_before.png"), frame, margin=1)

    # The keyboard alone: the first box has it, Tab and Shift+Tab go from box to box.
    desk.activate(frame)
    wait_for("the first box to have the keyboard", lambda: focused(boxes[0]))
    desk.key("Tab")
    wait_for("Tab: the second box", lambda: focused(boxes[1]))
    desk.key("shift+Tab")
    wait_for("Shift+Tab: the first box", lambda: focused(boxes[0]))

    wrong = one_word_wrong(phrases[0])
    type_into(desk, boxes, 0, wrong)
    desk.key("Return")
    wait_for("one word wrong: Неверно", lambda: text_of(verdicts[0]) == "Неверно")
    equal(text_of(boxes[0]), wrong, "the text kept for correcting")
    check(focused(boxes[0]), "the keyboard stays in the box")
    for i, phrase in enumerate(phrases):
        type_into(desk, boxes, i, careless(phrase))
        if i == 0:
            equal(text_of(verdicts[0]), "", "the verdict goes with the change")
        desk.key("Return")
        wait_for(f"phrase {i + 1}: Верно", lambda: text_of(verdicts[i]) == "✓ Верно")
        wait_for(f"the count {i + 1}", lambda: text_of(found) == f"Найдено фраз: {i + 1} из 10")
        check(not buttons[i].getState().contains(R.STATE_SENSITIVE), f"phrase {i + 1}: its button off")
    equal(text_of(done), f"Все фразы найдены! Код: {code.group(1)}", "the completion line")
    desk.pointer_away()
    time.sleep(0.3)
    desk.screenshot(fx.shot("task_check_after.png"), frame, margin=1)
    # (No menu after this: once xdotool has typed many characters its
    # keyboard map lacks, this desktop opens no menu on a click.)
    equal(Desktop.output(process), "", "what the viewer printed")


def test_task_with_a_damaged_key(desk, fx):
    path = fx.own("испорчен", "task", [("LIST", b"a\r\nb\r\n"), ("ANSWERS", b"7\r\nnot a digest\r\n")])
    process = desk.start([path])
    frame, view = task_view(desk, process)
    equal(text_of(view), document(["a", "b"]), "the list alone")
    equal([t for t in descendants(frame, R.ROLE_TEXT) if t.getState().contains(R.STATE_SINGLE_LINE)], [], "no boxes")
    check("the answer key is damaged: line 2 is not 64 hexadecimal digits" in Desktop.output(process),
          f"the damage reported: {Desktop.output(process)!r}")
    choose(desk, frame, "Файл", "Выход")
    process.wait(10)


GROUPS = {
    "chainlink": [test_chainlink_copies, test_chainlink_missing_entries, test_chainlink_boxes],
    "task": [test_task_lists, test_task_without_list, test_task_blocks_copying, test_task_about_and_resize],
    "fonts": [check_fonts(family) for family in FAMILIES],
    "deep": [test_deep_exercise],
    "answers": [test_task_checks_answers, test_task_with_a_damaged_key],
}


def main(group, plant, viewers, screenshots, cli):
    fx = Fixture(plant, viewers, screenshots)
    fx.cli = cli
    failed = 0
    try:
        for test in GROUPS[group]:
            with Desktop() as desk:
                try:
                    test(desk, fx)
                    print(f"passed: {test.__name__}")
                except Exception as e:  # report every test of the group
                    failed += 1
                    desk.screenshot(fx.shot(f"failed_{test.__name__}.png"))
                    print(f"FAILED: {test.__name__}: {type(e).__name__}: {e}")
                    for p in desk.processes:
                        print(f"  {p.args[-1]}: exit status {p.poll()}, output {Desktop.output(p)[-1000:]!r}")
    finally:
        shutil.rmtree(fx.tmp, ignore_errors=True)
    print(f"{len(GROUPS[group]) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
