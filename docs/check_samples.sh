#!/usr/bin/env bash
# docs/check_samples.sh LIST
#
# Checks the sample sessions of the program pages, all at once: LIST has
# one check per line, the arguments of one run of sample_session separated
# by tabs (the build writes it). The programs mostly wait on their pauses
# and tones, so they run side by side, in the time of the longest. Prints
# what each failing check said; exit 1 when any failed.
set -uo pipefail
list=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
pids=()
names=()
while IFS=$'\t' read -r -a check; do
  [ ${#check[@]} -gt 0 ] || continue
  name=$(basename "${check[-1]}")
  names+=("$name")
  "${check[@]}" >"$out/$name" 2>&1 &
  pids+=($!)
done <"$list"
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    failed=$((failed + 1))
    echo "${names[$i]}:"
    sed 's/^/  /' "$out/${names[$i]}"
  fi
done
echo "${#pids[@]} samples checked, $failed failed"
[ "$failed" -eq 0 ]
