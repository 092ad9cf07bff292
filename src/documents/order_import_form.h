#pragma once

#include "common/ui/form_base.h"
#include "documents/query_page.h"

#include <QSize>

#include <array>

class QCheckBox;
struct DocWindowKind;

// The lines' list of an order import: the goods' columns, with the captions of the model and
// colour columns ("产品规格", "批准文号") and the colour's width, then the order kind's line
// columns and, where shown, its remark.
struct OrderImportLines {
    QString gridName;   // "cxGrid4"
    QString queryName;  // "Q_Cgsp3"
    // The column shown beside the order's number over the lines: "ck_name".
    QString captionField;
    QString modelCaption;
    QString colourCaption;
    int colourWidth = 80;
    bool remark = false;
};

// What an order import dialog of a kind is made of; the rest is the family's and the order
// kind's: its caption names the list, its lines, date, open mark and partner make the
// statement, the lines' columns and the key's caption ("供货商/单据号："), its header columns
// fill the entry's boxes. The dialog's caption is "导入" and the order kind's.
struct OrderImportSetup {
    QueryPageOptions options;
    // The orders' list: objectName, query, columns and count column.
    QueryGrid orders;
    OrderImportLines lines;
    // The buttons' names and the exit's caption: "btnOK", "btnExit", "退出(Esc)".
    std::array<QString, 3> buttons;
    QSize size;
    // The checked orders ("... where ... and a.j_status=1 ", the header aliased "a") and their
    // order (" order by a.id desc").
    QString selectFrom, orderBy;
    // The order number goes to the entry's external number box.
    bool orderIsExternal = false;
    // The insert that copies the order's lines into the entry kind's lines; ?1 the entry
    // number, ?2 the operator, ?3 the order. received: what the line has received (or issued)
    // at once.
    std::function<QString(const DocWindowKind& entry, const QString& received)> linesInsert;
};

// A checked order (by default one not yet imported) copied into the document being entered:
// its lines replace the operator's own entry lines, its header values fill the entry's boxes.
// The entry's save marks the order imported.
class OrderImportForm : public FormBase {
    Q_OBJECT
public:
    OrderImportForm(const QString& className, const DocWindowKind& orderKind, OrderImportSetup setup);

    void FormActivate() override;
    void FormClose() override;

    QueryPage* Page() const { return page_; }
    QCheckBox* chkImported() const { return chkImported_; }

protected:
    void searchOrders();
    void importOrder();

private:
    QueryView orderView() const;
    QString statement() const;

    const DocWindowKind& orderKind_;
    OrderImportSetup setup_;
    QueryPage* page_;
    QCheckBox* chkImported_;
};
