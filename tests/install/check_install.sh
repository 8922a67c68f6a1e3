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
desktop=$stage/usr/share/applications/$id.desktop
grep -q '^Exec=plantdesk$' "$desktop" || fail "Exec line"
grep -q "^Icon=$id$" "$desktop" || fail "Icon line"

# The installed program finds its resources beside bin/ and runs from there.
"$stage/usr/bin/plantdesk-admin" --help >/dev/null 2>&1 || fail "the installed plantdesk-admin does not start"

# One product name: the program's (its version line, without any display), the menu entry's, the
# README's and the readme's.
version=$(LC_ALL=C.UTF-8 "$stage/usr/bin/plantdesk" --version) || fail "plantdesk --version"
title=${version% *}
[ -n "$title" ] && [ "$title" != "$version" ] || fail "plantdesk --version says: $version"
grep -qxF "Name[zh_CN]=$title" "$desktop" || fail "the menu entry does not name $title"
grep -qF "\"$title\"" "$(dirname "$0")/../../README.md" || fail "the README does not name $title"
head -n 1 "$stage/usr/share/plantdesk/readme.txt" | grep -qF "$title" || fail "readme.txt does not name $title"

# Manual pages in English and Chinese, made from the programs' own help.
for program in plantdesk plantdesk-admin; do
    for dir in man1 zh_CN/man1; do
        page=$stage/usr/share/man/$dir/$program.1.gz
        [ -s "$page" ] || fail "missing manual page $dir/$program.1.gz"
        gzip -t "$page" || fail "$dir/$program.1.gz is no gzip file"
    done
    zcat "$stage/usr/share/man/man1/$program.1.gz" | grep -q 'Usage' || fail "$program.1 is not English"
    zcat "$stage/usr/share/man/zh_CN/man1/$program.1.gz" | grep -q '用法' || fail "$program.1 (zh_CN) is not Chinese"
done
zcat "$stage/usr/share/man/man1/plantdesk.1.gz" | grep -q 'sa' || fail "plantdesk.1 does not say how to log in"
for f in copyright changelog.gz; do
    [ -s "$stage/usr/share/doc/plantdesk/$f" ] || fail "missing share/doc/plantdesk/$f"
done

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
    # The description: a summary, then lines of at most 80 columns, none of a list's ";" joins.
    description=$(dpkg-deb -f "$deb" Description)
    awk 'length > 80 { long = 1 } END { exit long }' <<<"$description" \
        || fail "a Description line is longer than 80 columns: $description"
    grep -q '^ ;' <<<"$description" && fail "the Description's lines start with ';': $description"
    [ "$(dpkg-deb -f "$deb" Version)" = "$(zcat "$stage/usr/share/doc/plantdesk/changelog.gz" | sed -n '1s/.*(\(.*\)).*/\1/p')" ] \
        || fail "the changelog's version is not the package's"
    if command -v lintian >/dev/null; then
        # Errors and warnings fail; informational tags and the "unknown" distribution of a
        # package built outside Debian's archive do not.
        report=$(lintian --tag-display-limit 0 "$deb" 2>&1 || true)
        problems=$(grep -E '^[EW]: ' <<<"$report" || true)
        [ -z "$problems" ] || fail "lintian: $problems"
    else
        echo "lintian not installed: the package is not checked against Debian's policy"
    fi
else
    echo "dpkg-deb or dpkg-shlibdeps not installed: the package is not checked"
fi
echo "install layout ok"
