#!/usr/bin/env python3
"""Records the digests of seeded autoplay traces, which the determinism test compares against.

A seeded headless run of the game must replay exactly, on any compiler and optimisation level.
The test HeadlessRun.Seeded... runs the game with each argument list below and compares the
SHA-256 of each trace with the one recorded in tests/app/seeded_trace_digest.json. The runs differ
in seed, start level and bot, so a change of floating-point rounding that one route happens not to
meet still shows in another. When the simulation changes on purpose (new gameplay, new
level data), rerun this tool from the repository root after building, and commit the new digest
with the change that caused it:

    python3 tools/record_trace_digest.py            # runs build/curbside, rewrites the digest
    python3 tools/record_trace_digest.py --check    # exits 1 if the recorded digest is stale
    python3 tools/record_trace_digest.py --binary path/to/curbside
"""
import argparse
import hashlib
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RECORD = os.path.join(ROOT, "tests", "app", "seeded_trace_digest.json")
# The first: about 100 s of play from a fresh save (boarding, drop-offs, parcels, won levels). The
# others start further on, in other cities, and one with the bot that never waits for hazards,
# so it crashes and continues.
RUNS = [
    ["--headless", "--autoplay", "--frames", "6000", "--seed", "7"],
    ["--headless", "--autoplay", "--frames", "3000", "--seed", "3", "--level", "4"],
    ["--headless", "--autoplay", "--frames", "3000", "--seed", "19", "--level", "13"],
    ["--headless", "--autoplay", "reckless", "--frames", "3000", "--seed", "11", "--level", "21"],
]


def run_trace(binary, args):
    with tempfile.TemporaryDirectory(prefix="curbside-digest-") as tmp:
        trace = os.path.join(tmp, "trace.jsonl")
        data = os.path.join(tmp, "data")
        done = subprocess.run([binary] + args + ["--data-dir", data, "--trace", trace],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            sys.exit("record_trace_digest: %s failed (%d): %s" % (binary, done.returncode, done.stderr[-2000:]))
        with open(trace, "rb") as f:
            text = f.read()
    return hashlib.sha256(text).hexdigest(), text.count(b"\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="report a stale digest, write nothing")
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "curbside"))
    args = ap.parse_args()
    record = {"runs": []}
    for run in RUNS:
        digest, lines = run_trace(args.binary, run)
        record["runs"].append({"args": run, "sha256": digest, "lines": lines})
    text = json.dumps(record, indent=1) + "\n"
    old = open(RECORD, encoding="utf-8").read() if os.path.exists(RECORD) else None
    if args.check:
        if old != text:
            print("stale: %s" % os.path.relpath(RECORD, ROOT))
            return 1
        return 0
    if old == text:
        print("unchanged: %s" % os.path.relpath(RECORD, ROOT))
        return 0
    with open(RECORD, "w", encoding="utf-8") as f:
        f.write(text)
    for r in record["runs"]:
        print("recorded %s (%d trace lines): %s" % (r["sha256"], r["lines"], " ".join(r["args"])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
