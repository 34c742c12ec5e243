#!/usr/bin/env python3
"""Writes the hero, weapon and lineup assets (hero looks authored as data).

The fifteen hero models, the five weapons, their materials, the hero template with its part
tables and controller, and the lineup scenes all come from the tables below. Run it from the
repository root after changing a look:

    python3 tools/heroes/make_heroes.py
"""
import json, os, math

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

ORDER = ["Male", "Female", "Chicken", "Cowboy", "Chemist", "Bear", "Soldier", "Antifa", "Baghead",
         "Rambo", "Hero", "Terrorist", "Sniper", "Spacer", "Alien"]
WEAPON_OF = {"Male": "Pistol", "Female": "Pistol", "Chicken": "Pistol", "Cowboy": "Uzi", "Chemist": "Uzi",
             "Bear": "Uzi", "Soldier": "Shotgun", "Antifa": "Shotgun", "Baghead": "Shotgun", "Rambo": "Rifle",
             "Hero": "Rifle", "Terrorist": "Rifle", "Sniper": "Crossbow", "Spacer": "Crossbow", "Alien": "Crossbow"}
WEAPONS = ["Pistol", "Uzi", "Rifle", "Shotgun", "Crossbow"]

# name -> (colour, emission or None)
PALETTE = {
    "Skin": ("#f2c29b", None), "SkinTan": ("#d99a6c", None), "SkinDark": ("#a8673f", None),
    "HairBrown": ("#6b4226", None), "HairBlack": ("#2b2522", None), "HairAuburn": ("#d9652b", None),
    "HairGrey": ("#e4e4ea", None),
    "ShirtSky": ("#4fa8e8", None), "Denim": ("#3b5fa8", None), "Sneaker": ("#f4f4f4", None),
    "Pink": ("#f06aa8", None), "Berry": ("#b83274", None), "ShoeRed": ("#e0443a", None),
    "Feather": ("#fbf7ee", None), "Beak": ("#f5a623", None), "Comb": ("#e8332c", None),
    "ShirtRed": ("#d8432f", None), "Leather": ("#8a5230", None), "LeatherDark": ("#5a3620", None),
    "Gold": ("#f2c230", None),
    "Coat": ("#f7f9fb", None), "Glove": ("#8e5ad8", None), "TrouserGrey": ("#5c6470", None),
    "Goggle": ("#7df0c0", "#1a6048"), "Flask": ("#7df06a", "#2a8020"),
    "Fur": ("#9a6236", None), "FurLight": ("#e2b98a", None), "Nose": ("#2a1c16", None),
    "Olive": ("#6b7a3a", None), "OliveDark": ("#4a5628", None), "Khaki": ("#b8a06a", None),
    "Boot": ("#2e2a28", None),
    "Hoodie": ("#34363c", None), "Mask": ("#202226", None), "Flag": ("#e23a3a", None),
    "Plywood": ("#d8b47a", None),
    "Bag": ("#c9a46e", None), "BagDark": ("#a8844e", None), "Plaid": ("#c8302c", None),
    "Overall": ("#4472c4", None), "Hole": ("#1c1410", None),
    "Band": ("#e0302a", None), "Camo": ("#5f7040", None), "Brass": ("#e8b838", None),
    "Suit": ("#2f5ee0", None), "Cape": ("#e8352e", None), "Emblem": ("#ffd23a", "#403000"),
    "Balaclava": ("#1e1f22", None), "Tactical": ("#3a3d33", None), "Sand": ("#c2a878", None),
    "Plate": ("#6e7560", None),
    "Ghillie": ("#4c6b2c", None), "GhillieLight": ("#7a9a3a", None), "GhillieDark": ("#34481e", None),
    "NightVision": ("#60ff70", "#30c040"), "FacePaint": ("#7b8a4a", None),
    "SpaceWhite": ("#f4f6fa", None), "SpaceOrange": ("#ff8a1e", None), "Visor": ("#4fd8ff", "#1a90c0"),
    "SpaceLight": ("#80f0ff", "#60d8ff"),
    "AlienSkin": ("#7be86a", "#1c5a14"), "AlienEye": ("#141820", None), "Silver": ("#c8d0dc", None),
    "AlienGlow": ("#b0ff80", "#70e040"), "Core": ("#e0a0ff", "#b060ff"),
    "Eye": ("#1a1a22", None), "White": ("#ffffff", None),
    # weapons
    "Gunmetal": ("#3a3f48", None), "GunLight": ("#6a7280", None), "Wood": ("#9a5a2c", None),
    "Orange": ("#ff7a1a", None), "Yellow": ("#ffd23a", None), "Bolt": ("#ff5a3a", "#ff3a10"),
    "String": ("#eeeeee", None), "Scope": ("#60d0ff", "#2080a0"),
}


def mat(name):
    return "materials/heroes/" + name + ".json"


def node(name, pos=None, rot=None, scale=None, prim=None, material=None, children=None, active=None,
         components=None):
    n = {"name": name}
    if active is not None:
        n["active"] = active
    if pos is not None:
        n["position"] = [round(v, 4) for v in pos]
    if rot is not None:
        n["rotation"] = [round(v, 3) for v in rot]
    if scale is not None:
        n["scale"] = [round(v, 4) for v in scale]
    comps = list(components or [])
    if prim:
        comps.append({"type": "Engine.MeshRenderer", "primitive": prim, "material": mat(material)})
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def mesh(name, prim, material, pos, scale, rot=None):
    return node(name, pos=pos, rot=rot, scale=scale, prim=prim, material=material)


