#pragma once

#include "finance/money_ledger_form.h"
#include "platform/report/report.h"

class CodedCombo;

// "现金银行": deposits, withdrawals and transfers between accounts, their check, and the
// checked journal of every account with its running balance.
class TF_Xjyh : public MoneyLedgerForm {
    Q_OBJECT
public:
    TF_Xjyh();

    void btn_CheckClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_RukuanClick();
    void btn_ChukClick();
    void btn_YhzzClick();
    void btn_QcjzClick();
    void btn_ChaKanClick();
    void btn_UnChkClick();
    void btn_CxjsClick();

    // Checks every row of the number and recomputes the accounts, then reopens the list.
    void checkDj(const QString& number);
    // Fills the voucher of a journal row and previews it.
    void setPrinPara(qint64 id);
    // The last voucher filled (tests read its variables).
    const report::Report& voucher() const { return voucher_; }

protected:
    QString pendingStatement(const QueryFilter& f) const override;
    QString detailStatement(const QueryFilter& f) const override;
    QString summaryStatement(const QueryFilter& f) const override;
    std::optional<db::PartedList> detailList(const QueryFilter& f) const override;
    void refillFilters() override;
    void checkFocused() override { btn_CheckClick(); }
    void uncheckFocused() override { btn_UnChkClick(); }

private:
    void newEntry(const QString& window);
    QString accountCondition(const CodedCombo* box) const;
    CodedCombo* comYhzh_;
    CodedCombo* comYhzh2_;
    report::Report voucher_;
};

extern TF_Xjyh* F_Xjyh;
