#include "common/operator_password.h"

#include "common/data_module.h"
#include "common/text_format.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
// Slow enough to make guessing from a copied database costly, quick enough for a login.
constexpr int kIterations = 30000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

QByteArray deriveKey(const QString& normalised, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, normalised.toUtf8(), salt, iterations,
                                              kKeyBytes);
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

bool PasswordMatches(const QString& stored, const QString& typed) {
    const QString normalised = PasswordText(typed);
    if (!IsPasswordHash(stored)) return stored == normalised;
    const QStringList parts = stored.split(QLatin1Char('$'));
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts[3].toLatin1());
    return sameBytes(deriveKey(normalised, salt, parts[1].toInt()), key);
}

bool OperatorPasswordMatches(const QString& operatorName, const QString& typed) {
    // ifnull: a password stored as NULL by an older editor counts as empty.
    const QVariant stored = Db().scalar(
        QStringLiteral("select ifnull(a_pwd,'') from jxc_admin where a_name=?1 order by id limit 1"), {operatorName});
    return stored.isValid() && PasswordMatches(stored.toString(), typed);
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
