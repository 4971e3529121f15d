#!/usr/bin/env bash
# Checks the project's own includes against a rules file: each line names a
# folder (relative to the repository) and the folders (or single headers) its
# files may include besides their own; a folder's rule covers the files
# directly in it. An
# include of a folder that no rule allows is printed with its file and line,
# and the check fails. Lines starting with "#" and empty lines are skipped.
# Usage: tests/layout/check-includes.sh RULES...
set -euo pipefail
cd "$(dirname "$0")/../.."
status=0
for rules in "$@"; do
  declare -A allowed=()
  while read -r folder rest; do
    [[ -z "$folder" || "$folder" == \#* ]] && continue
    allowed["$folder"]="$folder $rest"
  done <"$rules"
  for folder in "${!allowed[@]}"; do
    [ -d "$folder" ] || { echo "$rules: no folder $folder"; status=1; continue; }
    for file in "$folder"/*.h "$folder"/*.cpp "$folder"/*.rc; do
      [ -f "$file" ] || continue
      while IFS=: read -r line target; do
        dir=${target%/*}
        [[ "$target" == */* ]] || continue
        ok=0
        for may in ${allowed[$folder]}; do
          if [[ "$dir" == "$may" || "$dir" == "$may"/* || "$target" == "$may" ]]; then ok=1; break; fi
        done
        [ $ok = 1 ] || { echo "$file:$line: includes $target, which $rules does not allow for $folder"; status=1; }
      done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed 's/^\([0-9]*\):.*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1:\2/')
    done
  done
  unset allowed
done
exit $status
