#!/usr/bin/env python3
"""Writes Curbside's guest and parcel models into assets/templates/.

Rerun after changing anything here, from the repository root:

    python3 tools/make_delivery_models.py            # rewrites the files below
    python3 tools/make_delivery_models.py --check    # exits 1 if a written file would change

It writes (and owns) these files; edit this tool, not them:
    assets/templates/guests/<Man|Woman><Outfit>.json   24 guests, one per pool template name
    assets/templates/parcels/BoxPackage.json           the parcel
    assets/templates/cash/CashItem.json                a bonus route's cash pick-up

Units are metres; a guest stands on its local origin facing +Z, about 1.8 m tall. Every guest has
the same bones, so one animator drives them all: "Model" (the whole figure, leant by the seated
passenger), "LegLeft"/"LegRight" pivoting at the hips and "ArmLeft"/"ArmRight" at the shoulders.
Each limb hangs down its -Y axis from its pivot. The root carries the "Guest" tag and a trigger
box, so the car's body meets the guest when it walks in.
"""
import json
import os
import sys

import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from asset_files import write_or_check  # noqa: E402


OUTFITS = ["BasketBallPlayer", "Business", "Casual", "Chef", "ConstructionWorker", "Doctor", "Farm", "Fire",
           "LumberJack", "Police", "Skate", "SwimSuit"]
SKINS = [[0.96, 0.8, 0.66], [0.87, 0.68, 0.5], [0.72, 0.52, 0.36], [0.55, 0.38, 0.25], [0.4, 0.27, 0.18]]
HAIRS = [[0.12, 0.09, 0.07], [0.35, 0.22, 0.12], [0.78, 0.62, 0.3], [0.55, 0.2, 0.1], [0.2, 0.2, 0.22]]

HIP_Y = 0.84
SHOULDER_Y = 1.4
HEAD_Y = 1.62


def r3(v):
    return [round(float(x), 4) for x in v]


def shape(kind, size, offset, color):
    return {"type": "MeshShape", "shape": kind, "size": r3(size), "offset": r3(offset),
            "color": [round(c, 3) for c in list(color) + ([1] if len(color) == 3 else [])]}


def node(name, position=None, components=None, children=None, tag=None):
    n = {"name": name}
    if tag:
        n["tag"] = tag
    if position is not None:
        n["position"] = r3(position)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


