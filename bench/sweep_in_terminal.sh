#!/usr/bin/env bash
# Times a whole focal-distance run of the largest design in the real binary
# in a real terminal (tmux, 80x24): 40 elements, three wavelengths, option 3
# with three varied parameters (3,993 evaluations, 15,972 results lines),
# from the Enter after the results file name to the main menu drawn again.
# The design is the one BM_CalculateFocalDistance builds (bench/optics_bench.cpp),
# typed in through the menus.
#
# usage: bench/sweep_in_terminal.sh path/to/vitraro [path/to/vitraro_bench [runs]]
# With the benchmark binary the compute-only figure is measured too and the
# two are compared.
set -u
BINARY=$(realpath "${1:?usage: sweep_in_terminal.sh path/to/vitraro [path/to/vitraro_bench [runs]]}")
BENCH=${2:-}
RUNS=${3:-3}
SOCKET="vitraro-sweep-$$"
WORK=$(mktemp -d /tmp/vitraro-sweep-XXXXXX)
cleanup() {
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

times=()
for run in $(seq 1 "$RUNS"); do
  queue 6
  send_queued
  wait_for "File to store output:" 120
  tmux -L "$SOCKET" send-keys -t sweep -l -- "results.txt"
  wait_for "File to store output: results.txt"
  start=$(date +%s%N)
  tmux -L "$SOCKET" send-keys -t sweep Enter
  until screen_text | grep -qF "Main Menu:"; do :; done
  end=$(date +%s%N)
  lines=$(tr -cd '\n' < "$WORK/results.txt" | wc -c)
  [ "$lines" = 15972 ] || fail "the results file has $lines lines, not 15972"
  times+=($(( (end - start) / 1000000 )))
  echo "run $run: $(( (end - start) / 1000000 )) ms in the terminal, $lines results lines"
done
best=$(printf '%s\n' "${times[@]}" | sort -n | head -1)
echo "real terminal, best of $RUNS: $best ms"
queue 12
send_queued

if [ -n "$BENCH" ]; then
  compute=$("$BENCH" --benchmark_filter='BM_CalculateFocalDistance' --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '/_median/ {print $3}')
  [ -n "$compute" ] || fail "no figure from $BENCH"
  echo "compute only (benchmark median): $compute ms"
  awk -v t="$best" -v c="$compute" 'BEGIN {
    printf "ratio real / compute: %.2f (%s)\n", t / c, (t <= 2 * c ? "within twice" : "MORE than twice") }'
fi
