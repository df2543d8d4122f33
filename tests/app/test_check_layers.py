#!/usr/bin/env python3
"""The layer check finds an include that points up a layer and a toolkit-free library that links
Qt Widgets through another library, and passes a tree that keeps to its layers."""
import os
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import check_layers  # noqa: E402


def tree(files):
    root = pathlib.Path(tempfile.mkdtemp())
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
    return root


CLEAN = {
    "text/textutil.h": "#pragma once\n",
    "config/configstore.cpp": '#include "config/configstore.h"\n#include "text/textutil.h"\n',
    "schedule/entry.cpp": '#include "config/configstore.h"\n#include "widgets/area.h"\n',
    "text/CMakeLists.txt": "vimbrel_library(vimbrel_text CORE SOURCES t.cpp LIBS Qt6::Core)\n",
    "config/CMakeLists.txt": "vimbrel_library(vimbrel_config CORE\n  SOURCES c.cpp\n  LIBS vimbrel_text Qt6::Core)\n",
    "widgets/CMakeLists.txt": "vimbrel_library(vimbrel_widgets SOURCES ${CMAKE_CURRENT_LIST_DIR}/w.cpp LIBS Qt6::Widgets)\n",
}


class TestCheckLayers(unittest.TestCase):
    def findings(self, files):
        root = tree(files)
        return (check_layers.include_findings(root) +
                check_layers.link_findings(check_layers.libraries(root)))

    def test_a_tree_that_keeps_to_its_layers_passes(self):
        self.assertEqual(self.findings(CLEAN), [])

    def test_an_include_of_a_higher_layer_is_found(self):
        files = dict(CLEAN)
        files["plan/runplan.cpp"] = '#include "exec/setupchange.h"\n'
        found = self.findings(files)
        self.assertEqual(len(found), 1)
        self.assertIn("plan/runplan.cpp includes exec/", found[0])

    def test_a_toolkit_free_library_linking_widgets_through_another_is_found(self):
        files = dict(CLEAN)
        files["files/CMakeLists.txt"] = "vimbrel_library(vimbrel_csv CORE SOURCES c.cpp LIBS vimbrel_mid)\n"
        files["plan/CMakeLists.txt"] = "vimbrel_library(vimbrel_mid CORE SOURCES m.cpp LIBS vimbrel_widgets)\n"
        found = self.findings(files)
        self.assertIn("vimbrel_csv is toolkit-free but links vimbrel_widgets, which is not", found)
        self.assertIn("vimbrel_mid is toolkit-free but links vimbrel_widgets, which is not", found)

    def test_qt_gui_deep_down_is_found(self):
        files = dict(CLEAN)
        files["text/CMakeLists.txt"] = "vimbrel_library(vimbrel_text CORE SOURCES t.cpp LIBS Qt6::Gui)\n"
        found = self.findings(files)
        self.assertIn("vimbrel_config is toolkit-free but links Qt6::Gui (through vimbrel_text)", found)


if __name__ == "__main__":
    unittest.main()
