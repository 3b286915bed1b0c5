# shellcheck shell=bash disable=SC2034
# Sourced by the web view scripts: which build they measure. A leading --gtk3 (or
# ZIVO_BENCH_TOOLKIT=gtk3) chooses the GTK 3 build, whose programs are in BUILD_DIR/bench/gtk3/;
# the GTK 4 build's are in BUILD_DIR/bench/. The choice is exported, so that a run started again
# under xvfb-run keeps it.
if [ "${1:-}" = "--gtk3" ]; then
  shift
  export ZIVO_BENCH_TOOLKIT=gtk3
fi
case "${ZIVO_BENCH_TOOLKIT:=gtk4}" in
  gtk4) bench_programs_folder=bench ;;
  gtk3) bench_programs_folder=bench/gtk3 ;;
  *)
    echo "$(basename "$0"): ZIVO_BENCH_TOOLKIT is gtk4 or gtk3, not $ZIVO_BENCH_TOOLKIT" >&2
    exit 2
    ;;
esac
