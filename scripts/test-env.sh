# The environment the tests run in, sourced by scripts/test.sh and
# scripts/ci-stages.sh. Window and OpenGL tests run on a virtual display with
# Mesa's software renderer; audio uses SDL's dummy driver.
export SDL_AUDIODRIVER=dummy
# Message boxes answer themselves, so a fatal-error box never waits for a person.
export GLIV_MESSAGE_BOX_ANSWER=OK
export LIBGL_ALWAYS_SOFTWARE=1
# Here every OpenGL test must draw: one that finds no context fails.
export GLIV_REQUIRE_GL=1
# A thread that ends while the leak checker stops every thread at exit makes
# the checker crash instead of reporting. Mesa's software renderer draws on
# one thread, and its shader disk cache, whose thread ends at exit, stays off.
export LP_NUM_THREADS=0
export MESA_SHADER_CACHE_DISABLE=true
# The OpenGL driver is loaded and unloaded with the display; the thread
# storage it leaves behind made the leak checker's tracer crash at exit when
# it followed the storage the sanitizer had tracked. Untracked, the driver's
# own storage is not searched, and leaks inside the driver are suppressed.
GLIV_SOURCE_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$GLIV_SOURCE_DIR/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The virtual display every test shares.
GLIV_TEST_DISPLAY=(xvfb-run -a -s "-screen 0 1920x1200x24")