class Figure:
    """A toy figure: proportions, colours and extra pieces per bone."""

    def __init__(self, name):
        self.name = name
        self.scale = 1.0
        self.leg = 0.36          # hip height (leg with foot)
        self.legW = 0.15
        self.torsoH = 0.40
        self.torsoW = 0.40
        self.torsoD = 0.28
        self.armL = 0.34
        self.armW = 0.12
        self.headD = 0.46
        self.headScale = (1, 1, 1)
        self.headShape = "Sphere"
        self.skin = "Skin"
        self.head = None         # head material (default skin)
        self.shirt = "ShirtSky"
        self.sleeve = None       # default shirt
        self.pants = "Denim"
        self.legMat = None       # default pants
        self.shoe = "Sneaker"
        self.hand = None         # default skin
        self.eyes = True
        self.eyeMat = "Eye"
        self.extras = {k: [] for k in ("body", "torso", "head", "larm", "rarm", "lleg", "rleg")}

    def add(self, bone, *pieces):
        self.extras[bone].extend(pieces)

    @property
    def headC(self):
        return self.headD * 0.45 * self.headScale[1]

    def build(self):
        L, tw, td, th = self.leg, self.torsoW, self.torsoD, self.torsoH
        hd = self.headD
        hs = self.headScale
        legs = []
        for side, sx in (("Left", -1), ("Right", 1)):
            key = "lleg" if side == "Left" else "rleg"
            legs.append(node(side + "Leg", pos=[sx * tw * 0.24, -0.02, 0], children=[
                mesh("Leg", "Capsule", self.legMat or self.pants, [0, -(L - 0.06) / 2, 0],
                     [self.legW, (L - 0.04) / 2, self.legW]),
                mesh("Foot", "Capsule", self.shoe, [0, -L + 0.07, 0.035],
                     [self.legW * 1.1, 0.075, self.legW * 1.55], rot=[90, 0, 0]),
            ] + self.extras[key]))
        arms = []
        for side, sx in (("Left", -1), ("Right", 1)):
            key = "larm" if side == "Left" else "rarm"
            kids = [
                mesh("Arm", "Capsule", self.sleeve or self.shirt, [0, -self.armL / 2 + 0.02, 0],
                     [self.armW, self.armL / 2, self.armW]),
                mesh("Hand", "Sphere", self.hand or self.skin, [0, -self.armL + 0.01, 0],
                     [self.armW * 1.15, self.armW * 1.15, self.armW * 1.15]),
            ] + self.extras[key]
            if side == "Right":
                kids.append(node("RightHand", pos=[0, -self.armL + 0.01, 0.02]))
            arms.append(node(side + "Arm", pos=[sx * (tw / 2 + self.armW * 0.3), th - self.armW * 0.55, 0],
                             children=kids))
        headKids = []
        headMat = self.head or self.skin
        headKids.append(mesh("Skull", self.headShape, headMat, [0, self.headC, 0],
                             [hd * hs[0], hd * hs[1], hd * hs[2]]))
        if self.eyes:
            for sx in (-1, 1):
                headKids.append(mesh("Eye", "Sphere", self.eyeMat,
                                     [sx * hd * 0.17 * hs[0], self.headC + hd * 0.04, hd * 0.45 * hs[2]],
                                     [hd * 0.12, hd * 0.15, hd * 0.07]))
        headKids += self.extras["head"]
        head = node("Head", pos=[0, th - 0.02, 0], children=[node("HeadModel", children=headKids)])
        torso = node("Torso", pos=[0, 0.02, 0], children=[
            mesh("Chest", "Capsule", self.shirt, [0, th / 2, 0], [tw, th / 2 + 0.02, td]),
        ] + self.extras["torso"] + arms + [head])
        body = node("Body", pos=[0, L, 0], children=[
            mesh("Hips", "Capsule", self.pants, [0, 0.0, 0], [tw * 0.9, 0.1, td * 0.92]),
        ] + self.extras["body"] + legs + [torso])
        s = self.scale
        return node(self.name, scale=[s, s, s], children=[body])


def hair_cap(f, material, up=0.06, back=0.05, size=1.05, flat=0.72):
    hd = f.headD
    return mesh("Hair", "Sphere", material, [0, f.headC + up, -back], [hd * size, hd * flat, hd * size])


