"""A small Linux desktop for the tests of GTK programs, and ways to read it.

    with Desktop() as desk:
        app = desk.start([program])          # waits for its window
        frame = desk.frame(app, "Задание")
        desk.key("ctrl+c")

A Desktop is an Xvfb screen of its own with a window manager (openbox, so
windows get title bars and focus as on a classroom desktop), a session bus
(dbus-run-session must run the script) over which the programs publish their
accessibility trees (AT-SPI, read with pyatspi), the Russian locale, and
scratch home and cache folders. Screenshots come from ImageMagick's import,
the text in them from tesseract.
"""
import os
import shutil
import subprocess
import tempfile
import time

import pyatspi

WAIT = 15.0  # seconds to wait for a window or a state before failing


class Failure(AssertionError):
    pass


def wait_for(what, probe, timeout=WAIT):
    """Calls probe() until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.1)


class Desktop:
    def __init__(self, width=1024, height=768):
        self.size = (width, height)
        self.processes = []

    def __enter__(self):
        try:
            return self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise

    def _start(self):
        if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
            raise Failure("run under dbus-run-session: the programs publish their windows on the session bus")
        self.home = tempfile.mkdtemp(prefix="quill-desktop-")
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{self.size[0]}x{self.size[1]}x24", "-nolisten", "tcp"],
            pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            display = f.readline().strip()
        if not display:
            raise Failure("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + display, HOME=self.home,
                        XDG_CONFIG_HOME=self.home, XDG_RUNTIME_DIR=self.home, LC_ALL="ru_RU.UTF-8",
                        LANG="ru_RU.UTF-8", GDK_BACKEND="x11", GTK_THEME="Adwaita")
        self.env.pop("NO_AT_BRIDGE", None)
        os.environ.update(DISPLAY=self.env["DISPLAY"])  # for pyatspi and the X tools run from here
        self.wm_log = tempfile.TemporaryFile(mode="w+")
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=self.wm_log,
                                   stderr=subprocess.STDOUT)

        def wm_ready():
            if self.wm.poll() is not None:
                self.wm_log.seek(0)
                raise Failure(f"openbox ended ({self.wm.returncode}): {self.wm_log.read()}")
            return "_NET_SUPPORTING_WM_CHECK" in self.run(["xprop", "-root"], check=False)
        wait_for("the window manager", wm_ready, timeout=30)
        self.pointer_away()
        return self

    def __exit__(self, *exc):
        for p in reversed(self.processes + [getattr(self, "wm", None), getattr(self, "xvfb", None)]):
            if p is not None and p.poll() is None:
                p.kill()
                p.wait()
        if getattr(self, "home", None):
            shutil.rmtree(self.home, ignore_errors=True)

    def run(self, args, check=True):
        return subprocess.run(args, env=self.env, check=check, capture_output=True, text=True).stdout

    def start(self, args):
        """Starts a program on this desktop; its output is kept in .log."""
        log = tempfile.TemporaryFile(mode="w+")
        p = subprocess.Popen(args, env=self.env, stdout=log, stderr=subprocess.STDOUT)
        p.log = log
        self.processes.append(p)
        return p

    @staticmethod
    def output(process):
        process.log.seek(0)
        return process.log.read()

    # --- the accessibility tree -------------------------------------------

    @staticmethod
    def application(pid):
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        return None

    def windows(self, process, role=None):
        """The showing top-level windows of a running program."""
        app = self.application(process.pid)
        if app is None:
            return []
        found = []
        for w in app:
            try:
                if w is not None and w.getState().contains(pyatspi.STATE_SHOWING) and (role is None or w.getRole() == role):
                    found.append(w)
            except Exception:
                pass
        return found

    def window(self, process, name=None, role=None):
        """Waits for a showing window of the program (by title) and returns it."""
        def probe():
            for w in self.windows(process, role):
                if name is None or w.name == name:
                    return w
            return None
        return wait_for(f"the window {name!r} of {process.args}", probe)

    def no_window(self, process, name):
        wait_for(f"the window {name!r} to close", lambda: all(w.name != name for w in self.windows(process)))

    # --- input and pictures ----------------------------------------------

    def xdotool(self, *args):
        return self.run(["xdotool", *[str(a) for a in args]])

    def key(self, *keys):
        self.xdotool("key", "--delay", "50", *keys)

    def pointer_away(self):
        self.xdotool("mousemove", self.size[0] - 2, self.size[1] - 2)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", x, y, "click", button)

    def x_window(self, name):
        """The X window of a visible top-level window titled `name`. A search
        can miss while other windows come and go (tooltips, drag icons), so
        it is tried again."""
        search = ["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"]
        return wait_for(f"the X window {name!r}", lambda: self.run(search, check=False).split(), timeout=5)[-1]

    def activate(self, accessible):
        """Brings a window (an AT-SPI frame or dialog) to the front and gives it the keyboard."""
        self.xdotool("windowactivate", "--sync", self.x_window(accessible.name))
        wait_for(f"{accessible.name!r} to be active", lambda: accessible.getState().contains(pyatspi.STATE_ACTIVE))

    def screenshot(self, path, accessible=None, margin=0):
        """Saves the screen, or the part of it an accessible covers and `margin` pixels around it."""
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.run(["import", "-window", "root", path])
        if accessible is not None:
            e = extents(accessible)
            self.run(["convert", path, "-crop", f"{e.width + 2 * margin}x{e.height + 2 * margin}+{e.x - margin}+{e.y - margin}",
                      "+repage", path])
        return path

    def colours(self, area, within):
        """{(r, g, b): pixel count} of the screen in `area` (an accessible, or
        x, y, width, height) as far as it lies inside the accessible `within`."""
        ex, ey, ew, eh = area if isinstance(area, tuple) else tuple(extents(area))
        w = extents(within)
        left, top = max(ex, w.x), max(ey, w.y)
        right, bottom = min(ex + ew, w.x + w.width), min(ey + eh, w.y + w.height)
        with tempfile.NamedTemporaryFile(suffix=".png") as screen:
            self.run(["import", "-window", "root", screen.name])
            out = self.run(["convert", screen.name, "-crop", f"{right - left}x{bottom - top}+{left}+{top}", "-depth", "8",
                            "-format", "%c", "histogram:info:-"])
        counts = {}
        for line in out.splitlines():
            count, _, rest = line.strip().partition(":")
            rgb = rest.strip().split(")")[0].strip("( ").split(",")[:3]
            counts[tuple(int(float(v)) for v in rgb)] = int(count)
        return counts

    def ocr(self, path, region=None):
        """The text tesseract reads in a picture (Russian and English), or in a region (w, h, x, y) of it."""
        src = path
        if region:
            src = path + ".ocr.png"
            w, h, x, y = region
            self.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "-resize", "200%", src])
        return self.run(["tesseract", src, "-", "-l", "rus+eng", "--psm", "6"])


# --- reading accessibles -------------------------------------------------

def extents(accessible):
    return accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def descendants(accessible, role=None):
    out = []
    for child in accessible:
        if child is None:
            continue
        if role is None or child.getRole() == role:
            out.append(child)
        out.extend(descendants(child, role))
    return out


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def find(accessible, role, name=None):
    for a in descendants(accessible, role):
        if name is None or a.name == name:
            return a
    raise Failure(f"no {pyatspi.Role(role).value_nick if hasattr(pyatspi.Role(role), 'value_nick') else role} named {name!r}")


def text_of(accessible):
    t = accessible.queryText()
    return t.getText(0, t.characterCount)


def press(accessible):
    """Presses a button or menu item through its accessible action."""
    accessible.queryAction().doAction(0)


def centre(accessible):
    e = extents(accessible)
    return e.x + e.width // 2, e.y + e.height // 2
