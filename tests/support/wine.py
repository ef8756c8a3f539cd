"""Running Windows programs under Wine from the Python checks: wine64 (the
x86_64 builds), Russian locale (code page 1251), WINEPREFIX and DISPLAY
from the environment."""
import os
import subprocess

WINE = "/usr/lib/wine/wine64"
ENV = dict(os.environ, WINEDEBUG="-all", LC_ALL="ru_RU.UTF-8")


def windows_path(path):
    """A Unix path as the programs see it under Wine ("Z:\\...")."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine(*args, timeout=120):
    """Runs args[0] under Wine; the completed process, output captured."""
    return subprocess.run([WINE, *args], env=ENV, capture_output=True, timeout=timeout)
