#pragma once

#include "common/ui/form_base.h"

#include <QPointer>

class DataGrid;
class NumberEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace db {
class Query;
}

// A till window that lists lines of its own under its head: the grid (cxGrid) over the
// window's query, the buttons 删除(F3), 数量(F4), 确定(F5) and 退出(Esc), and the quantity
// panel raised over the grid. The gifts given with a sale and the return are of this kind.
class TillLineListForm : public FormBase {
    Q_OBJECT
public:
    virtual void btnDelClick() = 0;
    virtual void btnSlClick() = 0;
    virtual void btnSaveSlClick() = 0;
    virtual void btnSaveClick() = 0;

    DataGrid* cxGrid = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnSl = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;
    // The quantity panel: the line's name, its old quantity and the new one (txsl);
    // btnExitSl hides it.
    QFrame* RzPanel_Sl = nullptr;
    QLabel* lblYsl = nullptr;
    NumberEdit* txsl = nullptr;
    QPushButton* btnSaveSl = nullptr;
    QPushButton* btnExitSl = nullptr;

protected:
    using FormBase::FormBase;

    // A code field of the head: up to 32 characters, in the stored form of names.
    QLineEdit* newCodeField(const QString& name);
    // The grid over the query, below the head; the window adds its columns.
    DataGrid* addLineGrid(QVBoxLayout* root, db::Query* query);
    // The buttons and the hidden quantity panel, connected to the window's handlers; returns
    // the panel's name label.
    QLabel* addLineButtons(QVBoxLayout* root, const QString& nameLabel, const QString& nameCaption, int decimals,
                           const QString& saveCaption, const QString& exitCaption);
    // F3 deletes, F4 opens the quantity panel.
    void keyPressEvent(QKeyEvent* e) override;
    // Up and Down choose the line from any control of the window, as in the till window; the
    // focus comes back from the quantity panel to where it was.
    bool eventFilter(QObject* watched, QEvent* e) override;
    // The control that had the focus, or the given one, gets it again (after a question).
    void focusBack(QWidget* w);

    // The panel over the current line (nothing without one), with its name and quantity,
    // centred a third down the window, the new quantity selected for typing over.
    void openQtyPanel(const QString& nameField, const QString& qtyField);
    bool qtyPanelOpen() const;
    // After the panel's quantity was stored: the lines again, the line kept current.
    void qtyPanelSaved();
    virtual void openLines() = 0;

    qint64 panelLine_ = 0;

private:
    QLabel* qtyPanelName_ = nullptr;
    QPointer<QWidget> beforePanel_;  // where the focus was when the panel opened
};
