#pragma once

#include "common/ui/form_base.h"
#include "platform/db/parted_list.h"
#include "platform/db/query.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

class CodedCombo;
class DataGrid;
class DocHost;
class GoodsClassTree;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;
struct DocWindowKind;

// The goods picker of a document window: the buyer collects goods as staged lines (the
// operator's rows of jxc_tempspxf2, each made by the kind's line editor) and OK copies them
// all at once into the document's line table, under the entry tab's provisional number or
// the pending document selected on the pending tab (DocKind == kind.pendingDocKind).
// The goods come as a flat list or by class, narrowed by a search and by the partner and
// warehouse filters, which read the list again. Kinds with tied lines list
// the open lines of their source kind instead (DocWindowKind::tied), one row per source line.
class GoodsPicker : public FormBase {
    Q_OBJECT
public:
    explicit GoodsPicker(const DocWindowKind& kind);
    ~GoodsPicker() override;

    const DocWindowKind& Kind() const { return kind_; }

    void FormActivate() override;
    bool FormCloseQuery() override;
    void FormClose() override;
    void KeyF5() override { btnOKClick(); }
    void KeyF9() override { btnModiClick(); }

    // ---- the goods lists
    // Reads the visible list again with the filters, the class and the list's sort.
    void LoadGoods();
    void chkGhsClick();
    void chkCkClick();
    void cxPageChange();
    void DBTreeViewClick();
    // The search in the visible list.
    void hcjSx();
    void tkeyChange();
    void tkeyEnter();
    // Whether the search waits for Enter (ParamHcj, where the kind lets it).
    bool searchesOnEnter() const;
    // A double click in a goods list: the automatic pick where the kind allows it and
    // ParamTmzdsc is on, else the line editor.
    void goodsDblClick();

    // ---- commands
    void btnSeleClick();
    void AutoSelect();
    void btnModiClick();
    void btnDelClick();
    void btnRDelAllClick();
    void btnAddClick();
    void btnOKClick();
    // Kinds with tied lines: every open line of the current row's source document into the
    // entry's document ("整单入库", "整单出库"), offered by setZdrk only for an empty entry
    // with nothing staged.
    void btnZdrkClick();
    void setZdrk();

    // The goods list on show (the flat list or the class list).
    DataGrid* VisibleList() const;
    // The warehouse the lists and the staged lines are for.
    QString Warehouse() const { return warehouse_; }
    // The kind's own warehouse box (null where the document's warehouse serves).
    CodedCombo* comCk = nullptr;
    void comCkPropertiesChange();
    // The list's own query (the flat list).
    db::Query Q_GoodsJh;

    // ---- controls
    QLabel* Label5;
    QLineEdit* tkey;
    QCheckBox* chkGhs;
    QCheckBox* chkCk;
    QTabWidget* cxPage;
    QWidget* cxTab1;
    QWidget* cxTab2;
    DataGrid* cxGridView;
    GoodsClassTree* DBTreeView;
    DataGrid* cxGridGoods2View;
    QWidget* pnlSele;
    DataGrid* cxGrid1View;
    QPushButton* btnSele;
    QPushButton* btnZdrk;  // the whole-document command of kinds with tied lines
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QMenu* PopupGoods;
    QAction* btnRSele;
    QMenu* PopupSele;
    QAction* btnRModi;
    QAction* btnRDel;
    QAction* btnRDelAll;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The operator's staged lines (jxc_tempspxf2).
    static db::Query& staged();
    bool onPendingTab() const;
    // The number the staged lines go to: the provisional number or the selected pending
    // document's; "" when there is none.
    QString targetNumber() const;
    // "1" no filter, "2" the warehouse filter (with or without the partner's), "3" the
    // partner filter alone; kept in LoginMode while the window is open.
    QString listMode() const;
    QString goodsSql(DataGrid* list) const;
    // A kind's own list: its statement, and the class filter and order over it as "g".
    struct OwnList {
        QString statement, tail;
        QStringList columns;
        QString rowId;  // the kind's column telling apart the rows of one goods item, when the list has it
        bool hasId() const { return !columns.isEmpty() && columns.first().compare(QLatin1String("id"), Qt::CaseInsensitive) == 0; }
    };
    OwnList ownList(DataGrid* list) const;
    // The order of a kind's own list while no column is sorted: column, descending.
    std::pair<QString, bool> ownOrder(DataGrid* list) const;
    // The list described for its reading in parts (a tied or partner-filtered list: none).
    std::optional<db::PartedList> partedList(DataGrid* list) const;
    void loadList(DataGrid* list);
    void openStaged();
    bool hasStaged() const;
    // Asks about goods already staged or already on the document; false stops.
    bool confirmDuplicate(const QString& goods);
    void openEditor(const QString& mode, const QString& goods);
    // Copies the staged lines into the document and empties them; false when there is no
    // document to copy to.
    bool copyStaged();
    void placeStagedPanel();
    void saleAutoSelect(const QString& goods, double stock);
    // Kinds with tied lines: the current list row's source line taken into the editor, or
    // staged at once with its open rest; false (after the refusal) when it is taken already.
    bool tiedRefused(DataGrid* list, int row);
    void tiedAutoSelect();

    const DocWindowKind& kind_;
    DocHost* host_ = nullptr;
    QString warehouse_;
    QString party_;
    bool enterMark_ = false;
    // The hand-over key at the opening (a split's source goods), which a kind's own list leaves
    // out however often it is read; the line editor clears the global.
    QString handedKey_;
};
