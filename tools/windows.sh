#!/usr/bin/env bash
# Builds Зорвадин for 64-bit Windows on Debian 12, tests it under Wine and
# makes its packages.
#
#   tools/windows.sh [--no-tests]
#
# 1. Installs what it lacks through apt (tools/deps.sh windows).
# 2. Builds Qt's qtbase at exactly the version of the machine's own Qt, from
#    Debian's source package, as static libraries for x86_64-w64-mingw32.  The
#    build is kept in the user's cache folder, keyed by that version and the
#    build's options, and later runs reuse it.
# 3. Configures, builds and packages the program with the windows-cross
#    presets and runs every test under Wine, in a private Wine prefix on a
#    private display.
#
# The program file is build/windows-cross/app/zorvadin.exe; the portable .zip
# and the installer are in build/windows-cross/package/.  The whole release
# (those packages, the Debian package, the source archive and SHA256SUMS) is
# gathered in build/release/ by tools/release.sh.
#
# With --no-tests it builds Qt, the program and the release, and runs no
# test (no Wine): what tools/verify-release.sh needs to rebuild a release.
# ZORVADIN_JOBS, if set, is how many jobs the builds run at once (else one
# for each processor).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
case "${1:-}" in
  "") tests=yes ;;
  --no-tests) tests=no ;;
  *) echo "usage: tools/windows.sh [--no-tests]" >&2; exit 2 ;;
esac
tools/deps.sh windows

jobs=${ZORVADIN_JOBS:-$(nproc)}
triplet=x86_64-w64-mingw32
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
qt_package_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_version=${qt_package_version%%[+-]*}

# Qt Core, Gui, Widgets and Test with the libraries Qt bundles, optimized for
# size, and nothing the program does not use.  Debian's source lacks
# wintab.h, so no tablet events; the Windows platform plugin needs OpenGL,
# loaded at run time.  Text is drawn by DirectWrite (or GDI), so no
# FreeType.  Of Qt's own features, those the one window, its message box,
# the text boxes' context menus and the tests never touch are left out.
# Qt 6.4 cannot leave out some that the program does not use either:
# reading CBOR (the plugins' metadata), the regular expressions, the main
# window, tool bar and menu bar, and the tab bar, tab widget, stacked
# widget, tree and table views, spin box, radio button, input dialog, combo
# box and standard item model, which the Windows style uses.  Qt's
# precompiled headers include every header of a module, also those of
# features left out, so they are not used.  The cache key below follows
# these options.
qt_features_off=(
  # Modules and platform parts
  sql network dbus printsupport concurrent xml vulkan tabletevent
  freetype sessionmanager systemtrayicon
  # Qt Core
  mimetype mimetype_database process processenvironment sharedmemory systemsemaphore
  commandlineparser jalalicalendar islamiccivilcalendar hijricalendar
  cborstreamwriter xmlstream xmlstreamreader xmlstreamwriter
  filesystemwatcher sortfilterproxymodel identityproxymodel transposeproxymodel
  concatenatetablesproxymodel sha3_fast
  # Qt Gui
  textodfwriter textmarkdownreader textmarkdownwriter imageformat_ppm imageformat_xbm
  movie picture pdf undocommand undostack undogroup filesystemmodel
  # Qt Widgets
  style_fusion treewidget tablewidget columnview datawidgetmapper datetimeedit
  calendarwidget textbrowser splitter graphicsview graphicseffect colordialog
  filedialog fontdialog progressdialog errormessage wizard completer fscompleter
  undoview commandlinkbutton fontcombobox lcdnumber dial mdiarea dockwidget toolbox
  splashscreen keysequenceedit syntaxhighlighter
)
qt_options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DFEATURE_optimize_size=ON -DBUILD_WITH_PCH=OFF
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_opengl_dynamic=ON -DFEATURE_testlib=ON -DFEATURE_jpeg=ON -DFEATURE_png=ON -DFEATURE_harfbuzz=ON -DFEATURE_pcre2=ON
  -DFEATURE_system_jpeg=OFF -DFEATURE_system_png=OFF -DFEATURE_system_zlib=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
)
for feature in "${qt_features_off[@]}"; do
  qt_options+=("-DFEATURE_$feature=OFF")
done
# Qt is configured for a fixed install prefix that names no user's folder,
# and installed through DESTDIR into the cache: Qt 6's CMake packages find
# their files wherever they lie.  It is built in a fixed folder of the cache
# whose name the compiler maps away, at the time of its Debian source
# package, so that the same source gives the same libraries for every
# builder, in every home, and the program file names none of their folders.
qt_install_prefix=/opt/zorvadin-qt
qt_build_name=/qt-build
key=$( {
  echo "$qt_package_version"
  printf '%s\n' "${qt_options[@]}"
  # attribution/ as third_party.py --keep writes it; a new layout of it
  # counts as another Qt.
  echo "prefix $qt_install_prefix, built as $qt_build_name, attribution/ layout 1"
  cat "$toolchain"
  "$triplet-g++-posix" --version | sed -n 1p
} | sha256sum | cut -c 1-12)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/zorvadin"
qt_prefix="$cache/qt-$qt_package_version-$triplet-static-$key"

fail() {
  echo "tools/windows.sh: $*" >&2
  exit 1
}

