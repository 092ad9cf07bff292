#pragma once

#include "common/ui/form_base.h"

#include <QFrame>

class DataGrid;
class QDateEdit;
class QHBoxLayout;
class QToolButton;
class QLineEdit;
class QPushButton;
struct PartySide;

// The party box of the money windows with its picker panel: typing filters the panel's list
// of parties, the small button beside the box shows it whole, 确定 takes the row into the
// box and the side's current party (CurKhSn / CurGhsSn).
class PartyPicker : public QFrame {
    Q_OBJECT
public:
    // The box and the button are made here for the caller's layout; the panel is this frame.
    PartyPicker(const PartySide& side, QWidget* owner, const QString& panelName, const QString& gridName,
                const QString& boxName, const QString& okName, const QString& exitName);

    QLineEdit* Box() const { return box_; }
    QPushButton* Button() const { return button_; }
    DataGrid* Grid() const { return grid_; }
    // The party last taken from the panel ("" after Reset); the window's own copy of the
    // shared current party, which other windows may change meanwhile.
    QString Code() const { return code_; }
    // Hidden panel, empty box; the side's party list opened again.
    void Reset();
    void boxKeyUp();
    void buttonClick();
    void okClick();
    void exitClick();

signals:
    void Picked();

private:
    const PartySide& side_;
    QLineEdit* box_;
    QPushButton* button_;
    DataGrid* grid_;
    QString code_;
};

// A money window with a party picker panel: while the panel shows, F5 takes its row and Esc
// hides it; otherwise F2 queries and Esc closes the window.
class PartyPickerForm : public FormBase {
    Q_OBJECT
public:
    using FormBase::FormBase;

    void KeyF5() override;
    void KeyEsc() override;
    void KeyF2() override;
    virtual void btnSearch1Click() = 0;

    PartyPicker* picker = nullptr;
    QDateEdit* tdate11 = nullptr;
    QDateEdit* tdate12 = nullptr;
    QToolButton* btnMenu1 = nullptr;

protected:
    // The head of the top row: the period with its menu button, then the party's caption.
    void addPeriodAndRole(QHBoxLayout* row, const QString& periodCaption, const QString& role);
};
