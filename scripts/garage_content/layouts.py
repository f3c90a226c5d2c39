# The garages' layouts: the two scene files and the item panel. Node names are the contract with the
# garage controllers and the panel; the rest (placement, colours, primitives) is the look. The 3D camera
# draws the upper part of the screen (its viewport rect), the item panel fills the lower part.
import json
import os

from hud_content.layouts import dump, group, img, node, outline, rect, stretch, text

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
PREFABS = os.path.join(ROOT, "resources", "UI", "Prefabs")
SCENES = os.path.join(ROOT, "scenes")

SLICED = dict(imageType=1, pixelsPerUnitMultiplier=1)
CENTRE = dict(anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5])
# The 3D viewport: the screen above the item panel.
VIEWPORT = [0, 0.38, 1, 0.62]
PANEL_HEIGHT = 500
TRIAL_BLUE = [77 / 255, 180 / 255, 1, 1]
GEM_PURPLE = [0.62, 0.3, 0.95, 1]
AD_ORANGE = [1, 0.56, 0.12, 1]
PLAY_GREEN = [0.2, 0.78, 0.35, 1]
COIN_GOLD = [0.98, 0.74, 0.12, 1]
IAP_RED = [0.93, 0.26, 0.36, 1]
DARK = [0.06, 0.08, 0.16, 1]


def button(colour, w, h, **k):
    return [rect(**CENTRE, sizeDelta=[w, h], **k), img("game_pill", colour, raycastTarget=True, **SLICED),
            {"type": "Shadow", "effectColor": [0, 0, 0, 0.45], "effectDistance": [0, -6]}, {"type": "CustomButton"}]


def label(name, t, size, pos=(0, 0), w=240, h=50, colour=(1, 1, 1, 1)):
    return node(name, [rect(**CENTRE, anchoredPosition=list(pos), sizeDelta=[w, h]), text(t, size, colour), outline()])


def video_icon(name, pos, size=40):
    # A round badge with a play triangle: "watch a video".
    return node(name, [rect(**CENTRE, anchoredPosition=list(pos), sizeDelta=[size, size])], [
        node("disc", [stretch(), img("hud_dot", [1, 1, 1, 1])]),
        node("play", [stretch(), text("\u25b6", int(size * 0.55), DARK)])])


def sprite_icon(name, sprite, pos, size=40):
    return node(name, [rect(**CENTRE, anchoredPosition=list(pos), sizeDelta=[size, size]),
                       img(sprite, [1, 1, 1, 1], preserveAspect=True)])


def lock_glyph(name, size, pos=(0, 0), colour=(1, 1, 1, 1), **k):
    # A padlock drawn from the ring (shackle) and the pill (body).
    c = list(colour)
    return node(name, [rect(**CENTRE, anchoredPosition=list(pos), sizeDelta=[size, size * 1.15])], [
        node("shackle", [rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1], sizeDelta=[size * 0.66, size * 0.66]),
                         img("hud_ring", c)]),
        node("body", [rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0], sizeDelta=[size, size * 0.68]),
                      img("game_pill", c, **SLICED)], [
            node("keyhole", [rect(**CENTRE, sizeDelta=[size * 0.18, size * 0.3]), img("game_pill", DARK, **SLICED)])])],
        **k)


def three_column(name, colour, second, third):
    # The three-column variants: the panel reaches their parts by position (1 image, 2 and 3 as named).
    return node(name, [rect(**CENTRE, sizeDelta=[250, 120]), img(None, [0, 0, 0, 0], raycastTarget=True),
                       {"type": "CustomButton"}], [
        node("shadow", [rect(**CENTRE, anchoredPosition=[0, -6], sizeDelta=[176, 112]),
                        img("game_pill", [0, 0, 0, 0.45], **SLICED)]),
        node("image", [rect(**CENTRE, sizeDelta=[176, 112]), img("game_pill", colour, **SLICED)]),
        second, third], active=False)


