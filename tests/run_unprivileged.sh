#!/bin/sh
# Runs a test program as an unprivileged user. As root every permission check passes, so a
# test of a refused read or write would prove nothing.
set -e
if [ "$(id -u)" != 0 ]; then
    exec "$@"
fi
scratch=$(mktemp -d /tmp/quorvane-asuser.XXXXXX)
trap 'chmod -R u+rwx "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
chown nobody:nogroup "$scratch"
status=0
setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all \
    env HOME="$scratch" TMPDIR="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" \
    XDG_RUNTIME_DIR="$scratch" "$@" || status=$?
exit $status
