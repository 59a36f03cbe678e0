#!/usr/bin/env python3
# Known answers of the settings-file password cipher, computed from its definition alone:
# Base64(RC4(key = SHA-1(UTF-16LE key phrase), data = UTF-16LE password)).
import base64
import hashlib


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) % 256
        s[i], s[j] = s[j], s[i]
    out = bytearray()
    i = j = 0
    for byte in data:
        i = (i + 1) % 256
        j = (j + s[i]) % 256
        s[i], s[j] = s[j], s[i]
        out.append(byte ^ s[(s[i] + s[j]) % 256])
    return bytes(out)


def encipher(password, phrase):
    if not password:
        return ""
    key = hashlib.sha1(phrase.encode("utf-16-le")).digest()
    return base64.b64encode(rc4(key, password.encode("utf-16-le"))).decode("ascii")


for phrase, password in [
    ("qpl.vendsite.7193", "secret"),
    ("qpl.vendsite.7193", "a"),
    ("qpl.vendsite.7193", "รหัสผ่าน123"),
    ("qpl.vendsite.7193", "P@ss word!\"'\\"),
    ("another phrase", "secret"),
]:
    print(repr(phrase), repr(password), encipher(password, phrase))
