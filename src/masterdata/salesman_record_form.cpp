/*
 * Drives one dialog for dated notes in three tables: the salesman diary and the contact logs of
 * suppliers and customers. Each kind function describes one table, and DatedRecordForm takes its
 * captions, field names and list query from that description, so the SQL branches only on add or
 * modify and on whether the kind has a partner. FormActivate fills the inputs, in modify mode from
 * the current row of the kind's list query, and remembers the row's id. btnSaveClick checks the
 * inputs and writes them in one transaction.
 */
#include "masterdata/salesman_record_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/messages.h"
#include "masterdata/partner_util.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>

TF_Ywyrz_Add* F_Ywyrz_Add = nullptr;
TF_Ywyrz_Modi* F_Ywyrz_Modi = nullptr;
TF_Ghslx_Add* F_Ghslx_Add = nullptr;
TF_Ghslx_Modi* F_Ghslx_Modi = nullptr;
TF_Khlx_Add* F_Khlx_Add = nullptr;
TF_Khlx_Modi* F_Khlx_Modi = nullptr;

namespace {
db::Query& diaryList() {
    return F_DataModule->Q_Ywyrz;
}
db::Query& supplierContacts() {
    return F_DataModule->Q_Ghslx;
}
db::Query& customerContacts() {
    return F_DataModule->Q_Khlx;
}
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
}  // namespace

// Built on the first call and kept until the program ends, which the forms need because they hold
// the kind by reference. The values are positional and must follow the member order of
// DatedRecordKind. The empty partner field marks the diary: no staff combo is built for it and the
// null partner code is never dereferenced.
const DatedRecordKind& SalesmanDiaryKind() {
    static const DatedRecordKind k{QStringLiteral("TF_Ywyrz_Add"),
                                   QStringLiteral("TF_Ywyrz_Modi"),
                                   QStringLiteral("业务员日志"),
                                   QStringLiteral("jxc_ywyrz"),
                                   QStringLiteral("rz_rq"),
                                   QStringLiteral("rz_note"),
                                   QString(),
                                   nullptr,
                                   QStringLiteral("日志日期："),
                                   QStringLiteral("日志内容"),
                                   QStringLiteral("日志内容必须填写！"),
                                   &diaryList};
    return k;
}

// The partner is given as the address of CurGhsSn, so the supplier is read when a new record is
// saved, not when this kind is built.
const DatedRecordKind& SupplierContactKind() {
    static const DatedRecordKind k{QStringLiteral("TF_Ghslx_Add"),
                                   QStringLiteral("TF_Ghslx_Modi"),
                                   QStringLiteral("供货商联系记录"),
                                   QStringLiteral("jxc_ghslx"),
                                   QStringLiteral("lx_rq"),
                                   QStringLiteral("lx_note"),
                                   QStringLiteral("ghs_sn"),
                                   &CurGhsSn,
                                   QStringLiteral("联系时间："),
                                   QStringLiteral("联系内容"),
                                   QStringLiteral("联系内容必须填写！"),
                                   &supplierContacts};
    return k;
}

// Has the same date and text field names as the supplier log; the table and the partner column
// kh_sn keep the two apart in the SQL.
const DatedRecordKind& CustomerContactKind() {
    static const DatedRecordKind k{QStringLiteral("TF_Khlx_Add"),
                                   QStringLiteral("TF_Khlx_Modi"),
                                   QStringLiteral("客户联系记录"),
                                   QStringLiteral("jxc_khlx"),
                                   QStringLiteral("lx_rq"),
                                   QStringLiteral("lx_note"),
                                   QStringLiteral("kh_sn"),
                                   &CurKhSn,
                                   QStringLiteral("联系时间："),
                                   QStringLiteral("联系内容"),
                                   QStringLiteral("联系内容必须填写！"),
                                   &customerContacts};
    return k;
}

DatedRecordForm::DatedRecordForm(const DatedRecordKind& kind, bool modify)
    : FormBase(modify ? kind.modiClass : kind.addClass, kind.caption), kind_(kind), modify_(modify) {
    auto* grid = new QGridLayout(this);
    int row = 0;
    // For the diary staff_ stays null, and the other methods test that pointer before they touch
    // the combo.
    if (!kind.partnerField.isEmpty()) {
        staff_ = new CodedCombo(this);
        staff_->setObjectName(QStringLiteral("comUser"));
        AddRow(grid, row++, QStringLiteral("联系人："), staff_);
    }
    date_ = new QDateEdit(this);
    date_->setObjectName(QStringLiteral("trq"));
    date_->setDisplayFormat(kDateFormat);
    date_->setCalendarPopup(true);
    AddRow(grid, row++, kind.dateLabel, date_);
    grid->addWidget(new QLabel(kind.textLabel, this), row++, 0, 1, 2);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("tnote"));
    grid->addWidget(text_, row++, 0, 1, 2);
    grid->addLayout(DialogButtons(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"),
                                  [this] { btnSaveClick(); }),
                    row, 0, 1, 2);
    resize(420, 320);
}

