# The boss-challenge list, the boss race's continue and victory popups and the star-war entry popup,
# written as the JSON templates under assets/resources/UI/Prefabs. Node names are the contract with the
# popup classes; placement, colours and sprites are the look.
from hud_content.layouts import img, node, outline, rect, stretch, text, write

CENTRE = dict(anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5])
BOTTOM = dict(anchorMin=[0.5, 0], anchorMax=[0.5, 0])
SLICED = dict(imageType=1)
FRAME = (0.231, 0.353, 0.561, 1)
FILL = (0.086, 0.133, 0.239, 1)
ORANGE = (1.0, 0.702, 0.278, 1)
GREEN = (0.3, 0.78, 0.35, 1)
RED = (0.78, 0.25, 0.25, 1)
SHADOW = {"type": "Shadow", "effectColor": [0, 0, 0, 0.35], "effectDistance": [0, -5]}
BUTTON = {"type": "CustomButton"}


def at(x, y, w, h, **k):
    return rect(**CENTRE, anchoredPosition=[x, y], sizeDelta=[w, h], **k)


def dimmer():
    return node("bg", [stretch(), img(color=[0.04, 0.04, 0.08, 0.7], raycastTarget=True)])


def plate(w, h, children, name="frame"):
    return node(name, [at(0, 0, w, h)], [
        node("edge", [stretch(), img("game_pill", list(FRAME), **SLICED), SHADOW]),
        node("fill", [stretch(6), img("game_pill", list(FILL), **SLICED)]),
    ] + children)


def pill_button(name, x, y, w, h, colour, children, active=True):
    return node(name, [at(x, y, w, h), img("game_pill", list(colour), raycastTarget=True, **SLICED), SHADOW, BUTTON],
                children, active=active)


def label(name, x, y, w, h, size, content="", colour=(1, 1, 1, 1), align=4, **k):
    return node(name, [at(x, y, w, h), text(content, size, colour, align=align, **k), outline()])


def decline_text(x, y):
    # "@12005" is both the text and the button: the press lands on the text itself.
    return node("@12005", [at(x, y, 320, 64), text("", 34, (0.8, 0.85, 0.95, 1), raycastTarget=True), outline(), BUTTON])


def close_button(x, y):
    return pill_button("close", x, y, 76, 76, RED, [label("x", 0, 0, 60, 60, 40, "\u2715")])


def boss_list():
    row = node("ChallengeBossItem", [at(0, 0, 600, 200)], [
        node("mask1", [stretch(), {"type": "RectMask2D"}, img("game_pill", [0.12, 0.1, 0.2, 1], **SLICED)], [
            node("bg", [stretch(4), img(preserveAspect=False)])]),
        node("level", [rect(anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1], anchoredPosition=[24, -14],
                            sizeDelta=[380, 56]), text("", 36, align=3), outline()]),
        node("reward", [rect(anchorMin=[0, 0], anchorMax=[0, 0], anchoredPosition=[60, 52], sizeDelta=[64, 64]),
                        img("game_coin1", preserveAspect=True)], [
            node("count", [rect(anchorMin=[1, 0.5], anchorMax=[1, 0.5], pivot=[0, 0.5], anchoredPosition=[6, 0],
                                sizeDelta=[150, 50]), text("", 34, (1, 0.9, 0.45, 1), align=3), outline()])]),
        node("weaponBottom", [rect(anchorMin=[0, 0], anchorMax=[0, 0], anchoredPosition=[290, 52], sizeDelta=[84, 84]),
                              img("game_pill", [1, 1, 1, 0.22], **SLICED)]),
        node("weapon", [rect(anchorMin=[0, 0], anchorMax=[0, 0], anchoredPosition=[290, 52], sizeDelta=[76, 76]),
                        img("weapon_golden_hammer_miaobian", preserveAspect=True)]),
        node("play", [rect(anchorMin=[1, 0], anchorMax=[1, 0], anchoredPosition=[-100, 54], sizeDelta=[170, 76]),
                      img("game_pill", list(ORANGE), raycastTarget=True, **SLICED), SHADOW, BUTTON], [
            label("@20002", 0, 0, 160, 60, 30)]),
        node("win", [rect(anchorMin=[1, 1], anchorMax=[1, 1], anchoredPosition=[-44, -44], sizeDelta=[64, 64]),
                     img("boss_win", preserveAspect=True)], active=False),
    ])
    grids = node("BossGrids", [rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, 0],
                                    sizeDelta=[600, 0]),
                               {"type": "VerticalLayoutGroup", "spacing": 18, "padding": [0, 0, 8, 8],
                                "childAlignment": 1, "childControlWidth": False, "childControlHeight": False,
                                "childForceExpandWidth": False, "childForceExpandHeight": False},
                               {"type": "ContentSizeFitter", "verticalFit": 2}], [row])
    view = node("view", [at(0, -40, 620, 900), {"type": "RectMask2D"}, img(color=[1, 1, 1, 0.03], raycastTarget=True),
                         {"type": "ScrollView", "content": {"node": "frame/view/BossGrids", "component": "Rect"},
                          "horizontal": False, "movementType": 1, "inertia": True}], [grids])
    frame = plate(660, 1060, [
        label("@20007", 0, 480, 560, 70, 46, colour=(1, 0.85, 0.4, 1)),
        close_button(300, 500),
        view,
    ])
    write("ChallengeBossPanel", node("ChallengeBossPanel", [stretch()], [dimmer(), frame]))


