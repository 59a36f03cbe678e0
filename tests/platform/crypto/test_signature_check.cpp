/*
 * Checks VerifyEd25519Signature against the RFC 8032 test vectors, and checks that a one-bit
 * change or a length change in the key, message or signature makes it refuse.
 */
#include "platform/crypto/signature_check.h"

#include <gtest/gtest.h>

namespace {

// RFC 8032, section 7.1, tests 1 to 3.
struct Vector {
    const char* publicKey;
    const char* message;
    const char* signature;
};
const Vector kVectors[] = {
    {"d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd2"
     "5bf5f0595bbe24655141438e7a100b"},
    {"3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c"
     "387b2eaeb4302aeeb00d291612bb0c00"},
    {"fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc659"
     "4a7c15e9716ed28dc027beceea1ec40a"},
};

QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

// Toggles the lowest bit of one byte of a copy.
QByteArray Flipped(QByteArray data, int index) {
    data[index] = char(data[index] ^ 0x01);
    return data;
}

} // namespace

TEST(SignatureCheck, AcceptsTheKnownAnswers) {
    for (const auto& v : kVectors)
        EXPECT_TRUE(VerifyEd25519Signature(Hex(v.publicKey), Hex(v.message), Hex(v.signature))) << v.message;
}

TEST(SignatureCheck, RefusesAnyChangedPart) {
    const Vector& v = kVectors[2];
    const QByteArray key = Hex(v.publicKey), message = Hex(v.message), signature = Hex(v.signature);
    // The message here is two bytes long, so index 1 is its last byte.
    EXPECT_FALSE(VerifyEd25519Signature(key, Flipped(message, 1), signature));
    EXPECT_FALSE(VerifyEd25519Signature(key, message + '\0', signature));
    EXPECT_FALSE(VerifyEd25519Signature(key, message, Flipped(signature, 0)));
    EXPECT_FALSE(VerifyEd25519Signature(key, message, Flipped(signature, 63)));
    EXPECT_FALSE(VerifyEd25519Signature(Flipped(key, 5), message, signature));
    // A valid key, but from another vector, must also be refused.
    EXPECT_FALSE(VerifyEd25519Signature(Hex(kVectors[1].publicKey), message, signature));
    // Signatures shorter than 64 bytes, keys shorter than 32 bytes and an empty signature must all
    // be refused.
    EXPECT_FALSE(VerifyEd25519Signature(key, message, signature.left(63)));
    EXPECT_FALSE(VerifyEd25519Signature(key.left(31), message, signature));
    EXPECT_FALSE(VerifyEd25519Signature(key, message, {}));
}
