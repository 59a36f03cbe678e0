#pragma once
// Detached Ed25519 signatures (SHA-512 variant) over exact bytes.
#include <QByteArray>

inline constexpr int kEd25519PublicKeySize = 32;
inline constexpr int kEd25519SignatureSize = 64;

// True when signature is a valid signature of message under publicKey; a key or signature of the
// wrong size is never valid.
bool VerifyEd25519Signature(const QByteArray& publicKey, const QByteArray& message,
                            const QByteArray& signature);
