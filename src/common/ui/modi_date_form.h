#pragma once

#include "common/ui/form_base.h"

#include <QDate>
#include <QString>

class QDateEdit;
class QLabel;
class QPushButton;

// "修改开单日期" of a pending stock document or customer loan: shows the number and date,
// proposes the next free number of the chosen day for the number's kind and hands back
// FormParam9 "1" when saved. It changes no row; the caller renames the document.
class TF_ModiDate : public FormBase {
    Q_OBJECT
public:
    TF_ModiDate();

    // The caller's document, before the dialog is shown.
    void SetDocument(const QString& number, const QDate& date);
    QString Number() const;
    QDate Date() const;

    void FormActivate() override;
    void dateCgChange();
    void btnSaveClick();
    void btnExitClick();
    void KeyF5() override { btnSaveClick(); }

    QLabel* gldjh;
    QDateEdit* dateCg;
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    QString startDate_;
    QString startNumber_;
};

extern TF_ModiDate* F_ModiDate;

// The line table whose numbers of a day the dialog looks at for a number's prefix ("" for
// a prefix it does not know).
QString ModiDateLineTable(const QString& number);

// Gives a pending document the number and date chosen in the dialog, in one transaction:
// a number another operator's lines already hold is replaced by a fresh one of that day;
// the header (number and date column) and every line of the old number follow. Returns the
// number the document has now.
QString RenamePendingDocument(const QString& headerTable, const QString& dateColumn, const QString& lineTable,
                              const QString& oldNumber, const QString& newNumber, const QDate& newDate);
