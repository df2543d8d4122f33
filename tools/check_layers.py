#!/usr/bin/env python3
"""Checks that the tree's folders are layers: a source file includes headers of its own folder
or of a lower layer only, and a toolkit-free (CORE) library links, through every library it
links in turn, no Qt Widgets or Gui and no library that is not toolkit-free. Exits 1 on a finding."""
import pathlib
import re
import sys

# Lowest first: each folder may include its own headers and those of the folders before it.
LAYERS = ["text", "config", "xray", "widgets", "msgclient", "schedule", "files", "plan", "exec",
          "execview", "log", "watch", "mainframe", "app", "sim"]
RANK = {name: i for i, name in enumerate(LAYERS)}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/', re.M)


def include_findings(root):
    findings = []
    for folder in LAYERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                if target in RANK and RANK[target] > RANK[folder]:
                    findings.append(f"{path.relative_to(root)} includes {target}/, a layer above {folder}/")
    return findings


def libraries(root):
    """name -> (core, [links]) of every vimbrel_library() call in the tree's CMake files."""
    libs = {}
    for path in list(root.glob("*/*.cmake")) + list(root.glob("*/CMakeLists.txt")):
        if path.parts[-2] in ("tests", "bench", "build") or path.parts[-2].startswith("build"):
            continue
        text = path.read_text(encoding="utf-8")
        for start in [m.end() for m in re.finditer(r"\bvimbrel_library\(", text)]:
            depth, i = 1, start
            while i < len(text) and depth:
                depth += {"(": 1, ")": -1}.get(text[i], 0)
                i += 1
            words = text[start:i - 1].split()
            name, rest = words[0], words[1:]
            links = rest[rest.index("LIBS") + 1:] if "LIBS" in rest else []
            libs[name] = ("CORE" in rest[:rest.index("SOURCES")] if "SOURCES" in rest else "CORE" in rest,
                          links)
    return libs


def link_findings(libs):
    findings = []
    for name, (core, _) in sorted(libs.items()):
        if not core:
            continue
        seen, todo = set(), [name]
        while todo:
            lib = todo.pop()
            for link in libs.get(lib, (False, []))[1]:
                if link in seen:
                    continue
                seen.add(link)
                if re.fullmatch(r"Qt6::(Widgets|Gui)", link):
                    findings.append(f"{name} is toolkit-free but links {link} (through {lib})")
                elif link in libs:
                    if not libs[link][0]:
                        findings.append(f"{name} is toolkit-free but links {link}, which is not")
                    todo.append(link)
    return findings


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[1])
    findings = include_findings(root) + link_findings(libraries(root))
    for f in findings:
        print(f"check_layers: {f}")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
