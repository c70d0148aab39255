#!/usr/bin/env bash
# Signing with a code-signing certificate of one's own: a throwaway
# self-signed certificate is made here, and the packages are made again from
# the build's CPack settings with it named in the environment.  Every signed
# file must pass osslsigncode verify with SHA-256: the program file in the
# .zip and in the MSI package, the installer, the uninstaller it writes, and
# the MSI package.  The password appears nowhere in the output or the
# packages.  Without the certificate nothing is signed, and CPack says so in
# one line.
#   signing.sh CPACK_CONFIG OUTPUT_FOLDER VERSION RUN_COMMAND
set -euo pipefail
config=$1 output=$2 version=$3
export ZORVADIN_RUN_COMMAND=$4
source "$(dirname "$0")/common.sh"
unset ZORVADIN_SIGN_PFX ZORVADIN_SIGN_PASSWORD_FILE
rm -rf "$output"
mkdir -p "$output"
name="zorvadin-$version-win64"

# A signature that osslsigncode verifies against the throwaway certificate.
check_signed() {
  local file=$1 report
  if report=$(osslsigncode verify -CAfile "$work/cert.pem" -in "$file" 2>&1); then
    grep -q 'Message digest algorithm *: SHA256' <<<"$report" || fail "$(basename "$file") is not signed with SHA-256"
  else
    fail "$(basename "$file") has no valid signature:"$'\n'"$(tail -n 3 <<<"$report")"
  fi
}

echo "== without a certificate"
cpack --config "$config" -G ZIP -B "$output/unsigned" >"$output/unsigned.log" 2>&1 ||
  { tail -n 20 "$output/unsigned.log"; fail "cpack failed without a certificate"; }
told=$(grep -c 'Nothing is signed' "$output/unsigned.log" || true)
[[ $told -eq 1 ]] || fail "without a certificate, CPack said $told times that nothing is signed, not once"
unzip -q -o "$output/unsigned/$name.zip" "$name/zorvadin.exe" -d "$work/unsigned"
! osslsigncode verify -in "$work/unsigned/$name/zorvadin.exe" >/dev/null 2>&1 ||
  fail "without a certificate the program file is signed"

echo "== with a throwaway certificate"
openssl rand -hex 24 >"$work/password"
password=$(cat "$work/password")
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
  -subj "/CN=Zorvadin throwaway test certificate" -addext "extendedKeyUsage=codeSigning" >/dev/null 2>&1
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/cert.pfx" \
  -passout "file:$work/password"
ZORVADIN_SIGN_PFX="$work/cert.pfx" ZORVADIN_SIGN_PASSWORD_FILE="$work/password" \
  cpack --config "$config" -B "$output/signed" >"$output/signed.log" 2>&1 ||
  { tail -n 20 "$output/signed.log"; fail "cpack failed with a certificate"; }
! grep -q 'Nothing is signed' "$output/signed.log" || fail "with a certificate CPack says nothing is signed"
! grep -rqaF "$password" "$output" || fail "the password is in $(grep -rlaF "$password" "$output" | head -n 3)"

unzip -q -o "$output/signed/$name.zip" "$name/zorvadin.exe" -d "$work/zip"
check_signed "$work/zip/$name/zorvadin.exe"
check_signed "$output/signed/$name.exe"
check_signed "$output/signed/$name.msi"
mkdir -p "$work/msi"
(cd "$work/msi" && msiextract "$output/signed/$name.msi" >/dev/null)
program=$(find "$work/msi" -name zorvadin.exe | head -n 1)
if [[ -n "$program" ]]; then check_signed "$program"; else fail "no zorvadin.exe in the MSI package"; fi

# The uninstaller exists only once the installer has written it.
clean_up
snapshot >"$work/before"
expect_status 0 "the signed installer" wine "$output/signed/$name.exe" /S /CurrentUser
check_signed "$user_folder/Uninstall.exe"
check_signed "$user_folder/zorvadin.exe"
expect_status 0 "the signed uninstaller" run_command "$(value "$user_key" QuietUninstallString)"
snapshot >"$work/after"
left=$(diff "$work/before" "$work/after" || true)
[[ -z "$left" ]] || fail "the signed uninstaller left behind (or took away):"$'\n'"$left"

echo "signing checked; $failures problems"
[[ $failures -eq 0 ]]
