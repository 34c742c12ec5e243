#!/usr/bin/env python3
"""Writes the enemy looks: models, materials, controllers, the death puff and the lineup scenes.

Three creatures, one per spawn tier, share a family: hunched (the torso leans forward at rest, the
head tilts back up), no clothes and no weapons, one purple family of skins that darkens with the
tier, bone-pale horns and claws, glowing yellow eyes. They grow with the tier:

    tier 1  Imp    small and quick: a round pot belly, a big head with bat ears, stubby legs, a tail
    tier 2  Ghoul  deeply hunched, spikes down the spine, long arms with claws that hang to the knees
    tier 3  Brute  a barrel chest, a small horned head sunk between the shoulders, huge fists

Each model template is the enemy's view (what turns to face the movement) with two children, of
which exactly one is shown: "Run", the chasing model (Animator on Enemy.controller.json: the lurch
run by default, a hunched idle, a hit flinch on the "Hit" trigger, the tumble death), and "Death",
the same model playing the tumble once (EnemyDeath.controller.json) with a puff of particles. Every
model stays within twelve renderers: a battle holds hundreds of enemies.

Run it from the repository root after changing a look:

    python3 tools/enemies/make_enemies.py

To look at every state and at the silhouettes, write the preview scenes into a copy of the assets
folder (they never go into the repository) and take screenshots from it:

    python3 tools/enemies/make_enemies.py --preview /tmp/assets-copy
    build/release/app/tarnwick --assets-dir /tmp/assets-copy --scene EnemiesStatesA --screenshot s.png

EnemiesStatesA/B show each tier running, idling, flinching (flashing white) and tumbling at two
moments; EnemiesSilhouetteFront/Side are black-on-white; EnemiesCrowd is a battle's view of a crowd.
"""
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "heroes"))
from make_heroes import ROOT, node, dump  # noqa: E402  (the heroes' writer: one JSON style)

TIERS = ["Imp", "Ghoul", "Brute"]

# name -> (colour, emission or None)
PALETTE = {
    "ImpSkin": ("#d9b0ff", None),
    "ImpBelly": ("#ffd9f2", None),
    "GhoulSkin": ("#b88cff", None),
    "BruteSkin": ("#9c70f4", None),
    "BruteBelly": ("#c9a8ff", None),
    "Bone": ("#f4ead8", None),
    "EyeGlow": ("#fff27a", "#ffc21a"),
    "Grin": ("#ffe88a", "#b07a10"),
}

# Animator speed per tier: the imp scurries, the brute stomps.
SPEED = {"Imp": 1.45, "Ghoul": 1.0, "Brute": 0.72}


def mat(name):
    return "materials/enemies/" + name + ".json"


def mesh(name, prim, material, pos, scale, rot=None):
    n = node(name, pos=pos, rot=rot, scale=scale)
    n["components"] = [{"type": "Engine.MeshRenderer", "primitive": prim, "material": mat(material)}]
    return n


def limb(name, pos, rot, pieces):
    return node(name, pos=pos, rot=rot, children=pieces)


def figure(body_y, legs, torso_pos, torso_rot, torso_pieces, arms, head_pos, head_rot, head_pieces,
           body_pieces=()):
    """The rig's hierarchy: Body (hips) > legs, Torso > arms, Head; pieces hang below each part."""
    head = node("Head", pos=head_pos, rot=[head_rot, 0, 0], children=head_pieces)
    torso = node("Torso", pos=torso_pos, rot=[torso_rot, 0, 0], children=torso_pieces + arms + [head])
    return node("Body", pos=[0, body_y, 0], children=list(body_pieces) + legs + [torso])


def eyes(y, z, x, size, slant):
    return [mesh("EyeL", "Sphere", "EyeGlow", [-x, y, z], size, rot=[0, -12, slant]),
            mesh("EyeR", "Sphere", "EyeGlow", [x, y, z], size, rot=[0, 12, -slant])]


