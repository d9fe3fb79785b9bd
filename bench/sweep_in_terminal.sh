#!/usr/bin/env bash
# Times the heaviest sweep in the real binary in a real terminal (tmux,
# 80x24): 40 elements, three wavelengths, option 3 with three varied
# parameters (3,993 evaluations, 15,972 results lines). The design is the one
# the benchmarks build (bench/heaviest_sweep.h), typed in through the menus.
#
# Each timed batch types ahead BATCH + 1 runs of entry 6 at once, the first to
# first.txt, the last to last.txt and those between to results.txt. The time
# per sweep is the time from the close of first.txt to the close of last.txt
# over BATCH: BATCH sweeps, each with the main menu and the file prompt before
# it, all in the program at the terminal. The closes are told by inotify
# (inotifywait) and timed by the shell's own clock, so the script's own costs
# (starting tmux to send the keys, polling the file and the screen) stay out
# of the figure; the batch's whole time, keys and polling included, is shown
# beside it. Every results file is checked against the one the tests pin.
#
# With the benchmark binary, the arithmetic floor is also measured right after
# each batch (the machines are shared: the time of a batch is set against the
# floor of the same moments), and the floor and the compute-only run after the
# terminal; every figure is given as a ratio to the floor.
#
# The results files go to a directory in $TMPDIR (else /tmp), as the
# benchmark's do: on ext4, rewriting the same file sweep after sweep costs the
# kernel far more than on tmpfs, and varies more.
#
# usage: bench/sweep_in_terminal.sh path/to/vitraro [path/to/vitraro_bench [batches [batch]]]
set -u
BINARY=$(realpath "${1:?usage: sweep_in_terminal.sh path/to/vitraro [path/to/vitraro_bench [batches [batch]]]}")
BENCH=${2:-}
RUNS=${3:-5}
BATCH=${4:-10}
# The results file of the heaviest sweep (tests/dialogue/heaviest_sweep_test.cpp).
RESULTS_BYTES=359246
RESULTS_SHA256=6f935dd4141ef3c228e0c2b47b43263a423eee8ebe243e8a0c0ae192ddddd362
SOCKET="vitraro-sweep-$$"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vitraro-sweep-XXXXXX")
cleanup() {
  [ -n "${WATCH_PID:-}" ] && kill "$WATCH_PID" 2>/dev/null
  tmux -L "$SOCKET" kill-server 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

screen_text() { tmux -L "$SOCKET" capture-pane -p -t sweep 2>/dev/null; }
fail() {
  echo "FAIL: $*" >&2
  screen_text >&2
  exit 1
}
wait_for() { # wait_for TEXT [seconds]
  local deadline=$(($(date +%s) + ${2:-30}))
  until screen_text | grep -qF -- "$1"; do
    [ "$(date +%s)" -gt "$deadline" ] && fail "timed out waiting for: $1"
    sleep 0.05
  done
}
# Answers, each followed by Enter (CR), sent in chunks; the program takes
# typed-ahead keys in order.
ANSWERS=()
queue() { ANSWERS+=("$@"); }
send_queued() {
  local chunk="" a
  for a in "${ANSWERS[@]}"; do
    chunk+="$a"$'\r'
    if [ "${#chunk}" -gt 500 ]; then
      tmux -L "$SOCKET" send-keys -t sweep -l -- "$chunk"
      chunk=""
      sleep 0.02
    fi
  done
  [ -n "$chunk" ] && tmux -L "$SOCKET" send-keys -t sweep -l -- "$chunk"
  ANSWERS=()
}

tmux -L "$SOCKET" -f /dev/null new-session -d -s sweep -x 80 -y 24 \
  "cd '$WORK' && '$BINARY'; echo \$? > '$WORK/status'; sleep 600"

wait_for "Do you wish to use the old data(y/n) :"
queue n 40
send_queued
wait_for "Press a key to begin."
tmux -L "$SOCKET" send-keys -t sweep Space
# Option 3: the front surface of element 1, the thickness of element 20, the
# back surface of element 40, 11 samples each. Three typed wavelengths.
queue 3  1 1 1 2.01,2.11  2 20 .01,.02  1 40 2 -2.8,-2.9
queue 3  4 5e-7  4 6e-7  4 7e-7
# Every other surface: 2 + x/100 at odd slots x, -(2 + x/100) at even ones.
for e in $(seq 1 40); do
  for f in 1 2; do
    x=$((2 * e - 2 + f))
    [ "$x" = 1 ] || [ "$x" = 80 ] && continue
    if [ "$f" = 1 ]; then v=$(printf '%.2f' "$(echo "2 + $x / 100" | bc -l)"); else v=-$(printf '%.2f' "$(echo "2 + $x / 100" | bc -l)"); fi
    queue 1 "$e" "$f" "$v"
  done
done
for e in $(seq 1 40); do [ "$e" = 20 ] || queue 2 "$e" .01; done  # thicknesses
for k in $(seq 2 40); do queue 3 "$k" .02; done                   # spacings
for e in $(seq 1 40); do queue 4 1 "$e" 4 1.51 1.52 1.53; done    # glass, OTHER
for k in $(seq 2 40); do queue 4 2 "$k" 1; done                   # spaces of air
queue 9 0 .001                                                    # input ray
send_queued

# check_results FILE: the heaviest sweep's results, byte for byte.
check_results() {
  [ "$(wc -c < "$1")" = "$RESULTS_BYTES" ] || fail "$1 has $(wc -c < "$1") bytes, not $RESULTS_BYTES"
  [ "$(sha256sum < "$1" | cut -d' ' -f1)" = "$RESULTS_SHA256" ] || fail "$1 differs from the pinned results"
}

wait_for "Selection:"

# floor_now: the arithmetic floor's time per sweep (ms) measured now, a short
# run of the benchmark; empty without the benchmark binary.
floor_now() {
  [ -n "$BENCH" ] || return 0
  "$BENCH" --benchmark_filter='^BM_ArithmeticFloor$' --benchmark_repetitions=1 --benchmark_min_time=0.3 2>&1 |
    awk '$1 == "BM_ArithmeticFloor" && $3 == "us" {printf "%.3f\n", $2 * 3993 / 1000}'
}
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }

