#pragma once

#include "common/ui/form_base.h"
#include "platform/db/parted_list.h"

#include <QDate>

class CodedCombo;
class QLabel;
class QTabWidget;
class QTimeEdit;
class StatPage;

// The back office's views of what the tills wrote (jxc_posxsd, jxc_posxssp): the journal, the
// members' spending, the cashiers' takings and the goods sold. Held sales are listed by the
// journal only: they are not takings.

// "POS销售流水账": the till documents with their tenders, and the till lines, each page with
// its own period.
class TF_Posxs_Lsz : public FormBase {
    Q_OBJECT
public:
    enum Tab { DocTab = 0, LineTab = 1 };
    TF_Posxs_Lsz();

    void FormActivate() override;
    void FormClose() override;
    // F2 searches the page shown.
    void KeyF2() override;
    // "查看单据", a double click on a row: the till document of the current row of the page shown.
    void btnViewClick();

    StatPage* Page(int tab) const { return pages_[tab]; }
    QTabWidget* Tabs() const { return tabs_; }
    CodedCombo* comSyy;
    CodedCombo* comJbr;

private:
    db::PartedList journalDocs(const struct StatFilter& f) const;

    QTabWidget* tabs_;
    StatPage* pages_[2];
    bool activating_ = false;
};

// "会员消费统计": the members' till documents with their lines, and the ledger rows of those
// documents with gross profit.
class TF_Posxs_Hy : public FormBase {
    Q_OBJECT
public:
    enum View { DocView = 0, GoodsView = 1 };
    TF_Posxs_Hy();

    void FormActivate() override;
    void FormClose() override;

    // "所有单据(&X)" "", "商品销售单(&Y)" "XS", "销售退货单(&Z)" "XT".
    void SetKindFilter(const QString& prefix);
    void btnViewClick();
    StatPage* Page() const { return page_; }
    CodedCombo* comLevel;

private:
    // The level, kind and member key conditions both views share; `level` the level column.
    QString memberConditions(const struct StatFilter& f, const QString& level) const;

    StatPage* page_;
    QString kind_;
};

// "收银员收银统计": the till lines of a period given to the second, and per cashier the amounts
// due and taken with the cashier's documents.
class TF_Posxs_Sytj : public FormBase {
    Q_OBJECT
public:
    enum View { LineView = 0, SummaryView = 1 };
    TF_Posxs_Sytj();

    void FormActivate() override;
    void FormClose() override;
    void btnViewClick();

    StatPage* Page() const { return page_; }
    QTimeEdit* tTime1;
    QTimeEdit* tTime2;
    CodedCombo* comSyy;

private:
    QString bound(bool start) const;
    db::PartedList cashierLines(const struct StatFilter& f) const;
    StatPage* page_;
    bool opened_ = false;
};

// "POS 商品销售统计": quantity and amount per goods item; "查看明细" opens its till lines.
class TF_Posxs_Tj : public FormBase {
    Q_OBJECT
public:
    TF_Posxs_Tj();

    void FormActivate() override;
    void FormClose() override;
    void btnMxClick();

    StatPage* Page() const { return page_; }

private:
    StatPage* page_;
    bool opened_ = false;
};

// "商品销售明细": the till lines of the goods in SelectedKey over the period handed over.
class TF_Posxs_Tjmx : public FormBase {
    Q_OBJECT
public:
    TF_Posxs_Tjmx();

    // The opener's period and goods name, applied at activation.
    void HandOver(const QDate& from, const QDate& to, const QString& goodsName);
    void FormActivate() override;
    void FormClose() override;
    void btnViewClick();

    StatPage* Page() const { return page_; }
    CodedCombo* comSyy;
    QLabel* lblGoods;

private:
    StatPage* page_;
    QString goods_;
    QDate from_, to_;
};

extern TF_Posxs_Lsz* F_Posxs_Lsz;
extern TF_Posxs_Hy* F_Posxs_Hy;
extern TF_Posxs_Sytj* F_Posxs_Sytj;
extern TF_Posxs_Tj* F_Posxs_Tj;
extern TF_Posxs_Tjmx* F_Posxs_Tjmx;
