#!/usr/bin/env bash
# Runs a test program (the sanitizer build's test launcher) and runs it once
# more only when it failed because the leak checker's own tracer crashed at
# exit: the tracer can crash when a library thread ends while it stops the
# process, which says nothing about the test. Any other failure, a slow test
# run out of time among them, counts at once.
#
#   lsan-retry.sh program [arg...]
set -uo pipefail

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lsan-retry.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The program's output is kept and then passed on whole, its output first and
# its errors after: ctest shows it once the program has ended anyway. A test
# run out of time is killed with this script, and takes its program along.
attempt() {
  setpriv --pdeathsig KILL -- "$@" >"$scratch/out" 2>"$scratch/err"
  local status=$?
  cat "$scratch/out"
  cat "$scratch/err" >&2
  return $status
}

attempt "$@"
status=$?
if ((status != 0)) && grep -q "LeakSanitizer has encountered a fatal error" "$scratch/err" &&
  ! grep -q "^\[  FAILED  \]" "$scratch/out"; then
  echo "lsan-retry: the leak checker's tracer crashed at exit; running again" >&2
  attempt "$@"
  status=$?
fi
exit $status
