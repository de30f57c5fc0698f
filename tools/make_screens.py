#!/usr/bin/env python3
"""Writes the game's screen layouts: one template a screen under assets/templates/GameUI/.

    python3 tools/make_screens.py            # rewrites the files below
    python3 tools/make_screens.py --check    # exits 1 if a written file would change

Layouts are in units of the 720 x 1280 portrait reference canvas, y up. An element's "position"
is its anchored position: the offset of its pivot from the point its anchors give in the parent.
A screen's component lists its parts once under "parts": each name the screen's class knows maps
to an object path ("@Holder/Hud/Money") and the component type the part must carry, and a button
part names the screen operation it calls ("onClick"); the game binds them and logs any mismatch.
Buttons a test or the bot presses are named for what they do (Next, Retry, ContinueWheel...).
"""
import sys

from asset_files import write_or_check

BLUE = "#3A86E2"
DARK = [0.06, 0.08, 0.12, 0.78]
WHITE = [1, 1, 1, 1]
GREEN = [0.22, 0.72, 0.32, 1]
ORANGE = [0.95, 0.55, 0.15, 1]
# The HUD's icons, drawn by tools/make_icons.py: a flag a city (named "<city>_flag" after the city
# table's "flag"), the settings gear.
HUD_ICONS = "images/ui/hud_icons.png"


def node(name, anchor=(0.5, 0.5), size=(100, 100), pos=(0, 0), pivot=None, stretch=False, active=True,
         comps=(), children=(), anchor_max=None):
    rt = {"type": "RectTransform"}
    if stretch:
        rt["stretch"] = True
    else:
        rt["anchorMin"] = list(anchor)
        rt["anchorMax"] = list(anchor_max if anchor_max else anchor)
        rt["size"] = list(size)
    if pivot:
        rt["pivot"] = list(pivot)
    n = {"name": name, "components": [rt] + list(comps)}
    if pos != (0, 0):
        n["position"] = [pos[0], pos[1], 0]
    if not active:
        n["active"] = False
    if children:
        n["children"] = list(children)
    return n


def image(color=WHITE, shape="rect", raycast=True, **extra):
    c = {"type": "Image", "color": color, "shape": shape}
    if not raycast:
        c["raycast"] = False
    c.update(extra)
    return c


def text(value, size=36, color=WHITE, align="center", shadow=2):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "align": align, "shadow": shadow}


def label(name, value, size=36, pos=(0, 0), box=(300, 60), color=WHITE, align="center", anchor=(0.5, 0.5), active=True,
          pivot=None):
    return node(name, anchor=anchor, size=box, pos=pos, active=active, pivot=pivot, comps=[text(value, size, color, align)])


def button(name, caption, color, size=(300, 100), pos=(0, 0), anchor=(0.5, 0.5), caption_size=40, extra=(),
           children=(), active=True, pulse=False, shape="rounded"):
    comps = [image(color, shape, radius=28), {"type": "Button"}] + list(extra)
    if pulse:
        comps.append({"type": "UiAnimator", "idle": {"from": 1, "to": 1.06, "seconds": 0.8}})
    kids = [label("Caption", caption, caption_size, box=size)] + list(children)
    return node(name, anchor=anchor, size=size, pos=pos, comps=comps, children=kids, active=active)


def group(alpha=1.0):
    return {"type": "CanvasGroup", "alpha": alpha}


# A screen's content box keeps clear of the ads: the MREC the level end shows (or, for what can
# show during play, the collapsible banner's half screen) and the safe area's edges; content of
# `content` canvas units is scaled down when less room is left (sdk/ads/mrec_layout_adjuster.h).
def clear_of_ads(content, clear="mrec", keep_top=0):
    c = {"type": "MrecLayoutAdjuster", "contentSize": list(content), "clear": clear}
    if keep_top:
        c["keepFree"] = [0, 0, 0, keep_top]
    return c


# A shade under a box that clear_of_ads moves and scales: it reaches far past the box, so it still
# covers the whole screen (and takes its touches) wherever the box ends up.
def backdrop(name, color):
    n = node(name, stretch=True, comps=[image(color)])
    n["components"][0]["size"] = [8000, 8000]
    return n


# The level-end layer's room: everything on it fits into 720 x 700 units around its centre.
LEVEL_END_CONTENT = (720, 700)
# The money counter stays up over the level end, below the top menu's place.
CASH_HOLDER_TOP, CASH_HOLDER_HEIGHT = 150, 72
# A popup's panel: a title, a line or two and up to two buttons.
POPUP_CONTENT = (720, 760)


# The start screen's box: the money counter and the settings button stay above it, the in-game
# banner's room below it; its content (level panel, level bar, a row of side buttons) needs this
# height and is scaled down where the collapsible banner leaves less. The panel is narrow enough
# and the bar low enough to stay clear of the mini-map (top right, 0.18 to 0.33 of the screen's
# height from the top, from 0.765 of its width) at 9:16, 9:19.5 and 3:4, with the banner up too. The garage and map buttons
# slide up by 2.8 times their height (ui_manager.cpp), from out of view to their row.
START_KEEP_TOP, START_KEEP_BOTTOM = CASH_HOLDER_TOP + CASH_HOLDER_HEIGHT + 12, 128
START_CONTENT_HEIGHT = 465
SIDE_SLIDE_UP = round(2.8 * 110)


def part(path, kind="Object", on_click=None, back=False):
    """A screen part: the object at `path`, carrying a `kind` component ("Object": any object).
    `back` makes a button the screen's way back, which a desktop's Esc presses."""
    p = {"path": path, "type": kind}
    if on_click:
        p["onClick"] = on_click
    if back:
        p["back"] = True
    return p


# The mini-map camera's picture on screen (the game scene's MiniMapCamera viewport: x and y from the
# top-left, width, height, as fractions of the screen); the HUD frames it.
MINIMAP_VIEWPORT = (0.765, 0.18, 0.207, 0.15)


def minimap_frame(thickness=4):
    x, y, w, h = MINIMAP_VIEWPORT
    colour = [1, 1, 1, 0.85]
    t = thickness
    edges = [
        node("Top", anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 0), size=(2 * t, t),
             comps=[image(colour, raycast=False)]),
        node("Bottom", anchor=(0, 0), anchor_max=(1, 0), pivot=(0.5, 1), size=(2 * t, t),
             comps=[image(colour, raycast=False)]),
        node("Left", anchor=(0, 0), anchor_max=(0, 1), pivot=(1, 0.5), size=(t, 0),
             comps=[image(colour, raycast=False)]),
        node("Right", anchor=(1, 0), anchor_max=(1, 1), pivot=(0, 0.5), size=(t, 0),
             comps=[image(colour, raycast=False)]),
    ]
    return node("MiniMap", anchor=(x, round(1 - y - h, 4)), anchor_max=(round(x + w, 4), round(1 - y, 4)),
                size=(0, 0), active=False, children=edges)


MAX_CHECKPOINTS = 8


def checkpoint_rows():
    rows = []
    for n in range(MAX_CHECKPOINTS + 1):
        spacing = 58
        x0 = -spacing * (n - 1) / 2
        dots = [node("Dot%d" % i, size=(34, 34), pos=(round(x0 + spacing * i, 2), 0),
                     comps=[image(WHITE, "ellipse", raycast=False)]) for i in range(n)]
        rows.append(node("Row%d" % n, stretch=True, active=False, children=[node("Dots", stretch=True, children=dots)]))
    return rows


def checkpoint_text():
    # Over the 3D picture: an outline keeps it readable on a pale wall as on the dark road.
    n = label("CheckpointText", "CHECKPOINT!", 64, pos=(-900, 0), box=(640, 90), color=[1, 0.92, 0.2, 0],
              anchor=(0.5, 0.68))
    n["components"][1].update({"outline": 4, "outlineColor": [0.12, 0.07, 0.02, 1]})
    return n


def flag(name, pos, anchor):
    # The game picks the sprite for the level's city; a city without one shows its initial.
    return node(name, anchor=anchor, size=(74, 74), pos=pos,
                comps=[image(WHITE, "ellipse", picture=HUD_ICONS, sprite="blank_flag")],
                children=[label("Initial", "", 36, box=(74, 74))])


