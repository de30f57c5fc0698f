#!/usr/bin/env python3
"""Writes Curbside's hazard models into assets/templates/hazards/.

Rerun after changing anything here, from the repository root:

    python3 tools/make_hazard_models.py            # rewrites the files below
    python3 tools/make_hazard_models.py --check    # exits 1 if a written file would change

It writes (and owns) these files; edit this tool, not them:
    assets/templates/hazards/ManWalk.json, WomanWalk.json   the crossing pedestrians (pool "Enemy")
    assets/templates/hazards/E_car_01_And.json .. E_car_34_And.json   the enemy cars (pool "CarEnemy")
    assets/templates/hazards/Train_01.json, Train_02.json   level-crossing trains
    assets/templates/hazards/Ragdoll.json                   the thrown driver or passenger

Units are metres; every model stands on its local origin facing +Z. Cars and trains are kinematic
solid bodies tagged "EnemyCar" / "EnemyTrain" (the car's warning volumes look for those tags); a
train's origin is the front of its locomotive and its wagons trail behind along -Z. Walkers have
the guests' bones, so the same animator swings their legs. The rag doll's limbs are siblings under
its root, each a body of its own hung from the torso by a joint.
"""
import os
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from asset_files import write_or_check  # noqa: E402
import make_delivery_models as people  # noqa: E402

shape, node, r3 = people.shape, people.node, people.r3

GLASS = [0.55, 0.7, 0.8, 1]
TYRE = [0.08, 0.08, 0.09, 1]
PAINTS = [[0.85, 0.12, 0.1], [0.1, 0.35, 0.8], [0.95, 0.8, 0.1], [0.1, 0.6, 0.3], [0.95, 0.95, 0.95],
          [0.15, 0.15, 0.17], [0.95, 0.45, 0.1], [0.55, 0.2, 0.65], [0.2, 0.75, 0.8], [0.6, 0.6, 0.62],
          [0.5, 0.3, 0.15], [0.9, 0.4, 0.6]]
ENEMY_COUNT = 34


def kinematic_body(size, center):
    return [{"type": "Rigidbody", "isKinematic": True, "mass": 1200},
            {"type": "Collider", "shape": "box", "size": r3(size), "center": r3(center)}]


def wheels(half_track, axles, radius):
    out = []
    for z in axles:
        for x in (-half_track, half_track):
            out.append(shape("cylinder", (radius * 2, 0.25, radius * 2), (x, radius, z), TYRE))
    return out


# Body styles: (length, width, body height, cabin length, cabin height, cabin shift)
STYLES = [(4.2, 1.8, 0.75, 2.2, 0.6, -0.2), (3.7, 1.7, 0.8, 2.0, 0.65, -0.4), (4.8, 1.9, 1.2, 3.6, 0.8, -0.5),
          (5.0, 1.9, 0.8, 1.6, 0.7, 0.9)]


def enemy_car(n):
    name = "E_car_%02d_And" % n
    length, width, body_h, cab_l, cab_h, cab_z = STYLES[(n - 1) % len(STYLES)]
    paint = PAINTS[(n - 1) % len(PAINTS)] if n <= len(PAINTS) else PAINTS[zlib.crc32(name.encode()) % len(PAINTS)]
    if n > 24:  # two-tone: the roof in another colour
        roof = PAINTS[(n + 5) % len(PAINTS)]
    else:
        roof = paint
    base = 0.3
    parts = [shape("box", (width, body_h, length), (0, base + body_h / 2, 0), paint),
             shape("box", (width * 0.9, cab_h, cab_l), (0, base + body_h + cab_h / 2, cab_z), roof),
             shape("box", (width * 0.92, cab_h * 0.7, 0.05), (0, base + body_h + cab_h / 2, cab_z + cab_l / 2), GLASS),
             shape("box", (width * 0.92, cab_h * 0.7, 0.05), (0, base + body_h + cab_h / 2, cab_z - cab_l / 2), GLASS),
             shape("box", (0.35, 0.15, 0.05), (-width / 2 + 0.3, base + body_h * 0.6, length / 2), [1, 0.95, 0.7, 1]),
             shape("box", (0.35, 0.15, 0.05), (width / 2 - 0.3, base + body_h * 0.6, length / 2), [1, 0.95, 0.7, 1]),
             shape("box", (0.3, 0.12, 0.05), (-width / 2 + 0.3, base + body_h * 0.6, -length / 2), [0.8, 0.05, 0.05, 1]),
             shape("box", (0.3, 0.12, 0.05), (width / 2 - 0.3, base + body_h * 0.6, -length / 2), [0.8, 0.05, 0.05, 1])]
    parts += wheels(width / 2 - 0.05, (length / 2 - 0.8, -length / 2 + 0.8), 0.34)
    height = base + body_h + cab_h
    return {"name": name, "tag": "EnemyCar",
            "components": [{"type": "EnemyCarControl"}, {"type": "Obstacle", "isHuman": False}]
            + kinematic_body((width, height, length), (0, height / 2, 0)),
            "children": [node("Body", components=parts)]}


