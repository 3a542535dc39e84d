#!/usr/bin/env bash
# Runs fuzz harnesses from their seeds and prints what they did.
#   run-harnesses.sh BIN_DIR SEED_DIR WORK_DIR --seconds N NAME...
#       all harnesses at once, one process each, for N seconds
#   run-harnesses.sh BIN_DIR SEED_DIR WORK_DIR --runs N NAME...
#       one harness after the other, N inputs each, shared by FUZZ_WORKERS processes
#       (default: one per processor) that fuzz the same corpus with different seeds
# Each harness NAME runs as BIN_DIR/fuzz_NAME on a fresh corpus WORK_DIR/corpus/NAME made
# from SEED_DIR/NAME; a crashing input lands in WORK_DIR/artifacts/, the logs in WORK_DIR.
# Exit code 1 when any harness failed.
set -u
bin=$1 seeds=$2 work=$3 mode=$4 amount=$5
shift 5
names=("$@")
mkdir -p "$work/artifacts"
start=$(date +%s)

# launch NAME WORKER ARGS...: one process in the background.
launch() {
  local name=$1 worker=$2
  shift 2
  "$bin/fuzz_$name" "$work/corpus/$name" "$seeds/$name" "$@" -seed=$((worker + 1)) -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/$name-" \
    >"$work/$name.$worker.log" 2>&1 &
}

# report NAME PIDS...: waits for the processes of NAME and prints its line.
failed=0
report() {
  local name=$1 code=0 pid
  shift
  for pid in "$@"; do wait "$pid" || code=$?; done
  local runs speed crashes result
  runs=$(cat "$work/$name".*.log | sed -n 's/^stat::number_of_executed_units: *//p' |
    awk '{s += $1} END {print s + 0}')
  speed=$(cat "$work/$name".*.log | sed -n 's/^stat::average_exec_per_sec: *//p' |
    awk '{s += $1} END {print s + 0}')
  crashes=$(find "$work/artifacts" -name "$name-*" | wc -l)
  if [ "$code" -eq 0 ]; then
    result=ok
  else
    result="FAILED (exit $code)"
    failed=1
    [ "$crashes" -eq 0 ] && crashes=1
    grep -h -m1 -B2 -A30 -E 'ERROR: |runtime error|deadly signal' "$work/$name".*.log | head -60
  fi
  printf '%-14s %10s %8s %8s  %s\n' "$name" "$runs" "$speed" "$crashes" "$result"
}

prepare() {
  rm -rf "$work/corpus/$1" "$work/$1".*.log
  find "$work/artifacts" -name "$1-*" -delete
  mkdir -p "$work/corpus/$1"
}

printf '%-14s %10s %8s %8s  %s\n' harness inputs "exec/s" crashes result
case $mode in
  --seconds)
    pids=()
    for name in "${names[@]}"; do
      prepare "$name"
      launch "$name" 0 -max_total_time="$amount"
      pids+=($!)
    done
    for i in "${!names[@]}"; do report "${names[$i]}" "${pids[$i]}"; done
    ;;
  --runs)
    workers=${FUZZ_WORKERS:-$(nproc)}
    for name in "${names[@]}"; do
      prepare "$name"
      pids=()
      for ((w = 0; w < workers; w++)); do
        launch "$name" "$w" -runs=$(((amount + workers - 1) / workers))
        pids+=($!)
      done
      report "$name" "${pids[@]}"
    done
    ;;
  *)
    echo "run-harnesses.sh: --seconds N or --runs N" >&2
    exit 2
    ;;
esac
echo "($(($(date +%s) - start)) s)"
exit $failed
