#pragma once

#include "common/ui/form_base.h"

#include <QString>
#include <vector>

class QPushButton;
class QToolButton;

// "系统维护": the buttons that open the administration and maintenance windows, each
// after its own test (none, the administrator role only, or a right of group qtcz).
class TF_Xtwh : public FormBase {
    Q_OBJECT
public:
    explicit TF_Xtwh(QWidget* parent = nullptr);

    struct HubButton {
        QString name;     // "btnBackup"
        QString caption;  // "备份/恢复数据"
        enum Test { None, AdminOnly, Right } test;
        int right;          // position in qtcz, for Test::Right
        QString refusal;    // "备份/恢复数据库！"
        QString className;  // the window it opens, by its registered class name
        bool shown;         // false: part of the design but never shown
    };
    static const std::vector<HubButton>& Buttons();

    void FormActivate() override;
    // What every button does: the test, then the window.
    void OpenWindow(const HubButton& button);
    // The branch button's two items (administrator only).
    void OpenBranchWindow(const QString& className);

    std::vector<QPushButton*> buttons;
    QToolButton* btnFdgl;  // "分店管理", never shown
};

extern TF_Xtwh* F_Xtwh;

// The refusals of the administration: right p of group qtcz, else "您没有权限进行" + the
// refusal text; the administrator role, else "只有系统管理员才能使用此功能！".
bool CheckQtczRight(int position, const QString& refusal);
bool CheckAdminRole();
