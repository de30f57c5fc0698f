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


def write_or_check(description, files, images=None):
    """`images` maps a relative path to (width, height, RGBA bytes): a PNG that counts as unchanged
    while its pixels are the same, whatever compressor wrote it."""
    ap = argparse.ArgumentParser(description=description)
    ap.add_argument("--check", action="store_true", help="report files that would change, write nothing")
    args = ap.parse_args()
    changed = []
    for rel, (width, height, rgba) in sorted((images or {}).items()):
        path = os.path.join(ASSETS, rel)
        old = decode_png(open(path, "rb").read()) if os.path.exists(path) else None
        if old == (width, height, rgba):
            continue
        changed.append(rel)
        if not args.check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(encode_png(width, height, rgba))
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


def encode_png(width, height, rgba):
    """An 8-bit RGBA PNG, rows unfiltered."""
    import struct
    import zlib

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    stride = width * 4
    raw = b"".join(b"\0" + rgba[y * stride:(y + 1) * stride] for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def decode_png(data):
    """(width, height, rgba) of a PNG this module wrote (8-bit RGBA, unfiltered rows), else None."""
    import struct
    import zlib
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        return None
    at, idat, head = 8, b"", None
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    if not head or head[2:] != (8, 6, 0, 0, 0):
        return None
    width, height = head[0], head[1]
    try:
        raw = zlib.decompress(idat)
    except zlib.error:
        return None
    stride = width * 4 + 1
    if len(raw) != stride * height or any(raw[y * stride] != 0 for y in range(height)):
        return None
    return width, height, b"".join(raw[y * stride + 1:(y + 1) * stride] for y in range(height))
