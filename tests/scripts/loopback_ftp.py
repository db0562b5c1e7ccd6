#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""A loopback FTP server for the download tests (pyftpdlib).

Serves --root read-only to anonymous users, or with --no-anonymous to a
user that no test knows, so an anonymous log-in is refused. Records the
path of every file asked for (RETR) in --log, one a line. Prints
"PORT <n>" on standard output once it listens on 127.0.0.1.
"""

import argparse
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--log", default=None)
    ap.add_argument("--no-anonymous", action="store_true")
    ap.add_argument("--port", type=int, default=0)
    args = ap.parse_args()
    logging.basicConfig(level=logging.ERROR)
    log = open(args.log, "a", buffering=1) if args.log else None

    authorizer = DummyAuthorizer()
    if args.no_anonymous:
        authorizer.add_user("somebody", "not-known-to-tests", args.root, perm="elr")
    else:
        authorizer.add_anonymous(args.root, perm="elr")

    class Handler(FTPHandler):
        def ftp_RETR(self, file):
            if log:
                log.write(self.fs.fs2ftp(file) + "\n")
            return super().ftp_RETR(file)

    Handler.authorizer = authorizer
    Handler.banner = "loopback ftp ready"
    Handler.auth_failed_timeout = 0.1
    server = FTPServer(("127.0.0.1", args.port), Handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
