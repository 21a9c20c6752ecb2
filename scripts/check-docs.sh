#!/usr/bin/env bash
# Checks the relative links and pictures of README.md and docs/*.md: every file or folder a
# link names exists, and every "#anchor" names a heading of the page it points to (headings
# turned into anchors as GitHub does: lower case, punctuation dropped, blanks to hyphens).
# Links to web addresses are not followed. Prints each broken link; exit code 1 when any.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

anchors_of() {
  grep -E '^#{1,6} ' "$1" | sed -E 's/^#+ +//' | tr '[:upper:]' '[:lower:]' |
    LC_ALL=C sed -E 's/[^a-z0-9 _-]//g; s/ /-/g'
}

broken=0
check_page() {
  local page=$1 dir target path anchor
  dir=$(dirname "$page")
  # Markdown links and pictures: ](target) or ](target "title"); code spans are left out.
  while IFS= read -r target; do
    case "$target" in
      *://* | mailto:*) continue ;;
    esac
    path=${target%%#*}
    anchor=
    [[ "$target" == *"#"* ]] && anchor=${target#*#}
    local file=$page
    if [ -n "$path" ]; then
      file="$dir/$path"
      if [ ! -e "$file" ]; then
        echo "${page#"$root"/}: $target: no such file"
        broken=1
        continue
      fi
    fi
    if [ -n "$anchor" ] && ! anchors_of "$file" | grep -qxF "$anchor"; then
      echo "${page#"$root"/}: $target: no heading for #$anchor"
      broken=1
    fi
  done < <(sed -E 's/`[^`]*`//g' "$page" | grep -oE '\]\([^) ]+' | sed -E 's/^\]\(//')
}

for page in "$root/README.md" "$root"/docs/*.md; do
  check_page "$page"
done
[ "$broken" = 0 ] && echo "[tarven] README and docs: every relative link and picture resolves"
exit "$broken"
