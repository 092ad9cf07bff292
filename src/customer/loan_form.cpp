/*
 * Builds the loan window, goods picker and line editor by handing the shared LoanKind() record to
 * the generic document bases.
 */
#include "customer/loan_form.h"

#include "common/data_module.h"
#include "customer/loan_kind.h"

TF_Khjhgl* F_Khjhgl = nullptr;
TF_Khjhgl_Add* F_Khjhgl_Add = nullptr;
TF_Khjhgl_Sele* F_Khjhgl_Sele = nullptr;

TF_Khjhgl::TF_Khjhgl() : DocumentForm(LoanKind()) {}

void TF_Khjhgl::AfterHeaderAppended(const QString&, qint64 headerId) {
    // loanPendingSql lists only headers flagged 'jh'; without this update a new loan would be
    // missing there.
    Db().exec(QStringLiteral("update jxc_khjh set jh_flag='jh' where id=?1"), {headerId});
}

TF_Khjhgl_Add::TF_Khjhgl_Add() : GoodsPicker(LoanKind()) {}

TF_Khjhgl_Sele::TF_Khjhgl_Sele() : LineEditor(LoanKind()) {}
