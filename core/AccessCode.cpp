/*
 * Stores an access code as a salted PBKDF2-HMAC-SHA-256 hash in the application's settings and
 * checks candidates against it. set draws a random salt, derives the hash and writes one string
 * holding scheme, rounds, salt and hash. readStored splits that string back for both isSet and
 * verify, so a stored value that does not parse counts as no code set.
 */
#include "AccessCode.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSettings>
#include <QStringList>

namespace {
const QString settingKey = QStringLiteral("AccessCode");
const QString scheme = QStringLiteral("pbkdf2-sha256");
constexpr int iterations = 60000;
constexpr int saltBytes = 16;
constexpr int hashBytes = 32;

QSettings openSettings()
{
    return QSettings(QStringLiteral("VKT srl"), QStringLiteral("InterfacciaVKT"));
}

// PBKDF2 with HMAC-SHA-256, one block (32 bytes of output).
QByteArray derive(const QByteArray& secret, const QByteArray& salt, int rounds)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, secret);
    mac.addData(salt);
    // The four bytes are the big-endian block index 1 that PBKDF2 appends to the salt; since 32
    // bytes are wanted, one SHA-256 block is enough.
    mac.addData(QByteArray("\x00\x00\x00\x01", 4));
    QByteArray block = mac.result();
    QByteArray result = block;
    // Each round feeds the previous block back through the same keyed MAC and XORs it into the
    // result; with rounds equal to 1 the first block is returned alone.
    for (int round = 1; round < rounds; ++round) {
        mac.reset();
        mac.addData(block);
        block = mac.result();
        for (int i = 0; i < result.size(); ++i)
            result[i] = char(result[i] ^ block[i]);
    }
    return result;
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    // Every byte is visited and the differences are ORed together, so the loop runs the same
    // length whether the first or the last byte differs.
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

struct StoredHash
{
    int rounds = 0;
    QByteArray salt;
    QByteArray hash;
};

bool readStored(StoredHash* stored)
{
    // Expected form: pbkdf2-sha256$ROUNDS$SALTHEX$HASHHEX, which splits on '$' into exactly four
    // parts.
    const QStringList parts = openSettings().value(settingKey).toString().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != scheme)
        return false;
    bool ok = false;
    stored->rounds = parts[1].toInt(&ok);
    stored->salt = QByteArray::fromHex(parts[2].toLatin1());
    stored->hash = QByteArray::fromHex(parts[3].toLatin1());
    return ok && stored->rounds > 0 && !stored->salt.isEmpty() && stored->hash.size() == hashBytes;
}
} // namespace

namespace AccessCode {

bool isSet()
{
    StoredHash stored;
    return readStored(&stored);
}

bool verify(const QString& candidate)
{
    StoredHash stored;
    if (!readStored(&stored))
        return false;
    // The rounds come from the stored value, not the constant, so a hash written with another
    // count still verifies.
    return sameBytes(derive(candidate.toUtf8(), stored.salt, stored.rounds), stored.hash);
}

bool set(const QString& code, QString* errorText)
{
    if (code.isEmpty() || code.size() > LongestCode) {
        if (errorText)
            *errorText =
                QStringLiteral("the access code must be 1 to %1 characters long").arg(LongestCode);
        return false;
    }
    QByteArray salt(saltBytes, Qt::Uninitialized);
    // The 16 salt bytes are filled as four 32-bit words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                          saltBytes / int(sizeof(quint32)));
    const QByteArray hash = derive(code.toUtf8(), salt, iterations);
    QSettings settings = openSettings();
    settings.setValue(
        settingKey, QStringLiteral("%1$%2$%3$%4")
                        .arg(scheme)
                        .arg(iterations)
                        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex())));
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        if (errorText)
            *errorText = QStringLiteral("the settings could not be written");
        return false;
    }
    return true;
}

void clear()
{
    QSettings settings = openSettings();
    settings.remove(settingKey);
}

} // namespace AccessCode