def ui_manager():
    top = node("TopMenu", anchor=(0.5, 1), pivot=(0.5, 1), size=(680, 110), pos=(0, -24), active=False,
               comps=[image(DARK, "rounded", radius=40)], children=[
                   node("Current", anchor=(0, 0.5), size=(88, 88), pos=(58, 0), comps=[image(BLUE, "ellipse")],
                        children=[label("CurrentLevel", "1", 42, box=(88, 88))]),
                   node("Next", anchor=(1, 0.5), size=(88, 88), pos=(-58, 0),
                        comps=[image([0.45, 0.48, 0.55, 1], "ellipse")],
                        children=[label("NextLevel", "2", 42, box=(88, 88))]),
                   label("Caption", "LEVEL", 36, box=(300, 50)),
               ])
    checkpoint = node("Checkpoint", anchor=(0.5, 1), pivot=(0.5, 1), size=(560, 70), pos=(0, 140),
                      comps=[image(DARK, "rounded", radius=34)], children=checkpoint_rows())
    hud = node("Hud", stretch=True, children=[
        node("PosUp", anchor=(0.5, 1), size=(10, 10), pos=(0, 140)),
        node("PosDown", anchor=(0.5, 1), size=(10, 10), pos=(0, -150)),
        checkpoint,
        top,
        button("Setting", "", DARK, size=(84, 84), anchor=(0, 1), pos=(66, -280), caption_size=40,
               shape="ellipse", active=False, children=[
                   node("Icon", size=(58, 58), comps=[image(WHITE, raycast=False, picture=HUD_ICONS, sprite="settings")])]),
        checkpoint_text(),
        node("CheckpointRoot", anchor=(0.5, 0.68), size=(10, 10), pos=(-900, 0)),
        # The one cash icon a bonus pick-up sends flying to the counter; placed in canvas units.
        node("CashIcon", anchor=(0, 0), size=(56, 56), active=False,
             comps=[image(GREEN, "ellipse", raycast=False)], children=[label("Sign", "$", 40, box=(56, 56))]),
        node("CheckpointDest", anchor=(0.5, 0.68), size=(10, 10), pos=(900, 0)),
        minimap_frame(),
    ])
    # The settings button shows only on the start screen: with the collapsible banner up at the top
    # it moves down just out of its half.
    setting = next(c for c in hud["children"] if c["name"] == "Setting")
    setting["components"].append({"type": "MrecLayoutAdjuster", "contentSize": [0, 0], "clear": "collapsible_shown"})
    # The tap-to-play shade and instruction cover the whole screen; the start screen's level panel,
    # level bar and side buttons sit in a box that stays below the money counter and the settings
    # button and above the in-game banner's room along the bottom edge, and keeps to the other half
    # while the collapsible banner pops up over the start screen (its buttons stay in reach).
    tap = node("TapToPlay", stretch=True, children=[
        node("BackGroundTapToPlay", stretch=True, active=False, comps=[image([0, 0, 0, 0.18], raycast=False)]),
        node("InstructionText", anchor=(0.5, 0.3), size=(640, 80), active=False,
             # Over the 3D picture, like CHECKPOINT!: the outline keeps it readable on a pale car or wall.
             comps=[dict(text("HOLD TO DRIVE", 56, WHITE, "center", 3), outline=3, outlineColor=[0.08, 0.09, 0.12, 1]),
                    group(0)]),
    ])
    start_box = {"type": "MrecLayoutAdjuster", "contentSize": [0, START_CONTENT_HEIGHT], "clear": "collapsible_shown",
                 "whileActive": "LevelPanel", "keepFree": [0, START_KEEP_BOTTOM, 0, START_KEEP_TOP]}
    # The three side buttons rest in one row along the box's lower edge, out of view below it
    # (garage, map) or beside it (perspective) until they slide in.
    row_y = 70
    start = node("Start", stretch=True, comps=[start_box], children=[
        node("LevelPanel", anchor=(0.5, 1), size=(340, 76), pos=(0, -195), active=False,
             comps=[image(DARK, "rounded", radius=38), group(0)],
             children=[label("CountryName", "", 36, box=(340, 76))]),
        node("LevelProgress", anchor=(0.5, 1), size=(640, 90), pos=(0, -283), active=False, comps=[group(0)], children=[
            flag("CurrentFlag", (40, 0), (0, 0.5)),
            node("LevelBarHolder", size=(460, 70)),
            flag("NextFlag", (-40, 0), (1, 0.5)),
        ]),
        node("SkinMenuRoot", anchor=(0, 0), size=(10, 10), pos=(100, row_y - SIDE_SLIDE_UP)),
        node("MapRoot", anchor=(0.5, 0), size=(10, 10), pos=(0, row_y - SIDE_SLIDE_UP)),
        node("PerspectiveRoot", anchor=(1, 0), size=(10, 10), pos=(20, row_y)),
        button("SkinMenu", "GARAGE", [0.55, 0.35, 0.85, 1], size=(150, 110), anchor=(0, 0),
               pos=(100, row_y - SIDE_SLIDE_UP), caption_size=30),
        button("Map", "MAP", [0.2, 0.65, 0.6, 1], size=(110, 110), anchor=(0.5, 0), pos=(0, row_y - SIDE_SLIDE_UP),
               caption_size=30),
        button("Perspective", "VIEW", [0.2, 0.45, 0.85, 1], size=(150, 90), anchor=(1, 0), pos=(20, row_y),
               caption_size=30, extra=[], children=[]),
        other_games_button(),
    ])
    # The perspective button's pivot is at its left edge so its hidden place is just off the right.
    next(c for c in start["children"] if c["name"] == "Perspective")["components"][0]["pivot"] = [0, 0.5]
    # The offer pops up during play, when the collapsible banner may take the lower half.
    extra = node("ExtraPassenger", stretch=True, active=False, comps=[clear_of_ads((600, 480), "collapsible")], children=[
        backdrop("Dim", [0, 0, 0, 0.5]),
        node("Card", size=(560, 440), comps=[image(DARK, "rounded", radius=40)], children=[
            label("Title", "VIP PASSENGER", 48, pos=(0, 160), box=(520, 70)),
            label("Reward", "$86", 72, pos=(0, 70), box=(520, 90), color=[0.5, 1, 0.5, 1]),
            button("Accept", "ACCEPT (AD)", GREEN, size=(340, 100), pos=(0, -50)),
            button("Deny", "No thanks", [0, 0, 0, 0], size=(300, 70), pos=(0, -160), caption_size=32,
                   extra=[group(0)]),
        ]),
    ])
    # The level-end layer sits above its MREC. The screen code puts the title plate and the cash
    # panel in their places for each screen (ui_manager_level_end.cpp), around the layer's centre:
    # win: plate 195, cash 95, then Earn2X, the unlock bar and Next below; lose: plate 180, cash
    # 70, Retry; continue: cash 195 over the wheel and its cancel button. The layer stays below the
    # money counter.
    keep_top = CASH_HOLDER_TOP + CASH_HOLDER_HEIGHT + 12
    over = node("GameOver", stretch=True, active=False,
                comps=[group(0), clear_of_ads(LEVEL_END_CONTENT, keep_top=keep_top)], children=[
        backdrop("Dim", [0, 0, 0, 0.55]),
        label("BgTextComplete", "COMPLETE!", 72, pos=(0, 300), box=(640, 100), color=[1, 0.9, 0.3, 1], active=False),
        label("BgTextLose", "CRASHED!", 72, pos=(0, 300), box=(640, 100), color=[1, 0.45, 0.35, 1], active=False),
        node("TitlePlate", size=(420, 96), pos=(0, 195), active=False,
             comps=[image(BLUE, "rounded", radius=30)], children=[
                 label("Title", "LEVEL 1", 50, box=(400, 90)),
             ]),
        node("CashEarned", size=(300, 90), pos=(180, 95), active=False,
             comps=[image(DARK, "rounded", radius=30)], children=[
                 node("Icon", anchor=(0, 0.5), size=(60, 60), pos=(48, 0), comps=[image(GREEN, "ellipse")],
                      children=[label("Sign", "$", 40, box=(60, 60))]),
                 label("CashEarn", "+0", 50, pos=(30, 0), box=(220, 80)),
             ]),
        node("ContinueWheel", size=(280, 280), pos=(0, -10), active=False,
             comps=[image(DARK, "ellipse"), {"type": "Button"}], children=[
                 node("Progress", stretch=True, comps=[image([1, 0.8, 0.2, 1], "ring", raycast=False, thickness=22,
                                                             fill="radial", fillAmount=0)]),
                 node("VideoIcon", size=(90, 60), pos=(0, 40), comps=[image(ORANGE, "rounded", raycast=False, radius=14)],
                      children=[label("Ad", "AD", 30, box=(90, 60))]),
                 label("Caption", "CONTINUE", 38, pos=(0, -40), box=(240, 60)),
             ]),
        button("CancelContinue", "No thanks", [0, 0, 0, 0], size=(300, 70), pos=(0, -230), caption_size=34,
               extra=[group(0)], active=False),
        node("VideoCarUnlock", size=(460, 120), pos=(0, -160), active=False,
             comps=[image(DARK, "rounded", radius=30)], children=[
                 label("Caption", "NEW CAR", 30, pos=(-110, 28), box=(200, 44), align="left"),
                 label("Percentage", "0%", 34, pos=(150, 28), box=(120, 44), align="right"),
                 node("Track", size=(400, 30), pos=(0, -22), comps=[image([1, 1, 1, 0.2], "rounded", raycast=False, radius=15)]),
                 node("Progress", size=(400, 30), pos=(0, -22),
                      comps=[image([1, 0.8, 0.2, 1], "rounded", raycast=False, radius=15, fill="horizontal",
                                   fillAmount=0)]),
             ]),
        button("Earn2X", "", GREEN, size=(380, 110), pos=(0, -25), active=False, children=[
            label("CashOffer", "+0", 52, pos=(-40, 0), box=(240, 80)),
            node("Ad", anchor=(1, 0.5), size=(90, 60), pos=(-70, 0), comps=[image(ORANGE, "rounded", raycast=False, radius=14)],
                 children=[label("Caption", "AD", 30, box=(90, 60))]),
        ]),
        button("Retry", "RETRY", ORANGE, size=(320, 110), pos=(0, -80), active=False, pulse=True),
        button("Next", "NEXT", BLUE, size=(320, 110), pos=(0, -290), active=False, pulse=True),
    ])
    # The money counter is drawn last, over the shades of the start screen, the offer and the level
    # end: the balance the win pays into must read as it is, not greyed under the dimming.
    cash = node("CashHolder", anchor=(0, 1), pivot=(0, 1), size=(230, CASH_HOLDER_HEIGHT), pos=(24, -CASH_HOLDER_TOP),
                comps=[image(DARK, "rounded", radius=36)], children=[
                    node("Icon", anchor=(0, 0.5), size=(56, 56), pos=(40, 0), comps=[image(GREEN, "ellipse")],
                         children=[label("Sign", "$", 40, box=(56, 56))]),
                    label("Money", "0", 40, pos=(-20, 0), box=(150, 60), align="right", anchor=(1, 0.5), pivot=(1, 0.5)),
                ])
    hud_parts = {
        "holder": part("@Holder"),
        "backGroundTapToPlay": part("@Holder/TapToPlay/BackGroundTapToPlay"),
        "instructionText": part("@Holder/TapToPlay/InstructionText"),
        "skinMenu": part("@Holder/Start/SkinMenu", on_click="OpenGarage"),
        "map": part("@Holder/Start/Map", on_click="OpenMap"),
        "perspective": part("@Holder/Start/Perspective", on_click="ChangePerspective"),
        "skinMenuRoot": part("@Holder/Start/SkinMenuRoot"), "mapRoot": part("@Holder/Start/MapRoot"),
        "perspectiveRoot": part("@Holder/Start/PerspectiveRoot"),
        "tfPosUp": part("@Holder/Hud/PosUp"), "tfPosDown": part("@Holder/Hud/PosDown"),
        "topMenu": part("@Holder/Hud/TopMenu"), "cashHolder": part("@Holder/CashHolder"),
        "setting": part("@Holder/Hud/Setting", on_click="OpenSetting"),
        "checkpoint": part("@Holder/Hud/Checkpoint"), "money": part("@Holder/CashHolder/Money", "Text"),
        "checkpointHolders": {"paths": ["@Holder/Hud/Checkpoint/Row%d" % n for n in range(MAX_CHECKPOINTS + 1)],
                              "type": "Object"},
        "currentLevel": part("@Holder/Hud/TopMenu/Current/CurrentLevel", "Text"),
        "nextLevel": part("@Holder/Hud/TopMenu/Next/NextLevel", "Text"),
        "levelProgress": part("@Holder/Start/LevelProgress"),
        "currentFlag": part("@Holder/Start/LevelProgress/CurrentFlag", "Image"),
        "nextFlag": part("@Holder/Start/LevelProgress/NextFlag", "Image"),
        "levelBarHolder": part("@Holder/Start/LevelProgress/LevelBarHolder"),
        "levelPanel": part("@Holder/Start/LevelPanel"),
        "levelPanelCountryName": part("@Holder/Start/LevelPanel/CountryName", "Text"),
        "checkpointText": part("@Holder/Hud/CheckpointText"), "checkpointRoot": part("@Holder/Hud/CheckpointRoot"),
        "checkpointDest": part("@Holder/Hud/CheckpointDest"),
        "objMiniMap": part("@Holder/Hud/MiniMap"),
        "itemCash": part("@Holder/Hud/CashIcon"),
        "extraPassenger": part("@Holder/ExtraPassenger"), "extraPassengerHolder": part("@Holder/ExtraPassenger/Card"),
        "extraPassengerReward": part("@Holder/ExtraPassenger/Card/Reward", "Text"),
        "acceptExtraPassenger": part("@Holder/ExtraPassenger/Card/Accept", on_click="AcceptExtraPassenger"),
        "denyExtraPassenger": part("@Holder/ExtraPassenger/Card/Deny", on_click="DenyExtraPassenger"),
        # The level-end layer: win, bonus win, the continue offer and lose share it.
        "gameOverCanvas": part("@Holder/GameOver"),
        "gameOverCanvasCanvasGroup": part("@Holder/GameOver", "CanvasGroup"),
        "levelEndText": part("@Holder/GameOver/TitlePlate/Title", "Text"),
        "cashEarnedPanel": part("@Holder/GameOver/CashEarned"),
        "cashEarn": part("@Holder/GameOver/CashEarned/CashEarn", "Text"),
        "retryButton": part("@Holder/GameOver/Retry", on_click="RetryLevel"),
        "bgTextLose": part("@Holder/GameOver/BgTextLose"),
        "continueWheel": part("@Holder/GameOver/ContinueWheel", "Button", on_click="ContinuesLevel"),
        "continueWheelProgess": part("@Holder/GameOver/ContinueWheel/Progress", "Image"),
        "videoIcon": part("@Holder/GameOver/ContinueWheel/VideoIcon"),
        "cancelContinueButton": part("@Holder/GameOver/CancelContinue", on_click="CancelContinue"),
        "videoCarUnlockPanel": part("@Holder/GameOver/VideoCarUnlock"),
        "percentageCarUnlock": part("@Holder/GameOver/VideoCarUnlock/Percentage", "Text"),
        "progressCarUnlock": part("@Holder/GameOver/VideoCarUnlock/Progress", "Image"),
        "bgTextComplete": part("@Holder/GameOver/BgTextComplete"),
        "earn2XButton": part("@Holder/GameOver/Earn2X", on_click="WatchedExtraRewardAds"),
        "cashOffer": part("@Holder/GameOver/Earn2X/CashOffer", "Text"),
        "nextButton": part("@Holder/GameOver/Next", on_click="PlayNextLevel"),
    }
    refs = {
        "parts": hud_parts,
        "levelBarTemplate": "GameUI/LevelBarCell",
    }
    root = node("UIManager", stretch=True, comps=[dict({"type": "UIManager"}, **refs)],
                children=[node("Holder", stretch=True, active=False, children=[hud, tap, start, extra, over, cash])])
    return root


