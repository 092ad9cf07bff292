#include "common/operator_password.h"

#include "common/data_module.h"
#include "common/text_format.h"

#include <openssl/evp.h>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
// The cost today's guidance asks of this scheme: it makes guessing from a copied database
// costly, and a login or a till authorisation still answers in a fraction of a second.
// Hashes of a lower cost are made again at their next successful check.
constexpr int kIterations = 600000;
// A stored cost beyond this is no hash of ours: checking it would stall the login.
constexpr int kMostIterations = 10000000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

QByteArray deriveKey(const QString& normalised, const QByteArray& salt, int iterations) {
    const QByteArray password = normalised.toUtf8();
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), kKeyBytes,
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        return {};
    return key;
}

int iterationsOf(const QString& stored) {
    return stored.section(QLatin1Char('$'), 1, 1).toInt();
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

QString PasswordText(const QString& typed) {
    return SafeNoteText(typed.trimmed());
}

QString HashPassword(const QString& typed) {
    const QString normalised = PasswordText(typed);
    if (normalised.isEmpty()) return {};
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    return QStringList{kScheme, QString::number(kIterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(deriveKey(normalised, salt, kIterations).toBase64())}
        .join(QLatin1Char('$'));
}

bool IsPasswordHash(const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    return parts.size() == 4 && parts[0] == kScheme && parts[1].toInt() > 0;
}

int PasswordHashCost() {
    return kIterations;
}

bool PasswordHashIsWeak(const QString& stored) {
    return IsPasswordHash(stored) && iterationsOf(stored) < kIterations;
}

bool PasswordMatches(const QString& stored, const QString& typed) {
    const QString normalised = PasswordText(typed);
    if (!IsPasswordHash(stored)) return stored == normalised;
    const QStringList parts = stored.split(QLatin1Char('$'));
    const int iterations = parts[1].toInt();
    if (iterations > kMostIterations) return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray derived = deriveKey(normalised, salt, iterations);
    return !derived.isEmpty() && sameBytes(derived, key);
}

bool OperatorPasswordMatches(const QString& operatorName, const QString& typed) {
    // ifnull: a password stored as NULL by an older editor counts as empty.
    db::Statement st(Db(),
                     QStringLiteral("select id,ifnull(a_pwd,'') from jxc_admin where a_name=?1 order by id "
                                    "limit 1"));
    st.bind(1, operatorName);
    if (!st.step()) return false;
    const QVariant id = st.value(0);
    const QString stored = st.value(1).toString();
    st.reset();
    if (!PasswordMatches(stored, typed)) return false;
    // The password is known now: a hash of an older, lower cost is made again at today's.
    if (PasswordHashIsWeak(stored))
        Db().exec(QStringLiteral("update jxc_admin set a_pwd=?1 where id=?2 and a_pwd=?3"),
                  {HashPassword(typed), id, stored});
    return true;
}

void SetOperatorPassword(const QString& operatorName, const QString& typed) {
    Db().exec(QStringLiteral("update jxc_admin set a_pwd=?1 where a_name=?2"), {HashPassword(typed), operatorName});
}

int HashPlainOperatorPasswords() {
    db::Query q(&Db());
    q.Open(QStringLiteral("select id,a_pwd from jxc_admin where ifnull(a_pwd,'')<>''"));
    int hashed = 0;
    db::Transaction tx(Db());
    for (int r = 0; r < q.RecordCount(); ++r) {
        const QString stored = q.CellText(r, 1);
        if (IsPasswordHash(stored)) continue;
        // The plain text was stored normalised; hashing it again leaves it as it was.
        Db().exec(QStringLiteral("update jxc_admin set a_pwd=?1 where id=?2"), {HashPassword(stored), q.Cell(r, 0)});
        ++hashed;
    }
    tx.commit();
    return hashed;
}
