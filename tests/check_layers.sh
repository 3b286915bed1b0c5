#!/usr/bin/env bash
# The layering guard: for each layer, a unit compiled as the layer's units are must not find a header
# of a layer the layer may not see, and the same unit including a header the layer sees must compile,
# so that the first fails for its reason and no other. The units are the probe targets of
# tests/CMakeLists.txt (zivo_layer_probe_<layer>_seen and _unseen); the layers are in src/CMakeLists.txt.
# Usage: check_layers.sh CMAKE BUILD_DIR SOURCE_DIR LAYER=UNSEEN_HEADER...
set -euo pipefail
cmake="$1"
build="$2"
src="$3"
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seen=()
for case in "$@"; do
  seen+=("zivo_layer_probe_${case%%=*}_seen")
done
if ! "$cmake" --build "$build" --target "${seen[@]}" >"$work/seen.log" 2>&1; then
  cat "$work/seen.log"
  echo "layers: a unit including a header its layer sees does not compile (above): the check proves nothing until it does"
  exit 1
fi

status=0
for case in "$@"; do
  layer="${case%%=*}"
  header="${case#*=}"
  if [ ! -f "$src/$header" ]; then
    echo "layers: $header is not in $src: name a header that exists for the $layer layer's check (tests/CMakeLists.txt)"
    status=1
    continue
  fi
  log="$work/$layer.log"
  if "$cmake" --build "$build" --target "zivo_layer_probe_${layer}_unseen" >"$log" 2>&1; then
    echo "layers: the $layer layer's units can include $header, a header of a layer they may not see:"
    echo "  its include folder $build/layers/$layer maps more than the layer sees (src/CMakeLists.txt)"
    status=1
  elif ! grep -qE "$header(: No such file or directory|' file not found)" "$log"; then
    cat "$log"
    echo "layers: a $layer unit including $header failed to compile, but not because the header was not found (above)"
    status=1
  fi
done
[ $status -eq 0 ] && echo "layers: each layer's units see only the headers of their own and lower layers ($*)"
exit $status
