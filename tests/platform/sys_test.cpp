// Single running copy and the local address.
#include "platform/sys/local_ip.h"
#include "platform/sys/single_instance.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSysInfo>

TEST(SingleInstance, ASecondCopyDoesNotGetTheLock) {
    const QString name = QStringLiteral("qotest_%1").arg(QCoreApplication::applicationPid());
    {
        sys::SingleInstance first(name);
        ASSERT_TRUE(first.acquired());
        EXPECT_TRUE(first.lockPath().startsWith(QDir::tempPath()));
        sys::SingleInstance second(name);
        EXPECT_FALSE(second.acquired());
    }
    // Released when the first copy ends: the next start runs.
    sys::SingleInstance next(name);
    EXPECT_TRUE(next.acquired());
}

TEST(SingleInstance, ALockLeftByADeadProgramIsTakenOver) {
    const QString name = QStringLiteral("qotest_dead_%1").arg(QCoreApplication::applicationPid());
    QFile left(QDir::temp().filePath(name + QStringLiteral(".lock")));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    // A process number no running program has, on this machine.
    left.write(QStringLiteral("2147483646\nmavqe\n%1\n").arg(QSysInfo::machineHostName()).toUtf8());
    left.close();
    sys::SingleInstance next(name);
    EXPECT_TRUE(next.acquired());
}

TEST(LocalIp, IsAnIpv4Address) {
    const QHostAddress a(sys::LocalIpAddress());
    EXPECT_EQ(a.protocol(), QAbstractSocket::IPv4Protocol);
}
