#pragma once

#include <QString>
#include <QStringList>
#include <QTreeWidget>

// A tree of people with a check box each under one root: the operators bound to a
// warehouse, the salesmen of a customer. Each child carries its code, so that what is
// stored ("name1,name2," and "code1,code2,") is built from the ticks without looking
// names up again.
class CodeCheckTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit CodeCheckTree(QWidget* parent = nullptr);

    // Rebuilds the tree: the root, then one unticked child per row of the select,
    // showing nameField and carrying codeField; fully expanded.
    void Fill(const QString& rootText, const QString& sql, const QString& nameField,
              const QString& codeField);
    // Ticks exactly the children whose code is an entry of the stored list, in whatever
    // order the list holds them.
    void TickCodes(const QString& codeList);
    // Ticks or unticks the first child showing the name; false when there is none.
    bool SetTicked(const QString& name, bool on);
    bool IsTicked(const QString& name) const;

    // The ticked children in tree order, each followed by a comma.
    QString TickedNames() const;
    QString TickedCodes() const;

private:
    QTreeWidgetItem* root() const;
};

// The entries of a stored comma list ("a,b," -> a, b), blanks dropped.
QStringList ListEntries(const QString& list);
