#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

namespace db {
struct PartedList;
}
class DataGrid;
class QLineEdit;
class QStackedWidget;

// "条码打印": the label queue, the goods picker that fills it, and the print of one label
// per queued label with the template report/txm.fr3.
class TF_Tmdy : public FormBase {
    Q_OBJECT
public:
    TF_Tmdy();

    void FormActivate() override;
    void FormClose() override;
    void KeyF2() override;

    // "增加(F4)".
    void btnAddClick();
    // F3: one label, the cursor in the number.
    void KeyF3();
    // "修改": the number of the current row.
    void btnModiClick();
    // "删除".
    void btnDeleClick();
    // "打印".
    void btn_PrinClick();
    // "条码设置": the label template in the designer.
    void btnSetClick();
    // A key released in the search box: the picker, filtered.
    void tgsnKeyUp();
    // The button beside the search box.
    void btnSeleClick();
    // A double click in the picker: its goods into the search box.
    void cxGrid2DblClick();

    bool PickerVisible() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showPicker(bool on);
    void openQueue();
    void clearSearch();

    QLineEdit* tgsn_;
    QLineEdit* tsl_;
    QStackedWidget* lists_;
    DataGrid* queueGrid_;
    DataGrid* pickerGrid_;
    db::Query queue_;
    db::Query goods_;
};

// The picker's goods: those with a barcode that are sold, by code.
db::PartedList LabelGoodsList();

extern TF_Tmdy* F_Tmdy;
