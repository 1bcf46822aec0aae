#!/usr/bin/env bash
# expect.sh CODE REGEX [ABSENT_REGEX|-] -- COMMAND...
# Runs the command and passes when it exits with CODE, its output (stdout and stderr)
# matches REGEX (which may span lines), and, when given, does not match ABSENT_REGEX.
set -u
code=$1 want=$2 absent=$3
shift 3
[ "$1" = "--" ] && shift
out=$("$@" 2>&1)
rc=$?
printf '%s\n' "$out"
if [ "$rc" -ne "$code" ]; then
  echo "expect.sh: exit status $rc, expected $code" >&2
  exit 1
fi
if ! grep -Ezq -- "$want" <<<"$out"; then
  echo "expect.sh: output does not match: $want" >&2
  exit 1
fi
if [ "$absent" != "-" ] && grep -Ezq -- "$absent" <<<"$out"; then
  echo "expect.sh: output should not match: $absent" >&2
  exit 1
fi
exit 0
