/*
 * Provides the report designer's window: a tree of bands and objects, a tree of insertable data
 * fields, the design page with a preview tab, and a panel for the properties of the selection.
 * Edits go into the template tpl_, either through the panel's controls and storeProperties or
 * directly from the DesignView, which works on the same template. select is the common way to
 * change the selection and brings page, tree and panel into line. While loading_ is set, signals
 * caused by filling controls are ignored. Edits end in changed, and save passes the template to
 * the report and stores it.
 */
#include "platform/report/designer_window.h"

#include "platform/db/query.h"
#include "platform/report/preview_window.h"
#include "platform/report/renderer.h"
#include "platform/report/report.h"
#include "platform/report/ui_hooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace report {

namespace {

// Data roles of the tree items: band and object index in the structure tree, and the text to
// insert in the field tree.
enum { kRoleBand = Qt::UserRole, kRoleObject, kRoleReference };

// Builds a millimetre field. Two decimals and a minimum of 0 also apply to values set by code, so
// a loaded value is rounded and limited the same way as a typed one.
QDoubleSpinBox* mmBox(QWidget* parent, const char* name, double max = 2000) {
    auto* b = new QDoubleSpinBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setRange(0, max);
    b->setDecimals(2);
    b->setSingleStep(0.5);
    b->setSuffix(QStringLiteral(" mm"));
    // Room for the longest value with its unit ("2000.00 mm"), whatever the style's padding.
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("2000.00 mm")) + 48);
    return b;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QComboBox* combo(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    return c;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Builds the tree caption from kind, name and the start of the text. Line breaks are folded into
// spaces first, so that a text of several lines stays on one row, and more than 30 characters are
// cut off with an ellipsis. Lines and rectangles show no text.
QString objectCaption(const ReportObject& o) {
    QString s = ObjectKindCaption(o.kind) + QLatin1Char(' ') + o.name;
    if (!o.text.isEmpty() && o.kind != ObjectKind::Line && o.kind != ObjectKind::Rectangle) {
        QString t = o.text.simplified();
        if (t.size() > 30) t = t.left(30) + QStringLiteral("…");
        s += QStringLiteral("：") + t;
    }
    return s;
}

}  // namespace

