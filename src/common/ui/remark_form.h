#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

#include <QPointer>

class DataGrid;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The remark dialog of the document windows: preset remarks (jxc_djbz, kept with the
// editor TF_Djbz_Add) and the latest remarks typed on purchase receipts; the chosen text
// replaces the caller's remark field.
class TF_Djbz : public FormBase {
    Q_OBJECT
public:
    TF_Djbz();

    void FormActivate() override;
    void FormClose() override;

    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnOKClick();

    db::Query Q_Djbz;
    db::Query Q_DjbzLs;
    QTabWidget* pcDjbz;
    DataGrid* gridDjbz;
    DataGrid* gridDjbzLs;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnOK;
    QPushButton* btnExit;

    // The caller's remark field (set by ShowRemarkDialog).
    QPointer<QLineEdit> target;

private:
    void openEditor(const QString& flag);
};

extern TF_Djbz* F_Djbz;

// Opens the remark dialog for a document window: tag as the caller's CallerTag ("jh",
// "th", "cgrk", "cgd", "xs", "xsth", "spdd", "spck"), tnote its remark field.
void ShowRemarkDialog(const QString& callerTag, QLineEdit* tnote);