def item_panel():
    buttons = [
        node("AdsTrial", [rect(**CENTRE, sizeDelta=[260, 120]), img(None, [0, 0, 0, 0], raycastTarget=True),
                          {"type": "CustomButton"}], [
            node("trailImage", [stretch(), img("game_pill", TRIAL_BLUE, **SLICED),
                                {"type": "Shadow", "effectColor": [0, 0, 0, 0.45], "effectDistance": [0, -6]}]),
            label("label", "TRY", 38, (20, 18), 160),
            video_icon("trailAdsImage", (-70, 18), 44),
            node("trailAdsText", [rect(**CENTRE, anchoredPosition=[0, -26], sizeDelta=[240, 50]),
                                  text("", 20, (1, 1, 1, 1), resizeTextForBestFit=True, resizeTextMinSize=12,
                                       resizeTextMaxSize=20, horizontalOverflow=0), outline()], active=False),
            label("free", "once, free", 22, (0, -28), 220, 36, (0.9, 0.96, 1, 1))]),
        three_column("AdsTrial_3", TRIAL_BLUE,
                     node("trailText", [rect(**CENTRE, anchoredPosition=[0, -24], sizeDelta=[170, 44]),
                                        text("", 18, (1, 1, 1, 1), resizeTextForBestFit=True, resizeTextMinSize=10,
                                             resizeTextMaxSize=18, horizontalOverflow=0), outline()], active=False),
                     node("adsIcon", [rect(**CENTRE, sizeDelta=[176, 112])], [
                         video_icon("icon", (-48, 16), 40), label("label", "TRY", 34, (22, 16), 110)])),
        node("IapBuy", button(IAP_RED, 260, 120), [
            label("label", "BUY", 34, (0, 26), 220),
            node("iapPrice", [rect(**CENTRE, anchoredPosition=[0, -22], sizeDelta=[230, 50]), text("", 34), outline()]),
            node("discount", [rect(**CENTRE, anchoredPosition=[0, -22], sizeDelta=[240, 56])], [
                node("discountBadge", [rect(**CENTRE, anchoredPosition=[112, 58], sizeDelta=[90, 40]),
                                       img("game_pill", [1, 0.9, 0.15, 1], **SLICED)], [
                    node("discountDesc", [stretch(), text("", 24, DARK)])]),
                node("originalPrice", [rect(**CENTRE, anchoredPosition=[-60, 0], sizeDelta=[110, 40]),
                                       text("", 22, (1, 0.85, 0.85, 0.8))]),
                node("strike", [rect(**CENTRE, anchoredPosition=[-60, 0], sizeDelta=[100, 3]),
                                img(None, [1, 0.85, 0.85, 0.8])]),
                node("discountPrice", [rect(**CENTRE, anchoredPosition=[50, 0], sizeDelta=[130, 50]), text("", 34),
                                       outline()])], active=False)]),
        node("GemBuy", button(GEM_PURPLE, 260, 120), [
            label("label", "BUY", 34, (0, 26), 220),
            sprite_icon("gemIcon", "game_gem", (-50, -22), 44),
            node("gemCount", [rect(**CENTRE, anchoredPosition=[30, -22], sizeDelta=[140, 50]), text("", 36), outline()])]),
        three_column("GemBuy_3", GEM_PURPLE, sprite_icon("gemIcon", "game_gem", (-46, -20), 40),
                     node("price", [rect(**CENTRE, anchoredPosition=[22, -20], sizeDelta=[110, 46]), text("", 32),
                                    outline()])),
        node("AdsBuy", button(AD_ORANGE, 260, 120), [
            label("label", "GET", 34, (20, 26), 160),
            video_icon("adIcon", (-60, 26), 40),
            node("adsTimes", [rect(**CENTRE, anchoredPosition=[0, -22], sizeDelta=[200, 50]), text("", 36), outline()])]),
        three_column("AdsBuy_3", AD_ORANGE, video_icon("adIcon", (-46, -20), 38),
                     node("times", [rect(**CENTRE, anchoredPosition=[22, -20], sizeDelta=[110, 46]), text("", 32),
                                    outline()])),
        node("Play", button(PLAY_GREEN, 260, 120), [label("label", "PLAY", 44, (0, 0), 240, 70)]),
        node("CoinUpgrade", button(COIN_GOLD, 260, 120), [
            label("label", "UPGRADE", 32, (0, 26), 240),
            sprite_icon("coinIcon", "game_coin", (-50, -22), 42),
            node("upgradeCoinCount", [rect(**CENTRE, anchoredPosition=[30, -22], sizeDelta=[140, 50]), text("", 36),
                                      outline()])]),
        node("AdsUpgrade", button(AD_ORANGE, 260, 120), [
            label("label", "UPGRADE", 32, (20, 0), 180),
            video_icon("adIcon", (-88, 0), 44)]),
    ]
    return node("ShopItemAttributePanel", [stretch(), img("game_pill", [0.05, 0.09, 0.2, 0.92], **SLICED)], [
        node("title", [rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], anchoredPosition=[0, -52], sizeDelta=[300, 64]),
                       img("game_pill", [1, 1, 1, 1], **SLICED),
                       {"type": "Shadow", "effectColor": [0, 0, 0, 0.5], "effectDistance": [0, -5]}], [
            node("quality", [rect(**CENTRE, sizeDelta=[20, 56]), text("", 38), outline()])]),
        node("attributes", [rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], anchoredPosition=[0, -140], sizeDelta=[600, 70])], [
            node("attrName", [rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], pivot=[0, 0.5], anchoredPosition=[0, 18],
                                   sizeDelta=[300, 40]), text("", 30, align=3), outline()]),
            node("attrValue", [rect(anchorMin=[1, 0.5], anchorMax=[1, 0.5], pivot=[1, 0.5], anchoredPosition=[0, 18],
                                    sizeDelta=[200, 40]), text("", 30, align=5), outline()]),
            node("attrBack", [rect(anchorMin=[0, 0.5], anchorMax=[1, 0.5], anchoredPosition=[0, -18], sizeDelta=[0, 24]),
                              img("hud_bar", [0.02, 0.03, 0.08, 1], **SLICED)], [
                node("attrFill", [stretch(3), img("hud_bar", [0.3, 0.85, 1, 1], imageType=3, fillMethod=0, fillOrigin=0,
                                                   fillAmount=0)])])]),
        node("buttons", [rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], anchoredPosition=[0, 150], sizeDelta=[660, 250]),
                         {"type": "GridLayoutGroup", "cellSize": [260, 120], "spacing": [50, 10], "constraint": 1,
                          "constraintCount": 2, "childAlignment": 4}], buttons),
        # The lock icon and the activity icon sit level with their texts: the panel places them at the
        # texts' left ends, around the block's centre line.
        node("lockedNode", [rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], anchoredPosition=[0, 240], sizeDelta=[660, 80])], [
            lock_glyph("lockIcon", 40, (-150, 5), (1, 0.85, 0.3, 1)),
            node("unlockDescription", [rect(**CENTRE, sizeDelta=[600, 60]), text("", 36, horizontalOverflow=1), outline()]),
            node("Unlock", button(AD_ORANGE, 380, 110, anchoredPosition=[0, -120]), [
                video_icon("adIcon", (-140, 0), 46),
                label("label", "UNLOCK NOW", 32, (26, 0), 260)])], active=False),
        node("activityLockNode", [rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], anchoredPosition=[0, 200],
                                       sizeDelta=[660, 80])], [
            node("activityLockIcon", [rect(**CENTRE, anchoredPosition=[-200, 0], sizeDelta=[60, 60]),
                                      img("game_flag", [1, 1, 1, 1], preserveAspect=True)]),
            node("activityDescription", [rect(**CENTRE, sizeDelta=[600, 60]), text("", 34, horizontalOverflow=1),
                                         outline()])], active=False)])


