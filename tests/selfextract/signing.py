"""Authenticode signatures for the tests of signed Windows packages: a throw-away
certificate made with openssl, signing and verifying with osslsigncode, and the place of
the security entry (the certificate table's offset and size) in a program's PE header."""

import os
import shutil
import struct
import subprocess


def available():
    return shutil.which("openssl") is not None and shutil.which("osslsigncode") is not None


def throwaway_certificate(folder):
    """A self-signed certificate and its key, made for this run: (cert.pem, key.pem)."""
    cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=Quom test signer", "-keyout", key, "-out", cert],
                   check=True, capture_output=True)
    return cert, key


def sign(program, signed, cert, key):
    """Signs program into signed (replaced when it exists: osslsigncode writes no file
    that is there)."""
    if os.path.exists(signed):
        os.remove(signed)
    r = subprocess.run(["osslsigncode", "sign", "-certs", cert, "-key", key, "-n", "Test",
                        "-in", program, "-out", signed], capture_output=True, text=True)
    if r.returncode != 0:
        raise AssertionError("osslsigncode sign: " + r.stdout + r.stderr)


def verifies(program, cert):
    """Whether osslsigncode verify accepts the program's signature, cert the only root."""
    r = subprocess.run(["osslsigncode", "verify", "-CAfile", cert, "-in", program],
                       capture_output=True, text=True)
    return r.returncode == 0


def security_entry_at(data):
    """Offset of the data directory's security entry (offset, size: two 32-bit
    numbers) in the bytes of a PE program, PE32 or PE32+."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directory = optional + {0x10B: 96, 0x20B: 112}[magic]
    return directory + 4 * 8