BUFFS = [  # sprite, figure
    ("buff_host_atk_up", "+40%"), ("buff_host_hp_up", "+60%"), ("buff_rocket_more", "x2"),
    ("buff_boss_atk_down", "-30%"), ("buff_boss_hp_down", "-50%"),
]


def continue_panel():
    offers = []
    for i, (sprite, figure) in enumerate(BUFFS):
        offers.append(node("buff%d" % i, [at(0, 0, 520, 104)], [
            pill_button("btn", 0, 0, 520, 96, GREEN, [
                node("icon", [at(-200, 0, 76, 76), img(sprite, preserveAspect=True)]),
                label("value", -20, 0, 200, 70, 44, figure),
                node("adsIcon", [at(190, 0, 64, 64), img("ad_video", preserveAspect=True)]),
            ])]))
    offers.append(node("decline", [at(0, 0, 520, 80)], [
        node("nothanksBtn", [at(0, 0, 300, 70), img(color=[1, 1, 1, 0], raycastTarget=True), BUTTON], [
            label("@29013", 0, 0, 300, 60, 32, colour=(0.8, 0.85, 0.95, 1))])], active=False))
    continues = node("continues", [at(0, 40, 520, 420),
                                   {"type": "VerticalLayoutGroup", "spacing": 14, "childAlignment": 1,
                                    "childControlWidth": False, "childControlHeight": False,
                                    "childForceExpandWidth": False, "childForceExpandHeight": False}], offers)
    digits = [label(str(k), 0, 0, 120, 110, 96, str(k), colour=(1, 0.85, 0.35, 1)) for k in range(11)]
    for k, digit in enumerate(digits):
        if k != 10:
            digit["active"] = False
    frame = plate(600, 860, [
        label("@12004", 0, 370, 540, 70, 44),
        node("countDown", [at(0, 260, 140, 120)], digits),
        node("buttons", [at(0, -120, 560, 600)], [
            continues,
            decline_text(0, -250),
        ]),
    ])
    write("GameScene/GameSceneChallengeBossContinuePanel",
          node("GameSceneChallengeBossContinuePanel", [stretch()], [dimmer(), frame]))


def share_box(x, y):
    # The share box's own layout, as the feature tip carries it; shown once it is set up.
    return node("shareBox", [at(x, y, 280, 90), img("game_pill", [0.2, 0.62, 0.95, 1], raycastTarget=True, **SLICED),
                             SHADOW, BUTTON,
                             {"type": "ShareBox", "rewardText": {"node": "shareBox/rewardText"},
                              "rewardIcon": {"node": "shareBox/rewardIcon"}, "shareBtn": {"node": "shareBox"},
                              "rewardSpr": ["UI/game#game_coin", "UI/game#game_gem"]}], [
        node("rewardIcon", [at(-90, 0, 60, 60), img("game_coin", preserveAspect=True)]),
        label("rewardText", 30, 0, 190, 70, 36),
    ], active=False)