def imp():
    skin = "ImpSkin"
    legs = [limb(side + "Leg", [sx * 0.1, 0.0, 0], [0, 0, sx * 6], [
        mesh("Leg", "Capsule", skin, [0, -0.1, 0.02], [0.14, 0.12, 0.15])]) for side, sx in (("Left", -1), ("Right", 1))]
    arms = [limb(side + "Arm", [sx * 0.22, 0.27, 0.02], [-25, 0, sx * 18], [
        mesh("Arm", "Capsule", skin, [0, -0.1, 0], [0.1, 0.12, 0.1])]) for side, sx in (("Left", -1), ("Right", 1))]
    head = [mesh("Skull", "Sphere", skin, [0, 0.17, 0.02], [0.52, 0.44, 0.46]),
            mesh("EarL", "Cone", skin, [-0.24, 0.33, -0.04], [0.15, 0.34, 0.08], rot=[-15, 0, 45]),
            mesh("EarR", "Cone", skin, [0.24, 0.33, -0.04], [0.15, 0.34, 0.08], rot=[-15, 0, -45]),
            mesh("Grin", "Sphere", "Grin", [0, 0.06, 0.22], [0.22, 0.06, 0.05])]
    head += eyes(0.2, 0.2, 0.1, [0.14, 0.1, 0.06], -18)
    torso = [mesh("Belly", "Sphere", "ImpBelly", [0, 0.17, 0.02], [0.46, 0.42, 0.42])]
    tail = [mesh("Tail", "Cone", skin, [0, 0.04, -0.24], [0.08, 0.26, 0.08], rot=[-125, 0, 0])]
    return node("Imp", scale=[0.85, 0.85, 0.85], children=[
        figure(0.22, legs, [0, 0.02, 0], 22, torso, arms, [0, 0.33, 0.03], -22, head, tail)])


def ghoul():
    skin = "GhoulSkin"
    legs = [limb(side + "Leg", [sx * 0.14, -0.02, 0], [0, 0, sx * 9], [
        mesh("Leg", "Capsule", skin, [0, -0.16, 0], [0.15, 0.17, 0.15])]) for side, sx in (("Left", -1), ("Right", 1))]
    arms = [limb(side + "Arm", [sx * 0.28, 0.4, 0.04], [-38, 0, sx * 10], [
        mesh("Arm", "Capsule", skin, [0, -0.25, 0], [0.12, 0.27, 0.12]),
        mesh("Claw", "Cone", "Bone", [0, -0.54, 0.02], [0.15, 0.16, 0.15], rot=[180, 0, 0])])
        for side, sx in (("Left", -1), ("Right", 1))]
    head = [mesh("Skull", "Sphere", skin, [0, 0.1, 0.06], [0.4, 0.34, 0.42])]
    head += eyes(0.13, 0.24, 0.085, [0.11, 0.08, 0.05], -22)
    torso = [mesh("Chest", "Capsule", skin, [0, 0.24, 0], [0.5, 0.3, 0.4]),
             mesh("SpikeUpper", "Cone", "Bone", [0, 0.42, -0.15], [0.14, 0.32, 0.14], rot=[-38, 0, 0]),
             mesh("SpikeLower", "Cone", "Bone", [0, 0.16, -0.2], [0.11, 0.2, 0.11], rot=[-70, 0, 0])]
    return node("Ghoul", scale=[1.2, 1.2, 1.2], children=[
        figure(0.34, legs, [0, 0.02, 0], 42, torso, arms, [0, 0.44, 0.12], -40, head)])


