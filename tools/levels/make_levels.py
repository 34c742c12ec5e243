#!/usr/bin/env python3
"""Writes the level templates under assets/levels/ from the layouts below.

Each level is a walled arena laid out along +z: the squad starts near the south wall and the
finish gate stands near the north wall. Obstacles come from the part templates in
assets/levels/parts/ (ground, walls, crates, hedges, blocks, pillars, rocks, ponds, trees), so a
level file lists only what stands where. Run it from the repository root after changing a layout:

    python3 tools/levels/make_levels.py
"""

import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
PARTS = "levels/parts/"
WALL_HEIGHT = 1.6
WALL_THICKNESS = 1.0


class Level:
    def __init__(self, number, name, width, depth):
        self.number = number
        self.name = "Level%02d_%s" % (number, name)
        self.width = width
        self.depth = depth
        self.hw = width / 2.0
        self.hd = depth / 2.0
        self.spawn = (0.0, -self.hd + 4.0)
        self.finish = (0.0, self.hd - 5.0)
        self.obstacles = []
        self.pickups = []
        self.decor = []
        self.counts = {}

    def _name(self, kind):
        self.counts[kind] = self.counts.get(kind, 0) + 1
        return "%s %02d" % (kind, self.counts[kind])

    def _put(self, target, kind, part, x, z, scale, yaw=0.0, y=0.0):
        entry = {"name": self._name(kind), "template": PARTS + part + ".template.json",
                 "position": [round(x, 2), round(y, 2), round(z, 2)],
                 "scale": [round(s, 2) for s in scale]}
        if yaw:
            entry["rotation"] = [0, round(yaw, 1), 0]
        target.append(entry)

    # Obstacles. Sizes are full widths in metres; x across, z along the level.
    def crate(self, x, z, size=2.0, yaw=0.0):
        self._put(self.obstacles, "Crate", "Crate", x, z, (size, size, size), yaw)

    def crates(self, points, size=2.0):
        for x, z in points:
            self.crate(x, z, size)

    def hedge(self, x, z, length, along_z=True, height=1.4):
        w, d = (1.2, length) if along_z else (length, 1.2)
        self._put(self.obstacles, "Hedge", "Hedge", x, z, (w, height, d))

    def wall(self, x, z, length, along_z=True, height=WALL_HEIGHT):
        w, d = (WALL_THICKNESS, length) if along_z else (length, WALL_THICKNESS)
        self._put(self.obstacles, "Wall", "Wall", x, z, (w, height, d))

    def block(self, x, z, w, d, h=2.6):
        self._put(self.obstacles, "Block", "Block", x, z, (w, h, d))

    def pillar(self, x, z, size=1.4, h=3.0):
        self._put(self.obstacles, "Pillar", "Pillar", x, z, (size, h, size))

    def rock(self, x, z, size=2.2, yaw=0.0):
        self._put(self.obstacles, "Rock", "Rock", x, z, (size, size * 0.8, size * 0.9), yaw)

    def pond(self, x, z, w, d):
        self._put(self.obstacles, "Pond", "Pond", x, z, (w, 1.0, d))

    def tree(self, x, z, size=1.0):
        self._put(self.obstacles, "Tree", "Tree", x, z, (size, size, size), random.uniform(0, 360))

    def pickup(self, x, z):
        self._put(self.pickups, "PickUpSpot", "PickUpSpot", x, z, (1, 1, 1))

    def ring(self, cx, cz, radius, count, put, phase=0.0):
        for i in range(count):
            a = phase + 2 * math.pi * i / count
            put(cx + radius * math.sin(a), cz + radius * math.cos(a))

    def build(self):
        hw, hd = self.hw, self.hd
        t = WALL_THICKNESS
        children = [
            {"name": "Surroundings", "template": PARTS + "Surroundings.template.json",
             "position": [0, -0.02, 0], "scale": [self.width + 40, 1, self.depth + 40]},
            {"name": "Ground", "template": PARTS + "Ground.template.json", "position": [0, 0, 0],
             "scale": [self.width + 2 * t, 1, self.depth + 2 * t]},
        ]
        border = []
        for name, x, z, w, d in (("Wall South", 0, -hd - t / 2, self.width + 2 * t, t),
                                 ("Wall North", 0, hd + t / 2, self.width + 2 * t, t),
                                 ("Wall West", -hw - t / 2, 0, t, self.depth),
                                 ("Wall East", hw + t / 2, 0, t, self.depth)):
            border.append({"name": name, "template": PARTS + "Wall.template.json",
                           "position": [x, 0, z], "scale": [w, WALL_HEIGHT, d]})
        children.append({"name": "Border", "children": border})
        # Trees just outside the walls frame the arena; they are scenery, outside the walkable floor.
        rng = random.Random(self.number * 7919)
        outside = []
        for i in range(int((self.width + self.depth) / 5)):
            side = rng.choice("NSEW")
            if side in "NS":
                x = rng.uniform(-hw - 6, hw + 6)
                z = (hd + rng.uniform(3, 8)) * (1 if side == "N" else -1)
            else:
                x = (hw + rng.uniform(3, 8)) * (1 if side == "E" else -1)
                z = rng.uniform(-hd - 6, hd + 6)
            s = rng.uniform(1.0, 1.6)
            outside.append({"name": "Tree %02d" % (i + 1), "template": PARTS + "ScenicTree.template.json",
                            "position": [round(x, 2), 0, round(z, 2)], "scale": [round(s, 2)] * 3,
                            "rotation": [0, round(rng.uniform(0, 360), 1), 0]})
        children.append({"name": "Scenery", "children": outside})
        children.append({"name": "Obstacles", "children": self.obstacles})
        children.append({"name": "PickUps", "children": self.pickups})
        children.append({"name": "PlayerSpawnPoint", "template": PARTS + "SpawnPoint.template.json",
                         "position": [self.spawn[0], 0, self.spawn[1]]})
        children.append({"name": "Finish", "template": PARTS + "FinishGate.template.json",
                         "position": [self.finish[0], 0, self.finish[1]]})
        return {
            "name": self.name,
            "components": [
                {"type": "Tarnwick.DataContainers.LevelData", "PlayerSpawnPoint": {"object": "PlayerSpawnPoint"}},
                {"type": "Engine.NavMeshSurface",
                 "settings": {"agentRadius": 0.5, "agentHeight": 2.0, "agentClimb": 0.4, "cellSize": 0.25,
                              "cellHeight": 0.1, "keepLargestArea": True}},
            ],
            "children": children,
        }


