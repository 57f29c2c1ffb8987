#!/usr/bin/env bash
# The Debian package as an installer gets it: built with cpack from the
# build folder, unpacked with dpkg-deb -x into a temporary folder (not
# installed), and the programs run from there. They must find their own
# assets beside them, not the source tree's.
# usage: check-deb.sh BUILD_DIR APP_ID VERSION
set -u
build=$1
app_id=$2
version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    for f in "$work"/*.log; do
        [ -s "$f" ] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }
    done
    exit 1
}

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (run scripts/install-deps.sh)"
done

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || fail "cpack -G DEB failed"
deb=$(ls "$work"/out/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb"

dpkg-deb --info "$deb" >"$work/info.log" || fail "dpkg-deb cannot read $deb"
grep -q "^ Package: vekusb$" "$work/info.log" || fail "the package is not named vekusb"
grep -q "^ Version: $version$" "$work/info.log" || fail "the package version is not $version"
grep -q "^ Depends: .*libqt6widgets6" "$work/info.log" || fail "the package does not depend on Qt's widgets library"

root="$work/unpacked"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
for f in usr/bin/vekusb usr/bin/vekcfg usr/share/vekusb/assets/configs/channel_plans.json \
         usr/share/vekusb/assets/configs/device_list_vekusb.json usr/lib/udev/rules.d/70-vek-amplifier.rules \
         "usr/share/applications/$app_id.desktop" "usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
         "usr/share/metainfo/$app_id.metainfo.xml"; do
    [ -e "$root/$f" ] || fail "the package lacks $f"
done
for page in vekusb vekcfg; do
    [ -e "$root/usr/share/man/man1/$page.1.gz" ] || fail "the package lacks the manual page of $page"
done
[ -e "$root/usr/share/doc/vekusb/copyright" ] || fail "the package lacks its copyright file"
head -n 1 <(gzip -dc "$root/usr/share/doc/vekusb/changelog.gz") | grep -q "^vekusb ($version) " ||
    fail "the changelog's latest entry is not version $version (packaging/debian/changelog)"

# Debian's own checker, where it is installed: no error and no warning.
if command -v lintian >/dev/null 2>&1; then
    lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
        fail "lintian reports: $(grep -E '^[EW]:' "$work/lintian.log" | tr '\n' ' ')"
    grep -E '^[EW]:' "$work/lintian.log" && fail "lintian reports errors or warnings"
else
    echo "note: lintian is not installed, the package was not checked with it"
fi
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" >"$work/desktop.log" 2>&1 ||
    fail "the installed desktop entry does not validate"
[ -e "$root/usr/share/applications/$app_id.nfc.desktop" ] || fail "the package lacks the NFC desktop entry"
desktop-file-validate "$root/usr/share/applications/$app_id.nfc.desktop" >"$work/desktop-nfc.log" 2>&1 ||
    fail "the installed NFC desktop entry does not validate"
grep -qx "Exec=vekusb --flavor nfc" "$root/usr/share/applications/$app_id.nfc.desktop" ||
    fail "the NFC desktop entry does not start the NFC flavor"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    fail "the installed AppStream metadata does not validate"

# The programs run from the unpacked folder, with nothing pointing at assets.
unset VEK_ASSET_ROOT
cd "$work" || fail "no work folder"
"$root/usr/bin/vekcfg" --version >"$work/version.out" 2>"$work/version.log" || fail "vekcfg --version failed"
grep -qx "vekcfg $version" "$work/version.out" || fail "vekcfg --version printed: $(cat "$work/version.out")"
"$root/usr/bin/vekusb" --version >"$work/app-version.out" 2>"$work/app-version.log" || fail "vekusb --version failed"
grep -qx "vekusb $version" "$work/app-version.out" || fail "vekusb --version printed: $(cat "$work/app-version.out")"

"$root/usr/bin/vekcfg" models >"$work/models.out" 2>"$work/models.log" || fail "vekcfg models failed"
grep -qP "^USB\t101\tDSPUSB\tVX-11 USB$" "$work/models.out" || fail "vekcfg models does not list model 101"
"$root/usr/bin/vekcfg" show 101 >"$work/show.out" 2>"$work/show.log" || fail "vekcfg show 101 failed"
[ -s "$work/show.out" ] || fail "vekcfg show 101 printed nothing"
grep -q "VX-11 USB" "$work/show.out" || fail "vekcfg show 101 does not name the model"

# The assets read are those of the unpacked package: a name changed there
# shows up, wherever the folder was unpacked.
sed -i 's/"VX-11 USB"/"VX-11 USB (unpacked)"/' "$root/usr/share/vekusb/assets/configs/device_list_vekusb.json"
mv "$root" "$work/moved"
"$work/moved/usr/bin/vekcfg" models >"$work/moved.out" 2>"$work/moved.log" || fail "vekcfg models failed once moved"
grep -qP "^USB\t101\tDSPUSB\tVX-11 USB \(unpacked\)$" "$work/moved.out" ||
    fail "vekcfg did not read the assets beside it: $(grep 101 "$work/moved.out")"

# Without assets beside it, vekcfg says where it looked and how to name them.
rm -rf "$work/moved/usr/share/vekusb"
"$work/moved/usr/bin/vekcfg" models >"$work/none.out" 2>"$work/none.log"
status=$?
[ "$status" -eq 2 ] || fail "vekcfg without assets exited with $status, expected 2"
grep -q "assets were not found in $work/moved/usr/share/vekusb/assets" "$work/none.log" ||
    fail "vekcfg without assets said: $(tail -n 1 "$work/none.log")"
grep -q -- "--assets DIR or VEK_ASSET_ROOT" "$work/none.log" || fail "vekcfg without assets does not say how to name them"
echo "ok: $(basename "$deb")"
