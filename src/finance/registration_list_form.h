#pragma once

#include "finance/party_picker.h"
#include "platform/db/query.h"

class DataGrid;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QAction;
struct RegistrationKind;

// The registration list of one kind (receivable or payable entries, collections or
// payments): period, party box with its picker panel, key filter, check one or all,
// right-click menu, print of one registration and of the list, export.
class RegistrationListForm : public PartyPickerForm {
    Q_OBJECT
public:
    explicit RegistrationListForm(const RegistrationKind& kind);
    const RegistrationKind& Kind() const { return kind_; }

    void FormActivate() override;
    void FormClose() override;

    void btnSearch1Click() override;
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_CheckClick();
    void btnRCheckClick();
    // Checks one registration by its number, whether or not the list shows it.
    void checkDJ(const QString& number);
    void unCheck();
    void btn_ChaKanClick();
    void prinDj(const QString& number);
    void btn_PrinClick();
    void btn_ExportClick();
    // The right-click menu for the current row (enabled items as the row allows).
    QMenu* PopupMenu();

    db::Query Q_Yskdj;
    QLineEdit* partyBox;
    QPushButton* btnGhsSele;
    QLineEdit* keyBox;
    QPushButton* btnSearch1;
    DataGrid* cxGrid1View;
    QPushButton* btn_Add;
    QPushButton* btn_Modi;
    QPushButton* btn_Dele;
    QPushButton* btn_Check;
    QPushButton* btn_ChaKan;
    QPushButton* btn_Prin;
    QPushButton* btn_Export;
    QPushButton* btn_Exit;
    QMenu* PopupMenu1;
    QAction* N_Add;
    QAction* N_Modi;
    QAction* N_Dele;
    QAction* N_Check;

private:
    bool currentChecked() const;
    QString currentNumber() const;

    const RegistrationKind& kind_;
};

class TF_Yskdj : public RegistrationListForm {
    Q_OBJECT
public:
    TF_Yskdj();
};
class TF_Yfkdj : public RegistrationListForm {
    Q_OBJECT
public:
    TF_Yfkdj();
};
class TF_Ysksk : public RegistrationListForm {
    Q_OBJECT
public:
    TF_Ysksk();
};
class TF_Yfkfk : public RegistrationListForm {
    Q_OBJECT
public:
    TF_Yfkfk();
};

extern TF_Yskdj* F_Yskdj;
extern TF_Yfkdj* F_Yfkdj;
extern TF_Ysksk* F_Ysksk;
extern TF_Yfkfk* F_Yfkfk;
