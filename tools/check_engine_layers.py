#!/usr/bin/env python3
"""Checks the #include lines of engine/ against the folder rules of ARCHITECTURE.md §1.

Each engine folder includes only itself and folders below it in LAYERS; the files directly
in engine/ (the frame loop, the type list) may include anything. Also: core/ pulls in no
JSON, no engine header pulls in JSON except the JSON adapters, engine/ never includes game/,
and only platform/sdl includes SDL.

usage: check_engine_layers.py [REPO_ROOT]   (exit status 1 and one line per fault)
"""
import os
import re
import sys

# Bottom to top. "platform" is the seam the backends implement (Backend.h, Screen.h); the
# backends themselves sit on top of everything they drive.
LAYERS = [
    "core",
    "platform",
    "reflect",
    "storage",
    "scene",
    "tween",
    "physics",
    "render",
    "audio",
    "input",
    "ui",
    "sdk",
    "platform/headless",
    "platform/sdl",
]
# The one header that may bring the JSON library in: the adapter for sources that parse JSON.
JSON_HEADERS = {"engine/reflect/JsonData.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(path):
    """The layer of an engine-relative path ("physics/Physics2D.h" -> "physics"); None for
    the files directly in engine/."""
    parts = path.split("/")
    if len(parts) == 1:
        return None
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0]


def read_includes(path):
    out = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                out.append((number, m.group(1), m.group(2)))
    return out


def check(root):
    engine_dir = os.path.join(root, "engine")
    files = []
    for dirpath, _, names in os.walk(engine_dir):
        for name in names:
            if name.endswith((".h", ".hpp", ".cpp")):
                full = os.path.join(dirpath, name)
                files.append(os.path.relpath(full, root).replace(os.sep, "/"))
    files.sort()
    includes = {f: read_includes(os.path.join(root, f)) for f in files}

    pulls_json = {}

    def json_chain(path, seen=()):
        """The include chain from `path` to the JSON library, or None."""
        if path in pulls_json:
            return pulls_json[path]
        if path in seen or path not in includes:
            return None
        pulls_json[path] = None  # cycles end here
        for _, kind, target in includes[path]:
            if kind == "<" and target.startswith("nlohmann/"):
                pulls_json[path] = [path, "<" + target + ">"]
                break
            if kind == '"':
                chain = json_chain(target, seen + (path,))
                if chain:
                    pulls_json[path] = [path] + chain
                    break
        return pulls_json[path]

    rank = {name: i for i, name in enumerate(LAYERS)}
    faults = []
    for f in files:
        rel = f[len("engine/"):]
        folder = folder_of(rel)
        if folder is not None and folder not in rank:
            faults.append(f"{f}: folder '{folder}' is not in the layer order")
            continue
        for number, kind, target in includes[f]:
            where = f"{f}:{number}"
            if kind == "<" and re.match(r"SDL", target) and folder != "platform/sdl":
                faults.append(f"{where}: only engine/platform/sdl includes SDL (<{target}>)")
            if kind != '"':
                continue
            if target.startswith("game/"):
                faults.append(f"{where}: engine/ never includes game/ ({target})")
                continue
            if not target.startswith("engine/") or folder is None:
                continue
            other = folder_of(target[len("engine/"):])
            if other is None:
                faults.append(f"{where}: {folder} includes {target}, which sits above every folder")
            elif other in rank and rank[other] > rank[folder]:
                faults.append(f"{where}: {folder} includes {target}, from '{other}' above it")
        chain = json_chain(f)
        if chain and folder == "core":
            faults.append(f"{f}: core includes the JSON library ({' -> '.join(chain)})")
        elif chain and f.endswith((".h", ".hpp")) and f not in JSON_HEADERS:
            faults.append(
                f"{f}: a header that brings in the JSON library ({' -> '.join(chain)}); "
                "keep JSON in sources (engine/reflect/JsonData.h)"
            )
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    faults = check(os.path.abspath(root))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s); the layer order, bottom to top: " + " < ".join(LAYERS))
        return 1
    print("engine layers: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
