#!/usr/bin/env bash
# Compiler launcher of the target that builds the shared precompiled header.
# Usage: pch-launcher.sh CCACHE COMPILER ARGS...
#
# ccache hands the header back from its cache, and every object of the suite
# is keyed on that header's bytes: that is what lets a second clone build in
# seconds. But a header the cache stored while its sources were changing
# under it (a checkout during a build, two builds in one folder) cannot be
# read by the compiler, and then every file of every target fails with
# "cannot read PCH file". So the header is read once as soon as it is made;
# if it cannot be, it is built again and replaces the bad one in the cache.
set -u
ccache=$1
shift

# The header is made from a fresh start: with an earlier one still beside the
# included file, the compiler and ccache would both read that earlier one
# (the cache key then changes with it, and a bad header is never replaced).
out=
header=
prev=
for arg in "$@"; do
  [[ $prev == -o ]] && out=$arg
  [[ $arg == c++-header ]] && header=yes
  prev=$arg
done
# The small object the target also compiles goes through ccache as is.
[[ -n $header ]] || exec "$ccache" "$@"
rm -f -- "$out"
"$ccache" "$@" || exit

# The same command, reading the header instead of writing it: the compiler
# then takes the precompiled header next to the included one, and fails if
# it cannot read it (-Winvalid-pch and -Werror are among the flags).
check=()
skip=
for arg in "$@"; do
  if [[ -n $skip ]]; then skip=; continue; fi
  case $arg in
    -o|-MT|-MF) skip=yes ;;
    -MD) ;;
    c++-header) check+=(c++) ;;
    *) check+=("$arg") ;;
  esac
done
check+=(-fsyntax-only)

"${check[@]}" 2>/dev/null && exit 0
echo "pch-launcher: the precompiled header from the cache cannot be read; building it again" >&2
rm -f -- "$out"
CCACHE_RECACHE=1 "$ccache" "$@" || exit
"${check[@]}"
