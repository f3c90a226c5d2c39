# The daily features' layouts: the task popup, the sign-in popup and the four gift panels. Node names are
# the contract with the popup classes; placement, colours and sprites are the look. Sprites come from the
# game atlas as it stands.
from hud_content.layouts import img, node, outline, rect, stretch, text, write

FILL = [0.086, 0.133, 0.239, 1]
EDGE = [0.231, 0.353, 0.561, 1]
ORANGE = [1.0, 0.702, 0.278, 1]
GREEN = [0.3, 0.78, 0.35, 1]
BLUE = [0.25, 0.55, 0.95, 1]
RED = [0.78, 0.25, 0.25, 1]
GREY = [0.45, 0.47, 0.55, 1]
PILL = dict(imageType=1)
SHADOW = {"type": "Shadow", "effectColor": [0, 0, 0, 0.35], "effectDistance": [0, -5]}


def at(x, y, w, h, **k):
    return rect(anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], anchoredPosition=[x, y], sizeDelta=[w, h], **k)


def label(name, t, x, y, w, h, size, color=(1, 1, 1, 1), active=True, **k):
    return node(name, [at(x, y, w, h), text(t, size, color, **k), outline()], active=active)


def button(name, x, y, w, h, color, children, active=True):
    return node(name, [at(x, y, w, h), img("game_pill", color, raycastTarget=True, **PILL), SHADOW,
                       {"type": "CustomButton"}], children, active=active)


def video_mark(x):
    return label("play", "▶", x, 0, 50, 50, 32)


def close_button(x, y, name="close"):
    return button(name, x, y, 76, 76, RED, [label("x", "✕", 0, 0, 76, 76, 40)])


def dimmer():
    return node("bg", [stretch(), {"type": "Image", "color": [0.04, 0.04, 0.08, 0.7], "raycastTarget": True}])


def frame(w, h, children):
    panel = node("panel", [at(0, 0, w, h)], [
        node("edge", [stretch(), img("game_pill", EDGE, **PILL), {"type": "Shadow", "effectColor": [0, 0, 0, 0.45],
                                                                  "effectDistance": [0, -8]}]),
        node("fill", [stretch(6), img("game_pill", FILL, **PILL)])])
    return node("frame", [at(0, 0, w, h)], [panel] + children)


def popup(name, w, h, children, comps=None):
    return node(name, [stretch()] + (comps or []), [dimmer(), frame(w, h, children)])


def task_row(i, y):
    return node("item%d" % i, [at(0, y, 580, 150), {"type": "TaskBoxItem"}], [
        node("bg", [stretch(), img("game_pill", [0.875, 0.875, 0.89, 1], **PILL)]),
        node("description", [rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], pivot=[0, 0.5], anchoredPosition=[28, 36],
                                  sizeDelta=[360, 50]), text("", 32, (0.325, 0.333, 0.482, 1), align=3)]),
        node("fillBg", [rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], pivot=[0, 0.5], anchoredPosition=[28, -26],
                             sizeDelta=[300, 34]), img("hud_bar", [0.2, 0.22, 0.32, 1], **PILL)]),
        node("fillValue", [rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], pivot=[0, 0.5], anchoredPosition=[32, -26],
                                sizeDelta=[292, 26]),
                           img("hud_bar", [1, 0.76, 0.2, 1], imageType=3, fillMethod=0, fillOrigin=0, fillAmount=0)]),
        node("progress", [rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], pivot=[0, 0.5], anchoredPosition=[28, -26],
                               sizeDelta=[300, 34]), text("0/0", 26), outline()]),
        node("gem", [at(140, 30, 56, 56), img("game_diamond", preserveAspect=True)]),
        node("gemRewardCount", [at(140, -14, 120, 40), text("0", 30, (0.325, 0.333, 0.482, 1))]),
        button("complete", 222, 0, 110, 96, ORANGE, [label("play", "▶", 0, 0, 70, 70, 40)]),
        node("getted", [at(222, 0, 130, 130)], [
            node("ring", [stretch(), img("hud_ring", [0.2, 0.55, 0.2, 0.95])]),
            label("@5005", "Claimed", 0, 0, 124, 50, 26)]),
    ])


