#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

#include <functional>

class BackupProgress;
class QCheckBox;
class QFrame;
class QLayout;
class QLineEdit;
class QPushButton;

// What the two backup windows share: the backup folder with its chooser, backup on exit,
// the progress bar, the explanation panel and the backup made now.
class BackupFormBase : public FormBase {
    Q_OBJECT
public:
    BackupFormBase(const QString& name, const QString& caption, QWidget* parent = nullptr);

    void btnBackClick();
    void Image1Click();
    void btnCloseClick();
    // Esc hides the explanation panel when it is shown, else closes the window.
    void KeyEsc() override;

    QLineEdit* tPath;
    QPushButton* btnBack;
    QCheckBox* chkExit;
    BackupProgress* pbBackup;
    QPushButton* Image1;
    QFrame* panelNote;
    QPushButton* btnClose;
    QPushButton* btnOK;
    QPushButton* btnExit;

protected:
    // The trimmed folder; "" after saying that it is missing.
    QString checkedFolder();
    // The folder as the settings keep it: "" when it is longer than they hold.
    static QString storedFolder(const QString& folder);
    // Backs up the open database into the folder and says how it went.
    bool backupNow(const QString& folder);
    // Lays the window out: its own part, the explanation panel, the buttons.
    void placeBody(QLayout* body);
    // Whether jxc_backup holds its row.
    static bool hasSettingsRow();
    // Empties the shared controls and fills them from the stored row, when there is one;
    // `more` reads the window's own fields from that row.
    void loadSettings(const std::function<void(db::Query&)>& more = {});
};
