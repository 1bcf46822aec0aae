#!/usr/bin/env bash
# signal.sh READY SIGNALS CODE REGEX [ABSENT_REGEX|-] -- COMMAND...
# Starts the command, waits until its output matches READY (or, when READY is a number,
# that many seconds), sends it the signals (comma-separated names, e.g. TERM or INT,TERM)
# a fifth of a second apart, and waits half a minute at most for it to end. Then it checks
# the exit status (128+N after signal N, whether the program exits with it or is ended
# by it) and the output as expect.sh does.
set -u
ready=$1 signals=$2 code=$3 want=$4 absent=$5
shift 5
[ "$1" = "--" ] && shift
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$@" >"$out" 2>&1 &
pid=$!
if [[ $ready =~ ^[0-9.]+$ ]]; then
  sleep "$ready"
else
  for ((i = 0; i < 1200; ++i)); do
    grep -Ezq -- "$ready" "$out" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
fi
if ! kill -0 "$pid" 2>/dev/null; then
  cat "$out"
  echo "signal.sh: the program ended before it was signalled (ready: $ready)" >&2
  exit 1
fi
IFS=, read -ra names <<<"$signals"
for name in "${names[@]}"; do
  kill -s "$name" "$pid" 2>/dev/null
  sleep 0.2
done
for ((i = 0; i < 300; ++i)); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill -s KILL "$pid"
  wait "$pid"
  cat "$out"
  echo "signal.sh: still running 30 s after $signals" >&2
  exit 1
fi
wait "$pid"
rc=$?
"$(dirname "${BASH_SOURCE[0]}")/expect.sh" "$code" "$want" "$absent" -- bash -c 'cat "$1"; exit "$2"' - "$out" "$rc"