// The controls have to exist before anything is filled. The trees come next, then select with the
// page chosen loads the first panel.
DesignerWindow::DesignerWindow(Report* report, QWidget* parent)
    : QDialog(parent), report_(report), tpl_(report->Definition()) {
    setObjectName(QStringLiteral("DesignerWindow"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    buildUi();
    fillTree();
    fillFields();
    select({});
    // This call refreshes the view but also sets the modified mark and a star in the title, so
    // both are reset right after it. Otherwise closing an untouched template would ask whether to
    // save.
    changed(false);
    modified_ = false;
    setWindowTitle(QStringLiteral("报表设计 - %1").arg(QFileInfo(report_->FileName()).fileName()));
    // No larger than the screen: 800 rows do not fit a laptop's 768.
    const QSize area = screen() ? screen()->availableGeometry().size() : QSize(1200, 800);
    resize(qMin(1200, area.width()), qMin(800, area.height()));
}

void DesignerWindow::buildUi() {
    auto* top = new QHBoxLayout;
    auto* btnText = button(this, "btnAddText", QStringLiteral("文本"));
    auto* btnLine = button(this, "btnAddLine", QStringLiteral("线条"));
    auto* btnRect = button(this, "btnAddRect", QStringLiteral("矩形"));
    auto* btnPicture = button(this, "btnAddPicture", QStringLiteral("图片"));
    auto* btnBarcode = button(this, "btnAddBarcode", QStringLiteral("条码"));
    comBandKind_ = new QComboBox(this);
    comBandKind_->setObjectName(QStringLiteral("comBandKind"));
    // The kind travels as item data, so the button handler reads it back without depending on the
    // order of the entries.
    for (BandKind k : AllBandKinds()) comBandKind_->addItem(BandKindCaption(k), static_cast<int>(k));
    comBandKind_->setCurrentIndex(comBandKind_->findData(static_cast<int>(BandKind::MasterData)));
    auto* btnBand = button(this, "btnAddBand", QStringLiteral("添加栏"));
    auto* btnDelete = button(this, "btnDelete", QStringLiteral("删除"));
    auto* btnUp = button(this, "btnUp", QStringLiteral("上移"));
    auto* btnDown = button(this, "btnDown", QStringLiteral("下移"));
    auto* btnSave = button(this, "btnSave", QStringLiteral("保存"));
    auto* btnClose = button(this, "btnClose", QStringLiteral("关闭"));
    for (QWidget* w :
         {static_cast<QWidget*>(btnText), static_cast<QWidget*>(btnLine), static_cast<QWidget*>(btnRect),
          static_cast<QWidget*>(btnPicture), static_cast<QWidget*>(btnBarcode)})
        top->addWidget(w);
    top->addSpacing(12);
    top->addWidget(comBandKind_);
    top->addWidget(btnBand);
    top->addSpacing(12);
    top->addWidget(btnDelete);
    top->addWidget(btnUp);
    top->addWidget(btnDown);
    top->addStretch();
    top->addWidget(btnSave);
    top->addWidget(btnClose);

    connect(btnText, &QPushButton::clicked, this, [this] { addObject(ObjectKind::Text); });
    connect(btnLine, &QPushButton::clicked, this, [this] { addObject(ObjectKind::Line); });
    connect(btnRect, &QPushButton::clicked, this, [this] { addObject(ObjectKind::Rectangle); });
    connect(btnPicture, &QPushButton::clicked, this, [this] { addObject(ObjectKind::Picture); });
    connect(btnBarcode, &QPushButton::clicked, this, [this] { addObject(ObjectKind::Barcode); });
    connect(btnBand, &QPushButton::clicked, this,
            [this] { addBand(static_cast<BandKind>(comBandKind_->currentData().toInt())); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(btnUp, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(btnSave, &QPushButton::clicked, this, [this] { save(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });

    // Left: the template's structure and what can be inserted.
    treeBands_ = new QTreeWidget(this);
    treeBands_->setObjectName(QStringLiteral("treeBands"));
    treeBands_->setHeaderLabel(QStringLiteral("报表结构"));
    // Rebuilding the tree also changes its current item; the loading_ check keeps that from being
    // taken for a click and calling select again from within fillTree.
    connect(treeBands_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item || loading_) return;
        select({item->data(0, kRoleBand).toInt(), item->data(0, kRoleObject).toInt()});
    });
    treeFields_ = new QTreeWidget(this);
    treeFields_->setObjectName(QStringLiteral("treeFields"));
    treeFields_->setHeaderLabel(QStringLiteral("数据字段（双击插入）"));
    // Headings such as a data set's name carry no reference, so a double click on them inserts
    // nothing.
    connect(treeFields_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString ref = item->data(0, kRoleReference).toString();
        if (!ref.isEmpty()) insertReference(ref);
    });
    auto* left = new QSplitter(Qt::Vertical, this);
    left->addWidget(treeBands_);
    left->addWidget(treeFields_);
    left->setMinimumWidth(220);

    // Centre: the page to design and the live preview.
    view_ = new DesignView(&tpl_, this);
    // The scroll area is not told to resize its widget: the view determines its own size in
    // relayout, and scroll bars appear when that exceeds the visible part.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("designScroll"));
    scroll->setWidget(view_);
    scroll->setBackgroundRole(QPalette::Dark);
    preview_ = new PreviewWidget(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    tabs_->addTab(scroll, QStringLiteral("设计"));
    tabs_->addTab(preview_, QStringLiteral("预览"));
    // The preview is prepared when its tab is opened, not on each edit made on the design tab. The
    // index 1 used here, in changed and in showPreview depends on the order of the addTab calls.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1) refreshPreview();
    });
    // select passes the selection back to the view, which already holds it and returns early, so
    // the signal does not go round in circles.
    connect(view_, &DesignView::selectionChanged, this, [this](DesignSelection s) { select(s); });
    // After a drag the template already holds the new geometry. The panel is reloaded to show it;
    // otherwise the next edit of any field would write the old position back.
    connect(view_, &DesignView::geometryChanged, this, [this] {
        loadProperties();
        changed(false);
    });

    // Right: properties of the selection.
    props_ = new QStackedWidget(this);
    props_->setObjectName(QStringLiteral("props"));
    props_->addWidget(buildPagePanel());
    props_->addWidget(buildBandPanel());
    props_->addWidget(buildObjectPanel());
    props_->setMinimumWidth(300);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(tabs_);
    split->addWidget(props_);
    // Extra width goes to the middle part, the page, when the window grows.
    split->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);

    // Bound to the view's own focus, so the Delete key in a text field still deletes characters
    // and not the selected object. The save shortcut belongs to the whole window.
    auto* del = new QShortcut(QKeySequence::Delete, view_);
    del->setContext(Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, [this] { deleteSelected(); });
    auto* sav = new QShortcut(QKeySequence::Save, this);
    connect(sav, &QShortcut::activated, this, [this] { save(); });
}

// Builds the panel for the page and the report's variables. Signals are connected after the
// controls are set up, and they all lead to storeProperties, which reads the whole panel.
QWidget* DesignerWindow::buildPagePanel() {
    auto* w = new QWidget(this);
    auto* form = new QFormLayout(w);
    propTitle_ = new QLineEdit(w);
    propTitle_->setObjectName(QStringLiteral("propTitle"));
    propPageWidth_ = mmBox(w, "propPageWidth");
    propPageHeight_ = mmBox(w, "propPageHeight");
    propOrientation_ = combo(w, "propOrientation", {QStringLiteral("纵向"), QStringLiteral("横向")});
    propMarginLeft_ = mmBox(w, "propMarginLeft", 200);
    propMarginTop_ = mmBox(w, "propMarginTop", 200);
    propMarginRight_ = mmBox(w, "propMarginRight", 200);
    propMarginBottom_ = mmBox(w, "propMarginBottom", 200);
    propEndless_ = check(w, "propEndless", QStringLiteral("连续纸（页长随内容）"));
    auto* paper =
        combo(w, "comPaper",
              {QStringLiteral("常用纸张…"), QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("B5"),
               QStringLiteral("241×280 连续纸"), QStringLiteral("80mm 小票"), QStringLiteral("58mm 小票")});
    // The signal activated comes from a choice by the user and not from setCurrentIndex, so going
    // back to the first entry at the end does not start the handler again.
    connect(paper, &QComboBox::activated, this, [this, paper](int i) {
        // One pair of width and height for each entry of the combo box, in the same order. The
        // first pair is a filler for the heading entry, which the check below skips.
        static const double sizes[][2] = {{0, 0},     {210, 297}, {148, 210}, {176, 250},
                                          {241, 280}, {80, 200},  {58, 200}};
        if (i <= 0) return;
        // Setting the spin boxes and the check box triggers their store connection, so the
        // template follows without a separate call. The orientation stays as it is.
        propPageWidth_->setValue(sizes[i][0]);
        propPageHeight_->setValue(sizes[i][1]);
        // The last two entries, the receipt rolls, switch on the endless page; choosing one of the
        // sheets before them switches it off again.
        propEndless_->setChecked(i >= 5);
        paper->setCurrentIndex(0);
    });
    tblVariables_ = new QTableWidget(0, 2, w);
    tblVariables_->setObjectName(QStringLiteral("tblVariables"));
    tblVariables_->setHorizontalHeaderLabels({QStringLiteral("变量名"), QStringLiteral("缺省值（表达式）")});
    tblVariables_->horizontalHeader()->setStretchLastSection(true);
    auto* varButtons = new QHBoxLayout;
    auto* btnAddVar = button(w, "btnAddVariable", QStringLiteral("增加变量"));
    auto* btnDelVar = button(w, "btnDeleteVariable", QStringLiteral("删除变量"));
    varButtons->addWidget(btnAddVar);
    varButtons->addWidget(btnDelVar);
    connect(btnAddVar, &QPushButton::clicked, this, [this] {
        // A new variable starts with '' as its expression, an empty string literal, under a name
        // not yet taken. The list is changed first and the table is then refilled from it.
        tpl_.variables.push_back({tpl_.uniqueName(QStringLiteral("var")), QStringLiteral("''")});
        loadProperties();
        changed(true);
    });
    connect(btnDelVar, &QPushButton::clicked, this, [this] {
        const int r = tblVariables_->currentRow();
        // Without a current row the index is -1. The upper check keeps the erase inside the list
        // should table and template differ in length.
        if (r < 0 || r >= static_cast<int>(tpl_.variables.size())) return;
        tpl_.variables.erase(tpl_.variables.begin() + r);
        loadProperties();
        changed(true);
    });
    // Filling the table with setItem raises this signal too; without the check, loading the first
    // cells would store a half-filled table.
    connect(tblVariables_, &QTableWidget::cellChanged, this, [this] {
        if (!loading_) storeProperties();
    });

    form->addRow(QStringLiteral("报表名称"), propTitle_);
    form->addRow(QStringLiteral("纸张"), paper);
    form->addRow(QStringLiteral("纸宽"), propPageWidth_);
    form->addRow(QStringLiteral("纸高"), propPageHeight_);
    form->addRow(QStringLiteral("方向"), propOrientation_);
    form->addRow(QStringLiteral("左边距"), propMarginLeft_);
    form->addRow(QStringLiteral("上边距"), propMarginTop_);
    form->addRow(QStringLiteral("右边距"), propMarginRight_);
    form->addRow(QStringLiteral("下边距"), propMarginBottom_);
    form->addRow(QString(), propEndless_);
    form->addRow(QStringLiteral("报表变量"), varButtons);
    form->addRow(tblVariables_);

    // Shared by the controls below. Spin boxes, combo boxes and check boxes also signal when code
    // sets them, so the store must be held back while loadProperties runs.
    const auto store = [this] {
        if (!loading_) storeProperties();
    };
    // Unlike textChanged, textEdited is raised by typing and not by setText.
    connect(propTitle_, &QLineEdit::textEdited, this, store);
    for (QDoubleSpinBox* b : {propPageWidth_, propPageHeight_, propMarginLeft_, propMarginTop_,
                              propMarginRight_, propMarginBottom_})
        connect(b, &QDoubleSpinBox::valueChanged, this, store);
    connect(propOrientation_, &QComboBox::currentIndexChanged, this, store);
    connect(propEndless_, &QCheckBox::toggled, this, store);
    return w;
}

// Builds the panel shared by all band kinds. Rows that do not suit the selected kind are hidden by
// loadProperties, which needs the form layout for that, hence the member bandForm_.
QWidget* DesignerWindow::buildBandPanel() {
    auto* w = new QWidget(this);
    bandForm_ = new QFormLayout(w);
    propBandName_ = new QLineEdit(w);
    propBandName_->setObjectName(QStringLiteral("propBandName"));
    propBandHeight_ = mmBox(w, "propBandHeight", 1000);
    propDataSet_ = new QComboBox(w);
    propDataSet_->setObjectName(QStringLiteral("propDataSet"));
    // Editable, so that the name of a data set can be typed even when none is bound to the report;
    // fillFields supplies the known ones.
    propDataSet_->setEditable(true);
    propCondition_ = new QLineEdit(w);
    propCondition_->setObjectName(QStringLiteral("propCondition"));
    propCondition_->setPlaceholderText(QStringLiteral("如 [frxDBDataset1.\"gc_name\"]"));
    propNewPage_ = check(w, "propNewPage", QStringLiteral("每组从新页开始"));
    propColumns_ = new QSpinBox(w);
    propColumns_->setObjectName(QStringLiteral("propColumns"));
    // At least one column: the content width is divided by this number where column lines are
    // drawn.
    propColumns_->setRange(1, 20);
    propColumnGap_ = mmBox(w, "propColumnGap", 100);
    bandForm_->addRow(QStringLiteral("名称"), propBandName_);
    bandForm_->addRow(QStringLiteral("高度"), propBandHeight_);
    bandForm_->addRow(QStringLiteral("数据集"), propDataSet_);
    bandForm_->addRow(QStringLiteral("分组条件"), propCondition_);
    bandForm_->addRow(QString(), propNewPage_);
    bandForm_->addRow(QStringLiteral("横排列数"), propColumns_);
    bandForm_->addRow(QStringLiteral("列间距"), propColumnGap_);
    const auto store = [this] {
        if (!loading_) storeProperties();
    };
    connect(propBandName_, &QLineEdit::textEdited, this, store);
    connect(propBandHeight_, &QDoubleSpinBox::valueChanged, this, store);
    // Follows typed text as well as a choice from the list, which a signal for the index alone
    // would not.
    connect(propDataSet_, &QComboBox::currentTextChanged, this, store);
    connect(propCondition_, &QLineEdit::textEdited, this, store);
    connect(propNewPage_, &QCheckBox::toggled, this, store);
    connect(propColumns_, &QSpinBox::valueChanged, this, store);
    connect(propColumnGap_, &QDoubleSpinBox::valueChanged, this, store);
    return w;
}

// Builds one panel for all object kinds; loadProperties hides the rows that do not apply. Small
// controls that belong together sit in a row widget of their own, so that the whole row can be
// hidden through their parent.
QWidget* DesignerWindow::buildObjectPanel() {
    auto* w = new QWidget(this);
    objectForm_ = new QFormLayout(w);
    propName_ = new QLineEdit(w);
    propName_->setObjectName(QStringLiteral("propName"));
    propText_ = new QPlainTextEdit(w);
    propText_->setObjectName(QStringLiteral("propText"));
    propText_->setMaximumHeight(90);
    propLeft_ = mmBox(w, "propLeft");
    propTop_ = mmBox(w, "propTop");
    propWidth_ = mmBox(w, "propWidth");
    propHeight_ = mmBox(w, "propHeight");
    propFont_ = new QComboBox(w);
    propFont_->setObjectName(QStringLiteral("propFont"));
    // Editable, so that a template may name a font that is not installed on this computer. Three
    // common Chinese fonts are offered first, followed by the installed families.
    propFont_->setEditable(true);
    propFont_->addItems({QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体")});
    propFont_->addItems(QFontDatabase::families());
    propSize_ = new QDoubleSpinBox(w);
    propSize_->setObjectName(QStringLiteral("propSize"));
    propSize_->setRange(4, 96);
    propSize_->setDecimals(1);
    propSize_->setSuffix(QStringLiteral(" 磅"));
    auto* styleRow = new QWidget(w);
    auto* styleLayout = new QHBoxLayout(styleRow);
    styleLayout->setContentsMargins(0, 0, 0, 0);
    propBold_ = check(styleRow, "propBold", QStringLiteral("粗体"));
    propItalic_ = check(styleRow, "propItalic", QStringLiteral("斜体"));
    propUnderline_ = check(styleRow, "propUnderline", QStringLiteral("下划线"));
    styleLayout->addWidget(propBold_);
    styleLayout->addWidget(propItalic_);
    styleLayout->addWidget(propUnderline_);
    // The positions of the entries here, as in the vertical alignment, format and barcode type
    // boxes, are cast to the enumerators and back. Adding or reordering an entry requires the same
    // in the enumeration.
    propHAlign_ =
        combo(w, "propHAlign", {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    propVAlign_ =
        combo(w, "propVAlign", {QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端")});
    auto* wrapRow = new QWidget(w);
    auto* wrapLayout = new QHBoxLayout(wrapRow);
    wrapLayout->setContentsMargins(0, 0, 0, 0);
    propWrap_ = check(wrapRow, "propWrap", QStringLiteral("自动换行"));
    propStretch_ = check(wrapRow, "propStretch", QStringLiteral("自动伸展"));
    wrapLayout->addWidget(propWrap_);
    wrapLayout->addWidget(propStretch_);
    propFormat_ =
        combo(w, "propFormat", {QStringLiteral("无"), QStringLiteral("数字"), QStringLiteral("日期")});
    // The listed patterns are suggestions: the box takes any text, and the empty first entry
    // stands for no pattern.
    propPattern_ = new QComboBox(w);
    propPattern_->setObjectName(QStringLiteral("propPattern"));
    propPattern_->setEditable(true);
    propPattern_->addItems({QString(), QStringLiteral("#,##0.00"), QStringLiteral("0.00"),
                            QStringLiteral("0.0000"), QStringLiteral("0"), QStringLiteral("yyyy-mm-dd"),
                            QStringLiteral("yyyy-mm-dd hh:nn:ss"), QStringLiteral("yyyy年m月d日")});
    auto* frameRow = new QWidget(w);
    auto* frameLayout = new QHBoxLayout(frameRow);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    propFrameLeft_ = check(frameRow, "propFrameLeft", QStringLiteral("左"));
    propFrameTop_ = check(frameRow, "propFrameTop", QStringLiteral("上"));
    propFrameRight_ = check(frameRow, "propFrameRight", QStringLiteral("右"));
    propFrameBottom_ = check(frameRow, "propFrameBottom", QStringLiteral("下"));
    propFrameWidth_ = mmBox(frameRow, "propFrameWidth", 5);
    propFrameWidth_->setSingleStep(0.1);
    for (QWidget* c : {static_cast<QWidget*>(propFrameLeft_), static_cast<QWidget*>(propFrameTop_),
                       static_cast<QWidget*>(propFrameRight_), static_cast<QWidget*>(propFrameBottom_),
                       static_cast<QWidget*>(propFrameWidth_)})
        frameLayout->addWidget(c);
    propLineWidth_ = mmBox(w, "propLineWidth", 5);
    propLineWidth_->setSingleStep(0.1);
    propBarcodeType_ = combo(w, "propBarcodeType",
                             {QStringLiteral("EAN-13"), QStringLiteral("EAN-8"), QStringLiteral("Code 128"),
                              QStringLiteral("QR 二维码")});
    propShowText_ = check(w, "propShowText", QStringLiteral("显示条码文字"));
    propKeepAspect_ = check(w, "propKeepAspect", QStringLiteral("保持图片比例"));
    btnLoadPicture_ = button(w, "btnLoadPicture", QStringLiteral("载入图片…"));
    // Reads the file into the object's own image, so the template then holds the picture data
    // itself. A cancelled dialog or an unreadable file leaves the former picture in place.
    connect(btnLoadPicture_, &QPushButton::clicked, this, [this] {
        if (sel_.object < 0) return;
        const QString file = AskFileName(this, QStringLiteral("载入图片"), QString(),
                                         QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif)"), false);
        if (file.isEmpty()) return;
        QImageReader reader(file);
        const QImage img = reader.read();
        if (img.isNull()) {
            ShowMessage(QStringLiteral("无法读取图片文件：%1").arg(QFileInfo(file).fileName()));
            return;
        }
        tpl_.bands[sel_.band].objects[sel_.object].image = img;
        // The tree caption does not depend on the image, so the tree need not be rebuilt.
        changed(false);
    });

    objectForm_->addRow(QStringLiteral("名称"), propName_);
    objectForm_->addRow(QStringLiteral("文本/表达式"), propText_);
    objectForm_->addRow(QStringLiteral("左"), propLeft_);
    objectForm_->addRow(QStringLiteral("上"), propTop_);
    objectForm_->addRow(QStringLiteral("宽"), propWidth_);
    objectForm_->addRow(QStringLiteral("高"), propHeight_);
    objectForm_->addRow(QStringLiteral("字体"), propFont_);
    objectForm_->addRow(QStringLiteral("字号"), propSize_);
    objectForm_->addRow(QStringLiteral("字形"), styleRow);
    objectForm_->addRow(QStringLiteral("水平对齐"), propHAlign_);
    objectForm_->addRow(QStringLiteral("垂直对齐"), propVAlign_);
    objectForm_->addRow(QString(), wrapRow);
    objectForm_->addRow(QStringLiteral("显示格式"), propFormat_);
    objectForm_->addRow(QStringLiteral("格式串"), propPattern_);
    objectForm_->addRow(QStringLiteral("边框"), frameRow);
    objectForm_->addRow(QStringLiteral("线宽"), propLineWidth_);
    objectForm_->addRow(QStringLiteral("条码类型"), propBarcodeType_);
    objectForm_->addRow(QString(), propShowText_);
    objectForm_->addRow(QString(), propKeepAspect_);
    objectForm_->addRow(QString(), btnLoadPicture_);

    const auto store = [this] {
        if (!loading_) storeProperties();
    };
    connect(propName_, &QLineEdit::textEdited, this, store);
    // A plain text edit offers no signal for typing alone; textChanged also comes from
    // setPlainText and relies on the loading_ check.
    connect(propText_, &QPlainTextEdit::textChanged, this, store);
    for (QDoubleSpinBox* b :
         {propLeft_, propTop_, propWidth_, propHeight_, propSize_, propFrameWidth_, propLineWidth_})
        connect(b, &QDoubleSpinBox::valueChanged, this, store);
    for (QCheckBox* c : {propBold_, propItalic_, propUnderline_, propWrap_, propStretch_, propFrameLeft_,
                         propFrameTop_, propFrameRight_, propFrameBottom_, propShowText_, propKeepAspect_})
        connect(c, &QCheckBox::toggled, this, store);
    for (QComboBox* c : {propHAlign_, propVAlign_, propFormat_, propBarcodeType_})
        connect(c, &QComboBox::currentIndexChanged, this, store);
    connect(propFont_, &QComboBox::currentTextChanged, this, store);
    connect(propPattern_, &QComboBox::currentTextChanged, this, store);
    return w;
}

// Rebuilds the structure tree from the template and marks the item of the current selection. It
// ends with loading_ off, so it must not be called in the middle of another loading step; select
// runs it before loadProperties for that reason.
void DesignerWindow::fillTree() {
    loading_ = true;
    treeBands_->clear();
    auto* page = new QTreeWidgetItem(treeBands_, {QStringLiteral("页面")});
    // The page item holds -1 for both indexes, the same values as an empty DesignSelection, so the
    // tree handler needs no special case.
    page->setData(0, kRoleBand, -1);
    page->setData(0, kRoleObject, -1);
    // The page stays current unless a band or object below matches the selection.
    QTreeWidgetItem* current = page;
    for (int b = 0; b < static_cast<int>(tpl_.bands.size()); ++b) {
        const Band& band = tpl_.bands[b];
        QString caption = BandKindCaption(band.kind) + QLatin1Char(' ') + band.name;
        if (band.kind == BandKind::MasterData && !band.dataSet.isEmpty())
            caption += QStringLiteral("（%1）").arg(band.dataSet);
        auto* bi = new QTreeWidgetItem(treeBands_, {caption});
        bi->setData(0, kRoleBand, b);
        bi->setData(0, kRoleObject, -1);
        if (sel_.band == b && sel_.object < 0) current = bi;
        for (int o = 0; o < static_cast<int>(band.objects.size()); ++o) {
            auto* oi = new QTreeWidgetItem(bi, {objectCaption(band.objects[o])});
            oi->setData(0, kRoleBand, b);
            oi->setData(0, kRoleObject, o);
            if (sel_.band == b && sel_.object == o) current = oi;
        }
    }
    treeBands_->expandAll();
    // Raises currentItemChanged, which is ignored because loading_ is still set.
    treeBands_->setCurrentItem(current);
    loading_ = false;
}

// Lists what can be inserted: fields of bound data sets, fields of data sets declared in the
// template, variables and system variables. Each entry stores its finished reference in brackets.
void DesignerWindow::fillFields() {
    treeFields_->clear();
    QStringList names;
    auto addDataSet = [&](const QString& name, const QStringList& fields) {
        // The first entry of a name wins, whatever its case. Bound data sets are added first, so
        // their live fields take precedence over the declared ones.
        if (names.contains(name, Qt::CaseInsensitive)) return;
        names << name;
        auto* top = new QTreeWidgetItem(treeFields_, {name});
        for (const QString& f : fields) {
            auto* it = new QTreeWidgetItem(top, {f});
            // For the data set frxDBDataset1 and the field gc_name this gives
            // [frxDBDataset1."gc_name"]. Both arguments go in one arg call, so that a percent sign
            // in a name is not taken for a placeholder.
            it->setData(0, kRoleReference, QStringLiteral("[%1.\"%2\"]").arg(name, f));
        }
    };
    for (const BoundDataSet& d : report_->DataSets()) {
        QStringList fields;
        if (d.query)
            for (int i = 0; i < d.query->FieldCount(); ++i) fields << d.query->FieldName(i);
        // A data set without a query, or whose query reports no fields, falls back to the field
        // list kept in the template by an earlier save.
        if (fields.isEmpty())
            for (const DataSetDecl& decl : tpl_.dataSets)
                if (decl.name.compare(d.name, Qt::CaseInsensitive) == 0) fields = decl.fields;
        addDataSet(d.name, fields);
    }
    for (const DataSetDecl& decl : tpl_.dataSets) addDataSet(decl.name, decl.fields);

    auto* vars = new QTreeWidgetItem(treeFields_, {QStringLiteral("变量")});
    QStringList varNames;
    // Variables supplied with the data come first; those of the template are added when no
    // variable of that name is listed yet.
    for (const Variable& v : report_->Data().variables) varNames << v.name;
    for (const Variable& v : tpl_.variables)
        if (!varNames.contains(v.name, Qt::CaseInsensitive)) varNames << v.name;
    for (const QString& v : varNames) {
        auto* it = new QTreeWidgetItem(vars, {v});
        it->setData(0, kRoleReference, QStringLiteral("[%1]").arg(v));
    }
    auto* sys = new QTreeWidgetItem(treeFields_, {QStringLiteral("系统变量")});
    const std::pair<const char*, const char*> system[] = {
        {"Page#", "页码"}, {"TotalPages#", "总页数"}, {"Line#", "行号"}, {"Date", "日期"}, {"Time", "时间"}};
    for (const auto& s : system) {
        auto* it = new QTreeWidgetItem(
            sys, {QStringLiteral("%1  %2").arg(QLatin1String(s.first), QString::fromUtf8(s.second))});
        it->setData(0, kRoleReference, QStringLiteral("[%1]").arg(QLatin1String(s.first)));
    }
    treeFields_->expandAll();
    // The data band offers the known data sets.
    const QString current = propDataSet_->currentText();
    // Clearing and refilling the box changes its text, which would store an empty data set name
    // into a selected band. The former text is put back at the end, and loading_ returns to its
    // previous value instead of simply being switched off.
    const bool was = loading_;
    loading_ = true;
    propDataSet_->clear();
    propDataSet_->addItem(QString());
    propDataSet_->addItems(names);
    propDataSet_->setCurrentText(current);
    loading_ = was;
}

// Brings view, tree and panel to the same selection. Indexes may be out of date after a deletion,
// so they are corrected first: a band that does not exist becomes the page, and an object that
// does not exist becomes its band.
void DesignerWindow::select(const DesignSelection& s) {
    DesignSelection v = s;
    const int nb = static_cast<int>(tpl_.bands.size());
    if (v.band >= nb) v = {};
    if (v.band >= 0 && v.object >= static_cast<int>(tpl_.bands[v.band].objects.size())) v.object = -1;
    sel_ = v;
    view_->setSelection(v);
    // The tree is rebuilt after sel_ is set because it takes its current item from there.
    fillTree();
    loadProperties();
}

// Copies the selected page, band or object into its panel. loading_ has to cover the whole copy:
// otherwise the first changed control would make storeProperties write the remaining controls,
// still showing the previous selection, into the new one. Only the panel in question is filled.
void DesignerWindow::loadProperties() {
    loading_ = true;
    if (sel_.band < 0) {
        props_->setCurrentIndex(0);
        const PageSetup& p = tpl_.page;
        propTitle_->setText(tpl_.title);
        propPageWidth_->setValue(p.width);
        propPageHeight_->setValue(p.height);
        propOrientation_->setCurrentIndex(p.landscape ? 1 : 0);
        propMarginLeft_->setValue(p.marginLeft);
        propMarginTop_->setValue(p.marginTop);
        propMarginRight_->setValue(p.marginRight);
        propMarginBottom_->setValue(p.marginBottom);
        propEndless_->setChecked(p.endless);
        // Rows left over from a longer list are removed here, and each cell gets a new item. The
        // table takes ownership of the items.
        tblVariables_->setRowCount(static_cast<int>(tpl_.variables.size()));
        for (int r = 0; r < static_cast<int>(tpl_.variables.size()); ++r) {
            tblVariables_->setItem(r, 0, new QTableWidgetItem(tpl_.variables[r].name));
            tblVariables_->setItem(r, 1, new QTableWidgetItem(tpl_.variables[r].value));
        }
    } else if (sel_.object < 0) {
        props_->setCurrentIndex(1);
        const Band& b = tpl_.bands[sel_.band];
        propBandName_->setText(b.name);
        propBandHeight_->setValue(b.height);
        propDataSet_->setCurrentText(b.dataSet);
        propCondition_->setText(b.condition);
        propNewPage_->setChecked(b.startNewPage);
        propColumns_->setValue(b.columns);
        propColumnGap_->setValue(b.columnGap);
        // Data set and columns apply to data bands, condition and new page to group headers. The
        // hidden controls are loaded all the same, since storeProperties writes them back as well.
        const bool data = b.kind == BandKind::MasterData;
        bandForm_->setRowVisible(propDataSet_, data);
        bandForm_->setRowVisible(propColumns_, data);
        bandForm_->setRowVisible(propColumnGap_, data);
        bandForm_->setRowVisible(propCondition_, b.kind == BandKind::GroupHeader);
        bandForm_->setRowVisible(propNewPage_, b.kind == BandKind::GroupHeader);
    } else {
        props_->setCurrentIndex(2);
        const ReportObject& o = tpl_.bands[sel_.band].objects[sel_.object];
        propName_->setText(o.name);
        // Setting the text again would move the cursor to the start and drop the undo history, so
        // an unchanged text is left alone, for instance when the panel is reloaded during work on
        // an object.
        if (propText_->toPlainText() != o.text) propText_->setPlainText(o.text);
        propLeft_->setValue(o.left);
        propTop_->setValue(o.top);
        propWidth_->setValue(o.width);
        propHeight_->setValue(o.height);
        propFont_->setCurrentText(o.font.family);
        propSize_->setValue(o.font.size);
        propBold_->setChecked(o.font.bold);
        propItalic_->setChecked(o.font.italic);
        propUnderline_->setChecked(o.font.underline);
        // The number of the enumerator serves as the position in the combo box; storeProperties
        // does the reverse.
        propHAlign_->setCurrentIndex(static_cast<int>(o.hAlign));
        propVAlign_->setCurrentIndex(static_cast<int>(o.vAlign));
        propWrap_->setChecked(o.wordWrap);
        propStretch_->setChecked(o.stretch);
        propFormat_->setCurrentIndex(static_cast<int>(o.format));
        propPattern_->setCurrentText(o.formatPattern);
        propFrameLeft_->setChecked(o.frame.left);
        propFrameTop_->setChecked(o.frame.top);
        propFrameRight_->setChecked(o.frame.right);
        propFrameBottom_->setChecked(o.frame.bottom);
        propFrameWidth_->setValue(o.frame.width);
        propLineWidth_->setValue(o.lineWidth);
        propBarcodeType_->setCurrentIndex(static_cast<int>(o.barcodeType));
        propShowText_->setChecked(o.showText);
        propKeepAspect_->setChecked(o.keepAspect);

        const bool text = o.kind == ObjectKind::Text;
        const bool barcode = o.kind == ObjectKind::Barcode;
        const bool picture = o.kind == ObjectKind::Picture;
        const bool lined = o.kind == ObjectKind::Line || o.kind == ObjectKind::Rectangle;
        objectForm_->setRowVisible(propText_, text || barcode || picture);
        // The same text field holds a picture's file, a barcode's content or a text, so its label
        // follows the object's kind.
        if (auto* label = qobject_cast<QLabel*>(objectForm_->labelForField(propText_)))
            label->setText(picture   ? QStringLiteral("图片文件")
                           : barcode ? QStringLiteral("条码内容")
                                     : QStringLiteral("文本/表达式"));
        for (QWidget* f :
             {static_cast<QWidget*>(propFont_), static_cast<QWidget*>(propSize_), propBold_->parentWidget()})
            objectForm_->setRowVisible(f, text || barcode);
        for (QWidget* f : {static_cast<QWidget*>(propHAlign_), static_cast<QWidget*>(propVAlign_),
                           propWrap_->parentWidget(), static_cast<QWidget*>(propFormat_),
                           static_cast<QWidget*>(propPattern_)})
            objectForm_->setRowVisible(f, text);
        objectForm_->setRowVisible(propFrameLeft_->parentWidget(), !lined);
        objectForm_->setRowVisible(propLineWidth_, lined);
        objectForm_->setRowVisible(propBarcodeType_, barcode);
        objectForm_->setRowVisible(propShowText_, barcode);
        objectForm_->setRowVisible(propKeepAspect_, picture);
        objectForm_->setRowVisible(btnLoadPicture_, picture);
    }
    loading_ = false;
}

// Copies the whole panel of the selection into the template, whichever control has changed. This
// is correct as long as the panel was loaded for the same selection, so callers check loading_
// first and a new selection goes through select.
void DesignerWindow::storeProperties() {
    if (sel_.band < 0) {
        tpl_.title = propTitle_->text();
        PageSetup& p = tpl_.page;
        p.width = propPageWidth_->value();
        p.height = propPageHeight_->value();
        p.landscape = propOrientation_->currentIndex() == 1;
        p.marginLeft = propMarginLeft_->value();
        p.marginTop = propMarginTop_->value();
        p.marginRight = propMarginRight_->value();
        p.marginBottom = propMarginBottom_->value();
        p.endless = propEndless_->isChecked();
        // Limited by both the table and the list, so that neither is read past its end. A cell
        // without an item keeps its former value.
        for (int r = 0; r < tblVariables_->rowCount() && r < static_cast<int>(tpl_.variables.size()); ++r) {
            if (auto* n = tblVariables_->item(r, 0)) tpl_.variables[r].name = n->text().trimmed();
            if (auto* v = tblVariables_->item(r, 1)) tpl_.variables[r].value = v->text();
        }
        // Paper size and margins alter the size of the page and the position of the bands.
        view_->relayout();
        changed(false);
        return;
    }
    if (sel_.object < 0) {
        Band& b = tpl_.bands[sel_.band];
        b.name = propBandName_->text().trimmed();
        b.height = propBandHeight_->value();
        b.dataSet = propDataSet_->currentText().trimmed();
        b.condition = propCondition_->text().trimmed();
        b.startNewPage = propNewPage_->isChecked();
        b.columns = propColumns_->value();
        b.columnGap = propColumnGap_->value();
        view_->relayout();
        // Name and data set of a band appear in its tree caption, so the tree is rebuilt.
        changed(true);
        return;
    }
    ReportObject& o = tpl_.bands[sel_.band].objects[sel_.object];
    o.name = propName_->text().trimmed();
    o.text = propText_->toPlainText();
    o.left = propLeft_->value();
    o.top = propTop_->value();
    o.width = propWidth_->value();
    o.height = propHeight_->value();
    o.font.family = propFont_->currentText().trimmed();
    o.font.size = propSize_->value();
    o.font.bold = propBold_->isChecked();
    o.font.italic = propItalic_->isChecked();
    o.font.underline = propUnderline_->isChecked();
    o.hAlign = static_cast<HAlign>(propHAlign_->currentIndex());
    o.vAlign = static_cast<VAlign>(propVAlign_->currentIndex());
    o.wordWrap = propWrap_->isChecked();
    o.stretch = propStretch_->isChecked();
    o.format = static_cast<FormatKind>(propFormat_->currentIndex());
    o.formatPattern = propPattern_->currentText().trimmed();
    o.frame.left = propFrameLeft_->isChecked();
    o.frame.top = propFrameTop_->isChecked();
    o.frame.right = propFrameRight_->isChecked();
    o.frame.bottom = propFrameBottom_->isChecked();
    o.frame.width = propFrameWidth_->value();
    o.lineWidth = propLineWidth_->value();
    o.barcodeType = static_cast<BarcodeType>(propBarcodeType_->currentIndex());
    o.showText = propShowText_->isChecked();
    o.keepAspect = propKeepAspect_->isChecked();
    // An object reaching below its band makes the band taller.
    Band& band = tpl_.bands[sel_.band];
    // With a top of 6 and a height of 5 in a band of 8 mm, the band becomes 11 mm high. It never
    // shrinks here.
    if (o.top + o.height > band.height) {
        band.height = o.top + o.height;
        view_->relayout();
    }
    // Editing an object leaves the number and order of the items as they are, so changing one
    // caption is enough. It spares a rebuild of the tree on each key press.
    if (QTreeWidgetItem* item = treeBands_->currentItem()) item->setText(0, objectCaption(o));
    changed(false);
}

// Final step of an edit. Pass true when bands, objects or their captions may differ from the tree,
// and false when just values or geometry changed. The view is repainted but not resized, so a
// caller that changes heights calls relayout itself.
void DesignerWindow::changed(bool structure) {
    modified_ = true;
    if (structure) fillTree();
    view_->update();
    // With the design tab in front nothing is prepared; opening the preview tab does that later,
    // so the preview is current when it is looked at.
    if (tabs_->currentIndex() == 1) refreshPreview();
    setWindowTitle(QStringLiteral("报表设计 - %1 *").arg(QFileInfo(report_->FileName()).fileName()));
}

void DesignerWindow::refreshPreview() {
    // The preview receives its own copy of the template. Later edits of tpl_, which may move
    // objects in memory, therefore cannot touch a report that is already prepared.
    preview_->setReport(PrepareReport(std::make_shared<const Template>(tpl_), report_->Data()));
}

void DesignerWindow::showPreview() {
    // Switching the tab triggers refreshPreview through the signal connected in buildUi.
    tabs_->setCurrentIndex(1);
}

// Chooses the band for a new object: the selected one or the one holding the selected object,
// otherwise the first data band, otherwise the first band. Without bands the result is -1, which
// addObject answers with a message.
int DesignerWindow::targetBand() const {
    if (sel_.band >= 0) return sel_.band;
    for (int i = 0; i < static_cast<int>(tpl_.bands.size()); ++i)
        if (tpl_.bands[i].kind == BandKind::MasterData) return i;
    return tpl_.bands.empty() ? -1 : 0;
}

void DesignerWindow::addObject(ObjectKind kind) {
    const int b = targetBand();
    if (b < 0) {
        ShowMessage(QStringLiteral("请先添加一个栏，再在栏中放置对象！"));
        return;
    }
    Band& band = tpl_.bands[b];
    ReportObject o;
    o.kind = kind;
    o.name = tpl_.uniqueName(ObjectNamePrefix(kind));
    // Shifts each new object by 2 mm so that it does not cover the previous one completely,
    // starting again after ten: 3 objects give 6 mm, 10 give 20 and so 0, 11 give 2.
    const double offset = std::fmod(band.objects.size() * 2.0, 20.0);
    o.left = offset;
    o.top = 0;
    // Sizes not set here keep the defaults of ReportObject. A line gets height 0, which makes it
    // horizontal.
    switch (kind) {
        case ObjectKind::Text:
            o.text = QStringLiteral("文本");
            break;
        case ObjectKind::Line:
            o.width = 50;
            o.height = 0;
            break;
        case ObjectKind::Rectangle:
            o.height = 10;
            break;
        case ObjectKind::Picture:
            o.width = 20;
            o.height = 20;
            break;
        case ObjectKind::Barcode:
            o.width = 40;
            o.height = 15;
            o.font.size = 8;
            // A complete EAN-13 with its correct check digit 2, so the new object shows a real
            // symbol at once.
            o.text = QStringLiteral("6901234567892");
            break;
    }
    // Same rule as in storeProperties and in the view's drag: a band is at least as high as the
    // lowest edge of what is put into it.
    band.height = std::max(band.height, o.top + o.height);
    band.objects.push_back(o);
    view_->relayout();
    // The object is appended and thus has the last index. It must be in the list before select is
    // called, because select replaces an index beyond the end by the band.
    select({b, static_cast<int>(band.objects.size()) - 1});
    changed(true);
}

// Adds a band under an unused name and selects it. A data band is tied to the first bound data
// set, or else to the first one declared in the template; with neither, the name stays empty for
// the user to fill in.
void DesignerWindow::addBand(BandKind kind) {
    Band b;
    b.kind = kind;
    b.name = tpl_.uniqueName(BandNamePrefix(kind));
    b.height = kind == BandKind::ReportTitle ? 14 : 8;
    if (kind == BandKind::MasterData) {
        if (!report_->DataSets().empty())
            b.dataSet = report_->DataSets().front().name;
        else if (!tpl_.dataSets.empty())
            b.dataSet = tpl_.dataSets.front().name;
    }
    // The template decides where a band of this kind belongs, so the new one does not simply
    // follow the selected band.
    const int at = tpl_.insertionIndex(kind);
    tpl_.bands.insert(tpl_.bands.begin() + at, b);
    view_->relayout();
    select({at, -1});
    changed(true);
}

// Deletes the selected object at once, but a band only after a question, since its objects go with
// it. The page itself cannot be deleted.
void DesignerWindow::deleteSelected() {
    if (sel_.band < 0) return;
    if (sel_.object >= 0) {
        auto& objects = tpl_.bands[sel_.band].objects;
        objects.erase(objects.begin() + sel_.object);
        // The erased object's index would now point to its successor or past the end, so the
        // selection moves to the band before anything is drawn again.
        select({sel_.band, -1});
    } else {
        if (!Ask(QStringLiteral("确定删除“%1”栏及其中的所有对象吗？").arg(tpl_.bands[sel_.band].name)))
            return;
        tpl_.bands.erase(tpl_.bands.begin() + sel_.band);
        select({});
    }
    view_->relayout();
    changed(true);
}

// Swaps the selection with its neighbour, -1 for up and 1 for down, and lets the selection follow
// it. At either end nothing happens and the template does not count as modified.
void DesignerWindow::moveSelected(int delta) {
    if (sel_.band < 0) return;
    if (sel_.object >= 0) {
        auto& objects = tpl_.bands[sel_.band].objects;
        const int to = sel_.object + delta;
        if (to < 0 || to >= static_cast<int>(objects.size())) return;
        // The order in the list is the order of painting on the design page: an object moved down
        // is drawn later, over those before it, and is also the first to be hit by a click.
        std::swap(objects[sel_.object], objects[to]);
        select({sel_.band, to});
    } else {
        const int to = sel_.band + delta;
        if (to < 0 || to >= static_cast<int>(tpl_.bands.size())) return;
        // The band is exchanged as a whole, with its height and objects, so the positions on the
        // page shift and relayout has to follow.
        std::swap(tpl_.bands[sel_.band], tpl_.bands[to]);
        select({to, -1});
    }
    view_->relayout();
    changed(true);
}

void DesignerWindow::insertReference(const QString& reference) {
    if (sel_.object < 0) {
        ShowMessage(QStringLiteral("请先选择一个文本、条码或图片对象！"));
        return;
    }
    const ObjectKind kind = tpl_.bands[sel_.band].objects[sel_.object].kind;
    if (kind == ObjectKind::Line || kind == ObjectKind::Rectangle) {
        ShowMessage(QStringLiteral("请先选择一个文本、条码或图片对象！"));
        return;
    }
    // Inserted at the cursor, replacing marked text. The text field's own signal then runs
    // storeProperties, so the template is updated and marked as modified without further steps.
    propText_->insertPlainText(reference);
}

// Writes the template out and tells whether that worked; reject relies on the result.
bool DesignerWindow::save() {
    // Remember the fields of the bound data sets, so that the designer offers them next time
    // even when it is opened without data.
    for (const BoundDataSet& d : report_->DataSets()) {
        // A data set without fields is skipped, so that a field list remembered earlier is not
        // overwritten by an empty one.
        if (!d.query || d.query->FieldCount() == 0) continue;
        QStringList fields;
        for (int i = 0; i < d.query->FieldCount(); ++i) fields << d.query->FieldName(i);
        bool found = false;
        for (DataSetDecl& decl : tpl_.dataSets)
            if (decl.name.compare(d.name, Qt::CaseInsensitive) == 0) {
                // The names are compared without regard to case, as in fillFields. An existing
                // entry keeps its spelling and gets the new list; an unknown data set is appended
                // below.
                decl.fields = fields;
                found = true;
            }
        if (!found) tpl_.dataSets.push_back({d.name, fields});
    }
    // Save works on the report's definition, so the edited template must be handed over first.
    report_->SetDefinition(tpl_);
    // On failure modified_ and the star in the title remain, so closing the window asks again.
    if (!report_->Save()) {
        ShowMessage(report_->ErrorString());
        return false;
    }
    modified_ = false;
    savedOnce_ = true;
    setWindowTitle(QStringLiteral("报表设计 - %1").arg(QFileInfo(report_->FileName()).fileName()));
    return true;
}

// Esc and the window's close button lead here as well as the button in the toolbar. Answering no
// discards the edits and closes; after a yes, a failed save keeps the window open so that the work
// is not lost.
void DesignerWindow::reject() {
    if (modified_ && Ask(QStringLiteral("报表模板已修改，是否保存？")) && !save()) return;
    QDialog::reject();
}

}  // namespace report