def level01():
    l = Level(1, "Meadow", 22, 34)
    l.crates([(-5, -6), (6, -2), (-4, 4), (5, 8)])
    l.rock(-7, 10, 2.4)
    l.rock(7.5, -9, 2.0)
    for p in ((0, -4), (-6, 1), (6, 4)):
        l.pickup(*p)
    return l


def level02():
    l = Level(2, "CrateYard", 24, 38)
    # Staggered rows of crates: each row leaves a gap on the other side from the last.
    rows = [(-9, [-8, -6, -4, -2, 0]), (-3, [2, 4, 6, 8]), (3, [-8, -6, -4, -2]), (8, [2, 4, 6, 8])]
    for z, xs in rows:
        for x in xs:
            l.crate(x, z, 2.0)
    l.crate(-8.5, 8, 2.0)
    for p in ((6, -9), (-6, -3), (6, 3), (-5, 8)):
        l.pickup(*p)
    return l


def level03():
    l = Level(3, "HedgeLanes", 26, 42)
    # Two long hedges split the field into three lanes; gaps let the squad change lanes.
    for x in (-4.5, 4.5):
        l.hedge(x, -8, 12)
        l.hedge(x, 7.5, 11)
    l.hedge(-9, 2, 4, along_z=False)
    l.hedge(9, -4, 4, along_z=False)
    l.crates([(0, -6), (-8.5, -9), (8.5, 10), (0, 9), (1.5, 2)], 1.8)
    l.rock(-9, 12, 2.0)
    l.rock(9, 1, 2.2)
    for p in ((0, -10), (-8.5, 5), (8.5, -8), (0, 13)):
        l.pickup(*p)
    return l


