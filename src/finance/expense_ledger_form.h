#pragma once

#include "finance/money_ledger_form.h"
#include "platform/report/report.h"

class CodedCombo;

// "费用及收入": expenses and other income, their check into the cash and bank journal,
// and their statistics by type and department.
class TF_Fyjsr : public MoneyLedgerForm {
    Q_OBJECT
public:
    TF_Fyjsr();

    void btn_ZjfyClick();
    void btn_ZjsrClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_CheckClick();
    void btnRChkClick();
    void btn_ChaKanClick();
    void btn_ChaKan2Click();
    void btn_UnChkClick();

    void checkDj(const QString& number);
    // Fills the voucher of an item (the callers preview it).
    bool setPrinPara(qint64 id);
    report::Report& voucher() { return voucher_; }

protected:
    QString pendingStatement(const QueryFilter& f) const override;
    QString detailStatement(const QueryFilter& f) const override;
    QString summaryStatement(const QueryFilter& f) const override;
    void refillFilters() override;
    void checkFocused() override { btnRChkClick(); }
    void uncheckFocused() override { btn_UnChkClick(); }

private:
    void newItem(const QString& window);
    void afterDialog();
    void previewVoucher(qint64 id);
    QString conditions(const QueryFilter& f, const CodedCombo* type, const CodedCombo* dept) const;
    CodedCombo* comFylx_;
    CodedCombo* comDept_;
    CodedCombo* comFylx2_;
    CodedCombo* comDept2_;
    report::Report voucher_;
};

extern TF_Fyjsr* F_Fyjsr;
