#pragma once

#include "common/ui/form_base.h"

#include "platform/db/database.h"

class QLineEdit;
class QPushButton;

// "数据库服务器": where both programs find the shared database. Saving writes
// data/server.ini; "使用本机数据库" removes it, so the programs use data/jxc.mdb again.
// Opened with CallerTag "dl" (by the login), the login under way uses the database chosen;
// otherwise the settings take effect at the next start.
class TF_ServerSet : public FormBase {
    Q_OBJECT
public:
    TF_ServerSet();

    void FormActivate() override;
    void btnTestClick();
    void btnOKClick();
    void btnLocalClick();

    QLineEdit* tHost;
    QLineEdit* tPort;
    QLineEdit* tDatabase;
    QLineEdit* tUser;
    QLineEdit* tPassword;
    QPushButton* btnTest;
    QPushButton* btnOK;
    QPushButton* btnLocal;
    QPushButton* btnCancel;

private:
    // The typed settings, or false with the message shown.
    bool typedSettings(db::ServerSettings* out);
    // The message after saving: `atLogin` when the login uses the settings at once.
    static QString savedText(const QString& atLogin);
};

extern TF_ServerSet* F_ServerSet;
