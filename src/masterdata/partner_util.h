#pragma once

#include <QString>

#include <functional>
#include <vector>

class FormBase;
class QAbstractButton;
class QBoxLayout;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace db {
class Query;
}

// Small helpers the master-data windows share.

// Reopens a list query with its own statement (when it is open) and puts the cursor on
// the row whose field has the value, so that the grids over it show a change at once.
void ReopenAt(db::Query& q, const QString& field = {}, const QString& value = {});

// A window of the program that is open (or kept) under this class name, whoever made
// it; nullptr when there is none. Used to hand a choice back to a caller of another folder.
QWidget* FindForm(const QString& className);

// The trimmed text of a line edit.
QString Trimmed(const QLineEdit* edit);

// A button with its given name and caption.
QAbstractButton* MakeButton(QWidget* parent, const QString& name, const QString& caption);
// The foot of a dialog: the button that saves or confirms (clicked by F5 too) and
// "btnExit", which closes it.
QHBoxLayout* DialogButtons(FormBase* form, const QString& okName, const QString& okCaption,
                           std::function<void()> ok,
                           const QString& exitCaption = QStringLiteral("退出(Esc)"));
// Buttons with their given names and captions added to a row, each running its action.
struct ButtonAction {
    const char* name;
    const char* caption;  // UTF-8
    std::function<void()> action;
};
void AddButtons(QWidget* parent, QBoxLayout* row, const std::vector<ButtonAction>& buttons);
// A date box with its given name, "yyyy-MM-dd", with the calendar.
QDateEdit* MakeDateEdit(QWidget* parent, const QString& name);
// A line edit with its given name and typed length (0: no limit).
QLineEdit* MakeEdit(QWidget* parent, const QString& name, int maxLength = 0);
// Puts a caption and an editor on a row of a two-column form grid; returns the label.
QLabel* AddRow(QGridLayout* grid, int row, const QString& caption, QWidget* editor);
