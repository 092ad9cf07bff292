#pragma once

#include <QString>
#include <QWidget>

class DataGrid;
class DocHost;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
struct DocWindowKind;
struct RightRef;

namespace db {
class Query;
}

// updateCheckShdjYfje: recomputes the due and paid amounts of the selected pending header
// (the current row of the pending list) from its lines, in one transaction, then reopens the
// list on that header. Due leaves out the discount line; paid is the sum of every line, except
// that a document settled on account keeps its paid amount while paid amounts start at zero
// (the kind's paid parameter). The line editor and the picker reach it through
// DocHost::UpdatePendingAmounts.
void updateCheckShdjYfje(const DocWindowKind& kind, db::Query& pendingHeaders);

// The pending tab of a document window: the saved documents of every operator that wait to be
// checked, with the lines of the selected one. There they are corrected (lines added, changed,
// deleted; the date changed), deleted, viewed, printed, exported and checked, one through the
// kind's check confirmation or all at once. It works on the window's pending list and lines
// (DocHost) and reads everything kind-specific from the kind.
class PendingTab : public QWidget {
    Q_OBJECT
public:
    PendingTab(DocHost& host, const DocWindowKind& kind, QWidget* parent = nullptr);

    // What the window's activation applies here: rights, columns shown by rights and
    // settings, amount and quantity formats, the partner panel closed.
    void applyRightsAndColumns();
    // The keys while the tab is shown: F5 and Esc act on the open partner panel, F2 queries.
    // True when the key was taken.
    bool handleKey(int key);
    bool partnerPanelOpen() const;

    // ---- handlers
    void btnSearch2Click();  // 查询(F2)
    void setShspList();      // the selected document's lines and the line buttons
    void updateCheckShdjYfje();
    void btn_ChaKanClick();   // 查看单据
    void btn_DeleClick();     // 删除单据
    void btn_CheckClick();    // 审核全部
    void btnRChkClick();      // 单据审核(&W)
    void btn_DateClick();     // 修改 / 更改日期(&Z)
    void btnCkHtClick();      // 查看合同
    void btn_PrinClick();     // 打印: the list report
    void btn_ExportClick();   // 导出
    void btnAddClick();       // 新增商品
    void btnZpClick();        // 添加赠品 (kinds with gifts)
    void btnTab2ModiClick();  // 修改商品
    void btnDeleClick();      // 删除商品
    // Partner panel.
    void tGhsNameChange();
    void btnSearchGhsClick();
    void btnGhsOK2Click();
    void chkGhsAllClick();
    void btnGhsExit2Click();

    // ---- controls (objectName = the name)
    QLineEdit* tGhsName;
    QToolButton* btnSearchGhs;
    QComboBox* comSort;
    QLineEdit* tchkKey;
    QPushButton* btnSearch2;
    QPushButton* btn_ChaKan;
    QPushButton* btn_Dele;
    QPushButton* btn_Check;
    QPushButton* btn_Date;
    QPushButton* btnCkHt;
    QPushButton* btn_Prin;
    QPushButton* btn_Export;
    QPushButton* btn_Exit;
    DataGrid* cxGrid2;  // pending list (Q_Shdj)
    QLabel* ghsname;
    DataGrid* cxGrid3;  // its lines (Q_Shsp)
    QPushButton* btnAdd;
    QPushButton* btnZp;  // 添加赠品, shown for kinds with gifts
    QPushButton* btnTab2Modi;
    QPushButton* btnDele;
    // Right-click menus.
    QMenu* PopupMenu2;
    QAction* N_Check;
    QAction* N_ChaKan;
    QAction* N_Dele;
    QAction* N_Date;
    QAction* N_Export;
    QAction* N_Prin;
    QMenu* PopupMenu3;
    QAction* N_Add;
    QAction* N_Modi;
    QAction* N_DeleLine;
    // Partner panel.
    QFrame* RzPanel_Ghs2;
    DataGrid* ghsGrid2;
    QCheckBox* chkGhsAll;
    QPushButton* btnGhsOK2;
    QPushButton* btnGhsExit2;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void addLinesWith(const QString& pickerClass);
    // The editor of the selected line: the gift editor for a gift line.
    QString lineEditorClass(db::Query& lines) const;
    void buildList();
    void buildLines();
    void buildPartnerPanel();
    void showPartnerPanel(bool show);
    void placePartnerPanel();
    void ghsFilter(const QString& text);
    void reopenHeaders(qint64 keepId);
    void reopenLines(qint64 keepLineId);
    void showListMenu(const QPoint& pos);
    void showLinesMenu(const QPoint& pos);
    void applyLineButtons(bool hasRows);
    bool hasRows() const;
    qint64 currentHeaderId() const;
    QString currentText(const QString& column) const;
    bool allowed(const RightRef& right) const;
    // The kind of the selected document (one window may list several kinds).
    const DocWindowKind& rowKind() const;
    // What the kind releases once no pending document of the number is left (the caller's
    // transaction).
    void releaseDeleted(const QString& number);
    QString allPartiesText() const;
    QString currentPartiesText() const;

    DocHost& host_;
    const DocWindowKind& kind_;
    bool searching_ = false;
};
