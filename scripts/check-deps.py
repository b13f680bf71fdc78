#!/usr/bin/env python3
"""Checks that the project's libraries depend one way.

Fails when the target graph of a configured build (cmake --graphviz) has a
cycle, when a CMake file sets LINK_INTERFACE_MULTIPLICITY (which only a cycle
needs), or when a library's source includes a header of a library folder it
does not link, directly or through another library.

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


def main():
    build_dir = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build" / "default")
    graph = read_graph(build_dir)
    failures = []
    cycle = find_cycle(graph)
    if cycle:
        failures.append("targets depend on each other in a cycle: " + " -> ".join(cycle))
    failures += [f"{name} sets LINK_INTERFACE_MULTIPLICITY" for name in multiplicity_users()]
    failures += stray_includes(graph, library_folders())
    for failure in failures:
        print("check-deps: " + failure, file=sys.stderr)
    if failures:
        return 1
    print("check-deps: the libraries depend one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
