/*
 * Keeps contract attachments in local folders and moves them to and from the FTP server described
 * in jxc_ftpcs. A transfer turns the stored texts into a target and options, runs, and reports
 * failure to the user itself, so callers need only the bool.
 */
#include "customer/contract_files.h"

#include "common/data_module.h"
#include "common/ui/messages.h"
#include "platform/net/http_client.h"
#include "platform/sys/program_dir.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace {

net::Options contractOptions(const ContractFtp& ftp) {
    net::Options o;
    o.connectTimeoutMs = ContractTimeouts().connectMs;
    o.totalTimeoutMs = ContractTimeouts().totalMs;
    o.userName = ftp.user;
    o.password = ftp.password;
    // 1 << 31 is 2147483648 bytes (2 GiB); shifted as a plain int it would overflow, hence the
    // qint64.
    o.maxReplyBytes = qint64(1) << 31;
    return o;
}

bool contractTarget(const ContractFtp& ftp, net::FtpTarget& t) {
    bool ok = false;
    t.host = ftp.ip.trimmed();
    t.port = ftp.port.trimmed().toInt(&ok);
    t.folder = ftp.folder.trimmed();
    // "21" passes; "abc" fails the conversion and "70000" the range, so neither reaches the
    // network.
    return ok && t.port > 0 && t.port < 65536;
}

}  // namespace

ContractFtpTimeouts& ContractTimeouts() {
    // One shared object handed out by reference: a change made through it applies to the transfers
    // started afterwards.
    static ContractFtpTimeouts t;
    return t;
}

ContractFtp ReadContractFtp() {
    ContractFtp f;
    db::Statement st(
        Db(), QStringLiteral("select ftp_ip,ftp_user,ftp_pwd,ftp_port,ftp_folder from jxc_ftpcs limit 1"));
    // Without a row the address stays empty, so used() is false and attachments are kept locally.
    if (!st.step()) return f;
    f.ip = db::ValueToText(st.value(0));
    f.user = db::ValueToText(st.value(1));
    f.password = db::ValueToText(st.value(2));
    f.port = db::ValueToText(st.value(3));
    f.folder = db::ValueToText(st.value(4));
    return f;
}

QString ContractFolder(const QString& type) {
    const QString folder =
        sys::ProgramPath(type == QLatin1String("kh") ? QStringLiteral("khht/") : QStringLiteral("ghsht/"));
    QDir().mkpath(folder);
    return folder;
}

bool UploadContractFile(const ContractFtp& ftp, const QString& localFile, const QString& remoteName) {
    net::FtpTarget t;
    if (!contractTarget(ftp, t) || !net::FtpPut(t, remoteName, localFile, contractOptions(ftp)).ok()) {
        MsgInfo(QStringLiteral("FTP连接失败！"));
        return false;
    }
    return true;
}

bool DownloadContractFile(const ContractFtp& ftp, const QString& remoteName, const QString& localFile) {
    net::FtpTarget t;
    if (!contractTarget(ftp, t) || !net::FtpGet(t, remoteName, localFile, contractOptions(ftp)).ok()) {
        MsgInfo(QStringLiteral("FTP连接失败！"));
        return false;
    }
    return true;
}

void OpenContractFile(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