def simple_screen(cls, title, extra_children=(), close="Close", behind=False, parts=None):
    kids = [backdrop("Backdrop", [0.05, 0.07, 0.1, 0.94]),
            label("Title", title, 56, pos=(0, 300), box=(640, 90))] + list(extra_children)
    if close:
        kids.append(button(close, close.upper(), BLUE, size=(300, 100), pos=(0, -300)))
    screen_parts = {"holder": part("@Holder")}
    if close:
        screen_parts["close"] = part("@Holder/Panel/" + close, "Button", "Hide", back=True)
    screen_parts.update(parts or {})
    comp = {"type": cls, "parts": screen_parts}
    # These show over the start screen's banner or the win screen's MREC.
    panel = node("Panel", stretch=True, comps=[clear_of_ads(POPUP_CONTENT)], children=kids)
    return node(cls, stretch=True, comps=[comp], children=[node("Holder", stretch=True, active=False, children=[panel])])


# The splash: the first scene's canvas, over the game scene while it loads and settles. Opaque, so
# no frame of the load shows through; the bar, the percentage and the dots sit above the room the
# splash MREC takes at the bottom of the screen.
def splash_scene():
    manager = {"type": "SplashManager", "loadingBar": "Bar/Fill", "loadingText": "Loading/Dots",
               "percentText": "Percent", "popupAgeConsentPath": "GameUI/UIAge", "timeUpdateLoadingText": 0.5}
    bar = node("Bar", size=(520, 34), pos=(0, 40), comps=[image(DARK, "rounded", radius=17)], children=[
        node("Fill", stretch=True, comps=[image(ORANGE, "rounded", radius=17, fill="horizontal", fillAmount=0)])])
    loading = label("Loading", "LOADING", 34, pos=(-20, 110), box=(260, 50))
    loading["children"] = [label("Dots", "", 34, pos=(108, 0), box=(60, 50), align="left")]
    return node("Splash", stretch=True, comps=[{"type": "Canvas", "reference": [720, 1280]}, manager], children=[
        node("Background", stretch=True, comps=[image([0.12, 0.19, 0.31, 1])]),
        label("Title", "CURBSIDE", 104, pos=(0, 330), box=(680, 130)),
        label("Tagline", "Pick up. Drop off. Get paid.", 34, pos=(0, 240), box=(640, 50), color=[0.85, 0.9, 1, 1]),
        loading, bar,
        label("Percent", "0%", 36, pos=(0, -20), box=(200, 50))])