def design():
    figs = []
    lvl = {n: i for i, n in enumerate(ORDER)}

    def fig(name):
        f = Figure(name)
        f.scale = 1.0 + 0.022 * lvl[name]
        figs.append(f)
        return f

    # 0 Male: the plain starter: sky-blue tee, jeans, brown hair.
    f = fig("Male")
    f.add("head", hair_cap(f, "HairBrown"),
          mesh("Fringe", "Sphere", "HairBrown", [0.05, f.headC + 0.13, 0.12], [0.26, 0.1, 0.16], rot=[-20, 0, -15]))

    # 1 Female: auburn ponytail, pink top, flared skirt, red shoes.
    f = fig("Female")
    f.shirt, f.pants, f.legMat, f.shoe = "Pink", "Berry", "Skin", "ShoeRed"
    f.legW, f.torsoW, f.torsoD = 0.12, 0.36, 0.26
    f.add("head", hair_cap(f, "HairAuburn", size=1.08, flat=0.78),
          mesh("Bun", "Sphere", "HairAuburn", [0, f.headC + 0.12, -0.22], [0.2, 0.2, 0.2]),
          mesh("Ponytail", "Capsule", "HairAuburn", [0, f.headC - 0.06, -0.3], [0.13, 0.16, 0.13], rot=[-25, 0, 0]),
          mesh("Bow", "Sphere", "Pink", [0, f.headC + 0.2, -0.14], [0.16, 0.09, 0.08]))
    f.add("body", mesh("Skirt", "Cone", "Berry", [0, -0.05, 0], [0.56, 0.3, 0.46]))

    # 2 Chicken: a round white chicken suit, beak, red comb, yellow legs.
    f = fig("Chicken")
    f.skin = f.head = f.shirt = f.pants = f.hand = "Feather"
    f.legMat, f.shoe = "Beak", "Beak"
    f.legW, f.torsoW, f.torsoD, f.torsoH = 0.08, 0.5, 0.42, 0.4
    f.armW = 0.13
    hc = f.headC
    f.add("head",
          mesh("Beak", "Cone", "Beak", [0, hc - 0.02, f.headD * 0.5], [0.14, 0.2, 0.12], rot=[90, 0, 0]),
          mesh("Wattle", "Sphere", "Comb", [0, hc - 0.12, f.headD * 0.42], [0.08, 0.12, 0.07]),
          mesh("Comb1", "Sphere", "Comb", [0, hc + 0.24, 0.08], [0.09, 0.14, 0.12]),
          mesh("Comb2", "Sphere", "Comb", [0, hc + 0.27, -0.02], [0.1, 0.17, 0.13]),
          mesh("Comb3", "Sphere", "Comb", [0, hc + 0.24, -0.11], [0.09, 0.13, 0.11]))
    f.add("body",
          mesh("Tail1", "Sphere", "Feather", [0, 0.2, -0.26], [0.14, 0.3, 0.1], rot=[-35, 0, 0]),
          mesh("Tail2", "Sphere", "Feather", [-0.09, 0.16, -0.24], [0.12, 0.24, 0.09], rot=[-35, 0, 20]),
          mesh("Tail3", "Sphere", "Feather", [0.09, 0.16, -0.24], [0.12, 0.24, 0.09], rot=[-35, 0, -20]))
    for key, sx in (("larm", -1), ("rarm", 1)):
        f.add(key, mesh("Wing", "Sphere", "Feather", [sx * 0.03, -0.14, -0.02], [0.09, 0.32, 0.22]))

    # 3 Cowboy: wide-brimmed hat, leather vest over a red shirt, bandana, boots.
    f = fig("Cowboy")
    f.shirt, f.pants, f.shoe = "ShirtRed", "Denim", "LeatherDark"
    f.add("head",
          mesh("Brim", "Cylinder", "Leather", [0, f.headD * 0.8, -0.01], [f.headD * 1.95, 0.014, f.headD * 1.8],
               rot=[-6, 0, 0]),
          mesh("Crown", "Cylinder", "Leather", [0, f.headD * 0.96, -0.01], [f.headD * 0.82, 0.1, f.headD * 0.74]),
          mesh("HatBand", "Cylinder", "LeatherDark", [0, f.headD * 0.88, -0.01], [f.headD * 0.86, 0.022, f.headD * 0.78]),
          hair_cap(f, "HairBrown", up=0.0, back=0.08, size=1.0, flat=0.6))
    f.add("torso",
          mesh("VestL", "Box", "Leather", [-0.1, 0.21, 0.1], [0.16, 0.38, 0.12]),
          mesh("VestR", "Box", "Leather", [0.1, 0.21, 0.1], [0.16, 0.38, 0.12]),
          mesh("VestBack", "Box", "Leather", [0, 0.21, -0.1], [0.36, 0.38, 0.1]),
          mesh("Bandana", "Cone", "Band", [0, 0.33, 0.14], [0.2, 0.16, 0.06], rot=[180, 0, 0]),
          mesh("Belt", "Cylinder", "LeatherDark", [0, 0.01, 0], [0.42, 0.03, 0.3]),
          mesh("Buckle", "Box", "Gold", [0, 0.01, 0.15], [0.09, 0.06, 0.02]))
    for key in ("lleg", "rleg"):
        f.add(key, mesh("BootTop", "Cylinder", "LeatherDark", [0, -f.leg + 0.18, 0], [0.18, 0.09, 0.18]))

    # 4 Chemist: long white lab coat, wild grey hair, glowing goggles, purple gloves.
    f = fig("Chemist")
    f.shirt, f.pants, f.shoe, f.hand = "Coat", "TrouserGrey", "Boot", "Glove"
    hc = f.headC
    f.add("head",
          mesh("HairL", "Sphere", "HairGrey", [-0.2, hc + 0.05, -0.05], [0.2, 0.22, 0.26]),
          mesh("HairR", "Sphere", "HairGrey", [0.2, hc + 0.05, -0.05], [0.2, 0.22, 0.26]),
          mesh("HairTop", "Sphere", "HairGrey", [0, hc + 0.17, -0.1], [0.34, 0.2, 0.3]),
          mesh("GoggleStrap", "Cylinder", "Boot", [0, hc + 0.05, 0], [f.headD * 1.03, 0.025, f.headD * 1.03]),
          mesh("GoggleL", "Cylinder", "Goggle", [-0.085, hc + 0.05, f.headD * 0.45], [0.13, 0.03, 0.13], rot=[90, 0, 0]),
          mesh("GoggleR", "Cylinder", "Goggle", [0.085, hc + 0.05, f.headD * 0.45], [0.13, 0.03, 0.13], rot=[90, 0, 0]))
    f.eyes = False
    f.add("body", mesh("CoatTails", "Cone", "Coat", [0, -0.1, 0], [0.56, 0.36, 0.42]))
    f.add("torso",
          mesh("Lapel", "Box", "TrouserGrey", [0, 0.26, 0.13], [0.08, 0.24, 0.03]),
          mesh("Flask", "Sphere", "Flask", [0.12, 0.16, 0.14], [0.09, 0.09, 0.09]),
          mesh("FlaskNeck", "Cylinder", "Flask", [0.12, 0.22, 0.14], [0.035, 0.04, 0.035]))

    # 5 Bear: a brown bear mascot, round ears, light muzzle and belly; bulky.
    f = fig("Bear")
    f.skin = f.shirt = f.pants = f.hand = f.shoe = "Fur"
    f.torsoW, f.torsoD, f.legW, f.armW = 0.5, 0.36, 0.18, 0.15
    hc = f.headC
    f.eyes = True
    f.add("head",
          mesh("EarL", "Sphere", "Fur", [-0.16, hc + 0.19, -0.02], [0.16, 0.16, 0.08]),
          mesh("EarR", "Sphere", "Fur", [0.16, hc + 0.19, -0.02], [0.16, 0.16, 0.08]),
          mesh("EarInL", "Sphere", "FurLight", [-0.16, hc + 0.19, 0.015], [0.09, 0.09, 0.04]),
          mesh("EarInR", "Sphere", "FurLight", [0.16, hc + 0.19, 0.015], [0.09, 0.09, 0.04]),
          mesh("Muzzle", "Sphere", "FurLight", [0, hc - 0.07, f.headD * 0.4], [0.2, 0.15, 0.14]),
          mesh("Nose", "Sphere", "Nose", [0, hc - 0.04, f.headD * 0.5], [0.08, 0.06, 0.05]))
    f.add("torso", mesh("Belly", "Sphere", "FurLight", [0, 0.18, 0.1], [0.34, 0.34, 0.22]))
    f.add("body", mesh("Tail", "Sphere", "FurLight", [0, 0.05, -0.2], [0.1, 0.1, 0.1]))

    # 6 Soldier: helmet, olive uniform, khaki vest with pouches, black boots.
    f = fig("Soldier")
    f.shirt, f.pants, f.shoe = "Olive", "Olive", "Boot"
    f.torsoW, f.torsoD = 0.42, 0.3
    hd = f.headD
    f.add("head",
          mesh("Helmet", "Sphere", "OliveDark", [0, f.headC + 0.06, -0.01], [hd * 1.12, hd * 0.8, hd * 1.14]),
          mesh("HelmetRim", "Cylinder", "OliveDark", [0, f.headC + 0.03, -0.01], [hd * 1.32, 0.025, hd * 1.34]),
          mesh("Strap", "Box", "Boot", [0, f.headC - 0.08, 0.0], [hd * 1.0, 0.02, 0.02]))
    f.add("torso",
          mesh("Vest", "Box", "Khaki", [0, 0.2, 0], [0.46, 0.36, 0.34]),
          mesh("Pouch1", "Box", "OliveDark", [-0.12, 0.1, 0.18], [0.1, 0.1, 0.06]),
          mesh("Pouch2", "Box", "OliveDark", [0, 0.1, 0.18], [0.1, 0.1, 0.06]),
          mesh("Pouch3", "Box", "OliveDark", [0.12, 0.1, 0.18], [0.1, 0.1, 0.06]),
          mesh("Pack", "Box", "OliveDark", [0, 0.22, -0.22], [0.3, 0.3, 0.14]),
          mesh("Aerial", "Cylinder", "Boot", [0.12, 0.62, -0.24], [0.02, 0.3, 0.02], rot=[-8, 0, 8]),
          mesh("AerialTip", "Sphere", "Boot", [0.16, 0.92, -0.28], [0.045, 0.045, 0.045]))
    for key in ("lleg", "rleg"):
        f.add(key, mesh("KneePad", "Sphere", "Boot", [0, -0.16, 0.06], [0.13, 0.1, 0.06]))

    # 7 Antifa: black hoodie with the hood up, face mask, red armband, plywood shield.
    f = fig("Antifa")
    f.shirt, f.pants, f.shoe, f.hand = "Hoodie", "Mask", "Sneaker", "Mask"
    hd, hc = f.headD, f.headC
    f.add("head",
          mesh("Hood", "Sphere", "Hoodie", [0, hc + 0.03, -0.05], [hd * 1.2, hd * 1.18, hd * 1.12]),
          mesh("FaceMask", "Sphere", "Mask", [0, hc - 0.08, 0.07], [hd * 0.86, hd * 0.5, hd * 0.86]),
          mesh("HoodPeak", "Sphere", "Hoodie", [0, hc + 0.19, 0.1], [hd * 0.8, 0.1, hd * 0.5]))
    f.add("larm",
          mesh("Armband", "Cylinder", "Flag", [0, -0.08, 0], [0.15, 0.03, 0.15]),
          mesh("Shield", "Cylinder", "Plywood", [-0.1, -0.2, 0.04], [0.44, 0.025, 0.44], rot=[0, 0, 90]),
          mesh("ShieldMark", "Box", "Flag", [-0.125, -0.2, 0.04], [0.01, 0.26, 0.07]))
    f.add("torso", mesh("Pocket", "Box", "Mask", [0, 0.1, 0.14], [0.24, 0.1, 0.03]))
    for key in ("lleg", "rleg"):
        f.add(key, mesh("KneePad", "Sphere", "Plywood", [0, -0.16, 0.06], [0.13, 0.1, 0.06]))

    # 8 Baghead: a paper bag over the head, plaid shirt, denim overalls.
    f = fig("Baghead")
    f.shirt, f.pants, f.shoe = "Plaid", "Overall", "LeatherDark"
    f.headShape, f.head = "Box", "Bag"
    f.headScale = (0.92, 1.12, 0.92)
    f.eyes = False
    hd, hc = f.headD, f.headC
    f.add("head",
          mesh("BagTop", "Box", "BagDark", [0, hc + hd * 0.58, 0], [hd * 0.98, 0.06, hd * 0.98], rot=[0, 8, 4]),
          mesh("HoleL", "Sphere", "Hole", [-0.09, hc + 0.05, hd * 0.46], [0.09, 0.11, 0.03]),
          mesh("HoleR", "Sphere", "Hole", [0.09, hc + 0.05, hd * 0.46], [0.09, 0.11, 0.03]),
          mesh("Mouth", "Box", "Hole", [0, hc - 0.1, hd * 0.46], [0.16, 0.03, 0.02], rot=[0, 0, 6]))
    f.add("torso",
          mesh("Bib", "Box", "Overall", [0, 0.16, 0.11], [0.28, 0.26, 0.08]),
          mesh("StrapL", "Box", "Overall", [-0.1, 0.3, 0], [0.05, 0.06, 0.32]),
          mesh("StrapR", "Box", "Overall", [0.1, 0.3, 0], [0.05, 0.06, 0.32]),
          mesh("ButtonL", "Sphere", "Gold", [-0.1, 0.27, 0.155], [0.04, 0.04, 0.02]),
          mesh("ButtonR", "Sphere", "Gold", [0.1, 0.27, 0.155], [0.04, 0.04, 0.02]))

    # 9 Rambo: shirtless and broad, red headband with tails, bandolier, long black hair.
    f = fig("Rambo")
    f.shirt, f.sleeve, f.pants, f.shoe = "SkinTan", "SkinTan", "Camo", "Boot"
    f.skin = "SkinTan"
    f.torsoW, f.torsoD, f.armW, f.legW = 0.5, 0.32, 0.15, 0.17
    hd, hc = f.headD, f.headC
    f.add("head",
          hair_cap(f, "HairBlack", up=0.05, back=0.06, size=1.07, flat=0.8),
          mesh("HairBack", "Capsule", "HairBlack", [0, hc - 0.06, -0.16], [0.34, 0.16, 0.16]),
          mesh("Headband", "Cylinder", "Band", [0, hc + 0.08, 0], [hd * 1.1, 0.035, hd * 1.1]),
          mesh("TailL", "Box", "Band", [-0.26, hc + 0.02, -0.2], [0.05, 0.26, 0.025], rot=[-30, 20, 62]),
          mesh("TailR", "Box", "Band", [-0.2, hc - 0.06, -0.22], [0.05, 0.22, 0.025], rot=[-30, 10, 40]),
          mesh("Mane", "Sphere", "HairBlack", [0, hc - 0.1, -0.08], [hd * 1.12, 0.2, hd * 0.8]))
    f.add("torso",
          mesh("PecL", "Sphere", "SkinTan", [-0.1, 0.27, 0.1], [0.2, 0.14, 0.12]),
          mesh("PecR", "Sphere", "SkinTan", [0.1, 0.27, 0.1], [0.2, 0.14, 0.12]),
          mesh("Bandolier", "Box", "Leather", [0, 0.2, 0], [0.07, 0.56, 0.36], rot=[0, 0, 40]),
          mesh("Bullets", "Box", "Brass", [0, 0.2, 0.02], [0.09, 0.4, 0.35], rot=[0, 0, 40]))

    # 10 Hero: blue suit, flowing red cape, golden emblem, mask, red boots and gloves.
    f = fig("Hero")
    f.shirt, f.pants, f.shoe, f.hand = "Suit", "Suit", "Cape", "Cape"
    f.torsoW, f.torsoD, f.armW = 0.46, 0.3, 0.14
    hd, hc = f.headD, f.headC
    f.add("head",
          hair_cap(f, "HairBlack", up=0.08, back=0.06, size=1.04, flat=0.66),
          mesh("Curl", "Sphere", "HairBlack", [0.0, hc + 0.15, 0.17], [0.09, 0.09, 0.06]),
          mesh("DominoMask", "Box", "Suit", [0, hc + 0.04, hd * 0.4], [hd * 0.78, 0.07, 0.08]))
    f.eyeMat = "White"
    f.add("torso",
          mesh("Cape", "Box", "Cape", [0, 0.08, -0.2], [0.56, 0.86, 0.035], rot=[14, 0, 0]),
          mesh("CapeCollar", "Capsule", "Cape", [0, 0.38, -0.08], [0.5, 0.06, 0.2], rot=[0, 0, 90]),
          mesh("Emblem", "Sphere", "Emblem", [0, 0.26, 0.14], [0.17, 0.17, 0.05]),
          mesh("Belt", "Cylinder", "Emblem", [0, 0.01, 0], [0.47, 0.035, 0.32]))
    for key in ("lleg", "rleg"):
        f.add(key, mesh("BootTop", "Cylinder", "Cape", [0, -f.leg + 0.17, 0], [0.19, 0.09, 0.19]))

    # 11 Terrorist: black balaclava, heavy chest rig, shoulder plates, knee pads, backpack.
    f = fig("Terrorist")
    f.shirt, f.pants, f.shoe, f.hand, f.head = "Sand", "Tactical", "Boot", "Mask", "Balaclava"
    f.torsoW, f.torsoD, f.armW, f.legW = 0.46, 0.32, 0.14, 0.17
    hd, hc = f.headD, f.headC
    f.add("head",
          mesh("EyeSlot", "Box", "Skin", [0, hc + 0.03, hd * 0.42], [hd * 0.62, 0.09, 0.06]),
          mesh("Knot", "Sphere", "Balaclava", [0, hc + 0.22, -0.04], [0.12, 0.1, 0.12]))
    f.add("torso",
          mesh("Rig", "Box", "Tactical", [0, 0.2, 0], [0.5, 0.36, 0.38]),
          mesh("Mag1", "Box", "Plate", [-0.13, 0.13, 0.21], [0.09, 0.16, 0.07]),
          mesh("Mag2", "Box", "Plate", [0, 0.13, 0.21], [0.09, 0.16, 0.07]),
          mesh("Mag3", "Box", "Plate", [0.13, 0.13, 0.21], [0.09, 0.16, 0.07]),
          mesh("Radio", "Box", "Mask", [0.17, 0.3, 0.2], [0.06, 0.1, 0.05]),
          mesh("Backpack", "Box", "Plate", [0, 0.2, -0.26], [0.38, 0.4, 0.18]),
          mesh("Bedroll", "Cylinder", "Sand", [0, 0.47, -0.27], [0.16, 0.36, 0.16], rot=[0, 0, 90]))
    for key, sx in (("larm", -1), ("rarm", 1)):
        f.add(key, mesh("ShoulderPlate", "Box", "Plate", [sx * 0.05, 0.0, 0], [0.24, 0.1, 0.24], rot=[0, 0, -sx * 18]))
    for key in ("lleg", "rleg"):
        f.add(key, mesh("KneePad", "Box", "Plate", [0, -0.16, 0.07], [0.14, 0.12, 0.06]))

    # 12 Sniper: shaggy ghillie suit and hood, face paint, glowing night-vision goggles.
    f = fig("Sniper")
    f.shirt, f.pants, f.shoe, f.hand, f.skin = "Ghillie", "GhillieDark", "Boot", "GhillieDark", "FacePaint"
    f.torsoW, f.torsoD, f.armW, f.legW = 0.48, 0.34, 0.15, 0.17
    hd, hc = f.headD, f.headC
    shag = []
    for i in range(9):
        a = i / 9 * math.tau
        shag.append(mesh("Shag%d" % i, "Cone", "GhillieLight" if i % 2 else "Ghillie",
                         [math.sin(a) * hd * 0.5, hc + 0.12 + 0.05 * math.cos(3 * a), math.cos(a) * hd * 0.5 - 0.04],
                         [0.16, 0.22, 0.16], rot=[math.cos(a) * 35, 0, -math.sin(a) * 35]))
    f.add("head",
          mesh("Hood", "Sphere", "Ghillie", [0, hc + 0.07, -0.05], [hd * 1.16, hd * 0.92, hd * 1.12]),
          *shag,
          mesh("NVMount", "Box", "Boot", [0, hc + 0.15, hd * 0.45], [0.12, 0.06, 0.08]),
          mesh("NVL", "Cylinder", "NightVision", [-0.06, hc + 0.15, hd * 0.55], [0.09, 0.06, 0.09], rot=[90, 0, 0]),
          mesh("NVR", "Cylinder", "NightVision", [0.06, hc + 0.15, hd * 0.55], [0.09, 0.06, 0.09], rot=[90, 0, 0]))
    for i, (x, y, z) in enumerate([(-0.2, 0.36, 0.0), (0.2, 0.36, 0.0), (0, 0.38, -0.16), (-0.14, 0.22, -0.18),
                                   (0.14, 0.22, -0.18), (-0.22, 0.12, 0.04), (0.22, 0.12, 0.04)]):
        f.add("torso", mesh("Tuft%d" % i, "Cone", "GhillieLight" if i % 2 else "GhillieDark", [x, y, z],
                            [0.18, 0.24, 0.18], rot=[-z * 120, 0, -x * 130]))
    f.add("body", mesh("ShagSkirt", "Cone", "Ghillie", [0, -0.06, 0], [0.58, 0.32, 0.46]))

    # 13 Spacer: bulky white-and-orange space suit, helmet with a glowing visor, lit backpack.
    f = fig("Spacer")
    f.shirt, f.pants, f.shoe, f.hand, f.head = "SpaceWhite", "SpaceWhite", "SpaceOrange", "SpaceOrange", "SpaceWhite"
    f.torsoW, f.torsoD, f.armW, f.legW = 0.52, 0.38, 0.16, 0.19
    f.headD = 0.5
    f.eyes = False
    hd, hc = f.headD, f.headC
    f.add("head",
          mesh("Visor", "Sphere", "Visor", [0, hc + 0.01, hd * 0.2], [hd * 0.8, hd * 0.6, hd * 0.66]),
          mesh("Collar", "Cylinder", "SpaceOrange", [0, 0.03, 0], [hd * 0.8, 0.05, hd * 0.8]),
          mesh("Antenna", "Cylinder", "Silver", [0.16, hc + 0.28, -0.06], [0.02, 0.1, 0.02]),
          mesh("AntennaTip", "Sphere", "SpaceLight", [0.16, hc + 0.39, -0.06], [0.06, 0.06, 0.06]))
    f.add("torso",
          mesh("Pack", "Box", "SpaceWhite", [0, 0.22, -0.26], [0.44, 0.46, 0.2]),
          mesh("PackLight1", "Sphere", "SpaceLight", [-0.1, 0.34, -0.37], [0.06, 0.06, 0.03]),
          mesh("PackLight2", "Sphere", "SpaceLight", [0.1, 0.34, -0.37], [0.06, 0.06, 0.03]),
          mesh("ChestPanel", "Box", "SpaceOrange", [0, 0.22, 0.18], [0.22, 0.14, 0.04]),
          mesh("PanelLight", "Sphere", "SpaceLight", [0.06, 0.22, 0.205], [0.04, 0.04, 0.02]))
    for key, sx in (("larm", -1), ("rarm", 1)):
        f.add(key, mesh("ShoulderRing", "Cylinder", "SpaceOrange", [0, -0.04, 0], [0.22, 0.04, 0.22]))
    for key in ("lleg", "rleg"):
        f.add(key, mesh("KneeRing", "Cylinder", "SpaceOrange", [0, -0.16, 0], [0.22, 0.03, 0.22]))

    # 14 Alien: glowing green skin, huge egg head, black almond eyes, antennae, silver armour.
    f = fig("Alien")
    f.skin, f.shirt, f.pants, f.shoe, f.hand = "AlienSkin", "Silver", "Silver", "Silver", "AlienSkin"
    f.sleeve = "AlienSkin"
    f.headD = 0.54
    f.headScale = (0.95, 1.2, 0.95)
    f.torsoW, f.torsoD, f.armW, f.legW = 0.44, 0.32, 0.12, 0.15
    f.eyes = False
    hd, hc = f.headD, f.headC
    f.add("head",
          mesh("EyeL", "Sphere", "AlienEye", [-0.11, hc, hd * 0.4], [0.16, 0.1, 0.08], rot=[0, 0, -30]),
          mesh("EyeR", "Sphere", "AlienEye", [0.11, hc, hd * 0.4], [0.16, 0.1, 0.08], rot=[0, 0, 30]),
          mesh("AntennaL", "Cylinder", "AlienSkin", [-0.12, hc + 0.36, 0], [0.025, 0.12, 0.025], rot=[0, 0, 25]),
          mesh("AntennaR", "Cylinder", "AlienSkin", [0.12, hc + 0.36, 0], [0.025, 0.12, 0.025], rot=[0, 0, -25]),
          mesh("GlowL", "Sphere", "AlienGlow", [-0.18, hc + 0.47, 0], [0.09, 0.09, 0.09]),
          mesh("GlowR", "Sphere", "AlienGlow", [0.18, hc + 0.47, 0], [0.09, 0.09, 0.09]))
    f.add("torso",
          mesh("Core", "Sphere", "Core", [0, 0.24, 0.15], [0.14, 0.14, 0.06]),
          mesh("FinL", "Cone", "Silver", [-0.2, 0.42, -0.02], [0.14, 0.24, 0.1], rot=[0, 0, 35]),
          mesh("FinR", "Cone", "Silver", [0.2, 0.42, -0.02], [0.14, 0.24, 0.1], rot=[0, 0, -35]),
          mesh("Halo", "Cylinder", "AlienGlow", [0, 0.0, 0], [0.5, 0.015, 0.36]))
    return figs