def task_panel():
    return popup("TaskPanel", 640, 860, [
        label("header", "Daily Tasks", 0, 370, 500, 70, 46),
        close_button(268, 380),
        node("grid", [at(0, 90, 580, 500)], [task_row(1, 170), task_row(2, 0), task_row(3, -170)]),
        node("countdownNode", [at(0, -230, 560, 60)], [
            node("countdownIcon", [at(-150, 0, 44, 44), img("hud_ring", [1, 0.8, 0.3, 1], preserveAspect=True)]),
            label("countdown", "", 0, 0, 520, 56, 32, (1, 0.86, 0.45, 1))], active=False),
        button("refresh", -140, -340, 240, 96, ORANGE, [video_mark(-80), label("@30002", "Free", 20, 0, 150, 70, 38)],
               active=False),
        button("nothanks", 140, -340, 240, 96, BLUE, [label("text", "", 0, 0, 220, 70, 36)], active=False),
        button("nothanksBtn", 0, -410, 200, 56, GREY, [label("text", "✕", 0, 0, 180, 50, 30)], active=False),
    ])


def signin_slot(i, x, y, big=False):
    w, h = (200, 250) if big else (170, 220)
    return node("item%02d" % i, [at(x, y, w, h)], [
        node("bg", [stretch(), img("game_pill", [0.918, 0.918, 0.949, 1], **PILL)]),
        node("title", [rect(anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1], anchoredPosition=[0, -8],
                            sizeDelta=[-10, 44]), text("", 28, (0.263, 0.302, 0.463, 1))]),
        # Stretched under the title; the popup lifts its bottom edge above a shown count.
        node("icon", [rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-40, -50], anchoredPosition=[0, -25]),
                      img("game_coin", preserveAspect=True)]),
        node("count", [rect(anchorMin=[0, 0], anchorMax=[1, 0], pivot=[0.5, 0], anchoredPosition=[0, 10],
                            sizeDelta=[-10, 40]), text("", 28, (0.263, 0.302, 0.463, 1))]),
        node("getted", [stretch()], [
            node("shade", [stretch(), img("game_pill", [0.05, 0.1, 0.05, 0.55], **PILL)]),
            node("ring", [at(0, 0, 110, 110), img("hud_ring", GREEN)]),
            label("@5005", "Claimed", 0, 0, 150, 44, 26)], active=False),
    ])


def signin_panel():
    return popup("SigninPanel", 660, 900, [
        label("header", "Daily Sign-in", 0, 390, 500, 70, 46),
        close_button(278, 400),
        node("items", [at(0, 120, 620, 520)], [
            signin_slot(1, -200, 130), signin_slot(2, 0, 130), signin_slot(3, 200, 130),
            signin_slot(4, -100, -120), signin_slot(5, 100, -120)]),
        node("getGroup", [at(0, -220, 300, 90)], [
            button("get", 0, 0, 240, 90, GREEN, [label("text", "OK", 0, 0, 200, 60, 36)])], active=False),
        button("getfree", 0, -230, 320, 100, ORANGE, [
            video_mark(-120),
            node("getfreeCoin", [at(-60, 0, 56, 56), img("game_coin", preserveAspect=True)]),
            label("getfreeCount", "0", 40, 0, 140, 64, 40)], active=False),
        button("getLevelAll", 0, -230, 320, 100, ORANGE, [
            video_mark(-120), label("@2013", "MAX", 20, 0, 200, 64, 40)], active=False),
        button("getReward", 0, -230, 320, 100, GREEN, [label("text", "OK", 0, 0, 260, 64, 40)], active=False),
        label("multiple", "x3", 200, -180, 90, 50, 34, (1, 0.86, 0.3, 1)),
        node("cancelAdsToggle", [at(-150, -320, 56, 56), img("game_pill", [0.9, 0.9, 0.95, 1], raycastTarget=True, **PILL),
                                 {"type": "Toggle", "isOn": True, "graphic": {"node": "frame/cancelAdsToggle/check"}}], [
            node("check", [at(0, 0, 40, 40), img("game_pill", GREEN, **PILL)])], active=False),
        label("cancelAdsText", "", 60, -320, 360, 50, 28, align=3),
        node("remainingTimeGroup", [at(0, -230, 460, 80)], [
            node("remainingTime", [at(-170, 0, 50, 50), img("hud_ring", [1, 0.8, 0.3, 1], preserveAspect=True)]),
            label("remainingTimeCount", "00:00:00", 30, 0, 300, 64, 44, (1, 0.86, 0.45, 1))], active=False),
        label("completed", "", 0, -230, 500, 70, 44, (0.6, 1, 0.6, 1), active=False),
    ])


