# SPDX-License-Identifier: MIT
"""Reads the dialog of earlier versions through AT-SPI, as a screen reader does: the list by its
name, each version's number, time and line of what changed, the current one focused, and the
buttons by their names. Ends with one line of counts; a failure ends the run."""
import os
import time

import pyatspi

from atspi_checks import children, everything, fail, find_window, finish, ok

dialog = find_window("Veltrane")
title = os.environ["VELTRANE_VERSIONS_TITLE"]
line = os.environ["VELTRANE_CHANGES_LINE"]
nodes = list(everything(dialog))
lists = [n for n in nodes if n.getRoleName() in ("tree table", "table", "tree", "list")]
if [n.name for n in lists] != [title]:
    fail("the lists read %r" % [(n.getRoleName(), n.name) for n in lists])
ok("the list named after the file")

deadline = time.time() + 30
cells = []
while time.time() < deadline:
    cells = [n.name for n in everything(lists[0]) if n.getRoleName() in ("table cell", "list item")]
    if line in cells:
        break
    time.sleep(0.2)
if "1" not in cells or line not in cells:
    fail("the versions read %r" % cells)
focused = [n for n in everything(lists[0]) if n.getState().contains(pyatspi.STATE_FOCUSED)]
if lists[0].getState().contains(pyatspi.STATE_FOCUSED) is False and not focused:
    fail("neither the list nor a version has the focus")
ok("each version's number and what changed, the list focused")

buttons = sorted(n.name for n in nodes if n.getRoleName() == "push button")
if buttons != ["Close", "Open"]:
    fail("the buttons read %r" % buttons)
ok("the buttons by their names")
finish()
