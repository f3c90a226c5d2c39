# Layouts of the bottom bar, its dot hint, the home grade badge, the time-limited gift, the daily share
# popup, the holiday countdown and the grade reward scene with its tier, row and cell templates. Node
# names are the contract with the components; placement, colours and sprites are the look.
import json
import os

from hud_content.layouts import dump, group, img, node, outline, rect, stretch, text

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "..", "assets")
PREFABS = os.path.join(ASSETS, "resources", "UI", "Prefabs")

PANEL = [0.05, 0.11, 0.27, 0.92]
SLICED = dict(imageType=1, pixelsPerUnitMultiplier=1)
CENTRE = dict(anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5])
RED = [0.95, 0.2, 0.2, 1]


def inset(left, bottom, right, top):
    """Stretched over the parent, kept the given distances from its edges (pivot at the centre)."""
    return rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-(left + right), -(bottom + top)],
                anchoredPosition=[(left - right) / 2, (bottom - top) / 2])


def button(colour=(1, 1, 1, 1), sprite="hud_bar"):
    return [img(sprite, list(colour), raycastTarget=True, **SLICED), {"type": "CustomButton"}]


def bar_button(name, icon, extra=None):
    children = [node("icon", [rect(**CENTRE, sizeDelta=[70, 70]), img(icon, preserveAspect=True)])]
    return node(name, [rect(anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], sizeDelta=[150, 104]),
                       img("hud_bar", [1, 1, 1, 1], raycastTarget=True, **SLICED),
                       {"type": "Shadow", "effectColor": [0, 0, 0, 0.5], "effectDistance": [3, -4]},
                       {"type": "CustomButton"}], children + (extra or []))


def discount(name):
    return node(name, [rect(anchorMin=[1, 1], anchorMax=[1, 1], anchoredPosition=[-10, -6], sizeDelta=[70, 34]),
                       img("game_pill", [0.95, 0.25, 0.3, 1], **SLICED)],
                [node("label", [stretch(), text("", 22)])], active=False)


def bottom_layer():
    motor = bar_button("motorBtn", "bar_motor", [discount("motorDiscount")])
    weapon = bar_button("weaponBtn", "bar_weapon", [discount("weaponDiscount")])
    grade = node("gradeBtn", [rect(sizeDelta=[150, 104]),
        img("hud_bar", [1, 1, 1, 1], raycastTarget=True, **SLICED),
        {"type": "Shadow", "effectColor": [0, 0, 0, 0.5], "effectDistance": [3, -4]},
        {"type": "CustomButton"}],
        [node("gradeImage", [rect(**CENTRE, sizeDelta=[70, 70]), img("bar_grade", preserveAspect=True)])])
    home = bar_button("homeBtn", "bar_home")
    home["components"][1]["color"] = [1, 0.78, 0.3, 1]
    for i, b in enumerate((motor, weapon, grade, home)):
        b["components"][0]["anchorMin"] = [0.125 + 0.25 * i, 0.5]
        b["components"][0]["anchorMax"] = [0.125 + 0.25 * i, 0.5]
    return node("BottomLayer", [rect(anchorMin=[0, 0], anchorMax=[1, 0], pivot=[0.5, 0], sizeDelta=[0, 130]),
                                img("hud_bar", PANEL, raycastTarget=True, **SLICED), {"type": "BottomLayer"}],
                [motor, weapon, grade, home])


def dot_hint():
    return node("HomeDotHint", [rect(anchorMin=[1, 1], anchorMax=[1, 1], anchoredPosition=[-12, -12], sizeDelta=[28, 28]),
                                img("hud_dot", RED)])


def grade_badge():
    stars = [node("star%d" % i, [rect(**CENTRE, anchoredPosition=[-56 + 28 * i, -34], sizeDelta=[26, 26]),
                                 img("grade_star", [0, 0, 0, 1])]) for i in range(5)]
    return node("HomeGradeBadge", [rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], anchoredPosition=[0, -330],
                                        sizeDelta=[280, 120]),
                                   {"type": "GradeController",
                                    "rewardSprites": ["UI/game#game_coin3", "UI/game#game_diamond3", "UI/game#home_flag2"]}], [
        node("rewardBtn", [stretch()] + button(PANEL), [
            node("gradeLevelImage", [rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], anchoredPosition=[52, 4], sizeDelta=[84, 84]),
                                     img("bar_grade", [1, 0.8, 0.35, 1], preserveAspect=True)]),
            node("gradeLevelText", [rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], anchoredPosition=[52, 14], sizeDelta=[60, 40]),
                                    text("1", 26), outline()]),
            node("gradeNameText", [rect(**CENTRE, anchoredPosition=[10, 18], sizeDelta=[140, 40]), text("", 30), outline()]),
            node("gradeRewardImage", [rect(anchorMin=[1, 0.5], anchorMax=[1, 0.5], anchoredPosition=[-40, 0], sizeDelta=[56, 56]),
                                      img("game_coin3", preserveAspect=True)]),
            node("stars", [rect(**CENTRE, anchoredPosition=[10, 0], sizeDelta=[160, 40])], stars),
            node("redPotObj", [rect(anchorMin=[1, 1], anchorMax=[1, 1], anchoredPosition=[-12, -12], sizeDelta=[26, 26]),
                               img("hud_dot", RED)], active=False)])])


