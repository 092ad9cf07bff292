#include "documents/party_box.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

PartyBox::PartyBox(const DocParty& party, const PartyBoxNames& names, const QString& boxName, QWidget* host,
                   QWidget* parent)
    : QWidget(parent), party_(party), host_(host) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    box = new QLineEdit(this);
    box->setObjectName(boxName);
    box->setMinimumWidth(150);
    SetNameFieldFilter(box);
    lay->addWidget(box, 1);
    button = new QToolButton(this);
    button->setObjectName(boxName + QStringLiteral("_btn"));
    button->setText(QStringLiteral("…"));
    button->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(button);

    panel = new QFrame(host);
    panel->setObjectName(names.panel);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    auto* p = new QVBoxLayout(panel);
    grid = new DataGrid(panel);
    grid->setObjectName(names.grid);
    grid->SetQuery(&party_.listQuery());
    grid->AddColumn(party_.code, QStringLiteral("编号"), 70);
    grid->AddColumn(party_.name, party_.caption + QStringLiteral("名称"), 180);
    grid->AddColumn(party_.contact, QStringLiteral("联系人"), 70);
    grid->AddColumn(party_.phone, QStringLiteral("联系电话"), 100);
    grid->AddColumn(party_.address, QStringLiteral("联系地址"), 160);
    grid->SetFooterCount(party_.code, QStringLiteral("记录数："));
    p->addWidget(grid, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnOK = NewButton(panel, names.ok, QStringLiteral("确定(F5)"));
    btnExit = NewButton(panel, names.exit, QStringLiteral("退出(Esc)"));
    row->addWidget(btnOK);
    row->addWidget(btnExit);
    p->addLayout(row);
    panel->hide();

    connect(box, &QLineEdit::textEdited, this, [this](const QString& text) {
        code_.clear();
        name_.clear();
        ShowPanel(text.trimmed());
    });
    connect(button, &QToolButton::clicked, this, [this] { ShowPanel(QString()); });
    connect(grid, &DataGrid::RowDoubleClicked, this, [this](int) { TakeCurrent(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { TakeCurrent(); });
    connect(btnExit, &QPushButton::clicked, this, &PartyBox::HidePanel);
}

QString PartyBox::Text() const {
    return box->text().trimmed();
}

bool PartyBox::Resolve(QString& code) {
    const QString text = Text();
    if (text.isEmpty()) {
        code.clear();
        return true;
    }
    if (!code_.isEmpty() && text == name_) {
        code = code_;
        return true;
    }
    if (!resolveTypedName_) return false;
    QStringList found;
    db::Statement st(Db(), QStringLiteral("select %1 from %2 where %3=?1 and %4=0")
                               .arg(party_.code, party_.table, party_.name, party_.forbidden));
    st.bind(1, text);
    while (st.step() && found.size() < 2) found << db::ValueToText(st.value(0));
    if (found.size() != 1) return false;
    code_ = found.front();
    name_ = text;
    code = code_;
    return true;
}

bool PartyBox::Resolve(QString& code, bool tell) {
    if (Resolve(code)) return true;
    if (resolveTypedName_) {
        if (tell) ShowPanel(Text());
    } else if (tell) {
        MsgInfo(QStringLiteral("请选择") + party_.caption + QStringLiteral("！"));
    }
    return false;
}

void PartyBox::SetParty(const QString& code, const QString& name) {
    code_ = code;
    name_ = name;
    box->setText(name);
}

void PartyBox::Clear() {
    code_.clear();
    name_.clear();
    box->clear();
}

bool PartyBox::PanelOpen() const {
    return !panel->isHidden();
}

void PartyBox::ShowPanel(const QString& filter) {
    if (!party_.listQuery().Active()) party_.openList();
    grid->SetQuickFilter(filter, {party_.name, party_.pinyin, party_.code});
    if (grid->CurrentRow() < 0 && grid->RowCount() > 0) grid->SetCurrentRow(grid->Rows().front());
    const QPoint at = box->mapTo(host_, QPoint(0, box->height()));
    panel->setGeometry(at.x(), at.y() + 2, qMin(640, qMax(360, host_->width() - at.x() - 8)), 300);
    panel->raise();
    panel->show();
}

void PartyBox::HidePanel() {
    panel->hide();
}

bool PartyBox::TakeCurrent() {
    const int row = grid->CurrentRow();
    if (row < 0) return false;
    SetParty(grid->Text(row, party_.code), grid->Text(row, party_.name));
    HidePanel();
    emit Chosen();
    return true;
}
