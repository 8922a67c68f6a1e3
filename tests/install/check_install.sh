#!/usr/bin/env bash
# Installs the build into a staging directory and checks the layout a desktop expects; validates
# the menu entry and the AppStream metadata, and builds and inspects the Debian package, where the
# tools for that exist on this machine.
#   check_install.sh BUILD_DIR
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$stage/usr" >/dev/null
id=org.plantdesk.PlantDesk
for f in bin/plantdesk bin/plantdesk-admin \
         share/plantdesk/help/index.html share/plantdesk/desktop/ledger.svg \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg; do
    [ -e "$stage/usr/$f" ] || fail "missing $f"
done
for size in 16 22 24 32 48 64 128 256; do
    png=$stage/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -s "$png" ] || fail "missing ${size}x${size} icon"
    # The PNG header holds width and height as big-endian words at offsets 16 and 20.
    read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "${size}x${size} icon is ${w}x${h}"
done
[ -x "$stage/usr/bin/plantdesk" ] || fail "plantdesk is not executable"
grep -q '^Exec=plantdesk$' "$stage/usr/share/applications/$id.desktop" || fail "Exec line"
grep -q "^Icon=$id$" "$stage/usr/share/applications/$id.desktop" || fail "Icon line"

# The installed program finds its resources beside bin/ and runs from there.
"$stage/usr/bin/plantdesk-admin" --help >/dev/null 2>&1 || fail "the installed plantdesk-admin does not start"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$stage/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
else
    echo "desktop-file-validate not installed: not checked"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$stage/usr/share/metainfo/$id.metainfo.xml" >/dev/null \
        || fail "appstreamcli validate"
else
    echo "appstreamcli not installed: not checked"
fi

if command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
    out=$(mktemp -d)
    trap 'rm -rf "$stage" "$out"' EXIT
    (cd "$build" && cpack -G DEB -B "$out" >/dev/null) || fail "cpack"
    deb=$(ls "$out"/plantdesk_*.deb)
    contents=$(dpkg-deb -c "$deb")
    for f in ./usr/bin/plantdesk ./usr/bin/plantdesk-admin ./usr/share/plantdesk/help/index.html \
             ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
             ./usr/share/icons/hicolor/48x48/apps/$id.png; do
        grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
    done
    depends=$(dpkg-deb -f "$deb" Depends)
    for d in libqt6widgets6 libqt6sql6 libpq5 libsqlite3-0 libsodium23 libxlsxwriter libzint \
             libqt6sql6-sqlite libqt6sql6-psql postgresql-client; do
        grep -q "$d" <<<"$depends" || fail "the package does not depend on $d: $depends"
    done
    dpkg-deb -I "$deb" >/dev/null || fail "dpkg-deb -I"
else
    echo "dpkg-deb or dpkg-shlibdeps not installed: the package is not checked"
fi
echo "install layout ok"