# ---- popups

POPUP_BOX = [0.11, 0.14, 0.2, 0.97]
SLIDER_BACK = [0.22, 0.25, 0.32, 1]


def popup(cls, box, comp_fields=None, parts=None, backdrop_color=(0.02, 0.03, 0.05, 0.6), close=None,
          content=POPUP_CONTENT):
    """A popup over the HUD: a shade over the whole screen and a box (`box`, a node named "Box")
    kept clear of the ads, with its close button `close` beside the box at "Holder/Panel/Close",
    where every screen keeps it; parts are paths below the screen's root."""
    screen_parts = {"holder": part("@Holder")}
    screen_parts.update(parts or {})
    comp = {"type": cls, "parts": screen_parts}
    comp.update(comp_fields or {})
    kids = [backdrop("Backdrop", list(backdrop_color)), box] + ([close] if close else [])
    panel = node("Panel", stretch=True, comps=[clear_of_ads(content)], children=kids)
    return node(cls, stretch=True, comps=[comp], children=[node("Holder", stretch=True, active=False, children=[panel])])


def slider_row(name, caption, y, root):
    """A caption, a slider (a track, its fill and a knob) and the value in percent on one row."""
    fill = node("Fill", stretch=True, comps=[image(BLUE, "rounded", raycast=False, radius=14)])
    knob = node("Knob", size=(52, 52), comps=[image(WHITE, "ellipse", raycast=False)])
    track = node("Slider", anchor=(0.5, 0.5), size=(330, 28), pos=(10, 0),
                 comps=[image(SLIDER_BACK, "rounded", radius=14),
                        {"type": "Slider", "min": 0, "max": 1, "value": 1, "fill": "%s/%s/Slider/Fill" % (root, name),
                         "handle": "%s/%s/Slider/Knob" % (root, name)}],
                 children=[fill, knob])
    return node(name, size=(600, 80), pos=(0, y), children=[
        label("Caption", caption, 34, pos=(-215, 0), box=(170, 60), align="left"),
        track,
        label("Percent", "100%", 34, pos=(245, 0), box=(110, 60), align="right"),
    ])


def settings_screen():
    root = "@Holder/Panel/Box"
    knob = node("On", size=(110, 56), comps=[image(GREEN, "rounded", raycast=False, radius=28)],
                children=[label("Caption", "ON", 30, box=(110, 56))])
    vibration = node("Vibration", size=(600, 80), pos=(0, -30), children=[
        label("Caption", "VIBRATION", 34, pos=(-140, 0), box=(320, 60), align="left"),
        node("Toggle", size=(110, 56), pos=(215, 0),
             comps=[image(SLIDER_BACK, "rounded", radius=28), {"type": "Button"},
                    {"type": "Toggle", "isOn": True, "graphic": root + "/Vibration/Toggle/On"}],
             children=[label("Off", "OFF", 30, box=(110, 56)), knob]),
    ])
    box = node("Box", size=(640, 640), comps=[image(POPUP_BOX, "rounded", radius=36)], children=[
        label("Title", "SETTINGS", 56, pos=(0, 250), box=(600, 80)),
        slider_row("Music", "MUSIC", 140, root),
        slider_row("Sound", "SOUND", 50, root),
        vibration,
        button("RateUs", "RATE US", ORANGE, size=(300, 90), pos=(0, -140), caption_size=36),
    ])
    return popup("UISetting", box, parts={
        "panel": part(root),
        "musicSlider": part(root + "/Music/Slider", "Slider"),
        "musicPercentText": part(root + "/Music/Percent", "Text"),
        "effectSlider": part(root + "/Sound/Slider", "Slider"),
        "effectPercentText": part(root + "/Sound/Percent", "Text"),
        "toggleVibration": part(root + "/Vibration/Toggle", "Toggle"),
        "rateUs": part(root + "/RateUs", "Button", "RateUs"),
        "close": part("@Holder/Panel/Close", "Button", "ClosePanel", back=True),
    }, close=button("Close", "CLOSE", BLUE, size=(300, 90), pos=(0, -250), caption_size=36))


# ---- the world map

MAP_VIEW = (640, 960)  # the window the sections scroll in; a section is as high
LAND = [0.36, 0.6, 0.38, 1]
SEA = [0.16, 0.4, 0.6, 1]
ROAD_BACK = [0.3, 0.31, 0.35, 1]
ROAD_DONE = [0.98, 0.8, 0.25, 1]


def map_screen():
    root = "@Holder/Panel/Box"

    def cloud(name, anchor, pos):
        return node(name, anchor=anchor, size=(760, 200), pos=pos,
                    comps=[image([1, 1, 1, 0.92], "ellipse", raycast=False), group(1),
                           {"type": "UiAnimator", "triggers": {"part": {"property": "alpha", "from": 1, "to": 0,
                                                                         "seconds": 1.2}}}])

    view = node("View", size=MAP_VIEW, pos=(0, -20), comps=[image(SEA, raycast=False), {"type": "RectMask"}], children=[
        node("Content", anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), size=(0, MAP_VIEW[1])),
        cloud("CloudTop", (0.5, 1), (0, -40)),
        cloud("CloudBottom", (0.5, 0), (0, 40)),
    ])
    box = node("Box", size=(680, 1200), comps=[image(POPUP_BOX, "rounded", radius=36)], children=[
        label("Title", "WORLD MAP", 52, pos=(-60, 535), box=(420, 80), align="left"),
        node("Cash", size=(200, 64), pos=(200, 535), comps=[image(DARK, "rounded", radius=32, raycast=False)], children=[
            node("Icon", anchor=(0, 0.5), size=(48, 48), pos=(34, 0), comps=[image(GREEN, "ellipse", raycast=False)],
                 children=[label("Sign", "$", 34, box=(48, 48))]),
            label("Money", "0", 34, pos=(-16, 0), box=(130, 56), align="right", anchor=(1, 0.5), pivot=(1, 0.5)),
        ]),
        view,
    ])
    fields = {"beginMap": "GameUI/MapSectionBegin", "loopMap": "GameUI/MapSectionLoop"}
    return popup("UIMap", box, comp_fields=fields, parts={
        "money": part(root + "/Cash/Money", "Text"),
        "mapContent": part(root + "/View/Content"),
        "tweenCloudTop": part(root + "/View/CloudTop", "UiAnimator"),
        "tweenCloudBottom": part(root + "/View/CloudBottom", "UiAnimator"),
        "close": part("@Holder/Panel/Close", "Button", "Hide", back=True),
    }, backdrop_color=(0.02, 0.03, 0.05, 0.75),
        close=button("Close", "CLOSE", BLUE, size=(300, 84), pos=(0, -545), caption_size=36), content=(720, 1220))


