/*
 * Leads an import through two work tables, jxc_importchk for the column mapping and jxc_importdata
 * for the preview. btnOpenClick reads the workbook and maps its columns, btnNext3Click reads it
 * again and stages the rows, and btnImportClick runs the import and shows the result. A tick or
 * field choice is written to its table first and the query is then reopened, so the grids show
 * what is stored. sheet_ and previewRows_ carry the data from staging to import and must stem from
 * the same reading.
 */
#include "masterdata/import_wizard_form.h"

#include "common/data_module.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

// The queries and text_ are initialised before the body runs, as the page builders use them. The
// preview goes in right after the mapping, and the class relies on finding it at mappingPage_ + 1.
ImportWizardForm::ImportWizardForm(const QString& name, const QString& caption, std::unique_ptr<ImportTarget> target,
                                   const ImportWizardText& text)
    : FormBase(name, caption),
      target_(std::move(target)),
      text_(text),
      mapping_(&Db(), QStringLiteral("Q_Importchk")),
      preview_(&Db(), QStringLiteral("Q_ImportData")),
      catalogue_(&Db(), QStringLiteral("Q_Import")) {
    pages_ = new QStackedWidget(this);
    pages_->addWidget(buildMappingPage());
    pages_->addWidget(buildPreviewPage());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    resize(620, 460);
}

ImportWizardForm::~ImportWizardForm() = default;

QPushButton* ImportWizardForm::FootButton(QWidget* page, const QString& name, const QString& caption) {
    auto* b = NewButton(page, name, caption);
    // The caption decides: a button reading 取消 closes the form without a connect by the caller.
    if (caption == QStringLiteral("取消")) connect(b, &QPushButton::clicked, this, &QWidget::close);
    return b;
}

QLabel* ImportWizardForm::TemplateLink(QWidget* parent) {
    return TemplateLinkLabel(parent, text_.templateFile);
}

QWidget* ImportWizardForm::buildMappingPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pnlField"));
    auto* v = new QVBoxLayout(page);
    lMapping_ = WizardHeading(page, text_.mappingTitle);
    lMapping_->setObjectName(QStringLiteral("lField"));
    v->addWidget(lMapping_);
    if (!text_.mappingNote.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(text_.mappingNote, page));
        row->addStretch();
        row->addWidget(TemplateLink(page));
        v->addLayout(row);
    }
    mapGrid_ = new DataGrid(page);
    mapGrid_->setObjectName(QStringLiteral("cxGrid"));
    mapGrid_->AddColumn(QStringLiteral("i_sele"), QStringLiteral("选择"), 40);
    mapGrid_->AddColumn(QStringLiteral("i_excelfield"), QStringLiteral("Excel文件的字段"), 220);
    mapGrid_->AddColumn(QStringLiteral("i_fieldname"), QStringLiteral("数据库的字段"), 220);
    mapGrid_->SetQuery(&mapping_);
    connect(mapGrid_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == 0) ToggleMapping(mapGrid_->CurrentRow());
    });
    // Connected before cmbField_ exists, and syncFieldCombo uses it, so nothing between here and
    // its creation may change the current row.
    connect(mapGrid_, &DataGrid::CurrentRowChanged, this, [this] { syncFieldCombo(); });
    v->addWidget(mapGrid_, 1);

    auto* fieldRow = new QHBoxLayout;
    fieldRow->addWidget(new QLabel(QStringLiteral("数据库的字段："), page));
    auto* combo = new CodedCombo(page);
    cmbField_ = combo;
    cmbField_->setObjectName(QStringLiteral("cmbField"));
    cmbField_->setMinimumWidth(200);
    // The signal also comes from changes made in code, so the places that fill or position the
    // combo block it; otherwise a mere display update would be written to jxc_importchk.
    connect(cmbField_, &QComboBox::currentIndexChanged, this, &ImportWizardForm::cmbFieldChange);
    fieldRow->addWidget(cmbField_);
    fieldRow->addStretch();
    if (text_.autoNumber) {
        chkAuto = new QCheckBox(QStringLiteral("自动编号"), page);
        chkAuto->setObjectName(QStringLiteral("chkAuto"));
        chkAuto->setChecked(true);
        fieldRow->addWidget(chkAuto);
    }
    v->addLayout(fieldRow);

    auto* foot = new QHBoxLayout;
    QPushButton* open = FootButton(page, QStringLiteral("btnOpen"), QStringLiteral("打开文件"));
    connect(open, &QPushButton::clicked, this, &ImportWizardForm::btnOpenClick);
    btnPrior3_ = FootButton(page, QStringLiteral("btnPrior3"), QStringLiteral("上一步"));
    connect(btnPrior3_, &QPushButton::clicked, this, [this] { ShowPage(mappingPage_ - 1); });
    btnNext3_ = FootButton(page, QStringLiteral("btnNext3"), QStringLiteral("下一步"));
    connect(btnNext3_, &QPushButton::clicked, this, &ImportWizardForm::btnNext3Click);
    foot->addWidget(open);
    foot->addStretch();
    foot->addWidget(btnPrior3_);
    foot->addWidget(btnNext3_);
    foot->addWidget(FootButton(page, QStringLiteral("btnCancel3"), QStringLiteral("取消")));
    v->addLayout(foot);
    return page;
}