def prim(name, mesh, colour, position, scale, rotation=None, layer=0, **k):
    d = {"name": name, "layer": layer, "position": position, "scale": scale}
    if rotation:
        d["rotation"] = rotation
    d.update(k)
    d["components"] = [{"type": "MeshFilter", "mesh": "primitive:" + mesh},
                       {"type": "MeshRenderer", "material": {"shader": "Standard", "color": colour}}]
    return d


def empty(name, position=None, rotation=None, scale=None, children=None, active=True):
    d = {"name": name, "layer": 0}
    if not active:
        d["active"] = False
    for key, v in (("position", position), ("rotation", rotation), ("scale", scale)):
        if v is not None:
            d[key] = v
    d["components"] = []
    if children:
        d["children"] = children
    return d


def room(name, floor, wall, stripe, active):
    # A backdrop: floor, back wall and two lit stripes that frame the model.
    return empty(name, children=[
        prim("floor", "Cube", floor, [0, -0.06, 2], [14, 0.1, 14]),
        prim("wall", "Cube", wall, [0, 3, 4.5], [16, 8, 0.2]),
        prim("stripeLow", "Cube", stripe, [0, 0.04, 4.35], [16, 0.08, 0.05]),
        prim("stripeHigh", "Cube", stripe, [0, 3.1, 4.35], [16, 0.08, 0.05])], active=active)


