#!/usr/bin/env python3
"""Fails when an #include runs against the layers.

The layers, lowest first: the engine core (engine/ apart from render and platform), then
engine/render (GL) and engine/platform (SDL) beside sdk/, all on the engine core; then game/, on the
engine core and the SDK's facades; then app/, which wires everything. Only engine/physics sees Bullet, only engine/render sees GL, and
SDL stays in engine/render and engine/platform. The tests and benchmarks of a layer see what that
layer sees (tests/app and bench/ see everything, as app/ does).

Inside game/ the folders run one way too, lowest first (GAME_ORDER):

  data < core < audio < delivery < hazards < vehicle < level < ui < boot

A folder includes its own headers and those of the folders before it, never one after it: the
player record and catalogues (data) stand under the game-state machine and event records (core,
whose GameManager owns the record); guests and parcels (delivery) under the hazards, whose
walkers share the people's pool and animator; the vehicle over both; the level director over the
vehicle; the screens over everything. A lower folder tells a higher one through events on the bus
(game/core/game_events.h and the folders' own notices) or through an interface of its own that the
higher one registers in the world (game/core/level_state_actions.h, game/vehicle/level_link.h).
A new folder below game/ must be given its place here before it builds clean. The game's tests
are left out of this order: a test of one folder may stand on the fixtures of another.

The build holds most of this already (each library and test program sees only its own include
folders, and the third-party headers a layer must not use fail to compile); this check also
covers what the build cannot tell apart, such as two folders of one library, and names the rule.

  tools/check_layers.py [ROOT]     check every source file below ROOT (default: this checkout)
  tools/check_layers.py --self-test  show that each rule catches what it should
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
SOURCE_DIRS = ("engine", "game", "sdk", "app", "tests", "bench")
SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl"}


def third_party(header):
    """The library a bracketed or quoted header belongs to, among those the layers restrict."""
    first = header.split("/", 1)[0]
    if first == "SDL2" or re.fullmatch(r"SDL(_\w+)?\.h", header):
        return "SDL"
    if first in ("GL", "GLES", "GLES2", "GLES3", "EGL", "KHR", "glad", "epoxy"):
        return "GL"
    if first in ("bullet", "LinearMath", "BulletCollision", "BulletDynamics", "BulletSoftBody") or \
            re.fullmatch(r"bt\w+\.h", header):
        return "Bullet"
    return None


def layer_of_header(header):
    """The project layer a header lives in ("engine", "engine/render", "game", ...), or None."""
    parts = header.split("/")
    if len(parts) < 2:
        return None
    if parts[0] == "engine":
        return "engine/" + parts[1] if parts[1] in ("render", "platform") else "engine"
    if parts[0] in ("game", "sdk", "app"):
        return parts[0]
    return None


def layer_of_file(rel):
    """The layer a source file belongs to, by its path below the root."""
    parts = rel.split("/")
    if parts[0] in ("tests", "bench"):
        if parts[0] == "tests" and len(parts) > 2 and parts[1] in ("engine", "game", "sdk"):
            return parts[1]
        if parts[0] == "tests" and parts[1] == "test_support":
            return None  # shared helpers: judged where they are included
        return "app"
    if parts[0] == "engine" and len(parts) > 2 and parts[1] in ("render", "platform"):
        return "engine/" + parts[1]
    return parts[0]


# game/'s folders, lowest first; see the module comment.
GAME_ORDER = ("data", "core", "audio", "delivery", "hazards", "vehicle", "level", "ui", "boot")


def game_folder(path):
    """The folder of game/ that a path below game/ lies in ("level" for game/level/a.h), or None."""
    parts = path.split("/")
    return parts[1] if len(parts) > 2 and parts[0] == "game" else None


def game_order_violation(rel, header):
    """Why a game/ source file must not include a game/ header by the order of the folders, or None."""
    source, target = game_folder(rel), game_folder(header)
    if source is None or target is None:
        return None
    for folder in (source, target):
        if folder not in GAME_ORDER:
            return f"game/{folder} has no place in the order of game/'s folders (GAME_ORDER)"
    if GAME_ORDER.index(target) > GAME_ORDER.index(source):
        return f"game/{source} must not include game/{target}, which stands above it ({' < '.join(GAME_ORDER)})"
    return None


# Which project layers each layer may include.
SEES = {
    "engine": {"engine"},
    "engine/render": {"engine", "engine/render"},
    "engine/platform": {"engine", "engine/platform"},
    "game": {"engine", "sdk", "game"},
    "sdk": {"engine", "sdk"},
    "app": {"engine", "engine/render", "engine/platform", "game", "sdk", "app"},
}


def violation(rel, header):
    """Why including `header` from the file at `rel` runs the wrong way, or None when it may."""
    layer = layer_of_file(rel)
    if layer is None:
        return None
    lib = third_party(header)
    if lib == "Bullet" and not rel.startswith("engine/physics/"):
        return "only engine/physics includes Bullet"
    if lib == "GL" and not rel.startswith("engine/render/"):
        return "only engine/render includes GL"
    if lib == "SDL" and not rel.startswith(("engine/render/", "engine/platform/")):
        return "only engine/render and engine/platform include SDL"
    target = layer_of_header(header)
    if target is not None and target not in SEES[layer]:
        return f"{layer} must not include {target}"
    return game_order_violation(rel, header)


def check(root):
    failures = []
    for top in SOURCE_DIRS:
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in SUFFIXES or not path.is_file():
                continue
            rel = path.relative_to(root).as_posix()
            text = path.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                header = match.group(2)
                why = violation(rel, header)
                if why:
                    line = text.count("\n", 0, match.start()) + 1
                    failures.append(f"{rel}:{line}: includes {header}: {why}")
    for f in failures:
        print(f)
    if failures:
        print(f"check_layers: {len(failures)} include(s) run against the layers")
        return 1
    print("check_layers: every include runs the right way")
    return 0


# (file, include, whether it must be refused): one line per rule, and the neighbours it must allow.
CASES = [
    ("game/level/a.cpp", "app/lib/game_scene.h", True),
    ("sdk/core/a.cpp", "game/data/game_user_data.h", True),
    ("sdk/core/a.cpp", "app/lib/game_session.h", True),
    ("engine/scene/a.cpp", "game/core/game.h", True),
    ("engine/scene/a.cpp", "sdk/core/device.h", True),
    ("engine/scene/a.cpp", "app/lib/app_options.h", True),
    ("engine/scene/a.cpp", "engine/render/renderer.h", True),
    ("engine/scene/a.cpp", "engine/platform/window.h", True),
    ("engine/render/a.cpp", "engine/platform/window.h", True),
    ("game/vehicle/a.cpp", "SDL2/SDL.h", True),
    ("sdk/core/a.cpp", "SDL.h", True),
    ("game/vehicle/a.cpp", "GL/gl.h", True),
    ("sdk/core/a.cpp", "GLES3/gl3.h", True),
    ("game/vehicle/a.cpp", "btBulletDynamicsCommon.h", True),
    ("sdk/core/a.cpp", "bullet/LinearMath/btVector3.h", True),
    ("game/vehicle/a.cpp", "engine/render/gl.h", True),
    ("sdk/core/a.cpp", "engine/platform/window.h", True),
    ("engine/scene/a.cpp", "btBulletDynamicsCommon.h", True),
    ("engine/platform/a.cpp", "GL/gl.h", True),
    ("engine/scene/a.cpp", "SDL2/SDL.h", True),
    ("app/lib/a.cpp", "GL/glext.h", True),
    ("app/lib/a.cpp", "SDL2/SDL.h", True),
    ("tests/engine/scene/a_test.cpp", "game/core/game.h", True),
    ("tests/game/level/a_test.cpp", "engine/render/renderer.h", True),
    ("tests/sdk/core/a_test.cpp", "game/data/player_data.h", True),
    ("engine/physics/physics_world.cpp", "btBulletDynamicsCommon.h", False),
    ("engine/render/gl.h", "GL/gl.h", False),
    ("engine/platform/window.cpp", "SDL2/SDL.h", False),
    ("engine/render/renderer.cpp", "engine/scene/scene.h", False),
    ("game/level/a.cpp", "engine/scene/scene.h", False),
    ("sdk/core/a.cpp", "engine/net/http.h", False),
    ("game/ui/a.cpp", "sdk/analytics/analytics_manager.h", False),
    ("app/lib/a.cpp", "engine/render/renderer.h", False),
    ("app/lib/a.cpp", "sdk/core/tavrix_sdk.h", False),
    ("tests/app/a_test.cpp", "engine/platform/window.h", False),
    ("tests/app/a_test.cpp", "SDL2/SDL.h", True),
    ("engine/render/a.cpp", "SDL2/SDL.h", False),
    ("tests/game/level/a_test.cpp", "test_support/game_fixture.h", False),
    ("game/level/a.cpp", "glm/glm.hpp", False),
    ("game/level/a.cpp", "nlohmann/json.hpp", False),
    # The order of game/'s folders: upward includes are refused, downward and sideways-within
    # ones allowed, and a folder without a place is refused until it gets one.
    ("game/hazards/a.cpp", "game/vehicle/car_controller.h", True),
    ("game/hazards/a.cpp", "game/level/level_controller.h", True),
    ("game/delivery/a.cpp", "game/vehicle/car_controller.h", True),
    ("game/delivery/a.cpp", "game/hazards/obstacle.h", True),
    ("game/vehicle/a.cpp", "game/level/level_controller.h", True),
    ("game/level/a.cpp", "game/ui/ui_manager.h", True),
    ("game/data/a.cpp", "game/core/game_events.h", True),
    ("game/core/a.h", "game/delivery/guest.h", True),
    ("game/extra/a.cpp", "game/core/game.h", True),
    ("game/core/a.cpp", "game/boot/splash_manager.h", True),
    ("game/ui/a.cpp", "game/boot/splash_manager.h", True),
    ("game/boot/splash_manager.cpp", "game/ui/game_ui.h", False),
    ("game/core/game_manager.h", "game/data/player_data.h", False),
    ("game/hazards/a.cpp", "game/delivery/person_animator.h", False),
    ("game/vehicle/a.cpp", "game/hazards/car_spawner.h", False),
    ("game/level/a.cpp", "game/vehicle/level_link.h", False),
    ("game/level/a.cpp", "game/level/polyline.h", False),
    ("game/ui/garage/a.cpp", "game/level/level_controller.h", False),
    ("game/ui/a.cpp", "game/ui/garage/ui_garage.h", False),
    ("tests/game/delivery/a_test.cpp", "game/level/level_controller.h", False),
    ("app/lib/a.cpp", "game/ui/ui_manager.h", False),
]


def self_test():
    wrong = []
    for rel, header, refused in CASES:
        if (violation(rel, header) is not None) != refused:
            wrong.append(f"{rel} including {header}: expected {'refused' if refused else 'allowed'}")
    for w in wrong:
        print(w)
    if wrong:
        return 1
    print(f"check_layers: {len(CASES)} cases decided as expected")
    return 0


def main(argv):
    if argv[1:2] == ["--self-test"]:
        return self_test()
    root = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    return check(root)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
