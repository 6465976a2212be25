#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 for the web update tests: "http ROOT LOG", "https ROOT LOG
CERT KEY" or "ftp ROOT".

Prints the chosen port on the first line of standard output, then serves until killed. The
HTTP server appends one line per request to LOG: the path, then "auth" when the request
carried an Authorization header and "proxy-auth USER:PASSWORD" when it carried a proxy login.
It also answers as a proxy: a request for a whole address is served from ROOT by its path."""
import base64
import functools
import logging
import ssl
import sys
import urllib.parse


def serve_http(root, log_path, certificate=None, key=None):
    from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer

    class Handler(SimpleHTTPRequestHandler):
        def do_GET(self):
            line = self.path
            if self.headers.get("Authorization"):
                line += " auth"
            proxy_login = self.headers.get("Proxy-Authorization", "")
            if proxy_login.startswith("Basic "):
                line += " proxy-auth " + base64.b64decode(proxy_login[6:]).decode()
            with open(log_path, "a", encoding="utf-8") as log:
                log.write(line + "\n")
            if self.path.startswith("http://"):
                self.path = urllib.parse.urlsplit(self.path).path
            super().do_GET()

        def log_message(self, *args):
            pass

    server = ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=root))
    if certificate:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certificate, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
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
    elif sys.argv[1] == "https":
        serve_http(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5])
    else:
        serve_ftp(sys.argv[2])
