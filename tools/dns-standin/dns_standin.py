#!/usr/bin/env python3
"""A name server that answers late, for tests of what a slow resolver does.

    dns_standin.py --host 127.0.0.1 --port 53 --name cloud.orvo.test=127.0.0.1 [--delay 5] [--hold]

It answers A queries for the names given with their IPv4 address, AAAA
queries for them with no address, and every other name with NXDOMAIN
(RFC 1035 messages over UDP). Each answer goes out --delay seconds after
its query; with --hold, answers wait for a line "release" on standard
input, and from then on go out after the delay alone. It prints
"dns-standin listening on HOST:PORT" once it listens, "query NAME TYPE"
for each query and "answered NAME TYPE" for each answer, and ends when its
standard input closes or on SIGTERM.
"""
import argparse
import heapq
import select
import socket
import struct
import sys
import time

TYPE_A, TYPE_AAAA = 1, 28
TYPE_NAMES = {TYPE_A: 'A', TYPE_AAAA: 'AAAA'}


def question(message):
    """(name, qtype, end of the question) of a query, or None."""
    if len(message) < 12 or struct.unpack('>H', message[4:6])[0] != 1:
        return None
    labels, at = [], 12
    while True:
        if at >= len(message):
            return None
        n = message[at]
        if n == 0:
            at += 1
            break
        if n & 0xC0 or at + 1 + n > len(message):
            return None
        labels.append(message[at + 1:at + 1 + n].decode('ascii', 'replace'))
        at += 1 + n
    if at + 4 > len(message):
        return None
    qtype = struct.unpack('>H', message[at:at + 2])[0]
    return '.'.join(labels).lower(), qtype, at + 4


def answer(message, names):
    name, qtype, end = question(message)
    address = names.get(name)
    # Response, the query's opcode and recursion wish, recursion available.
    flags = 0x8000 | (struct.unpack('>H', message[2:4])[0] & 0x7900) | 0x0080
    records = b''
    if address is None:
        flags |= 3  # NXDOMAIN
    elif qtype == TYPE_A:
        # The name by a pointer to the question's, class IN, a minute's TTL.
        records = struct.pack('>HHHIH', 0xC00C, TYPE_A, 1, 60, 4) + socket.inet_aton(address)
    header = message[0:2] + struct.pack('>HHHHH', flags, 1, 1 if records else 0, 0, 0)
    return header + message[12:end] + records


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--host', default='127.0.0.1')
    parser.add_argument('--port', type=int, default=53)
    parser.add_argument('--name', action='append', default=[], help='NAME=IPV4')
    parser.add_argument('--delay', type=float, default=0.0)
    parser.add_argument('--hold', action='store_true')
    args = parser.parse_args()
    names = {}
    for entry in args.name:
        name, _, address = entry.partition('=')
        names[name.lower().rstrip('.')] = address
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((args.host, args.port))
    print('dns-standin listening on %s:%d' % sock.getsockname(), flush=True)
    answering = not args.hold
    due = []  # (time, order, reply, peer, what)
    order = 0
    while True:
        wait = None
        if answering and due:
            wait = max(0.0, due[0][0] - time.monotonic())
        ready, _, _ = select.select([sock, sys.stdin], [], [], wait)
        if sys.stdin in ready:
            line = sys.stdin.readline()
            if not line:
                return
            if line.strip() == 'release':
                answering = True
                print('ok released', flush=True)
        if sock in ready:
            message, peer = sock.recvfrom(4096)
            q = question(message)
            if q is None:
                continue
            what = '%s %s' % (q[0], TYPE_NAMES.get(q[1], str(q[1])))
            print('query ' + what, flush=True)
            order += 1
            heapq.heappush(due, (time.monotonic() + args.delay, order, answer(message, names), peer, what))
        while answering and due and due[0][0] <= time.monotonic():
            _, _, reply, peer, what = heapq.heappop(due)
            sock.sendto(reply, peer)
            print('answered ' + what, flush=True)


if __name__ == '__main__':
    try:
        main()
    except KeyboardInterrupt:
        pass
