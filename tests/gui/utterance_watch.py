"""Notes in the speech log when one utterance of real_speech.sh stops
sounding: "end" when it was said whole, "cut" when speech-dispatcher stopped
it sooner.  real_speech.sh starts it in a session of its own with no pipe of
the module's open.
Usage: utterance_watch.py PID ARRIVED LENGTH LOG"""
import os
import sys
import time

os.closerange(3, 65536)
pid, arrived, length, log = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3]), sys.argv[4]


def sounding():
    # The sleep that stands for the sound, until it ends or is killed; a
    # process the module has not reaped yet has ended too.
    try:
        with open(f"/proc/{pid}/stat", "rb") as stat:
            return stat.read().rsplit(b")", 1)[1].split()[0] not in (b"Z", b"X")
    except OSError:
        return False


while sounding():
    time.sleep(0.005)
now = time.time()
sounded = now - arrived
# sleep's own start and this poll make a whole utterance end up to some
# hundredths of a second past its length, never before it.
with open(log, "a", encoding="utf-8") as out:
    out.write(f"{'cut' if sounded + 0.02 < length else 'end'} {pid} {now:.6f} {sounded:.3f}\n")
