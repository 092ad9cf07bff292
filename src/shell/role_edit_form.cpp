/*
 * Edits one role: its name and a check tree of rights, which is turned into one text of "0" and
 * "1" per group and written to jxc_role. FormActivate rebuilds the tree at each showing and, when
 * DialogMode is "modi", fills it from the row named by roleId; so the caller sets both before
 * showing the form. The OK button runs save(), which checks the name, collects the texts through
 * RightTexts() and inserts or updates inside a transaction. Tree, texts and columns are matched
 * purely by index, in the order of RightsCatalogue().
 */
#include "shell/role_edit_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/messages.h"
#include "shell/rights_catalogue.h"
#include "shell/window_parts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TF_Role_Add* F_Role_Add = nullptr;

TF_Role_Add::TF_Role_Add(QWidget* parent)
    : FormBase(QStringLiteral("TF_Role_Add"), QStringLiteral("增加角色"), parent) {
    resize(420, 560);
    auto* lay = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("角色名称："), this));
    // Any character: the name is stored through the remark sanitiser.
    tname = NewEdit(this, QStringLiteral("tname"), 16);
    nameRow->addWidget(tname, 1);
    lay->addLayout(nameRow);

    auto* box = new QGroupBox(QStringLiteral("操作权限"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto* boxLay = new QVBoxLayout(box);
    chkTree = new QTreeWidget(box);
    chkTree->setObjectName(QStringLiteral("chkTree"));
    chkTree->setHeaderHidden(true);
    boxLay->addWidget(chkTree);
    lay->addWidget(box, 1);

    chkSele = new QCheckBox(QStringLiteral("全选"), this);
    chkSele->setObjectName(QStringLiteral("chkSele"));
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    auto* row = new QHBoxLayout;
    row->addWidget(chkSele);
    row->addStretch(1);
    row->addWidget(btnOK);
    row->addWidget(btnCancel);
    lay->addLayout(row);

    connect(chkSele, &QCheckBox::clicked, this, &TF_Role_Add::chkSeleClick);
    connect(btnOK, &QPushButton::clicked, this, &TF_Role_Add::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TF_Role_Add::close);
    BindKey(Qt::Key_F5, btnOK);
}

// The name is cleared before the tree is built, because setChkTree writes the stored name into the
// box in "modi" mode; the other order would erase it.
void TF_Role_Add::FormActivate() {
    tname->clear();
    setChkTree();
    tname->setFocus();
}

void TF_Role_Add::setChkTree() {
    chkTree->clear();
    for (const RightGroup& g : RightsCatalogue()) {
        // Roots and children are created in catalogue order, and nothing else records which right
        // an item stands for. Loading and RightTexts() depend on these indexes.
        auto* root = new QTreeWidgetItem(chkTree, {g.caption});
        // A group's box follows its rights: all, some or none checked.
        root->setFlags(root->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        root->setCheckState(0, Qt::Unchecked);
        for (const QString& caption : g.rights) {
            auto* item = new QTreeWidgetItem(root, {caption});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        }
    }
    chkTree->expandAll();
    if (DialogMode != QLatin1String("modi")) return;

    db::Query q(&Db(), QStringLiteral("Q_RoleRow"));
    q.Open(QStringLiteral("select * from jxc_role where id=%1").arg(roleId));
    tname->setText(q.FieldByName(QStringLiteral("r_name")).AsString());
    const auto& groups = RightsCatalogue();
    // Root g was built from group g, so the same index finds its column. Children count from 0 and
    // rights from 1: the third child, p = 2, reads position 3 of the text.
    for (int g = 0; g < chkTree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* root = chkTree->topLevelItem(g);
        const QString rights = q.FieldByName(groups[g].column).AsString();
        for (int p = 0; p < root->childCount(); ++p)
            root->child(p)->setCheckState(0, RightAt(rights, p + 1) ? Qt::Checked : Qt::Unchecked);
    }
}

void TF_Role_Add::chkSeleClick() {
    const Qt::CheckState state = chkSele->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int g = 0; g < chkTree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* root = chkTree->topLevelItem(g);
        for (int p = 0; p < root->childCount(); ++p) root->child(p)->setCheckState(0, state);
        root->setCheckState(0, state);
    }
}

// A group of four rights with the first and third checked gives "1010". Each text is as long as
// its group's list of rights, and a group's own box adds nothing to it.
QStringList TF_Role_Add::RightTexts() const {
    QStringList texts;
    for (int g = 0; g < chkTree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* root = chkTree->topLevelItem(g);
        QString text;
        for (int p = 0; p < root->childCount(); ++p)
            text += root->child(p)->checkState(0) == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
        texts << text;
    }
    return texts;
}

void TF_Role_Add::btnOKClick() {
    if (save()) accept();
}

// Returns false, with the message shown and the dialog left open, when the name is blank or taken;
// true only after the commit, upon which btnOKClick closes the dialog.
bool TF_Role_Add::save() {
    if (tname->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("角色名称必须填写！"));
        return false;
    }
    // Sanitised before the duplicate check, so that the comparison uses the form in which names
    // are stored.
    const QString name = SafeNoteText(tname->text().trimmed());
    const bool modify = DialogMode == QLatin1String("modi");
    QString where = QStringLiteral("where r_name=") + SqlQuote(name);
    // The role's own row is left out; otherwise saving it under an unchanged name would be refused
    // as a duplicate.
    if (modify) where += QStringLiteral(" and id<>") + QString::number(roleId);
    if (HasRecord(QStringLiteral("jxc_role"), QStringLiteral("r_name"), where)) {
        MsgInfo(QStringLiteral("角色名称已经存在，请重新输入！"));
        return false;
    }
    const QStringList texts = RightTexts();
    QStringList columns;
    // Same source and order as the tree, so the first column belongs to the first text, and so on.
    for (const RightGroup& g : RightsCatalogue()) columns << g.column;
    QVariantList values{name};
    for (const QString& t : texts) values << t;

    db::Transaction tx(Db());
    if (modify) {
        // The id goes last, as the placeholder of the where clause follows those of the set list.
        values << roleId;
        // The join leaves the last column bare and the pattern completes it: "cggl" and "tjgl"
        // join to "cggl=?,tjgl", and the "=?" behind %1 closes the second.
        Db().exec(QStringLiteral("update jxc_role set r_name=?,%1=? where id=?")
                      .arg(columns.join(QStringLiteral("=?,"))),
                  values);
    } else {
        // The new number is fetched inside the transaction that also inserts it. It is put in
        // front because r_sn is the first column of the insert.
        values.prepend(GetNewSn(QStringLiteral("jxc_role"), QStringLiteral("r_sn")));
        // With seven groups the text holds "?,?" and seven times ",?", nine placeholders for the
        // number, the name and the seven texts.
        Db().exec(QStringLiteral("insert into jxc_role (r_sn,r_name,%1) values (?,?%2)")
                      .arg(columns.join(QLatin1Char(',')), QStringLiteral(",?").repeated(columns.size())),
                  values);
    }
    tx.commit();
    return true;
}
