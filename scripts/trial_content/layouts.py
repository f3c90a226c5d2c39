# The trial offers' layouts: "TrialPanel" (one item lent for the next race, or the invitation to the
# garage after it) and "NewPlayerTrialPanel" (a weapon and a motorcycle lent together). Node names are the
# contract with the popup classes; placement, colours and sprites are the look.
from daily_content.layouts import (EDGE, GREEN, GREY, ORANGE, PILL, SHADOW, at, button, close_button,
                                   label, popup, ref)
from hud_content.layouts import img, node, stretch, write

GOLD = (1, 0.86, 0.3, 1)
PALE = (0.8, 0.86, 1, 1)


def video_button(name, x, y, w, h, caption, active=True):
    return button(name, x, y, w, h, ORANGE, [
        node("video", [at(-w / 2 + 52, 0, 60, 60), img("ad_video", preserveAspect=True)]),
        label("text", caption, 30, 0, w - 110, 64, 38)], active=active)


def max_badge(x, y):
    return node("maxBadge", [at(x, y, 120, 48), img("game_pill", [0.9, 0.15, 0.2, 1], **PILL)], [
        label("@2013", "MAX", 0, 0, 110, 44, 28)])


def trial_panel():
    # The frame's colour and its shadow follow the item's quality; the icon takes its sprite's own size,
    # drawn three times over to fill the frame.
    display_frame = node("displayFrame", [at(0, 170, 280, 280), img("game_pill", [1, 1, 1, 1], **PILL),
                                          {"type": "Shadow", "effectColor": [0.5, 0.5, 0.5, 1],
                                           "effectDistance": [0, -10]}], [
        node("inner", [stretch(10), img("game_pill", [0.1, 0.14, 0.25, 0.85], **PILL)]),
        node("displayIcon", [at(0, 0, 64, 64), img(None, [1, 1, 1, 1], preserveAspect=True)], scale=[3, 3, 1]),
        max_badge(96, 112)])
    attr = node("attr", [at(0, -130, 540, 56)], [
        label("attrName", "", -165, 0, 190, 50, 30),
        node("attrBar", [at(65, 0, 210, 26), img("game_pill", [0.03, 0.05, 0.1, 1], **PILL)], [
            node("attrFill", [stretch(3), img("game_pill", [0.3, 0.85, 1, 1], imageType=3, fillMethod=0, fillOrigin=0,
                                              fillAmount=1)])]),
        label("attrValue", "", 228, 0, 90, 50, 30)])
    return popup("TrialPanel", 640, 840, [
        label("title", "", 0, 372, 520, 70, 44),
        close_button(292, 392),
        display_frame,
        node("tagBox", [at(0, -40, 500, 64)]),
        attr,
        video_button("trialAds", 0, -272, 340, 104, "Try it", active=False),
        button("trial", 0, -272, 340, 104, GREEN, [label("text", "Try it", 0, 0, 300, 64, 40)], active=False),
        button("get", 0, -272, 340, 104, GREEN, [label("text", "Get it", 0, 0, 300, 64, 40)]),
        button("closeReal", 0, -370, 220, 60, GREY, [label("@12005", "No thanks", 0, 0, 200, 50, 28)], active=False),
    ])


def pair_card(kind, x, icon, stat):
    return node(kind + "Card", [at(x, 90, 280, 470)], [
        node("edge", [stretch(), img("game_pill", EDGE, **PILL), SHADOW]),
        node("fill", [stretch(6), img("game_pill", [0.12, 0.18, 0.32, 1], **PILL)]),
        node(kind + "DisplayIcon", [at(0, 110, 200, 200), img(icon, preserveAspect=True)]),
        max_badge(80, 200),
        label(kind + "Stat", stat, -50, -30, 120, 50, 30, PALE),
        label(kind + "AttrValueText", "0", 60, -30, 120, 50, 34, GOLD),
        node(kind + "TagBoxTrans", [at(0, -130, 250, 64)]),
    ])


def new_player_trial_panel():
    comp = {"type": "NewPlayerTrialPanel",
            "weaponTagBoxTrans": ref("weaponCard/weaponTagBoxTrans"),
            "weaponDisplayIcon": ref("weaponCard/weaponDisplayIcon"),
            "weaponAttrValueText": ref("weaponCard/weaponAttrValueText"),
            "motorTagBoxTrans": ref("motorCard/motorTagBoxTrans"),
            "motorDisplayIcon": ref("motorCard/motorDisplayIcon"),
            "motorAttrValueText": ref("motorCard/motorAttrValueText"),
            "getBtn": ref("getBtn"), "closeBtn": ref("closeBtn"), "closeRealBtn": ref("closeRealBtn")}
    return popup("NewPlayerTrialPanel", 660, 860, [
        label("header", "Trial Pack", 0, 382, 500, 70, 46),
        close_button(282, 402, "closeBtn"),
        pair_card("weapon", -150, "weapon_rail_gun", "ATK"),
        pair_card("motor", 150, "motor_phantom_cruiser", "HP"),
        label("hint", "Both at max level for your next races", 0, -190, 600, 44, 28, PALE),
        video_button("getBtn", 0, -290, 360, 104, "Try both"),
        button("closeRealBtn", 0, -390, 220, 60, GREY, [label("@12005", "No thanks", 0, 0, 200, 50, 28)], active=False),
    ], [comp])


def write_all():
    write("TrialPanel", trial_panel())
    write("NewPlayerTrialPanel", new_player_trial_panel())