def gift_panel(name, comp, w, h, children):
    return popup(name, w, h, children, [comp])


def ref(path):
    return {"node": "frame/" + path}


def daily_gift_panel():
    return gift_panel("DailyGiftPanel", {"type": "DailyGiftPanel", "closeBtn": ref("closeBtn"), "getBtn": ref("getBtn"),
                                         "coinCountText": ref("coin/coinCountText"),
                                         "gemCountText": ref("gem/gemCountText"),
                                         "adCountText": ref("getBtn/adCountText")}, 560, 600, [
        label("header", "Daily Gift", 0, 240, 420, 70, 46),
        close_button(240, 262, "closeBtn"),
        node("coin", [at(-110, 50, 200, 240)], [
            node("icon", [at(0, 30, 150, 150), img("game_coin", preserveAspect=True)]),
            label("coinCountText", "x0", 0, -80, 200, 60, 40, (1, 0.86, 0.3, 1))]),
        node("gem", [at(110, 50, 200, 240)], [
            node("icon", [at(0, 30, 150, 150), img("game_diamond", preserveAspect=True)]),
            label("gemCountText", "x0", 0, -80, 200, 60, 40, (0.55, 0.85, 1, 1))]),
        button("getBtn", 0, -190, 320, 100, ORANGE, [video_mark(-110), label("@30002", "Free", -10, 0, 150, 64, 40),
                                                     label("adCountText", "0/1", 100, 0, 90, 50, 30)]),
    ])


def new_gift_panel():
    return gift_panel("NewGiftPanel", {"type": "NewGiftPanel", "getBtn": ref("getBtn"), "adBtn": ref("adBtn"),
                                       "closeBtn": ref("closeBtn"), "adCountText": ref("adBtn/adCountText")}, 600, 640, [
        label("header", "New Rider Gift", 0, 260, 460, 70, 46),
        close_button(260, 282, "closeBtn"),
        node("weaponIcon", [at(-130, 60, 220, 220), img("weapon_katana", preserveAspect=True)]),
        node("motorIcon", [at(130, 60, 220, 220), img("motor_nitro_chopper", preserveAspect=True)]),
        button("getBtn", -140, -200, 240, 100, BLUE, [
            node("gem", [at(-60, 0, 56, 56), img("game_diamond", preserveAspect=True)]),
            label("price", "4000", 30, 0, 130, 60, 38)]),
        button("adBtn", 140, -200, 240, 100, ORANGE, [video_mark(-70), label("adCountText", "0/3", 30, 0, 130, 60, 38)]),
    ])


def side_bar_panel():
    return gift_panel("SideBarPanel", {"type": "SideBarPanel", "getRewardBtn": ref("getRewardBtn"),
                                       "goToSideBarBtn": ref("goToSideBarBtn"), "closeBtn": ref("closeBtn")}, 540, 520, [
        label("header", "Side Bar Gift", 0, 200, 420, 70, 44),
        close_button(230, 222, "closeBtn"),
        node("gemIcon", [at(-40, 30, 160, 160), img("game_diamond", preserveAspect=True)]),
        label("amount", "x100", 100, 30, 140, 60, 42, (0.55, 0.85, 1, 1)),
        button("getRewardBtn", 0, -160, 300, 96, GREEN, [label("text", "OK", 0, 0, 260, 64, 38)], active=False),
        button("goToSideBarBtn", 0, -160, 300, 96, ORANGE, [label("text", "▶", 0, 0, 260, 64, 38)], active=False),
    ])


def trail_gift_panel():
    return gift_panel("TrailGiftPanel", {"type": "TrailGiftPanel", "getBtn": ref("getBtn")}, 540, 560, [
        label("header", "Trial Gift", 0, 220, 420, 70, 44),
        node("weaponIcon", [at(-100, 40, 190, 190), img("weapon_shotgun", preserveAspect=True)]),
        node("motorIcon", [at(100, 40, 190, 190), img("motor_iron_stallion", preserveAspect=True)]),
        button("getBtn", 0, -180, 300, 96, GREEN, [label("@3030", "OK", 0, 0, 260, 64, 38)]),
    ])


def write_all():
    write("TaskPanel", task_panel())
    write("SigninPanel", signin_panel())
    write("DailyGiftPanel", daily_gift_panel())
    write("NewGiftPanel", new_gift_panel())
    write("SideBarPanel", side_bar_panel())
    write("TrailGiftPanel", trail_gift_panel())