# Gets Qt's source with apt-get source, through apt settings of its own whose
# deb-src entries are the machine's own Debian sources: the system's apt
# configuration stays as it is.
fetch_qt_source() {
  local into=$1 apt=$1/apt file
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
  : >"$apt/sources.list"
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -e "$file" ]] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$file" >"$apt/sources.list.d/${file##*/}"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -e "$file" ]] || continue
    sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >>"$apt/sources.list"
  done
  local options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o Debug::NoLocking=1)
  [[ $(id -u) -ne 0 ]] || options+=(-o APT::Sandbox::User=root)
  apt-get -q "${options[@]}" update >"$into/apt-update.log" 2>&1 ||
    fail "could not read Debian's source package lists (is the network there?); nothing was cached"
  (cd "$into" && apt-get -q "${options[@]}" source "qt6-base=$qt_package_version" >apt-source.log 2>&1) || {
    tail -n 5 "$into/apt-source.log" >&2
    fail "could not get Debian's source package qt6-base $qt_package_version (no network, or the package servers no longer have this version); nothing was cached"
  }
}

# What NOTICE.txt is written from, kept beside the built Qt in attribution/
# by packaging/windows/third_party.py: Qt's attribution files and which of
# its sources each member of Qt's libraries was compiled from.
keep_attributions() {
  local source=$1 build=$2 into=$3
  ninja -C "$build" -t deps >"$build/deps.txt" &&
    python3 "$root/packaging/windows/third_party.py" --keep "$source" "$build" "$build/deps.txt" "$into"
}

build_qt() {
  mkdir -p "$cache"
  # One build of a key at a time; a second run waits for the first.
  exec 9>"$cache/.qt-build-$key.lock"
  flock 9
  if [[ -d "$qt_prefix" ]]; then
    exec 9>&-
    return
  fi
  local work="$cache/.qt-build-$key"
  rm -rf "$work"
  mkdir -p "$work"
  # Whatever happens, a half-built Qt never stays in the cache.
  trap 'rm -rf "$work"' EXIT
  echo "Building Qt $qt_version for Windows (once; kept in $qt_prefix)"
  fetch_qt_source "$work"
  local source
  source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | sed -n 1p)
  [[ -n "$source" ]] || fail "apt-get source unpacked no qt6-base folder"
  # The time of the source package's last change, for every time Qt's build
  # writes (rcc's file times among them).
  local epoch
  epoch=$(dpkg-parsechangelog -l "$source/debian/changelog" -STimestamp) ||
    fail "no time in $source/debian/changelog"
  local maps="-ffile-prefix-map=$work=$qt_build_name"
  SOURCE_DATE_EPOCH=$epoch cmake -G Ninja -S "$source" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$qt_install_prefix" "-DCMAKE_C_FLAGS=$maps" "-DCMAKE_CXX_FLAGS=$maps" \
    "${qt_options[@]}" >"$work/configure.log" 2>&1 ||
    { tail -n 30 "$work/configure.log" >&2; fail "configuring Qt failed"; }
  SOURCE_DATE_EPOCH=$epoch cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1 ||
    { grep -m 20 -E 'error|FAILED' "$work/build.log" >&2; fail "building Qt failed"; }
  DESTDIR="$work/stage" cmake --install "$work/build" >"$work/install.log" 2>&1 ||
    fail "installing Qt failed"
  keep_attributions "$source" "$work/build" "$work/stage$qt_install_prefix/attribution" ||
    fail "Qt's attribution files could not be kept"
  echo "$epoch" >"$work/stage$qt_install_prefix/attribution/SOURCE_DATE_EPOCH"
  # One rename on the same file system: the cache has the whole Qt or none.
  mv "$work/stage$qt_install_prefix" "$qt_prefix"
  rm -rf "$work"
  trap - EXIT
  exec 9>&-
}

if [[ -d "$qt_prefix" ]]; then
  echo "Qt $qt_version for Windows: $qt_prefix"
else
  start=$SECONDS
  build_qt
  echo "Qt $qt_version for Windows built in $((SECONDS - start)) s"
fi

export ZORVADIN_WINDOWS_QT="$qt_prefix"
export ZORVADIN_QT_SOURCE_PACKAGE="qt6-base $qt_package_version"

# A build folder configured against another Qt (one of an earlier key) keeps
# that Qt's package folders in its cache: it is configured afresh.
configure_windows() {
  local fresh=() cached=build/windows-cross/CMakeCache.txt
  if [[ -f "$cached" ]] && ! grep -q -x -F -e "CMAKE_PREFIX_PATH:UNINITIALIZED=$qt_prefix" \
    -e "CMAKE_PREFIX_PATH:PATH=$qt_prefix" -e "CMAKE_PREFIX_PATH:STRING=$qt_prefix" "$cached"; then
    echo "build/windows-cross was configured against another Qt: configuring it afresh"
    fresh=(--fresh)
  fi
  cmake --preset windows-cross "${fresh[@]}" "$@"
}
if [[ $tests == no ]]; then
  configure_windows -DBUILD_TESTING=OFF
  cmake --build --preset windows-cross --parallel "$jobs"
  cpack --preset windows-cross
  tools/release.sh
  exit 0
fi

# Debian 13's Wine, for the UI Automation checks alone (tools/wine10-chroot.sh).
source tools/wine10-chroot.sh
wine10_chroot_prepare "$cache" || fail "Debian 13's Wine for the UI Automation checks could not be made"

# The tests run under Wine: a private display and a private Wine prefix in
# the build folder, with one wineserver kept for the whole stage.
source tools/wine-session.sh
wine_session_start "$root/build/windows-cross/wine"
trap wine_session_stop EXIT

configure_windows
cmake --build --preset windows-cross --parallel "$jobs"
cpack --preset windows-cross
tools/release.sh
ctest --preset windows-cross