# What each outfit wears: torso, sleeves, legs, shoes, and extra pieces on the torso and head.
def outfit(name, woman):
    white, black = [0.95, 0.95, 0.95], [0.1, 0.1, 0.12]
    o = {"shirt": [0.5, 0.5, 0.5], "sleeve": None, "legs": [0.2, 0.25, 0.45], "shoes": [0.15, 0.12, 0.1],
         "bare_legs": False, "shorts": None, "torso": [], "head": [], "long_coat": None}
    top = HEAD_Y + 0.16
    if name == "BasketBallPlayer":
        o.update(shirt=[0.95, 0.5, 0.1], sleeve="skin", bare_legs=True, shorts=[0.85, 0.15, 0.15], shoes=white)
        o["torso"] = [shape("box", (0.2, 0.2, 0.02), (0, 1.18, 0.14), white)]  # the number patch
        o["head"] = [shape("box", (0.32, 0.05, 0.32), (0, top - 0.08, 0), [0.85, 0.15, 0.15])]  # headband
    elif name == "Business":
        o.update(shirt=[0.16, 0.18, 0.24], legs=[0.16, 0.18, 0.24], shoes=black)
        o["torso"] = [shape("box", (0.14, 0.3, 0.02), (0, 1.26, 0.135), white),
                      shape("box", (0.05, 0.26, 0.025), (0, 1.24, 0.145), [0.75, 0.1, 0.15])]  # shirt, tie
    elif name == "Casual":
        o.update(shirt=[0.25, 0.6, 0.55] if woman else [0.3, 0.45, 0.8], sleeve="skin", legs=[0.22, 0.3, 0.55])
    elif name == "Chef":
        o.update(shirt=white, legs=[0.2, 0.2, 0.22], shoes=black)
        o["torso"] = [shape("box", (0.36, 0.5, 0.02), (0, 1.0, 0.135), [0.9, 0.9, 0.88])]  # apron
        o["head"] = [shape("cylinder", (0.3, 0.3, 0.3), (0, top + 0.1, 0), white)]  # tall hat
    elif name == "ConstructionWorker":
        o.update(shirt=[0.95, 0.5, 0.1], legs=[0.3, 0.35, 0.5], shoes=[0.45, 0.3, 0.15])
        o["torso"] = [shape("box", (0.48, 0.05, 0.28), (0, 1.2, 0), [0.85, 0.9, 0.3])]  # reflective band
        o["head"] = [shape("sphere", (0.34, 0.34, 0.34), (0, top - 0.04, 0), [0.98, 0.85, 0.1]),
                     shape("box", (0.38, 0.03, 0.4), (0, top - 0.1, 0.02), [0.98, 0.85, 0.1])]  # hard hat
    elif name == "Doctor":
        o.update(shirt=white, legs=[0.35, 0.65, 0.6], long_coat=white)
        o["torso"] = [shape("box", (0.1, 0.1, 0.02), (-0.1, 1.28, 0.135), [0.35, 0.65, 0.6])]  # pocket
    elif name == "Farm":
        o.update(shirt=[0.8, 0.2, 0.2], legs=[0.25, 0.4, 0.7], shoes=[0.4, 0.25, 0.1])
        o["torso"] = [shape("box", (0.38, 0.36, 0.02), (0, 1.02, 0.135), [0.25, 0.4, 0.7])]  # overall bib
        o["head"] = [shape("cylinder", (0.56, 0.03, 0.56), (0, top - 0.08, 0), [0.9, 0.8, 0.45]),
                     shape("cylinder", (0.3, 0.14, 0.3), (0, top, 0), [0.9, 0.8, 0.45])]  # straw hat
    elif name == "Fire":
        o.update(shirt=[0.3, 0.25, 0.15], legs=[0.3, 0.25, 0.15], shoes=black)
        o["torso"] = [shape("box", (0.48, 0.05, 0.28), (0, 1.0, 0), [0.95, 0.85, 0.2]),
                      shape("box", (0.48, 0.05, 0.28), (0, 1.25, 0), [0.95, 0.85, 0.2])]  # stripes
        o["head"] = [shape("sphere", (0.36, 0.36, 0.36), (0, top - 0.04, 0), [0.85, 0.12, 0.1]),
                     shape("box", (0.3, 0.03, 0.5), (0, top - 0.12, -0.06), [0.85, 0.12, 0.1])]  # helmet
    elif name == "LumberJack":
        o.update(shirt=[0.7, 0.1, 0.1], legs=[0.25, 0.3, 0.45], shoes=[0.35, 0.22, 0.1])
        o["torso"] = [shape("box", (0.47, 0.06, 0.27), (0, y, 0), [0.1, 0.1, 0.1]) for y in (0.95, 1.1, 1.25)]
        o["head"] = [shape("sphere", (0.32, 0.22, 0.32), (0, top - 0.04, 0), [0.2, 0.45, 0.25])]  # beanie
    elif name == "Police":
        o.update(shirt=[0.15, 0.22, 0.45], legs=[0.12, 0.15, 0.3], shoes=black)
        o["torso"] = [shape("box", (0.08, 0.08, 0.02), (0.1, 1.28, 0.135), [0.95, 0.8, 0.2]),  # badge
                      shape("box", (0.48, 0.06, 0.28), (0, 0.9, 0), black)]  # belt
        o["head"] = [shape("cylinder", (0.33, 0.1, 0.33), (0, top - 0.04, 0), [0.12, 0.15, 0.3]),
                     shape("box", (0.22, 0.02, 0.12), (0, top - 0.08, 0.18), black)]  # cap and peak
    elif name == "Skate":
        o.update(shirt=[0.45, 0.75, 0.3], legs=[0.35, 0.35, 0.38], shoes=[0.9, 0.9, 0.9])
        o["torso"] = [shape("box", (0.3, 0.12, 0.02), (0, 1.0, 0.135), [0.35, 0.6, 0.25])]  # hoodie pocket
        o["head"] = [shape("cylinder", (0.32, 0.1, 0.32), (0, top - 0.04, 0), [0.9, 0.2, 0.5]),
                     shape("box", (0.2, 0.02, 0.14), (0, top - 0.08, -0.2), [0.9, 0.2, 0.5])]  # cap worn back
    elif name == "SwimSuit":
        o.update(shirt="skin", sleeve="skin", bare_legs=True, shorts=[0.1, 0.55, 0.85], shoes="skin")
        if woman:
            o["torso"] = [shape("box", (0.42, 0.14, 0.27), (0, 1.26, 0), [0.1, 0.55, 0.85])]
    else:
        raise ValueError(name)
    return o


