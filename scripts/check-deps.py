#!/usr/bin/env python3
"""Checks that the project's libraries depend one way.

Fails when the target graph of a configured build (cmake --graphviz) has a
cycle, when a CMake file sets LINK_INTERFACE_MULTIPLICITY (which only a cycle
needs), when a library's source includes a header of a library folder it
does not link, directly or through another library, or when the ladder of
README.md's layout table and the links disagree: a library folder without a
row, a row naming a folder that is not below it, or a library linking a
folder its row does not let it use (those the row names and, through their
rows, what they may use). A row may name a folder its library does not link.

Usage: scripts/check-deps.py [build folder]   (default: build/default)
"""

import pathlib
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
SKIPPED_FOLDERS = {"build", "tests", "tools", "bench", "fuzz", ".git"}


def read_graph(build_dir):
    """The link graph of the configured build: target name -> linked target names."""
    with tempfile.TemporaryDirectory() as work:
        dot = pathlib.Path(work) / "targets.dot"
        subprocess.run(["cmake", f"--graphviz={dot}", str(build_dir)], check=True, stdout=subprocess.DEVNULL)
        text = dot.read_text()
    nodes = re.findall(r'"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)",\s*shape\s*=\s*(\w+)', text)
    # Programs ("egg") are left out: nothing links them, and their entries can
    # name themselves.
    names = {node: name for node, name, shape in nodes if shape != "egg"}
    graph = {name: set() for name in names.values()}
    for source, target in re.findall(r'"(node\d+)"\s*->\s*"(node\d+)"', text):
        if source in names and target in names:
            graph[names[source]].add(names[target])
    return graph


def find_cycle(graph):
    """One cycle as a list of targets, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def multiplicity_users():
    users = []
    for path in sorted(ROOT.rglob("*")):
        if path.name != "CMakeLists.txt" and path.suffix != ".cmake":
            continue
        if SKIPPED_FOLDERS & set(path.relative_to(ROOT).parts[:1]):
            continue
        if "LINK_INTERFACE_MULTIPLICITY" in path.read_text():
            users.append(str(path.relative_to(ROOT)))
    return users


def library_folders():
    """Library folder (relative, '/'-separated) -> its target name."""
    folders = {}
    for path in ROOT.rglob("CMakeLists.txt"):
        rel = path.parent.relative_to(ROOT)
        if SKIPPED_FOLDERS & set(rel.parts[:1]):
            continue
        match = re.search(r"gliv_add_library\(\s*(\w+)", path.read_text())
        if match:
            folders[rel.as_posix()] = "gliv_" + match.group(1)
    return folders


def folder_of(path, folders):
    """The library folder a repository path belongs to: the deepest one holding it."""
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def reachable(graph, start):
    seen = set()
    todo = [start]
    while todo:
        node = todo.pop()
        for nxt in graph.get(node, ()):
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    return seen


def stray_includes(graph, folders):
    problems = []
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
    for folder, target in sorted(folders.items()):
        allowed = reachable(graph, target) | {target}
        for source in sorted((ROOT / folder).rglob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            rel = source.relative_to(ROOT).as_posix()
            if folder_of(rel, folders) != folder:
                continue
            for header in include.findall(source.read_text(errors="replace")):
                owner = folder_of(header, folders)
                if owner and (ROOT / header).exists() and folders[owner] not in allowed:
                    problems.append(f"{rel} includes {header}, but {target} does not link {folders[owner]}")
    return problems


def read_layout(readme):
    """README.md's layout table, bottom row first, as (line number, folders of
    the row, what they may use), or None when the page has no such table."""
    lines = readme.read_text().splitlines()
    try:
        start = lines.index("## Layout")
    except ValueError:
        return None
    rows = []
    in_table = False
    for number, line in enumerate(lines[start + 1:], start + 2):
        if line.startswith("## "):
            break
        if not line.startswith("|"):
            if in_table:
                break
            continue
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if not in_table:
            in_table = cells[:1] == ["Folder"] and cells[-1:] == ["May use"]
            continue
        if set(line) <= set("|-: "):
            continue
        row_folders = [name.rstrip("/") for name in re.findall(r"`([^`]+)`", cells[0])]
        # Words in brackets say why, not what.
        uses = re.sub(r"\([^)]*\)", "", cells[-1]).replace("`", "")
        words = [re.sub(r"^the ", "", word.strip()).rstrip("/") for word in uses.split(",")]
        rows.append((number, row_folders, [word for word in words if word]))
    return rows if in_table else None


def layout_problems(graph, folders, rows):
    """Where the layout table and the library links disagree."""
    if rows is None:
        return ["README.md has no layout table (| Folder | What it holds | May use |) under ## Layout"]
    problems = []
    row_of = {}
    for index, (number, row_folders, _) in enumerate(rows):
        for folder in row_folders:
            if not (ROOT / folder).is_dir():
                problems.append(f"README.md:{number}: the layout has a row for {folder}/, which does not exist")
            row_of[folder] = index
    # What each folder may use: the folders its row names and, through their
    # own rows, what those may use.
    may_use = {}
    for index, (number, row_folders, words) in enumerate(rows):
        allowed = set()
        for word in words:
            if word == "nothing":
                continue
            if word in ("everything", "libraries"):
                allowed |= set(row_of)
                continue
            if word == "everything above":
                names = [folder for _, below, _ in rows[:index] for folder in below]
            else:
                names = [word]
            for name in names:
                if name not in row_of:
                    problems.append(f"README.md:{number}: the layout names '{name}', which has no row")
                elif row_of[name] >= index:
                    problems.append(f"README.md:{number}: {', '.join(row_folders)} may use {name}, "
                                    "which is not below it in the layout")
                else:
                    allowed |= {name} | may_use.get(name, set())
        for folder in row_folders:
            may_use[folder] = allowed
    target_folder = {target: folder for folder, target in folders.items()}
    for folder, target in sorted(folders.items()):
        if folder not in row_of:
            problems.append(f"{folder}/ ({target}) has no row in README.md's layout table")
            continue
        number, _, words = rows[row_of[folder]]
        for linked in sorted(graph.get(target, ())):
            used = target_folder.get(linked)
            if used and used not in may_use[folder]:
                problems.append(f"README.md:{number}: {target} links {linked}, but the layout lets {folder}/ "
                                f"use only {', '.join(words)} and what those may use")
    return problems


def main():
    build_dir = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build" / "default")
    graph = read_graph(build_dir)
    failures = []
    cycle = find_cycle(graph)
    if cycle:
        failures.append("targets depend on each other in a cycle: " + " -> ".join(cycle))
    failures += [f"{name} sets LINK_INTERFACE_MULTIPLICITY" for name in multiplicity_users()]
    folders = library_folders()
    failures += stray_includes(graph, folders)
    failures += layout_problems(graph, folders, read_layout(ROOT / "README.md"))
    for failure in failures:
        print("check-deps: " + failure, file=sys.stderr)
    if failures:
        return 1
    print("check-deps: the libraries depend one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