def weapons():
    w = {}

    def muzzle(z, y=0.0):
        return node("Muzzle", pos=[0, y, z])

    w["Pistol"] = node("Pistol", scale=[1.6, 1.6, 1.6], children=[
        mesh("Grip", "Box", "Gunmetal", [0, -0.04, -0.01], [0.045, 0.12, 0.06], rot=[-12, 0, 0]),
        mesh("Slide", "Box", "Yellow", [0, 0.035, 0.07], [0.055, 0.06, 0.22]),
        mesh("Barrel", "Cylinder", "Gunmetal", [0, 0.035, 0.19], [0.035, 0.02, 0.035], rot=[90, 0, 0]),
        muzzle(0.21, 0.035)])
    w["Uzi"] = node("Uzi", scale=[1.45, 1.45, 1.45], children=[
        mesh("Body", "Box", "Gunmetal", [0, 0.04, 0.06], [0.08, 0.1, 0.26]),
        mesh("Magazine", "Box", "GunLight", [0, -0.07, 0.02], [0.045, 0.16, 0.05]),
        mesh("Barrel", "Cylinder", "GunLight", [0, 0.05, 0.22], [0.035, 0.05, 0.035], rot=[90, 0, 0]),
        mesh("Sight", "Box", "Orange", [0, 0.1, 0.1], [0.02, 0.03, 0.06]),
        muzzle(0.28, 0.05)])
    w["Shotgun"] = node("Shotgun", scale=[1.2, 1.2, 1.2], children=[
        mesh("Barrel", "Cylinder", "Gunmetal", [0, 0.05, 0.3], [0.05, 0.26, 0.05], rot=[90, 0, 0]),
        mesh("Tube", "Cylinder", "GunLight", [0, 0.01, 0.27], [0.045, 0.2, 0.045], rot=[90, 0, 0]),
        mesh("Pump", "Cylinder", "Wood", [0, 0.015, 0.3], [0.07, 0.07, 0.07], rot=[90, 0, 0]),
        mesh("Receiver", "Box", "Gunmetal", [0, 0.04, 0.0], [0.07, 0.1, 0.16]),
        mesh("Stock", "Box", "Wood", [0, 0.0, -0.2], [0.06, 0.11, 0.28], rot=[8, 0, 0]),
        muzzle(0.57, 0.05)])
    w["Rifle"] = node("Rifle", scale=[1.15, 1.15, 1.15], children=[
        mesh("Receiver", "Box", "Gunmetal", [0, 0.05, 0.08], [0.07, 0.11, 0.34]),
        mesh("Barrel", "Cylinder", "Gunmetal", [0, 0.06, 0.38], [0.035, 0.16, 0.035], rot=[90, 0, 0]),
        mesh("Handguard", "Box", "OliveDark", [0, 0.05, 0.3], [0.075, 0.08, 0.18]),
        mesh("Magazine", "Box", "GunLight", [0, -0.06, 0.13], [0.05, 0.16, 0.07], rot=[-15, 0, 0]),
        mesh("Stock", "Box", "OliveDark", [0, 0.02, -0.16], [0.06, 0.1, 0.2]),
        mesh("Scope", "Cylinder", "Gunmetal", [0, 0.14, 0.08], [0.045, 0.08, 0.045], rot=[90, 0, 0]),
        mesh("Lens", "Sphere", "Scope", [0, 0.14, 0.165], [0.04, 0.04, 0.015]),
        muzzle(0.55, 0.06)])
    w["Crossbow"] = node("Crossbow", scale=[1.1, 1.1, 1.1], children=[
        mesh("Stock", "Box", "Wood", [0, 0.03, 0.1], [0.07, 0.08, 0.56]),
        mesh("LimbL", "Box", "Gunmetal", [-0.14, 0.05, 0.3], [0.3, 0.045, 0.05], rot=[0, -32, 0]),
        mesh("LimbR", "Box", "Gunmetal", [0.14, 0.05, 0.3], [0.3, 0.045, 0.05], rot=[0, 32, 0]),
        mesh("String", "Box", "String", [0, 0.06, 0.22], [0.5, 0.012, 0.012]),
        mesh("Bolt", "Cylinder", "Wood", [0, 0.09, 0.26], [0.02, 0.18, 0.02], rot=[90, 0, 0]),
        mesh("Tip", "Cone", "Bolt", [0, 0.09, 0.46], [0.05, 0.08, 0.05], rot=[90, 0, 0]),
        mesh("Sight", "Sphere", "Scope", [0, 0.1, 0.0], [0.04, 0.04, 0.04]),
        muzzle(0.5, 0.09)])
    return w


