#!/usr/bin/env python3
"""Lists the resource names the game's code asks for by name that the
resource manifest does not declare.

The code looks many resources up by their name at run time (a sound our data
may not carry is skipped, a missing picture is not drawn), so a name missing
from data/properties/resources.xml fails silently in play. This finds them:
every quoted IMAGE_, SOUND_, PIEFFECT_, QUILANIM_, FONT_, EFFECT_ or MESH_
name in the sources of the given folders, less the ids of the manifest.
Names built at run time (holding a printf conversion) are left out.

Usage: scripts/check-resource-names.py [folder...]
       (default: game/board game/modes game/effects)
Prints "<name> <file>:<line>" for each missing name, first use only, and
exits 1 when there is any.
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
MANIFEST = ROOT / "data" / "properties" / "resources.xml"
DEFAULT_FOLDERS = ["game/board", "game/modes", "game/effects"]
NAME = re.compile(r'"((?:IMAGE|SOUND|PIEFFECT|QUILANIM|FONT|EFFECT|MESH)_[A-Z0-9_]+)"')
DECLARED = re.compile(r'\bid="([A-Z0-9_]+)"')


def declared_ids(manifest):
    return set(DECLARED.findall(manifest.read_text(encoding="utf-8")))


def asked_names(folders):
    """name -> first "file:line" that asks for it, in file order."""
    found = {}
    for folder in folders:
        for path in sorted((ROOT / folder).glob("*.[ch]*")):
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
                for name in NAME.findall(line):
                    found.setdefault(name, f"{path.relative_to(ROOT)}:{number}")
    return found


def main(argv):
    folders = argv[1:] or DEFAULT_FOLDERS
    missing = {name: where for name, where in asked_names(folders).items() if name not in declared_ids(MANIFEST)}
    for name in sorted(missing):
        print(name, missing[name])
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
