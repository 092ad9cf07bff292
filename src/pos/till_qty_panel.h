#pragma once

#include <QString>

class NumberEdit;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// The quantity panel a till line list raises over its grid (RzPanel_Sl): the line's name,
// its old quantity and the new one (txsl), with btnSaveSl and btnExitSl, which hides it.
struct TillQtyPanel {
    QFrame* frame = nullptr;
    QLabel* name = nullptr;
    QLabel* oldQty = nullptr;
    NumberEdit* qty = nullptr;
    QPushButton* save = nullptr;
    QPushButton* exit = nullptr;
};

// Builds the panel hidden on the form; the name label is called `nameLabel`.
TillQtyPanel BuildTillQtyPanel(QWidget* form, const QString& nameLabel, const QString& nameCaption,
                               int decimals, const QString& saveCaption, const QString& exitCaption);

// Shows the panel with the line's name and quantity, centred a third down the form, the new
// quantity selected for typing over.
void ShowTillQtyPanel(QWidget* form, const TillQtyPanel& panel, const QString& name, const QString& qty);
