#!/usr/bin/env bash
# The commands' messages on a terminal are wrapped between words at 80
# columns, their continuation indented, on a terminal wider than that too;
# to a file they stay one line each, for the programs that read them.
. "$(dirname "$0")/lib.sh"
cd "$WORK" || fail "no $WORK"
printf '1,3,2,1,3,1,0\r\n1\r\n.1\r\n1\r\n-.1\r\n1\r\n.01\r\n1\r\n1.5\r\n1\r\n.00000055\r\n' >lens.txt

SOCKET="$SOCKET_BASE-0"
SOCKETS+=("$SOCKET")
tmux -L "$SOCKET" -f /dev/null new-session -d -s main -x 120 -y 24 \
  "cd '$WORK' && '$BINARY' info lens.txt --ray 0,1MM; \
'$BINARY' sweep lens.txt --ray 0,.001 -o 'a folder that is not there/results.txt'; echo done; sleep 30"
wait_for done
expect_row 1 'vitraro: --ray: "0,1MM": the height has an unknown unit "MM"; units are lower'
expect_row 2 '  case: did you mean "mm"?'
expect_row 3 'vitraro: a folder that is not there/results.txt: Path not found (there is no'
expect_row 4 '  folder a folder that is not there)'
expect_row 5 'done'

"$BINARY" info lens.txt --ray 0,1MM 2>err.txt
status=$?
[ "$status" = 2 ] || fail "info --ray 0,1MM: exit status $status"
[ "$(cat err.txt)" = 'vitraro: --ray: "0,1MM": the height has an unknown unit "MM"; units are lower case: did you mean "mm"?' ] ||
  fail "to a file: $(cat err.txt)"
echo ok
