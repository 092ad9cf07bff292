#pragma once

#include "common/ui/form_base.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The operator's login. Three modes share it: the back office's first login (cancel ends
// the program), the change of operator (DialogMode "hb": cancel keeps the previous
// operator) and the till's login (LoginMode "PosLogin": no log row, no parameter load,
// no upgrade; the till does those itself). Accepted (QDialog::Accepted) when an operator
// has logged in.
class TF_Login : public FormBase {
    Q_OBJECT
public:
    TF_Login();

    void FormActivate() override;
    void FormClose() override;
    void KeyEsc() override { btnCancelClick(); }
    void comAdminPropertiesChange();
    void btnOKClick();
    void btnCancelClick();
    void btnServerClick();

    // "1" once the window may close without ending the program.
    QString AcceptedFlag() const { return accepted_; }

    QLabel* imgLeft;
    QComboBox* comAdmin;
    QLineEdit* tpwd;
    QLabel* lMsg;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnServer;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The operators' names, `keep` chosen when the list has it, else the first.
    void fillOperators(const QString& keep = {});
    // Opens the database that the server settings now name when the login is on another one;
    // false (with the reason shown) when it cannot be reached.
    bool useChosenDatabase();

    QString accepted_;
};

extern TF_Login* F_Login;
