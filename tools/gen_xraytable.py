#!/usr/bin/python3
"""Writes resources/XrayDataBase2.txt, the built-in element table, from xraylib
(Debian package python3-xraylib): edge energies, fluorescence yields, emission-line
energies and radiative rates, atomic weights of H (1) to Cf (98).

Layout: a ruler of column numbers, the tag line, a caption line (Shift-JIS), one row
per element, a closing note naming the source. Cells xraylib has no value for hold "=".
Lines end in CR LF.

Usage: tools/gen_xraytable.py [output]   (default: resources/XrayDataBase2.txt)
"""
import os
import sys

import xraylib as x

COLUMNS = 91
HC_KEV_A = 12.398424360742055

# (edge, tag name, xraylib line macros whose rates add up; the energy is the first's)
LINES = [
    ("K", "Ka3", ["KL1_LINE"]), ("K", "Ka2", ["KL2_LINE"]), ("K", "Ka1", ["KL3_LINE"]),
    ("K", "Kb3", ["KM2_LINE"]), ("K", "Kb1", ["KM3_LINE"]), ("K", "Kb5", ["KM5_LINE", "KM4_LINE"]),
    ("K", "Kb2", ["KN3_LINE", "KN2_LINE"]), ("K", "Kb4", ["KN5_LINE", "KN4_LINE"]),
    ("L1", "Lb4", ["L1M2_LINE"]), ("L1", "Lb3", ["L1M3_LINE"]),
    ("L1", "Lg2", ["L1N2_LINE"]), ("L1", "Lg3", ["L1N3_LINE"]),
    ("L2", "Ln", ["L2M1_LINE"]), ("L2", "Lb1", ["L2M4_LINE"]),
    ("L2", "Lg1", ["L2N4_LINE"]), ("L2", "Lg6", ["L2O4_LINE"]),
    ("L3", "LI", ["L3M1_LINE"]), ("L3", "La2", ["L3M4_LINE"]), ("L3", "La1", ["L3M5_LINE"]),
    ("L3", "Lb6", ["L3N1_LINE"]), ("L3", "Lb215", ["L3N5_LINE", "L3N4_LINE"]),
    ("L3", "Lb5", ["L3O5_LINE", "L3O4_LINE"]),
    ("M", "Mg", ["M3N5_LINE"]), ("M", "Mz", ["M5N3_LINE", "M4N2_LINE"]),
    ("M", "Mb", ["M4N6_LINE"]), ("M", "Ma", ["M5N7_LINE", "M5N6_LINE"]),
]
SHELLS = ["K_SHELL", "L1_SHELL", "L2_SHELL", "L3_SHELL", "M1_SHELL"]
# Fixed columns 25..31: energies in eV of Ka2, Ka1, Kb, La2, La1, Lb1, Lb2.
FIXED_LINES = ["KL2_LINE", "KL3_LINE", "KM3_LINE", "L3M4_LINE", "L3M5_LINE", "L2M4_LINE", "L3N5_LINE"]


def safe(fn, *args):
    try:
        v = fn(*args)
    except (ValueError, RuntimeError):
        return None
    return v if v and v > 0 else None


def fmt(v, digits=10):
    return "=" if v is None else ("%." + str(digits) + "g") % v


def edge(z, shell):
    return safe(x.EdgeEnergy, z, getattr(x, shell))


def line_energy(z, macro):
    return safe(x.LineEnergy, z, getattr(x, macro))


def line_rate(z, macros):
    rates = [safe(x.RadRate, z, getattr(x, m)) for m in macros]
    rates = [r for r in rates if r is not None]
    return sum(rates) if rates else None


def tag_line():
    tags = ["#"] * COLUMNS
    tags[1] = "IDLINE"
    for col, name in zip((3, 7, 11, 15), ("K", "L1", "L2", "L3")):
        tags[col] = "AE-" + name
    for col, name in zip(range(35, 39), ("K", "L1", "L2", "L3")):
        tags[col] = "w-" + name
    for i, (edge_name, line, _) in enumerate(LINES):
        tags[39 + 2 * i] = "E-%s-%s" % (edge_name, line)
        tags[40 + 2 * i] = "Rate-%s-%s" % (edge_name, line)
    return tags


def caption_line():
    cells = ["#元素", "原子番号", "原子量"]
    for shell in ("K", "LI", "LII", "LIII", "MI"):
        cells += ["%s吸収端(keV)" % shell, "%s吸収端波長(\u212b)" % shell]
        n = len(cells) // 4 + 1
        cells += ["係数C%d" % n, "係数D%d" % n]
    cells += ["元素", "原子番号", "Kα2(eV)", "Kα1(eV)", "Kβ(eV)", "Lα2(eV)", "Lα1(eV)",
              "Lβ1(eV)", "Lβ2(eV)", "K吸収端(eV)", "LIII吸収端(eV)", "LII吸収端(eV)",
              "蛍光収率K", "蛍光収率LI", "蛍光収率LII", "蛍光収率LIII"]
    for edge_name, line, _ in LINES:
        # Quoted commas, as a spreadsheet writes them; the reader does not honour them.
        cells += ['"%s,%s線エネルギー(eV)"' % (edge_name, line), '"%s,%s強度比"' % (edge_name, line)]
    return cells


def element_row(z):
    row = ["="] * COLUMNS
    symbol = x.AtomicNumberToSymbol(z)
    row[0], row[1], row[2] = symbol, str(z), fmt(safe(x.AtomicWeight, z))
    for k, shell in enumerate(SHELLS):
        e = edge(z, shell)
        row[4 * k + 3] = fmt(e)
        row[4 * k + 4] = fmt(HC_KEV_A / e if e else None, 6)
        # Columns 4k+5 and 4k+6 (absorption coefficients C, D): not in the compilation.
    row[23], row[24] = symbol, str(z)
    for i, macro in enumerate(FIXED_LINES):
        e = line_energy(z, macro)
        row[25 + i] = fmt(e * 1000 if e else None)
    for i, shell in enumerate(("K_SHELL", "L3_SHELL", "L2_SHELL")):
        e = edge(z, shell)
        row[32 + i] = fmt(e * 1000 if e else None)
    for i, shell in enumerate(SHELLS[:4]):
        row[35 + i] = fmt(safe(x.FluorYield, z, getattr(x, shell)), 6)
    for i, (_, _, macros) in enumerate(LINES):
        e = line_energy(z, macros[0])
        r = line_rate(z, macros)
        if e is None or r is None:
            continue
        row[39 + 2 * i] = fmt(e * 1000)
        row[40 + 2 * i] = fmt(r, 6)
    return row


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "XrayDataBase2.txt")
    lines = [[str(c) for c in range(COLUMNS)], tag_line(), caption_line()]
    lines += [element_row(z) for z in range(1, 99)]
    # No commas inside the note: it is one cell.
    note = ["# Source: xraylib %s (T. Schoonjans et al. - edge energies / fluorescence yields / "
            "line energies and radiative rates as compiled there)" % getattr(x, "__version__", "4")]
    lines.append(note + [""] * (COLUMNS - 1))
    with open(out, "wb") as f:
        for i, cells in enumerate(lines):
            text = ",".join(cells) + "\r\n"
            f.write(text.encode("shift_jis") if i == 2 else text.encode("ascii"))


if __name__ == "__main__":
    main()
