#!/usr/bin/env python3
"""Records the digest of a seeded autoplay trace, which the determinism test compares against.

A seeded headless run of the game must replay exactly. The test HeadlessRun.Seeded... runs the
game with the arguments below and compares the SHA-256 of its trace with the one recorded in
tests/app/seeded_trace_digest.json. When the simulation changes on purpose (new gameplay, new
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
# About 100 s of play from a fresh save: boarding, drop-offs, parcels, a won level and the next.
ARGS = ["--headless", "--autoplay", "--frames", "6000", "--seed", "7"]


def run_trace(binary):
    with tempfile.TemporaryDirectory(prefix="curbside-digest-") as tmp:
        trace = os.path.join(tmp, "trace.jsonl")
        data = os.path.join(tmp, "data")
        done = subprocess.run([binary] + ARGS + ["--data-dir", data, "--trace", trace],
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
    digest, lines = run_trace(args.binary)
    record = {"args": ARGS, "sha256": digest, "lines": lines}
    text = json.dumps(record, indent=1) + "\n"
    old = open(RECORD, encoding="utf-8").read() if os.path.exists(RECORD) else None
    if args.check:
        if old != text:
            print("stale: %s (the trace now digests to %s)" % (os.path.relpath(RECORD, ROOT), digest))
            return 1
        return 0
    if old == text:
        print("unchanged: %s" % digest)
        return 0
    with open(RECORD, "w", encoding="utf-8") as f:
        f.write(text)
    print("recorded %s (%d trace lines)" % (digest, lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
