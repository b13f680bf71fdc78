#!/usr/bin/env python3
"""Lists the source files that cannot share a unity-build batch with their
neighbours: those that define, at file scope and local to the file (inside an
anonymous namespace, static, or a macro), a name another file of the same
folder also defines, or one a header of the folder declares at namespace
scope. The first file to use a name keeps its place in the batches; the
others are listed, one per line, relative to the source root.

    unity-clashes.py <source-root> <folder>...
"""
import os
import re
import sys

DECLARATION = re.compile(
    r"^(?:template\s*<.*>\s*)?(?:(?:static|inline|constexpr|const|extern|thread_local|unsigned|signed|long|short)\s+)*"
    r"(?:struct|class|union|enum(?:\s+class)?|using|typedef)?\s*"
    r"(?:[\w:]+(?:<[^;{}()]*>)?[\s\*&]+)*?(\w+)\s*(?:\(|=|\[|\{|;|:(?!:))")
USING = re.compile(r"^using\s+(\w+)\s*=")
STATIC = re.compile(r"^static\s+(?!_assert)(?:[\w:<>,\s\*&]+?)\b(\w+)\s*(?:\(|=|\[|\{|;)")
DEFINE = re.compile(r"^\s*#\s*define\s+(\w+)")
USING_DECLARATION = re.compile(r"^using\s+(?:typename\s+)?[\w:]*::(\w+)\s*;")
KEYWORDS = {"namespace", "template", "return", "if", "for", "while", "switch", "operator", "public", "private",
            "protected", "static_assert", "struct", "class", "enum", "using", "typedef", "const", "constexpr"}


def local_names(path):
    names = set()
    depth = 0          # brace depth
    anonymous = []     # brace depths at which anonymous namespaces opened
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    for raw in text.splitlines():
        line = re.sub(r"//.*", "", raw)
        line = re.sub(r'"(?:\\.|[^"\\])*"', '""', line)
        stripped = line.strip()
        match = DEFINE.match(line)
        if match:
            names.add("#" + match.group(1))
            continue
        if stripped.startswith("#"):
            continue
        # A declaration at the top of an anonymous namespace (brace depth one
        # more than where it opened, namespaces counted), or a static one at
        # file or named-namespace scope.
        in_anonymous = bool(anonymous) and depth == anonymous[-1] + 1
        match = USING_DECLARATION.match(raw)
        if match:
            # Brought into a namespace for the rest of the batch: it meets a
            # neighbour's own function of that name.
            names.add(match.group(1))
            continue
        if in_anonymous and raw[:1] not in (" ", "\t", "}", ")"):
            match = USING.match(stripped) or DECLARATION.match(stripped)
            if match and match.group(1) not in KEYWORDS:
                names.add(match.group(1))
        elif not anonymous and raw.startswith("static "):
            match = STATIC.match(stripped)
            if match and match.group(1) not in KEYWORDS:
                names.add(match.group(1))
        if re.match(r"^namespace\s*\{", stripped):
            anonymous.append(depth)
        for ch in line:
            if ch == "{":
                depth += 1
            elif ch == "}":
                depth -= 1
                if anonymous and depth == anonymous[-1]:
                    anonymous.pop()
    return names


def header_names(path):
    """Names a header declares at namespace scope (which this code base does
    not indent)."""
    names = set()
    with open(path, encoding="utf-8", errors="replace") as f:
        text = re.sub(r"/\*.*?\*/", "", f.read(), flags=re.S)
    for raw in text.splitlines():
        line = re.sub(r"//.*", "", raw)
        if line[:1] in ("", " ", "\t", "#", "}", ")") or line.startswith(("namespace", "template", "public", "private")):
            continue
        match = USING_DECLARATION.match(line) or USING.match(line) or DECLARATION.match(line)
        if match and match.group(1) not in KEYWORDS:
            names.add(match.group(1))
    return names


def main():
    root = sys.argv[1]
    for folder in sys.argv[2:]:
        directory = os.path.join(root, folder)
        if not os.path.isdir(directory):
            continue
        declared = set()
        for name in os.listdir(directory):
            if name.endswith(".h"):
                declared |= header_names(os.path.join(directory, name))
        taken = set()
        for name in sorted(os.listdir(directory)):
            if not name.endswith(".cpp"):
                continue
            names = local_names(os.path.join(directory, name))
            if names & taken or names & declared:
                print(os.path.join(folder, name))
            else:
                taken |= names


if __name__ == "__main__":
    main()
