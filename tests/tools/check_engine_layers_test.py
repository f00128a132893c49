#!/usr/bin/env python3
"""The engine layer checker finds each kind of fault in a small made-up tree, and passes a
tree that keeps the rules."""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import check_engine_layers  # noqa: E402


def make_tree(files):
    root = tempfile.mkdtemp(prefix="glimwise-layers-")
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    return root


CLEAN = {
    "engine/core/Ref.h": "#pragma once\n#include <memory>\n",
    "engine/reflect/JsonData.h": "#pragma once\n#include <nlohmann/json.hpp>\n",
    "engine/reflect/TypeInfo.h": '#pragma once\n#include "engine/core/Ref.h"\n',
    "engine/reflect/JsonData.cpp": '#include "engine/reflect/JsonData.h"\n',
    "engine/render/Camera.cpp": '#include "engine/platform/Screen.h"\n',
    "engine/platform/Screen.h": '#pragma once\n#include "engine/core/Ref.h"\n',
    "engine/platform/sdl/SdlBackend.cpp": '#include <SDL.h>\n#include "engine/ui/Canvas.h"\n',
    "engine/ui/Canvas.h": "#pragma once\n",
    "engine/EngineTypes.cpp": '#include "engine/ui/Canvas.h"\n',
}


class CheckerTest(unittest.TestCase):
    def faults(self, files):
        root = make_tree(files)
        self.addCleanup(shutil.rmtree, root)
        return check_engine_layers.check(root)

    def test_a_tree_that_keeps_the_rules_passes(self):
        self.assertEqual(self.faults(CLEAN), [])

    def test_each_kind_of_fault_is_named_with_its_file_and_line(self):
        cases = [
            ("an upward include",
             {"engine/physics/Physics2D.cpp":
              '#include <vector>\n#include "engine/render/SpriteRenderer.h"\n'},
             "engine/physics/Physics2D.cpp:2: physics includes engine/render/SpriteRenderer.h, "
             "from 'render' above it"),
            ("core reaching up",
             {"engine/core/World.cpp": '#include "engine/reflect/TypeInfo.h"\n'},
             "engine/core/World.cpp:1: core includes engine/reflect/TypeInfo.h"),
            ("core with JSON through a header",
             {"engine/core/Data.h": '#pragma once\n#include "engine/core/Json.h"\n',
              "engine/core/Json.h": "#pragma once\n#include <nlohmann/json.hpp>\n"},
             "engine/core/Data.h: core includes the JSON library (engine/core/Data.h -> "
             "engine/core/Json.h -> <nlohmann/json.hpp>)"),
            ("a header with JSON",
             {"engine/storage/Assets.h": '#pragma once\n#include "engine/reflect/JsonData.h"\n'},
             "engine/storage/Assets.h: a header that brings in the JSON library"),
            ("the game", {"engine/ui/Button.cpp": '#include "game/GameTypes.h"\n'},
             "engine/ui/Button.cpp:1: engine/ never includes game/"),
            ("SDL outside its backend", {"engine/render/Sprite.cpp": "#include <SDL_image.h>\n"},
             "engine/render/Sprite.cpp:1: only engine/platform/sdl includes SDL"),
            ("a folder out of the order", {"engine/net/Socket.h": "#pragma once\n"},
             "engine/net/Socket.h: folder 'net' is not in the layer order"),
            ("a folder reaching the top files",
             {"engine/ui/Canvas.cpp": '#include "engine/Engine.h"\n'},
             "engine/ui/Canvas.cpp:1: ui includes engine/Engine.h"),
        ]
        for what, extra, expected in cases:
            with self.subTest(what):
                faults = self.faults({**CLEAN, **extra})
                self.assertTrue(any(f.startswith(expected) for f in faults), faults)


if __name__ == "__main__":
    unittest.main()