def states():
    s = []
    for wname in WEAPONS:
        s.append((wname + " Idle", 2.4, True, False))
        s.append((wname + " Run", 0.6, True, True))
        s.append((wname + " Shot", 0.3, True, False))
    s += [("JumpAir_NoWeapon_Anim", 0.9, True, False), ("DashBWD_NoWeapon_Anim", 0.45, True, True),
          ("Sweep Fall", 1.6, False, False), ("Rejected", 2.6, True, False), ("Chicken Dance", 3.2, True, False),
          ("Ymca Dance", 3.2, True, False), ("Samba Dancing", 1.6, True, False)]
    return s


def controller():
    def state(name, length, loop, speed):
        st = {"clip": {"name": name, "length": length, "looping": loop}}
        if speed:
            st["speedParameter"] = "speed"
        return st
    base = [state(*x) for x in states()]
    upper = [state(n, l, lp, False) for (n, l, lp, _) in states() if n.split(" ")[0] in WEAPONS and
             (n.endswith(" Idle") or n.endswith(" Shot"))]
    return {"type": "Engine.AnimatorController",
            "parameters": [{"name": "speed", "type": "Float", "defaultValue": 1}],
            "layers": [{"name": "Base", "defaultState": "Pistol Idle", "states": base},
                       {"name": "UpperBody", "weight": 0, "defaultState": "Pistol Idle", "states": upper}]}


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as fh:
        fh.write(dump(data) + "\n")


