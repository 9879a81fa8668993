#pragma once
#include <QByteArray>

// The maker's signature on an update: an Ed25519 detached signature over the downloaded program
// file's bytes followed by the exact bytes of the version file it was offered with. The public key
// is built into the program (CMake cache variable KX_UPDATE_PUBLIC_KEY); it is never read from a
// file, so nobody who can write the program's folders can make the program accept a download.
class UpdateSignature {
public:
    static constexpr int kSignatureBytes = 64;
    static constexpr int kPublicKeyBytes = 32;

    // True only for a signature of exactly kSignatureBytes that the key accepts for archive + versionText.
    static bool Verify(const QByteArray& archive, const QByteArray& versionText, const QByteArray& signature);

    // Tests sign with a key pair of their own: its public key replaces the built-in one until an
    // empty array restores it. A key of the wrong length makes every signature fail.
    static void SetUpdatePublicKeyForTest(const QByteArray& publicKey);
};
