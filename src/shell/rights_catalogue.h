#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The catalogue of rights: seven groups, each stored as one text of "0"/"1" in its
// column of jxc_role; right p of a group is the character at 1-based position p. The
// role editor shows exactly these positions; a few positions beyond them (tjgl 20,
// qtcz 19) are tested by the program but only the administrator role's full texts hold them.
struct RightGroup {
    QString column;      // "cggl"
    QString caption;     // "采购管理"
    QStringList rights;  // captions; the index + 1 is the position
};

// The groups in the order the role editor shows them.
const std::vector<RightGroup>& RightsCatalogue();
// The group stored in a column; nullptr for no such group.
const RightGroup* FindRightGroup(const QString& column);
