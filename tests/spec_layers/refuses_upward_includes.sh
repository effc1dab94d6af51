#!/usr/bin/env bash
# The layering check of src/spec, run on a small tree that breaks it: each
# include pointing up or sideways is named with its place, a folder outside
# the layering is named, and the check fails.
set -uo pipefail
here=$(dirname "$0")
out=$("$here/../../scripts/check-spec-layers" "$here/fixture")
status=$?
expected='extra/: not in the layering of scripts/check-spec-layers
kinds/upward.hpp:4: includes spec/card/card_spec.hpp, which is not below kinds/
prompt/sideways.cpp:3: includes spec/model_data/field_spec.hpp, which is not below prompt/'
if [[ $status -ne 1 ]]; then
  echo "exit status $status, expected 1"
  exit 1
fi
if [[ $out != "$expected" ]]; then
  printf 'got:\n%s\nexpected:\n%s\n' "$out" "$expected"
  exit 1
fi