def guest(sex, work):
    name = sex + work
    woman = sex == "Woman"
    h = zlib.crc32(name.encode())
    skin = SKINS[h % len(SKINS)]
    hair = HAIRS[(h // 7) % len(HAIRS)]
    o = outfit(work, woman)
    paint = lambda c: skin if c == "skin" else c
    shirt = paint(o["shirt"])
    sleeve = paint(o["sleeve"]) if o["sleeve"] else shirt
    legs = skin if o["bare_legs"] else paint(o["legs"])
    shoes = paint(o["shoes"])
    width = 0.4 if woman else 0.46
    leg_len = HIP_Y - 0.08

    def leg(side):
        x = side * (0.09 if woman else 0.11)
        parts = [shape("box", (0.16, leg_len, 0.19), (0, -leg_len / 2, 0), legs),
                 shape("box", (0.17, 0.09, 0.27), (0, -HIP_Y + 0.045, 0.04), shoes)]
        if o["shorts"]:
            parts.append(shape("box", (0.18, 0.26, 0.21), (0, -0.12, 0), o["shorts"]))
        return node("LegLeft" if side < 0 else "LegRight", (x, HIP_Y, 0), components=parts)

    def arm(side):
        x = side * (width / 2 + 0.065)
        parts = [shape("box", (0.12, 0.55, 0.14), (0, -0.275, 0), sleeve),
                 shape("sphere", (0.12, 0.12, 0.12), (0, -0.6, 0), skin)]
        return node("ArmLeft" if side < 0 else "ArmRight", (x, SHOULDER_Y, 0), components=parts)

    torso = [shape("box", (width, 0.62, 0.26), (0, 1.12, 0), shirt),
             shape("cylinder", (0.12, 0.08, 0.12), (0, 1.46, 0), skin)]  # neck
    if woman and not o["shorts"] and not o["long_coat"]:
        torso.append(shape("cone", (0.5, 0.45, 0.4), (0, HIP_Y - 0.36, 0), paint(o["legs"])))  # skirt
    if o["long_coat"]:
        torso.append(shape("box", (width + 0.04, 0.5, 0.28), (0, 0.78, 0), o["long_coat"]))
    torso += o["torso"]
    head = [shape("sphere", (0.3, 0.32, 0.3), (0, HEAD_Y, 0), skin)]
    if woman:
        head.append(shape("box", (0.32, 0.4, 0.14), (0, HEAD_Y - 0.06, -0.1), hair))
    head.append(shape("box", (0.31, 0.1, 0.31), (0, HEAD_Y + 0.12, -0.01), hair))
    head += [shape("box", (0.04, 0.04, 0.02), (dx, HEAD_Y + 0.03, 0.15), [0.1, 0.1, 0.1]) for dx in (-0.06, 0.06)]
    head += o["head"]

    model = node("Model", children=[leg(-1), leg(1), node("Torso", components=torso), node("Head", components=head),
                                    arm(-1), arm(1)])
    return {
        "name": name, "tag": "Guest",
        "components": [
            {"type": "Guest", "moveSpeed": 5, "rotationSpeed": 5},
            {"type": "PersonAnimator", "body": "@Model", "armLeft": "@Model/ArmLeft", "armRight": "@Model/ArmRight",
             "legLeft": "@Model/LegLeft", "legRight": "@Model/LegRight"},
            {"type": "Collider", "shape": "box", "size": [0.6, 1.7, 0.6], "center": [0, 0.85, 0], "isTrigger": True},
        ],
        "children": [model],
    }


def parcel():
    card, tape = [0.72, 0.53, 0.32], [0.86, 0.78, 0.6]
    return {"name": "BoxPackage", "tag": "Package", "components": [
        {"type": "BoxPackageItem", "boxPrice": 10},
        shape("box", (0.7, 0.7, 0.7), (0, 0, 0), card),
        shape("box", (0.12, 0.712, 0.712), (0, 0, 0), tape),
        shape("box", (0.2, 0.12, 0.02), (0.18, 0.16, 0.352), [0.95, 0.95, 0.92]),  # the label
    ]}



def cash():
    """A bonus route's cash pick-up: a small stack of banknotes the car drives through."""
    note, band = [0.35, 0.78, 0.4], [0.95, 0.9, 0.6]
    return {"name": "CashItem", "tag": "Cash", "components": [
        {"type": "CashItem"},
        shape("box", (0.9, 0.25, 0.5), (0, 0, 0), note),
        shape("box", (0.14, 0.27, 0.52), (0, 0, 0), band),
        {"type": "Collider", "shape": "box", "size": [1.6, 2.4, 1.6], "center": [0, 0, 0], "isTrigger": True},
    ]}


def outputs():
    files = {}
    for sex in ("Man", "Woman"):
        for work in OUTFITS:
            files["templates/guests/%s%s.json" % (sex, work)] = guest(sex, work)
    files["templates/parcels/BoxPackage.json"] = parcel()
    files["templates/cash/CashItem.json"] = cash()
    return files


def main():
    return write_or_check(__doc__.split("\n")[0], outputs())


if __name__ == "__main__":
    sys.exit(main())
