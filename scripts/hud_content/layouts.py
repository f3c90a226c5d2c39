# The race HUD's layouts, written as the JSON templates under assets/resources/UI/Prefabs. Node names are
# the contract with the HUD components; the rest (placement, colours, sprites) is the look.
import json
import os

R = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "resources", "UI", "Prefabs")

def rect(**k):
    d = {"type": "Rect"}
    for key, v in k.items(): d[key] = v
    return d
def img(sprite=None, color=None, **k):
    d = {"type": "Image"}
    if sprite: d["sprite"] = "UI/game#" + sprite
    if color: d["color"] = color
    d.update(k); d.setdefault("raycastTarget", False)
    return d
def text(t, size, color=(1,1,1,1), bold=True, align=4, **k):
    d = {"type": "Text", "text": t, "fontSize": size, "fontStyle": 1 if bold else 0, "color": list(color),
         "alignment": align, "horizontalOverflow": 1, "verticalOverflow": 1, "raycastTarget": False}
    d.update(k); return d
def outline(c=(0.05, 0.05, 0.12, 0.9), dist=(2, -2)):
    return {"type": "Outline", "effectColor": list(c), "effectDistance": list(dist)}
def node(name, comps, children=None, active=True, **k):
    d = {"name": name, "layer": 5}
    if not active: d["active"] = False
    d.update(k)
    d["components"] = comps
    if children: d["children"] = children
    return d
def stretch(inset=0):
    return rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-2 * inset, -2 * inset])
def group(alpha=1):
    return {"type": "CanvasGroup", "alpha": alpha, "interactable": False, "blocksRaycasts": False}

PANEL = [0.05, 0.11, 0.27, 0.85]
TOP = dict(anchorMin=[0.5, 1], anchorMax=[0.5, 1])
SLICED = dict(imageType=1, pixelsPerUnitMultiplier=1)

def dump(v, ind):
    pad = " " * ind
    if isinstance(v, dict) and "components" in v:
        head = {k: x for k, x in v.items() if k not in ("components", "children")}
        out = "{" + ", ".join(json.dumps(k) + ": " + json.dumps(x, ensure_ascii=False) for k, x in head.items())
        out += ",\n" + pad + ' "components": [' + (",\n" + pad + "                ").join(
            json.dumps(c, ensure_ascii=False) for c in v["components"]) + "]"
        if "children" in v:
            out += ",\n" + pad + ' "children": [\n' + (",\n").join(pad + "   " + dump(c, ind + 3) for c in v["children"]) + "\n" + pad + " ]"
        return out + "}"
    return json.dumps(v, ensure_ascii=False)

