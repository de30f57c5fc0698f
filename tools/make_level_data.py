#!/usr/bin/env python3
"""Writes Curbside's shipped level data, segment templates and catalogues into assets/.

Rerun after changing anything here, from the repository root:

    python3 tools/make_level_data.py            # rewrites the files below
    python3 tools/make_level_data.py --check    # exits 1 if a written file would change

It writes (and owns) these files; edit this tool, not them:
    assets/levels/levels.json        40 levels (every tenth a bonus level)
    assets/levels/segments.json      which template builds each SegmentType
    assets/levels/cities.json        the city table (level indices 0..39)
    assets/templates/segments/*.json one template per SegmentType the levels use
    assets/data/car_collections.json, interior_collections.json, shop.json
    assets/templates/cars/*.json, assets/templates/interiors/*.json   car and interior models

Units are metres; +X right, +Y up, +Z forward (the way the road runs). Every segment template
is entered at its local origin heading +Z and every exit leaves heading +Z, so copies are joined
by translation only. A Left exit swerves 24 m to the left (-X) through two 90-degree bends and a
Right exit 24 m to the right. Route polylines are written in world space as if the template stood
at its normalPos; the game shifts them to the copy. Straight runs of a route are cut into pieces
of 6 to 12 m (bonus levels place cash on pieces of 5 m or more); bends into 10-degree steps.

Turn lists hold pairs (first point of a bend, last point of the bend) into the segment's own
polyline. The game reads the lists crosswise (exit Left takes idTurnCoordinatesRight, exit Right
takes idTurnCoordinatesleft), so this tool writes each exit's turns into the list it is read from.
Likewise Variation_01 shows Variation_02_Objects and the other way round; both are decoration.

Stations: every trigger volume ("SlowDown", "Stop") and every indicator is written inactive. The
level director switches on only the station that a segment's role arms. A pick-up station's
"Waving" volume sits under its "SlowDown" volume, so it is armed with it.
"""
import json
import math
import os
import random
import sys

import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from asset_files import write_or_check  # noqa: E402


SEGMENT_TYPES = [
    "Start_01_NoLRS", "Start_02_NoLRS", "Start_03_NoLRS", "Start_04_NoLRS_Water", "MainSegement_01_LRS",
    "MainSegment_02_LRS", "MainSegment_03_LRS", "MainSegement_04_LRS_4Crossing",
    "MainSegement_05_LRS_4Crossing_Train", "MainSegement_06_LRS_Zebra", "MainSegement_07_LRS",
    "MainSegement_08_LRS", "MainSegement_09_LRS_Merge", "MainSegement_10_Merge_Hori",
    "MainSegement_11_No_LRS_3Lane", "MainSegement_12_LRS_Circle", "MainSegment_13_No_LRS_Bridge",
    "Connecting_01_Straight_NO_LRS", "Connecting_02_LR", "Connecting_03_LR_1Cross", "Connecting_04_NO_LRS_2Cross",
    "Connecting_05_Blend_LR", "Connecting_06_FlyOver_LR", "Connecting_07_NO_LRS_Overpass",
    "MainSegement_14_LRS_2WayBridge", "MainSegement_15_LRS_3Lane", "MainSegement_16_LRS_Circle",
    "MainSegement_17_3Lane_Hori", "MainSegement_18_EasyVar", "MainSegement_19_3Lane_Easy", "Initial_Segment_01",
    "Initial_Segment_02", "Initial_Segment_03", "Initial_Segment_04_Usable", "MainSegment_20_LRS",
] + ["MainSegement_%d" % k for k in range(21, 36)] + ["playeable_ads_segment_1"]
assert len(SEGMENT_TYPES) == 51

CITY_DECO = ["CherryTreeDeco", "EgyptDeco", "LondonDeco", "Sydney_Deco", "Mosco_Deco", "Brazil_Deco", "Italy_Deco"]

ROAD_W = 7.0       # asphalt
RAIL_LEN = 300.0   # level-crossing track, end to end
WALK_W = 12.0      # asphalt plus a 2.5 m pavement each side
SWERVE = 24.0      # sideways shift of a Left or Right exit
BEND_R = 9.0       # radius of each bend
CLEAR = 9.0        # no building closer than this to a road's centre line
MINIMAP_LAYER = 8  # objects drawn only by the mini-map camera
COCKPIT_HIDDEN_LAYER = 9  # parts of a car the driver's lens leaves out (Game.json: FpsLens hiddenLayers)
COCKPIT_ONLY_LAYER = 10  # parts only the driver's lens draws (hidden by the chase and mini-map cameras)
# Buildings: the mini-map leaves them out (Game.json: MiniMapCamera hiddenLayers), a map of the
# roads needs no facades, and the driver's view does not pay for drawing them twice.
BUILDING_LAYER = 11
HOOD_EDGE_DEGREES = 34.0  # the driver's strip of bonnet ends this far under the eye's level

ASPHALT = [0.23, 0.24, 0.27, 1]
PAVEMENT = [0.62, 0.61, 0.58, 1]
PAINT = [0.95, 0.95, 0.9, 1]


def r3(v):
    return [round(float(c), 3) for c in v]


# ---------------------------------------------------------------- geometry of routes


def straight_points(a, b, first=True, min_pieces=1):
    """Points from a to b (3-tuples), cut into pieces of 6..12 m."""
    length = math.dist(a, b)
    pieces = max(min_pieces, math.ceil(length / 12.0))
    pts = []
    for k in range(0 if first else 1, pieces + 1):
        t = k / pieces
        pts.append(tuple(a[i] + (b[i] - a[i]) * t for i in range(3)))
    return pts


def arc_points(center, radius, a0, a1, steps=9):
    """Arc in the XZ plane; angle 0 is +X, 90 is +Z. Excludes the first point."""
    pts = []
    for k in range(1, steps + 1):
        a = math.radians(a0 + (a1 - a0) * k / steps)
        pts.append((center[0] + radius * math.cos(a), 0.0, center[2] + radius * math.sin(a)))
    return pts


class Route:
    def __init__(self, points, turns):
        self.points = points
        self.turns = turns  # indices: bend start, bend end, ...


def split_at_z(points, z):
    """The polyline's part before and after depth z, both ending at the point where it crosses z, so
    the two road pieces meet without a gap even when no authored point lies there."""
    before = [p for p in points if p[2] <= z + 1e-6]
    after = [p for p in points if p[2] >= z - 1e-6]
    if before and after and abs(before[-1][2] - z) > 1e-6 and abs(after[0][2] - z) > 1e-6:
        a, b = before[-1], after[0]
        t = (z - a[2]) / (b[2] - a[2])
        cut = tuple(a[i] + (b[i] - a[i]) * t for i in range(3))
        before, after = before + [cut], [cut] + after
    return before, after


def route_straight(length, start_z=0.0):
    return Route(straight_points((0, 0, start_z), (0, 0, length)), [])


def route_swerve(length, side, approach=10.0):
    """side -1 = left (-X), +1 = right (+X). Two bends of BEND_R, then straight to the end."""
    R, D, a = BEND_R, SWERVE, approach
    pts = straight_points((0, 0, 0), (0, 0, a), min_pieces=2)
    s1 = len(pts) - 1
    # first bend: heading +Z -> heading side*X, centre at (side*R, a)
    if side > 0:
        pts += arc_points((R, 0, a), R, 180, 90)
    else:
        pts += arc_points((-R, 0, a), R, 0, 90)
    e1 = len(pts) - 1
    mid_start = pts[-1]
    mid_end = (side * (D - R), 0.0, a + R)
    pts += straight_points(mid_start, mid_end, first=False, min_pieces=2)
    s2 = len(pts) - 1
    # second bend: heading side*X -> +Z, centre at (side*(D-R), a+2R)
    c2 = (side * (D - R), 0, a + 2 * R)
    if side > 0:
        pts += arc_points(c2, R, 270, 360)
    else:
        pts += arc_points(c2, R, 270, 180)
    e2 = len(pts) - 1
    pts += straight_points(pts[-1], (side * D, 0.0, length), first=False)
    pts = [(round(p[0], 4), 0.0, round(p[2], 4)) for p in pts]
    return Route(pts, [s1, e1, s2, e2])