# The three landmark places of a section, bottom to top, and where the road runs.
MAP_PLACES = ((-150, -250), (150, 40), (-150, 310))


def map_section(name, first):
    w, h = MAP_VIEW
    kids = [node("Land", stretch=True, comps=[image(LAND, raycast=False)]),
            node("RoadBack", size=(36, h), comps=[image(ROAD_BACK, raycast=False)]),
            node("Road", size=(36, h), comps=[image(ROAD_DONE, raycast=False, fill="vertical", fillAmount=0)])]
    for place, (x, y) in zip(("LowPos", "MidPos", "HighPos"), MAP_PLACES):
        kids.append(node(place, size=(10, 10), pos=(x, y)))
    if first:
        kids.append(label("Start", "START", 30, pos=(100, -h / 2 + 36), box=(140, 50)))
    kids.append(node("LocationIcon", size=(40, 40), active=False, comps=[image(ORANGE, "ring", raycast=False, thickness=8)]))
    kids.append(node("Player", size=(96, 56), active=False, comps=[image(ORANGE, "rounded", raycast=False, radius=28)],
                     children=[label("Caption", "YOU", 28, box=(96, 56))]))
    comp = {"type": "MapSection", "landmarkTemplate": "GameUI/MapLandmark", "locationIcon": "@LocationIcon",
            "player": "@Player", "road": "@Road", "lowPos": "@LowPos", "midPos": "@MidPos", "highPos": "@HighPos"}
    return node(name, anchor=(0.5, 1), pivot=(0.5, 1), size=(w, h), comps=[comp], children=kids)


def map_landmark():
    grey, green, gold = [0.42, 0.44, 0.5, 1], [0.3, 0.72, 0.42, 1], [0.98, 0.75, 0.2, 1]
    comp = {"type": "MapLandmark", "landmark": "@Landmark", "backGroundLandMark": "@Background",
            "lockIcon": "@LockIcon", "namePanel": "@NamePanel", "cityName": "@NamePanel/CityName", "tick": "@Tick",
            "hint": "@Hint",
            "lockLocation": {"color": grey}, "unLockLocation": {"color": green}, "currentLocation": {"color": gold},
            "tickLock": {"color": grey}, "tickUnLock": {"color": green}, "currentTick": {"color": ORANGE}}
    return node("MapLandmark", size=(220, 220), comps=[comp], children=[
        node("Background", size=(190, 190), comps=[image(green, "ellipse", raycast=False)]),
        node("Landmark", size=(130, 130), comps=[image(WHITE, raycast=False, picture=HUD_ICONS, sprite="blank_flag",
                                                       preserveAspect=True)]),
        node("LockIcon", size=(64, 64), pos=(0, 0), comps=[image([0.1, 0.11, 0.14, 0.85], "rounded", raycast=False,
                                                                 radius=14)],
             children=[node("Shackle", size=(36, 36), pos=(0, 30),
                            comps=[image([0.1, 0.11, 0.14, 0.85], "ring", raycast=False, thickness=7)])]),
        node("Tick", size=(44, 44), pos=(72, 72), comps=[image(green, "ellipse", raycast=False)]),
        node("NamePanel", size=(240, 84), pos=(0, -140), comps=[image(DARK, "rounded", raycast=False, radius=24)],
             children=[node("CityName", stretch=True, comps=[dict(text("", 30), richText=True)])]),
        label("Hint", "lv.1", 28, pos=(0, -205), box=(200, 44)),
    ])


def warning_screen():
    """The driver's-seat traffic warnings: an arrow at each edge, its first child the halo that
    blinks. Nothing takes a touch: the accelerator lies under it."""
    red = [0.95, 0.2, 0.18, 1]

    def side(name, anchor, pos, size, caption):
        halo = node("Halo", size=(size[0] + 60, size[1] + 60), comps=[image([1, 0.25, 0.2, 0.45], "ellipse", raycast=False)])
        arrow = node("Arrow", size=size, comps=[image(red, "rounded", raycast=False, radius=24)],
                     children=[node("Caption", stretch=True, comps=[text(caption, 64, WHITE, "center", 2)])])
        return node(name, anchor=anchor, size=size, pos=pos, active=False, children=[halo, arrow])

    holder = node("Holder", stretch=True, active=False, children=[
        side("Right", (1, 0.5), (-60, 0), (80, 160), ">"),
        side("Left", (0, 0.5), (60, 0), (80, 160), "<"),
        side("Top", (0.5, 1), (0, -330), (160, 80), "^"),
        side("Bottom", (0.5, 0), (0, 260), (160, 80), "v"),
    ])
    parts = {"holder": part("@Holder"), "rightWarning": part("@Holder/Right"), "leftWarning": part("@Holder/Left"),
             "topWarning": part("@Holder/Top"), "bottomWarning": part("@Holder/Bottom")}
    return node("UIWarning", stretch=True, comps=[{"type": "UIWarning", "parts": parts}], children=[holder])
# ---- the garage: tabs, the car preview, pages of up to nine cards, page dots, the action buttons.
GARAGE_CONTENT = (720, 1200)
# The types' backgrounds (page and card), in CarType order, and the action button's two looks.
GARAGE_TYPE_COLORS = {"Mass": [0.25, 0.45, 0.7, 1], "MidRange": [0.3, 0.6, 0.4, 1], "Premium": [0.6, 0.35, 0.7, 1],
                      "UltraLuxury": [0.75, 0.6, 0.2, 1]}
GARAGE_PAGE = (660, 470)
GARAGE_CARD = (200, 140)


def toggle_tab(name, caption, x):
    return node(name, size=(300, 80), pos=(x, 0),
                comps=[image([0.2, 0.24, 0.32, 1], "rounded", radius=20), {"type": "Button"},
                       {"type": "Toggle", "graphic": "@Holder/Panel/Tabs/%s/On" % name}],
                children=[node("On", stretch=True, comps=[image([0.23, 0.53, 0.89, 1], "rounded", raycast=False, radius=20)]),
                          label("Caption", caption, 34, box=(300, 80))])


