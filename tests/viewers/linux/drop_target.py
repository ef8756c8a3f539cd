#!/usr/bin/python3
"""A window "Цель" with a text field to drop text into ("цель") and an
ordinary read-only text view to drag from ("источник"): the drag test's
target and its proof that a drag between text fields works at all."""
import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402


def named(widget, name):
    widget.get_accessible().set_name(name)
    return widget


window = Gtk.Window(title="Цель")
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=20)
source = named(Gtk.TextView(editable=False), "источник")
source.get_buffer().set_text("обычный текст для перетаскивания")
source.set_size_request(380, 40)
box.pack_start(source, False, False, 0)
box.pack_start(named(Gtk.Entry(), "цель"), False, False, 0)
window.add(box)
window.move(500, 480)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