def time_limited_gift():
    return node("TimeLimitedGift", [rect(anchorMin=[1, 0.5], anchorMax=[1, 0.5], anchoredPosition=[-95, -260],
                                         sizeDelta=[150, 170]),
                                    {"type": "CanvasGroup", "alpha": 0, "interactable": False, "blocksRaycasts": False},
                                    {"type": "TimeLimitedGift", "showDuration": 120, "hideDuration": 60}], [
        node("glow", [rect(**CENTRE, anchoredPosition=[0, 14], sizeDelta=[140, 140]), img("hud_dot", [1, 0.85, 0.3, 0.35])]),
        node("reward", [rect(**CENTRE, anchoredPosition=[0, 18], sizeDelta=[64, 64]),
                        img("boxdiamond", raycastTarget=True), {"type": "CustomButton"}]),
        node("number", [rect(**CENTRE, anchoredPosition=[0, -22], sizeDelta=[150, 36]), text("", 28), outline()]),
        node("giftName", [rect(**CENTRE, anchoredPosition=[0, 70], sizeDelta=[160, 32]), text("", 24), outline()]),
        node("time", [rect(**CENTRE, anchoredPosition=[0, -58], sizeDelta=[150, 34]),
                      text("02:00", 26, (1, 0.9, 0.4, 1)), outline()])])


def daily_share_panel():
    return node("DailySharePanel", [stretch()], [
        node("bg", [stretch(), {"type": "Image", "color": [0.04, 0.04, 0.08, 0.7], "raycastTarget": True}]),
        node("frame", [rect(**CENTRE, sizeDelta=[520, 460])], [
            node("panel", [stretch(), img("hud_bar", PANEL, **SLICED), outline((1, 0.62, 0.18, 0.8))]),
            node("gemIcon", [rect(**CENTRE, anchoredPosition=[0, 90], sizeDelta=[120, 120]), img("game_diamond3", preserveAspect=True)]),
            node("gemCount", [rect(**CENTRE, anchoredPosition=[0, -10], sizeDelta=[480, 60]), text("", 40), outline()]),
            node("shareBtn", [rect(**CENTRE, anchoredPosition=[0, -120], sizeDelta=[220, 90])] + button((0.3, 0.8, 0.35, 1)), [
                node("icon", [rect(**CENTRE, sizeDelta=[60, 60]), img("share_arrow", preserveAspect=True)])]),
            node("close", [rect(anchorMin=[1, 1], anchorMax=[1, 1], anchoredPosition=[-6, -6], sizeDelta=[64, 64])] +
                 button((0.85, 0.25, 0.25, 1), "hud_dot"), [
                node("x", [stretch(), text("×", 40)])])])])


def national_day_button():
    return node("NationalDayButton", [rect(sizeDelta=[200, 50]),
                                      {"type": "GameWorldNationalDayButton",
                                       "countdownText": {"node": "countdown", "component": "Text"}}], [
        node("countdown", [stretch(), text("", 28), outline()])])


def grade_reward_cell():
    return node("GradeReward", [rect(sizeDelta=[150, 96]),
                                {"type": "GradeReward", "bgColors": [[0.98, 0.76, 0.3, 1], [0.4, 0.72, 1, 1],
                                                                     [0.45, 0.45, 0.5, 1]]}], [
        node("bgColorImage", [stretch(), img("hud_bar", **SLICED)]),
        node("rewardImage", [rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], anchoredPosition=[40, 0], sizeDelta=[60, 60]),
                             img("game_coin3", preserveAspect=True)]),
        node("rewardCountText", [rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], anchoredPosition=[108, 0], sizeDelta=[80, 40]),
                                 text("", 28), outline()]),
        node("rewardGetButton", [stretch(), {"type": "Image", "color": [1, 1, 1, 0], "raycastTarget": True},
                                 {"type": "CustomButton"}]),
        node("redPotObj", [rect(anchorMin=[1, 1], anchorMax=[1, 1], anchoredPosition=[-8, -8], sizeDelta=[24, 24]),
                           img("hud_dot", RED)], active=False),
        node("rewardGetMark", [rect(anchorMin=[1, 0], anchorMax=[1, 0], anchoredPosition=[-20, 20], sizeDelta=[40, 40]),
                               img("grade_check", preserveAspect=True)], active=False)])


