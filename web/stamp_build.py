#!/usr/bin/env python3
"""Gives a web build its version: hashed file names and the service worker's lists.

Usage: stamp_build.py STAGE DIST

STAGE holds the build as made (index.html, quayholm.js, quayholm.wasm,
quayholm.data, fonts/wqy-microhei.ttf, sw.js, the manifest, icons and
screenshots). DIST gets the same files, the big ones named by their content
(quayholm.3f9a2c1b.wasm), so a browser may keep them for good: a new build
has new names. index.html points at the new names and carries the version;
sw.js gets the version and the files it keeps for playing offline.
"""
import hashlib
import json
import shutil
import sys
from pathlib import Path

# Named by content, referred to by these names in index.html.
HASHED = ["quayholm.js", "quayholm.wasm", "quayholm.data", "fonts/wqy-microhei.ttf"]
# Fetched only when the player needs them (the CJK font): kept then, not before.
LATER = ["fonts/wqy-microhei.ttf"]
# Kept with the page under their own names; asked for again at each start.
PLAIN = ["index.html", "manifest.webmanifest", "icon.svg", "icon-192.png", "icon-512.png",
         "icon-maskable-512.png", "cover.png"]
SW_MARK = "var BUILD = "


def hashed_name(name, data):
    stem, dot, ext = name.rpartition(".")
    return f"{stem}.{hashlib.sha256(data).hexdigest()[:8]}.{ext}"


def stamp(stage, dist):
    if dist.exists():
        shutil.rmtree(dist)
    dist.mkdir(parents=True)
    names = {}
    for name in HASHED:
        data = (stage / name).read_bytes()
        names[name] = hashed_name(name, data)
        out = dist / names[name]
        out.parent.mkdir(parents=True, exist_ok=True)
        out.write_bytes(data)

    page = (stage / "index.html").read_text(encoding="utf-8")
    for name, new in names.items():
        page = page.replace(name, new)
    plain = {name: (stage / name).read_bytes() for name in PLAIN if name != "index.html"}
    version = hashlib.sha256("\n".join(
        [page] + sorted(names.values()) +
        [hashlib.sha256(plain[n]).hexdigest() for n in sorted(plain)]).encode()).hexdigest()[:12]
    # The page says which build it is, for the service worker's checks and the tests.
    if "<head>" not in page:
        sys.exit("stamp_build: index.html has no <head>")
    page = page.replace("<head>", f'<head>\n<meta name="quayholm-build" content="{version}">', 1)
    (dist / "index.html").write_text(page, encoding="utf-8")
    for name, data in plain.items():
        (dist / name).write_bytes(data)
    for extra in sorted(stage.glob("screenshot-*")):
        shutil.copyfile(extra, dist / extra.name)

    later = [names.get(n, n) for n in LATER]
    core = [n for n in PLAIN] + [names[n] for n in HASHED if n not in LATER]
    build = {"version": version, "core": core, "later": later}
    worker = (stage / "sw.js").read_text(encoding="utf-8").splitlines()
    marked = [i for i, line in enumerate(worker) if line.startswith(SW_MARK)]
    if len(marked) != 1:
        sys.exit(f"stamp_build: sw.js needs one line starting with '{SW_MARK}'")
    worker[marked[0]] = SW_MARK + json.dumps(build) + ";"
    (dist / "sw.js").write_text("\n".join(worker) + "\n", encoding="utf-8")
    return version


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: stamp_build.py STAGE DIST")
    print(stamp(Path(sys.argv[1]), Path(sys.argv[2])))


if __name__ == "__main__":
    main()
