#!/usr/bin/env bash
# Measures what each stage of the CI run (scripts/test.sh) costs: configure,
# the build by target, the data the tools generate, and each test program.
# Every compiler, linker and program run is charged the CPU seconds (user +
# system) it spent, which the other work on the machine does not change; the
# wall times are the machine's of the moment. ccache stays off, as on a fresh
# clone. Run it as `taskset -c 0,1 bash scripts/ci-stages.sh` to see two cores.
#
#   scripts/ci-stages.sh [--build-dir DIR] [--jobs N] [--no-tests] [--tests REGEX] [--resume]
#   scripts/ci-stages.sh --report DIR      # the table of a run already made
#
# --resume carries on a run whose build stopped (a failed compile mended):
# each object and program is charged its last compile or link.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/ci-stages
jobs=$(nproc)
run_tests=1
test_regex=
report_only=0
resume=0
while (($#)); do
  case $1 in
    --build-dir) build=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --no-tests) run_tests=0; shift ;;
    --tests) test_regex=$2; shift 2 ;;
    --report) report_only=1; build=$2; shift 2 ;;
    --resume) resume=1; shift ;;
    *) echo "usage: $0 [--build-dir DIR] [--jobs N] [--no-tests] [--tests REGEX] [--resume] | --report DIR" >&2; exit 2 ;;
  esac
done

if ((report_only)); then
  exec python3 scripts/ci-stages-report.py "$build"
fi

timer=$PWD/scripts/cpu-time.py
export CCACHE_DISABLE=1
export GLIV_CPU_LOG=$PWD/$build/stages/cpu.log
if ((!resume)); then
  rm -rf "$build"
fi
mkdir -p "$build/stages"

# stage <name> command...: the stage's CPU seconds (its whole process tree)
# and wall seconds, one line in stages/stages.log.
stage() {
  local name=$1
  shift
  /usr/bin/time -f "$name %U %S %e" -a -o "$build/stages/stages.log" "$@"
}

((resume)) || stage configure cmake --preset ci -B "$build" -DGLIV_PLAY_SMOKE=ON \
  -DCMAKE_C_COMPILER_LAUNCHER="$timer;compile" -DCMAKE_CXX_COMPILER_LAUNCHER="$timer;compile" \
  -DCMAKE_C_LINKER_LAUNCHER="$timer;link" -DCMAKE_CXX_LINKER_LAUNCHER="$timer;link" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/lsan-retry.sh;$timer;run" >"$build/stages/configure.out"
echo build >>"$build/stages/cpu.log"
if ! stage build cmake --build "$build" -j "$jobs" -- -k 0 >"$build/stages/build.out"; then
  python3 scripts/ci-stages-report.py "$build"
  echo "the build failed: $build/stages/build.out" >&2
  exit 1
fi
if ((run_tests)); then
  echo test >>"$build/stages/cpu.log"
  source scripts/test-env.sh
  filter=()
  [[ -n $test_regex ]] && filter=(-R "$test_regex")
  stage test "${GLIV_TEST_DISPLAY[@]}" \
    ctest --test-dir "$build" --output-on-failure -j "$jobs" "${filter[@]}" \
    >"$build/stages/test.out" || echo "some tests failed: $build/stages/test.out" >&2
fi
python3 scripts/ci-stages-report.py "$build"
