#!/usr/bin/env python3
"""Rewrites the golden screenshots the test run compares the game's look with.

    tools/refresh_golden_screens.py [--build build] [--only NAME]

Renders every case of tests/app/golden/cases.json with build/curbside on SDL's offscreen driver,
exactly as tests/app/golden_screens_test.cpp does, and writes tests/app/golden/NAME.png. Run it
on purpose, after a change meant to alter the picture, and look at every image it wrote before
committing them.
"""
import argparse
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
GOLDEN = ROOT / "tests" / "app" / "golden"


def game_args(case, width, height, data_dir, png):
    # Keep in step with GoldenArgs in tests/app/golden_screens_test.cpp.
    return ["--no-splash", "--autoplay", "--seed", str(case["seed"]), "--level", str(case["level"]), "--frames",
            str(case["frames"]), "--width", str(width), "--height", str(height), "--data-dir", str(data_dir),
            "--screenshot", str(png)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(ROOT / "build"), help="the build folder holding curbside")
    parser.add_argument("--only", help="refresh one case by name")
    args = parser.parse_args()
    binary = pathlib.Path(args.build) / "curbside"
    if not binary.exists():
        sys.exit("no game binary at %s: build first" % binary)
    table = json.loads((GOLDEN / "cases.json").read_text())
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
    wrote = 0
    for case in table["cases"]:
        if args.only and case["name"] != args.only:
            continue
        with tempfile.TemporaryDirectory() as tmp:
            data = pathlib.Path(tmp) / "data"
            data.mkdir()
            (data / "prefs.json").write_text(json.dumps({"IsPerspectiveModeActive": 1 if case["driver"] else 0}))
            png = pathlib.Path(tmp) / "shot.png"
            run = subprocess.run([str(binary)] + game_args(case, table["width"], table["height"], data, png),
                                 env=env, capture_output=True, text=True)
            if run.returncode != 0 or not png.exists():
                sys.exit("%s: the game failed (exit %d):\n%s" % (case["name"], run.returncode, run.stdout[-2000:]))
            shutil.copyfile(png, GOLDEN / (case["name"] + ".png"))
            print("wrote", GOLDEN / (case["name"] + ".png"))
            wrote += 1
    if args.only and not wrote:
        sys.exit("no case named %s" % args.only)


if __name__ == "__main__":
    main()
