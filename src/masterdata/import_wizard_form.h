#pragma once

#include "common/ui/form_base.h"
#include "common/ui/two_step_import_form.h"
#include "masterdata/import_engine.h"
#include "platform/db/query.h"

#include <memory>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

// The words of one import wizard.
struct ImportWizardText {
    QString templateFile;       // in 模板文件/: "商品信息模板.xlsx"
    QString subject;            // "商品资料": "选择要导入的 商品资料（共…条记录）"
    QString keyCaption;         // the preview's key column: "商品编号"
    QString mappingTitle;       // "第二步：请选择要导入的字段"
    QString mappingNote;        // beside the template link on a first panel; empty: no link there
    QString previewNote;        // "说明：不能导入重复的供货商名称"
    QString uniqueNameCaption;  // "商品名称不允许重复"; empty: no such box
    bool autoNumber = false;    // the box "自动编号"
};

// The import wizard every Excel import of a master table shares: the panels before the
// mapping that a kind adds (the goods class, the member level), the mapping of the workbook's
// columns to the table's fields, the preview with a tick per row, the import with a status
// per row and the count report.
class ImportWizardForm : public FormBase {
    Q_OBJECT
public:
    ImportWizardForm(const QString& name, const QString& caption, std::unique_ptr<ImportTarget> target,
                     const ImportWizardText& text);
    ~ImportWizardForm() override;

    void FormActivate() override;
    void FormClose() override;

    // "打开文件": the workbook and its mapping.
    void btnOpenClick();
    // "下一步" of the mapping: the preview.
    void btnNext3Click();
    // "全选".
    void chkAllClick();
    // "导入".
    void btnImportClick();
    // A click on the tick of a mapping row or of a preview row (rows of the queries).
    void ToggleMapping(int row);
    void TogglePreview(int row);
    // The field chosen for the current mapping row.
    void cmbFieldChange(int index);

    const ImportCounts& LastCounts() const { return counts_; }
    const ImportSheet& Sheet() const { return sheet_; }

protected:
    // A panel of the kind, before the mapping; returns its index.
    int AddLeadingPage(QWidget* page);
    void ShowPage(int index);
    int MappingPage() const { return mappingPage_; }
    // What the kind's panels chose (class, level).
    virtual void FillOptions(ImportOptions&) const {}
    // After the report: the kind's list is reopened (or the form closes).
    virtual void AfterImport() {}
    // Shows the mapping panel anew: an empty mapping, "下一步" disabled.
    void StartMapping();
    // The button of a panel's foot.
    QPushButton* FootButton(QWidget* page, const QString& name, const QString& caption);
    // The link that opens the kind's template workbook.
    QLabel* TemplateLink(QWidget* parent);

    ImportTarget& target() { return *target_; }
    QCheckBox* chkAuto = nullptr;
    QCheckBox* chkAll = nullptr;
    QCheckBox* chkName = nullptr;

private:
    QWidget* buildMappingPage();
    QWidget* buildPreviewPage();
    void openMapping();
    void openPreview();
    void syncFieldCombo();
    ImportOptions options() const;

    std::unique_ptr<ImportTarget> target_;
    ImportWizardText text_;
    QStackedWidget* pages_;
    int mappingPage_ = 0;
    QLabel* lMapping_;
    QLabel* lPreview_;
    DataGrid* mapGrid_;
    DataGrid* dataGrid_;
    QComboBox* cmbField_;
    QPushButton* btnPrior3_;
    QPushButton* btnNext3_;
    QPushButton* btnImport_;
    db::Query mapping_;
    db::Query preview_;
    db::Query catalogue_;
    ImportSheet sheet_;
    std::vector<int> previewRows_;
    ImportCounts counts_;
};
