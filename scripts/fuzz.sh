#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (the fuzz preset: clang, ASan and UBSan, build-fuzz/) and runs
# each for a while on a copy of its seed corpus, with its dictionary and a 1 s limit per input; as many
# at once as there are cores (ZIVO_FUZZ_JOBS to change that). Exits non-zero when any target finds a failure.
# Usage: scripts/fuzz.sh [seconds per target, default 15]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-15}"
jobs="${ZIVO_FUZZ_JOBS:-$(nproc)}"
out=build-fuzz

cmake --preset fuzz > /dev/null
cmake --build --preset fuzz

# One target on a scratch copy of its corpus; its output goes to build-fuzz/<target>.log.
run() {
  local target=$1 work status=0
  work=$(mktemp -d)
  cp "fuzz/corpus/$target"/* "$work/"
  # A format with keywords has a dictionary of them in fuzz/dict/.
  local dict=()
  [ -f "fuzz/dict/$target.dict" ] && dict=(-dict="fuzz/dict/$target.dict")
  "$out/${target}_fuzz" -max_total_time="$seconds" -timeout=1 "${dict[@]}" -artifact_prefix="$out/${target}-" "$work" \
    > "$out/$target.log" 2>&1 || status=$?
  rm -rf "$work"
  return "$status"
}

targets=()
for program in "$out"/*_fuzz; do targets+=("$(basename "$program" _fuzz)"); done
echo "fuzz: ${#targets[@]} targets, ${seconds}s each, $jobs at once"
declare -A pids=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run "$target" &
  pids[$target]=$!
done

failed=()
for target in "${targets[@]}"; do
  if wait "${pids[$target]}"; then
    echo "fuzz: $target: $(grep -E '^#[0-9]+.*DONE' "$out/$target.log" | tail -n 1)"
  else
    tail -n 40 "$out/$target.log"
    echo "fuzz: $target FOUND A FAILURE (input saved as $out/$target-*, log in $out/$target.log)"
    failed+=("$target")
  fi
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzz: ${#failed[@]} of ${#targets[@]} targets failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran ${seconds}s without a finding"
