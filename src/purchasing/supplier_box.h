#pragma once

#include <QString>
#include <QWidget>

class DataGrid;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

// The supplier box of the account windows: a text box whose typing opens the supplier panel
// (the active suppliers of Q_Ghsxx, filtered by name, short code or code), and a button that
// opens it unfiltered. "确定(F5)" or a double click takes the panel's supplier: the box shows its
// name and Code() its code. Editing the text drops the supplier taken, so a typed text never
// stands for the supplier chosen before.
class SupplierBox : public QWidget {
    Q_OBJECT
public:
    // boxName names the text box (tkey21, tkey …); the panel goes over the window `host`.
    SupplierBox(const QString& boxName, QWidget* host, QWidget* parent = nullptr);

    QString Code() const { return code_; }
    QString Text() const;
    // Empty box: true with code ""; a supplier taken from the panel: true with its code; a typed
    // text that is not one: false.
    bool Resolve(QString& code) const;
    // The same, telling the operator "请选择供货商！" when `tell` and the text is not one.
    bool Resolve(QString& code, bool tell) const;
    // The box shows this supplier as taken.
    void SetSupplier(const QString& code, const QString& name);
    void Clear();

    bool PanelOpen() const;
    void ShowPanel(const QString& filter);
    void HidePanel();
    // 确定(F5): takes the panel's current supplier; false when it has none.
    bool TakeCurrent();

    QLineEdit* box;
    QToolButton* button;
    QFrame* panel;
    DataGrid* grid;
    QPushButton* btnOK;
    QPushButton* btnExit;

signals:
    // A supplier was taken from the panel.
    void Chosen();

private:
    QWidget* host_;
    QString code_;
    QString name_;
};
