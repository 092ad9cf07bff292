#pragma once

#include <QString>

// Shared look-ups behind the coded lists, and the warehouse binding of operators,
// staff, salesmen, suppliers and customers. No windows here: the fillers of the
// drop-down lists are in common/ui/coded_combo.h.

// The binding applies with ParamShtc on and a logged-in operator outside the
// administrator role "100001".
bool WarehouseBindingApplies();
// "(" + prefix + "ck_sn='-1' or " + prefix + "ck_sn in (select ck_sn from jxc_ckxx
// where ck_asn like '%<operator>%'))": records of every warehouse or of one bound to
// the operator. prefix is a table alias with its dot ("a.") or empty.
QString WarehouseBindingSql(const QString& prefix = {});
// The warehouse rule of the rights (ParamCgyh exactly "1", a role other than "100001"):
// the operator works only in the warehouses whose ck_asn holds his code.
bool OperatorWarehouseRuleApplies();
// " and <alias>.ck_asn like '%<operator>%'" when `applies`, else nothing: a list restricted to
// the operator's own warehouses through the warehouse table joined as alias.
QString OperatorWarehouseBinding(const QString& alias, bool applies = OperatorWarehouseRuleApplies());

// The default staff member (the seeded one with an empty name, else the first), supplier,
// customer (the first marked default and not disabled, else the first active one) and
// warehouse; empty when there is none.
QString GetFirstUserSn();
QString GetFirstUserName();
QString GetDefaultGhsSn();
QString GetDefaultGhsName();
QString GetDefaultKhSn();
QString GetDefaultKhName();
QString GetDefaultCkName();

// The shared supplier list Q_Ghsxx and customer list Q_Khxx, reopened with their
// default statements, or with the warehouse binding (active partners only).
void OpenGhsList();
void OpenKhList();
void OpenGhsListByCk();
void OpenKhListByCk();

// Adds the zone (with its short code) when no zone has that name yet.
void AddZone(const QString& name);
// Deletes the current operator's staging lines (jxc_tempspxf, jxc_tempspxf2).
void ClearTempLines();
// The 1-based position of the n-th occurrence of s in t (occurrences may overlap);
// the last one found when there are fewer, 0 when there is none.
int PosN(const QString& s, const QString& t, int n);

// Comma lists of names or codes, each entry followed by a comma ("admin,bob,"): the
// warehouses' bound operators, the customers' salesmen. Entries compare whole and without
// regard to case, so a name that is part of a longer one is never touched.
QString RenameListEntry(const QString& list, const QString& oldEntry, const QString& newEntry);
QString RemoveListEntry(const QString& list, const QString& entry);
// Rewrites the list column of every row of the table that holds the entry.
void RenameInListColumn(const QString& table, const QString& column, const QString& oldEntry,
                        const QString& newEntry);
void RemoveFromListColumn(const QString& table, const QString& column, const QString& entry);