def ui_garage():
    swatches = [node("background%sType" % t, size=(10, 10), comps=[image(c, raycast=False)])
                for t, c in GARAGE_TYPE_COLORS.items()]
    swatches += [node("SelectCarBackground", size=(10, 10), comps=[image(GREEN, raycast=False)]),
                 node("BuyCarBackground", size=(10, 10), comps=[image(ORANGE, raycast=False)])]
    preview = node("Preview", size=(660, 300), pos=(0, 250), comps=[image([0.12, 0.14, 0.2, 1], "rounded", radius=24)],
                   children=[node("Area", stretch=True, comps=[image([0, 0, 0, 0]), {"type": "PointerArea"}])])
    pages = node("Pages", size=GARAGE_PAGE, pos=(0, -160),
                 comps=[{"type": "PageView", "content": "@Holder/Panel/Pages/Content"}, {"type": "RectMask"}],
                 children=[node("Content", stretch=True)])
    dots = node("Dots", size=(400, 30), pos=(0, -415),
                comps=[{"type": "HorizontalLayoutGroup", "spacing": 14, "align": "middleCenter"},
                       {"type": "ToggleGroup", "allowSwitchOff": True}])
    action = button("Action", "Unlock", ORANGE, size=(300, 100), pos=(-160, 0))
    watch = button("WatchAd", "+500", BLUE, size=(260, 100), pos=(170, 0))
    buttons = node("Buttons", size=(660, 100), pos=(0, -500), children=[action, watch])
    tabs = node("Tabs", size=(620, 80), pos=(0, 440), comps=[{"type": "ToggleGroup"}],
                children=[toggle_tab("TabCars", "CARS", -155), toggle_tab("TabInterior", "INTERIOR", 155)])
    interior = node("Interior", size=(660, 700), pos=(0, -80), active=False,
                    children=[label("Empty", "No interiors on sale yet.", 34, box=(640, 60))])
    kids = [backdrop("Backdrop", [0.05, 0.07, 0.1, 0.97]),
            label("Title", "GARAGE", 56, pos=(0, 540), box=(400, 80)),
            label("Money", "0", 40, pos=(230, 540), box=(220, 60), color=[1, 0.85, 0.3, 1], align="right"),
            tabs, preview, pages, dots, buttons, interior,
            node("Swatches", size=(10, 10), active=False, children=swatches),
            button("Back", "BACK", BLUE, size=(220, 80), pos=(-230, 540), caption_size=34)]
    P = "@Holder/Panel/"
    parts = {"holder": part("@Holder"),
             "money": part(P + "Money", "Text"),
             "toggleShop": part(P + "Tabs/TabCars"),
             "toggleInterior": part(P + "Tabs/TabInterior"),
             "toggleGroup": part(P + "Tabs"),
             "pageView": part(P + "Pages"),
             "gridPagination": part(P + "Dots"),
             "btnSelectCar": part(P + "Buttons/Action", "Image", "PurchaseCar"),
             "txtSelectedValue": part(P + "Buttons/Action/Caption", "Text"),
             "txtMoneyValue": part(P + "Buttons/WatchAd/Caption", "Text"),
             "watchAds": part(P + "Buttons/WatchAd", "Button", "WatchAdsCar"),
             "btnSelectCarBackground": part(P + "Swatches/SelectCarBackground", "Image"),
             "btnBuyCarBackground": part(P + "Swatches/BuyCarBackground", "Image"),
             "panelButtonBuyCar": part(P + "Buttons"),
             "objectPreviewCar": part(P + "Preview"),
             "previewArea": part(P + "Preview/Area"),
             "interiorPanel": part(P + "Interior"),
             "close": part(P + "Back", "Button", "CloseGarage", back=True)}
    for t in GARAGE_TYPE_COLORS:
        parts["background%sType" % t] = part(P + "Swatches/background%sType" % t, "Image")
    # Opened from the start screen, over its banner: the in-game banner's room stays free below, as
    # under the start screen, and the collapsible banner's half while it pops up.
    box = clear_of_ads(GARAGE_CONTENT, clear="collapsible_shown")
    box["keepFree"] = [0, START_KEEP_BOTTOM, 0, 0]
    panel = node("Panel", stretch=True, comps=[box], children=kids)
    return node("UIGarage", stretch=True, comps=[{"type": "UIGarage", "parts": parts}],
                children=[node("Holder", stretch=True, active=False, children=[panel])])


def shop_page():
    grid = node("Grid", stretch=True, comps=[{"type": "GridLayoutGroup", "columns": 3, "cellSize": list(GARAGE_CARD),
                                               "spacing": [12, 12], "align": "upperCenter",
                                               "padding": [0, 0, 12, 0]}])
    return node("ShopPage", stretch=True, comps=[image(WHITE, "rounded", raycast=False, radius=24),
                                                 {"type": "ShopPage", "grid": "@Grid",
                                                  "itemTemplate": "GameUI/ShopCarItem"}],
                children=[grid])


def shop_car_item():
    kids = [node("Bg", stretch=True, comps=[image(WHITE, "rounded", raycast=False, radius=18)]),
            # A lighter plate over the type's colour, so a card stands out of its page.
            node("Shine", stretch=True, comps=[image([1, 1, 1, 0.16], "rounded", raycast=False, radius=18)]),
            node("Selected", stretch=True, active=False, comps=[image([1, 0.95, 0.55, 0.45], "rounded", raycast=False,
                                                                      radius=18)]),
            label("Name", "", 26, pos=(0, 30), box=(190, 50)),
            label("Price", "0", 30, pos=(10, -35), box=(150, 44)),
            label("Dollar", "$", 30, pos=(-62, -35), box=(30, 44), color=[1, 0.85, 0.3, 1]),
            node("Tick", size=(36, 36), pos=(72, 42), active=False, comps=[image(GREEN, "ellipse", raycast=False)],
                 children=[label("Mark", "OK", 18, box=(36, 36))])]
    return node("ShopCarItem", size=GARAGE_CARD,
                comps=[image([0, 0, 0, 0.25], "rounded", radius=18), {"type": "Button"},
                       {"type": "ShopCarItem", "bgImage": "@Bg", "iconCar": "@Name", "itemPrice": "@Price",
                        "objTick": "@Tick", "objSelected": "@Selected", "objDollar": "@Dollar"}],
                children=kids)


def shop_pagination_item():
    return node("ShopPaginationItem", size=(22, 22),
                comps=[image([1, 1, 1, 0.35], "ellipse"), {"type": "Button", "interactable": False},
                       {"type": "Toggle", "graphic": "@On"}, {"type": "ShopPaginationItem"}],
                children=[node("On", stretch=True, active=False, comps=[image(WHITE, "ellipse", raycast=False)])])


# ---- the free car: title, halo, the car on its showcase, the unlock button, a late cancel.
def ui_unlock_car():
    content = node("Content", stretch=True, children=[
        label("Title", "NEW CAR UNLOCKED!", 52, pos=(0, 300), box=(640, 80)),
        node("Halo", size=(420, 420), pos=(0, 60), comps=[image([1, 0.85, 0.3, 0.35], "ellipse", raycast=False)]),
        node("Showcase", size=(170, 100), pos=(0, 60), comps=[image([0.2, 0.24, 0.32, 1], "rounded", raycast=False, radius=20)],
             children=[label("Car", "", 24, box=(170, 60))]),
        button("Unlock", "GET IT", GREEN, size=(320, 100), pos=(0, -200), pulse=True)])
    # The cancel comes late (it fades in after three seconds), beside the content the offer shows.
    kids = [backdrop("Backdrop", [0.05, 0.07, 0.1, 0.94]), content,
            button("Close", "NO THANKS", [0.4, 0.42, 0.5, 1], size=(260, 80), pos=(0, -320), extra=[group(1.0)])]
    C = "@Holder/Panel/Content/"
    parts = {"holder": part("@Holder"), "content": part("@Holder/Panel/Content"),
             "unlockCarIcon": part(C + "Showcase/Car", "Text"), "title": part(C + "Title"), "halo": part(C + "Halo"),
             "carShowcase": part(C + "Showcase"), "unlockButton": part(C + "Unlock", "Object", "AcceptUnlockCar"),
             "cancel": part("@Holder/Panel/Close", "Object", "Cancel", back=True)}
    panel = node("Panel", stretch=True, comps=[clear_of_ads(POPUP_CONTENT)], children=kids)
    return node("UIUnlockCar", stretch=True, comps=[{"type": "UIUnlockCar", "parts": parts}],
                children=[node("Holder", stretch=True, active=False, children=[panel])])