QWidget* ImportWizardForm::buildPreviewPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pnlData"));
    auto* v = new QVBoxLayout(page);
    lPreview_ = WizardHeading(page, QStringLiteral("选择要导入的 ") + text_.subject);
    lPreview_->setObjectName(QStringLiteral("lData"));
    v->addWidget(lPreview_);
    if (!text_.previewNote.isEmpty()) v->addWidget(new QLabel(text_.previewNote, page));
    dataGrid_ = new DataGrid(page);
    dataGrid_->setObjectName(QStringLiteral("cxGrid4"));
    dataGrid_->AddColumn(QStringLiteral("id_sele"), QStringLiteral("选择"), 40);
    dataGrid_->AddColumn(QStringLiteral("id_mark"), QString(), 30);
    dataGrid_->AddColumn(QStringLiteral("id_exceldata"), text_.keyCaption, 260);
    dataGrid_->AddColumn(QStringLiteral("id_status"), QStringLiteral("导入状态"), 220);
    dataGrid_->SetRedRows([this](int row) {
        return preview_.CellText(row, preview_.FieldIndex(QStringLiteral("id_image"))) == QLatin1String("3");
    });
    dataGrid_->SetQuery(&preview_);
    connect(dataGrid_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == 0) TogglePreview(dataGrid_->CurrentRow());
    });
    v->addWidget(dataGrid_, 1);

    auto* boxes = new QHBoxLayout;
    chkAll = new QCheckBox(QStringLiteral("全选"), page);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    chkAll->setChecked(true);
    // Connected after setChecked, so that chkAllClick does not run during construction, when
    // btnImport_ is not yet created.
    connect(chkAll, &QCheckBox::toggled, this, &ImportWizardForm::chkAllClick);
    boxes->addWidget(chkAll);
    if (!text_.uniqueNameCaption.isEmpty()) {
        chkName = new QCheckBox(text_.uniqueNameCaption, page);
        chkName->setObjectName(QStringLiteral("chkName"));
        boxes->addWidget(chkName);
    }
    boxes->addStretch();
    v->addLayout(boxes);

    auto* foot = new QHBoxLayout;
    QPushButton* prior = FootButton(page, QStringLiteral("btnPrior4"), QStringLiteral("上一步"));
    connect(prior, &QPushButton::clicked, this, [this] { ShowPage(mappingPage_); });
    btnImport_ = FootButton(page, QStringLiteral("btnImport"), QStringLiteral("导入"));
    connect(btnImport_, &QPushButton::clicked, this, &ImportWizardForm::btnImportClick);
    foot->addStretch();
    foot->addWidget(prior);
    foot->addWidget(btnImport_);
    foot->addWidget(FootButton(page, QStringLiteral("btnCancel4"), QStringLiteral("取消")));
    v->addLayout(foot);
    return page;
}

// Inserting at mappingPage_ pushes the mapping and the preview back by one. The first call returns
// 0 and leaves them at 1 and 2; a second returns 1 and leaves them at 2 and 3, so pages show in
// the order they were added.
int ImportWizardForm::AddLeadingPage(QWidget* page) {
    pages_->insertWidget(mappingPage_, page);
    return mappingPage_++;
}

// Page changes go through here so that btnPrior3_ is hidden when no page stands before the
// mapping.
void ImportWizardForm::ShowPage(int index) {
    pages_->setCurrentIndex(index);
    btnPrior3_->setVisible(mappingPage_ > 0);
}

void ImportWizardForm::FormActivate() {
    mapping_.Close();
    preview_.Close();
    ShowPage(0);
}

// Closing catalogue_ makes the next btnOpenClick fill the field combo anew. The sheet and its row
// list are dropped together, as they belong to one reading.
void ImportWizardForm::FormClose() {
    mapping_.Close();
    preview_.Close();
    catalogue_.Close();
    sheet_ = ImportSheet();
    previewRows_.clear();
}