def brute():
    skin = "BruteSkin"
    legs = [limb(side + "Leg", [sx * 0.2, -0.02, 0], [0, 0, sx * 5], [
        mesh("Leg", "Capsule", skin, [0, -0.15, 0], [0.25, 0.18, 0.25])]) for side, sx in (("Left", -1), ("Right", 1))]
    arms = [limb(side + "Arm", [sx * 0.5, 0.52, 0.06], [-30, 0, sx * 12], [
        mesh("Arm", "Capsule", skin, [0, -0.22, 0], [0.26, 0.27, 0.26]),
        mesh("Fist", "Sphere", "BruteBelly", [0, -0.52, 0.03], [0.36, 0.34, 0.36])])
        for side, sx in (("Left", -1), ("Right", 1))]
    head = [mesh("Skull", "Sphere", skin, [0, 0.12, 0.06], [0.38, 0.34, 0.38]),
            mesh("HornL", "Cone", "Bone", [-0.2, 0.27, 0.04], [0.14, 0.36, 0.14], rot=[-25, 0, 55]),
            mesh("HornR", "Cone", "Bone", [0.2, 0.27, 0.04], [0.14, 0.36, 0.14], rot=[-25, 0, -55])]
    head += eyes(0.14, 0.23, 0.08, [0.1, 0.07, 0.05], -24)
    torso = [mesh("Chest", "Sphere", skin, [0, 0.34, 0], [0.92, 0.74, 0.68])]
    return node("Brute", scale=[1.25, 1.25, 1.25], children=[
        figure(0.34, legs, [0, 0.02, 0], 26, torso, arms, [0, 0.62, 0.2], -26, head)])


MODELS = {"Imp": imp, "Ghoul": ghoul, "Brute": brute}


def view(name, model, controller, speed, extra=(), active=True):
    n = node(name, components=[
        {"type": "Engine.Animator", "controller": "animations/" + controller, "speed": speed},
        {"type": "Engine.PoseRig"}], children=[model] + list(extra))
    if not active:
        n["active"] = False
    return n


def enemy_template(tier, run_active=True):
    """The enemy's view: "Run" shown, "Death" hidden (the death switches them)."""
    build = MODELS[tier]
    puff = {"template": "templates/effects/EnemyDeathPuff.template.json", "name": "Puff", "position": [0, 0.4, 0]}
    return node(tier, children=[
        view("Run", build(), "Enemy.controller.json", SPEED[tier], active=run_active),
        view("Death", build(), "EnemyDeath.controller.json", 1.0, extra=[puff], active=not run_active)])


def state(name, length, loop, speed=False):
    st = {"clip": {"name": name, "length": length, "looping": loop}}
    if speed:
        st["speedParameter"] = "speed"
    return st


RUN, IDLE, HIT, DEATH = "Lurch Run", "Hunched Idle", "Hit Flinch", "Tumble Death"


def controller():
    return {"type": "Engine.AnimatorController",
            "parameters": [{"name": "speed", "type": "Float", "defaultValue": 1},
                           {"name": "Hit", "type": "Trigger"}, {"name": "Dead", "type": "Trigger"}],
            "layers": [{"name": "Base", "defaultState": RUN,
                        "states": [state(RUN, 0.6, True, True), state(IDLE, 2.2, True), state(HIT, 0.32, False),
                                   state(DEATH, 1.1, False)],
                        "transitions": [
                            {"to": HIT, "duration": 0.03, "conditions": [{"parameter": "Hit", "mode": "If"}]},
                            {"from": HIT, "to": RUN, "duration": 0.08, "exitTime": 1.0},
                            {"to": DEATH, "duration": 0.05, "conditions": [{"parameter": "Dead", "mode": "If"}]}]}]}


def death_controller():
    return {"type": "Engine.AnimatorController",
            "layers": [{"name": "Base", "defaultState": DEATH, "states": [state(DEATH, 1.1, False)]}]}


def death_puff():
    """A soft puff in the enemies' colours where one drops, and a few bright motes thrown up."""
    return {"name": "EnemyDeathPuff", "components": [
        {"type": "Engine.ParticleSystem", "duration": 0.2, "looping": False, "burstCount": 16, "rateOverTime": 0,
         "startLifetime": [0.7, 1.1], "startSpeed": [0.8, 2.0], "startSize": [0.35, 0.6], "endSizeScale": 2.2,
         "startColor": [0.86, 0.78, 1.0, 0.85], "endColor": [0.7, 0.6, 0.95, 0.0], "gravityModifier": -0.08,
         "shapeRadius": 0.3, "shapeAngle": 85, "simulationSpace": "World", "material": "materials/enemies/Puff.json"}],
        "children": [{"name": "Motes", "components": [
            {"type": "Engine.ParticleSystem", "duration": 0.2, "looping": False, "burstCount": 12,
             "rateOverTime": 0, "startLifetime": [0.5, 0.9], "startSpeed": [2.0, 3.6], "startSize": [0.08, 0.14],
             "endSizeScale": 0.3, "startColor": "#fff27a", "endColor": [1.0, 0.6, 0.9, 0.0],
             "gravityModifier": 0.5, "shapeRadius": 0.2, "shapeAngle": 50, "simulationSpace": "World",
             "material": "materials/enemies/Puff.json"}]}]}