def train(name, loco, wagon, wagons):
    parts = []
    # Locomotive: nose at z = 0, cab at the front.
    L = 14.0
    parts += [shape("box", (3.0, 3.2, L), (0, 0.9 + 1.6, -L / 2), loco),
              shape("box", (3.1, 0.6, L + 0.2), (0, 0.6, -L / 2), [0.15, 0.15, 0.17, 1]),
              shape("box", (2.6, 0.9, 0.1), (0, 3.2, -0.02), GLASS),
              shape("box", (3.05, 0.35, 0.08), (0, 1.6, -0.01), [0.95, 0.85, 0.2, 1]),
              shape("sphere", (0.4, 0.4, 0.2), (-1.0, 1.2, 0), [1, 0.97, 0.8, 1]),
              shape("sphere", (0.4, 0.4, 0.2), (1.0, 1.2, 0), [1, 0.97, 0.8, 1])]
    parts += wheels(1.3, [-2.0, -4.5, -9.5, -12.0], 0.45)
    z = -L - 0.8
    for k in range(wagons):
        W = 12.0
        parts += [shape("box", (2.9, 2.9, W), (0, 0.9 + 1.45, z - W / 2), wagon),
                  shape("box", (2.95, 0.25, W), (0, 3.35, z - W / 2), [0.3, 0.3, 0.32, 1]),
                  shape("box", (0.6, 0.5, 0.8), (0, 1.0, z + 0.4), [0.15, 0.15, 0.17, 1])]
        parts += [shape("box", (0.05, 0.8, 1.2), (side * 1.46, 2.6, z - 1.5 - 2.0 * w), GLASS)
                  for side in (-1, 1) for w in range(5)]
        parts += wheels(1.3, [z - 1.8, z - W + 1.8], 0.45)
        z -= W + 0.8
    length = -z
    return {"name": name, "tag": "EnemyTrain",
            "components": [{"type": "TrainControl"}, {"type": "Obstacle", "isHuman": False}]
            + kinematic_body((3.2, 4.0, length), (0, 2.2, -length / 2)),
            "children": [node("Cars", components=parts)]}


def walker(sex):
    # The guests' casual figure with the pedestrian's parts: a solid body the car runs into.
    g = people.guest(sex, "Casual")
    g["name"] = sex + "Walk"
    g["tag"] = "Enemy"
    g["components"] = [
        {"type": "RoadCrossManControl"}, {"type": "Obstacle", "isHuman": True},
        g["components"][1],  # the animator
        {"type": "Rigidbody", "isKinematic": True, "mass": 70},
        {"type": "Collider", "shape": "box", "size": [0.6, 1.7, 0.6], "center": [0, 0.85, 0]},
    ]
    return g


def ragdoll():
    shirt, trousers, skin = [0.2, 0.3, 0.55], [0.18, 0.18, 0.22], [0.87, 0.68, 0.5]

    def limb(name, at, size, color, mass, joint=None, extra=None):
        comps = [{"type": "Rigidbody", "isKinematic": True, "mass": mass},
                 {"type": "Collider", "shape": "box", "size": r3(size)},
                 shape("box", size, (0, 0, 0), color)] + (extra or [])
        if joint:
            comps.append(dict({"type": "Joint", "connectedBody": "@Torso"}, **joint))
        return node(name, at, components=comps)

    shoulder = {"kind": "ball", "swingLimit": 80, "twistLimit": 30}
    hip = {"kind": "ball", "swingLimit": 60, "twistLimit": 15}
    return {"name": "Ragdoll", "tag": "Ragdoll",
            "components": [{"type": "DriverRagdollController"}],
            "children": [
                limb("Torso", (0, 1.12, 0), (0.44, 0.6, 0.26), shirt, 3.0),
                limb("Head", (0, 1.62, 0), (0.28, 0.3, 0.28), skin, 1.0,
                     {"kind": "ball", "swingLimit": 40, "twistLimit": 30, "anchor": [0, -0.17, 0]}),
                limb("ArmLeft", (-0.3, 1.15, 0), (0.12, 0.55, 0.14), shirt, 0.6, dict(shoulder, anchor=[0, 0.25, 0])),
                limb("ArmRight", (0.3, 1.15, 0), (0.12, 0.55, 0.14), shirt, 0.6, dict(shoulder, anchor=[0, 0.25, 0])),
                limb("LegLeft", (-0.11, 0.44, 0), (0.16, 0.76, 0.19), trousers, 1.2, dict(hip, anchor=[0, 0.38, 0])),
                limb("LegRight", (0.11, 0.44, 0), (0.16, 0.76, 0.19), trousers, 1.2, dict(hip, anchor=[0, 0.38, 0])),
            ]}


def outputs():
    files = {}
    for sex in ("Man", "Woman"):
        files["templates/hazards/%sWalk.json" % sex] = walker(sex)
    for n in range(1, ENEMY_COUNT + 1):
        files["templates/hazards/E_car_%02d_And.json" % n] = enemy_car(n)
    files["templates/hazards/Train_01.json"] = train("Train_01", [0.8, 0.15, 0.12, 1], [0.35, 0.4, 0.5, 1], 3)
    files["templates/hazards/Train_02.json"] = train("Train_02", [0.15, 0.3, 0.6, 1], [0.55, 0.45, 0.3, 1], 4)
    files["templates/hazards/Ragdoll.json"] = ragdoll()
    return files


def main():
    return write_or_check(__doc__.split("\n")[0], outputs())


if __name__ == "__main__":
    sys.exit(main())
