#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# A relay between X clients and an X server that stops in the middle of a
# frame. On SIGUSR1 it waits for the next large write from a client (a frame
# being uploaded), forwards that piece and then reads nothing more, from
# either side, as a stuck proxy would; given the server's pid it stops the
# server (SIGSTOP) at the same moment. The rest of the client's write fills
# its socket. It says "stopped" on its output then, and goes on at SIGUSR2.
#   stalling_relay.py LISTEN_SOCKET SERVER_SOCKET [SERVER_PID]
# It listens on LISTEN_SOCKET, in the abstract namespace, before it says
# "ready".
import os
import select
import signal
import socket
import sys

# A piece this large comes only with an image being uploaded.
FRAME_PIECE = 16384

armed = False
stalled = False
server_pid = int(sys.argv[3]) if len(sys.argv) > 3 else 0


def arm(*_):
    global armed
    armed = True


def resume(*_):
    global armed, stalled
    armed = stalled = False
    if server_pid:
        os.kill(server_pid, signal.SIGCONT)


# As xcb does: the abstract name first, then the file, which a server may
# not have made.
def connect_to_server(path):
    for name in ("\0" + path, path):
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            server.connect(name)
            return server
        except OSError:
            server.close()
    raise OSError("no X server at " + path)


def main():
    listen_path, server_path = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGUSR1, arm)
    signal.signal(signal.SIGUSR2, resume)
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    # In the abstract namespace, where xcb looks first: a clean-up of /tmp
    # cannot take it away.
    listener.bind("\0" + listen_path)
    listener.listen(8)
    print("ready", flush=True)
    global stalled
    peers = {}  # each socket to the one it forwards to
    clients = set()
    while True:
        readable = [listener] + ([] if stalled else list(peers))
        try:
            ready, _, _ = select.select(readable, [], [], 0.02)
        except InterruptedError:
            continue
        for s in ready:
            if s is listener:
                client, _ = listener.accept()
                server = connect_to_server(server_path)
                peers[client], peers[server] = server, client
                clients.add(client)
                continue
            if stalled or s not in peers:
                continue
            other = peers[s]
            try:
                data = s.recv(65536)
                if data:
                    other.sendall(data)
            except OSError:
                data = b""
            if not data:
                for end in (s, other):
                    peers.pop(end, None)
                    clients.discard(end)
                    end.close()
                continue
            if armed and s in clients and len(data) >= FRAME_PIECE:
                stalled = True
                if server_pid:
                    os.kill(server_pid, signal.SIGSTOP)
                print("stopped", flush=True)


main()
