#!/bin/sh
# One utterance said for as long as it takes to say, on a desktop with no
# sound card: espeak-ng makes the sound it would play, and this process then
# sleeps out the sound's length, counted from when the utterance arrived.
# speech-dispatcher's generic module runs it for each utterance, waits for it
# before the next, and on a stop, a cancel or an utterance of higher priority
# kills its whole process group: the sleep ends there, as the sound would.
# Each utterance leaves two lines in $REAL_SPEECH_LOG (times in seconds since
# the epoch):
#   start ID AT LENGTH TEXT    when it starts to sound, and its length
#   end|cut ID AT SOUNDED      when it ended whole, or was cut
# Usage: printf %s TEXT | real_speech.sh VOICE RATE
# Decimal points, not commas, whatever the desktop's language.
export LC_ALL=C
arrived=$(date +%s.%N)
log=${REAL_SPEECH_LOG:-/dev/null}
sound=$(mktemp "${TMPDIR:-/tmp}/real-speech-XXXXXX.wav")
text=$(cat)
espeak-ng -v "${1:-bg}" -s "${2:-175}" -w "$sound" -- "$text" 2>/dev/null
bytes=$(stat -c %s "$sound")
rm -f "$sound"
# espeak-ng writes 22050 samples a second of 16 bits, after a 44-byte header.
length=$(awk -v b="$bytes" 'BEGIN { printf "%.3f", (b > 44 ? b - 44 : 0) / 44100 }')
left=$(awk -v a="$arrived" -v n="$(date +%s.%N)" -v l="$length" \
  'BEGIN { r = l - (n - a); printf "%.3f", (r > 0 ? r : 0) }')
printf 'start %s %s %s %s\n' "$$" "$arrived" "$length" "$(printf %s "$text" | tr '\n' ' ')" >>"$log"
# The watcher that notes the end lives in a session of its own, out of the
# group the module kills, and holds none of the module's pipes (an open pipe
# would hold up the module's stop until the watcher ended).
setsid /usr/bin/python3 -B "$(dirname "$0")/utterance_watch.py" "$$" "$arrived" "$length" "$log" \
  </dev/null >/dev/null 2>&1 &
exec sleep "$left"
