#!/usr/bin/env python3
"""Writes the item templates (assets/Resources/Items/Good/*.json and Items/Bad/*.json) from the
table below and the model bounds that tools/make_models.py wrote.

    python3 tools/make_item_templates.py

Each item is a GarageItem with its cost, a MeshRenderer showing its model and a box collider
around the model. Across, the box is a little wider and deeper than the model so that small items
are easy to tap; upright it spans the model from its foot to its top exactly, because items stand
on the floor and on one another by their colliders: a box that reached below an item's foot or
above its top would pass into the floor or into whatever stands on the item. An item
costing more than 100 is a find (Good), one costing 100 or less is junk (Bad). The catalogue
lists the good items sorted by path, and a fresh player's limited offer names the first of them,
so the folder's first file is a find a player notices.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "assets")

ITEMS = {
    # junk
    "CardboardBox": 10, "RustyBucket": 15, "GardenHose": 20, "OldTyre": 25, "PaintCans": 30,
    "BrokenChair": 40, "VinylRecord": 45, "DeskLamp": 60, "Toolbox": 90, "WoodenCrate": 100,
    # finds
    "Bicycle": 180, "Television": 220, "VintageRadio": 280, "RecordPlayer": 300,
    "ElectricGuitar": 350, "JewelleryBox": 400, "AntiqueVase": 500, "OilPainting": 650,
    "GoldTrophy": 750, "ArcadeCabinet": 900, "Safe": 1200,
}
MIN_SIZE = 0.3  # metres: the smallest side across, so a flat record can still be tapped
MARGIN = 1.1


def main():
    with open(os.path.join(ASSETS, "Models", "bounds.json")) as f:
        bounds = json.load(f)
    for folder in ("Good", "Bad"):
        path = os.path.join(ASSETS, "Resources", "Items", folder)
        os.makedirs(path, exist_ok=True)
        for old in os.listdir(path):
            if old.endswith(".json"):
                os.remove(os.path.join(path, old))
    for name, cost in sorted(ITEMS.items()):
        lo, hi = bounds[name]["min"], bounds[name]["max"]
        center = [round((a + b) / 2, 3) for a, b in zip(lo, hi)]
        size = [round(max(MIN_SIZE, (b - a) * MARGIN), 3) for a, b in zip(lo, hi)]
        center[1], size[1] = round((lo[1] + hi[1]) / 2, 4), round(hi[1] - lo[1], 4)
        template = {"template": {"name": name, "components": [
            {"type": "GarageItem", "fields": {"_cost": cost}},
            {"type": "MeshRenderer", "fields": {"model": f"Models/{name}.obj", "castShadow": True}},
            {"type": "BoxCollider", "fields": {"center": center, "size": size}},
        ]}}
        folder = "Good" if cost > 100 else "Bad"
        out = os.path.join(ASSETS, "Resources", "Items", folder, name + ".json")
        with open(out, "w", newline="\n") as f:
            f.write(json.dumps(template, indent=None, separators=(", ", ": ")).replace(
                '"components": [', '"components": [\n  ').replace("}}, {", "}},\n  {") + "\n")
        print("wrote", os.path.relpath(out, ASSETS), cost)


if __name__ == "__main__":
    main()
