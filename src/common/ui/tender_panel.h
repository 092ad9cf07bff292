#pragma once

#include <QWidget>

class NumberEdit;
class QFormLayout;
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
    // The bank card, WeChat and Alipay: the tenders of the panel that are not cash.
    double NonCash() const { return Card() + Wechat() + Alipay(); }

    // A form's own fields join the panel's rows: a row inserted at a position, a caption
    // of the form's own words for a field of the panel.
    void InsertRow(int row, const QString& caption, QWidget* field);
    void AddRow(const QString& caption, QWidget* field);
    void SetCaption(QWidget* field, const QString& caption);
    // Tab and Enter visit the fields top down, as the rows show them; returns the last one.
    QWidget* TabInRowOrder();

    QLabel* lblDue;
    NumberEdit* tXj;
    NumberEdit* tXyk;
    NumberEdit* tWx;
    NumberEdit* tZfb;
    QLabel* lblZl;

private:
    void recompute();
    QFormLayout* form() const;
    double due_ = 0;
    double other_ = 0;
    bool filling_ = false;
};
