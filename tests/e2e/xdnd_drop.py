#!/usr/bin/env python3
"""Drops files on a window as a file manager does, by the XDND protocol.

usage: xdnd_drop.py WINDOW X Y FILE...   (X, Y: the point of the drop, in
                                          the window's own coordinates)

Acts as the drag source: owns XdndSelection, sends XdndEnter, XdndPosition
and XdndDrop to the window, answers its request for the selection with a
text/uri-list of the files, and waits for XdndFinished. Exit 0 when the
window accepted the drop and finished, 1 otherwise.
"""
import os
import sys
import time
import urllib.parse

from Xlib import X, Xatom, display
from Xlib.protocol import event

VERSION = 5


def main():
    target_id, x, y = int(sys.argv[1], 0), int(sys.argv[2]), int(sys.argv[3])
    files = [os.path.abspath(f) for f in sys.argv[4:]]
    uris = "".join("file://" + urllib.parse.quote(f) + "\r\n" for f in files).encode()

    d = display.Display()
    atom = lambda name: d.intern_atom(name)  # noqa: E731
    root = d.screen().root
    source = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    target = d.create_resource_object("window", target_id)
    uri_list = atom("text/uri-list")
    selection = atom("XdndSelection")
    source.set_selection_owner(selection, X.CurrentTime)

    def send(name, data):
        message = event.ClientMessage(window=target, client_type=atom(name),
                                      data=(32, [source.id] + data))
        target.send_event(message, event_mask=0)
        d.flush()

    origin = target.translate_coords(root, 0, 0)
    root_x, root_y = x - origin.x, y - origin.y
    send("XdndEnter", [VERSION << 24, uri_list, 0, 0])
    send("XdndPosition", [0, (root_x << 16) | root_y, X.CurrentTime, atom("XdndActionCopy")])

    accepted = dropped = False
    deadline = time.time() + 5
    while time.time() < deadline:
        if not d.pending_events():
            time.sleep(0.01)
            continue
        e = d.next_event()
        if e.type == X.ClientMessage and e.client_type == atom("XdndStatus"):
            accepted = bool(e.data[1][1] & 1)
            if not accepted:
                send("XdndLeave", [0, 0, 0, 0])
                break
            if not dropped:
                send("XdndDrop", [0, X.CurrentTime, 0, 0])
                dropped = True
        elif e.type == X.SelectionRequest:
            requestor = e.requestor
            prop = e.property or e.target
            if e.target == uri_list:
                requestor.change_property(prop, uri_list, 8, uris)
            else:
                prop = X.NONE
            notify = event.SelectionNotify(time=e.time, requestor=requestor,
                                           selection=e.selection, target=e.target,
                                           property=prop)
            requestor.send_event(notify, event_mask=0)
            d.flush()
        elif e.type == X.ClientMessage and e.client_type == atom("XdndFinished"):
            return 0
    print("xdnd_drop.py: the window " + ("did not finish the drop" if accepted
                                         else "did not accept the drop"))
    return 1


if __name__ == "__main__":
    sys.exit(main())
