#!/usr/bin/env bash
# Signing with a time stamp: the packages are made again from the build's
# CPack settings with a throwaway code-signing certificate and
# ZORVADIN_SIGN_TIMESTAMP_URL naming a time-stamping responder of this
# test's own on 127.0.0.1 (openssl ts behind timestamp_responder.py, with a
# throwaway time-stamping certificate; bounded in time and requests, and
# stopped at the end).  Every signed file must carry a time stamp that
# osslsigncode verify checks against that certificate: the program file in
# the .zip, the installer, the uninstaller it writes, and the MSI package.
# An address that is not http:// or https:// is refused before anything is
# signed.
#   signing_timestamp.sh CPACK_CONFIG OUTPUT_FOLDER VERSION RUN_COMMAND
set -euo pipefail
config=$1 output=$2 version=$3
export ZORVADIN_RUN_COMMAND=$4
source "$(dirname "$0")/common.sh"
rm -rf "$output"
mkdir -p "$output"
name="zorvadin-$version-win64"

echo "== a time-stamping responder on 127.0.0.1"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/tsa-key.pem" -out "$work/tsa.pem" -days 2 \
  -subj "/CN=Zorvadin throwaway time-stamping authority" \
  -addext "extendedKeyUsage=critical,timeStamping" -addext "keyUsage=critical,digitalSignature" >/dev/null 2>&1
echo 01 >"$work/tsa-serial"
cat >"$work/tsa.cnf" <<CONFIG
[ tsa ]
default_tsa = throwaway
[ throwaway ]
dir = $work
serial = \$dir/tsa-serial
crypto_device = builtin
signer_cert = \$dir/tsa.pem
signer_key = \$dir/tsa-key.pem
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha1, sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
CONFIG
# At most 5 minutes and 20 answers: a test that hangs leaves no server behind.
python3 "$(dirname "$0")/timestamp_responder.py" "$work/tsa.cnf" "$work/port" 300 20 2>"$output/responder.log" &
responder=$!
trap 'kill "$responder" 2>/dev/null || true; wait "$responder" 2>/dev/null || true; stop_program; rm -rf "$work"' EXIT
for ((tries = 0; tries < 100; tries++)); do
  [[ -s "$work/port" ]] && break
  kill -0 "$responder" 2>/dev/null || { cat "$output/responder.log"; echo "FAIL: the responder did not start"; exit 1; }
  sleep 0.1
done
[[ -s "$work/port" ]] || { echo "FAIL: the responder named no port"; exit 1; }
url="http://127.0.0.1:$(cat "$work/port")/"
echo "responder: $url"

openssl rand -hex 24 >"$work/password"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
  -subj "/CN=Zorvadin throwaway test certificate" -addext "extendedKeyUsage=codeSigning" >/dev/null 2>&1
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/cert.pfx" \
  -passout "file:$work/password"
export ZORVADIN_SIGN_PFX="$work/cert.pfx" ZORVADIN_SIGN_PASSWORD_FILE="$work/password"

# A signature with a time stamp that osslsigncode verifies against the
# throwaway certificates.
check_timestamped() {
  local file=$1 report
  if report=$(osslsigncode verify -CAfile "$work/cert.pem" -TSA-CAfile "$work/tsa.pem" -in "$file" 2>&1); then
    grep -q 'Timestamp Server Signature verification: ok' <<<"$report" && grep -q 'Timestamp time:' <<<"$report" ||
      fail "$(basename "$file") is signed without a verified time stamp:"$'\n'"$(grep -i -m 3 timestamp <<<"$report")"
  else
    fail "$(basename "$file") has no valid signature:"$'\n'"$(tail -n 3 <<<"$report")"
  fi
}

echo "== an address that is not one"
if ZORVADIN_SIGN_TIMESTAMP_URL='http://127.0.0.1/;touch injected' \
  cpack --config "$config" -G ZIP -B "$output/refused" >"$output/refused.log" 2>&1; then
  fail "cpack signed with the time-stamping address 'http://127.0.0.1/;touch injected'"
fi
grep -q 'ZORVADIN_SIGN_TIMESTAMP_URL is no http:// or https:// address' "$output/refused.log" ||
  fail "a wrong time-stamping address is not named:"$'\n'"$(tail -n 5 "$output/refused.log")"

echo "== signed and time-stamped"
ZORVADIN_SIGN_TIMESTAMP_URL="$url" cpack --config "$config" -B "$output/stamped" >"$output/stamped.log" 2>&1 ||
  { tail -n 20 "$output/stamped.log"; fail "cpack failed with a time-stamping address"; }
unzip -q -o "$output/stamped/$name.zip" "$name/zorvadin.exe" -d "$work/zip"
check_timestamped "$work/zip/$name/zorvadin.exe"
check_timestamped "$output/stamped/$name.exe"
check_timestamped "$output/stamped/$name.msi"

# The uninstaller exists only once the installer has written it.
clean_up
expect_status 0 "the time-stamped installer" wine "$output/stamped/$name.exe" /S /CurrentUser
check_timestamped "$user_folder/Uninstall.exe"
expect_status 0 "the time-stamped uninstaller" run_command "$(value "$user_key" QuietUninstallString)"
answered=$(grep -c '"POST' "$output/responder.log" || true)
echo "the responder answered $answered time-stamp queries"

echo "time-stamped signing checked; $failures problems"
[[ $failures -eq 0 ]]
