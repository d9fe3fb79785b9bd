#!/usr/bin/env bash
# The program started under a file-size limit (ulimit -f 1): a design too large
# for it is refused as on a full disk, the session goes on with the design it
# holds, the old file is left as it was and no temporary beside it.
. "$(dirname "$0")/lib.sh"
HERE=$(cd "$(dirname "$0")" && pwd)

cd "$WORK" || exit 1
bash "$HERE/make_large_design.sh" large.dsn
printf 'old\r\n' >old.dsn
cp old.dsn saved.dsn
mkfifo pipe

# start_limited: as start, with the shell's file-size limit at 1024 bytes.
start_limited() {
  SOCKET="$SOCKET_BASE-${#SOCKETS[@]}"
  SOCKETS+=("$SOCKET")
  tmux -L "$SOCKET" -f /dev/null new-session -d -s main -x 80 -y 24 \
    "cd '$WORK' && ulimit -f 1 && '$BINARY' 2>'$WORK/stderr'; echo \$? > '$WORK/status'; sleep 30"
  tmux -L "$SOCKET" set-option -t main remain-on-exit on >/dev/null
}

# The main menu drawn and waiting for its selection, nothing typed yet.
menu_shown() {
  [ "$(screen_text | sed 's/[[:space:]]*$//' | grep -v '^$' | tail -1)" = "         Selection:" ]
}
wait_menu() {
  local i=0
  until menu_shown; do
    i=$((i + 1))
    [ "$i" -gt 200 ] && fail "the main menu did not come back"
    sleep 0.05
  done
}
# back_to_menu: a key for the error's wait (again, should it land in the
# wait's pause), until the menu is back.
back_to_menu() {
  local tries=0 i
  while [ "$tries" -lt 8 ]; do
    keys Space
    for i in $(seq 30); do
      menu_shown && return
      sleep 0.05
    done
    tries=$((tries + 1))
  done
  fail "the main menu did not come back"
}

# save_through_pipe COPY: the design saved into a pipe, which the limit does
# not cut off; what comes through lands in COPY (a reader that waits on,
# the pipe never opened, gives up).
save_through_pipe() {
  timeout 20 cat pipe >"$1" &
  local reader=$!
  answer 8
  wait_for "Name of file in which to store data:"
  answer pipe
  wait "$reader"
  wait_menu
}

# error_after NAME: once the save under NAME has failed and the menu's wait
# follows, the error line shown after the name is in $shown.
error_after() {
  local i=0 after
  while :; do
    after=$(screen_text | awk -v asked="Name of file in which to store data: $1" 'found; $0 == asked { found = 1 }')
    grep -qx "Hit any key to return to menu" <<<"$after" && break
    i=$((i + 1))
    [ "$i" -gt 200 ] && fail "no error after the save under $1"
    sleep 0.05
  done
  shown=$(grep "in module VITRARO" <<<"$after")
}

start_limited
wait_for "Do you wish to use the old data(y/n) :"
answer y
wait_for "File from which to retrieve data: "
answer large.dsn
wait_menu
save_through_pipe before.dsn
[ "$(wc -c <before.dsn)" -gt 1024 ] || fail "the design is not larger than the limit"

# What a full disk shows, then the same save under the limit.
answer 8
wait_for "Name of file in which to store data:"
answer /dev/full
error_after /dev/full
full=$shown
[[ "$full" == "Disk full in module VITRARO  at address "* ]] || fail "a full disk showed '$full'"
back_to_menu
answer 8
wait_for "Name of file in which to store data:"
answer saved.dsn
error_after saved.dsn
[ "$shown" = "$full" ] || fail "past the limit the save showed '$shown', on a full disk '$full'"
cmp -s old.dsn saved.dsn || fail "saved.dsn is now: $(head -c 80 saved.dsn)"
leftover=$(find . -name '.vitraro-*')
[ -z "$leftover" ] || fail "the failed save left $leftover"

# The session goes on with the design it held.
back_to_menu
save_through_pipe after.dsn
cmp -s before.dsn after.dsn || fail "the design held changed with the failed save"
answer 12
status=$(wait_exit)
[ "$status" = 0 ] || fail "the program ended with status $status"
[ ! -s stderr ] || fail "the program said on standard error: $(cat stderr)"
echo ok