NORMAL_ROOM = ([0.16, 0.2, 0.3, 1], [0.22, 0.3, 0.45, 1], [0.35, 0.8, 1, 1])
IAP_ROOM = ([0.26, 0.12, 0.3, 1], [0.36, 0.16, 0.42, 1], [1, 0.78, 0.25, 1])


def camera(position, rotation):
    return [
        {"name": "Directional Light", "layer": 0, "rotation": [42, -35, 0],
         "components": [{"type": "Light", "lightType": "Directional", "intensity": 1.15, "shadows": "Soft",
                         "color": [1, 0.97, 0.92, 1]}]},
        {"name": "StageCamera", "layer": 0, "position": position, "rotation": rotation, "tag": "MainCamera",
         "components": [{"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 60, "depth": 0,
                         "clearFlags": "SolidColor", "backgroundColor": [0.1, 0.13, 0.22, 1], "rect": VIEWPORT,
                         "cullingMask": [0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16]}]},
        {"name": "CanvasCamera", "layer": 5, "position": [0, -500, 0],
         "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 100, "depth": 1,
                         "clearFlags": "Depth", "cullingMask": [5]}]}]


def canvas(popup_layer):
    arrow = lambda name, x, glyph: node(name, [rect(**CENTRE, anchoredPosition=[x, 260], sizeDelta=[96, 120]),
                                              img("game_pill", [0.05, 0.11, 0.27, 0.75], raycastTarget=True, **SLICED),
                                              {"type": "CustomButton"}], [
        node("glyph", [stretch(), text(glyph, 54, (1, 1, 1, 1)), outline()])])
    return node("Canvas", [rect(), {"type": "Canvas", "renderMode": 1, "planeDistance": 5,
                                    "worldCamera": {"node": "CanvasCamera"}},
                           {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [720, 1280],
                            "screenMatchMode": 0, "matchWidthOrHeight": 0.5}, {"type": "GraphicRaycaster"}], [
        node("FullScreenEvent", [stretch(), img(None, [0, 0, 0, 0], raycastTarget=True), {"type": "PanexEvent"}]),
        lock_glyph("Lock", 84, (0, 345), (1, 1, 1, 0.95), active=False),
        node("name", [rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], anchoredPosition=[0, -150], sizeDelta=[600, 70]),
                      text("", 48), outline()]),
        node("tagBox", [rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], anchoredPosition=[0, -215], sizeDelta=[330, 56])]),
        arrow("leftArrow", -300, "\u25c0"),
        arrow("rightArrow", 300, "\u25b6"),
        node("goback", [rect(anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1], anchoredPosition=[-200, -104],
                             sizeDelta=[130, 64]), img("game_pill", [0.05, 0.11, 0.27, 0.9], raycastTarget=True, **SLICED),
                        {"type": "CustomButton"}], [
            node("label", [stretch(), text("\u25c0 BACK", 26), outline()])]),
        node("BottomPage", [rect(anchorMin=[0, 0], anchorMax=[1, 0], pivot=[0.5, 0], sizeDelta=[-20, PANEL_HEIGHT],
                                 anchoredPosition=[0, 140]),
                            {"type": "CanvasGroup", "alpha": 1, "interactable": True, "blocksRaycasts": True}]),
        node(popup_layer, [stretch()])])


