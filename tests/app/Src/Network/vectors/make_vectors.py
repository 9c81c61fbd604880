#!/usr/bin/env python3
"""Independent reference for the payload cipher, frames and writer output.

Run once; its output is pasted as constants into tst_Protocol.cpp. It uses
hashlib's MD5 and a from-scratch TEA so the C++ code is checked against
something it does not share.

Pad bytes: a counter starting at 0xA0, restarted for every encipherment
(the tests install the same source).
"""
import hashlib
import struct

DELTA = 0x9E3779B9
M = 0xFFFFFFFF


def tea_key(key_obj):
    d = hashlib.md5(key_obj).digest()
    return struct.unpack('>4I', d)


def enc_block(block, k, rounds=16):
    l, r = struct.unpack('>2I', block)
    s = 0
    for _ in range(rounds):
        s = (s + DELTA) & M
        l = (l + ((((r << 4) & M) + k[0]) ^ ((r + s) & M) ^ ((r >> 5) + k[1]))) & M
        r = (r + ((((l << 4) & M) + k[2]) ^ ((l + s) & M) ^ ((l >> 5) + k[3]))) & M
    return struct.pack('>2I', l, r)


def xor(a, b):
    return bytes(x ^ y for x, y in zip(a, b))


def pad_bytes(n):
    return bytes((0xA0 + i) & 0xFF for i in range(n))


def encipher(payload, key_obj, rounds=16):
    n = len(payload)
    pad = (8 - ((n + 10) % 8)) % 8
    plain = pad_bytes(pad + 3) + payload + bytes(6) + bytes([pad])
    k = tea_key(key_obj)
    out = b''
    prev_x = prev_c = None
    for i in range(0, len(plain), 8):
        p = plain[i:i + 8]
        if i == 0:
            x = p
            c = enc_block(x, k, rounds)
        else:
            x = xor(p, prev_c)
            c = xor(enc_block(x, k, rounds), prev_x)
        out += c
        prev_x, prev_c = x, c
    return out


def frame(start, seq, cmd, ver, src, dst, payload, end):
    return (bytes([start]) + struct.pack('<HHHQQH', seq, cmd, ver, src, dst, len(payload))
            + payload + bytes([end]))


def c_array(name, data):
    body = ', '.join('0x%02x' % b for b in data)
    return 'static const unsigned char %s[%d] = {%s};' % (name, len(data), body)


K_SEQ = bytes(range(16))
K_TEXT = b'0123456789abcdef'
K_MD5 = hashlib.md5(b'secret').digest()

cipher_cases = [
    ('kCipherEmpty', b'', K_SEQ),
    ('kCipherHello', b'hello', K_TEXT),
    ('kCipherSeven', bytes(range(1, 8)), K_SEQ),
    ('kCipher32', bytes(range(32)), K_MD5),
]
for name, payload, key in cipher_cases:
    print(c_array(name, encipher(payload, key)))
    print(c_array(name + 'Rounds32', encipher(payload, key, rounds=32)))

# Frames (sequence number pinned with setSeq(0x0102)).
print(c_array('kFramePlain', frame(0xF0, 0x0102, 0x1203, 0x200, 0x1122334455667788, 0,
                                   b'ab\0', 0xF1)))
print(c_array('kFrameEmpty', frame(0xF0, 0x0102, 0xFFFF, 0x200, 7, 0, b'', 0xF1)))
print(c_array('kFrameListV2', frame(0xF0, 0x0102, 0x1810, 0x202, 7, 9, b'\x01', 0xF1)))
print(c_array('kFrameChannel', frame(0xD0, 0x0102, 0x1000, 0x200, 5, 6,
                                     encipher(b'xyz', K_TEXT), 0xD1)))
print(c_array('kFrameWithKey', frame(0xF0, 0x0102, 0x1203, 0x200, 5, 0,
                                     encipher(b'xyz', K_TEXT), 0xF1)))

# Writer: u8 0x7F, u16 0x1234, u32 0xDEADBEEF, u64 1, double 1.5, "ab",
# two Chinese characters, bytes 01 02 03.
w = (struct.pack('<BHIQd', 0x7F, 0x1234, 0xDEADBEEF, 1, 1.5) + b'ab\0'
     + '中文'.encode('utf-8') + b'\0' + b'\x01\x02\x03')
print(c_array('kWriterFields', w))
