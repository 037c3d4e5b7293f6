# SPDX-License-Identifier: MIT
"""Reads the window through AT-SPI, as a screen reader does, and checks its roles and names.

Ends with one line of counts ("8 passed, 0 failed, 0 skipped"); a failure ends the run."""
import os
import time

import pyatspi

from atspi_checks import children, everything, fail, find_window, finish, ok


window = find_window("Veltrane v" + os.environ["VELTRANE_VERSION"])
if window.getRoleName() != "frame":
    fail("the window is a %r, not a frame" % window.getRoleName())

roles = [node.getRoleName() for node in everything(window)]
if "check box" in roles:
    fail("something is exposed as a check box")
ok("the window is a frame, and nothing in it a check box")

groups = {node.name: node for node in children(window) if node.getRoleName() == "panel"}
expected = {"Boot default": (9, 0), "Selection default": (8, 4)}
for caption, (count, selected) in expected.items():
    group = groups.get(caption)
    if group is None:
        fail("no group named %r" % caption)
    buttons = [b for b in children(group) if b.getRoleName() == "radio button"]
    if len(buttons) != count:
        fail("%r holds %d radio buttons, not %d" % (caption, len(buttons), count))
    checked = [i for i, b in enumerate(buttons) if b.getState().contains(pyatspi.STATE_CHECKED)]
    if checked != [selected]:
        fail("%r has %r checked, not [%d]" % (caption, checked, selected))
marks = [b for b in children(groups["Boot default"]) if b.getRoleName() == "radio button"]
said = (marks[1].name, marks[1].description)
if said != ("Boot default: Entry 1, GPFM 1.5b", "2 of 9"):
    fail("the second boot default mark reads %r" % (said,))
if groups["Selection default"][4].name != "Selection default: European firmware":
    fail("the fifth selection reads %r" % groups["Selection default"][4].name)
ok("the radio groups: their buttons, names and the one checked")

bars = [n for n in children(window) if n.getRoleName() == "scroll bar"]
described = [(b.name, b.description) for b in bars]
if described[0] != ("Text color red", "Red 0 of 31") or described[5] != (
    "Background color blue",
    "Blue 31 of 31",
):
    fail("the bars read %r" % described)
if bars[0].queryValue().currentValue != 0 or bars[3].queryValue().maximumValue != 31:
    fail("the bars' values are not exposed")
for node in everything(window):
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_CONTROLLER_FOR:
            fail("%r %r says it controls something" % (node.getRoleName(), node.name))
ok("the bars: names, values, and nothing controlled")

previews = {n.name: n.description for n in children(window) if n.getRoleName() == "image"}
if previews != {
    "Text color preview": "Red 0, green 0, blue 0 of 31",
    "Background color preview": "Red 31, green 31, blue 31 of 31",
}:
    fail("the previews read %r" % previews)
ok("the previews' colours in words")

edits = [n.name for n in children(window) if n.getRoleName() == "text"]
if edits[:2] != ["Name of entry 1", "Name of entry 2"] or len(edits) != 8:
    fail("the edits read %r" % edits)
ok("the edits' names")

# Nothing hidden is there to be found: no empty warning line, no gone note, no hidden mark.
for node in everything(window):
    if not node.getState().contains(pyatspi.STATE_VISIBLE):
        fail("a hidden %r %r is in the tree" % (node.getRoleName(), node.name))
if [n for n in children(window) if n.getRoleName() == "notification"]:
    fail("an empty warning line is in the tree")
ok("nothing hidden in the tree")

# The card named on the command line: its line, and each missing file's sentence heard once,
# from its path edit's description.
card = os.environ["VELTRANE_CARD"]
missing = os.environ["VELTRANE_MISSING_SENTENCE"]
deadline = time.time() + 30
paths = []
while time.time() < deadline:
    paths = [n for n in children(window) if n.getRoleName() == "text"][4:]
    if paths[2].description == missing:
        break
    time.sleep(0.2)
said = [(p.name, p.description) for p in paths]
if said[2] != ("Path of entry 3", missing) or said[0] != ("Path of entry 1", ""):
    fail("the path edits read %r" % said)
if any(children(p) for p in paths):
    fail("a path edit has parts of its own: %r" % [[c.getRoleName() for c in children(p)] for p in paths])
heard = [
    text
    for node in everything(window)
    for text in (node.name, node.description)
    if missing in text
]
if len(heard) != 1:
    fail("the missing file is heard %d times: %r" % (len(heard), heard))
labels = [n.name for n in children(window) if n.getRoleName() == "label"]
if "Card: " + card not in labels:
    fail("no line names the card: %r" % labels)
ok("the card: its line, and a missing file heard once")
# Black on black: the warning line appears as a notification, in the words the page and
# veltrane-cli check use.
for bar in bars[3:]:
    bar.queryValue().currentValue = 0
expected = os.environ["VELTRANE_CONTRAST_SENTENCE"]
deadline = time.time() + 30
notes = []
while time.time() < deadline:
    notes = [
        n.name
        for n in children(window)
        if n.getRoleName() == "notification" and n.getState().contains(pyatspi.STATE_SHOWING)
    ]
    if notes:
        break
    time.sleep(0.2)
if notes != [expected]:
    fail("the contrast warning reads %r" % notes)
ok("the contrast warning as a notification")
finish()