def level04():
    l = Level(4, "StoneCircle", 30, 44)
    # A ring of pillars round an open plaza with a rock island in its middle.
    l.ring(0, 2, 8, 10, lambda x, z: l.pillar(x, z, 1.4, 3.2), phase=math.pi / 10)
    l.rock(0, 2, 3.4)
    l.rock(-1.6, 3.6, 1.6)
    l.crates([(-11, -10), (-9, -10), (11, -6), (-11, 12), (10, 13), (12, 13)])
    l.rock(11, 4, 2.2)
    for p in ((0, -3.5), (-5.5, 2), (5.5, 2), (0, 8), (-11, 0)):
        l.pickup(*p)
    return l


def level05():
    l = Level(5, "TwinPonds", 32, 48)
    l.pond(-7, -2, 9, 11)
    l.pond(7.5, 8, 9, 10)
    l.rock(-2, -8, 2.0)
    l.rock(2.5, 1, 2.4)
    l.rock(-12, 9, 2.2)
    l.crates([(11, -8), (13, -8), (12, -6), (-13, -14), (-3, 14), (-5, 14)])
    for i in range(4):
        l.tree(-13 + i * 2.2, 15.5, 1.1)
    for p in ((-7, 6), (7.5, -1), (0, -14), (12, 16), (-14, -6)):
        l.pickup(*p)
    return l


def level06():
    l = Level(6, "Zigzag", 30, 52)
    # Three inner walls leave their gaps on alternating sides: the chase runs in an S.
    l.wall(-3.5, -11, 23, along_z=False)
    l.wall(3.5, 0, 23, along_z=False)
    l.wall(-3.5, 11, 23, along_z=False)
    l.crates([(-12, -17), (12, -14), (12, -6), (-12, 5), (12, 16), (-6, -6), (5, 6), (-6, 16)], 1.8)
    l.pillar(-12, -4, 1.4)
    l.pillar(12, 5, 1.4)
    for p in ((11, -11), (-11, 0), (11, 11), (0, -17), (0, 17)):
        l.pickup(*p)
    return l


def level07():
    l = Level(7, "MarketPlaza", 36, 54)
    # Market stalls line both sides; the middle opens into a plaza round a small fountain.
    for z in (-16, -9, 13, 20):
        for x in ((-12, 12) if z == 20 else (-12, -5, 5, 12)):
            l.block(x, z, 4.0, 3.0, 2.4)
    for x in (-13, 13):
        l.block(x, 2, 3.0, 6.0, 2.4)
    l.pond(0, 2, 4, 4)
    l.ring(0, 2, 7, 6, lambda x, z: l.pillar(x, z, 1.0, 2.6))
    l.crates([(-9.5, -4), (9.5, 8), (-2, 16), (0, -12.5)], 1.6)
    for p in ((0, -16), (-8.5, -12.5), (8.5, -12.5), (-4.5, 2), (4.5, 2), (0, 11)):
        l.pickup(*p)
    return l


