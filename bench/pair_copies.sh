# Sourced by the pair benchmarks' scripts (double_load.sh, untrusted_tls.sh): their arguments, a
# display, and COPIES runs of one program at once pinned to CORES, first raw then through the library.
#   pair_copies_setup PROGRAM DEFAULT_PAIRS "$@"   sets build, pairs, copies, cores, results
#   pair_copies_run MODE                           runs the copies; sets failed and started

pair_copies_setup() {
  program=$1
  local default_pairs=$2
  shift 2
  build=${1:?usage: $(basename "$0") BUILD_DIR [PAIRS] [COPIES] [CORES]}
  pairs=${2:-$default_pairs}
  copies=${3:-12}
  cores=${4:-0,1}
  results=$(mktemp -d)
  trap 'rm -rf "$results"' EXIT
}

pair_copies_run() {
  local mode=$1 copy job
  started=$(date +%s)
  for ((copy = 1; copy <= copies; ++copy)); do
    taskset -c "$cores" "$build/bench/$program" "$mode" "$pairs" >"$results/$mode.out.$copy" 2>"$results/$mode.err.$copy" &
  done
  failed=0
  for job in $(jobs -p); do wait "$job" || failed=$((failed + 1)); done
}