def dump(data, indent=0):
    """JSON with short leaf objects on one line, as the other assets are written."""
    flat = json.dumps(data)
    if len(flat) + indent <= 110:
        return flat
    pad = " " * (indent + 2)
    if isinstance(data, dict):
        items = [pad + json.dumps(k) + ": " + dump(v, indent + 2) for k, v in data.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if isinstance(data, list):
        items = [pad + dump(v, indent + 2) for v in data]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    return flat


def hero_template(figs):
    bodies = [{"template": "templates/heroes/%s.template.json" % f.name, "name": f.name,
               "active": f.name == "Male"} for f in figs]
    guns = [{"template": "templates/weapons/%s.template.json" % w, "name": w, "active": w == "Pistol"}
            for w in WEAPONS]
    parts = {f.name: {"BodyModel": {"object": "Bodies/" + f.name},
                      "HeadModel": {"object": "Bodies/%s/Body/Torso/Head/HeadModel" % f.name}} for f in figs}
    links = {w: {"WeaponModel1": {"object": "Weapons/" + w}, "BulletOrigin": {"object": "Weapons/%s/Muzzle" % w}}
             for w in WEAPONS}
    return {"name": "Hero", "components": [
        {"type": "Engine.Animator", "controller": "animations/Hero.controller.json"},
        {"type": "Engine.PoseRig", "heldName": "Weapons", "legsTurn": {"object": "LegsTurn"},
         "torsoTurn": {"object": "TorsoTurn"}},
        {"type": "HeroPartsLinksContainer", "HeroPartLinks": parts, "WeaponLinks": links}],
        "children": [{"name": "Bodies", "children": bodies}, {"name": "Weapons", "children": guns},
                     {"name": "LegsTurn"}, {"name": "TorsoTurn"}]}


def scene_common(camera_pos, camera_rot, fov=30, silhouette=False):
    objs = []
    if silhouette:
        objs.append({"name": "Main Camera", "position": camera_pos, "rotation": camera_rot, "components": [
            {"type": "Engine.Camera", "main": True, "fieldOfView": fov, "farClipPlane": 200,
             "clearFlags": "SolidColor", "backgroundColor": "#ffffff"}]})
        objs.append({"name": "Look", "components": [
            {"type": "Engine.RenderSettings", "fog": False, "ambientLight": "#000000"}]})
        return objs
    objs.append({"name": "Main Camera", "position": camera_pos, "rotation": camera_rot, "components": [
        {"type": "Engine.Camera", "main": True, "fieldOfView": fov, "farClipPlane": 200, "clearFlags": "Skybox"}]})
    objs.append({"name": "Sun", "rotation": [50, 150, 0],
                 "components": [{"type": "Engine.Light", "color": "#fff4e0", "intensity": 1.0}]})
    objs.append({"name": "Look", "components": [
        {"type": "Engine.RenderSettings", "fog": True, "fogColor": "#b9d3e6", "fogMode": "Linear",
         "fogStart": 20, "fogEnd": 70, "skyMaterial": "materials/Sky.json", "ambientLight": "#6a7282"}]})
    objs.append({"name": "Ground", "scale": [6, 1, 4], "components": [
        {"type": "Engine.MeshRenderer", "primitive": "Plane", "material": "materials/Ground.json"}]})
    return objs


def showcase(path, level, state="", t=0.0):
    c = {"type": "Tarnwick.Components.HeroShowcase",
         "Links": {"object": path, "component": "HeroPartsLinksContainer"},
         "Anim": {"object": path, "component": "Engine.Animator"},
         "Progression": "configs/HeroProgressionConfig.json", "Level": level}
    if state:
        c["State"] = state
    if t:
        c["NormalizedTime"] = t
    return c


def row_scene(cells, root, spacing, camera_pos, camera_rot, fov, yaw=165, silhouette=False):
    """Heroes side by side: cells are (level, state, normalized time)."""
    n = len(cells)
    objs = scene_common(camera_pos, camera_rot, fov=fov, silhouette=silhouette)
    heroes, dress = [], []
    for i, (level, state, t) in enumerate(cells):
        x = (i - (n - 1) / 2) * spacing
        name = "%02d %s" % (i, state or ORDER[level])
        heroes.append({"template": "templates/Hero.template.json", "name": name,
                       "position": [round(x, 3), 0, 0], "rotation": [0, yaw, 0]})
        dress.append(showcase(root + "/" + name, level, state, t))
    objs.append({"name": root, "children": heroes})
    objs.append({"name": "Dressing", "components": dress})
    return {"objects": objs}


def lineup_scene(silhouette=False):
    cells = [(i, "", round(0.13 * i, 2)) for i in range(len(ORDER))]
    if silhouette:
        return row_scene(cells, "Lineup", 1.1, [0, 0.75, -34], [0, 0, 0], 30, yaw=145, silhouette=True)
    return row_scene(cells, "Lineup", 1.1, [0, 1.75, -13.6], [4, 0, 0], 40)


WEAPON_LEVEL = {"Pistol": 0, "Uzi": 3, "Shotgun": 6, "Rifle": 10, "Crossbow": 13}


def states_scene():
    cells = []
    for w in WEAPONS:
        for st, t in (("Idle", 0.3), ("Run", 0.3), ("Shot", 0.05)):
            cells.append((WEAPON_LEVEL[w], w + " " + st, t))
    return row_scene(cells, "States", 1.1, [0, 1.75, -13.6], [4, 0, 0], 40, yaw=125)


def special_scene():
    cells = [(1, "JumpAir_NoWeapon_Anim", 0.3), (2, "DashBWD_NoWeapon_Anim", 0.3), (9, "Rifle Idle", 0.3),
             (11, "Sweep Fall", 1.0), (8, "Rejected", 0.25), (5, "Chicken Dance", 0.15),
             (4, "Ymca Dance", 0.1), (7, "Samba Dancing", 0.25)]
    return row_scene(cells, "States", 1.3, [0, 1.5, -8.6], [5, 0, 0], 40, yaw=160)


def main():
    for name, (color, emission) in PALETTE.items():
        m = {"type": "Engine.Material", "shader": "Lit", "color": color}
        if emission:
            m["emission"] = emission
        write("materials/heroes/%s.json" % name, m)
    figs = design()
    for f in figs:
        write("templates/heroes/%s.template.json" % f.name, f.build())
    for name, w in weapons().items():
        write("templates/weapons/%s.template.json" % name, w)
    write("animations/Hero.controller.json", controller())
    write("templates/Hero.template.json", hero_template(figs))
    write("scenes/Heroes.scene.json", lineup_scene())
    write("scenes/HeroesSilhouette.scene.json", lineup_scene(silhouette=True))
    write("scenes/HeroesStates.scene.json", states_scene())
    write("scenes/HeroesSpecialStates.scene.json", special_scene())


if __name__ == "__main__":
    main()
