#!/bin/sh
# Installs the program into a temporary prefix and starts the installed copy through its bin/ link:
# it must find the files beside it. Also checks the desktop entry, the icons and the Debian package.
#   test_install.sh BUILD_DIR SOURCE_DIR PRINT_SNAPSHOT
set -eu
build=$1
source=$2
print_snapshot=$3
root=$(mktemp -d /tmp/quorvane-install.XXXXXX)
app=""
cleanup() {
    if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
    # The program's start-up probe may still have its office running on the temporary profile.
    pkill -KILL -f "$root/" 2>/dev/null || true
    rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$root/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

# The program and its files together in lib/quorvane, a link on the PATH.
for f in quorvane HAND-M.CUR drag.ico; do
    [ -f "$prefix/lib/quorvane/$f" ] || fail "missing lib/quorvane/$f"
done
[ -n "$(ls "$prefix/lib/quorvane/Samples")" ] || fail "no samples installed"
[ -L "$prefix/bin/quorvane" ] || fail "bin/quorvane is not a link"
[ "$(readlink -f "$prefix/bin/quorvane")" = "$(readlink -f "$prefix/lib/quorvane/quorvane")" ] || fail "bin link"

# Desktop entry and icons: the same picture as the window's icon.
desktop-file-validate "$prefix/share/applications/quorvane.desktop" || fail "desktop entry does not validate"
grep -q '^Icon=quorvane$' "$prefix/share/applications/quorvane.desktop" || fail "desktop icon name"
cmp -s "$source/resources/icons/quorvane.png" "$prefix/share/icons/hicolor/256x256/apps/quorvane.png" || fail "256 px icon"
[ -f "$prefix/share/icons/hicolor/48x48/apps/quorvane.png" ] || fail "48 px icon"
[ -f "$prefix/share/icons/hicolor/scalable/apps/quorvane.svg" ] || fail "scalable icon"

# Start the installed copy through the link, as a user would from the PATH, with settings of its own.
mkdir -p "$root/home" "$root/config" "$root/cache" "$root/runtime"
chmod 700 "$root/runtime"
ini=$root/config/Tavistrel/Tavistrel.ini
(
    cd "$root/home"
    HOME=$root/home XDG_CONFIG_HOME=$root/config XDG_CACHE_HOME=$root/cache XDG_RUNTIME_DIR=$root/runtime \
        QT_QPA_PLATFORM=offscreen PATH="$prefix/bin:$PATH" exec quorvane >"$root/program.log" 2>&1
) &
app=$!
recorded=""
for _ in $(seq 1 600); do
    if [ -f "$ini" ]; then
        recorded=$("$print_snapshot" "$ini")
        [ -n "$recorded" ] && break
    fi
    kill -0 "$app" 2>/dev/null || { cat "$root/program.log" >&2; fail "the installed program ended at start-up"; }
    sleep 0.2
done
[ -n "$recorded" ] || fail "the installed program recorded no samples"
expected=$(readlink -f "$prefix/lib/quorvane")/Samples/
echo "$recorded" | while IFS= read -r path; do
    case "$path" in
        "$expected"*) [ -f "$path" ] || fail "recorded sample $path does not exist" ;;
        *) fail "recorded sample $path is not in $expected" ;;
    esac
done
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
app=""

# The Debian package: its dependencies and contents.
( cd "$build" && cpack -G DEB -B "$root/package" >/dev/null ) || fail "cpack"
deb=$(ls "$root"/package/quorvane_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libreoffice-writer fonts-liberation libuno-cppu3; do
    echo "$depends" | grep -q "$d" || fail "Depends lacks $d: $depends"
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/lib/quorvane/quorvane ./usr/lib/quorvane/HAND-M.CUR ./usr/lib/quorvane/drag.ico \
         ./usr/share/applications/quorvane.desktop ./usr/bin/quorvane; do
    echo "$contents" | grep -q " $f" || fail "package lacks $f"
done
echo "$contents" | grep -q "./usr/bin/quorvane -> ../lib/quorvane/quorvane" || fail "package link"
echo "install test passed"