def defeat_panel():
    circle = node("circle", [rect(**BOTTOM, pivot=[0.5, 0], anchoredPosition=[0, 560], sizeDelta=[520, 470])], [
        node("glow", [at(0, -10, 440, 440), img("hud_dot", [1, 0.85, 0.35, 0.22])]),
        node("ring", [at(0, -10, 440, 440), img("hud_ring", [1, 0.85, 0.35, 0.8])]),
        node("bigReward", [at(0, -10, 128, 128), img("game_coin5", preserveAspect=True)]),
        node("tag", [at(0, -160, 300, 60)]),
        label("weaponName", 0, 120, 420, 50, 34, colour=(1, 0.9, 0.5, 1)),
        node("title", [at(0, 200, 520, 120)], [
            label("name", 0, 24, 520, 70, 52, colour=(1, 0.85, 0.35, 1)),
            label("level", 0, -34, 520, 50, 34),
        ]),
    ])
    reward = node("reward", [at(0, -150, 260, 80)], [
        label("count", 40, 0, 180, 70, 50, colour=(1, 0.9, 0.45, 1), align=3),
        node("icon", [at(-70, 0, 70, 70), img("game_coin", preserveAspect=True)]),
    ])
    buttons = node("buttons", [at(0, -270, 600, 120)], [
        node("Image", [at(0, 0, 360, 110)], [
            pill_button("getfree", 0, 0, 340, 100, GREEN, [
                node("adsIcon", [at(-120, 0, 60, 60), img("ad_video", preserveAspect=True)]),
                node("reward", [at(-50, 0, 60, 60), img("game_coin", preserveAspect=True)]),
                label("getfreeCount", 60, 0, 150, 70, 46, align=3),
            ]),
            pill_button("nextLevel", 0, 0, 340, 100, ORANGE, [label("@26033", 0, 0, 320, 70, 40)], active=False),
        ]),
        node("nothanksBtn", [at(0, -90, 300, 60), img(color=[1, 1, 1, 0], raycastTarget=True), BUTTON], [
            label("@29013", 0, 0, 300, 56, 30, colour=(0.8, 0.85, 0.95, 1))], active=False),
    ])
    toggle = node("cancelAdsToggle", [at(-290, -580, 56, 56), img("hud_bar", [1, 1, 1, 0.85], raycastTarget=True,
                                                                     imageType=1, pixelsPerUnitMultiplier=4),
                                      {"type": "Toggle", "isOn": True,
                                       "graphic": {"node": "cancelAdsToggle/check", "component": "Image"}}], [
        node("check", [at(0, 0, 44, 44), img("boss_win", preserveAspect=True)]),
    ])
    root = node("GameSceneDefeatBossPanel", [stretch()], [
        dimmer(), circle, reward, buttons,
        decline_text(0, -400),
        share_box(0, -500),
        toggle,
    ])
    write("GameScene/GameSceneDefeatBossPanel", root)


def star_war_panel():
    frame = plate(600, 900, [
        label("@29008", 0, 390, 520, 70, 48, colour=(1, 0.8, 1, 1)),
        close_button(270, 410),
        node("prize", [at(0, 200, 380, 260), img("game_pill", [0.3, 0.12, 0.45, 1], **SLICED)], [
            node("icon", [at(0, 0, 320, 180), img("thumb_star_glider", preserveAspect=True)]),
            node("iconDiamond", [at(0, 0, 180, 180), img("game_diamond10", preserveAspect=True)], active=False),
        ]),
        label("rewardTips", 0, 20, 540, 60, 32, colour=(1, 0.9, 0.5, 1)),
        label("lotteryTimes", 0, -40, 540, 56, 32),
        label("countdown", 0, -95, 540, 50, 28, colour=(0.75, 0.8, 0.95, 1)),
        pill_button("challenge", 0, -200, 360, 100, ORANGE, [
            label("@30002", 0, 8, 340, 60, 44),
            label("challengeText", 0, -32, 340, 30, 22),
        ]),
        pill_button("getfree", 0, -330, 360, 100, GREEN, [
            node("adsIcon", [at(-120, 0, 60, 60), img("ad_video", preserveAspect=True)]),
            label("getfreeText", 30, 0, 240, 70, 44),
        ]),
    ])
    write("StarWarPanel", node("StarWarPanel", [stretch()], [dimmer(), frame]))


def write_all():
    boss_list()
    continue_panel()
    defeat_panel()
    star_war_panel()
