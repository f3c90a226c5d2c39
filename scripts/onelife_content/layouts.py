# The layouts of the star-war lottery result, the one-life death and result popups, the one-life
# challenge panel and its progress strip. Node names are the contract with the popups' code; placement,
# colours and labels are the look.
from hud_content.layouts import PANEL, SLICED, img, node, outline, rect, stretch, text, write

GOLD = [1.0, 0.702, 0.278, 1]
GREEN = [0.3, 0.8, 0.35, 1]
BLUE = [0.25, 0.6, 1, 1]
PURPLE = [0.55, 0.3, 0.9, 1]
GREY = [0.55, 0.6, 0.7, 1]


def at(x, y, w, h, **k):
    return rect(anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], anchoredPosition=[x, y], sizeDelta=[w, h], **k)


def label(name, t, size, w, h, x=0, y=0, colour=(1, 1, 1, 1)):
    return node(name, [at(x, y, w, h), text(t, size, colour, resizeTextForBestFit=True, resizeTextMinSize=14,
                                                 resizeTextMaxSize=size), outline()])


def button(name, x, y, w, h, colour, children, active=True):
    return node(name, [at(x, y, w, h), img("game_pill", colour, imageType=1, raycastTarget=True),
                       {"type": "Shadow", "effectColor": [0, 0, 0, 0.35], "effectDistance": [0, -5]},
                       {"type": "CustomButton"}], children, active=active)


def text_button(name, t, x, y, w=300, h=70, active=True):
    return node(name, [at(x, y, w, h), text(t, 34, (0.85, 0.88, 0.95, 1), raycastTarget=True), outline(),
                       {"type": "CustomButton"}], active=active)


def video_mark(x):
    return node("adsIcon", [at(x, 0, 44, 44), img("hud_ring", [1, 1, 1, 1], preserveAspect=True)], [
        node("play", [at(2, 0, 18, 18), img("hud_marker", [1, 1, 1, 1], preserveAspect=True)])])


def dimmer():
    return node("bg", [stretch(), {"type": "Image", "color": [0.04, 0.04, 0.08, 0.7], "raycastTarget": True}])


def plate(w, h):
    return node("panel", [at(0, 0, w, h), img("hud_bar", PANEL, **SLICED), outline((1, 0.62, 0.18, 0.8), (3, -3))])


def share_box(path, x, y, active=True):
    # `path`: where the box sits below the layout's root, for the component's node references.
    return node("shareBox", [at(x, y, 220, 80), img("game_pill", [0.2, 0.7, 0.95, 1], imageType=1, raycastTarget=True),
                             {"type": "Shadow", "effectColor": [0, 0, 0, 0.35], "effectDistance": [0, -5]},
                             {"type": "CustomButton"},
                             {"type": "ShareBox", "rewardText": {"node": path + "/rewardText"},
                              "rewardIcon": {"node": path + "/rewardIcon"}, "shareBtn": {"node": path},
                              "rewardSpr": ["UI/game#game_coin", "UI/game#game_gem"]}], [
        node("rewardIcon", [at(-60, 0, 56, 56), img("game_coin", preserveAspect=True)]),
        label("rewardText", "+0", 34, 130, 60, x=36)], active=active)


