#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (the fuzz preset: clang, ASan and UBSan, build-fuzz/) and runs
# each on a copy of its seed corpus, with its dictionary; as many at once as there are cores
# (ZIVO_FUZZ_JOBS to change that). Exits non-zero when any target finds a failure.
#   scripts/fuzz.sh [SECONDS]   explores: each target for SECONDS (default 15), 1 s limit per input
#   scripts/fuzz.sh --runs N    the test command's smoke run: N inputs per target from a fixed seed, so
#                               that every run tries the same inputs, however fast the machine (a
#                               10 s limit per input, for loaded machines)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--runs" ]; then
  runs="${2:?usage: fuzz.sh --runs N}"
  budget=(-runs="$runs" -seed=1 -timeout=10)
  what="$runs inputs each from a fixed seed"
else
  seconds="${1:-15}"
  budget=(-max_total_time="$seconds" -timeout=1)
  what="${seconds}s each"
fi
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
  "$out/${target}_fuzz" "${budget[@]}" "${dict[@]}" -artifact_prefix="$out/${target}-" "$work" \
    > "$out/$target.log" 2>&1 || status=$?
  rm -rf "$work"
  return "$status"
}

targets=()
for program in "$out"/*_fuzz; do targets+=("$(basename "$program" _fuzz)"); done
echo "fuzz: ${#targets[@]} targets, $what, $jobs at once"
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
echo "fuzz: all ${#targets[@]} targets ran ($what) without a finding"