def write_puff_texture(path, size=64):
    """A soft white dot (alpha falling off smoothly to the rim): the puff's particles are round."""
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            d = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / (size / 2)
            t = max(0.0, min(1.0, (1.0 - d) / 0.6))
            row += bytes([255, 255, 255, int(round(255 * t * t * (3 - 2 * t)))])
        rows.append(bytes(row))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as fh:
        fh.write(png)


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as fh:
        fh.write(dump(data) + "\n")


def scene_common(silhouette):
    if silhouette:
        return [{"name": "Main Camera", "position": [0, 0.7, -14], "rotation": [0, 0, 0], "components": [
            {"type": "Engine.Camera", "main": True, "fieldOfView": 30, "farClipPlane": 200,
             "clearFlags": "SolidColor", "backgroundColor": "#ffffff"}]},
            {"name": "Look", "components": [{"type": "Engine.RenderSettings", "fog": False,
                                             "ambientLight": "#000000"}]}]
    return [
        {"name": "Main Camera", "position": [0.2, 2.6, -7.6], "rotation": [14, 0, 0], "components": [
            {"type": "Engine.Camera", "main": True, "fieldOfView": 40, "farClipPlane": 200, "clearFlags": "Skybox"}]},
        {"name": "Sun", "rotation": [50, 150, 0],
         "components": [{"type": "Engine.Light", "color": "#fff4e0", "intensity": 1.0}]},
        {"name": "Look", "components": [
            {"type": "Engine.RenderSettings", "fog": True, "fogColor": "#b9d3e6", "fogMode": "Linear",
             "fogStart": 20, "fogEnd": 70, "skyMaterial": "materials/Sky.json", "ambientLight": "#6a7282"}]},
        {"name": "Ground", "scale": [6, 1, 4], "components": [
            {"type": "Engine.MeshRenderer", "primitive": "Plane", "material": "materials/Ground.json"}]}]


def hero(x, yaw, silhouette):
    objs = [{"template": "templates/Hero.template.json", "name": "Hero", "position": [x, 0, 0],
             "rotation": [0, yaw, 0]}]
    dress = {"type": "Tarnwick.Components.HeroShowcase",
             "Links": {"object": "Lineup/Hero", "component": "HeroPartsLinksContainer"},
             "Anim": {"object": "Lineup/Hero", "component": "Engine.Animator"},
             "Progression": "configs/HeroProgressionConfig.json", "Level": 0, "State": "Idle"}
    return objs, dress


def lineup(silhouette=False, yaw=160):
    """The three tiers chasing, a ghoul dying and the starter hero for scale."""
    objs = scene_common(silhouette)
    row = []
    xs = [-2.7, -1.4, 0.4, 2.45]
    for x, tier in zip(xs[:3], TIERS):
        row.append({"template": "templates/enemies/%s.template.json" % tier, "name": tier,
                    "position": [x, 0, 0], "rotation": [0, yaw, 0]})
    # A dying enemy: its view with "Death" shown, as the death leaves it.
    dying = enemy_template("Ghoul", run_active=False)
    dying["name"] = "Dying Ghoul"
    dying["position"] = [xs[3], 0, 0.3]
    dying["rotation"] = [0, 200, 0]
    row.append(dying)
    heroes, dress = hero(3.55, yaw + 35 if not silhouette else yaw, silhouette)
    objs.append({"name": "Lineup", "children": row + heroes})
    objs.append({"name": "Dressing", "components": [dress]})
    return {"objects": objs}


