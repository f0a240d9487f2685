#!/usr/bin/env bash
# Packs the built tree as the Debian package and checks it without a desktop: control data,
# the files it installs, menu entry, AppStream data and man page, and a start of the unpacked
# program under Xvfb with a fresh user home. Usage: test_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FEHLER: $*" >&2
  exit 1
}

cd "$build"
if ! cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack konnte das Paket nicht bauen"
fi
debs=("$work"/out/talerwerk2_*_"$(dpkg --print-architecture)".deb)
[ -f "${debs[0]}" ] || fail "kein Paket in $work/out"
deb=${debs[0]}
echo "Paket: $(basename "$deb")"

# Dependencies: every library the program links (found by dpkg-shlibdeps), and named by hand
# the plugins and texts Qt loads at run time and the icon theme.
dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed -e 's/^ *//' -e 's/ *(.*//' >"$work/depends"
for need in libqt6core6 libsqlite3-0 libmdb3 libxlsxwriter4 qt6-qpa-plugins libqt6sql6-sqlite \
  qt6-translations-l10n hicolor-icon-theme; do
  grep -qx "$need" "$work/depends" || fail "Abhängigkeit $need fehlt: $(dpkg-deb -f "$deb" Depends)"
done
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for soname in $(readelf -d "$build/talerwerk2" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  owners=$({ dpkg -S "*/$multiarch/$soname" 2>/dev/null || true; } | sed 's/: .*//' | tr ',' '\n' |
    sed -e 's/^ *//' -e 's/:.*//' | sort -u)
  [ -n "$owners" ] || fail "kein Paket liefert $soname"
  grep -qxF "$owners" "$work/depends" || fail "keine Abhängigkeit für $soname ($owners)"
done
[ "$(dpkg-deb -f "$deb" Package)" = talerwerk2 ] || fail "falscher Paketname"

# Exactly these files, nothing of the build or the tests.
root="$work/root"
dpkg -x "$deb" "$root"
(cd "$root" && find . -type f | sort) >"$work/files"
cat >"$work/expected" <<'LIST'
./usr/bin/talerwerk2
./usr/share/applications/talerwerk2.desktop
./usr/share/doc/talerwerk2/changelog.gz
./usr/share/doc/talerwerk2/copyright
./usr/share/icons/hicolor/256x256/apps/talerwerk2.png
./usr/share/icons/hicolor/48x48/apps/talerwerk2.png
./usr/share/icons/hicolor/scalable/apps/talerwerk2.svg
./usr/share/man/man1/talerwerk2.1.gz
./usr/share/metainfo/de.talerwerk2.talerwerk2.metainfo.xml
LIST
diff -u "$work/expected" "$work/files" || fail "das Paket enthält andere Dateien als erwartet"
file -b "$root/usr/bin/talerwerk2" | grep -q ', stripped' || fail "das Programm ist nicht gestrippt"
for size in 48 256; do
  file -b "$root/usr/share/icons/hicolor/${size}x${size}/apps/talerwerk2.png" | grep -q "PNG image data, $size x $size" ||
    fail "das Symbol mit $size px ist kein PNG dieser Größe"
done

desktop-file-validate "$root/usr/share/applications/talerwerk2.desktop" || fail "Menüeintrag ungültig"
grep -qx 'Categories=Office;Finance;' "$root/usr/share/applications/talerwerk2.desktop" ||
  fail "Menüeintrag ohne Kategorie Office;Finance;"
# The AppStream data names no address that might not exist, so it holds with network
# access as without.
appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/de.talerwerk2.talerwerk2.metainfo.xml" ||
  fail "AppStream-Daten ungültig"
appstreamcli validate "$root/usr/share/metainfo/de.talerwerk2.talerwerk2.metainfo.xml" ||
  fail "AppStream-Daten ungültig (mit Netzzugriff)"
! grep -q '<screenshot' "$root/usr/share/metainfo/de.talerwerk2.talerwerk2.metainfo.xml" ||
  grep -q 'https://' "$root/usr/share/metainfo/de.talerwerk2.talerwerk2.metainfo.xml" ||
  fail "AppStream-Daten mit Bildschirmfoto ohne Webadresse"
# Debian's own check of the package: no errors and no warnings.
lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian beanstandet das Paket"; }
warnings=$(LANG=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/talerwerk2.1.gz" 2>&1 >"$work/man.txt")
[ -z "$warnings" ] || fail "Handbuchseite mit Warnungen: $warnings"
grep -q 'TALERWERK2_HOME' "$work/man.txt" || fail "Handbuchseite ohne TALERWERK2_HOME"

# A fresh start of the unpacked program: the files of a portable copy beside it must be
# ignored, the home is the per-user data folder.
bin="$root/usr/bin"
printf 'nicht anfassen' >"$bin/DB.txt"
printf '[Datenbank]\r\nletzte Datenbank=Fremd.mdb\r\n' >"$bin/Einstellungen.ini"
home="$work/home"
mkdir "$home"
shot="$work/hauptfenster.png"
env -i HOME="$home" PATH=/usr/bin:/bin LANG=de_DE.UTF-8 \
  timeout 120 xvfb-run -a -s "-screen 0 1280x800x24" "$bin/talerwerk2" --screenshot "$shot" >"$work/run.log" 2>&1 ||
  { cat "$work/run.log"; fail "das installierte Programm endete mit einem Fehler"; }
userhome="$home/.local/share/Talerwerk2/Talerwerk2"
[ -f "$userhome/DB.txt" ] && [ -d "$userhome/Datenbank" ] && [ -d "$userhome/Sparlisten" ] ||
  { find "$home" "$bin" | sort; fail "der Programmordner ist nicht $userhome"; }
[ "$(cat "$bin/DB.txt")" = 'nicht anfassen' ] || fail "DB.txt neben dem Programm wurde verändert"
[ ! -e "$bin/Datenbank" ] || fail "neben dem Programm wurde ein Ordner Datenbank angelegt"
[ -f "$shot" ] && [ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "kein Bildschirmfoto geschrieben"
# An empty black screen packs into a few kilobytes; the window makes it much larger.
[ "$(stat -c %s "$shot")" -gt 20000 ] || fail "das Bildschirmfoto zeigt kein Fenster"
if [ -n "${TW_KEEP_SCREENSHOT:-}" ]; then cp "$shot" "$TW_KEEP_SCREENSHOT"; fi
echo "Paket geprüft."
