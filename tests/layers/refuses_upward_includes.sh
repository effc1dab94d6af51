#!/usr/bin/env bash
# The layering check run on a small tree that breaks it: two folders that
# include each other, a sideways include, includes of components not linked
# (a test dependency does not count), two components that link each other, a
# folder outside the layering and a listed folder that is gone. Each is named
# with its place, and the check fails.
set -uo pipefail
here=$(dirname "$0")
out=$("$here/../../scripts/check-layers" "$here/fixture")
status=$?
expected='agent/: its links lead back to agent/
net/: its links lead back to net/
base/extra/: not in the layers of base in layers.toml
base/text/utf8.hpp:3: includes base/json/reader.hpp, which is not below base/text/
cli/parts.cpp:3: includes client/client.hpp, but cli/ does not link client/
client/client.hpp:4: includes spec/card/card.hpp, but client/ does not link spec/
spec/gone/: in the layers of spec in layers.toml but holds no source
spec/card/card.hpp:4: includes spec/prompt/prompt.hpp, which is not below spec/card/
spec/error/error.hpp:3: includes client/client.hpp, but spec/ does not link client/'
if [[ $status -ne 1 ]]; then
  echo "exit status $status, expected 1"
  exit 1
fi
if [[ $out != "$expected" ]]; then
  printf 'got:\n%s\nexpected:\n%s\n' "$out" "$expected"
  exit 1
fi