def level08():
    l = Level(8, "RockGarden", 38, 58)
    rng = random.Random(808)
    placed = []
    keep_clear = [l.spawn, l.finish]
    while len(placed) < 26:
        x = rng.uniform(-l.hw + 2.5, l.hw - 2.5)
        z = rng.uniform(-l.hd + 8, l.hd - 9)
        s = rng.uniform(1.6, 3.2)
        if any(math.hypot(x - px, z - pz) < (s + ps) / 2 + 3.2 for px, pz, ps in placed):
            continue
        if any(math.hypot(x - cx, z - cz) < 6 for cx, cz in keep_clear):
            continue
        placed.append((x, z, s))
        l.rock(x, z, s, rng.uniform(0, 360))
    l.hedge(-10, -2, 8, along_z=False)
    l.hedge(10, 10, 8, along_z=False)
    for p in ((0, -18), (-13, 3), (13, -6), (-4, 14), (8, 20), (-12, -16)):
        l.pickup(*p)
    return l


def level09():
    l = Level(9, "Fortress", 40, 62)
    # An inner rampart crosses the level with two gates flanked by towers; the finish is in the keep.
    l.wall(-14.5, 10, 11, along_z=False, height=2.2)
    l.wall(0, 10, 8, along_z=False, height=2.2)
    l.wall(14.5, 10, 11, along_z=False, height=2.2)
    for x in (-10, -3, 3, 10):
        l.block(x, 10, 2.0, 2.2, 3.6)
    # The outer yard: crate stacks and a palisade of hedges.
    l.crates([(-15, -20), (-13, -20), (-15, -18), (14, -22), (16, -22), (15, -12), (-4, -10), (4, -4)])
    l.hedge(-9, -14, 7, along_z=False)
    l.hedge(10, -6, 7, along_z=False)
    l.pond(-13, -4, 6, 6)
    # The keep: pillars round the finish.
    for x in (-6, 6):
        for z in (17, 23):
            l.pillar(x, z, 1.4, 3.4)
    l.block(-15, 21, 4, 4, 3.0)
    l.block(15, 21, 4, 4, 3.0)
    for p in ((0, -22), (-15, 3), (15, 3), (-6, 4), (6, 4), (-11, 16), (11, 16)):
        l.pickup(*p)
    return l


def level10():
    l = Level(10, "GrandMaze", 44, 68)
    # Corridors of walls open into three plazas; the way to the finish winds through all of them.
    w = l.wall
    w(-6, -22, 32, along_z=False)   # south band: gap on the east
    w(-17, -16, 10, along_z=True)
    w(6, -12, 32, along_z=False)    # gap on the west
    w(17, -6, 10, along_z=True)
    w(-8, 0, 28, along_z=False)     # gap on the east
    w(8, 12, 28, along_z=False)     # gap on the west
    w(-12, 6, 9, along_z=True)
    w(12, 18, 10, along_z=True)
    # Plazas with islands of rocks and pillars.
    l.ring(0, -17, 3.5, 4, lambda x, z: l.pillar(x, z, 1.2, 2.8), phase=math.pi / 4)
    l.rock(-4, 6, 3.0)
    l.rock(5, 5, 2.2)
    l.ring(0, 21, 5, 6, lambda x, z: l.pillar(x, z, 1.2, 3.0), phase=math.pi / 6)
    l.crates([(-18, -27), (-16, -27), (18, -16), (-18, -7), (-16, -7), (19.5, 2), (-18, 17), (-18, 26)], 1.8)
    l.block(10, -27, 5, 3, 2.4)
    l.block(-10, -5, 4, 3, 2.4)
    l.pond(14, 6, 6, 5)
    for p in ((-8, -26), (-12, -17), (12, -7), (-14, 5), (0, 6), (14, 17), (-8, 23), (8, 23)):
        l.pickup(*p)
    return l


LEVELS = [level01, level02, level03, level04, level05, level06, level07, level08, level09, level10]


def main():
    random.seed(20261224)
    paths = []
    for make in LEVELS:
        level = make()
        path = "levels/%s.template.json" % level.name
        with open(os.path.join(ROOT, path), "w") as out:
            json.dump(level.build(), out, indent=1)
            out.write("\n")
        paths.append(path)
    print("\n".join(paths))


if __name__ == "__main__":
    main()