def grade_line_reward():
    return node("GradeLineReward", [rect(sizeDelta=[680, 120]), {"type": "LayoutElement", "preferredHeight": 120},
                                    {"type": "GradeLineReward"}], [
        node("rowBg", [stretch(4), img("hud_bar", [0.1, 0.18, 0.38, 0.9], **SLICED)]),
        node("numberBgImage", [rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], anchoredPosition=[64, 0], sizeDelta=[96, 96]),
                               img(None, [1, 1, 1, 1])], [
            node("numberImage", [rect(**CENTRE, sizeDelta=[80, 80]), img(None, [1, 1, 1, 1])]),
            node("numberText", [rect(**CENTRE, anchoredPosition=[0, -4], sizeDelta=[80, 40]), text("", 30), outline()])]),
        node("rewardParent", [inset(130, 12, 12, 12),
                              {"type": "HorizontalLayoutGroup", "spacing": 14, "childAlignment": 3,
                               "childControlWidth": False, "childControlHeight": False,
                               "childForceExpandWidth": False, "childForceExpandHeight": False}]),
        node("bgObj", [stretch(4), img("hud_bar", [0.02, 0.03, 0.08, 0.55], **SLICED)], active=False),
        node("lineObj", [rect(anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1], sizeDelta=[0, 6]),
                         img(None, [1, 0.62, 0.18, 1])], active=False)])


def grade_reward_root():
    return node("GradeRewardRoot", [rect(sizeDelta=[700, 300]),
                                    {"type": "VerticalLayoutGroup", "spacing": 8, "childAlignment": 1,
                                     "childControlWidth": True, "childControlHeight": True,
                                     "childForceExpandWidth": True, "childForceExpandHeight": False},
                                    {"type": "GradeRewardRoot"}], [
        node("header", [rect(sizeDelta=[700, 84]), {"type": "LayoutElement", "preferredHeight": 84}], [
            node("nameBg", [rect(**CENTRE, sizeDelta=[360, 70]), img("game_pill", [0.55, 0.35, 0.85, 1], **SLICED),
                            outline((1, 1, 1, 0.6))]),
            node("nameBgObj", [rect(**CENTRE, sizeDelta=[360, 70]), img("game_pill", [0.3, 0.3, 0.35, 1], **SLICED)],
                 active=False),
            node("gradeNameText", [rect(**CENTRE, sizeDelta=[340, 60]), text("", 36), outline()]),
            node("coinText", [rect(anchorMin=[1, 0.5], anchorMax=[1, 0.5], pivot=[1, 0.5], anchoredPosition=[-8, 0],
                                   sizeDelta=[160, 40]), text("", 22, (1, 0.9, 0.4, 1), align=5)])]),
        node("rewardParent", [rect(sizeDelta=[700, 120]),
                              {"type": "VerticalLayoutGroup", "spacing": 6, "childAlignment": 1,
                               "childControlWidth": True, "childControlHeight": True,
                               "childForceExpandWidth": True, "childForceExpandHeight": False}])])


def grade_reward_scene():
    return [node("GradeRewardScene", [{"type": "GradeRewardScene"}], [
        node("Canvas", [{"type": "Rect"}, {"type": "Canvas", "renderMode": 0},
                        {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [720, 1280],
                         "screenMatchMode": 0, "matchWidthOrHeight": 0.5},
                        {"type": "GraphicRaycaster"}], [
            node("background", [stretch(), img(None, [0.09, 0.13, 0.3, 1])]),
            node("view", [inset(10, 140, 10, 100),
                          {"type": "RectMask2D"},
                          {"type": "Image", "color": [0, 0, 0, 0.01], "raycastTarget": True},
                          {"type": "ScrollView", "content": {"node": "Canvas/view/Content", "component": "Rect"},
                           "horizontal": False, "movementType": 1, "inertia": True}], [
                node("Content", [rect(anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1], sizeDelta=[0, 0]),
                                 {"type": "VerticalLayoutGroup", "spacing": 18, "padding": [0, 0, 10, 10],
                                  "childAlignment": 1, "childControlWidth": True, "childControlHeight": True,
                                  "childForceExpandWidth": True, "childForceExpandHeight": False},
                                 {"type": "ContentSizeFitter", "verticalFit": 2}])]),
            node("tokenBoxParent", [rect(anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1], sizeDelta=[0, 90])]),
            {"name": "BottomLayer", "include": "UI/Prefabs/BottomLayer"}])])]


def write_prefab(name, doc):
    with open(os.path.join(PREFABS, name + ".json"), "w", encoding="utf-8") as f:
        f.write(dump(doc, 0) + "\n")


def write_scene():
    roots = grade_reward_scene()
    with open(os.path.join(ASSETS, "scenes", "GradeRewardScene.json"), "w", encoding="utf-8") as f:
        f.write("[" + ",\n ".join(dump(r, 1) for r in roots) + "]\n")


def write_all():
    write_prefab("BottomLayer", bottom_layer())
    write_prefab("HomeDotHint", dot_hint())
    write_prefab("HomeGradeBadge", grade_badge())
    write_prefab("TimeLimitedGift", time_limited_gift())
    write_prefab("DailySharePanel", daily_share_panel())
    write_prefab("NationalDayButton", national_day_button())
    write_prefab("GradeReward", grade_reward_cell())
    write_prefab("GradeLineReward", grade_line_reward())
    write_prefab("GradeRewardRoot", grade_reward_root())
    write_scene()
