/*
 * Wraps Nettle's Ed25519 verification. The key and signature sizes are checked first because the
 * library reads fixed-length buffers, and only a return of 1 counts as valid.
 */
#include "platform/crypto/signature_check.h"

#include <nettle/eddsa.h>

namespace {

const uint8_t* Bytes(const QByteArray& data) { return reinterpret_cast<const uint8_t*>(data.constData()); }

} // namespace

bool VerifyEd25519Signature(const QByteArray& publicKey, const QByteArray& message,
                            const QByteArray& signature) {
    if (publicKey.size() != kEd25519PublicKeySize || signature.size() != kEd25519SignatureSize)
        return false;
    return ed25519_sha512_verify(Bytes(publicKey), size_t(message.size()), Bytes(message),
                                 Bytes(signature)) == 1;
}