def dist_to_polyline(p, pts):
    best = 1e9
    for a, b in zip(pts, pts[1:]):
        ax, az, bx, bz = a[0], a[2], b[0], b[2]
        dx, dz = bx - ax, bz - az
        L2 = dx * dx + dz * dz
        t = 0.0 if L2 == 0 else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - az) * dz) / L2))
        qx, qz = ax + dx * t, az + dz * t
        best = min(best, math.hypot(p[0] - qx, p[1] - qz))
    return best


# ---------------------------------------------------------------- template tree helpers


def node(name, position=None, children=None, components=None, active=True, tag=None, rotation=None, layer=None):
    n = {"name": name}
    if not active:
        n["active"] = False
    if tag:
        n["tag"] = tag
    if layer is not None:
        n["layer"] = layer
    if position is not None:
        n["position"] = r3(position)
    if rotation is not None:
        n["rotation"] = r3(rotation)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def shape(kind, size=None, color=None, offset=None, static=True, points=None, width=None):
    c = {"type": "MeshShape", "shape": kind}
    if size is not None:
        c["size"] = r3(size)
    if offset is not None:
        c["offset"] = r3(offset)
    if color is not None:
        c["color"] = [round(x, 3) for x in color]
    if points is not None:
        c["points"] = [r3(p) for p in points]
    if width is not None:
        c["width"] = width
    if static:
        c["static"] = True
    return c


def trigger(size, center=(0, 0, 0), kind="box"):
    return {"type": "Collider", "shape": kind, "size": r3(size), "center": r3(center), "isTrigger": True}


def road_shapes(points, width=ROAD_W, walk=WALK_W, lines=True):
    """Pavement, asphalt and centre paint along a route (local points)."""
    out = [
        shape("ribbon", points=[(p[0], 0.0, p[2]) for p in points], width=walk, color=PAVEMENT),
        shape("ribbon", points=[(p[0], 0.03, p[2]) for p in points], width=width, color=ASPHALT),
    ]
    if lines:
        out.append(shape("ribbon", points=[(p[0], 0.05, p[2]) for p in points], width=0.15, color=PAINT))
    return out


