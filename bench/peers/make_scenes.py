#!/usr/bin/env python3
"""Writes the Glimwise side of the peer workloads into a content folder (argument 1).

Each scene matches its peer project in ../shared/peers/: 1,000 objects on a 40-wide grid
25 px apart (0.25 units at 100 px a unit), each with a 0.2 x 0.2 box collider (the peer's
20 x 20 rectangle) and a child that does the per-frame work, placed from one template as the
peer adds one script to each:
  Peer1kCount   a behaviour whose per-frame step adds one to a counter
  Peer1kRotate  an animation that turns the child a full turn a second, looping
"""
import json
import os
import sys

COUNT = 1000
COLUMNS = 40
SPACING = 0.25
BOX = 0.2


def item_template(child_components):
    """One area and its scripted child, as a designer repeats an object: a template."""
    return {"objects": [
        {"id": "area", "name": "Area",
         "components": [{"type": "BoxCollider2D", "size": [BOX, BOX]}]},
        {"id": "item", "name": "Item", "parent": "area", "components": child_components},
    ]}


def grid_scene(template):
    objects = [{"id": "root", "name": "Main"}]
    for i in range(COUNT):
        x = i % COLUMNS * SPACING
        y = i // COLUMNS * SPACING
        objects.append({
            "id": f"a{i}", "template": f"templates/{template}.json", "parent": "root",
            "transform": {"position": [x, y, 0]},
        })
    return {"objects": objects}


TURN = {
    "type": "AnimationController",
    "states": [{
        "name": "Turn", "length": 1, "loop": True,
        "tracks": [{
            "property": "localEulerAngles",
            "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 360]}],
        }],
    }],
}

TEMPLATES = {
    "PeerCountItem": item_template([{"type": "PeerCounter"}]),
    "PeerTurnItem": item_template([TURN]),
}

SCENES = {
    "Peer1kCount": grid_scene("PeerCountItem"),
    "Peer1kRotate": grid_scene("PeerTurnItem"),
}


def main():
    out = sys.argv[1]
    os.makedirs(os.path.join(out, "scenes"), exist_ok=True)
    os.makedirs(os.path.join(out, "templates"), exist_ok=True)
    for name, template in TEMPLATES.items():
        with open(os.path.join(out, "templates", name + ".json"), "w") as f:
            json.dump(template, f, indent=1)
    with open(os.path.join(out, "scenes.json"), "w") as f:
        json.dump({"scenes": list(SCENES)}, f)
    for name, scene in SCENES.items():
        with open(os.path.join(out, "scenes", name + ".json"), "w") as f:
            json.dump(scene, f, separators=(",", ":"))  # generated: no layout to read


if __name__ == "__main__":
    main()
