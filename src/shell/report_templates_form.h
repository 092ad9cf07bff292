#pragma once

#include "common/ui/form_base.h"
#include "platform/report/report.h"

#include <QString>
#include <vector>

class QPushButton;

// "报表设计": one button per report template the system prints with; each opens that
// template of the report folder in the designer, whose save writes the file back.
class TF_Bbsj : public FormBase {
    Q_OBJECT
public:
    explicit TF_Bbsj(QWidget* parent = nullptr);

    struct TemplateButton {
        QString fileName;  // "spxs.fr3"
        QString caption;   // "销售单"
    };
    // In the order the window shows them: rows from the top, each from the left.
    static const std::vector<TemplateButton>& Templates();
    // The button of a template: "btn" and the file's name, capitalised ("btnSpxs2").
    static QString ButtonName(const QString& fileName);

    // What every button does: loads report/<fileName> (a missing file gives an empty
    // report) and opens the designer on it with the print data set's fields.
    void OpenTemplate(const QString& fileName);

    report::Report frxReport1;
    std::vector<QPushButton*> buttons;
};

extern TF_Bbsj* F_Bbsj;
