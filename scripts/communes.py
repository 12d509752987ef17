#!/usr/bin/env python3
"""Writes resources/communes/communes.tsv, the towns of France that both
programs put into the towns table `COMMUNES` of every data folder
(common/communes_livrees.h), and the source's licence beside it.

The source is pinned: the npm package codes-postaux at VERSION (MIT, Base
Adresse Nationale, built from INSEE's official geographic code and the
DGFiP's postal file). The tarball is fetched from the npm registry over
HTTPS (or read from --tarball FILE) and refused unless its SHA-256 is
SHA256. Python's standard library only; nothing is fetched at build or run
time: the written files are committed.

    scripts/communes.py [--tarball codes-postaux-4.1.2.tgz]

To take a newer list: set VERSION and SHA256 to the new package's (its
tarball's sha256), run the script, read what it prints, run the towns tests
and commit the two files with docs/communes.md brought up to date. The
programs put a changed file's towns into every data folder at their next
start (a town the user removed comes back then; the user's own rows win).

One line a row, UTF-8, fields separated by a tab: INSEE code, postcode,
town (La Poste's routing name), place (the commune's name and department);
the first line, starting with "#", names the source. Rows in the order of
postcode and town.
"""
import argparse
import collections
import hashlib
import io
import json
import os
import re
import sys
import tarfile
import unicodedata
import urllib.request

PACKAGE = "codes-postaux"
VERSION = "4.1.2"
SHA256 = "4dbca742ec9eaa91897b949bde893cc4c7417699693120e1373f0cd489157d41"
URL = f"https://registry.npmjs.org/{PACKAGE}/-/{PACKAGE}-{VERSION}.tgz"

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(ROOT, "resources", "communes")

# The fields of `COMMUNES` and their sizes (common/tables/reference_tables.cpp).
SIZES = {"CODE_INSEE": 10, "CP": 10, "VILLE": 40, "LIEU": 45}


def fail(text):
    sys.exit("communes.py: " + text)


def tarball(path):
    if path:
        with open(path, "rb") as f:
            data = f.read()
    else:
        with urllib.request.urlopen(URL, timeout=60) as r:
            data = r.read()
    digest = hashlib.sha256(data).hexdigest()
    if digest != SHA256:
        fail(f"the tarball's SHA-256 is {digest}, not the pinned {SHA256}: refused")
    return data


def member(tar, name):
    f = tar.extractfile("package/" + name)
    if f is None:
        fail(f"package/{name} missing from the tarball")
    return f.read()


def plain(text):
    """A name as La Poste's routing names write it: capitals without accents,
    hyphens and apostrophes as spaces, SAINT(E) shortened."""
    s = unicodedata.normalize("NFKD", text).encode("ascii", "ignore").decode().upper()
    s = re.sub(r"[-'\u2019]", " ", s)
    s = re.sub(r"\bSAINTE\b", "STE", s)
    s = re.sub(r"\bSAINT\b", "ST", s)
    return re.sub(r"\s+", " ", s).strip()


def fold(text):
    """The keys' comparison: Windows-1252 letters without case."""
    return "".join(c.lower() if len(c.lower()) == 1 else c for c in text)


def department(insee):
    return insee[:3] if insee.startswith("97") else insee[:2]


