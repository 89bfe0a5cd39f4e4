#!/usr/bin/python3
# Drags files from a small GTK window of its own (titled "drag-files") as a
# file manager does: GTK's own drag and drop offers them as text/uri-list,
# each path's bytes percent-encoded as GLib does it. The pointer is moved by
# whoever runs it (xdotool). Ends once the drag has ended, or after a minute.
# drag-files.py PATH...        paths as bytes, not necessarily UTF-8
# drag-files.py --uris URI...  the URIs as they are given
import os
import sys

import gi

# GTK reads the arguments as text: the paths are taken as bytes first.
givenUris = sys.argv[1:2] == ["--uris"]
arguments = [os.fsencode(argument) for argument in sys.argv[2 if givenUris else 1:]]
del sys.argv[1:]

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gdk, Gtk  # noqa: E402

uris = [argument.decode("ascii") if givenUris else GLib.filename_to_uri(argument, None) for argument in arguments]

window = Gtk.Window(title="drag-files")
window.set_default_size(120, 120)
source = Gtk.EventBox()
source.add(Gtk.Label(label="drag"))
window.add(source)

source.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
source.drag_source_add_uri_targets()
source.connect("drag-data-get", lambda widget, context, data, info, time: data.set_uris(uris))
source.connect("drag-end", lambda widget, context: Gtk.main_quit())
window.connect("destroy", Gtk.main_quit)
GLib.timeout_add_seconds(60, Gtk.main_quit)

window.show_all()
Gtk.main()
