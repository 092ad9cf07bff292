#pragma once

#include "documents/doc_window_kind.h"

#include <QString>
#include <QWidget>

class DataGrid;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

// The names of a partner box's panel and its buttons, as each side's windows call them.
struct PartyBoxNames {
    QString panel;  // "RzPanel_Ghs1"
    QString grid;   // "cxGrid2Ghs"
    QString ok;     // "btnGhsOK"
    QString exit;   // "btnGhsExit"
};

// The partner box of the account windows: a text box whose typing opens the partner panel
// (the active partners of the side's shared list, filtered by name, short code or code), and
// a button that opens it unfiltered. "确定(F5)" or a double click takes the panel's partner:
// the box shows its name and Code() its code. Editing the text drops the partner taken, so a
// typed text never stands for the partner chosen before.
class PartyBox : public QWidget {
    Q_OBJECT
public:
    // boxName names the text box (tkey21, tkey …); the panel goes over the window `host`.
    PartyBox(const DocParty& party, const PartyBoxNames& names, const QString& boxName, QWidget* host,
             QWidget* parent = nullptr);

    QString Code() const { return code_; }
    QString Text() const;
    // Empty box: true with code ""; a partner taken from the panel: true with its code; a typed
    // text that is not one: false. With typed names resolved, a typed text that is exactly the
    // name of one active partner is taken as that partner.
    bool Resolve(QString& code);
    // The same; for a text that is not one, with typed names resolved the panel opens filtered
    // by it, else the operator is told "请选择" + caption + "！" (when `tell`).
    bool Resolve(QString& code, bool tell);
    void SetResolveTypedName(bool on) { resolveTypedName_ = on; }
    // The box shows this partner as taken.
    void SetParty(const QString& code, const QString& name);
    void Clear();

    bool PanelOpen() const;
    void ShowPanel(const QString& filter);
    void HidePanel();
    // 确定(F5): takes the panel's current partner; false when it has none.
    bool TakeCurrent();

    const DocParty& Party() const { return party_; }

    QLineEdit* box;
    QToolButton* button;
    QFrame* panel;
    DataGrid* grid;
    QPushButton* btnOK;
    QPushButton* btnExit;

signals:
    // A partner was taken from the panel.
    void Chosen();

private:
    DocParty party_;
    QWidget* host_;
    QString code_;
    QString name_;
    bool resolveTypedName_ = false;
};
