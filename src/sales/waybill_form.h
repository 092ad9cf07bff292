#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

#include <QString>

class CodedCombo;
class DataGrid;
class NumberEdit;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QueryPage;
struct QueryFilter;

// The statements of the waybill list, also read by the benchmarks: the waybills of the period
// (company "-1" for all; key already made safe), and per company and receiving unit.
QString WaybillListSql(const QueryFilter& f, const QString& company);
QString WaybillSummarySql(const QueryFilter& f, const QString& company);

// Prints one stored waybill on its company's form (report/kd<kg_sn>.fr3, else the default
// design): on the printer the operator confirms when `ask`, else on the default printer.
// False when it did not print.
bool PrintWaybill(qint64 id, bool ask, QWidget* parent = nullptr);

// "快递单打印": the waybills of a period, their summary per company and receiving unit, and
// their entry, change, deletion and preview.
class TF_Kdddy : public FormBase {
    Q_OBJECT
public:
    enum { ListView = 0, SummaryView = 1 };

    TF_Kdddy();
    void FormActivate() override;
    void FormClose() override;

    void btnSearchClick();
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnChaKanClick();
    void btnDesignClick();

    QueryPage* Page() const { return page_; }
    CodedCombo* comKdgs;

private:
    QueryPage* page_;
};

extern TF_Kdddy* F_Kdddy;

// "快递单信息设置": one waybill, entered new (DialogMode "kdddy_add", FormParam6 the sale it
// belongs to) or changed (DialogMode "kdddy_modi", SelectedKey its id), saved and printed.
class TF_Kdddy_Sele : public FormBase {
    Q_OBJECT
public:
    TF_Kdddy_Sele();
    void FormActivate() override;
    void KeyF5() override;
    void KeyEsc() override;

    // 保存(F5): true when the waybill was stored; its id in SavedId().
    bool btnSaveClick();
    // 打印: saves, then prints the row just saved.
    void btnPrintClick();
    // The receiver taken from the earlier receivers, or from a customer.
    void btnReceiverOKClick();
    void btnCustomerOKClick();

    qint64 SavedId() const { return savedId_; }

    CodedCombo* comKdgs;
    QLineEdit* kd_dh;
    QDateEdit* kd_rq;
    NumberEdit* kd_zl;
    NumberEdit* kd_je;
    QLineEdit* kd_jjr;
    QLineEdit* kd_src;
    QLineEdit* kd_dwmc;
    QPlainTextEdit* kd_address;
    QLineEdit* kd_tele;
    QLineEdit* kd_mobile;
    QLineEdit* kd_zip;
    QLineEdit* kd_sjr;
    QLineEdit* kd_dest;
    QLineEdit* kd_dwmc2;
    QPlainTextEdit* kd_address2;
    QLineEdit* kd_tele2;
    QLineEdit* kd_mobile2;
    QLineEdit* kd_zip2;
    QPlainTextEdit* kd_note;
    QCheckBox* chkPrintSetup;  // 显示打印设置
    QFrame* RzPanelGhs;
    DataGrid* cxGridKdView;
    QFrame* RzPanelKh;
    QLineEdit* tkey;
    DataGrid* cxGridKhView;

private:
    void fillFrom(db::Query& row);
    void fillCompanies();
    // The fields as stored: trimmed and made safe.
    QString field(QLineEdit* e) const;
    QString field(QPlainTextEdit* e) const;

    db::Query Q_Khsj;  // the earlier receivers
    db::Query Q_Zmhz;  // the active customers
    qint64 savedId_ = 0;
    bool filling_ = false;
    bool printing_ = false;
};

extern TF_Kdddy_Sele* F_Kdddy_Sele;
