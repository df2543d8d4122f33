#!/usr/bin/env python3
"""Fills the Japanese catalog from the dictionaries in resources/ja/*.tsv.

Each dictionary line is `source<TAB>translation` or `context<TAB>source<TAB>translation`;
`\\n` and `\\t` stand for a line break and a tab. A context-specific line wins over a plain one.
Prints the source texts that still have no translation and exits 1 when there are any.
"""
import glob
import os
import sys
import xml.etree.ElementTree as ET

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ts_path = os.path.join(root, "resources", "Vimbrel_ja_JP.ts")


def unescape(s):
    return s.replace("\\n", "\n").replace("\\t", "\t").replace("\\\\", "\\")


plain, by_context = {}, {}
for path in sorted(glob.glob(os.path.join(root, "resources", "ja", "*.tsv"))):
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) == 2:
                plain[unescape(parts[0])] = unescape(parts[1])
            elif len(parts) == 3:
                by_context[(parts[0], unescape(parts[1]))] = unescape(parts[2])
            else:
                print(f"{path}:{n}: expected 2 or 3 tab-separated fields", file=sys.stderr)

tree = ET.parse(ts_path)
missing = []
for context in tree.getroot().iter("context"):
    cname = context.findtext("name")
    for message in context.iter("message"):
        source = message.findtext("source") or ""
        translation = message.find("translation")
        if translation is None:
            translation = ET.SubElement(message, "translation")
        if translation.get("type") in ("obsolete", "vanished"):
            continue
        text = by_context.get((cname, source), plain.get(source))
        if text is None:
            if translation.get("type") == "unfinished" or not translation.text:
                missing.append(f"{cname}: {source!r}")
            continue
        if message.get("numerus") == "yes":
            # Plural texts keep their translation in <numerusform>; Japanese has one form.
            forms = translation.findall("numerusform") or [ET.SubElement(translation, "numerusform")]
            for form in forms:
                form.text = text
        else:
            translation.text = text
        translation.attrib.pop("type", None)

with open(ts_path, "w", encoding="utf-8") as f:
    f.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
    tree.write(f, encoding="unicode")
    f.write("\n")
for m in missing:
    print("no Japanese for", m)
sys.exit(1 if missing else 0)