def convert(entries):
    rows = {}  # (CP, VILLE) -> the INSEE codes of the communes it serves
    own = collections.defaultdict(set)  # INSEE code -> its (CP, VILLE)
    names = {}
    for e in entries:
        key = (e["codePostal"], e["libelleAcheminement"])
        rows.setdefault(key, set()).add(e["codeCommune"])
        own[e["codeCommune"]].add(key)
        names[e["codeCommune"]] = e["nomCommune"]

    # Each commune's code on one row only (the unique key K_INSEE), a row
    # holding one code. First the row named after the commune, so that a
    # routing name shared by several communes goes to the one it names
    # (13140 MIRAMAS to Miramas, 81100 CASTRES to Castres); then the
    # commune's first postcode whose row is still free.
    holder = {}  # (CP, VILLE) -> INSEE code
    placed = {}
    communes = sorted(own)
    for c in communes:
        for key in sorted(own[c]):
            if plain(key[1]) == plain(names[c]) and key not in holder:
                holder[key], placed[c] = c, key
                break
    lost = []
    for c in communes:
        if c in placed:
            continue
        free = [k for k in sorted(own[c]) if k not in holder]
        if free:
            holder[free[0]], placed[c] = c, free[0]
        else:
            lost.append(c)

    # The place: the commune's name and its department, cut to the field
    # keeping the department.
    places = {}
    cut = []
    for c, key in placed.items():
        suffix = f" ({department(c)})"
        name = names[c]
        if len(name) + len(suffix) > SIZES["LIEU"]:
            name = name[: SIZES["LIEU"] - len(suffix)].rstrip(" -'")
            cut.append(c)
        places[key] = name + suffix

    out = []
    for key in sorted(rows):
        out.append({"CODE_INSEE": holder.get(key, ""), "CP": key[0], "VILLE": key[1], "LIEU": places.get(key, "")})
    stats = {
        "entries": len(entries),
        "communes": len(own),
        "rows": len(out),
        "merged": sum(1 for v in rows.values() if len(v) > 1),
        "several": sum(1 for v in own.values() if len(v) > 1),
        "blank_insee": sum(1 for r in out if not r["CODE_INSEE"]),
        "lost": [(c, names[c], sorted(own[c])) for c in lost],
        "cut": [places[placed[c]] for c in cut],
    }
    return out, stats


def check(out):
    for r in out:
        for field, size in SIZES.items():
            v = r[field]
            if len(v) > size:
                fail(f"{field} {v!r} longer than {size}")
            if "\t" in v or "\n" in v or v != v.strip():
                fail(f"{field} {v!r}: a tab, a line break or blanks around it")
            try:
                v.encode("cp1252")
            except UnicodeEncodeError:
                fail(f"{field} {v!r} has a character outside Windows-1252")
    # The unique keys as the storage compares them (blank values left out).
    for fields in (("CODE_INSEE",), ("LIEU",), ("CP", "VILLE")):
        seen = set()
        for r in out:
            values = tuple(fold(r[f]) for f in fields)
            if not any(values):
                continue
            if values in seen:
                fail(f"{'+'.join(fields)} {values} repeated")
            seen.add(values)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tarball", help="the package's tarball, already downloaded (its SHA-256 is checked)")
    args = parser.parse_args()

    with tarfile.open(fileobj=io.BytesIO(tarball(args.tarball)), mode="r:gz") as tar:
        entries = json.loads(member(tar, "codes-postaux.json"))
        licence = member(tar, "LICENSE")

    out, stats = convert(entries)
    check(out)

    os.makedirs(OUT, exist_ok=True)
    lines = [f"# {PACKAGE} {VERSION}"]
    lines += ["\t".join(r[f] for f in ("CODE_INSEE", "CP", "VILLE", "LIEU")) for r in out]
    with open(os.path.join(OUT, "communes.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(OUT, "LICENSE"), "wb") as f:
        f.write(licence)

    print(f"{stats['entries']} entries, {stats['communes']} communes -> {stats['rows']} rows")
    print(f"{stats['merged']} (postcode, town) pairs served several communes: one row each")
    print(f"{stats['several']} communes have several postcodes: their code on one row")
    print(f"{stats['blank_insee']} rows without an INSEE code or place")
    print(f"{len(stats['lost'])} communes without a row of their own, code left out:")
    for c, name, keys in stats["lost"]:
        print(f"  {c} {name} {keys}")
    print(f"{len(stats['cut'])} places cut to {SIZES['LIEU']} characters: {stats['cut']}")


if __name__ == "__main__":
    main()
