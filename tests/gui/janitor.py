"""Stops what a window-test run left behind when the run itself was killed.

The test, before it runs itself again inside the run's own PID namespace,
starts this script outside it, in a session of its own, and holds the write
end of its standard input.  When that end closes (the run has ended,
however it ended) the script stops every process that carries the run's
marker in its environment, removes the run's folder, then exits.
    janitor.py MARKER FOLDER
"""
import os
import shutil
import sys

import processes


def main():
    marker, folder = sys.argv[1:3]
    while sys.stdin.buffer.read(4096):
        pass
    processes.stop_marked(marker, spare=os.getpid())
    shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
