"""Writing generated asset files: the shared end of the tools that own files under assets/.

Each tool builds a {relative path: JSON object} map; write_or_check rewrites the files that
differ (or, with --check, only reports them and exits 1), so the shipped data never drifts from
the tool that made it.
"""
import argparse
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")


def render(obj):
    return json.dumps(obj, indent=1, separators=(",", ": ")) + "\n"


def write_or_check(description, files):
    ap = argparse.ArgumentParser(description=description)
    ap.add_argument("--check", action="store_true", help="report files that would change, write nothing")
    args = ap.parse_args()
    changed = []
    for rel, obj in sorted(files.items()):
        text = render(obj)
        path = os.path.join(ASSETS, rel)
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old == text:
            continue
        changed.append(rel)
        if not args.check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if args.check:
        for rel in changed:
            print("would change:", rel)
        return 1 if changed else 0
    print("wrote %d file(s)" % len(changed))
    return 0
