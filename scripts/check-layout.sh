#!/bin/sh
# Lists the folders of the tracked files that the README's Layout section
# does not name, and the paths it names that the tree does not have; exits 1
# when there are any, 77 when the tree is no git checkout.
# A folder counts as named when the section names it in backquotes, when it
# matches a named pattern ("`bench/*`" names every folder under bench/), or
# when it lies under a folder said to mirror another ("`tests/` mirrors
# `src/`") and its counterpart there is named.
# Usage: sh scripts/check-layout.sh [README]
set -e
src=$(cd "$(dirname "$0")/.." && pwd)
readme=${1:-$src/README.md}
cd "$src"
if ! command -v git >/dev/null 2>&1 || ! files=$(git ls-files 2>/dev/null) || [ -z "$files" ]; then
  echo "check-layout.sh: $src is no git checkout; nothing to check" >&2
  exit 77
fi
[ -r "$readme" ] || { echo "check-layout.sh: cannot read $readme" >&2; exit 2; }

# The section, as one line: a name may be wrapped across lines.
layout=$(awk '/^## /{on = ($0 == "## Layout"); next} on' "$readme" | tr '\n' ' ')
if [ -z "$layout" ]; then
  echo "check-layout.sh: $readme has no \"## Layout\" section" >&2
  exit 1
fi

printf '%s\n' "$files" | awk -v layout="$layout" '
  function strip(s) { gsub(/`/, "", s); sub(/\/+$/, "", s); return s }
  function glob2re(g,   r) {
    r = g
    gsub(/[.+?^$(){}|\[\]\\]/, "\\\\&", r)
    gsub(/\*/, ".*", r)
    return "^" r "$"
  }
  function named(d,   i) {
    if (d in names) return 1
    for (i = 1; i <= npat; i++) if (d ~ pat[i]) return 1
    return 0
  }
  function covered(d,   i) {
    if (named(d)) return 1
    for (i = 1; i <= nmirror; i++)
      if (index(d, mfrom[i] "/") == 1 && named(mto[i] substr(d, length(mfrom[i]) + 1)))
        return 1
    return 0
  }
  BEGIN {
    s = layout
    while (match(s, /`[^`]*` mirrors `[^`]*`/)) {
      m = substr(s, RSTART, RLENGTH); s = substr(s, RSTART + RLENGTH)
      split(m, w, /` mirrors `/)
      nmirror++; mfrom[nmirror] = strip(w[1]); mto[nmirror] = strip(w[2])
    }
    s = layout
    while (match(s, /`[^` ]+`/)) {
      raw = substr(s, RSTART, RLENGTH); s = substr(s, RSTART + RLENGTH)
      t = strip(raw)
      if (t == "") continue
      if (t ~ /\*/) { npat++; pat[npat] = glob2re(t); patname[npat] = t; continue }
      # Only paths are checked against the tree; program and class names
      # without a slash may stand beside them.
      if (raw ~ /\//) checked[t] = 1
      names[t] = 1
    }
  }
  {
    known[$0] = 1
    d = $0
    if (sub(/\/[^\/]*$/, "", d)) {
      if (!(d in dirs)) { dirs[d] = 1; order[++ndirs] = d }
      # A named folder holds its files in a folder of its own or below it.
      while (d != "") { known[d] = 1; if (!sub(/\/[^\/]*$/, "", d)) d = "" }
    }
  }
  END {
    for (i = 1; i <= ndirs; i++)
      if (!covered(order[i])) { print "not in the Layout: " order[i]; bad = 1 }
    for (t in checked)
      if (!(t in known)) { print "named in the Layout, not in the tree: " t; bad = 1 }
    for (i = 1; i <= npat; i++) {
      hit = 0
      for (d in dirs) if (d ~ pat[i]) { hit = 1; break }
      if (!hit) { print "named in the Layout, not in the tree: " patname[i]; bad = 1 }
    }
    exit bad
  }'
