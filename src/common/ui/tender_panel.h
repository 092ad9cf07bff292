#pragma once

#include <QWidget>

class NumberEdit;
class QLabel;

// The tenders of a payment: cash, bank card, WeChat and Alipay against a due amount, with
// the change worked out as they are typed (to two decimals). The member charge window and
// the till's payment use it.
class TenderPanel : public QWidget {
    Q_OBJECT
public:
    explicit TenderPanel(QWidget* parent = nullptr);

    // Shows the due amount and puts it into the cash field; the other tenders go to 0.
    void Start(double due);
    double Due() const { return due_; }
    double Cash() const;
    double Card() const;
    double Wechat() const;
    double Alipay() const;
    // cash + card + WeChat + Alipay (+ the other tenders) - due, rounded to two decimals.
    double Change() const;
    // Tenders a form keeps in fields of its own (the till's rounding-off, stored value and
    // voucher), counted in the change; the change is shown again.
    void SetOtherTenders(double amount);
    void FocusCash();

    QLabel* lblDue;
    NumberEdit* tXj;
    NumberEdit* tXyk;
    NumberEdit* tWx;
    NumberEdit* tZfb;
    QLabel* lblZl;

private:
    void recompute();
    double due_ = 0;
    double other_ = 0;
    bool filling_ = false;
};
