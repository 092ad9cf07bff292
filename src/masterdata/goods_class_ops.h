#pragma once

#include <QString>

// Changes to the goods class tree (jxc_goodsclass), each in one transaction. A class is
// named by its node key gc_key; the move with renumbering names the two classes by row id.
// Operations that can be refused return the refusal text ("" when done).

struct GoodsClassRow {
    qint64 id = 0;
    int key = -1;
    int pid = -1;
    int cid = 0;
    QString sn;
    QString name;
    bool valid() const { return id > 0; }
};

GoodsClassRow ReadGoodsClassByKey(int key);
GoodsClassRow ReadGoodsClassById(qint64 id);

// A sub-class "新类别" under the parent with its code, short code and class id; its key is
// one above the largest, skipping multiples of ten above 10 (a class id followed by zeros
// would draw the goods codes of the id without them). The new key goes to *newKey.
QString CreateGoodsClass(int parentKey, int* newKey = nullptr);

// The refusal of deleting the class ("" when it may go): built-in classes, and classes
// whose goods or sub-classes' goods exist.
QString GoodsClassDeleteRefusal(int key);
// Deletes the class and every class below it.
void DeleteGoodsClass(int key);

// New name and short code; codes and goods stay.
void RenameGoodsClass(int key, const QString& name);

// Level commands: only the parent changes, codes and keys stay. Each returns false when
// nothing changed.
bool MoveGoodsClassUp(int key);    // to the grandparent, when there is one below the root
bool MoveGoodsClassDown(int key);  // under the next sibling, else the previous one
bool SetGoodsClassParent(int key, int parentKey);

// The move with renumbering of class S (row id) relative to class T (row id): mode 0 as
// T's last sub-class, 1 after T, 2 before T. Keys are shifted so the display order follows;
// when the depth changes the codes of S, its sub-classes and their goods are rewritten.
enum class ClassMoveMode { Child = 0, After = 1, Before = 2 };
QString MoveGoodsClass(qint64 sourceId, qint64 targetId, ClassMoveMode mode);

// Messages.
inline constexpr char kClassTooDeep[] = "该类别层数已到底层，不能添加下级类别！";
inline constexpr char kClassBuiltIn[] = "该类别是系统内置类别，不能删除！";
inline constexpr char kClassHasGoods[] = "该类别下有商品信息，不能删除！";
inline constexpr char kClassMoveSame[] = "移动的类别不能与目标类别相同，请选择其他类别！";
inline constexpr char kClassMoveBesideRoot[] = "当前类别是最高级类别，不能出现同级别的类别！";
inline constexpr char kClassMoveIntoItself[] = "目标类别是所移动类别的下级类别，不能移动！";