void ImportWizardForm::StartMapping() {
    // Opening writes only when a mapping was left: a write waits for the disk, and an empty
    // table has nothing to clear.
    if (Db().scalar(QStringLiteral("select 1 from jxc_importchk limit 1")).isValid())
        Db().exec(QStringLiteral("delete from jxc_importchk"));
    lMapping_->setText(text_.mappingTitle);
    openMapping();
    ShowPage(mappingPage_);
    // The next step needs sheet_.path, so it waits until btnOpenClick has read a workbook.
    btnNext3_->setEnabled(false);
}

void ImportWizardForm::openMapping() {
    // The left join keeps workbook columns that have no field yet, with an empty i_fieldname. The
    // table name belongs in the join condition: in a where clause it would drop just those rows.
    mapping_.Open(QStringLiteral("select a.id,a.i_sele,a.i_image,a.i_excelfield,a.i_fieldid,b.i_fieldname from "
                                 "jxc_importchk a left join jxc_import b on b.i_fieldid=a.i_fieldid and "
                                 "b.i_tablename=%1 order by a.id")
                      .arg(SqlQuote(target_->table)));
    syncFieldCombo();
}

void ImportWizardForm::openPreview() {
    // id_image 2 shows √, 3 shows × and other values leave the mark blank. Ordering by id keeps a
    // row's position through a reopening, which TogglePreview relies on.
    preview_.Open(QStringLiteral("select id,id_sele,id_image,case id_image when 2 then '√' when 3 then '×' else '' "
                                 "end as id_mark,id_exceldata,id_status from jxc_importdata order by id"));
}

void ImportWizardForm::btnOpenClick() {
    const QString path = AskImportWorkbook();
    if (path.isEmpty()) return;
    // Read into a local first, so a failed reading leaves the earlier sheet_ and mapping in place.
    ImportSheet sheet;
    if (!ReadImportSheet(path, &sheet)) {
        MsgInfo(kNotExcelMessage);
        return;
    }
    sheet_ = sheet;
    lMapping_->setText(QStringLiteral("请选择要导入的字段（共") + QString::number(sheet.columns.size()) +
                       QStringLiteral("个字段）"));
    MapImportColumns(sheet.columns, target_->table);
    // The catalogue stays open until FormClose, so a second workbook reuses the combo's items. The
    // blocker is needed because the first item added to an empty combo becomes current, and
    // cmbFieldChange could store that field for a mapping row.
    if (!catalogue_.Active()) {
        catalogue_.Open(QStringLiteral("select * from jxc_import where i_tablename=%1 order by id")
                            .arg(SqlQuote(target_->table)));
        const QSignalBlocker block(cmbField_);
        cmbField_->clear();
        for (int r = 0; r < catalogue_.RecordCount(); ++r)
            AddCodedItem(cmbField_, catalogue_.CellText(r, catalogue_.FieldIndex(QStringLiteral("i_fieldname"))),
                         catalogue_.CellText(r, catalogue_.FieldIndex(QStringLiteral("i_fieldid"))));
    }
    openMapping();
    btnNext3_->setEnabled(true);
}

// Shows the current mapping row in the combo without writing anything back. Without a row the
// combo is cleared and disabled, a field code not in the list gives index -1, and an unticked row
// keeps the combo disabled.
void ImportWizardForm::syncFieldCombo() {
    const QSignalBlocker block(cmbField_);
    const int row = mapGrid_->CurrentRow();
    if (!mapping_.Active() || row < 0) {
        cmbField_->setCurrentIndex(-1);
        cmbField_->setEnabled(false);
        return;
    }
    const bool ticked = mapping_.CellText(row, mapping_.FieldIndex(QStringLiteral("i_sele"))) == QLatin1String("True");
    const QString field = mapping_.CellText(row, mapping_.FieldIndex(QStringLiteral("i_fieldid")));
    int index = -1;
    for (int i = 0; i < cmbField_->count(); ++i)
        if (GetComboCode(cmbField_, i) == field) index = i;
    cmbField_->setCurrentIndex(index);
    cmbField_->setEnabled(ticked);
}

