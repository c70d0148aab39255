#!/usr/bin/env bash
# Builds the Debian package from the build tree with cpack into a temporary
# folder, checks its control fields (dpkg-deb -I) and its file list
# (dpkg-deb -c), and runs lintian on it, which must report no errors and no
# warnings.
#   deb.sh <cpack> <build dir> <installed file list> <Debian-only file list> <package> <version>
# shellcheck source=packaging/tests/common.sh
source "$(dirname "$0")/common.sh"
cpack="$1" build="$2" installed="$3" debian_only="$4" package="$5" version="$6"
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need file file
need lintian lintian

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
arch="$(dpkg --print-architecture)"
deb="$scratch/out/${package}_${version}_${arch}.deb"
[[ -f "$deb" ]] || fail "cpack made no $(basename "$deb"): $(ls "$scratch/out")"

dpkg-deb -I "$deb" >"$scratch/info.txt" || fail "dpkg-deb -I cannot read the package"
cat "$scratch/info.txt"

field() { dpkg-deb -f "$deb" "$1"; }
expect_field() { # expect_field <field> <value>
  local got
  got="$(field "$1")"
  [[ "$got" == "$2" ]] || fail "control field $1 is '$got', not '$2'"
}
expect_field Package "$package"
expect_field Version "$version"
expect_field Architecture "$arch"
expect_field Section education
expect_field Priority optional
expect_field Recommends "fonts-liberation2"
expect_field Maintainer "Зорвадин developers <dev@zorvadin.example>"
expect_field Homepage "https://zorvadin.example"
depends="$(field Depends)"
# dpkg-shlibdeps gives each library the program links against, with a version.
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  printf '%s\n' "${depends//, /$'\n'}" | grep -Eq "^${library//+/\\+} \(>= [^)]+\)$" ||
    fail "Depends does not name $library with a version: $depends"
done
# sed reads to the end: head would leave dpkg-deb writing into a closed pipe.
synopsis="$(field Description | sed -n 1p)"
[[ -n "$synopsis" && ${#synopsis} -le 80 ]] || fail "the synopsis is empty or too long: '$synopsis'"
[[ "$(field Description | wc -l)" -ge 3 ]] || fail "the package has no long description"

# The file list: exactly what cmake --install gives, plus the Debian files,
# all under ./usr/, owned by root.
dpkg-deb -c "$deb" >"$scratch/contents.txt" || fail "dpkg-deb -c cannot list the package"
awk '$1 !~ /^d/ { print $6 }' "$scratch/contents.txt" | sort >"$scratch/actual.txt"
cat "$installed" "$debian_only" | sed 's|^|./usr/|' | sort >"$scratch/expected.txt"
if ! diff -u "$scratch/expected.txt" "$scratch/actual.txt"; then
  fail "the files in the package differ from the expected list (- expected, + packaged)"
fi
awk '$2 != "root/root" { print }' "$scratch/contents.txt" | grep . && fail "files not owned by root/root"
awk '{ print $6 }' "$scratch/contents.txt" | grep -v '^\./usr/' | grep -vx '\./' &&
  fail "the package puts files outside /usr"
grep -E '^-' "$scratch/contents.txt" | grep -E '\./usr/bin/zorvadin$' | grep -q '^-rwxr-xr-x ' ||
  fail "usr/bin/zorvadin is not mode 755 in the package"

dpkg-deb -x "$deb" "$scratch/unpacked"
kind="$(file -b "$scratch/unpacked/usr/bin/zorvadin")"
[[ "$kind" == *", stripped"* ]] || fail "the packaged program is not stripped: $kind"
gzip -t "$scratch/unpacked/usr/share/doc/$package/changelog.gz" || fail "changelog.gz is not gzip"

# lintian: errors and warnings fail the test; informational tags are shown.
status=0
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" >"$scratch/lintian.txt" 2>&1 ||
  status=$?
grep -v 'running with root privileges is not recommended' "$scratch/lintian.txt" || true
[[ $status -eq 0 ]] || fail "lintian reports errors or warnings (exit status $status)"
if grep -Eq '^[EW]: ' "$scratch/lintian.txt"; then
  fail "lintian reports errors or warnings"
fi

echo "$(basename "$deb"): control fields, file list and lintian are clean"
