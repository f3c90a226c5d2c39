# Table rows of the vehicles and weapons, written into the readable table sources
# (assets/authoring/tables), in the layout those files already use.
import collections
import json
import math
import os

from . import items

STAMP = {"motor": ("tire", 10), "kart": ("tire_wide", 14), "horse": ("hoof", 12), "slide": ("ski", 12),
         "plane": ("shadow", 16)}
TRACE = {"motor": "Effect/TireTrace/tire_trace", "kart": "Effect/TireTrace/tire_trace",
         "slide": "Effect/TireTrace/ski_trace", "horse": "", "plane": ""}
TRAIL = {"motor": "trail_wheel", "kart": "trail_wheel", "slide": "trail_snow", "plane": "trail_jet", "horse": ""}
YAW = {"motor": 30.0, "kart": 20.0, "horse": 25.0, "slide": 30.0, "plane": 35.0}
TORQUE = {"motor": 2000.0, "kart": 2200.0, "horse": 2000.0, "slide": 2200.0, "plane": 2000.0}

LEVELS = {1: 5, 2: 6, 3: 7, 4: 8}
COSTS = {1: [300, 480, 770, 1230, 1970, 3150, 5040],
         2: [300, 480, 770, 1230, 1970, 3150, 5040],
         3: [600, 960, 1540, 2460, 3940, 6300, 10000],
         4: [600, 960, 1540, 2460, 3940, 6300, 10000]}
MOTOR_BASE = {1: (220, 300, 500.0), 2: (310, 380, 530.0), 3: (400, 460, 560.0), 4: (490, 540, 590.0)}

# Trace cells given by a short name, and the resource path the trace is loaded from.
OLD_TRACES = {"tire_trace": "Effect/TireTrace/tire_trace", "ski_trace": "Effect/TireTrace/ski_trace"}


def read(folder, name):
    with open(os.path.join(folder, name + ".json"), encoding="utf-8") as f:
        return json.load(f, object_pairs_hook=collections.OrderedDict)