def popup_setting_screen():
    """The second settings popup: three switches (a picture and an icon, lit or dim) and the
    buttons that only click or close."""
    root = "@Holder/Panel/Box"
    on, off = GREEN, [0.35, 0.37, 0.42, 1]

    def switch(name, caption, y):
        return button(name, "", off, size=(560, 90), pos=(0, y), children=[
            label("Name", caption, 34, pos=(-120, 0), box=(260, 60), align="left"),
            node("Icon", size=(60, 60), pos=(220, 0), comps=[image(WHITE, "ellipse", raycast=False)])])

    row = [("Country", "COUNTRY", -150, 30), ("Language", "LANGUAGE", 150, 30),
           ("Statistic", "STATISTICS", -150, -70), ("RateUs", "RATE US", 150, -70)]
    kids = [label("Title", "SETTINGS", 56, pos=(0, 300), box=(600, 80)),
            switch("Music", "MUSIC", 210), switch("Sound", "SOUND", 120), switch("Vibration", "VIBRATION", 30)]
    buttons = [button(n, c, BLUE, size=(260, 80), pos=(x, y - 110), caption_size=30) for n, c, x, y in row]
    buttons.append(button("ResetGame", "RESET GAME", ORANGE, size=(300, 80), pos=(0, -270), caption_size=30))
    box = node("Box", size=(640, 720), comps=[image(POPUP_BOX, "rounded", radius=36),
                                              {"type": "UiAnimator", "triggers": {"Hide": {"from": 1, "to": 0,
                                                                                           "seconds": 0.07}}}],
               children=kids + buttons)
    parts = {"fade": part("@Holder/Panel/Backdrop"), "animHide": part(root, "UiAnimator"), "UIContainer": part(root),
             "backButton": part("@Holder/Panel/Back", "Button")}
    for name in ("Music", "Sound", "Vibration"):
        key = name.lower()
        parts[key + "Button"] = part(root + "/" + name, "Button")
        parts[key + "Main"] = part(root + "/" + name, "Image")
        parts[key + "Icon"] = part(root + "/%s/Icon" % name, "Image")
    for name, field in (("Country", "countryButton"), ("Language", "languageButton"), ("Statistic", "statisticButton"),
                        ("RateUs", "rateUsButton"), ("ResetGame", "resetGameButton")):
        parts[field] = part(root + "/" + name, "Button")
    looks = {"on": {"color": on}, "off": {"color": off}, "iconOn": {"color": WHITE}, "iconOff": {"color": [1, 1, 1, 0.3]}}
    fields = {"music": looks, "sound": looks, "vibration": looks}
    return popup("UIPopUpSetting", box, comp_fields=fields, parts=parts,
                 close=button("Back", "BACK", BLUE, size=(300, 90), pos=(0, -420), caption_size=36),
                 content=(720, 960))


# ---- the chest: a closed chest with its open button, then nine boxes to choose one of.
def treasure_chest(name, size, pos=(0, 0), color=ORANGE):
    # The lid (first child) and the body (second child) the chest's animation moves.
    return node(name, size=size, pos=pos, comps=[{"type": "TreasureChest"}], children=[
        node("Lid", size=(size[0], size[1] * 0.35), pos=(0, size[1] * 0.3), comps=[image(color, "rounded", raycast=False, radius=10)]),
        node("Body", size=(size[0], size[1] * 0.6), pos=(0, -size[1] * 0.2),
             comps=[image([c * 0.75 for c in color[:3]] + [1], "rounded", raycast=False, radius=10)])])


def ui_coin_box():
    return node("UICoinBox", size=(180, 180),
                comps=[image([0, 0, 0, 0.2], "rounded", radius=20), {"type": "Button"},
                       {"type": "UICoinBox", "box": "@Chest", "modelSkin": "@Prize", "rewardPanel": "@RewardPanel",
                        "reward": "@RewardPanel/Reward"}],
                children=[treasure_chest("Chest", (110, 90)),
                          node("Prize", size=(120, 120), active=False, comps=[image([1, 0.85, 0.3, 1], "ellipse", raycast=False)],
                               children=[label("Cash", "$", 60, box=(120, 120), color=[0.2, 0.5, 0.2, 1])]),
                          node("RewardPanel", size=(150, 60), pos=(0, -55), active=False,
                               comps=[image(DARK, "rounded", raycast=False, radius=16)],
                               children=[label("Reward", "", 36, box=(150, 60), color=[1, 0.85, 0.3, 1])])])


def ui_chest():
    opening = node("ChestOpen", stretch=True, children=[
        node("Halo", size=(520, 520), pos=(0, 120), comps=[image([1, 0.85, 0.3, 0.25], "ellipse", raycast=False)]),
        node("BoxDisplay", size=(60, 50), pos=(0, 120), children=[treasure_chest("DecoChest", (60, 50))]),
        node("Keys", size=(300, 60), pos=(0, 420), children=[label("Text", "3 KEYS!", 48, box=(300, 60))]),
        button("Open", "OPEN", GREEN, size=(300, 100), pos=(0, -250))])
    grid = node("Grid", size=(600, 600), pos=(0, -60), comps=[{"type": "GridLayoutGroup", "columns": 3, "cellSize": [180, 180],
                                                               "spacing": [20, 20], "align": "upperCenter"}])
    machine = node("ChestMachine", stretch=True, active=False, children=[
        node("Halo1", size=(640, 640), pos=(0, -60), comps=[image([1, 1, 1, 0.06], "rounded", raycast=False, radius=80)]),
        node("Halo2", size=(560, 560), pos=(0, -60), comps=[image([1, 1, 1, 0.06], "rounded", raycast=False, radius=80)]),
        node("BestPrize", size=(420, 120), pos=(0, 380), children=[
            label("Title", "BEST PRIZE", 34, pos=(0, 40), box=(400, 50)),
            node("Money", size=(300, 60), pos=(0, -20), children=[label("Text", "$1000", 48, box=(300, 60), color=[1, 0.85, 0.3, 1])])]),
        node("Boxes", stretch=True, children=[grid]),
        label("Choose", "CHOOSE A CHEST", 40, pos=(0, 270), box=(500, 60)),
        button("NoThanks", "NO THANKS", [0.4, 0.42, 0.5, 1], size=(280, 90), pos=(0, -440), active=False)])
    kids = [backdrop("Backdrop", [0.05, 0.07, 0.1, 0.95]),
            label("Money", "0", 40, pos=(230, 560), box=(220, 60), color=[1, 0.85, 0.3, 1], align="right"),
            opening, machine]
    P = "@Holder/Panel/"
    parts = {"holder": part("@Holder"), "money": part(P + "Money", "Text"),
             "chestOpen": part(P + "ChestOpen"), "boxDisplay": part(P + "ChestOpen/BoxDisplay"),
             "keyDisplay": part(P + "ChestOpen/Keys"), "decoChest": part(P + "ChestOpen/BoxDisplay/DecoChest"),
             "getRewardBtn": part(P + "ChestOpen/Open", "Object", "GetReward"), "chestOpenHalo1": part(P + "ChestOpen/Halo"),
             "chestMachine": part(P + "ChestMachine"), "bestPrizeDisplay": part(P + "ChestMachine/BestPrize"),
             "chestsMachineDisplay": part(P + "ChestMachine/Boxes"), "chestMachineGrid": part(P + "ChestMachine/Boxes/Grid"),
             "chestMachineHalo1": part(P + "ChestMachine/Halo1"), "chestMachineHalo2": part(P + "ChestMachine/Halo2"),
             "bestPrizeMoney": part(P + "ChestMachine/BestPrize/Money"), "chooseAChest": part(P + "ChestMachine/Choose"),
             "noThanks": part(P + "ChestMachine/NoThanks", "Object", "NoThanks")}
    # It comes before the win screen and its MREC, over the in-game banner.
    box = clear_of_ads((720, 1200), clear="collapsible_shown")
    box["keepFree"] = [0, START_KEEP_BOTTOM, 0, 0]
    panel = node("Panel", stretch=True, comps=[box], children=kids)
    return node("UIChest", stretch=True, comps=[{"type": "UIChest", "parts": parts}],
                children=[node("Holder", stretch=True, active=False, children=[panel])])


# The maker's other games, one at a time, at the start screen's top left clear of the level panel;
# the SDK's OtherGames keeps it hidden until the remote list has games, and finds "Icon" and "Name".
def other_games_button():
    return node("OtherGames", anchor=(0, 1), size=(124, 150), pos=(82, -110),
                comps=[image(DARK, "rounded", radius=22), {"type": "Button"}, {"type": "OtherGames", "timeRefresh": 15}],
                children=[node("Icon", size=(96, 96), pos=(0, 14), comps=[image(WHITE, "rounded", raycast=False, radius=16)]),
                          label("Name", "", 22, pos=(0, -56), box=(120, 30))])


