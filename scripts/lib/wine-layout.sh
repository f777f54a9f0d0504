# shellcheck shell=bash
# Sourced first thing by the stages that start the Windows programs under wine (test-windows.sh,
# test-packages.sh), before they change folder: it runs the script again, once, with address
# randomisation off for it and for everything it starts.
#
# Wine maps its shared user data at one fixed address. With randomisation on, something else now
# and then already sits there (about one start in two thousand on a busy 2-core machine), and wine
# ends at once with status 1, saying only "failed to map the shared user data", which
# WINEDEBUG=-all hides: a protocol test then sees no output at all. Where the system refuses to
# turn randomisation off, the script runs as it is.
if [ "${QUILL_WINE_FIXED_LAYOUT:-}" != 1 ] \
    && setarch "$(uname -m)" --addr-no-randomize true 2>/dev/null; then
    export QUILL_WINE_FIXED_LAYOUT=1
    exec setarch "$(uname -m)" --addr-no-randomize "$0" "$@"
fi
