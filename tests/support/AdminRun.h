#pragma once
// Runs the plantdesk-admin built next to the test and collects what it printed.

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

struct TAdminResult
{
    int code = -1; // -1: did not finish in time or crashed
    QString out;
    QString err;
};

inline TAdminResult RunAdmin(const QStringList &args, int timeoutMs = 120000)
{
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/plantdesk-admin"), args);
    TAdminResult r;
    if (!p.waitForFinished(timeoutMs))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
