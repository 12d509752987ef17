#!/usr/bin/env bash
# Writes resources/Maquette_SiteWeb_versions.txt: the SHA-256 of every
# version of every file of the site template that a commit of this
# repository holds (every branch: git log --all) or the working tree holds.
# The breeding program takes a file of the user's copy "Maquette_SiteWeb"
# equal to one of them for an unchanged copy, and replaces it with the
# version it ships (kennel/website/maquette.cpp). Run it after changing the
# template, in a clone with its whole history; the tests check that the
# list holds every file of the template as it stands.
set -euo pipefail
cd "$(dirname "$0")/.."
modele=resources/Maquette_SiteWeb
sortie=resources/Maquette_SiteWeb_versions.txt
{
  # Each version of a file first appears in a commit that changed the template.
  git log --all --format=%H -- "$modele" | while read -r commit; do
    git ls-tree -r "$commit" -- "$modele"
  done | cut -f2- -d' ' | sort -u | while read -r _type blob_chemin; do
    blob=${blob_chemin%%$'\t'*}
    chemin=${blob_chemin#*$'\t'}
    printf '%s  %s\n' "$(git cat-file blob "$blob" | sha256sum | cut -d' ' -f1)" "${chemin#"$modele"/}"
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
