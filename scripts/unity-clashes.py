#!/usr/bin/env python3
"""Sorts the source files of each folder into unity-build batches whose
files do not clash: two files clash when both define, at file scope and local
to the file (inside an anonymous namespace, static, or a macro), the same
name, or bring the same name in from different places. Each file goes to the
first batch, in name order, that has room and none of its names. A folder's
files include those of its subfolders that build no target of their own (no
CMakeLists.txt) and are not named themselves. A file
defining a name that a header of its folder declares at namespace scope
shares no batch. Prints one line a file, relative to the source root: the
file and its batch, or the file alone.

    unity-clashes.py [--batch-size N] <source-root> <folder>...
"""
import os
import re
import sys

DECLARATION = re.compile(
    r"^(?:template\s*<.*>\s*)?(?:(?:static|inline|constexpr|const|extern|thread_local|unsigned|signed|long|short)\s+)*"
    r"(?:struct|class|union|enum(?:\s+class)?|using|typedef)?\s*"
    r"(?:[\w:]+(?:<[^;{}()]*>)?[\s\*&]+)*?(\w+)\s*(?:\(|=|\[|\{|;|:(?!:))")
ENUM = re.compile(r"^enum(?!\s+(?:class|struct)\b)[^{;()]*\{([^}]*)\}", re.M)
USING = re.compile(r"^using\s+(\w+)\s*=")
STATIC = re.compile(r"^static\s+(?!_assert)(?:[\w:<>,\s\*&]+?)\b(\w+)\s*(?:\(|=|\[|\{|;)")
DEFINE = re.compile(r"^\s*#\s*define\s+(\w+)")
USING_DECLARATION = re.compile(r"^using\s+(?:typename\s+)?([\w:]*::(\w+))\s*;")
# The test framework's macros name a test, not a file-local entity: the tests
# of one program have distinct names in any case. Its matchers name a class.
TEST_MACRO = re.compile(r"^(?:TEST|TEST_F|TEST_P|TYPED_TEST\w*|INSTANTIATE_\w+|REGISTER_\w+|GTEST_\w+)\s*\(")
MATCHER = re.compile(r"^MATCHER\w*\s*\(\s*(\w+)")
KEYWORDS = {"namespace", "template", "return", "if", "for", "while", "switch", "operator", "public", "private",
            "protected", "static_assert", "struct", "class", "enum", "using", "typedef", "const", "constexpr"}


def local_names(path):
    """The file-local names of a source file: each maps to what it names
    elsewhere when a using-declaration brings it in, to None when the file
    defines it."""
    names = {}
    depth = 0          # brace depth
    anonymous = []     # brace depths at which anonymous namespaces opened
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    # The enumerators of an unscoped enum at namespace scope (which this code
    # base does not indent) are names of that scope, though listed indented.
    for match in ENUM.finditer(text):
        for enumerator in re.sub(r"//.*", "", match.group(1)).split(","):
            name = re.match(r"\s*(\w+)", enumerator)
            if name:
                names[name.group(1)] = None
    for raw in text.splitlines():
        line = re.sub(r"//.*", "", raw)
        line = re.sub(r'"(?:\\.|[^"\\])*"', '""', line)
        stripped = line.strip()
        match = DEFINE.match(line)
        if match:
            names["#" + match.group(1)] = None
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
            # neighbour's own function of that name, though not the same
            # name brought in from the same place.
            names.setdefault(match.group(2), match.group(1).lstrip(":"))
            continue
        if in_anonymous and raw[:1] not in (" ", "\t", "}", ")") and not TEST_MACRO.match(stripped):
            alias = USING.match(stripped)
            if alias:
                # Declaring an alias again for the same type is allowed.
                names[alias.group(1)] = "=" + re.sub(r"\s+", "", stripped[alias.end():])
                continue
            match = MATCHER.match(stripped) or DECLARATION.match(stripped)
            if match and match.group(1) not in KEYWORDS:
                names[match.group(1)] = None
        elif not anonymous and raw.startswith("static "):
            match = STATIC.match(stripped)
            if match and match.group(1) not in KEYWORDS:
                names[match.group(1)] = None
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
    not indent), each mapped to the type an alias of that name stands for."""
    names = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        text = re.sub(r"/\*.*?\*/", "", f.read(), flags=re.S)
    for raw in text.splitlines():
        line = re.sub(r"//.*", "", raw)
        if line[:1] in ("", " ", "\t", "#", "}", ")") or line.startswith(("namespace", "template", "public", "private")):
            continue
        match = USING_DECLARATION.match(line)
        if match:
            names[match.group(2)] = None
            continue
        match = USING.match(line)
        if match:
            names[match.group(1)] = "=" + re.sub(r"\s+", "", line[match.end():])
            continue
        match = DECLARATION.match(line)
        if match and match.group(1) not in KEYWORDS:
            names[match.group(1)] = None
    return names


def clash(names, taken):
    return any(name in taken and (origin is None or taken[name] != origin) for name, origin in names.items())


def hides_header_name(names, declared):
    """Whether a file defines a name its folder's headers declare; a name it
    brings in by a using-declaration is the header's own."""
    return any(name in declared and (origin is None or (origin.startswith("=") and declared[name] != origin))
               for name, origin in names.items())


def main():
    args = sys.argv[1:]
    batch_size = 8
    if args[:1] == ["--batch-size"]:
        batch_size = max(1, int(args[1]))
        args = args[2:]
    root = args[0]
    folders = args[1:]
    for folder in folders:
        if not os.path.isdir(os.path.join(root, folder)):
            continue
        parts = [folder] + sorted(
            os.path.join(folder, sub) for sub in os.listdir(os.path.join(root, folder))
            if os.path.isdir(os.path.join(root, folder, sub)) and os.path.join(folder, sub) not in folders
            and not os.path.exists(os.path.join(root, folder, sub, "CMakeLists.txt")))
        declared = {}
        for part in parts:
            for name in os.listdir(os.path.join(root, part)):
                if name.endswith(".h"):
                    declared.update(header_names(os.path.join(root, part, name)))
        batches = []   # [names, file count]
        for path in sorted(os.path.join(part, name) for part in parts for name in os.listdir(os.path.join(root, part))):
            if not path.endswith(".cpp"):
                continue
            names = local_names(os.path.join(root, path))
            if hides_header_name(names, declared):
                print(path)
                continue
            for number, batch in enumerate(batches):
                if batch[1] < batch_size and not clash(names, batch[0]):
                    break
            else:
                number, batch = len(batches), [{}, 0]
                batches.append(batch)
            for key, origin in names.items():
                batch[0].setdefault(key, origin)
            batch[1] += 1
            print("%s %s_%d" % (path, folder.replace("/", "_"), number))


if __name__ == "__main__":
    main()