# The closes of the results files, one name a line, as they happen.
command -v inotifywait >/dev/null || fail "inotifywait is not installed (Debian's inotify-tools; ./dev installs it)"
coproc WATCH { exec inotifywait -m -e close_write --format '%f' "$WORK" 2>&1; }
until read -r -t 10 -u "${WATCH[0]}" line && [[ $line == *"Watches established"* ]]; do :; done

times=()
ratios=()
for run in $(seq 1 "$RUNS"); do
  rm -f "$WORK/first.txt" "$WORK/last.txt"
  queue 6 first.txt
  for k in $(seq 2 "$BATCH"); do queue 6 results.txt; done
  queue 6 last.txt
  # The shell's clock in microseconds, read without starting a process.
  whole=${EPOCHREALTIME/[.,]/}
  send_queued
  # The first file closed ends the first run: the timed sweeps begin.
  start='' end=''
  while read -r -t 120 -u "${WATCH[0]}" closed; do
    case $closed in
    first.txt) start=${EPOCHREALTIME/[.,]/} ;;
    last.txt) end=${EPOCHREALTIME/[.,]/}; break ;;
    esac
  done
  [ -n "$start" ] && [ -n "$end" ] || fail "the batch's files were not closed in time"
  wait_for "Main Menu:"
  whole=$(( ${EPOCHREALTIME/[.,]/} - whole ))
  check_results "$WORK/first.txt"
  check_results "$WORK/last.txt"
  [ "$BATCH" -gt 1 ] && check_results "$WORK/results.txt"
  per=$(( (end - start) / BATCH ))
  times+=("$per")
  line=$(printf 'batch %d: %d sweeps in %d ms (%d ms with the keys and the polling), %d.%03d ms per sweep' "$run" \
    "$BATCH" $(( (end - start) / 1000 )) $(( whole / 1000 )) $((per / 1000)) $((per % 1000)))
  # The floor right after the batch, on the machine as it is now.
  floor=$(floor_now)
  if [ -n "$floor" ]; then
    ratio=$(awk -v t="$per" -v f="$floor" 'BEGIN {printf "%.3f", t / 1000 / f}')
    ratios+=("$ratio")
    line+=$(printf ', floor just after %s ms: %s x floor' "$floor" "$ratio")
  fi
  echo "$line"
done
terminal=$(printf '%s\n' "${times[@]}" | median | awk '{print $1 / 1000}')
echo "real terminal, median of $RUNS batches: $terminal ms per sweep"
queue 12
send_queued

if [ -n "$BENCH" ]; then
  figures=$("$BENCH" --benchmark_filter='BM_ArithmeticFloor|BM_CalculateFocalDistance' 2>&1) || fail "$BENCH failed"
  # "NAME  <us> us  <ratio> x floor  paired <ratio> x ...": microseconds per
  # evaluation, and the median ratio of each run to the floor's next to it.
  per_evaluation() { awk -v n="$1" '$1 == n && $3 == "us" {print $2}' <<<"$figures"; }
  paired() { awk -v n="$1" '$1 == n && $3 == "us" {for (i = 4; i < NF; ++i) if ($i == "paired") print $(i + 1)}' <<<"$figures"; }
  floor=$(per_evaluation BM_ArithmeticFloor)
  compute=$(per_evaluation BM_CalculateFocalDistance)
  computePaired=$(paired BM_CalculateFocalDistance)
  [ -n "$floor" ] && [ -n "$compute" ] && [ -n "$computePaired" ] || { echo "$figures" >&2; fail "no figures from $BENCH"; }
  terminalPaired=$(printf '%s\n' "${ratios[@]}" | median)
  awk -v t="$terminal" -v f="$floor" -v c="$compute" -v cp="$computePaired" -v tp="$terminalPaired" -v n=3993 'BEGIN {
    fs = f * n / 1000; cs = c * n / 1000
    printf "arithmetic floor (benchmark median):   %8.3f ms per sweep   1.00 x floor\n", fs
    printf "compute only (benchmark median):       %8.3f ms per sweep  %5.2f x floor, %5.2f x paired with the floor run by run\n", cs, cs / fs, cp
    printf "real terminal (median of the batches): %8.3f ms per sweep  %5.2f x floor, %5.2f x paired with the floor batch by batch\n", t, t / fs, tp
    printf "ratio real / compute: %.2f\n", t / cs }'
fi