// Resets the inputs before looking at the list, so a modify dialog without a current row shows
// today's date, an empty text and id_ 0, with which btnSaveClick writes nothing.
void DatedRecordForm::FormActivate() {
    if (staff_) {
        // Offers only staff who are not disabled and have a name; u_sn is the code behind each
        // name.
        FillCodedComboWhere(staff_, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QString(),
                            QStringLiteral("where u_jy=0 and u_name<>''"), QStringLiteral("id"),
                            QStringLiteral("u_sn"));
        staff_->setCurrentIndex(staff_->count() > 0 ? 0 : -1);
    }
    date_->setDate(Today());
    text_->clear();
    id_ = 0;
    storedStaff_.clear();
    db::Query& q = kind_.list();
    if (modify_ && q.Active() && !q.IsEmpty()) {
        id_ = q.FieldByName(QStringLiteral("id")).AsLargeInt();
        // Only the date part counts: "2024-03-05 14:20:00" is cut to "2024-03-05". A value that
        // does not parse leaves today's date in place.
        const QDate d = QDate::fromString(q.FieldByName(kind_.dateField).AsString().left(10), kDateFormat);
        if (d.isValid()) date_->setDate(d);
        text_->setPlainText(q.FieldByName(kind_.textField).AsString());
        if (staff_) {
            // The code is kept apart from the combo because findText gives -1 for a member who is
            // no longer offered. The combo then shows no choice, and saving falls back to this
            // code.
            storedStaff_ = q.FieldByName(QStringLiteral("u_sn")).AsString();
            staff_->setCurrentIndex(staff_->findText(q.FieldByName(QStringLiteral("u_name")).AsString()));
        }
    }
    text_->setFocus();
}

void DatedRecordForm::btnSaveClick() {
    // Trimming comes first, so a text of blanks and line breaks alone is refused as empty.
    const QString text = SafeNoteText(text_->toPlainText().trimmed());
    if (text.isEmpty()) {
        MsgInfo(kind_.msgEmpty);
        return;
    }
    // An id of 0 means the dialog found no row to modify; it stays open and nothing is written.
    if (modify_ && id_ == 0) return;
    // A contact record names who made the contact: the chosen staff member, or the one it
    // already had when the list no longer offers him.
    QString staff = storedStaff_;
    if (staff_ && staff_->currentIndex() >= 0) staff = staff_->CurrentCode();
    if (staff_ && staff.isEmpty()) {
        MsgInfo(QStringLiteral("联系人必须选择！"));
        return;
    }
    // The same format is used to store, display and parse the date, so a saved value reads back
    // unchanged.
    const QString date = date_->date().toString(kDateFormat);
    db::Database& d = Db();
    db::Transaction tx(d);
    if (!modify_) {
        // The field names come from the kind's constants and are put into the statement text,
        // while the values are bound. A diary entry belongs to the salesman in SelectedKey at the
        // moment of saving.
        if (kind_.partnerField.isEmpty())
            d.exec(QStringLiteral("insert into %1 (%2,%3,u_sn) values (?,?,?)")
                       .arg(kind_.table, kind_.dateField, kind_.textField),
                   {date, text, SelectedKey});
        else
            d.exec(QStringLiteral("insert into %1 (%2,%3,u_sn,%4) values (?,?,?,?)")
                       .arg(kind_.table, kind_.dateField, kind_.textField, kind_.partnerField),
                   {date, text, staff, *kind_.partnerCode});
    } else if (kind_.partnerField.isEmpty()) {
        // u_sn is left out, so a corrected diary entry stays with its salesman even if SelectedKey
        // has changed since.
        d.exec(QStringLiteral("update %1 set %2=?,%3=? where id=?")
                   .arg(kind_.table, kind_.dateField, kind_.textField),
               {date, text, id_});
    } else {
        // The staff member may change here, but the partner column is not written: the record
        // stays with its supplier or customer.
        d.exec(QStringLiteral("update %1 set %2=?,%3=?,u_sn=? where id=?")
                   .arg(kind_.table, kind_.dateField, kind_.textField),
               {date, text, staff, id_});
    }
    tx.commit();
    accept();
}
