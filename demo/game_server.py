#!/usr/bin/env python3
"""The demo game server: accepts the client's channel login (message 259) on loopback.

Packets are a 2-byte big-endian length (header included) and a 2-byte big-endian message id,
then the body. The 259 body is seven zero-terminated texts: channel, user, token, product,
session id, device id and push tag. The reply to an accepted login is 259 with the result byte 1;
a refused one (``--refuse REASON``) carries 0 and the reason. The session id is never printed in
the clear. Run alone (``python3 demo/game_server.py --port 0``) or imported by the demo command.
"""
import argparse
import socket
import struct
import sys
import threading

LOGIN = 259


def mask(secret):
    return secret[:3] + "***" if len(secret) > 3 else "***"


def packet(message, body=b""):
    return struct.pack(">HH", 4 + len(body), message) + body


def read_exact(conn, count):
    data = b""
    while len(data) < count:
        chunk = conn.recv(count - len(data))
        if not chunk:
            return None
        data += chunk
    return data


class GameServer:
    def __init__(self, host="127.0.0.1", port=0, refuse=None, log=print):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind((host, port))
        self.sock.listen(4)
        self.sock.settimeout(0.5)
        self.port = self.sock.getsockname()[1]
        self.refuse = refuse
        self.log = log
        self.logins = 0
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self._serve, daemon=True)

    def start(self):
        self.thread.start()
        return self

    def stop(self):
        self.stopping.set()
        self.thread.join(5)
        self.sock.close()

    def _serve(self):
        while not self.stopping.is_set():
            try:
                conn, _ = self.sock.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            threading.Thread(target=self._client, args=(conn,), daemon=True).start()

    def _client(self, conn):
        conn.settimeout(1.0)
        with conn:
            while not self.stopping.is_set():
                try:
                    header = read_exact(conn, 4)
                except socket.timeout:
                    continue
                except OSError:
                    return
                if header is None:
                    return
                length, message = struct.unpack(">HH", header)
                if length < 4:
                    self.log("game server: packet length %d refused, connection closed" % length)
                    return
                body = read_exact(conn, length - 4)
                if body is None:
                    return
                if message != LOGIN:
                    self.log("game server: message %d ignored" % message)
                    continue
                texts = [t.decode("utf-8", "replace") for t in body.split(b"\0")[:7]]
                texts += [""] * (7 - len(texts))
                self.logins += 1
                self.log("game server: login 259 channel=%s user=%s sid=%s" % (texts[0], texts[1], mask(texts[4])))
                if self.refuse:
                    reply = packet(LOGIN, b"\0" + self.refuse.encode("utf-8") + b"\0")
                else:
                    reply = packet(LOGIN, b"\1")
                conn.sendall(reply)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--refuse", help="refuse every login with this reason")
    args = parser.parse_args()
    server = GameServer(port=args.port, refuse=args.refuse, log=lambda t: print(t, flush=True)).start()
    print("game server: listening on 127.0.0.1:%d" % server.port, flush=True)
    try:
        server.thread.join()
    except KeyboardInterrupt:
        server.stop()


if __name__ == "__main__":
    sys.exit(main())
