#!/usr/bin/env python3
"""A lyrics service on 127.0.0.1 for the shutdown tests.

  lyrics_service.py silent        accepts connections and never answers
  lyrics_service.py store N SIZE  answers every lookup with one candidate
                                  whose lyric and N album pictures of SIZE
                                  bytes it serves, a little at a time

Prints the port on its first line, then one line per request it receives
("accepted", or the request's path), so a test can wait for the moment it
wants.
"""
import socketserver
import sys
import threading
import time


def log(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


class Silent(socketserver.BaseRequestHandler):
    def handle(self):
        log("accepted")
        time.sleep(3600)


class Store(socketserver.StreamRequestHandler):
    pictures = 0
    size = 0
    answers = 0  # pictures of each answer have names of their own

    def send(self, body, kind):
        self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: %s\r\nContent-Length: %d\r\nConnection: close\r\n\r\n"
                         % (kind.encode(), len(body)))
        # Small pieces: the store thread is in the middle of its work for a
        # while, and a quit can come at any point of it.
        for at in range(0, len(body), 16384):
            self.wfile.write(body[at:at + 16384])
            self.wfile.flush()
            time.sleep(0.002)

    def handle(self):
        request = self.rfile.readline().decode("latin-1").split()
        while self.rfile.readline() not in (b"\r\n", b"\n", b""):
            pass
        if len(request) < 2:
            return
        path = request[1]
        log(path.split("?")[0])
        host = "127.0.0.1:%d" % self.server.server_address[1]
        if path.startswith("/lrc/"):
            lines = "".join("[00:%02d.00]Line %d\n" % (i, i) for i in range(60))
            self.send(lines.encode(), "text/plain")
        elif path.startswith("/pic/"):
            self.send(bytes((i * 7) & 0xFF for i in range(self.size)), "image/jpeg")
        else:
            Store.answers += 1
            pictures = "".join(
                '<album_pic url="http://%s/pic/a%d-%d.jpg" link="" desc="" length="%d" update="2026-01-01"/>'
                % (host, Store.answers, i, self.size) for i in range(self.pictures))
            answer = ('<?xml version="1.0" encoding="UTF-8"?><lumisto>'
                      '<music title="Quit Test" id="7" album="Shutdown" al_id="8" artist="Tester" ar_id="9">%s'
                      '<lrc url="http://%s/lrc/get?lrcID=q1" length="60" lang="en" update="2026-01-01" editor="t"/>'
                      '</music></lumisto>' % (pictures, host))
            self.send(answer.encode(), "text/xml")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # a client that quits in the middle is what the tests do


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "silent":
        handler = Silent
    elif len(sys.argv) == 4 and sys.argv[1] == "store":
        handler = Store
        Store.pictures, Store.size = int(sys.argv[2]), int(sys.argv[3])
    else:
        raise SystemExit(__doc__)
    server = Server(("127.0.0.1", 0), handler)
    log(str(server.server_address[1]))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    threading.Event().wait()


if __name__ == "__main__":
    main()