class Template:
    """A segment template under construction. Paths of objects are tracked for "@" references."""

    def __init__(self, type_name, length, normal_pos, seed_extra=0):
        self.type_name = type_name
        self.length = length
        self.normal_pos = normal_pos
        self.rng = random.Random(zlib.crc32(type_name.encode()) + seed_extra)
        self.children = []          # top-level children of the root
        self.routes = []            # (Route, station ref) per path, in pathIDs order
        self.avoid = []             # polylines (local) that scenery keeps clear of
        self.control = {
            "type": "MainSegmentControl", "direction": "Straight", "variation": "Variation_01",
            "StartStraightPos": "@Anchors/StartStraight",
            "leftEnd": [], "RightEnd": [], "straightEnd": [],
            "Variation_01_Objects": [], "Variation_02_Objects": [],
            "pickUpPointActivities": [], "pathIDs": [], "CityDeco": [],
            "idTurnCoordinatesStraight": [], "idTurnCoordinatesleft": [], "idTurnCoordinatesRight": [],
            "mapLeftRender": [], "mapRightRender": [], "mapStraightRender": [],
            "listNameCity": CITY_DECO, "normalPos": r3(normal_pos),
        }
        self.anchors = [node("StartStraight", (0, 0, 0))]
        self.exits = {}

    # --- anchors and exits
    def exit_anchor(self, direction, pos):
        self.anchors.append(node("End" + direction, pos))
        self.control["End%sPos" % direction] = "@Anchors/End" + direction
        self.exits[direction] = pos

    def turns_for_exit(self, direction, turns):
        # read crosswise by the game: see the header of this tool
        key = {"Left": "idTurnCoordinatesRight", "Right": "idTurnCoordinatesleft",
               "Straight": "idTurnCoordinatesStraight"}[direction]
        self.control[key] = list(turns)

    def add_path(self, route, station_ref=None):
        k = len(self.routes)
        name = "Path_%d" % k
        world = [(p[0] + self.normal_pos[0], p[1] + self.normal_pos[1], p[2] + self.normal_pos[2])
                 for p in route.points]
        comps = [{"type": "Polyline", "points": [r3(p) for p in world], "worldSpace": True, "width": 0.4,
                  "color": [1.0, 0.85, 0.2, 1.0]},
                 {"type": "PathID", "id": k, "Line": "@Paths/" + name, "PickOrDropPoint": station_ref}]
        self.routes.append((name, comps))
        self.control["pathIDs"].append("@Paths/" + name)
        self.avoid.append(route.points)
        return k

    # --- scenery
    def free_spot(self, x, z, radius):
        if z - radius < 1.0 or z + radius > self.length - 1.0:
            return False
        for pts in self.avoid:
            if dist_to_polyline((x, z), pts) < CLEAR + radius:
                return False
        return True

    def x_range(self):
        xs = [p[0] for pts in self.avoid for p in pts]
        return min(xs) - 34, max(xs) + 34

    def buildings(self):
        comps = []
        x0, x1 = self.x_range()
        taken = []
        tries = 0
        while tries < 400 and len(comps) < 28:
            tries += 1
            w, d = self.rng.uniform(7, 13), self.rng.uniform(7, 12)
            x, z = self.rng.uniform(x0, x1), self.rng.uniform(d / 2 + 1, self.length - d / 2 - 1)
            rad = math.hypot(w, d) / 2
            if not self.free_spot(x, z, rad * 0.75):
                continue
            if any(math.hypot(x - tx, z - tz) < rad + tr + 1.0 for tx, tz, tr in taken):
                continue
            taken.append((x, z, rad))
            h = self.rng.choice([6, 9, 12, 15, 18, 24])
            # Each building is its own solid object so the chase camera's see-through volume can
            # meet it and fade it when it stands between the camera and the car.
            comps.append(node("Building", (x, 0, z), layer=BUILDING_LAYER, components=facade(w, h, d, self.rng.choice(WALLS)) + [
                {"type": "Collider", "shape": "box", "size": r3((w, h, d)), "center": r3((0, h / 2, 0))}]))
        self.taken = taken
        return node("Buildings", children=comps)

    def street_spots(self, count, offset=7.8, spacing=9.0):
        """Points beside the routes (pavement edge), clear of other roads and of buildings."""
        spots = []
        for pts in self.avoid:
            for a, b in zip(pts, pts[1:]):
                L = math.dist(a, b)
                if L < 0.5:
                    continue
                dx, dz = (b[0] - a[0]) / L, (b[2] - a[2]) / L
                steps = int(L // spacing) + 1
                for k in range(steps):
                    t = (k + 0.5) / steps
                    cx, cz = a[0] + (b[0] - a[0]) * t, a[2] + (b[2] - a[2]) * t
                    for side in (-1, 1):
                        x, z = cx + side * dz * offset, cz - side * dx * offset
                        if 1.5 < z < self.length - 1.5 and all(dist_to_polyline((x, z), o) > offset - 0.3 for o in self.avoid):
                            if all(math.hypot(x - sx, z - sz) > spacing * 0.7 for sx, sz in spots):
                                spots.append((x, z))
        self.rng.shuffle(spots)
        return spots[:count]

    def deco_spots(self, count):
        spots = []
        x0, x1 = self.x_range()
        tries = 0
        while len(spots) < count and tries < 600:
            tries += 1
            x, z = self.rng.uniform(x0, x1), self.rng.uniform(3, self.length - 3)
            if not self.free_spot(x, z, 2.5):
                continue
            if any(math.hypot(x - tx, z - tz) < tr + 3 for tx, tz, tr in getattr(self, "taken", [])):
                continue
            if any(math.hypot(x - sx, z - sz) < 6 for sx, sz in spots):
                continue
            spots.append((x, z))
        return spots

    def variations(self):
        trees = []
        for x, z in self.street_spots(8):
            trees.append(shape("cylinder", size=(0.35, 2.4, 0.35), offset=(x, 1.2, z), color=[0.42, 0.3, 0.2, 1]))
            trees.append(shape("sphere", size=(2.6, 2.6, 2.6), offset=(x, 3.2, z), color=[0.3, 0.58, 0.28, 1]))
        lamps = []
        for k, (x, z) in enumerate(self.street_spots(8, offset=6.4, spacing=12.0)):
            lamps.append(shape("cylinder", size=(0.2, 5.0, 0.2), offset=(x, 2.5, z), color=[0.25, 0.27, 0.3, 1]))
            lamps.append(shape("sphere", size=(0.6, 0.6, 0.6), offset=(x, 5.1, z), color=[1.0, 0.95, 0.75, 1]))
            if k % 2 == 0:
                lamps.append(shape("box", size=(1.6, 0.45, 0.6), offset=(x, 0.45, z + 1.2), color=[0.45, 0.3, 0.2, 1]))
        self.control["Variation_01_Objects"] = ["@Variations/StreetTrees"]
        self.control["Variation_02_Objects"] = ["@Variations/LampsAndBenches"]
        return node("Variations", children=[node("StreetTrees", components=trees),
                                            node("LampsAndBenches", components=lamps)])

    def city_deco(self):
        sets = []
        for name in CITY_DECO:
            comps = []
            for x, z in self.deco_spots(2):
                comps += city_piece(name, x, z, self.rng)
            sets.append(node(name, components=comps + [
                {"type": "CityPalette", "buildings": "@Buildings", "walls": CITY_PALETTES[name]}], active=False))
            self.control["CityDeco"].append("@CityDeco/" + name)
        return node("CityDeco", children=sets)

    def minimap(self, direction, route):
        names = []
        kids = []
        for k, color in ((1, [0.25, 0.55, 0.95, 1]), (2, [0.2, 0.8, 0.7, 1])):
            nm = "%s_%d" % (direction, k)
            kids.append(node(nm, active=False, layer=MINIMAP_LAYER, components=[
                shape("ribbon", points=[(p[0], 0.3, p[2]) for p in route.points], width=9.0, color=color)]))
            names.append("@MiniMap/" + nm)
        self.control["map%sRender" % direction] = names
        return kids

    def ground(self):
        x0, x1 = self.x_range()
        return node("Ground", components=[shape("plane", size=(x1 - x0 + 20, 0, self.length),
                                               offset=((x0 + x1) / 2, -0.05, self.length / 2),
                                               color=[0.5, 0.62, 0.42, 1])])

    def to_json(self, extra_children, minimap_kids):
        self.children.insert(0, node("Anchors", children=self.anchors))
        paths = node("Paths", children=[node(name, components=comps) for name, comps in self.routes])
        kids = self.children + extra_children + [paths, self.ground(), self.buildings(), self.variations(),
                                                 self.city_deco(), node("MiniMap", children=minimap_kids)]
        return {"name": self.type_name, "components": [self.control], "children": kids}


# The walls a building is written with; the city that dresses a segment repaints them from its
# own palette (CITY_PALETTES, through the CityPalette of its CityDeco set).
WALLS = [[0.82, 0.74, 0.62, 1], [0.7, 0.72, 0.78, 1], [0.86, 0.58, 0.46, 1], [0.58, 0.64, 0.7, 1],
         [0.9, 0.86, 0.72, 1], [0.64, 0.52, 0.48, 1], [0.76, 0.8, 0.7, 1]]
GLASS = [0.22, 0.3, 0.4, 1]
ROOF_EDGE = [0.32, 0.3, 0.3, 1]
CITY_PALETTES = {
    "CherryTreeDeco": [[0.93, 0.9, 0.86, 1], [0.55, 0.42, 0.36, 1], [0.78, 0.7, 0.66, 1], [0.9, 0.78, 0.78, 1]],
    "EgyptDeco": [[0.88, 0.76, 0.55, 1], [0.8, 0.66, 0.46, 1], [0.93, 0.86, 0.7, 1], [0.74, 0.6, 0.44, 1]],
    "LondonDeco": [[0.62, 0.33, 0.26, 1], [0.78, 0.74, 0.66, 1], [0.5, 0.28, 0.24, 1], [0.7, 0.7, 0.72, 1]],
    "Sydney_Deco": [[0.95, 0.93, 0.88, 1], [0.66, 0.78, 0.86, 1], [0.86, 0.72, 0.55, 1], [0.75, 0.85, 0.8, 1]],
    "Mosco_Deco": [[0.86, 0.8, 0.62, 1], [0.72, 0.36, 0.3, 1], [0.88, 0.88, 0.85, 1], [0.6, 0.7, 0.62, 1]],
    "Brazil_Deco": [[0.95, 0.82, 0.3, 1], [0.4, 0.72, 0.58, 1], [0.93, 0.55, 0.42, 1], [0.6, 0.78, 0.9, 1]],
    "Italy_Deco": [[0.9, 0.7, 0.48, 1], [0.86, 0.52, 0.36, 1], [0.92, 0.84, 0.66, 1], [0.75, 0.6, 0.45, 1]],
}
FLOOR_H = 3.0      # storey height of a facade
WINDOW_BAY = 4.5   # about this far between two piers of a facade


def facade(w, h, d, wall):
    """A building's shapes: a glass core behind piers and floor bands in the wall colour, so every
    face shows rows of windows (the corners glazed), and a roof edge on top. Each band and pier
    runs through the building and so shows on two or four faces: few shapes, for the frame time. The piers and bands stand 0.1 m proud of
    the glass and come first in the list, so the glass behind them is never shaded (the box batch
    keeps this order, and the nearer faces win the depth test). The first shape carries the wall
    colour the city repaints; every shape of that colour is a wall."""
    out = []
    floors = int(h // FLOOR_H)
    # Solid bands: the plinth under the first row of windows, one between each two rows, the top.
    spans = [(0.0, 0.8)] + [(k * FLOOR_H - 0.6, k * FLOOR_H + 0.8) for k in range(1, floors)] + [(h - 0.6, h)]
    for lo, hi in spans:
        out.append(shape("box", size=(w, hi - lo, d), offset=(0, (lo + hi) / 2, 0), color=wall))
    nx, nz = max(2, round(w / WINDOW_BAY)), max(2, round(d / WINDOW_BAY))
    for i in range(1, nx):
        out.append(shape("box", size=(0.45, h, d), offset=(-w / 2 + w * i / nx, h / 2, 0), color=wall))
    for i in range(1, nz):
        out.append(shape("box", size=(w, h, 0.45), offset=(0, h / 2, -d / 2 + d * i / nz), color=wall))
    out.append(shape("box", size=(w + 0.5, 0.45, d + 0.5), offset=(0, h + 0.1, 0), color=ROOF_EDGE))
    out.append(shape("box", size=(w - 0.2, h, d - 0.2), offset=(0, h / 2, 0), color=GLASS))
    return out


def city_piece(name, x, z, rng):
    """A few shapes that dress a spot for one city."""
    if name == "CherryTreeDeco":
        return [shape("cylinder", size=(0.4, 2.2, 0.4), offset=(x, 1.1, z), color=[0.38, 0.25, 0.2, 1]),
                shape("sphere", size=(3.2, 2.6, 3.2), offset=(x, 3.3, z), color=[0.96, 0.7, 0.8, 1])]
    if name == "EgyptDeco":
        return [shape("cone", size=(4.5, 3.5, 4.5), offset=(x, 1.75, z), color=[0.87, 0.76, 0.5, 1])]
    if name == "LondonDeco":
        return [shape("box", size=(1.0, 2.5, 1.0), offset=(x, 1.25, z), color=[0.8, 0.1, 0.1, 1]),
                shape("box", size=(0.8, 0.3, 0.8), offset=(x, 2.65, z), color=[0.7, 0.08, 0.08, 1])]
    if name == "Sydney_Deco":
        return [shape("sphere", size=(3.6, 2.0, 2.2), offset=(x, 1.0, z), color=[0.97, 0.97, 0.95, 1]),
                shape("cylinder", size=(0.3, 4.0, 0.3), offset=(x + 2.2, 2.0, z), color=[0.6, 0.55, 0.5, 1])]
    if name == "Mosco_Deco":
        col = rng.choice([[0.9, 0.2, 0.2, 1], [0.2, 0.6, 0.3, 1], [0.95, 0.75, 0.2, 1], [0.2, 0.4, 0.85, 1]])
        return [shape("cylinder", size=(1.6, 3.0, 1.6), offset=(x, 1.5, z), color=[0.93, 0.9, 0.84, 1]),
                shape("sphere", size=(2.0, 2.2, 2.0), offset=(x, 3.8, z), color=col)]
    if name == "Brazil_Deco":
        return [shape("cylinder", size=(0.35, 4.5, 0.35), offset=(x, 2.25, z), color=[0.55, 0.42, 0.28, 1]),
                shape("sphere", size=(3.0, 1.0, 3.0), offset=(x, 4.6, z), color=[0.2, 0.65, 0.25, 1])]
    if name == "Italy_Deco":
        return [shape("cone", size=(1.4, 6.0, 1.4), offset=(x, 3.0, z), color=[0.16, 0.36, 0.2, 1]),
                shape("box", size=(1.2, 0.9, 1.2), offset=(x + 1.8, 0.45, z), color=[0.78, 0.42, 0.28, 1])]
    raise ValueError(name)


# ---------------------------------------------------------------- stations


def station(t, parent_path, name, pos, dropoff, checkpoint=False):
    """A PickUpPointActivity at a stop on a route heading +Z. Returns (node, reference)."""
    me = parent_path + "/" + name if parent_path else name
    ref = "@" + me
    kids = [
        node("PointBase", active=False, components=[
            shape("plane", size=(ROAD_W - 0.5, 0, 8.0), offset=(0, 0.06, 0),
                  color=[0.95, 0.35, 0.3, 0.7] if dropoff else [0.98, 0.82, 0.2, 0.7])]),
        node("IndicatorHolder", (0, 2.3, 0), children=[
            node("PickUpIndicator", active=False, tag="PickUpIndicator", rotation=(180, 0, 0), components=[
                shape("cone", size=(1.3, 1.6, 1.3), color=[0.3, 0.85, 0.35, 1], static=False),
                # This indicator marks checkpoints too, which the car drives through without
                # stopping: its volume reaches down to the road at every height of the one-metre
                # bob (a sphere round the indicator misses the car near the top of the bob).
                trigger((ROAD_W, 7.0, 3.0))])]),
        node("RedIndicatorHolder", (0, 2.3, 0), children=[
            node("RedIndicator", active=False, tag="PickUpIndicator", rotation=(180, 0, 0), components=[
                shape("cone", size=(1.3, 1.6, 1.3), color=[0.92, 0.2, 0.2, 1], static=False),
                trigger((3.0, 3.0, 3.0), kind="sphere")])]),
        node("ManStandingPoint", (5.6, 0, 1.0)),
        node("VipStandingPoint", (5.6, 0, -1.6)),
        node("PackagePoint", (5.2, 0.8, 0)),
        node("DropOffPosition", (8.0, 0, 0)),
        node("SlowDown", (0, 1.0, -16.0), active=False, tag="SlowDown", components=[trigger((ROAD_W, 3.0, 1.5))],
             children=[] if dropoff else [
                 # The waiting guest starts waving 8 m before the car slows; it lives under
                 # SlowDown so it is armed with it and goes off with it.
                 node("Waving", (0, 0, -8.0), tag="Waving", components=[trigger((ROAD_W, 3.0, 1.5))])]),
        node("Stop", (0, 1.0, 0), active=False, tag="Stop", components=[trigger((ROAD_W, 3.0, 1.0))]),
        node("Shelter", (6.8, 0, 0), components=[
            shape("box", size=(1.6, 0.12, 3.6), offset=(0, 2.5, 0), color=[0.2, 0.45, 0.75, 1]),
            shape("box", size=(0.1, 2.5, 3.4), offset=(0.75, 1.25, 0), color=[0.7, 0.85, 0.95, 0.6]),
            shape("box", size=(0.6, 0.45, 2.4), offset=(0.2, 0.45, 0), color=[0.5, 0.35, 0.25, 1])]),
    ]
    if checkpoint:
        # The gantry's posts and banner are solid objects of their own (out of the car's way: the
        # posts stand beyond the asphalt, the banner over the car's roof), so the chase camera's
        # see-through volume meets them and fades whichever part stands between it and the car.
        post = [0.9, 0.9, 0.92, 1]
        kids.append(node("Checkpoint", children=[
            node("Stand", children=[
                node("Post" + side, (x, 0, 0), components=[
                    shape("cylinder", size=(0.35, 5.2, 0.35), offset=(0, 2.6, 0), color=post),
                    {"type": "Collider", "shape": "box", "size": [0.35, 5.2, 0.35], "center": [0, 2.6, 0]}])
                for side, x in (("Left", -4.6), ("Right", 4.6))]),
            node("Banner", (0, 5.4, 0), components=[
                shape("box", size=(9.6, 1.0, 0.2), color=[0.15, 0.55, 0.95, 1], static=False),
                {"type": "Collider", "shape": "box", "size": [9.6, 1.0, 0.2]}]),
        ]))
    comp = {"type": "PickUpPointActivity",
            "PickUpIndicator": ref + "/IndicatorHolder/PickUpIndicator",
            "PointBase": ref + "/PointBase",
            "ManStandingPoint": ref + "/ManStandingPoint",
            "VipStandingPoint": ref + "/VipStandingPoint",
            "PackagePoint": ref + "/PackagePoint",
            "dropOffPosition": ref + "/DropOffPosition",
            "_slowDown": ref + "/SlowDown",
            "_stop": ref + "/Stop",
            "_redIndicator": ref + "/RedIndicatorHolder/RedIndicator",
            "_directionShift": 0}
    return node(name, pos, components=[comp], children=kids), ref


# ---------------------------------------------------------------- the templates


def single_exit(t, direction, route, station_z, pickup, extra_shapes=()):
    """One route and one exit: straights, bends and the start and station segments."""
    end = route.points[-1]
    t.exit_anchor(direction, end)
    t.turns_for_exit(direction, route.turns)
    x_at = end[0]
    st, ref = station(t, "Stations", "PickUp_0" if pickup else "DropOff_" + direction,
                      (x_at, 0, station_z), dropoff=not pickup, checkpoint=not pickup)
    if pickup:
        t.control["pickUpPointActivities"] = [ref]
    else:
        t.control["DropOffPoint" + direction] = ref
    t.add_path(route, ref)
    road = node("Road", components=road_shapes(route.points) + list(extra_shapes))
    t.children += [road, node("Stations", children=[st])]
    return t.minimap(direction, route)


def make_start():
    t = Template("Start_01_NoLRS", 48.0, (0, 0, 0))
    r = route_straight(48.0)
    mm = single_exit(t, "Straight", r, 30.0, pickup=True)
    # a starting line across the road
    t.children.append(node("StartLine", components=[
        shape("box", size=(ROAD_W, 0.02, 0.6), offset=(0, 0.06, 2.0), color=PAINT)]))
    # The street goes on behind the starting line, so the chase camera does not look down onto
    # the edge of the world while the car waits for the first touch.
    t.children.append(node("LeadIn", components=road_shapes([(0, 0, -40.0), (0, 0, 0.0)])))
    return t.to_json([], mm)


def make_straight(type_name, length, normal, road_w=ROAD_W, label_lanes=False):
    t = Template(type_name, length, normal)
    r = route_straight(length)
    extra = []
    if label_lanes:  # two dashed lane lines of a three-lane road
        for x in (-road_w / 6, road_w / 6):
            for z in range(2, int(length) - 2, 6):
                extra.append(shape("box", size=(0.15, 0.02, 3.0), offset=(x, 0.06, z + 1.5), color=PAINT))
    end = r.points[-1]
    t.exit_anchor("Straight", end)
    st, ref = station(t, "Stations", "DropOff_Straight", (0, 0, length - 12.0), dropoff=True, checkpoint=True)
    t.control["DropOffPointStraight"] = ref
    t.add_path(r, ref)
    t.children += [node("Road", components=road_shapes(r.points, width=road_w, walk=road_w + 5,
                                                       lines=not label_lanes) + extra),
                   node("Stations", children=[st])]
    return t.to_json([], t.minimap("Straight", r))


def make_bend(type_name, side, normal):
    t = Template(type_name, 64.0, normal)
    r = route_swerve(64.0, side)
    direction = "Left" if side < 0 else "Right"
    mm = single_exit(t, direction, r, 52.0, pickup=False)
    return t.to_json([], mm)


BARRIER_RAISED_DEGREES = 80.0


def lamp(name, at, facing):
    """A signal lamp the crossing blinks: a bright red light with a soft glow round it."""
    return node(name, at, active=False, components=[
        shape("sphere", size=(0.8, 0.8, 0.35), offset=(0, 0, facing * 0.12), color=[1.0, 0.12, 0.06, 1], static=False),
        shape("sphere", size=(1.5, 1.5, 0.6), offset=(0, 0, facing * 0.2), color=[1.0, 0.4, 0.3, 0.45], static=False)])


def barrier(name, pivot, reach):
    """An arm from its pivot across the road (`reach` +1 towards +X, -1 towards -X), written raised.
    Red stripes first: the white arm behind them is then never shaded there."""
    length = 8.6
    stripes = [shape("box", size=(0.7, 0.22, 0.2), offset=(reach * (1.2 + 1.6 * k), 0, 0), color=[0.85, 0.1, 0.08, 1],
                     static=False) for k in range(5)]
    return node(name, pivot, rotation=(0, 0, reach * BARRIER_RAISED_DEGREES), components=stripes + [
        shape("box", size=(length, 0.18, 0.16), offset=(reach * length / 2, 0, 0), color=[0.96, 0.96, 0.94, 1],
              static=False),
        shape("box", size=(0.8, 0.4, 0.3), offset=(-reach * 0.5, 0, 0), color=[0.2, 0.2, 0.22, 1], static=False)])


def make_level_crossing():
    t = Template("MainSegement_05_LRS_4Crossing_Train", 56.0, (300, 0, 0))
    r = route_straight(56.0)
    zc = 20.0
    rails = []
    for dz in (-0.72, 0.72):
        rails.append(shape("box", size=(RAIL_LEN, 0.16, 0.12), offset=(0, 0.12, zc + dz), color=[0.55, 0.55, 0.58, 1]))
    for k in range(-12, 13):
        rails.append(shape("box", size=(0.3, 0.1, 2.4), offset=(k * 1.6, 0.06, zc), color=[0.4, 0.3, 0.22, 1]))
    bed = shape("box", size=(RAIL_LEN, 0.04, 4.0), offset=(0, 0.02, zc), color=[0.45, 0.42, 0.38, 1])
    t.avoid.append([(-RAIL_LEN / 2, 0, zc - 3), (RAIL_LEN / 2, 0, zc - 3)])
    t.avoid.append([(-RAIL_LEN / 2, 0, zc + 3), (RAIL_LEN / 2, 0, zc + 3)])
    # The trains run the whole track, so a train of four wagons is out of sight at both ends.
    end = RAIL_LEN / 2
    spawner = node("TrainSpawner", (0, 0, zc), components=[
        {"type": "TrainSpawner", "path": "@Railway/TrainSpawner/TrainPath",
         "TrainSignalLightLeft": "@Railway/TrainSpawner/TrainSignalLightLeft",
         "TrainSignalLightRight": "@Railway/TrainSpawner/TrainSignalLightRight",
         "barriers": ["@Railway/TrainSpawner/BarrierLeft", "@Railway/TrainSpawner/BarrierRight"]}], children=[
        node("TrainPath", (-end, 0, 0), components=[{"type": "Path", "kind": "polyline",
                                                      "points": [[0, 0.6, 0], [2 * end, 0.6, 0]]}]),
        node("Signals", components=[
            shape("cylinder", size=(0.3, 3.6, 0.3), offset=(-5.2, 1.8, -3.5), color=[0.2, 0.2, 0.22, 1]),
            shape("cylinder", size=(0.3, 3.6, 0.3), offset=(5.2, 1.8, 3.5), color=[0.2, 0.2, 0.22, 1]),
            shape("box", size=(1.4, 0.35, 0.1), offset=(-5.2, 2.7, -3.5), color=PAINT),
            shape("box", size=(1.4, 0.35, 0.1), offset=(5.2, 2.7, 3.5), color=PAINT),
            # Dark housings behind the lamps: the red reads brighter against them.
            shape("box", size=(1.1, 1.1, 0.12), offset=(-5.2, 3.5, -3.42), color=[0.08, 0.08, 0.09, 1]),
            shape("box", size=(1.1, 1.1, 0.12), offset=(5.2, 3.5, 3.42), color=[0.08, 0.08, 0.09, 1])]),
        lamp("TrainSignalLightLeft", (-5.2, 3.5, -3.5), -1),
        lamp("TrainSignalLightRight", (5.2, 3.5, 3.5), 1),
        # Barrier arms, pivoting at the signal posts: down across the road while the crossing
        # alerts and its train goes by, raised otherwise (the TrainSpawner turns them).
        barrier("BarrierLeft", (-5.2, 1.1, -3.5), 1),
        barrier("BarrierRight", (5.2, 1.1, 3.5), -1),
    ])
    t.exit_anchor("Straight", r.points[-1])
    st, ref = station(t, "Stations", "DropOff_Straight", (0, 0, 44.0), dropoff=True, checkpoint=True)
    t.control["DropOffPointStraight"] = ref
    t.add_path(r, ref)
    t.children += [node("Road", components=road_shapes(r.points)),
                   node("Railway", components=[bed] + rails, children=[spawner]), node("Stations", children=[st])]
    return t.to_json([], t.minimap("Straight", r))


def make_zebra():
    t = Template("MainSegement_06_LRS_Zebra", 48.0, (450, 0, 0))
    r = route_straight(48.0)
    zc = 18.0
    stripes = [shape("box", size=(0.5, 0.02, 3.0), offset=(x, 0.07, zc), color=PAINT)
               for x in (-3.0, -2.0, -1.0, 0.0, 1.0, 2.0, 3.0)]
    spawner = node("ManSpawner", (0, 0, zc), components=[{"type": "ManSpawner", "path": "@ManSpawner/ManPath"}],
                   children=[
        node("ManPath", components=[{"type": "Path", "kind": "polyline",
                                     "points": [[-9.0, 0, 0], [0, 0, 0], [9.0, 0, 0]]}]),
        node("ManDestroyer_Left", (-9.6, 1.0, 0), tag="ManDestroyer", components=[trigger((0.8, 2.0, 3.0))]),
        node("ManDestroyer_Right", (9.6, 1.0, 0), tag="ManDestroyer", components=[trigger((0.8, 2.0, 3.0))]),
    ])
    t.exit_anchor("Straight", r.points[-1])
    st, ref = station(t, "Stations", "DropOff_Straight", (0, 0, 38.0), dropoff=True, checkpoint=True)
    t.control["DropOffPointStraight"] = ref
    t.add_path(r, ref)
    t.children += [node("Road", components=road_shapes(r.points)), node("Zebra", components=stripes), spawner,
                   node("Stations", children=[st])]
    return t.to_json([], t.minimap("Straight", r))


def make_junction(type_name, normal, cross_street=False):
    """Three exits, three paths in the order Left, Right, Straight; a station on each branch."""
    L = 72.0
    t = Template(type_name, L, normal)
    left, right, straight = route_swerve(L, -1), route_swerve(L, 1), route_straight(L)
    approach = 10.0
    shared = split_at_z(straight.points, approach)[0]
    extra = []
    box = [] if cross_street else [  # the cross street is the junction's open area
        shape("plane", size=(WALK_W + 2 * BEND_R, 0, 2 * BEND_R + 4), offset=(0, 0.035, approach + BEND_R),
              color=ASPHALT)]
    t.children.append(node("Approach", components=road_shapes(shared, lines=False) + box))
    mm = []
    exits = []
    for direction, route in (("Left", left), ("Right", right), ("Straight", straight)):
        t.exit_anchor(direction, route.points[-1])
        t.turns_for_exit(direction, route.turns)
        end_x = route.points[-1][0]
        st, ref = station(t, "Exits/" + direction, "DropOff", (end_x, 0, L - 12.0), dropoff=True, checkpoint=True)
        t.control["DropOffPoint" + direction] = ref
        branch = split_at_z(route.points, approach)[1]
        exits.append(node(direction, components=road_shapes(branch), children=[st]))
        key = {"Left": "leftEnd", "Right": "RightEnd", "Straight": "straightEnd"}[direction]
        t.control[key] = ["@Exits/" + direction]
        mm += t.minimap(direction, route)
    for route, direction in ((left, "Left"), (right, "Right"), (straight, "Straight")):
        t.add_path(route, t.control["DropOffPoint" + direction])
    if cross_street:
        zc = approach + BEND_R
        cross = [(-70.0, 0, zc), (70.0, 0, zc)]
        t.avoid.append(cross)
        # a hair below the branches that run along it, so the two surfaces never fight
        extra.append(node("CrossStreet", (0, -0.012, 0), components=road_shapes(cross, lines=False)))
        extra.append(node("CarSpawner", (0, 0, zc - 1.8), components=[
            {"type": "CarSpawner", "path": "@CarSpawner/CarPath", "MinSpawnTime": 6, "MaxSpawnTime": 10}], children=[
            node("CarPath", components=[{"type": "Path", "kind": "polyline",
                                         "points": [[70, 0, 0], [20, 0, 0], [-20, 0, 0], [-70, 0, 0]]}]),
            node("CarDestroyer", (-68, 1.0, 0), tag="CarDestroyer", components=[trigger((2.0, 2.0, 4.0))]),
            # Cars honk as they leave this stretch, just before they cross the route.
            node("Notification", (16, 1.0, 0), tag="Notification", components=[trigger((8.0, 2.0, 4.0))]),
        ]))
    t.children.append(node("Exits", children=exits))
    return t.to_json(extra, mm)


def make_station_segment():
    """A pick-up segment: no drop-off stations. Exits Straight (path 0, station 0) and Right (path 1,
    station 1); a Left in the data falls back to the straight road."""
    L = 64.0
    t = Template("Initial_Segment_01", L, (600, 0, 0))
    straight, right = route_straight(L), route_swerve(L, 1)
    approach = 10.0
    shared = split_at_z(straight.points, approach)[0]
    t.children.append(node("Approach", components=road_shapes(shared, lines=False) + [
        shape("plane", size=(WALK_W + 2 * BEND_R, 0, 2 * BEND_R + 4), offset=(0, 0.035, approach + BEND_R),
              color=ASPHALT)]))
    t.exit_anchor("Straight", straight.points[-1])
    t.exit_anchor("Right", right.points[-1])
    t.turns_for_exit("Straight", [])
    t.turns_for_exit("Right", right.turns)
    st0, ref0 = station(t, "Exits/Straight", "PickUp_0", (0, 0, 50.0), dropoff=False)
    st1, ref1 = station(t, "Exits/Right", "PickUp_1", (SWERVE, 0, 50.0), dropoff=False)
    t.control["pickUpPointActivities"] = [ref0, ref1]
    t.add_path(straight, ref0)
    t.add_path(right, ref1)
    exits = [node("Straight", components=road_shapes(split_at_z(straight.points, approach)[1]),
                  children=[st0]),
             node("Right", components=road_shapes(split_at_z(right.points, approach)[1]),
                  children=[st1])]
    t.children.append(node("Exits", children=exits))
    t.control["straightEnd"] = ["@Exits/Straight"]
    t.control["leftEnd"] = ["@Exits/Straight"]  # a Left exit falls back to the straight road
    t.control["RightEnd"] = ["@Exits/Right"]
    mm = t.minimap("Straight", straight) + t.minimap("Right", right)
    return t.to_json([], mm)


TEMPLATES = {
    "Start_01_NoLRS": make_start,
    "Connecting_01_Straight_NO_LRS": lambda: make_straight("Connecting_01_Straight_NO_LRS", 48.0, (150, 0, 0)),
    "MainSegement_11_No_LRS_3Lane": lambda: make_straight("MainSegement_11_No_LRS_3Lane", 80.0, (750, 0, 0),
                                                          road_w=10.5, label_lanes=True),
    "Connecting_02_LR": lambda: make_bend("Connecting_02_LR", -1, (900, 0, 0)),
    "Connecting_05_Blend_LR": lambda: make_bend("Connecting_05_Blend_LR", 1, (1050, 0, 0)),
    "MainSegement_01_LRS": lambda: make_junction("MainSegement_01_LRS", (1200, 0, 0)),
    "MainSegement_04_LRS_4Crossing": lambda: make_junction("MainSegement_04_LRS_4Crossing", (1350, 0, 0),
                                                           cross_street=True),
    "MainSegement_05_LRS_4Crossing_Train": make_level_crossing,
    "MainSegement_06_LRS_Zebra": make_zebra,
    "Initial_Segment_01": make_station_segment,
}

# ---------------------------------------------------------------- levels

START = "Start_01_NoLRS"
STRAIGHT = "Connecting_01_Straight_NO_LRS"
WIDE = "MainSegement_11_No_LRS_3Lane"
LEFT_BEND = "Connecting_02_LR"
RIGHT_BEND = "Connecting_05_Blend_LR"
JUNCTION = "MainSegement_01_LRS"
CROSSROADS = "MainSegement_04_LRS_4Crossing"
TRAIN = "MainSegement_05_LRS_4Crossing_Train"
ZEBRA = "MainSegement_06_LRS_Zebra"
STATION = "Initial_Segment_01"
VARIATIONS = ["Variation_01", "Variation_02", "Both"]


def seg(t, direction="Straight", variation="Variation_01", packages=0, gold=10):
    s = {"segmentType": t, "direction": direction, "variation": variation, "hasPackage": packages > 0,
         "numberOfPackage": packages, "goldConfigPerPackage": gold}
    return s


def middle_piece(rng, number):
    pool = [(STRAIGHT, ["Straight"]), (LEFT_BEND, ["Left"]), (RIGHT_BEND, ["Right"]),
            (JUNCTION, ["Left", "Right", "Straight"]), (ZEBRA, ["Straight"])]
    if number >= 3:
        pool.append((TRAIN, ["Straight"]))
    if number >= 5:
        pool.append((CROSSROADS, ["Left", "Right", "Straight"]))
    if number >= 8:
        pool.append((WIDE, ["Straight"]))
    t, dirs = rng.choice(pool)
    return t, rng.choice(dirs)


def make_level(number):
    rng = random.Random(1000 + number)
    var = lambda: rng.choice(VARIATIONS)
    if number % 10 == 0:
        # bonus: long straight runs for the cash pick-ups
        n = 6 + number // 20
        segs = [seg(START, variation=var())]
        for i in range(1, n):
            t = rng.choice([STRAIGHT, WIDE, WIDE, JUNCTION]) if i < n - 1 else WIDE
            segs.append(seg(t, "Straight", var()))
        return {"segments": segs}
    if number == 1:
        return {"segments": [seg(START), seg(STRAIGHT), seg(STRAIGHT), seg(STATION), seg(STRAIGHT)]}
    n = min(5 + (number - 1) // 5, 10)
    segs = [seg(START, variation=var())]
    early = rng.choice([(STRAIGHT, "Straight"), (ZEBRA, "Straight"), (LEFT_BEND, "Left"), (RIGHT_BEND, "Right")])
    segs.append(seg(early[0], early[1], var()))
    for i in range(2, n - 2):
        if number % 4 == 0 and i == n // 2 and n >= 7:
            # a station in the middle of a level stays empty
            segs.append(seg(STATION, rng.choice(["Straight", "Right"]), var()))
            continue
        t, d = middle_piece(rng, number)
        segs.append(seg(t, d, var()))
    packages = 2 + number % 5 if number % 3 == 0 else 0
    station_dir = "Left" if number == 7 else rng.choice(["Straight", "Right"])
    segs.append(seg(STATION, station_dir, var(), packages=packages, gold=10 + number // 2))
    segs.append(seg(rng.choice([STRAIGHT, ZEBRA, WIDE]), "Straight", var()))
    return {"segments": segs}


CITIES = [
    # name, deco, first, last, base reward
    ("Kyoto", "CherryTreeDeco", 0, 4, 20),
    ("Cairo", "EgyptDeco", 5, 9, 30),
    ("London", "LondonDeco", 10, 15, 40),
    ("Sydney", "Sydney_Deco", 16, 21, 50),
    ("Moscow", "Mosco_Deco", 22, 27, 60),
    ("Rio de Janeiro", "Brazil_Deco", 28, 33, 70),
    ("Rome", "Italy_Deco", 34, 39, 80),
]


def make_cities():
    # "imagePosition" is the landmark picture's offset from its place on the world map (canvas
    # units), a little up and to alternating sides so the road between them stays in view.
    out = []
    for k, (name, deco, a, b, reward) in enumerate(CITIES):
        slug = name.lower().replace(" ", "_")
        out.append({"cityId": k, "landmark": "images/cities/%s_landmark.png" % slug,
                    "landmarkLocked": "images/cities/%s_landmark_locked.png" % slug,
                    "flag": "images/cities/%s_flag.png" % slug, "startLevel": a, "endLevel": b, "city": name,
                    "baseReward": reward, "imageSizeData": [256, 256], "imagePosition": [(-8.0, 8.0)[k % 2], 12.0],
                    "decoName": deco})
    return {"dataCities": out}


# ---------------------------------------------------------------- cars, paints, interiors

# body shape per car type: length, width, body height, cabin length, cabin height, cabin shift, wheel
CAR_SHAPES = {
    "Mass": (3.8, 1.7, 0.75, 2.0, 0.65, -0.25, 0.62),
    "MidRange": (4.5, 1.8, 0.7, 2.3, 0.6, -0.15, 0.66),
    "Premium": (4.8, 1.95, 0.95, 2.7, 0.75, -0.2, 0.76),
    "Luxury": (4.6, 1.95, 0.6, 1.9, 0.5, -0.35, 0.7),
}
MASS_NAMES = ["City Hatch", "Pebble", "Dot", "Scooter Box", "Metro", "Sprout", "Comet", "Bean", "Pixel",
              "Hopper", "Button", "Trixie", "Kite", "Marble", "Pip", "Nugget", "Sparrow", "Breeze", "Tango",
              "Cricket", "Maple", "Ripple"]
MID_NAMES = ["Commuter", "Voyager", "Harbor", "Meridian", "Summit", "Cadence", "Drift"]
PREMIUM_NAMES = ["Ridgeback", "Granite", "Timber", "Highland", "Canyon"]
LUXURY_NAMES = ["Aurora", "Velvet", "Monarch", "Solstice"]
BODY_COLORS = [[0.92, 0.92, 0.9], [0.85, 0.15, 0.15], [0.15, 0.35, 0.85], [0.95, 0.8, 0.15], [0.95, 0.5, 0.7],
               [0.35, 0.75, 0.3], [0.12, 0.12, 0.14], [0.95, 0.55, 0.15], [0.55, 0.3, 0.75], [0.4, 0.8, 0.85],
               [0.6, 0.62, 0.65]]


def car_template(car_id, car_type, color, k):
    length, width, body_h, cab_l, cab_h, cab_z, wheel = CAR_SHAPES[car_type]
    stretch = 1.0 + 0.03 * (k % 4)
    length *= stretch
    ride = wheel * 0.45
    body = [shape("box", size=(width, body_h, length), offset=(0, ride + body_h / 2, 0), color=color + [1], static=False)]
    cabin = [shape("box", size=(width * 0.86, cab_h, cab_l * stretch), offset=(0, ride + body_h + cab_h / 2, cab_z),
                   color=color + [1], static=False),
             shape("box", size=(width * 0.88, cab_h * 0.7, cab_l * stretch * 0.96),
                   offset=(0, ride + body_h + cab_h * 0.45, cab_z), color=[0.15, 0.2, 0.28, 1], static=False)]
    wheels = []
    for x in (-width / 2 + 0.12, width / 2 - 0.12):
        for z in (-length * 0.33, length * 0.33):
            wheels.append(node("Wheel", (x, wheel / 2, z), rotation=(0, 0, 90), components=[
                shape("cylinder", size=(wheel, 0.24, wheel), color=[0.08, 0.08, 0.08, 1], static=False)]))
    lights = [shape("box", size=(0.35, 0.15, 0.05), offset=(x, ride + body_h * 0.7, length / 2), color=[1, 0.95, 0.7, 1],
                    static=False) for x in (-width / 2 + 0.3, width / 2 - 0.3)]
    lights += [shape("box", size=(0.35, 0.15, 0.05), offset=(x, ride + body_h * 0.7, -length / 2), color=[0.9, 0.1, 0.1, 1],
                     static=False) for x in (-width / 2 + 0.3, width / 2 - 0.3)]
    # What the driver sees of the car in first person: a dashboard under the windscreen and a wheel,
    # hidden from outside by the cabin. The eye sits high and forward, just behind the windscreen,
    # so the road ahead fills the view over a short strip of bonnet, and the dashboard stays in the
    # lower quarter of a portrait screen. "SteeringWheel" is the wheel that turns in the drifts:
    # it spins in its own plane inside "SteeringColumn", which holds its tilt towards the driver.
    top = ride + body_h
    cab_front = cab_z + cab_l * stretch / 2
    eye = (-width * 0.22, top + cab_h * EYE_HEIGHT + LENS_RISE / FIRST_PERSON_SCALE, cab_front)
    # low and short: its far edge stays 38 degrees under the eye's level, in the lower quarter
    dash_top, dash_back, dash_front = eye[1] - 0.44, eye[2] + 0.42, eye[2] + 0.57
    dash = [shape("box", size=(width * 0.84, dash_top - top + 0.15, dash_front - dash_back),
                  offset=(0, (dash_top + top - 0.15) / 2, (dash_front + dash_back) / 2),
                  color=[0.24, 0.23, 0.25, 1], static=False),
            shape("box", size=(width * 0.84, 0.02, cab_l * stretch * 0.95), offset=(0, top + 0.01, cab_z),
                  color=[0.22, 0.2, 0.19, 1], static=False)]
    # In its place the driver sees a short strip of bonnet in the car's paint past the dashboard,
    # ending HOOD_EDGE_DEGREES under the eye's level; no other camera draws it.
    hood_front = eye[2] + (eye[1] - top) / math.tan(math.radians(HOOD_EDGE_DEGREES))
    hood = [shape("box", size=(width, 0.06, hood_front - dash_back), offset=(0, top - 0.03, (hood_front + dash_back) / 2),
                  color=color + [1], static=False)]
    radius, segments = 0.13, 16
    seg = 2 * radius * math.tan(math.pi / segments) * 1.1
    grip = [0.17, 0.17, 0.19, 1]
    rim = [node("Rim", rotation=(0, 0, 360.0 / segments * i), components=[
        shape("box", size=(seg, 0.036, 0.045), offset=(0, radius, 0), color=grip, static=False)])
        for i in range(segments)]
    spokes = [shape("box", size=(radius * 2, 0.03, 0.025), color=[0.32, 0.32, 0.35, 1], static=False),
              shape("box", size=(0.03, radius, 0.025), offset=(0, -radius / 2, 0), color=[0.32, 0.32, 0.35, 1],
                    static=False),
              shape("box", size=(0.11, 0.085, 0.05), color=[0.28, 0.28, 0.3, 1], static=False),
              shape("box", size=(0.045, 0.03, 0.012), offset=(0, 0, -0.03), color=color + [1], static=False)]
    wheel_node = node("SteeringColumn", (eye[0], eye[1] - 0.46, eye[2] + 0.4), rotation=(40, 0, 0), children=[
        node("SteeringWheel", children=rim, components=spokes)])
    # From the driver's seat the body would show as a wide band of bonnet between the road and the
    # dashboard (the more so the longer the bonnet and the lower the cabin): the driver's lens does
    # not draw the body and the lamps on it, so the road reaches down to the dashboard.
    tree = {"name": car_id, "children": [
        node("Body", components=body, layer=COCKPIT_HIDDEN_LAYER), node("Cabin", components=cabin),
        node("Lights", components=lights, layer=COCKPIT_HIDDEN_LAYER),
        node("Wheels", children=wheels), node("Dashboard", components=dash),
        node("CockpitHood", components=hood, layer=COCKPIT_ONLY_LAYER), wheel_node]}
    # The first-person camera is only used while the body is shrunk to its first-person scale, so the
    # driver's eye is placed in the shrunk cabin (the lens sits another LENS_RISE m up), under its roof.
    fps = [v * FIRST_PERSON_SCALE for v in (eye[0], top + cab_h * EYE_HEIGHT, eye[2])]
    light = [0, round(ride + body_h * 0.7, 3), round(length / 2 + 0.05, 3)]
    return tree, fps, light


FIRST_PERSON_SCALE = 0.8  # BodyCar's second scale
LENS_RISE = 0.12  # the game scene's lens above the first-person rig, metres
EYE_HEIGHT = 0.55  # the rig's height over the bonnet, as a share of the cabin's height


def make_cars():
    cars, shop = [], []
    groups = [("Mass", MASS_NAMES, 0, 120), ("MidRange", MID_NAMES, 3000, 400), ("Premium", PREMIUM_NAMES, 6500, 700),
              ("Luxury", LUXURY_NAMES, 12000, 1500)]
    templates = {}
    k = 0
    for car_type, names, base, step in groups:
        for j, name in enumerate(names):
            car_id = "car_%d" % k
            color = BODY_COLORS[k % len(BODY_COLORS)]
            tree, fps, light = car_template(car_id, car_type, color, k)
            templates[car_id] = tree
            cars.append({
                "menuName": "%s/%s" % (car_type, name), "ID": car_id,
                "Names": [{"state": "Default", "value": name}],
                "Descriptions": [{"state": "Default", "value": "%s class: %s." % (car_type, describe(car_type))}],
                "Icons": [{"state": "Default", "value": "icons/cars/%s.png" % car_id}],
                "Models": [{"state": "Default", "value": "cars/" + car_id}],
                "carType": car_type, "offsetCameraFps": r3(fps), "offsetLightPos": r3(light)})
            price = 0 if k == 0 else base + step * j + (250 if car_type == "Mass" else 0)
            shop.append({"carId": car_id, "price": price, "selectPaint": 0 if k % 5 else (k // 5) % 6})
            k += 1
    return {"listCars": cars}, shop, templates


def describe(car_type):
    return {"Mass": "small, light and cheap to run", "MidRange": "a comfortable everyday car",
            "Premium": "tall, roomy and sure-footed", "Luxury": "low, fast and rare"}[car_type]


PAINTS = [  # id, name, rgba, price, custom image
    (0, "white", [0.95, 0.95, 0.95, 1], 0, ""), (1, "red", [0.86, 0.14, 0.14, 1], 0, ""),
    (2, "blue", [0.16, 0.36, 0.86, 1], 0, ""), (3, "yellow", [0.96, 0.82, 0.16, 1], 0, ""),
    (4, "pink", [0.96, 0.52, 0.72, 1], 0, ""), (5, "leaf", [0.36, 0.74, 0.3, 1], 0, ""),
    (6, "customBlack", [0.1, 0.1, 0.12, 1], 800, "paints/custom_black.png"),
    (7, "customBlue", [0.1, 0.2, 0.55, 1], 800, "paints/custom_blue.png"),
    (8, "customOrange", [0.95, 0.5, 0.1, 1], 800, "paints/custom_orange.png"),
    (9, "skin", [0.9, 0.75, 0.6, 1], 0, ""),
]


def make_paints():
    return [{"id": i, "color": c, "customPaint": img, "price": p, "isPurchased": p == 0, "isSelected": i == 0}
            for i, _n, c, p, img in PAINTS]


INTERIORS = [("interior_0", "Classic Garage", [0.55, 0.5, 0.45]), ("interior_1", "Neon Loft", [0.2, 0.15, 0.3]),
             ("interior_2", "Showroom", [0.9, 0.9, 0.92]), ("interior_3", "Workshop", [0.45, 0.4, 0.32])]


def make_interiors():
    items, templates = [], {}
    for iid, name, wall in INTERIORS:
        items.append({"menuName": name, "ID": iid, "Names": [{"state": "Default", "value": name}],
                      "Descriptions": [{"state": "Default", "value": "A garage to show your cars in."}],
                      "Icons": [{"state": "Default", "value": "icons/interiors/%s.png" % iid}],
                      "Models": [{"state": "Default", "value": "interiors/" + iid}]})
        templates[iid] = {"name": iid, "children": [
            node("Floor", components=[shape("plane", size=(14, 0, 14), color=[0.3, 0.3, 0.32, 1])]),
            node("Walls", components=[
                shape("box", size=(14, 6, 0.3), offset=(0, 3, 7), color=wall + [1]),
                shape("box", size=(0.3, 6, 14), offset=(-7, 3, 0), color=wall + [1]),
                shape("box", size=(0.3, 6, 14), offset=(7, 3, 0), color=wall + [1])]),
            node("Lamps", components=[shape("box", size=(3, 0.15, 0.6), offset=(x, 5.8, 0), color=[1, 0.97, 0.85, 1])
                                      for x in (-3.5, 0, 3.5)]),
            node("Turntable", components=[shape("cylinder", size=(6, 0.2, 6), offset=(0, 0.1, 0),
                                                color=[0.5, 0.5, 0.55, 1])])]}
    return {"listInteriors": items}, templates


# ---------------------------------------------------------------- writing



def outputs():
    files = {}
    used = set()
    levels = [make_level(k) for k in range(1, 41)]
    for lv in levels:
        for s in lv["segments"]:
            used.add(s["segmentType"])
    missing = used - set(TEMPLATES)
    assert not missing, missing
    files["levels/levels.json"] = {"levelInfos": levels}
    files["levels/segments.json"] = {"segmentData": {name: "segments/" + name for name in SEGMENT_TYPES if name in TEMPLATES}}
    files["levels/cities.json"] = make_cities()
    for name, make in TEMPLATES.items():
        files["templates/segments/%s.json" % name] = make()
    cars, shop_cars, car_templates = make_cars()
    files["data/car_collections.json"] = cars
    for car_id, tree in car_templates.items():
        files["templates/cars/%s.json" % car_id] = tree
    files["data/shop.json"] = {"paints": make_paints(), "listCars": shop_cars}
    interiors, interior_templates = make_interiors()
    files["data/interior_collections.json"] = interiors
    for iid, tree in interior_templates.items():
        files["templates/interiors/%s.json" % iid] = tree
    return files


def main():
    return write_or_check(__doc__.split("\n")[0], outputs())


if __name__ == "__main__":
    sys.exit(main())
