#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""A loopback HTTP server for the download tests.

Serves files below --root, records every path asked for (percent-decoded,
one a line) in --log, and gives the odd answers the tests need:

  /chain/<code>/<n>/<rest>   answers <code> with Location /chain/<code>/<n-1>/<rest>,
                             and at n = 0 Location /<rest>
  /loop                      redirects to itself
  /to-file                   redirects to file:///etc/hostname
  /status/<code>             answers <code> with a small error page
  /stall/<n>                 announces 1000 bytes, sends n, then sends nothing more
  /short/<sent>/<announced>  announces <announced> bytes, sends <sent>, closes
  /nolength/<n>              sends n bytes without a length, then closes
  /slow/<chunks>/<size>/<ms> sends <chunks> chunks of <size> bytes, <ms> apart
  /page-with-nul             a body with a zero byte in the middle
  /to/<scheme>/<port>/<rest> redirects to <scheme>://127.0.0.1:<port>/<rest>
  /trickle/<n>               announces n bytes and sends 2 bytes a second

--alias SUFFIX=FILE serves FILE for every path ending in SUFFIX (first match),
--missing SUFFIX answers 404 for every path ending in SUFFIX (before files
and aliases), --cut SUFFIX=N sends only the first N bytes of such a file,
with no length announced, and closes; --any answers every other path with
the text "served <path>".
A path ending in "/" that is a folder gets a page listing its entries.
--tls PEM serves https with the certificate and key in PEM.
Prints "PORT <n>" on standard output once it listens on 127.0.0.1.
"""

import argparse
import http.server
import os
import sys
import time
import urllib.parse


def listing(path, folder):
    """A folder's page as a web server's autoindex writes it."""
    rows = ['<a href="../">../</a>']
    for name in sorted(os.listdir(folder)):
        shown = name + "/" if os.path.isdir(os.path.join(folder, name)) else name
        rows.append('<a href="%s">%s</a>  01-Dec-2026 10:00  -' % (urllib.parse.quote(shown), shown))
    body = "<html><head><title>Index of %s</title></head><body><pre>\n%s\n</pre></body></html>\n"
    return (body % (path, "\n".join(rows))).encode()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=".")
    ap.add_argument("--log", default=None)
    ap.add_argument("--alias", action="append", default=[])
    ap.add_argument("--any", action="store_true")
    ap.add_argument("--missing", action="append", default=[])
    ap.add_argument("--cut", action="append", default=[])
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--tls", default=None, help="PEM file with certificate and key: serve https")
    args = ap.parse_args()
    aliases = [a.split("=", 1) for a in args.alias]
    cuts = [(c.split("=", 1)[0], int(c.split("=", 1)[1])) for c in args.cut]
    log = open(args.log, "a", buffering=1) if args.log else None

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *a):
            pass

        def answer(self, code, body=b"", headers=(), length=True):
            self.send_response(code)
            for k, v in headers:
                self.send_header(k, v)
            if length:
                self.send_header("Content-Length", str(len(body)))
            else:
                self.send_header("Connection", "close")
                self.close_connection = True
            self.end_headers()
            if self.command != "HEAD" and body:
                self.wfile.write(body)

        def send_file(self, path):
            size = os.path.getsize(path)
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.send_header("Content-Type", "application/octet-stream")
            self.end_headers()
            if self.command == "HEAD":
                return
            self.wfile.flush()
            with open(path, "rb") as f:
                if size:
                    self.connection.sendfile(f)

        def do_HEAD(self):
            self.do_GET()

        def do_GET(self):
            raw = urllib.parse.urlsplit(self.path).path
            path = urllib.parse.unquote(raw)
            if log:
                log.write(path + "\n")
            parts = path.strip("/").split("/")
            head = parts[0]
            if head == "chain" and len(parts) >= 3:
                code, n, rest = int(parts[1]), int(parts[2]), "/".join(parts[3:])
                target = "/chain/%d/%d/%s" % (code, n - 1, rest) if n > 0 else "/" + rest
                return self.answer(code, b"moved\n", [("Location", target)])
            if head == "loop":
                return self.answer(302, b"again\n", [("Location", "/loop")])
            if head == "to-file":
                return self.answer(302, b"", [("Location", "file:///etc/hostname")])
            if head == "status":
                code = int(parts[1])
                return self.answer(code, b"<html>error %d</html>\n" % code)
            if head == "stall":
                self.send_response(200)
                self.send_header("Content-Length", "1000")
                self.end_headers()
                self.wfile.write(b"s" * int(parts[1]))
                self.wfile.flush()
                time.sleep(3600)
                return
            if head == "short":
                sent, announced = int(parts[1]), int(parts[2])
                self.send_response(200)
                self.send_header("Content-Length", str(announced))
                self.end_headers()
                self.wfile.write(b"x" * sent)
                self.wfile.flush()
                self.close_connection = True
                return
            if head == "nolength":
                return self.answer(200, b"n" * int(parts[1]), length=False)
            if head == "slow":
                chunks, size, ms = int(parts[1]), int(parts[2]), int(parts[3])
                self.send_response(200)
                self.send_header("Content-Length", str(chunks * size))
                self.end_headers()
                for i in range(chunks):
                    self.wfile.write(bytes([65 + i % 26]) * size)
                    self.wfile.flush()
                    time.sleep(ms / 1000.0)
                return
            if head == "to" and len(parts) >= 3:
                target = "%s://127.0.0.1:%s/%s" % (parts[1], parts[2], "/".join(parts[3:]))
                return self.answer(302, b"moved\n", [("Location", target)])
            if head == "trickle":
                self.send_response(200)
                self.send_header("Content-Length", parts[1])
                self.end_headers()
                for i in range(int(parts[1]) // 2):
                    self.wfile.write(b"tt")
                    self.wfile.flush()
                    time.sleep(1)
                return
            if any(path.endswith(m) for m in args.missing):
                return self.answer(404, b"<html>not found</html>\n")
            if head == "page-with-nul":
                return self.answer(200, b"before\x00after")
            local = os.path.join(args.root, path.lstrip("/"))
            for suffix, n in cuts:
                if path.endswith(suffix) and os.path.isfile(local):
                    with open(local, "rb") as f:
                        return self.answer(200, f.read(n), length=False)
            if os.path.isfile(local):
                return self.send_file(local)
            if path.endswith("/") and os.path.isdir(local):
                return self.answer(200, listing(path, local), [("Content-Type", "text/html")])
            for suffix, target in aliases:
                if path.endswith(suffix):
                    return self.send_file(target)
            if args.any:
                return self.answer(200, ("served %s\n" % path).encode())
            return self.answer(404, b"<html>not found</html>\n")

    http.server.ThreadingHTTPServer.daemon_threads = True
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    if args.tls:
        import ssl

        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
