#pragma once

#include "common/ui/form_base.h"
#include "documents/query_page.h"

class CodedCombo;
class NumberEdit;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;

// "固定资产台帐": the register of fixed-asset increases and decreases.
class TF_Gdzc : public FormBase {
    Q_OBJECT
public:
    TF_Gdzc();

    void FormActivate() override;
    void FormClose() override;
    void btnSearch1Click();
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_PrinClick();
    // 显示增加资产, 显示减少资产, 显示所有: 0 all, 1 increases, 2 decreases.
    void showKind(int kind);

    QueryPage* page() const { return page_; }
    db::Query& Q_Gdzc() { return page_->MasterQuery(0); }

private:
    QString statement(const QueryFilter& f) const;
    QueryPage* page_;
    QComboBox* comZC_;
    QMenu* popup_;
};

// "资产信息": adds ("add") or modifies ("modi") one movement of the register.
class TF_Gdzc_Zj : public FormBase {
    Q_OBJECT
public:
    TF_Gdzc_Zj();

    void FormActivate() override;
    void btnOKClick();
    // Leaving the number: the fields of the asset's first row, the amount cleared.
    void tbhExit();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QLineEdit* edit(const QString& name) const;
    QString mode_;
    NumberEdit* tje_;
    CodedCombo* comUser_;
    QDateEdit* dateCg_;
    QLineEdit* tbh_;
};

extern TF_Gdzc* F_Gdzc;
extern TF_Gdzc_Zj* F_Gdzc_Zj;