def write(path, doc):
    full = os.path.join(R, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(dump(doc, 0) + "\n")

def write_all():
    level_info = node("GameWorldLevelInfo", [stretch(), group()], [
        node("launchNode", [rect(**TOP, anchoredPosition=[0, -150], sizeDelta=[640, 170])], [
            node("level", [rect(anchoredPosition=[0, 40], sizeDelta=[600, 64]), text("", 50), outline()]),
            node("levelInfoBg", [rect(anchoredPosition=[0, -36], sizeDelta=[420, 72]),
                                 img("hud_bar", PANEL, **SLICED), outline((1, 0.62, 0.18, 0.8))], [
                node("currentThemeIcon", [rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], anchoredPosition=[38, 0],
                                               sizeDelta=[60, 60]), img("theme_desert", preserveAspect=True)]),
                node("nextThemeIcon", [rect(anchorMin=[1, 0.5], anchorMax=[1, 0.5], anchoredPosition=[-38, 0],
                                            sizeDelta=[60, 60]), img("theme_city", preserveAspect=True)]),
                node("levelNodes", [rect(sizeDelta=[0, 0])], [
                    node("levelNode", [rect(sizeDelta=[14, 14]), img("hud_bar", imageType=1, pixelsPerUnitMultiplier=4)], [
                        node("tag", [rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], anchoredPosition=[0, 16],
                                          sizeDelta=[30, 30]), img("game_diamond", preserveAspect=True)])])])])]),
        node("challengeNode", [rect(**TOP, anchoredPosition=[0, -150], sizeDelta=[640, 170])], [
            node("challengeTimes", [rect(anchoredPosition=[0, 40], sizeDelta=[600, 60]), text("", 44), outline()]),
            node("challengeLevelsNode", [rect(anchoredPosition=[0, -36], sizeDelta=[600, 80])])]),
        node("newyearBeastNode", [rect(**TOP, anchoredPosition=[0, -150], sizeDelta=[640, 120])], [
            node("beastPlate", [rect(sizeDelta=[420, 84]), img("hud_bar", [0.3, 0.08, 0.45, 0.9], **SLICED),
                                outline((1, 0.55, 0.95, 0.9))]),
            node("@29008", [rect(sizeDelta=[400, 80]), text("", 46, (1, 0.85, 1, 1)), outline()])]),
        node("bossNode", [rect(**TOP, anchoredPosition=[0, -120], sizeDelta=[580, 120])], [
            node("bossTitle", [rect(anchoredPosition=[0, 30], sizeDelta=[560, 50]), text("", 38), outline()]),
            node("bossHpBG", [rect(anchoredPosition=[0, -22], sizeDelta=[540, 44]), img("hud_bar", [0.08, 0.06, 0.1, 0.9], **SLICED),
                              outline((1, 0.3, 0.25, 0.8))], [
                node("bossHpHolder", [stretch(6)], [
                    node("bossHp", [stretch(), {"type": "RectMask2D"}], [
                        node("bossHpFill", [stretch(), img("hud_bar", [0.92, 0.16, 0.2, 1], imageType=1,
                                                           pixelsPerUnitMultiplier=2)])]),
                    node("bossHpMark", [rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], sizeDelta=[12, 44]),
                                        img("hud_bar", [1, 0.95, 0.8, 1], imageType=1, pixelsPerUnitMultiplier=4)])])])]),
        node("inGameNode", [rect(**TOP, anchoredPosition=[0, -110], sizeDelta=[640, 110])], [
            node("gameProgressBg", [rect(anchoredPosition=[30, 10], sizeDelta=[460, 34]),
                                    img("hud_bar", PANEL, **SLICED), outline((1, 0.62, 0.18, 0.8))]),
            node("gameProgress", [rect(anchoredPosition=[30, 10], sizeDelta=[448, 22]),
                                  img("hud_bar", [0.25, 0.8, 1, 1], imageType=3, fillMethod=0, fillOrigin=0, fillAmount=0)], [
                node("progressMark", [rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], pivot=[0.5, 0.15], sizeDelta=[40, 46]),
                                      img("hud_marker", preserveAspect=True)])]),
            node("start", [rect(anchoredPosition=[-240, 10], sizeDelta=[84, 84])], [
                node("bg", [stretch(), img("hud_dot", [0.2, 0.55, 1, 1]), outline((1, 1, 1, 0.9), (3, -3))]),
                node("diamond", [rect(sizeDelta=[56, 56]), img("game_diamond", preserveAspect=True)], active=False)]),
            node("levelIndex", [rect(anchoredPosition=[-240, 10], sizeDelta=[84, 84]), text("", 40), outline()]),
            node("description", [rect(anchoredPosition=[30, -40], sizeDelta=[620, 48]), text("", 36, (1, 0.86, 0.2, 1)),
                                 outline()])]),
        node("aiInfoBox", [rect(anchorMin=[1, 1], anchorMax=[1, 1], pivot=[1, 1], anchoredPosition=[0, -250],
                                sizeDelta=[260, 86]), group(), img("hud_bar", PANEL, **SLICED)], [
            node("aiName", [rect(anchoredPosition=[0, 16], sizeDelta=[240, 40]), text("", 30), outline()]),
            node("aiHpBg", [rect(anchoredPosition=[0, -20], sizeDelta=[220, 20]),
                            img("hud_bar", [0.15, 0.12, 0.15, 1], imageType=1, pixelsPerUnitMultiplier=3)], [
                node("aiHp", [stretch(), {"type": "RectMask2D"}], [
                    node("aiHpFill", [stretch(), img("hud_bar", [1, 0.55, 0.1, 1], imageType=1, pixelsPerUnitMultiplier=3)])])])]),
        node("aiFlyNumber", [rect(sizeDelta=[320, 60]),
                             text("0", 40, (1, 0.92, 0.3, 1)),
                             {"type": "Outline", "effectColor": [0.1, 0.05, 0, 0.9], "effectDistance": [2, -2]}],
             active=False),
    ])
    write("GameScene/GameWorldLevelInfo", level_info)

    hp_bar = node("GameWorldHPBar", [rect(anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1], anchoredPosition=[20, -196],
                                          sizeDelta=[300, 64]), group(0)], [
        node("rootNode", [stretch()], [
            node("HPBg", [rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], pivot=[0, 0.5], anchoredPosition=[26, 0],
                               sizeDelta=[264, 34]), img("hud_bar", PANEL, **SLICED), outline((1, 0.62, 0.18, 0.8))], [
                node("HPImage", [stretch(6), img("hud_bar", [0.3, 0.9, 0.35, 1], imageType=3, fillMethod=0, fillOrigin=0)]),
                node("HP", [rect(anchorMin=[0, 0], anchorMax=[1, 1], anchoredPosition=[10, 0], sizeDelta=[-20, 0]),
                            text("0", 28), outline()])]),
            node("heart", [rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], anchoredPosition=[28, 0], sizeDelta=[60, 60]),
                           img("hud_heart", preserveAspect=True)])])])
    write("GameScene/GameWorldHPBar", hp_bar)

    gunsight = node("GameSceneGunsight", [stretch(), group(0)], [
        node("gunsight", [rect(sizeDelta=[140, 140]), img("hud_crosshair", [1, 0.25, 0.2, 1], preserveAspect=True),
                          {"type": "TweenAnimation", "animation": "Scale", "to": [1.15, 1.15, 1.15], "duration": 0.4,
                           "ease": "InOutSine", "loops": -1, "loopType": "Yoyo", "unscaled": True}])])
    write("GameScene/GameSceneGunsight", gunsight)

    tips = node("AttackCooldownTips", [rect(sizeDelta=[120, 130]), group(0)], [
        node("value", [rect(anchoredPosition=[0, 8], sizeDelta=[96, 96]), img("hud_ring", [0.1, 0.1, 0.15, 0.6])]),
        node("circleValue", [rect(anchoredPosition=[0, 8], sizeDelta=[96, 96]),
                             img("hud_ring", [1, 0.72, 0.15, 1], imageType=3, fillMethod=4, fillOrigin=2, fillAmount=0)]),
        node("bulletIcon", [rect(anchoredPosition=[0, 32], sizeDelta=[30, 30]), img("hud_bullet", preserveAspect=True)]),
        node("count", [rect(anchoredPosition=[0, 0], sizeDelta=[80, 44]), text("0", 34), outline()]),
        node("bulletBg", [rect(anchoredPosition=[0, -54], sizeDelta=[96, 14]),
                          img("hud_bar", [0.1, 0.1, 0.15, 0.8], imageType=1, pixelsPerUnitMultiplier=4)]),
        node("bulletValue", [rect(anchoredPosition=[0, -54], sizeDelta=[92, 10]),
                             img("hud_bar", [1, 0.72, 0.15, 1], imageType=3, fillMethod=0, fillOrigin=0, fillAmount=0)])])
    write("AttackCooldownTips", tips)

    drag = node("DragToControlPanel", [stretch(), {"type": "Image", "color": [0.04, 0.04, 0.08, 0.7], "raycastTarget": False},
                                       group()], [
        node("@37001", [rect(anchoredPosition=[0, -120], sizeDelta=[640, 60]), text("", 38), outline()]),
        node("track", [rect(anchoredPosition=[0, -250], sizeDelta=[420, 16]),
                       img("hud_bar", [1, 1, 1, 0.35], imageType=1, pixelsPerUnitMultiplier=4)]),
        node("Image", [rect(anchoredPosition=[-150, -270], sizeDelta=[120, 120]), img("game_finger", preserveAspect=True),
                       {"type": "TweenAnimation", "animation": "AnchorPos", "to": [150, -270], "duration": 1,
                        "ease": "InOutSine", "loops": -1, "loopType": "Yoyo", "unscaled": True}])])
    write("DragToControlPanel", drag)

    BANNER = [0.95, 0.45, 0.1, 0.95]
    flow = lambda n, y: node(n, [rect(anchorMin=[0, 0.5], anchorMax=[1, 0.5], anchoredPosition=[0, y], sizeDelta=[0, 14]),
                                 {"type": "RawImage", "texture": "UI/GameScene/urgent_flow_line", "uvRect": [0, 0, 3, 1],
                                  "color": [1, 1, 1, 0.8], "raycastTarget": False}])
    urgent = node("UrgentTaskPanel", [stretch()], [
        node("entry", [rect(**TOP, anchoredPosition=[0, -430], sizeDelta=[720, 130])], [
            node("left", [rect(pivot=[1, 0.5], sizeDelta=[360, 110]), img("hud_bar", BANNER, imageType=1, pixelsPerUnitMultiplier=1)],
                 [flow("line1", 44)]),
            node("right", [rect(pivot=[0, 0.5], sizeDelta=[360, 110]), img("hud_bar", BANNER, imageType=1, pixelsPerUnitMultiplier=1)],
                 [flow("line2", -44)]),
            node("desc", [rect(sizeDelta=[680, 90]), text("", 42), outline((0.35, 0.1, 0, 0.9), (3, -3))])]),
        node("badge", [rect(anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1], anchoredPosition=[20, -276], sizeDelta=[170, 70])], [
            node("thumbnail", [stretch(), img("hud_bar", PANEL, **SLICED), outline((1, 0.62, 0.18, 0.8))], [
                node("icon", [rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], anchoredPosition=[36, 0], sizeDelta=[54, 54]),
                              img("urgent_accelerate", preserveAspect=True)]),
                node("progress", [rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], anchoredPosition=[116, 0], sizeDelta=[100, 50]),
                                  text("0/0", 32), outline()]),
                node("getted", [rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], anchoredPosition=[116, 0], sizeDelta=[66, 66]),
                                {"type": "RawImage", "texture": "UI/GameScene/urgent_stamp", "raycastTarget": False}])])])])
    write("UrgentTaskPanel", urgent)
