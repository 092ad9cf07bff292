/*
 * Builds a two-page import wizard on a stacked widget: page 0 reads a workbook, page 1 shows its
 * rows with coloured marks. The enabled state of the next button is the wizard's only record that
 * a workbook was read: btnPriorClick clears it, WorkbookRead sets it and btnNextClick does nothing
 * while it is clear. A derived form therefore has to call WorkbookRead after a successful read,
 * and its OpenRows runs just before page 1 appears. The heading and the template link are free
 * functions, so they do not depend on the form.
 */
#include "common/ui/two_step_import_form.h"

#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "platform/sys/program_dir.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

QLabel* WizardHeading(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

namespace {

QString linkHtml(const char* colour) {
    return QStringLiteral("<a href=\"template\" style=\"color:%1\">软件提供的Excel模板</a>")
        .arg(QLatin1String(colour));
}

}  // namespace

QLabel* TemplateLinkLabel(QWidget* parent, const QString& templateFile, bool redUnderMouse) {
    auto* link = new QLabel(redUnderMouse ? linkHtml("#0000ff")
                                          : QStringLiteral("<a href=\"template\">软件提供的Excel模板</a>"),
                            parent);
    link->setObjectName(QStringLiteral("lblTemplate"));
    const QString file = sys::ProgramPath(QStringLiteral("模板文件/") + templateFile);
    // QLabel does not open external links unless told to, so the click arrives here as a signal
    // and the href "template" is only a token. The path is captured by value because the label
    // outlives this function.
    QObject::connect(link, &QLabel::linkActivated, link,
                     [file] { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); });
    if (redUnderMouse) {
        link->setCursor(Qt::PointingHandCursor);
        // Qt sends the href when the mouse enters the link and an empty string when it leaves, so
        // an empty target brings the blue back.
        QObject::connect(link, &QLabel::linkHovered, link, [link](const QString& target) {
            link->setText(linkHtml(target.isEmpty() ? "#0000ff" : "#ff0000"));
        });
    }
    return link;
}

TwoStepImportForm::TwoStepImportForm(const QString& name, const QString& caption, const TwoStepImportText& text)
    : FormBase(name, caption) {
    pages_ = new QStackedWidget(this);

    auto* first = new QWidget(pages_);
    first->setObjectName(QStringLiteral("pnlStart"));
    auto* v1 = new QVBoxLayout(first);
    QLabel* step1 = WizardHeading(first, text.firstHeading);
    step1->setObjectName(QStringLiteral("lStep1"));
    v1->addWidget(step1);
    auto* directions = new QLabel(text.directions, first);
    directions->setObjectName(QStringLiteral("lDirections"));
    directions->setWordWrap(true);
    v1->addWidget(directions);
    v1->addWidget(TemplateLinkLabel(first, text.templateFile, text.linkRedUnderMouse));
    v1->addStretch();
    // The buttons of a page's foot, each with what it runs.
    auto button = [this](QWidget* page, const char* name, const QString& caption, auto run) {
        QPushButton* b = NewButton(page, QString::fromLatin1(name), caption);
        connect(b, &QPushButton::clicked, this, run);
        return b;
    };
    auto* foot1 = new QHBoxLayout;
    foot1->addWidget(button(first, "btnOpen", QStringLiteral("打开文件(F2)"), [this] { btnOpenClick(); }));
    foot1->addStretch();
    // Kept in a member, unlike the other buttons, because its enabled state decides whether step 2
    // can be entered.
    btnNext_ = button(first, "btnNext", QStringLiteral("下一步(&N)"), [this] { btnNextClick(); });
    foot1->addWidget(btnNext_);
    foot1->addWidget(button(first, "btnCancel", QStringLiteral("取消(Esc)"), [this] { close(); }));
    v1->addLayout(foot1);

    auto* second = new QWidget(pages_);
    second->setObjectName(QStringLiteral("pnlData"));
    auto* v2 = new QVBoxLayout(second);
    QLabel* step2 = WizardHeading(second, text.secondHeading);
    step2->setObjectName(QStringLiteral("lStep2"));
    v2->addWidget(step2);
    grid_ = new DataGrid(second);
    grid_->setObjectName(QStringLiteral("cxGrid"));
    // The column argument is ignored, so a row has one colour across its cells. A mark other than
    // √ or ! comes out red, an empty one included.
    grid_->SetCellColor([this](int row, const QString&) {
        const QString m = grid_->Text(row, QStringLiteral("mark"));
        return m == QStringLiteral("√")   ? QColor(Qt::darkGreen)
               : m == QStringLiteral("!") ? QColor(200, 120, 0)
                                          : QColor(Qt::red);
    });
    v2->addWidget(grid_, 1);
    auto* legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("√ 表示数据正确"), second));
    legend->addWidget(new QLabel(QStringLiteral("! 表示数据存在问题，但可导入"), second));
    legend->addWidget(new QLabel(QStringLiteral("× 表示不可导入"), second));
    legend->addStretch();
    v2->addLayout(legend);
    auto* foot2 = new QHBoxLayout;
    foot2->addStretch();
    foot2->addWidget(button(second, "btnPrior", QStringLiteral("上一步(&P)"), [this] { btnPriorClick(); }));
    foot2->addWidget(button(second, "btnImport", QStringLiteral("导入(F5)"), [this] { btnImportClick(); }));
    foot2->addWidget(button(second, "btnCancel2", QStringLiteral("取消(Esc)"), [this] { close(); }));
    v2->addLayout(foot2);

    // The order of these two calls fixes the indexes 0 and 1 that btnPriorClick and btnNextClick
    // switch to.
    pages_->addWidget(first);
    pages_->addWidget(second);
    (new QVBoxLayout(this))->addWidget(pages_);
    // Alt+N and Alt+P come with the captions; the plain letters step as well, before any control.
    auto* next = new QShortcut(QKeySequence(Qt::Key_N), this);
    // The shortcut belongs to the form and not to the button, so it fires even while the button is
    // disabled; btnNextClick makes the check itself.
    connect(next, &QShortcut::activated, this, &TwoStepImportForm::btnNextClick);
    auto* back = new QShortcut(QKeySequence(Qt::Key_P), this);
    connect(back, &QShortcut::activated, this, [this] { btnPriorClick(); });
}

// FormActivate runs this too, and that gives btnNext_ its first disabled state, as the constructor
// does not set it.
void TwoStepImportForm::btnPriorClick() {
    pages_->setCurrentIndex(0);
    btnNext_->setEnabled(false);
}

void TwoStepImportForm::btnNextClick() {
    if (!btnNext_->isEnabled()) return;
    // Opened before the page is switched: if OpenRows throws, the operator is still on step 1.
    OpenRows();
    pages_->setCurrentIndex(1);
}

QString AskImportWorkbook() {
    return AskOpenFileName(QStringLiteral("打开"), QStringLiteral("Excel 文件 (*.xlsx);;Excel 97-2003 文件 (*.xls)"));
}

void TwoStepImportForm::WorkbookRead() {
    btnNext_->setEnabled(true);
}
