#pragma once

#include "common/ui/form_base.h"

#include <QString>

class DataGrid;
class QLabel;
class QPushButton;
class QStackedWidget;

// The bold heading of an import panel.
QLabel* WizardHeading(QWidget* parent, const QString& text);
// The link "软件提供的Excel模板" that opens a template workbook of 模板文件/; with
// redUnderMouse it is blue and turns red while the mouse is over it.
QLabel* TemplateLinkLabel(QWidget* parent, const QString& templateFile, bool redUnderMouse = false);
// The workbook the operator chooses to import ("打开"); empty when he chooses none.
QString AskImportWorkbook();

// The words of a two-step import.
struct TwoStepImportText {
    QString firstHeading;   // "第一步：准备导入数据"
    QString directions;     // the numbered directions of step 1
    QString templateFile;   // in 模板文件/
    bool linkRedUnderMouse = false;
    QString secondHeading;  // "选择要导入的 商品"
};

// The import that reads a workbook in step 1 ("打开文件(F2)" then "下一步(&N)") and shows
// the checked rows in step 2 with the √/!/× legend ("上一步(&P)", "导入(F5)"); N and P step
// as well. A kind adds the columns and the query of the rows grid, the reading, the opening
// of the rows and the import.
class TwoStepImportForm : public FormBase {
    Q_OBJECT
public:
    void FormActivate() override { btnPriorClick(); }
    void KeyF5() override { btnImportClick(); }
    void KeyF2() override { btnOpenClick(); }

    // "打开文件(F2)".
    virtual void btnOpenClick() = 0;
    // "下一步(&N)": the checked rows, once a workbook was read.
    void btnNextClick();
    // "上一步(&P)": step 1, and a workbook must be read again.
    virtual void btnPriorClick();
    // "导入(F5)".
    virtual void btnImportClick() = 0;

protected:
    TwoStepImportForm(const QString& name, const QString& caption, const TwoStepImportText& text);

    // The rows of step 2, coloured by their mark ("mark": √, ! or ×).
    DataGrid* RowsGrid() const { return grid_; }
    // Opens the rows that step 2 shows.
    virtual void OpenRows() = 0;
    // A workbook was read: "下一步" goes on.
    void WorkbookRead();

private:
    QStackedWidget* pages_;
    QPushButton* btnNext_;
    DataGrid* grid_;
};