# The store-rating popup: the SDK's PopupRating finds its parts by these names. The panel is drawn
# with the comment field shown; the popup takes the field's height off while it is hidden (4 and
# 5 stars), so the panel's children hang from its top and the submit button sits on its bottom.
def rate_ui():
    star_grey, star_gold = [0.32, 0.34, 0.4, 1], [1, 0.8, 0.2, 1]
    stars = [node("Star%d" % i, anchor=(0.5, 0.5), size=(84, 84), pos=(-200 + 100 * i, 0),
                  comps=[image(star_grey, "ellipse"), {"type": "Button"}],
                  children=[node("Fill", size=(70, 70), comps=[image(star_gold, "ellipse", raycast=False)])])
             for i in range(5)]
    messages = node("Messages", anchor=(0.5, 1), size=(560, 60), pos=(0, -125), children=[
        label("Normal", "How do you like the game?", 34, box=(560, 60)),
        label("Good", "Great! A rating helps us a lot.", 34, box=(560, 60), active=False),
        label("Bad", "Sorry! What should we do better?", 34, box=(560, 60), active=False),
        label("Thanks", "Thank you for your feedback!", 34, box=(560, 60), active=False),
    ])
    feedback = node("Feedback", anchor=(0.5, 1), size=(520, 100), pos=(0, -300),
                    comps=[image([0.92, 0.93, 0.96, 1], "rounded", radius=18), {"type": "TextField"}], children=[
                        label("Placeholder", "Tell us what went wrong", 30, box=(490, 90), color=[0.45, 0.47, 0.52, 1]),
                        label("Text", "", 30, box=(490, 90), color=[0.1, 0.1, 0.12, 1]),
                    ])
    panel = node("Panel", size=(600, 520), comps=[image(DARK, "rounded", radius=40)], children=[
        label("Title", "RATE CURBSIDE", 48, anchor=(0.5, 1), pos=(0, -55), box=(520, 70)),
        button("Close", "X", [0.4, 0.42, 0.5, 1], size=(72, 72), anchor=(1, 1), pos=(-48, -48), caption_size=34),
        messages,
        node("Stars", anchor=(0.5, 1), size=(500, 90), pos=(0, -215), children=stars),
        feedback,
        button("Submit", "SUBMIT", GREEN, size=(300, 90), anchor=(0.5, 0), pos=(0, 65)),
    ])
    rating = node("Rating", stretch=True, comps=[{"type": "PopupRating", "typePopup": "Star", "currentNumStar": 5}],
                  children=[panel])
    comp = {"type": "RateUI", "parts": {"holder": part("@Holder"), "popupRating": part("@Holder/Box/Rating", "PopupRating"),
                                        "panel": part("@Holder/Box/Rating/Panel")}}
    box = node("Box", stretch=True, comps=[clear_of_ads(POPUP_CONTENT)],
               children=[backdrop("Backdrop", [0.05, 0.07, 0.1, 0.7]), rating])
    return node("RateUI", stretch=True, comps=[comp], children=[node("Holder", stretch=True, active=False, children=[box])])


def files():
    out = {"templates/GameUI/UIManager.json": ui_manager()}
    out["templates/scenes/Splash.json"] = splash_scene()
    out["templates/GameUI/LevelBarCell.json"] = node("LevelBarCell", size=(30, 30),
                                                      comps=[image(WHITE, "rounded", raycast=False, radius=8)])
    note = node("UINotification", stretch=True,
                comps=[{"type": "UINotification", "parts": {"holder": part("@Holder"),
                                                            "message": part("@Holder/Toast/Message", "Text")}}],
                children=[node("Holder", stretch=True, active=False, children=[
                    node("Toast", anchor=(0.5, 0.62), size=(640, 150), comps=[image(DARK, "rounded", radius=30, raycast=False)],
                         children=[label("Message", "", 32, box=(600, 140))])])])
    out["templates/GameUI/UINotification.json"] = note
    out["templates/GameUI/UIWarning.json"] = warning_screen()
    # Nothing opens these two yet: a message with continue and back, and a screen that closes.
    note_popup = simple_screen(
        "UIPopUpNotification", "NOTICE",
        [label("Message", "", 34, box=(640, 120)),
         button("Continue", "CONTINUE", GREEN, size=(300, 100), pos=(0, -170))],
        close="Back", behind=True, parts={
            "backButton": part("@Holder/Panel/Back", "Button"),
            "continueButton": part("@Holder/Panel/Continue", "Button"),
            "fade": part("@Holder/Panel/Backdrop")})
    # Its class wires the back button itself.
    del note_popup["components"][1]["parts"]["close"]
    out["templates/GameUI/UIPopUpNotification.json"] = note_popup
    out["templates/GameUI/UIPopUpSetting.json"] = popup_setting_screen()
    # The game's own no-internet notice: RETRY clicks, CLOSE hides it.
    out["templates/GameUI/UIPopUpNoInternet.json"] = simple_screen(
        "UIPopUpNoInternet", "NO INTERNET",
        [label("Info", "Check your connection and try again.", 34, box=(640, 60)),
         button("Retry", "RETRY", GREEN, size=(300, 100), pos=(0, -170))],
        parts={"retryButton": part("@Holder/Panel/Retry", "Button")})
    out["templates/GameUI/UINewRace.json"] = simple_screen("UINewRace", "NEW RACE", [
        label("Info", "A new race is ready.", 34, box=(640, 60))])
    out["templates/GameUI/UIMap.json"] = map_screen()
    out["templates/GameUI/MapSectionBegin.json"] = map_section("MapSectionBegin", True)
    out["templates/GameUI/MapSectionLoop.json"] = map_section("MapSectionLoop", False)
    out["templates/GameUI/MapLandmark.json"] = map_landmark()
    out["templates/GameUI/UISetting.json"] = settings_screen()
    out["templates/GameUI/UIGarage.json"] = ui_garage()
    out["templates/GameUI/ShopPage.json"] = shop_page()
    out["templates/GameUI/ShopCarItem.json"] = shop_car_item()
    out["templates/GameUI/ShopPaginationItem.json"] = shop_pagination_item()
    out["templates/GameUI/UIUnlockCar.json"] = ui_unlock_car()
    out["templates/GameUI/UIChest.json"] = ui_chest()
    out["templates/GameUI/UICoinBox.json"] = ui_coin_box()
    # The first bonus level is free ("Play"); later ones offer an ad ("PlayAd"): one of the two shows.
    out["templates/GameUI/UIBoxNoticeBonusLevel.json"] = simple_screen(
        "UIBoxNoticeBonusLevel", "BONUS LEVEL!",
        [label("Info", "Collect every banknote on the road.", 34, box=(640, 60)),
         button("PlayAd", "WATCH AD & PLAY", GREEN, size=(420, 100), pos=(0, -300), caption_size=36, active=False),
         button("Skip", "SKIP", [0.4, 0.42, 0.5, 1], size=(300, 100), pos=(0, -170))],
        close="Play", parts={
            "close": part("@Holder/Panel/Play", "Button", "ConfirmPlayLevel"),
            "objButtonFreeTime": part("@Holder/Panel/Play"),
            "objButtonWatchAds": part("@Holder/Panel/PlayAd"),
            "watchAds": part("@Holder/Panel/PlayAd", "Button", "WatchAdsToConfirmPlayLevel"),
            "skip": part("@Holder/Panel/Skip", "Button", "Close")})
    spinner = node("UIWaiting", stretch=True,
                   comps=[{"type": "UIWaiting", "parts": {"holder": part("@Holder"), "spin": part("@Holder/Spinner")},
                           "spinSpeed": 100}],
                   children=[node("Holder", stretch=True, active=False, children=[
                       node("Blocker", stretch=True, comps=[image([0, 0, 0, 0.4])]),
                       node("Spinner", size=(120, 120), comps=[image(WHITE, "ring", raycast=False, thickness=14,
                                                                      fill="radial", fillAmount=0.75)])])])
    out["templates/GameUI/UIWaiting.json"] = spinner
    out["templates/GameUI/RateUI.json"] = rate_ui()
    fader = node("UIFaderScreens", stretch=True, comps=[{"type": "UIFaderScreens", "parts": {"holder": part("@Holder")}}],
                 children=[node("Holder", stretch=True, active=False, comps=[
                     image([0, 0, 0, 1], raycast=False), group(0),
                     {"type": "UiAnimator", "triggers": {"fade": {"property": "alpha", "from": 1, "to": 0,
                                                                  "seconds": 0.5}}}])])
    out["templates/GameUI/UIFaderScreens.json"] = fader
    for cls in ("UIGamePlay", "UIInGame"):
        out["templates/GameUI/%s.json" % cls] = node(cls, stretch=True,
                                                     comps=[{"type": cls, "parts": {"holder": part("@Holder")}}],
                                                     children=[node("Holder", stretch=True, active=False)])
    return out


if __name__ == "__main__":
    sys.exit(write_or_check(__doc__.splitlines()[0], files()))
