#pragma once

#include "common/ui/form_base.h"
#include "documents/doc_window_kind.h"

#include <functional>

class CodedCombo;
class DataGrid;
class GoodsClassTree;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

// "高级查询" of a query of checked documents: a period, a partner (typed, or picked from the
// partner list that drops down under the box), a warehouse, an operator and a goods class in
// one go. It searches nothing itself: "查询(F5)" leaves RunMode "1" and the chosen class code
// in SelectedKey, and the caller reads the boxes. The purchase query and the sales query
// each have one, told apart by what they name here.
struct AdvancedSearchSetup {
    QString className;                     // "TF_Xsth_Search"
    QString partyLabel;                    // "客户名称："
    QString partyBoxName;                  // "tkh"
    QString classPanelName;                // "RzPanel_GClass"
    QString classTreeName;                 // "DBTreeView"
    QString classOKName;                   // "btnOk2"
    QString classExitName;                 // "btnExit2"
    QString exitName;                      // "btnCancel"
    std::function<FormBase*()> partyList;  // the drop-down partner list (its window, kept)
    // The period starts on the first day of the month before this one (else a month back).
    bool periodFromPreviousMonth = false;
};

class AdvancedSearchDialog : public FormBase {
    Q_OBJECT
public:
    explicit AdvancedSearchDialog(const AdvancedSearchSetup& setup);

    void FormActivate() override;
    void FormClose() override;

    // The button beside the partner box: the partner list.
    void btnGhsClick();
    // A click in the class box: the class panel.
    void ShowClassPanel();
    // "确定" in the class panel, a double click on a class.
    void btnClassOKClick();
    void btnClassExitClick();
    // "查询(F5)".
    void btnOKClick();

    QDateEdit* tdate1;
    QDateEdit* tdate2;
    QLineEdit* partyBox;
    QToolButton* btnGhs;
    CodedCombo* comCk;
    CodedCombo* comAdmin;
    QLineEdit* tsplb;
    QPushButton* btnOK;
    QPushButton* btnExit;
    QFrame* classPanel;
    GoodsClassTree* classTree;
    QPushButton* btnClassOK;
    QPushButton* btnClassExit;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    AdvancedSearchSetup setup_;
};

// The partner list that drops down under the advanced search's partner box: the active
// partners (only those of the operator's warehouses where partners are bound), filtered as
// typed; the chosen partner's name goes into the box.
class PartyListPopup : public FormBase {
    Q_OBJECT
public:
    // box: the partner box of the search that is open, or null.
    PartyListPopup(const QString& className, const DocParty& party, const QString& gridName,
                   std::function<QLineEdit*()> box);

    void FormActivate() override;

    void tkeyChange();
    // "确定(F5)", a double click: the partner's name into the box.
    void btnOKClick();
    // "修改(F9)": the partner of the current row.
    void btnModiClick();

    QLineEdit* tkey;
    DataGrid* cxGrid;
    QPushButton* btnOK;
    QPushButton* btnModi;
    QPushButton* btnExit;

private:
    DocParty party_;
    std::function<QLineEdit*()> box_;
};
