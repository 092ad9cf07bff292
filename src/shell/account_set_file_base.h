#pragma once

#include "common/ui/form_base.h"

class BackupProgress;
class QLabel;
class QLineEdit;
class QPushButton;

// What the backup and restore dialogs of a set share: the set's name and remark, a path
// with its chooser, the progress bar; they work on the set focused in the list.
class AccountSetFileForm : public FormBase {
    Q_OBJECT
public:
    AccountSetFileForm(const QString& name, const QString& caption, QWidget* parent = nullptr);

    void FormActivate() override;
    virtual void btnBackClick() = 0;
    virtual void btnOKClick() = 0;

    QLabel* lname;
    QLabel* lnote;
    QLineEdit* tPath;
    QPushButton* btnBack;
    BackupProgress* pbBackup;
    QPushButton* btnOK;
    QPushButton* btnExit;

protected:
    // The focused set's name and file name inside data/.
    static QString setName();
    static QString setFile();
};
