#pragma once

#include "common/ui/form_base.h"

class CodedCombo;
class QDateEdit;
class QPlainTextEdit;

namespace db {
class Query;
}

// The dated free-text records: the salesman diary and the contact logs of suppliers and
// customers. One dialog, an add and a modify mode per record kind.
struct DatedRecordKind {
    QString addClass, modiClass, caption;
    QString table, dateField, textField;
    QString partnerField;        // empty: the diary, which belongs to the salesman SelectedKey
    const QString* partnerCode;  // CurGhsSn or CurKhSn
    QString dateLabel, textLabel, msgEmpty;
    db::Query& (*list)();
};

const DatedRecordKind& SalesmanDiaryKind();
const DatedRecordKind& SupplierContactKind();
const DatedRecordKind& CustomerContactKind();

class DatedRecordForm : public FormBase {
    Q_OBJECT
public:
    DatedRecordForm(const DatedRecordKind& kind, bool modify);
    void FormActivate() override;
    // "保存(F5)".
    void btnSaveClick();

private:
    const DatedRecordKind& kind_;
    bool modify_;
    qint64 id_ = 0;
    QString storedStaff_;
    QDateEdit* date_;
    QPlainTextEdit* text_;
    CodedCombo* staff_ = nullptr;
};

class TF_Ywyrz_Add : public DatedRecordForm {
    Q_OBJECT
public:
    TF_Ywyrz_Add() : DatedRecordForm(SalesmanDiaryKind(), false) {}
};
class TF_Ywyrz_Modi : public DatedRecordForm {
    Q_OBJECT
public:
    TF_Ywyrz_Modi() : DatedRecordForm(SalesmanDiaryKind(), true) {}
};
class TF_Ghslx_Add : public DatedRecordForm {
    Q_OBJECT
public:
    TF_Ghslx_Add() : DatedRecordForm(SupplierContactKind(), false) {}
};
class TF_Ghslx_Modi : public DatedRecordForm {
    Q_OBJECT
public:
    TF_Ghslx_Modi() : DatedRecordForm(SupplierContactKind(), true) {}
};
class TF_Khlx_Add : public DatedRecordForm {
    Q_OBJECT
public:
    TF_Khlx_Add() : DatedRecordForm(CustomerContactKind(), false) {}
};
class TF_Khlx_Modi : public DatedRecordForm {
    Q_OBJECT
public:
    TF_Khlx_Modi() : DatedRecordForm(CustomerContactKind(), true) {}
};

extern TF_Ywyrz_Add* F_Ywyrz_Add;
extern TF_Ywyrz_Modi* F_Ywyrz_Modi;
extern TF_Ghslx_Add* F_Ghslx_Add;
extern TF_Ghslx_Modi* F_Ghslx_Modi;
extern TF_Khlx_Add* F_Khlx_Add;
extern TF_Khlx_Modi* F_Khlx_Modi;