void ImportWizardForm::ToggleMapping(int row) {
    if (!mapping_.Active() || row < 0 || row >= mapping_.RecordCount()) return;
    const bool ticked = mapping_.CellText(row, mapping_.FieldIndex(QStringLiteral("i_sele"))) == QLatin1String("True");
    const QVariant id = mapping_.Cell(row, mapping_.FieldIndex(QStringLiteral("id")));
    // Unticking forgets the field; a ticked row gets its field chosen next.
    if (ticked)
        Db().exec(QStringLiteral("update jxc_importchk set i_sele=0,i_fieldid='' where id=?"), {id});
    else
        Db().exec(QStringLiteral("update jxc_importchk set i_sele=1 where id=?"), {id});
    // The cursor is put back by row number, which holds because the update does not touch the
    // order by a.id.
    openMapping();
    mapGrid_->SetCurrentRow(row);
    syncFieldCombo();
    if (!ticked) cmbField_->setFocus();
}

// An index of -1 means no choice and is ignored. The condition on i_sele in the update keeps an
// unticked row without a field even if a change arrives for it.
void ImportWizardForm::cmbFieldChange(int index) {
    const int row = mapGrid_->CurrentRow();
    if (index < 0 || row < 0 || !mapping_.Active()) return;
    Db().exec(QStringLiteral("update jxc_importchk set i_fieldid=? where id=? and i_sele<>0"),
              {GetComboCode(cmbField_, index), mapping_.Cell(row, mapping_.FieldIndex(QStringLiteral("id")))});
    openMapping();
    mapGrid_->SetCurrentRow(row);
    syncFieldCombo();
}

ImportOptions ImportWizardForm::options() const {
    ImportOptions o;
    // chkAuto and chkName exist just for kinds whose texts ask for them, and a missing box counts
    // as false. FillOptions comes last, so a kind can add its choices or replace those set here.
    o.autoNumber = chkAuto && chkAuto->isChecked();
    o.uniqueName = chkName && chkName->isChecked();
    o.tickAll = chkAll->isChecked();
    FillOptions(o);
    return o;
}

// The file is read again, so changes saved since it was opened are taken in, while the mapping
// stays as chosen. A negative count from staging leaves the wizard on the mapping page.
void ImportWizardForm::btnNext3Click() {
    ImportSheet sheet;
    if (!ReadImportSheet(sheet_.path, &sheet)) {
        MsgInfo(kNotExcelMessage);
        return;
    }
    sheet_ = std::move(sheet);
    const int n = StageImportRows(*target_, sheet_, options(), &previewRows_);
    if (n < 0) {
        MsgInfo(kNotExcelMessage);
        return;
    }
    ShowPage(mappingPage_ + 1);
    lPreview_->setText(QStringLiteral("选择要导入的 ") + text_.subject + QStringLiteral("（共") + QString::number(n) +
                       QStringLiteral("条记录）"));
    openPreview();
    btnImport_->setEnabled(chkAll->isChecked());
}

// Writes the tick to all staged rows, even while the preview is closed; the grid is refreshed just
// when it is open.
void ImportWizardForm::chkAllClick() {
    Db().exec(QStringLiteral("update jxc_importdata set id_sele=?"), {chkAll->isChecked() ? 1 : 0});
    if (preview_.Active()) openPreview();
    btnImport_->setEnabled(chkAll->isChecked());
}

void ImportWizardForm::TogglePreview(int row) {
    if (!preview_.Active() || row < 0 || row >= preview_.RecordCount()) return;
    const bool ticked = preview_.CellText(row, preview_.FieldIndex(QStringLiteral("id_sele"))) == QLatin1String("True");
    Db().exec(QStringLiteral("update jxc_importdata set id_sele=? where id=?"),
              {ticked ? 0 : 1, preview_.Cell(row, preview_.FieldIndex(QStringLiteral("id")))});
    openPreview();
    dataGrid_->SetCurrentRow(row);
}

void ImportWizardForm::btnImportClick() {
    if (GetSqlValue(QStringLiteral("select count(*) from jxc_importdata")).toInt() == 0) {
        MsgInfo(kNoDataMessage);
        return;
    }
    // options() is asked again because the box for unique names sits on the preview page and may
    // have changed since staging. An empty result is reported with the same message as an
    // unreadable workbook, and counts_ keeps its former value.
    const std::optional<ImportCounts> counts = RunImport(*target_, sheet_, previewRows_, options());
    if (!counts) {
        MsgInfo(kNotExcelMessage);
        return;
    }
    counts_ = *counts;
    const int row = dataGrid_->CurrentRow();
    // The preview is reopened before the report, so the new statuses already stand behind the
    // message. AfterImport comes last, since a kind may close the form there.
    openPreview();
    if (row >= 0) dataGrid_->SetCurrentRow(row);
    MsgInfo(ImportReportText(counts_));
    AfterImport();
}
