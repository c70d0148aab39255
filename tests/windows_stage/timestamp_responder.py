#!/usr/bin/env python3
"""An RFC 3161 time-stamping responder of the test's own, on 127.0.0.1.

Answers each POST of a time-stamp query with `openssl ts -reply` under the
given configuration (its TSA certificate and key), writes the port it
listens on into PORT_FILE, and ends after SECONDS or after MAX_REQUESTS
answers, whichever comes first; the test also stops it.

    timestamp_responder.py OPENSSL_TS_CONFIG PORT_FILE SECONDS MAX_REQUESTS
"""
import http.server
import subprocess
import sys
import tempfile
import time
from pathlib import Path


def main():
    config, port_file, seconds, max_requests = sys.argv[1], Path(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
    answered = 0

    class Responder(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            nonlocal answered
            length = int(self.headers.get("Content-Length", "0"))
            if not 0 < length <= 65536:
                self.send_error(400, "no time-stamp query")
                return
            query = self.rfile.read(length)
            with tempfile.TemporaryDirectory() as work:
                query_file, reply_file = Path(work, "query.tsq"), Path(work, "reply.tsr")
                query_file.write_bytes(query)
                done = subprocess.run(["openssl", "ts", "-reply", "-config", config, "-queryfile", str(query_file),
                                       "-out", str(reply_file)], capture_output=True, timeout=30)
                if done.returncode != 0:
                    sys.stderr.write(done.stderr.decode(errors="replace"))
                    self.send_error(500, "openssl ts -reply failed")
                    return
                reply = reply_file.read_bytes()
            answered += 1
            self.send_response(200)
            self.send_header("Content-Type", "application/timestamp-reply")
            self.send_header("Content-Length", str(len(reply)))
            self.end_headers()
            self.wfile.write(reply)

        def log_message(self, format, *args):
            sys.stderr.write("time-stamp responder: " + format % args + "\n")

    server = http.server.HTTPServer(("127.0.0.1", 0), Responder)
    server.timeout = 1
    partial = port_file.with_name(port_file.name + ".partial")
    partial.write_text(f"{server.server_port}\n")
    partial.rename(port_file)
    end = time.monotonic() + seconds
    while time.monotonic() < end and answered < max_requests:
        server.handle_request()
    server.server_close()


if __name__ == "__main__":
    main()
