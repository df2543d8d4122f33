#!/usr/bin/env python3
"""The catalog's term check catches a second spelling of a term and any "OK" not written as on the
button, in dictionaries and in the catalog, and lets the terms the catalog uses through."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import check_terms  # noqa: E402

CAUGHT = [
    ("short entry", "Exec\tEntry %1 ended.\tエントリ %1 が終わりました。"),
    ("short entry at the end", "Body\tNext\t次のエントリ"),
    ("chamber gases as IC", "Exec\tIC gases\tICガス"),
    ("chamber gases as IC with a space", "Exec\tIC gases\tIC ガス交換"),
    ("ion chamber in katakana", "Exec\tIC gases\tイオンチャンバーのガス"),
    ("full-width OK", "Prompt\tOK\tＯＫ"),
    ("OK in katakana", "Prompt\tOK\tオーケー"),
    ("OK button called Ok", "Exec\tThen Click Ok.\tその後 Ok を押してください。"),
    ("OK rendered otherwise", "OK\t了解"),
    ("short holder", "ScheduleEdit\tHolder No.\tホルダ番号"),
    ("short holder at the end", "StartCheck\tan empty holder\t空のホルダ"),
    ("short operator", "Body\tStopped by the operator\tオペレータが停止"),
]
PASSED = [
    ("long entry", "Exec\tEntry %1 ended.\tエントリー %1 が終わりました。"),
    ("chamber gases", "Exec\tIC gases\t電離箱ガス"),
    ("OK as on the button", "Prompt\tOK\tOK"),
    ("OK in a text", "Exec\tThen Click Ok.\tその後 OK を押してください。"),
    ("ok typed on standard input", "AutoRun\ta line ok\t標準入力の ok の行"),
    ("a word holding ok", "Log\tLooking\tLooking"),
    ("long holder", "ScheduleEdit\tHolder No.\tホルダー番号"),
    ("long operator", "Body\tStopped by the operator\tオペレーターが停止"),
]


def check_line(line):
    with tempfile.NamedTemporaryFile("w", suffix=".tsv", encoding="utf-8", delete=False) as f:
        f.write("# a comment with エントリ is not a rendering\n" + line + "\n")
    try:
        return check_terms.check_tsv(f.name)
    finally:
        os.unlink(f.name)


class CheckTerms(unittest.TestCase):
    def test_caught_in_dictionaries(self):
        for name, line in CAUGHT:
            with self.subTest(name):
                found = check_line(line)
                self.assertEqual(len(found), 1, found)
                self.assertIn(":2:", found[0])  # file and line of the dictionary

    def test_passed_in_dictionaries(self):
        for name, line in PASSED:
            with self.subTest(name):
                self.assertEqual(check_line(line), [])

    def test_caught_in_the_catalog(self):
        ts = ('<?xml version="1.0" encoding="utf-8"?>\n<TS version="2.1" language="ja_JP"><context><name>Prompt</name>'
              '<message><source>OK</source><translation>オーケー</translation></message>'
              '<message><source>Next</source><translation>次のエントリー</translation></message>'
              '<message><source>Old</source><translation type="vanished">エントリ</translation></message>'
              '<message numerus="yes"><source>%n entries</source><translation>'
              '<numerusform>%n 個のエントリ</numerusform></translation></message>'
              '</context></TS>\n')
        with tempfile.NamedTemporaryFile("w", suffix=".ts", encoding="utf-8", delete=False) as f:
            f.write(ts)
        try:
            found = check_terms.check_ts(f.name)
            self.assertEqual(main_exit(f.name), 1)
        finally:
            os.unlink(f.name)
        self.assertEqual(len(found), 2, found)  # the button's "OK" and the plural form
        self.assertTrue(any("%n entries" in line for line in found), found)


def main_exit(path):
    import contextlib
    import io
    with contextlib.redirect_stdout(io.StringIO()):
        return check_terms.main([path])


if __name__ == "__main__":
    unittest.main()
