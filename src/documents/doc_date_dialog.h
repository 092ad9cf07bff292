#pragma once

#include "common/ui/form_base.h"

#include <QString>

class CodedCombo;
class DocHost;
class NumberEdit;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
struct DocWindowKind;

// "修改开单日期": the header of the pending document selected on the active document window's
// pending tab (DocHost::PendingHeaders). Its date, and with a new day a number of that day
// that the lines follow; its partner, warehouse and handler; where the kind has them, its
// invoice, freight and packing fee, and its contract follows the number. Kinds that take
// stock out keep their goods in stock in the warehouse chosen. Amounts, status and lines
// stay; nothing is logged. The header is changed by its id, in one transaction.
class DocDateDialog : public FormBase {
    Q_OBJECT
public:
    explicit DocDateDialog(const QString& name);

    void FormActivate() override;
    // A date of another day shows a number of that day; the document's own day its own number.
    void dateCgChange();
    // 保存(F5).
    void btnOKClick();

    QLabel* jsn;
    QDateEdit* dateCg;
    CodedCombo* comCk;
    QLabel* lghs;
    CodedCombo* comGhs;
    CodedCombo* comUser;
    QLabel* lfpno;
    QLineEdit* tfpno;
    QLabel* lfpje;
    NumberEdit* tfpje;
    QLabel* lyf;
    NumberEdit* tyf;
    QLabel* lbzf;
    NumberEdit* tbzf;
    QCheckBox* chkYf;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    // The kind of the pending document numbered so on the host's pending tab; nullptr when
    // the dialog does not serve it. The host's kind by default.
    virtual const DocWindowKind* KindFor(DocHost& host, const QString& number) const;

private:
    // A number of the day that no document and no unsaved line holds.
    QString freshNumber(const QString& date) const;
    bool numberHeld(const QString& number) const;
    void setDate(const QDate& date);

    DocHost* host_ = nullptr;
    const DocWindowKind* kind_ = nullptr;
    QLabel* lck_;
    qint64 headerId_ = 0;
    QString previousNumber_;
    QString previousDate_;
    QString warehouse_;
    QString contract_;
    QString party_;
    QString operator_;
};
