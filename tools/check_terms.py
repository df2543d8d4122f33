#!/usr/bin/env python3
"""Checks that the Japanese catalog uses one term per concept.

Reads the translations of resources/Vimbrel_ja_JP.ts and the dictionaries resources/ja/*.tsv (or the
files given) and prints each rendering that uses a term the catalog does not use, with what to write
instead. Exits 1 when there is any.
"""
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET

# (pattern of the wrong term, the term the catalog uses)
RULES = [
    (re.compile(r"エントリ(?!ー)"), "エントリー"),
    (re.compile(r"IC\s*ガス|イオン\s*チャンバ|電離槽"), "電離箱ガス (ionisation-chamber gases)"),
    (re.compile(r"ＯＫ|オーケー|オッケー|(?<![A-Za-z])Ok(?![A-Za-z])"), "OK, as on the button"),
    (re.compile(r"ホルダ(?!ー)"), "ホルダー"),
    (re.compile(r"オペレータ(?!ー)"), "オペレーター"),
]


def problems_in(source, translation):
    """The rule breaches of one rendering, as 'wrong -> right' texts."""
    if source.strip() == "OK":
        return [] if translation.strip() == "OK" else [f"{translation!r} -> OK, as on the button"]
    found = []
    for pattern, right in RULES:
        for m in pattern.finditer(translation):
            found.append(f"{m.group(0)!r} -> {right}")
    return found


def unescape(s):
    return s.replace("\\n", "\n").replace("\\t", "\t").replace("\\\\", "\\")


def check_tsv(path):
    out = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) < 2:
                continue
            source, translation = unescape(parts[-2]), unescape(parts[-1])
            out += [f"{path}:{n}: {p}" for p in problems_in(source, translation)]
    return out


def check_ts(path):
    out = []
    for context in ET.parse(path).getroot().iter("context"):
        cname = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source") or ""
            translation = message.find("translation")
            if translation is None or translation.get("type") in ("obsolete", "vanished"):
                continue
            texts = [form.text or "" for form in translation.findall("numerusform")] or [translation.text or ""]
            for text in texts:
                out += [f"{path}: {cname}: {source!r}: {p}" for p in problems_in(source, text)]
    return out


def main(paths):
    if not paths:
        root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        paths = [os.path.join(root, "resources", "Vimbrel_ja_JP.ts")]
        paths += sorted(glob.glob(os.path.join(root, "resources", "ja", "*.tsv")))
    found = []
    for path in paths:
        found += check_ts(path) if path.endswith(".ts") else check_tsv(path)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
