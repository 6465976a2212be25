#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 for the web update tests: "http ROOT LOG" or "ftp ROOT".

Prints the chosen port on the first line of standard output, then serves until killed. The
HTTP server appends one line per request to LOG: the path, then "auth" when the request
carried an Authorization header."""
import functools
import logging
import sys


def serve_http(root, log_path):
    from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer

    class Handler(SimpleHTTPRequestHandler):
        def do_GET(self):
            with open(log_path, "a", encoding="utf-8") as log:
                auth = " auth" if self.headers.get("Authorization") else ""
                log.write(self.path + auth + "\n")
            super().do_GET()

        def log_message(self, *args):
            pass

    server = ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=root))
    print(server.server_address[1], flush=True)
    server.serve_forever()


def serve_ftp(root):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer

    logging.basicConfig(level=logging.ERROR)
    authorizer = DummyAuthorizer()
    authorizer.add_user("skmtest", "geheim", root, perm="elr")
    authorizer.add_anonymous(root, perm="elr")
    handler = FTPHandler
    handler.authorizer = authorizer
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    if sys.argv[1] == "http":
        serve_http(sys.argv[2], sys.argv[3])
    else:
        serve_ftp(sys.argv[2])