def write_rows(folder, name, rows):
    lines = ["["]
    for i, row in enumerate(rows):
        lines.append("  {")
        pairs = list(row.items())
        for j, (key, value) in enumerate(pairs):
            lines.append("    " + json.dumps(key) + ": " + json.dumps(value, ensure_ascii=False) +
                         ("," if j < len(pairs) - 1 else ""))
        lines.append("  }" + ("," if i < len(rows) - 1 else ""))
    lines.append("]")
    with open(os.path.join(folder, name + ".json"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def round_tens(value):
    return int(math.floor(value / 10.0 + 0.5)) * 10


def f(value, digits=3):
    return float(round(value, digits))


def name_key(key):
    return "@3" + key


def motor_row(v):
    brush, size = STAMP[v["type"]]
    count = LEVELS[v["quality"]]
    return collections.OrderedDict([
        ("key", v["key"]), ("prefabPath", "Entities/Motorcycle/" + v["slug"]), ("type", v["type"]),
        ("stampBrush", brush), ("stampSize", size), ("animatorPath", "Animators/Rider/rider_" + v["type"]),
        ("playerSkin", ""), ("playerSkinTexture", str(1001 + int(v["key"]) % 3)),
        ("needHat", v["type"] != "horse"), ("thumbnail", "thumb_" + v["slug"]), ("icon", "motor_" + v["slug"]),
        ("name", name_key(v["key"])), ("quality", str(v["quality"])), ("accelerateEffect", v["accelerate"]),
        ("tireTrace", TRACE[v["type"]]), ("trailEffect", TRAIL[v["type"]]), ("capacity", v["capacity"]),
        ("activityGet", v["activity"]), ("unlockLevel", v["unlock"]), ("iapDiscount", 1.0), ("getIAPIndex", -1),
        ("getGemPrice", v["gems"]), ("getAdsTimes", v["ads"]),
        ("attribute", ["m%s_%d" % (v["key"], i + 1) for i in range(count)]),
    ])


def motor_levels(v):
    q = v["quality"]
    ref, hp, rpm = MOTOR_BASE[q]
    torque = TORQUE[v["type"]] * (1 + 0.03 * (q - 1))
    cap = v["capacity"]
    rows = []
    count = LEVELS[q]
    for i in range(count):
        last = i == count - 1
        level_torque = torque * (1 + 0.04 * i)
        level_rpm = rpm * (1 + 0.03 * i)
        rows.append(collections.OrderedDict([
            ("key", "m%s_%d" % (v["key"], i + 1)), ("motorlevel", i + 1), ("refValue", round(ref * (1 + 0.12 * i))),
            ("upgradeCoinCost", 0 if last else COSTS[q][i]),
            ("features_feverDuration", f(1.5 + 0.25 * i) if cap == "fever" else 0.0),
            ("features_accDuration", f(2.0 + 0.3 * i) if cap == "acc" else 0.0),
            ("features_luckyCoinUp", f(0.1 + 0.03 * i) if cap == "lucky" else 0.0),
            ("features_luckyMiss", f(0.05 + 0.02 * i) if cap == "lucky" else 0.0),
            ("features_reboundProbability", f(0.15 + 0.03 * i) if cap == "rebound" else 0.0),
            ("features_reboundEffect", f(0.3 + 0.05 * i) if cap == "rebound" else 0.0),
            ("maxHP", round_tens(hp + hp * 0.1167 * i)),
            ("mcf_max_motorTorque", f(round(level_torque), 1)), ("mcf_max_rpm", f(round(level_rpm), 1)),
            ("mcf_accelerate_max_motorTorque", f(round(2 * level_torque), 1)),
            ("mcf_accelerate_max_rpm", f(round(2 * level_rpm), 1)),
            ("mcf_accelerate_duration", f(3.0 + 0.1 * i)), ("mcf_accelerate_sprintForce", f(8.0 + 0.25 * i)),
            ("mcf_jump_sprintForce", 8.0), ("mcf_bullet_time_velocity", 36.0),
            ("mcf_idle_drive_rpm", f(100.0 + 5 * i)), ("mcf_max_brakeTorque", 2500.0),
            ("mcf_max_yaw_angle", YAW[v["type"]]), ("mcf_yaw_sensitivity", 8.0), ("mcf_horizontal_sensitivity", 0.15),
        ]))
    return rows


def weapon_row(w):
    s = w["stats"]
    stick = w["type"] == "stick"
    single = s["single_hand"] if s["single_hand"] is not None else not w["multi"]
    return collections.OrderedDict([
        ("key", w["key"]), ("name", name_key(w["key"])), ("quality", str(w["quality"])),
        ("activityGet", w["activity"]), ("unlockLevel", w["unlock"]), ("iapDiscount", 1.0), ("getIAPIndex", -1),
        ("getGemPrice", w["gems"]), ("getAdsTimes", w["ads"]), ("prefabPath", "Entities/Weapon/" + w["slug"]),
        ("icon", "weapon_" + w["slug"]), ("sound", s["sound"]), ("motion", s["motions"]), ("type", w["type"]),
        ("attackMultipleTargets", w["multi"]), ("attackBufferTime", s["buffer"]), ("attackEffect", s["attack"]),
        ("hitEffect", s["hit"]), ("hitEffectToHead", stick), ("singleHand", single),
        ("attribute", ["w%s_%d" % (w["key"], i + 1) for i in range(LEVELS[w["quality"]])]),
        ("features", w["feature"]),
    ])


def weapon_levels(w):
    s = w["stats"]
    q = w["quality"]
    feature = w["feature"]
    ref = 3.0 * s["atk"] * s["times"] / s["interval"]
    rows = []
    count = LEVELS[q]
    for i in range(count):
        last = i == count - 1
        rows.append(collections.OrderedDict([
            ("key", "w%s_%d" % (w["key"], i + 1)), ("refValue", round(ref * (1 + 0.1 * i))),
            ("upgradeCoinCost", 0 if last else COSTS[q][i]), ("ATK", round(s["atk"] * (1 + 0.1 * i))),
            ("modelScale", f(1.0 + 0.03 * i, 2)), ("attackDistance", f(s["distance"] * (1 + 0.02 * i), 2)),
            ("attackTimes", s["times"]), ("attackInterval", f(s["interval"] * 0.98 ** i)),
            ("features_robValue", f(0.2 + 0.05 * i) if feature == "rob" else 0.0),
            ("features_criticalPercen", f(0.1 + 0.02 * i) if feature == "critical" else 0.0),
            ("features_criticalValue", f(1.8 + 0.1 * i) if feature == "critical" else 0.0),
            ("features_absorbHP", f(0.15 + 0.03 * i) if feature == "absorbHP" else 0.0),
            ("features_revenge", f(1.5 + 0.2 * i) if feature == "revenge" else 0.0),
        ]))
    return rows


def mend_shipped_motor(row):
    row["stampBrush"] = row["stampBrush"].removeprefix("Brush/")
    row["tireTrace"] = OLD_TRACES.get(row["tireTrace"], row["tireTrace"])
    # The vehicle plays its trail like every preloaded effect, by name under "Effect/ITO/".
    row["trailEffect"] = row["trailEffect"].removeprefix("Effect/ITO/")
    return row


def merge(existing, generated, shipped_keys, mend=None):
    """Shipped rows stay in place (mended), generated rows replace any older copy and follow them."""
    kept = [mend(r) if mend else r for r in existing if r["key"] in shipped_keys]
    return kept + generated


# Rival profiles by tier: the items they may draw from.
AI_TIERS = [
    (("ai01", "ai02", "ai03", "ai04"), ["1001", "1002"], ["2001", "2002", "2003", "2010", "2011"]),
    (("ai05", "ai06", "ai07", "ai08"), ["1002", "1003", "1004", "1009", "1010"],
     ["2002", "2003", "2004", "2005", "2012", "2013", "2014"]),
    (("ai09", "ai10", "ai11", "ai12"), ["1004", "1005", "1006", "1011", "1012", "1013", "1015", "1016"],
     ["2004", "2005", "2006", "2007", "2008", "2015", "2016", "2017", "2018", "2019", "2020"]),
]


def write_all(folder):
    vehicles, weapons = items.VEHICLES, items.WEAPONS
    shipped_motors = {v["key"] for v in vehicles if v["shipped"]}
    shipped_weapons = {w["key"] for w in weapons if w["shipped"]}
    new_motors = [v for v in vehicles if not v["shipped"]]
    new_weapons = [w for w in weapons if not w["shipped"]]

    motors = read(folder, "MotorcycleTemplate")
    write_rows(folder, "MotorcycleTemplate",
               merge(motors, [motor_row(v) for v in new_motors], shipped_motors, mend_shipped_motor))
    levels = read(folder, "MotorcycleAttributeTemplate")
    shipped_levels = {r["key"] for r in levels if r["key"].split("_")[0][1:] in shipped_motors}
    write_rows(folder, "MotorcycleAttributeTemplate",
               merge(levels, [r for v in new_motors for r in motor_levels(v)], shipped_levels))

    rows = read(folder, "WeaponTemplate")
    write_rows(folder, "WeaponTemplate", merge(rows, [weapon_row(w) for w in new_weapons], shipped_weapons))
    levels = read(folder, "WeaponAttributeTemplate")
    shipped_levels = {r["key"] for r in levels if r["key"].split("_")[0][1:] in shipped_weapons}
    write_rows(folder, "WeaponAttributeTemplate",
               merge(levels, [r for w in new_weapons for r in weapon_levels(w)], shipped_levels))

    mains = read(folder, "MainTemplate")
    for main in mains:
        main["TrialWeapon"] = list(items.TRIAL_WEAPONS)
        main["Shop_Weapon"] = [w["key"] for w in weapons]
        main["Shop_Motorcycle"] = [v["key"] for v in vehicles]
    write_rows(folder, "MainTemplate", mains)

    profiles = read(folder, "AITemplate")
    for row in profiles:
        for keys, motor_list, weapon_list in AI_TIERS:
            if row["key"] in keys:
                row["motor"] = motor_list
                row["weapon"] = weapon_list
    write_rows(folder, "AITemplate", profiles)

    write_names(folder, new_motors, new_weapons)


def write_names(folder, new_motors, new_weapons):
    generated = {name_key(i["key"]) for i in new_motors + new_weapons}
    for language in items.LANGUAGES:
        suffix = "" if language == "english" else "_" + {
            "arabic": "Arabic", "chinese": "Chinese", "chinesetraditional": "ChineseTraditional", "farsi": "Farsi",
            "french": "French", "german": "German", "japanese": "Japanese", "korean": "Korean",
            "portuguese": "Portuguese", "russian": "Russian"}[language]
        path = os.path.join(folder, "StringTemplate" + suffix + ".json")
        with open(path, encoding="utf-8") as f_in:
            texts = json.load(f_in, object_pairs_hook=collections.OrderedDict)
        texts = collections.OrderedDict((k, v) for k, v in texts.items() if k not in generated)
        out = collections.OrderedDict()
        keys = list(texts.keys())
        last_motor = max((k for k in keys if k.startswith("@31")), key=keys.index)
        last_weapon = max((k for k in keys if k.startswith("@32")), key=keys.index)
        for key, text in texts.items():
            out[key] = text
            if key == last_motor:
                for v in new_motors:
                    out[name_key(v["key"])] = v["names"][language]
            if key == last_weapon:
                for w in new_weapons:
                    out[name_key(w["key"])] = w["names"][language]
        with open(path, "w", encoding="utf-8") as f_out:
            f_out.write(json.dumps(out, indent=2, ensure_ascii=False) + "\n")