def motorcycle_scene():
    # The stage's z axis runs across the screen (left to right), so a swipe that moves "MotorRoot" along
    # it moves the model sideways; the model shows three quarters of its side, front to the right.
    stage = empty("Stage", rotation=[0, 90, 0], children=[
        prim("turntable", "Cylinder", [0.55, 0.6, 0.68, 1], [0, -0.05, 0], [3.0, 0.05, 3.0]),
        prim("turntableRim", "Cylinder", [0.35, 0.8, 1, 1], [0, -0.07, 0], [3.2, 0.04, 3.2]),
        empty("MotorRoot", rotation=[0, 22, 0])])
    return [{"name": "MotorcycleScene", "layer": 0, "components": [],
             "children": camera([0, 1.75, -5.6], [12, 0, 0]) + [
                 room("NormalRoom", *NORMAL_ROOM, True), room("IapRoom", *IAP_ROOM, False), stage,
                 canvas("PopupLayer")]}]


def weapon_scene():
    # The stands bob 0.15 up from here, so the middle of their swing is the middle of the view (y 1.0).
    stands = empty("Stands", position=[0, 0.93, 0], children=[
        # Sticks lie across the screen and spin about their length; guns show their side, muzzle right.
        empty("WeaponRoot", position=[-0.5, 0, 0], rotation=[0, 90, 0], scale=[1.6, 1.6, 1.6]),
        empty("GunRoot", position=[-0.3, 0, 0], rotation=[0, 90, 0], scale=[2.4, 2.4, 2.4])])
    pedestal = empty("Pedestal", children=[
        prim("plinth", "Cylinder", [0.55, 0.6, 0.68, 1], [0, 0.18, 0.9], [1.1, 0.18, 1.1]),
        prim("plinthRim", "Cylinder", [0.35, 0.8, 1, 1], [0, 0.37, 0.9], [1.2, 0.02, 1.2])])
    return [{"name": "WeaponScene", "layer": 0, "components": [],
             "children": camera([0, 1.3, -3.3], [5, 0, 0]) + [
                 room("NormalRoom", *NORMAL_ROOM, True), room("IapRoom", *IAP_ROOM, False), pedestal, stands,
                 empty("upgradeEffectRoot", position=[0, 1.0, 0]), canvas("LayerPopup")]}]


def keep_foreign(new, old):
    # Nodes another tool added to the written file (the bottom bar, say) are kept, after this tool's own.
    names = {c["name"] for c in new.get("children", [])}
    for child in old.get("children", []):
        if child["name"] not in names:
            new.setdefault("children", []).append(child)
        else:
            mine = next(c for c in new["children"] if c["name"] == child["name"])
            keep_foreign(mine, child)


def write_scene(name, roots):
    path = os.path.join(SCENES, name + ".json")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            previous = json.load(f)
        for old in previous:
            mine = next((r for r in roots if r["name"] == old["name"]), None)
            if mine is None:
                roots.append(old)
            else:
                keep_foreign(mine, old)
    with open(path, "w", encoding="utf-8") as f:
        f.write("[\n" + ",\n".join(" " + dump(r, 1) for r in roots) + "\n]\n")


def write_all():
    with open(os.path.join(PREFABS, "ShopItemAttributePanel.json"), "w", encoding="utf-8") as f:
        f.write(dump(item_panel(), 0) + "\n")
    write_scene("MotorcycleScene", motorcycle_scene())
    write_scene("WeaponScene", weapon_scene())