def preview_controller(name, length, loop):
    return {"type": "Engine.AnimatorController",
            "layers": [{"name": "Base", "defaultState": name, "states": [state(name, length, loop)]}]}


PREVIEW_STATES = [(RUN, 0.6, True), (IDLE, 2.2, True), (HIT, 0.32, False), (DEATH, 1.1, False)]


def states_scene(times, silhouette=False):
    """Every tier in every state, posed at the given normalized times after one second."""
    objs = scene_common(silhouette)
    cam = objs[0]
    cam["position"], cam["rotation"] = ([0, 1.2, -22], [2, 0, 0]) if silhouette else ([0, 4.6, -8.2], [24, 0, 0])
    row = []
    for r, tier in enumerate(TIERS):
        for c, ((name, length, loop), t) in enumerate(zip(PREVIEW_STATES, times)):
            model = MODELS[tier]()
            ctl = "Preview%d.controller.json" % c
            v = view("%s %s" % (tier, name), model, ctl, round(t * length, 4))
            v["position"] = [round((c - 1.5) * 2.0, 3), 0, round(r * 2.2 - 1.0, 3)]
            v["rotation"] = [0, 160 if silhouette else 150, 0]
            row.append(v)
    objs.append({"name": "States", "children": row})
    return {"objects": objs}


def crowd_scene():
    """A battle's view: a crowd of all tiers chasing towards a hero, seen from behind and above him."""
    import random
    rnd = random.Random(7)
    objs = scene_common(False)
    cam = objs[0]
    cam["position"], cam["rotation"] = [0, 9.5, -7.5], [48, 0, 0]
    crowd = []
    for i in range(40):
        tier = TIERS[0 if i % 5 < 3 else (1 if i % 5 == 3 else 2)]
        crowd.append({"template": "templates/enemies/%s.template.json" % tier, "name": "%s %d" % (tier, i),
                      "position": [round(rnd.uniform(-4, 4), 2), 0, round(rnd.uniform(2.5, 9), 2)],
                      "rotation": [0, round(180 + rnd.uniform(-25, 25), 1), 0]})
    heroes, dress = hero(0, 0, False)
    heroes[0]["position"] = [0, 0, -1]
    objs.append({"name": "Lineup", "children": crowd + heroes})
    objs.append({"name": "Dressing", "components": [dress]})
    return {"objects": objs}


def preview(folder):
    """Writes preview scenes into a copy of the assets folder (never into the repository)."""
    global ROOT
    ROOT = folder
    for c, (name, length, loop) in enumerate(PREVIEW_STATES):
        write("animations/Preview%d.controller.json" % c, preview_controller(name, length, loop))
    write("scenes/EnemiesCrowd.scene.json", crowd_scene())
    write("scenes/EnemiesSilhouetteSide.scene.json", lineup(silhouette=True, yaw=90))
    write("scenes/EnemiesSilhouetteFront.scene.json", lineup(silhouette=True, yaw=180))
    for key, times in (("A", [0.3, 0.3, 0.15, 0.3]), ("B", [0.75, 0.7, 0.5, 1.0])):
        write("scenes/EnemiesStates%s.scene.json" % key, states_scene(times))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--preview":
        preview(sys.argv[2])
        return
    for name, (color, emission) in PALETTE.items():
        m = {"type": "Engine.Material", "shader": "Lit", "color": color}
        if emission:
            m["emission"] = emission
        write("materials/enemies/%s.json" % name, m)
    write_puff_texture("textures/EnemyPuff.png")
    write("materials/enemies/Puff.json", {"type": "Engine.Material", "shader": "Particle", "color": "#ffffff",
                                          "transparent": True, "properties": {"_MainTex": "textures/EnemyPuff.png"}})
    write("templates/effects/EnemyDeathPuff.template.json", death_puff())
    write("animations/Enemy.controller.json", controller())
    write("animations/EnemyDeath.controller.json", death_controller())
    for tier in TIERS:
        write("templates/enemies/%s.template.json" % tier, enemy_template(tier))
    write("scenes/Enemies.scene.json", lineup())


if __name__ == "__main__":
    main()
