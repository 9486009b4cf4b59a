#!/usr/bin/env python3
"""Serves the web build's folder: scripts/web-serve.py DIR [--host H] [--port N].

Port 0 (the default) takes a free one; the first line printed is the page's URL."""
import argparse
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript", ".json": "application/json"}

    def end_headers(self):
        # A rebuilt game is picked up at the next reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.folder)
    try:
        server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    except OSError as error:
        sys.exit(f"web-serve: cannot listen on {args.host}:{args.port}: {error.strerror}")
    port = server.server_address[1]
    shown = "127.0.0.1" if args.host in ("0.0.0.0", "") else args.host
    print(f"http://{shown}:{port}/", flush=True)
    if args.host in ("0.0.0.0", ""):
        print(f"Listening on every network of this machine: on a tablet or phone on the same "
              f"network, open http://THIS-MACHINE'S-ADDRESS:{port}/ (ip -brief address shows it).",
              flush=True)
    else:
        print("Only this machine can open it; --host 0.0.0.0 lets a tablet or phone on the same "
              "network play too. Ctrl+C stops the server.", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


main()
