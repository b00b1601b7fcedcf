#!/usr/bin/env bash
# Every source file includes only its own folder and the folders below it. The folders
# from the top down; a folder may include itself and any folder after it in this list.
set -euo pipefail
cd "$(dirname "$0")/../.."

layers=(python lab/cli lab/studies lab/seeds lab/batches lab/reports lab/inputs lab/console lab/text
        app report reproduction fitting evaluation genome)

rank_of() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}

status=0
for layer in "${layers[@]}"; do
  own=$(rank_of "$layer")
  for file in "$layer"/*.h "$layer"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r included; do
      target=${included%/*}
      rank=$(rank_of "$target")
      if [ "$rank" -lt 0 ]; then
        echo "$file includes $included: a folder outside the known layers" >&2
        status=1
      elif [ "$rank" -lt "$own" ]; then
        echo "$file includes $included: $target is above $layer" >&2
        status=1
      fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  done
done
# A folder of sources that the list does not name would go unchecked.
for folder in $(git ls-files '*.cpp' '*.h' | grep -v -E '^(tests|bench)/' | xargs -n1 dirname | sort -u); do
  [ "$(rank_of "$folder")" -ge 0 ] || { echo "$folder is not in the list of layers" >&2; status=1; }
done
exit $status
