#!/bin/sh
# The Windows tests' emulator: runs a test program with wine on the desktop
# that ctest handed the test (resource "desktop", see test.sh), or, for a test
# that holds none, in the environment ctest runs in.
if [ -n "${CTEST_RESOURCE_GROUP_0_DESKTOP:-}" ] && [ -n "${QV_DESKTOPS_DIR:-}" ]; then
  id=${CTEST_RESOURCE_GROUP_0_DESKTOP#id:}
  id=${id%%,*}
  . "$QV_DESKTOPS_DIR/$id/env" || exit 1
fi
# Without address randomization (see QV_NO_ASLR in wine-env.sh) where the
# system allows it.
if setarch -R true 2>/dev/null; then exec setarch -R wine "$@"; fi
exec wine "$@"
