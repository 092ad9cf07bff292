#include "common/operator_password.h"

#include "common/data_module.h"
#include "common/text_format.h"

QString PasswordText(const QString& typed) {
    return SafeNoteText(typed.trimmed());
}

bool OperatorPasswordMatches(const QString& operatorName, const QString& typed) {
    // ifnull: a password stored as NULL by an older editor counts as empty.
    return Db().scalar(
                   QStringLiteral("select count(*) from jxc_admin where a_name=?1 and ifnull(a_pwd,'')=?2"),
                   {operatorName, PasswordText(typed)})
               .toInt() > 0;
}

void SetOperatorPassword(const QString& operatorName, const QString& typed) {
    Db().exec(QStringLiteral("update jxc_admin set a_pwd=?1 where a_name=?2"),
              {PasswordText(typed), operatorName});
}
