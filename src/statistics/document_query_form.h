#pragma once

#include "common/ui/form_base.h"

namespace db {
struct UnitedList;
}

class QPushButton;
class StatPage;

// "单据查询": every checked stock-moving document of ten kinds in a period, kind by kind (each
// by date and number), the lines of the current one under it, and its print again.
class TF_Djcx : public FormBase {
    Q_OBJECT
public:
    TF_Djcx();

    void FormActivate() override;
    // F2: the query of the page shown.
    void KeyF2() override;
    void FormClose() override;

    void btnSearch3Click();
    // "查看单据", a double click: the document's preview (a till sale: its receipt).
    void btnViewClick();

    StatPage* Page() const { return page_; }
    QPushButton* btnView;
    QPushButton* btnExit;

private:
    StatPage* page_;
};

extern TF_Djcx* F_Djcx;

// The statement of the document list: the ten kinds' checked documents of the period whose
// number, note (or partner number) contains the key.
QString DocumentQueryStatement(const struct StatFilter& f);
// The same list, read in portions.
db::UnitedList DocumentQueryList(const struct StatFilter& f);
// The statement of a document's lines by its prefix; "" for an unknown prefix.
QString DocumentLinesStatement(const QString& number);
