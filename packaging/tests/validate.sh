#!/usr/bin/env bash
# Installs the build tree into a temporary DESTDIR and validates the installed
# desktop entry (desktop-file-validate) and AppStream metainfo (appstreamcli,
# without the network): both must pass with no errors and no warnings.  The
# AppStream hints allowed are the two that the reserved example domain of the
# id brings; any other hint fails too.
#   validate.sh <cmake> <build dir> <application id> <version>
# shellcheck source=packaging/tests/common.sh
source "$(dirname "$0")/common.sh"
cmake="$1" build="$2" id="$3" version="$4"
need desktop-file-validate desktop-file-utils
need appstreamcli appstream

root="$scratch/root"
install_into "$cmake" "$build" "$root"
desktop="$root/usr/share/applications/$id.desktop"
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"

# desktop-file-validate prints its warnings and hints but fails only on errors.
if ! out="$(desktop-file-validate "$desktop" 2>&1)" || [[ -n "$out" ]]; then
  printf '%s\n' "$out" >&2
  fail "desktop-file-validate found problems in $id.desktop"
fi

# appstreamcli prints one line per issue: "E:", "W:", "I:" or "P:", the
# component, the line and the tag.
allowed_tags='^(cid-maybe-not-rdns|cid-contains-uppercase-letter)$'
check_appstream() { # check_appstream <what> <appstreamcli arguments...>
  local what="$1" out status=0
  shift
  out="$(appstreamcli "$@" 2>&1)" || status=$?
  printf '%s\n' "$out"
  [[ $status -eq 0 ]] || fail "appstreamcli $what failed (exit status $status)"
  grep -q 'Validation was successful' <<<"$out" || fail "appstreamcli $what did not report success"
  local issues
  issues="$(grep -E '^ *[EWIP]: ' <<<"$out" || true)"
  while IFS= read -r issue; do
    [[ -n "$issue" ]] || continue
    local kind tag
    kind="$(awk '{print $1}' <<<"$issue")"
    tag="$(awk '{print $3}' <<<"$issue")"
    [[ "$kind" == "I:" || "$kind" == "P:" ]] || fail "appstreamcli $what: $issue"
    [[ "$tag" =~ $allowed_tags ]] || fail "appstreamcli $what: unexpected hint: $issue"
  done <<<"$issues"
}
check_appstream validate validate --no-net --pedantic "$metainfo"
# validate-tree also checks the metainfo against the desktop entry and icons
# installed beside it.
check_appstream validate-tree validate-tree --no-net --pedantic "$root"

# The one id, the version and the program name agree across the files.
grep -qx "Icon=$id" "$desktop" || fail "$id.desktop does not name the icon $id"
grep -qx "Exec=zorvadin" "$desktop" || fail "$id.desktop does not start zorvadin"
grep -qx 'Name=Zorvadin' "$desktop" || fail "$id.desktop is not named Zorvadin"
grep -qx 'Name\[bg\]=Зорвадин' "$desktop" || fail "$id.desktop has no Bulgarian name"
grep -qx 'Comment\[bg\]=.*' "$desktop" || fail "$id.desktop has no Bulgarian comment"
grep -qx 'Keywords\[bg\]=.*' "$desktop" || fail "$id.desktop has no Bulgarian keywords"
grep -qx 'Categories=Education;Math;' "$desktop" || fail "$id.desktop is not in Education;Math;"
grep -qx 'Terminal=false' "$desktop" || fail "$id.desktop does not say Terminal=false"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo does not have the id $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"
grep -q '<binary>zorvadin</binary>' "$metainfo" || fail "the metainfo does not provide the binary zorvadin"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" ||
  fail "the metainfo has no release entry for version $version"
for element in summary p caption; do
  grep -q "<$element xml:lang=\"bg\">" "$metainfo" || fail "the metainfo has no Bulgarian <$element>"
done
grep -q '<content_rating type="oars-1.1" */>' "$metainfo" || fail "the metainfo has no OARS 1.1 content rating"
grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no default screenshot"

echo "desktop entry and AppStream metainfo are valid"
