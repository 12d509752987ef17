#!/usr/bin/env bash
# Writes resources/Maquette_SiteWeb_versions.txt: the SHA-256 of every
# version of every file of the site template that a commit of this
# repository holds (every branch: git log --all) or the working tree holds.
# The breeding program takes a file of the user's copy "Maquette_SiteWeb"
# equal to one of them for an unchanged copy, and replaces it with the
# version it ships (kennel/website/maquette.cpp). Run it after changing the
# template, in a clone with its whole history; the tests check that the
# list holds every file of the template as it stands.
#
# It also writes, for the tests, the text of every earlier version of each
# PHP file of the site (the install page apart: the program's, not the
# site's), as tests/kennel/website/anciennes/maquette/<path>.<first 12 hex
# of its SHA-256>.txt: a breeder's changed copy of any of them is kept by an
# upgrade, and today's pages must still work beside it. The tests check
# that every earlier version of the list is there.
set -euo pipefail
cd "$(dirname "$0")/.."
modele=resources/Maquette_SiteWeb
sortie=resources/Maquette_SiteWeb_versions.txt
anciennes=tests/kennel/website/anciennes/maquette
rm -rf "$anciennes"
# One version of the site's PHP files kept for the tests, unless the
# template holds it as it stands.
garder_ancienne() { # <sha256> <path> <blob>
  [[ $2 == *.php && $2 != install/* ]] || return 0
  if [[ -f $modele/$2 && $(sha256sum < "$modele/$2" | cut -d' ' -f1) == "$1" ]]; then
    return 0
  fi
  mkdir -p "$(dirname "$anciennes/$2")"
  git cat-file blob "$3" > "$anciennes/$2.${1:0:12}.txt"
}
{
  # Each version of a file first appears in a commit that changed the template.
  git log --all --format=%H -- "$modele" | while read -r commit; do
    git ls-tree -r "$commit" -- "$modele"
  done | cut -f2- -d' ' | sort -u | while read -r _type blob_chemin; do
    blob=${blob_chemin%%$'\t'*}
    chemin=${blob_chemin#*$'\t'}
    sha=$(git cat-file blob "$blob" | sha256sum | cut -d' ' -f1)
    garder_ancienne "$sha" "${chemin#"$modele"/}" "$blob"
    printf '%s  %s\n' "$sha" "${chemin#"$modele"/}"
  done
  find "$modele" -type f | while read -r fichier; do
    printf '%s  %s\n' "$(sha256sum < "$fichier" | cut -d' ' -f1)" "${fichier#"$modele"/}"
  done
} | LC_ALL=C sort -u -k2,2 -k1,1 > "$sortie.tmp"
{
  echo "# SHA-256 of every version of each file of Maquette_SiteWeb a release may have shipped."
  echo "# Written by scripts/maquette_versions.sh; do not edit."
  cat "$sortie.tmp"
} > "$sortie"
rm -f "$sortie.tmp"
echo "$(grep -vc '^#' "$sortie") versions in $sortie"
echo "$(find "$anciennes" -type f | wc -l) earlier versions of the site's PHP files in $anciennes"
