#pragma once

#include <QWidget>

class DataGrid;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace db {
class Query;
}

// A customer or supplier field with its drop panel: typing shows the panel filtered to the
// partners whose name, short code or code holds the text; OK, F5 or a double click takes the
// partner (code kept here and in the hand-over global), Esc or 退出 hides the panel.
class PartnerPanelBox : public QWidget {
    Q_OBJECT
public:
    // suppliers: jxc_ghsxx (CurGhsSn), else jxc_khxx (CurKhSn); names are the controls'.
    PartnerPanelBox(bool suppliers, const QString& editName, QWidget* parent);

    // The active partners listed again; the field, the code and the panel cleared.
    void Reset();
    bool PanelShown() const;
    void ShowPanel();
    void HidePanel();
    // Takes the panel's current row; false when the list shows none.
    bool TakeCurrent();

    QString Code() const { return code_; }
    QString PickedName() const { return pickedName_; }
    QString Text() const;
    void SetText(const QString& text);

    QLineEdit* edit;
    QToolButton* button;
    QWidget* panel;
    DataGrid* grid;
    QPushButton* btnOK;
    QPushButton* btnExit;

signals:
    void Taken();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void filter();
    bool suppliers_;
    QString code_;
    QString pickedName_;
    db::Query* list_;
};
