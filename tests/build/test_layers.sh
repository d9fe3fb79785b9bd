#!/usr/bin/env bash
# Each layer sees the headers of the layers below it and no others: an
# include that points up does not build.
#   test_layers.sh COMPILER LAYER_ROOTS
set -u
compiler=$1 roots=$2
failures=0

# compiles LAYER HEADER: succeeds when the layer can include the header.
compiles() {
  echo "#include \"$2\"" | "$compiler" -std=c++20 -fsyntax-only -x c++ -I "$roots/$1" - 2>/dev/null
}
must_see() {
  compiles "$1" "$2" || { echo "FAIL: layer $1 cannot include $2"; failures=$((failures + 1)); }
}
must_not_see() {
  compiles "$1" "$2" && { echo "FAIL: layer $1 can include $2, a layer above it"; failures=$((failures + 1)); }
}

must_see model model/design.h
must_not_see model text/number_text.h
must_not_see model files/channels.h
must_see text text/answer.h
must_not_see text files/channels.h
must_see files files/design_file.h
must_not_see files optics/system.h
must_not_see files dialogue/session.h
must_see optics optics/sweep.h
must_not_see optics files/channels.h
must_not_see optics console/console.h
must_not_see optics dialogue/session.h
must_see console files/channels.h
must_not_see console optics/system.h
must_not_see console dialogue/session.h
must_see dialogue optics/sweep.h
must_not_see dialogue program/program.h
must_see pictures pictures/lens_layout.h
must_see pictures optics/system.h
must_not_see pictures commands/common.h
must_not_see pictures console/console.h
must_not_see optics pictures/geometry.h
must_see commands pictures/svg.h
exit $((failures > 0))
