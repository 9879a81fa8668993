/*
 * Checks update signatures with libsodium's Ed25519 against a public key compiled in as hex, which
 * a test may replace under a mutex.
 */
#include "app/UpdateSignature.h"

#include <sodium.h>

#include <mutex>
#include <optional>

#ifndef KX_UPDATE_PUBLIC_KEY
#error "KX_UPDATE_PUBLIC_KEY (64 hex digits) must be defined by the build"
#endif
// sizeof a string literal counts its terminating NUL, hence 2 * 32 + 1 = 65.
static_assert(sizeof(KX_UPDATE_PUBLIC_KEY) == 2 * UpdateSignature::kPublicKeyBytes + 1,
              "KX_UPDATE_PUBLIC_KEY must be 64 hex digits");

namespace {

std::mutex g_keyMutex;
std::optional<QByteArray> g_testKey;

QByteArray BuiltInKey()
{
    unsigned char key[UpdateSignature::kPublicKeyBytes];
    size_t length = 0;
    const char hex[] = KX_UPDATE_PUBLIC_KEY;
    // A parse failure or short key yields an empty array, which makes Verify reject every
    // signature.
    if (sodium_hex2bin(key, sizeof key, hex, sizeof hex - 1, nullptr, &length, nullptr) != 0 || length != sizeof key)
        return {};
    return QByteArray(reinterpret_cast<const char*>(key), sizeof key);
}

QByteArray PublicKey()
{
    std::lock_guard<std::mutex> lock(g_keyMutex);
    if (g_testKey)
        return *g_testKey;
    // Decoded only on first use, while the lock is held.
    static const QByteArray builtIn = BuiltInKey();
    return builtIn;
}

} // namespace

bool UpdateSignature::Verify(const QByteArray& archive, const QByteArray& versionText, const QByteArray& signature)
{
    // sodium_init returns 1 when already initialised, so only a negative value means failure.
    if (sodium_init() < 0)
        return false;
    const QByteArray key = PublicKey();
    if (key.size() != kPublicKeyBytes || signature.size() != kSignatureBytes)
        return false;
    const QByteArray message = archive + versionText;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(message.constData()),
                                       static_cast<unsigned long long>(message.size()),
                                       reinterpret_cast<const unsigned char*>(key.constData())) == 0;
}

void UpdateSignature::SetUpdatePublicKeyForTest(const QByteArray& publicKey)
{
    std::lock_guard<std::mutex> lock(g_keyMutex);
    if (publicKey.isEmpty())
        g_testKey.reset();
    else
        g_testKey = publicKey;
}
