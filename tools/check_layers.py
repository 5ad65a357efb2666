#!/usr/bin/env python3
"""Refuses an include in src/ that runs upward: each layer may include itself and the layers below it.

  check_layers.py SRC_DIR
"""
import os
import re
import sys

# Each folder and what it may include besides itself.
ALLOWED = {
    "platform": set(),
    "platform/office": {"platform"},
    "commands": {"platform"},
    "folderscan": {"commands", "platform"},
    "wordimport": {"commands", "platform"},
    "filelist": {"folderscan", "commands", "platform"},
    "samples": {"folderscan", "commands", "platform"},
    "cli": {"filelist", "folderscan", "wordimport", "commands", "platform", "platform/office"},
    "window": {"filelist", "samples", "folderscan", "wordimport", "commands", "platform"},
    "": {"window", "cli", "commands", "platform", "platform/office"},  # main.cpp
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)/[^/"]+"', re.M)

src = sys.argv[1]
wrong = []
for folder in ALLOWED:
    path = os.path.join(src, folder)
    for name in sorted(os.listdir(path)):
        if not name.endswith((".h", ".cpp")):
            continue
        with open(os.path.join(path, name), encoding="utf-8") as f:
            for included in INCLUDE.findall(f.read()):
                if included != folder and included not in ALLOWED[folder]:
                    wrong.append("%s: includes %s/" % (os.path.join(folder, name), included))
unknown = [d for d, _, _ in os.walk(src) if os.path.relpath(d, src).replace(".", "", 1) not in ALLOWED]
for line in wrong:
    print("upward include: " + line)
for folder in unknown:
    print("a folder no layer names: " + folder)
print("layers: %d upward includes, %d unknown folders" % (len(wrong), len(unknown)))
sys.exit(1 if wrong or unknown else 0)
