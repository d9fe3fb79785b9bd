#!/usr/bin/env bash
# Writes a design file of 40 elements, three wavelengths, option 3 with three
# parameters varied over 11 samples: the largest sweep the program runs.
out=${1:?usage: make_large_design.sh file}
{
  printf '40,159,80,79,81,3,3\r\n'
  for s in $(seq 1 80); do
    if [ "$s" = 1 ]; then
      printf '11\r\n'
      for k in $(seq 0 10); do printf '.%02d\r\n' $((50 + k)); done
    else
      printf '1\r\n'
      if [ $((s % 2)) = 1 ]; then printf '.05\r\n'; else printf -- '-.05\r\n'; fi
    fi
  done
  for d in $(seq 1 79); do
    if [ "$d" -le 2 ]; then
      printf '11\r\n'
      for k in $(seq 0 10); do printf '.%03d\r\n' $((3 + k)); done
    else
      printf '1\r\n.003\r\n'
    fi
  done
  for m in $(seq 0 80); do
    for w in 1 2 3; do
      if [ $((m % 2)) = 1 ]; then printf '1.5\r\n'; else printf '1\r\n'; fi
    done
  done
  printf '6.562999877929688D-07\r\n5.892999877929687D-07\r\n4.861000061035156D-07\r\n'
} > "$out"