def lottery():
    cells = []
    for i in range(6):
        x, y = -200 + (i % 3) * 200, 85 - (i // 3) * 170
        cells.append(node("cell%d" % i, [at(x, y, 170, 150)], [
            node("closed", [stretch(), img("game_pill", PURPLE, imageType=1, raycastTarget=True),
                            outline((1, 0.85, 1, 0.8), (3, -3))], [label("mark", "?", 70, 100, 100)]),
            node("open", [stretch(), img("game_pill", [1, 0.86, 0.45, 1], imageType=1, raycastTarget=True),
                          outline((1, 1, 1, 0.9), (3, -3))], [
                node("icon", [at(0, 14, 96, 96), img("boxcoin", preserveAspect=True)]),
                label("count", "+0", 34, 160, 44, y=-50)], active=False)]))
    panel = node("GameWorldLotteryResultPanel", [stretch()], [
        dimmer(),
        node("frame", [at(0, 0, 680, 1120)], [
            plate(680, 1120),
            label("@29008", "", 52, 600, 70, y=500, colour=(1, 0.85, 1, 1)),
            node("light", [at(0, 330, 380, 380), img("lottery_light", preserveAspect=True)]),
            node("rewardIcon", [at(0, 330, 270, 204), img("game_diamond5", preserveAspect=True)]),
            label("probabilityTips", "", 32, 620, 50, y=180, colour=(1, 0.9, 0.4, 1)),
            node("grids", [at(0, -40, 600, 320)], cells),
            label("lotteryTips", "", 36, 620, 56, y=-260),
            node("buttons", [at(0, -350, 600, 110)], [
                button("getfreeLottery", 0, 0, 340, 100, GREEN, [video_mark(-120), label("label", "One more pick", 34, 220, 70, x=24)]),
                button("getfreeTryAgain", 0, 0, 340, 100, GREEN, [video_mark(-130),
                                                                  label("getfreeTryAgainText", "", 32, 240, 70, x=20)]),
                button("challenge", 0, 0, 340, 100, GOLD, [label("challengeText", "", 34, 300, 70)])]),
            text_button("nothanks", "", 0, -450),
            button("nothanksBtn", 220, -350, 200, 90, GREY, [label("label", "Home", 34, 170, 60)], active=False),
            share_box("frame/shareBox", 210, 420, active=False)])])
    write("GameScene/GameWorldLotteryResultPanel", panel)


def one_life_dead():
    panel = node("GameSceneChallengeContinuePanel", [stretch()], [
        dimmer(),
        node("blueBg", [stretch(), {"type": "Image", "color": [0.1, 0.2, 0.5, 0.25], "raycastTarget": True},
                        {"type": "CustomButton"}]),
        node("frame", [at(0, 40, 640, 760)], [
            plate(640, 760),
            label("@26032", "", 50, 580, 70, y=310, colour=(1, 0.86, 0.3, 1)),
            label("level", "", 40, 580, 60, y=220),
            node("LevelsInfoNode", [at(0, 120, 560, 90)]),
            node("continueNode", [at(0, -120, 600, 360)], [
                label("challengeTimes", "", 36, 560, 56, y=110, colour=(1, 0.9, 0.4, 1)),
                button("continue", 0, 10, 360, 110, GREEN, [video_mark(-130), label("label", "Continue", 40, 240, 80, x=24)]),
                text_button("nothanks", "", 0, -110)]),
            node("endGroup", [at(0, -120, 600, 360)], [
                label("@12004", "", 36, 560, 56, y=110),
                button("endChallenge", 0, 10, 360, 110, GOLD, [label("label", "End run", 40, 300, 80)])]),
            button("nothanksBtn", 0, -330, 260, 90, GREY, [label("label", "Give up", 34, 220, 60)], active=False)])])
    write("GameScene/GameSceneChallengeContinuePanel", panel)


def one_life_result():
    panel = node("GameSceneChallengeResultPanel", [stretch()], [
        dimmer(),
        node("frame", [at(0, -40, 640, 700)], [
            plate(640, 700),
            node("part1", [at(0, 60, 600, 420)], [
                label("title", "", 52, 580, 80, y=130, colour=(1, 0.86, 0.3, 1)),
                label("desc", "", 34, 560, 120, y=20),
                share_box("frame/part1/shareBox", 0, -110)]),
            button("confirm", 0, -250, 360, 110, GOLD, [label("confirmDesc", "", 40, 320, 80)])]),
        node("circle", [at(0, 560, 320, 130, pivot=[0.5, 1])], [
            node("ribbon", [stretch(), img("game_pill", [0.9, 0.3, 0.35, 1], imageType=1), outline((1, 1, 1, 0.8), (3, -3))]),
            label("@26032", "", 44, 300, 80)])])
    write("GameScene/GameSceneChallengeResultPanel", panel)


def challenge_panel():
    cells = []
    for i in range(8):
        x, y = -222 + (i % 4) * 148, 80 - (i // 4) * 170
        cells.append(node("cell%d" % i, [at(x, y, 132, 156), img("game_pill", BLUE, imageType=1),
                                         outline((1, 1, 1, 0.7), (2, -2))], [
            label("step", str(i + 1), 28, 60, 36, y=54),
            node("gem", [at(0, 8, 56, 56), img("game_gem", preserveAspect=True)]),
            label("rewards", "0", 30, 120, 40, y=-48),
            node("getted", [stretch(), img("game_pill", [0.05, 0.05, 0.1, 0.6], imageType=1)], [
                label("@5005", "", 28, 120, 40, colour=(0.5, 1, 0.55, 1))], active=False)]))
    panel = node("ChallengePanel", [stretch()], [
        dimmer(),
        node("frame", [at(0, 0, 680, 1080)], [
            plate(680, 1080),
            label("@26032", "", 54, 560, 76, y=470, colour=(1, 0.86, 0.3, 1)),
            label("timelimit", "", 28, 600, 44, y=405, colour=(0.85, 0.88, 0.95, 1)),
            node("close", [at(290, 480, 84, 84), img("hud_dot", [0.9, 0.3, 0.35, 1], raycastTarget=True),
                           {"type": "CustomButton"}], [label("x", "X", 44, 60, 60)]),
            node("grids", [at(0, 200, 600, 340)], cells),
            node("bigItem", [at(0, -100, 600, 200), img("game_pill", [0.85, 0.55, 1, 1], imageType=1),
                             outline((1, 1, 1, 0.8), (3, -3))], [
                label("step", "9", 30, 60, 40, x=-260, y=70),
                node("bigIcon", [at(60, 0, 64, 64), img("game_diamond5", preserveAspect=True)]),
                node("ShopTagNode", [rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], pivot=[0, 0.5],
                                          anchoredPosition=[24, -50], sizeDelta=[240, 56])]),
                label("bigRewards", "", 34, 200, 50, x=200, y=-60)]),
            node("selected", [at(0, 0, 140, 164), img("hud_bar", [1, 0.9, 0.1, 1], **SLICED, fillCenter=False)]),
            node("buttons", [at(0, -310, 600, 120)], [
                button("challenge", 0, 0, 380, 110, GOLD, [
                    label("label", "START", 40, 200, 70, x=-60),
                    node("flag", [at(80, 0, 52, 52), img("game_flag", preserveAspect=True)]),
                    label("challengeFlagCount", "", 36, 100, 60, x=140)]),
                button("adsChallenge", 0, 0, 380, 110, GREEN, [video_mark(-140), label("label", "Free start", 40, 260, 70, x=24)]),
                button("continue", 0, 0, 380, 110, BLUE, [label("label", "Continue", 40, 300, 70)]),
                button("getRewards", 0, 0, 380, 110, GOLD, [label("label", "Collect", 40, 300, 70)])]),
            share_box("frame/shareBox", 0, -430, active=False)]),
        node("rewardShow", [at(0, 0, 520, 520), {"type": "CanvasGroup", "alpha": 0, "interactable": False,
                                                   "blocksRaycasts": False}], [
            node("glow", [at(0, 0, 520, 520), img("lottery_light", preserveAspect=True)]),
            node("rewardIcon", [at(0, 0, 64, 64), img("game_diamond5", preserveAspect=True)])])])
    write("ChallengePanel", panel)


def levels_info():
    levels = []
    for j in range(9):
        children = [node("dot", [at(0, 0, 40, 40), img("hud_dot", GREY)]), label("number", str(j + 1), 24, 36, 36)]
        if j == 8:
            # The prize icon keeps the scales the strip gives it; this holder sizes it to the strip.
            children.append(node("prize", [at(44, 0, 40, 40)], [
                node("challengeRewardIcon", [at(0, 0, 64, 64), img("game_diamond", preserveAspect=True)])],
                scale=[3, 3, 1]))
        levels.append(node("level%d" % j, [at(-240 + j * 60, 0, 40, 40)], children))
    strip = node("ChallengeLevelsInfo", [rect(sizeDelta=[540, 10]),
                                         img("hud_bar", [0.2, 0.25, 0.4, 0.9], imageType=1, pixelsPerUnitMultiplier=4)],
                 levels + [node("deathMark", [at(0, 0, 40, 40), text("", 40, (1, 0.2, 0.2, 1)), outline()])])
    write("ChallengeLevelsInfo", strip)


def write_all():
    lottery()
    one_life_dead()
    one_life_result()
    challenge_panel()
    levels_info()
