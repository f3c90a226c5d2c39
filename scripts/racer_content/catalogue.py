# Writing generated content: JSON in the layout of the hand-written templates, and catalogue entries
# appended without disturbing the lines already there.
import json
import os

MOVED = "Assets/Game/Resources_moved/"


def dumps(value, indent=0):
    """JSON with one node or component per line group; short objects and lists stay on one line."""
    flat = json.dumps(value, ensure_ascii=False)
    if len(flat) + indent <= 110 or not isinstance(value, (dict, list)):
        return flat
    pad = " " * (indent + 1)
    if isinstance(value, list):
        return "[" + (",\n" + pad).join(dumps(v, indent + 1) for v in value) + "]"
    parts = [json.dumps(k, ensure_ascii=False) + ": " + dumps(v, indent + 3 + len(json.dumps(k, ensure_ascii=False)))
             for k, v in value.items()]
    return "{" + (",\n" + pad).join(parts) + "}"


def write_json(path, document):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(dumps(document) + "\n")


def catalogue_entry(address, path, kind, labels=None):
    entry = {"address": address, "path": path, "kind": kind}
    if labels:
        entry["labels"] = labels
    return entry


def template_entry(resource, labels=None):
    return catalogue_entry(MOVED + resource + ".prefab", "resources/" + resource + ".json", "template", labels)


def add_to_catalogue(assets, entries):
    """Appends entries whose address the catalogue lacks, one line each, leaving every other line alone."""
    path = os.path.join(assets, "catalog.json")
    with open(path, encoding="utf-8") as f:
        lines = f.read().rstrip("\n").split("\n")
    known = {item["address"] for item in json.loads("\n".join(lines))}
    fresh = [e for e in entries if e["address"] not in known]
    if not fresh:
        return
    assert lines[-1] == "]"
    body = lines[:-1]
    body[-1] = body[-1].rstrip(",") + ","
    body += [json.dumps(e, ensure_ascii=False) + "," for e in fresh]
    body[-1] = body[-1].rstrip(",")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(body + ["]"]) + "\n")
