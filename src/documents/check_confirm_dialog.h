#pragma once

#include "common/ui/form_base.h"

class CodedCombo;
class NumberEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct DocWindowKind;

// The check confirmation of one pending document ("单据审核确认"): the selected row of the
// active document window's pending list, whose paid amount, settlement mode, payment
// account and remark the operator may still change before it is checked and posted. A new
// window for each check, freed after it closes.
class CheckConfirmDialog : public FormBase {
    Q_OBJECT
public:
    CheckConfirmDialog(const QString& name, const DocWindowKind& kind);

    void FormActivate() override;
    // 审核通过(F5): the stocktake guard, then the check of exactly this header with the values
    // of the dialog, the discount booked when settled by the amount paid, and the posting,
    // all in one transaction; the dialog closes.
    void saveCheckedValueTab2();

    QLabel* tdjh;   // 单据编号
    QLabel* trq;    // 开单日期
    QLabel* tuser;  // 经办人
    QLabel* lyfje;
    QLabel* tyfje;   // 应付金额
    QLabel* tghs;    // 供货商
    QLabel* tck;     // 仓库名称
    QLabel* taname;  // 操作员
    QLabel* tsn2;    // 原始单号
    QLabel* lsfje;
    NumberEdit* tsfje;  // 实付金额
    QLabel* lyuan;
    QComboBox* comJsfs;
    QLabel* lyhzh;
    CodedCombo* comYhzh;
    QLineEdit* tnote;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    const DocWindowKind& kind_;
    qint64 headerId_ = 0;
    QString number_;
    QString date_;
};
