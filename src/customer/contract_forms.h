/*
 * Declares four windows built on FormBase for keeping contracts: a list with date, type and
 * keyword fields, an editor with a panel for picking the other party, a view of one contract, and
 * a settings window for the attachments' server. Widgets are public raw pointer members, so other
 * code can reach a window's fields through the global pointers declared at the end. The list and
 * the editor each hold a query of their own.
 */
#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

// Forward declarations are enough here because the members are only pointers; a source file that
// uses the widgets must include their headers itself.
class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

// "合同管理": the contracts with suppliers or customers of a period.
class TF_Htgl : public FormBase {
    Q_OBJECT
public:
    TF_Htgl();

    void FormActivate() override;
    void FormClose() override;
    // F2 runs the same handler as the search button, so a change to the search reaches both.
    void KeyF2() override { btnSearch1Click(); }

    void btnSearch1Click();
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnChakanClick();
    void btnFtpClick();
    void btnExportClick();

    QDateEdit* tdate1;
    QDateEdit* tdate2;
    QToolButton* btnPeriod;
    QComboBox* comType;
    QLineEdit* tKey;
    DataGrid* cxGrid;
    QPushButton* btnSearch1;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnChakan;
    QPushButton* btnFtp;
    QPushButton* btnExport;
    QPushButton* btnExit;

    db::Query Q_GCXshh;

private:
    QString currentCode() const;
};

// "合同设置": a contract added or changed, its attachment copied beside the program and
// uploaded to the FTP server when one is set.
class TF_Htgl_Sele : public FormBase {
    Q_OBJECT
public:
    TF_Htgl_Sele();

    void FormActivate() override;
    void KeyF5() override;
    void KeyEsc() override;
    void KeyF2() override;

    void btnPartyClick();
    void tSearchChange();
    void btnPartyOKClick();
    void btnFileClick();
    void btnOkClick();

    QLineEdit* tParty;
    QToolButton* btnParty;
    QWidget* pnlParty;
    QLineEdit* tSearch;
    DataGrid* partyGrid;
    QPushButton* btnPartyOK;
    QPushButton* btnPartyExit;
    QDateEdit* dateHt;
    QLineEdit* tName;
    QComboBox* comUser;
    QLineEdit* tPath;
    QToolButton* btnFile;
    QLabel* lFujian;
    QPlainTextEdit* tNote;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    db::Query Q_ThxsAdd;
    // The party chosen, cleared on every activation.
    QString ContractPartySn;
};

// "合同查看": a contract shown, its attachment opened.
class TF_Htgl_Chakan : public FormBase {
    Q_OBJECT
public:
    TF_Htgl_Chakan();

    void FormActivate() override;
    void lFjnameClick();

    QLabel* lParty;
    QLabel* lUser;
    QLabel* lDate;
    QLabel* lName;
    QPushButton* lFjname;
    QPlainTextEdit* tNote;
    QPushButton* btnExit;

private:
    QString path_, type_, stored_;
};

// "FTP参数": the attachments' FTP server.
class TF_Htgl_Ftp : public FormBase {
    Q_OBJECT
public:
    TF_Htgl_Ftp();

    void FormActivate() override;
    // F5 confirms through the button's handler, so checks placed there also cover the key.
    void KeyF5() override { btnOKClick(); }
    void btnOKClick();

    QLineEdit* tIp;
    QLineEdit* tUser;
    QLineEdit* tPwd;
    QLineEdit* tPort;
    QLineEdit* tFolder;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

// These lines reserve no storage: a window added here needs exactly one matching definition in a
// source file.
extern TF_Htgl* F_Htgl;
extern TF_Htgl_Sele* F_Htgl_Sele;
extern TF_Htgl_Chakan* F_Htgl_Chakan;
extern TF_Htgl_Ftp* F_Htgl_Ftp;
