#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// Short codes (the _jm columns): the first letter of the pinyin of each Chinese character,
// taken from the character's position in GB2312; other characters are kept, letters in capitals.
// "可口可乐500ml" -> "KKKL500ML".
QString GetPyJm(const QString& name);

// The same over a name already in GBK bytes.
QString GetPyJmGbk(const QByteArray& gbk);

// The letter of one GB2312 character given its two GBK bytes: a letter, a blank for the
// three characters without one in the second-level table, or a null QChar for none.
QChar GetPyInitial(unsigned char first, unsigned char second);
